// The multiple-document frame with its children, status bar, toolbar and dialog bar.
#include "framework/mdi.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include "doc_view_test.h"
#include "framework/control_bars.h"
#include "test_resource.h"
#include "test_support.h"

namespace {

// Builds a main frame with a status bar, tool bar and dialog bar, opens documents in child frames,
// and checks command routing, menus, layout and idle updates. Commands sent to the main frame are
// offered to the active child first, and handlers record themselves in the shared g_log. The
// fixture registers the template, loads the main frame and makes it the application's main window,
// in that order, and closing that window in TearDown takes the rest down. TestBar adds a handler
// of its own to show that a dialog bar can answer its own buttons.
class TestBar : public CDialogBar {
public:
    void OnConfigure() { g_log.push_back("bar configure"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(TestBar, CDialogBar)
ON_COMMAND(ID_CONFIGURE, OnConfigure)
END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
public:
    CStatusBar status;
    CToolBar tools;
    TestBar bar;
    // Returning -1 makes the window creation fail, so LoadFrame in SetUp fails as soon as one bar
    // cannot be built.
    int OnCreate(CREATESTRUCTA* cs) override {
        if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
        // The position in this array is the pane index the tests read: 1 is the group pane, 2 the
        // uptime pane.
        static const UINT panes[] = {ID_SEPARATOR, ID_PANE_GROUP, ID_PANE_UPTIME};
        static const UINT buttons[] = {ID_REFRESH, ID_SEPARATOR, ID_FRAME_CMD, ID_NO_HANDLER};
        if (!status.Create(this) || !status.SetIndicators(panes, 3)) return -1;
        if (!tools.Create(this) || !tools.LoadToolBar(IDB_TOOLS, buttons, 4)) return -1;
        if (!bar.Create(this, IDD_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, ID_VIEW_BAR)) return -1;
        EnableDocking(CBRS_ALIGN_ANY);
        tools.EnableDocking(CBRS_ALIGN_ANY);
        status.EnableDocking(CBRS_ALIGN_BOTTOM);
        bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
        // The tool bar is docked on top and the dialog bar at the left; the layout test expects
        // the left bar to start where the tool bar ends and to stop at the status bar.
        DockControlBar(&tools, CBRS_ALIGN_TOP);
        DockControlBar(&bar, CBRS_ALIGN_LEFT);
        RecalcLayout();
        return 0;
    }
    void OnUpdateUptime(CCmdUI* ui) { ui->SetText("Uptime: 1 days 1:01"); }
    void OnFrameCmd() { g_log.push_back("main frame cmd"); }
    // Toggles from the actual window state rather than a stored flag, so the command and the check
    // mark below cannot disagree.
    void OnViewBar() { ShowControlBar(&bar, !bar.IsWindowVisible()); }
    void OnUpdateViewBar(CCmdUI* ui) { ui->SetCheck(bar.IsWindowVisible() ? 1 : 0); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
ON_COMMAND(ID_VIEW_BAR, OnViewBar)
ON_UPDATE_COMMAND_UI(ID_VIEW_BAR, OnUpdateViewBar)
ON_UPDATE_COMMAND_UI(ID_PANE_UPTIME, OnUpdateUptime)
ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
END_MESSAGE_MAP()

class ChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(ChildFrame)

public:
    int activations = 0;
    bool argumentsInOrder = true;
    // Both children see a switch. When #1 takes over from #2, #1 gets activate true with itself as
    // the activated window, and #2 gets false with itself as the deactivated one. One mismatch
    // clears argumentsInOrder for good.
    void OnMDIActivate(bool activate, CWnd* activated, CWnd* deactivated) override {
        CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
        if (activate) ++activations;
        // The window activated comes first, the one deactivated second.
        if (activate ? activated != this : deactivated != this) argumentsInOrder = false;
    }
};

IMPLEMENT_DYNCREATE(ChildFrame)

RECT RectIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // Treats the rectangle as two points and converts them from screen to the parent's client
    // coordinates: with the client origin at screen x 100, a child at screen x 120 gets left 20.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class MdiTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        tmpl = new CMultiDocTemplate(IDR_CHILD, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(ChildFrame),
                                     RUNTIME_CLASS(TestView));
        AfxGetDocManager()->AddDocTemplate(tmpl);
        // Not deleted by the fixture: TearDown closes it with WM_CLOSE instead.
        main = new MainFrame;
        // A failure leaves SetUp here, before m_pMainWnd is set, which is why TearDown tests that
        // pointer.
        ASSERT_TRUE(main->LoadFrame(IDR_MAIN));
        app.m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
        main->UpdateWindow();
    }
    void TearDown() override {
        if (app.m_pMainWnd) app.m_pMainWnd->SendMessage(WM_CLOSE);
        // Closing the main window posts WM_QUIT; left in the queue, it would reach the message
        // loop of the next test.
        TakeQuit();
    }
    // at(0) throws if the document has no view, and the cast relies on the template creating
    // TestView objects.
    TestView* ViewOf(CDocument* doc) { return static_cast<TestView*>(doc->GetViews().at(0)); }

    TestApp app;
    CMultiDocTemplate* tmpl = nullptr;
    MainFrame* main = nullptr;
};

TEST_F(MdiTest, ChildrenBringTheirMenuAndTakeCommandsFirst) {
    HMENU own = GetMenu(main->m_hWnd);
    EXPECT_EQ(own, main->m_hMenuDefault);
    EXPECT_EQ(main->GetWindowText(), "Main Title");
    CDocument* one = AfxGetDocManager()->OpenDocumentFile("#1");
    CDocument* two = AfxGetDocManager()->OpenDocumentFile("#2");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    auto* childTwo = dynamic_cast<ChildFrame*>(ViewOf(two)->GetParentFrame());
    ASSERT_NE(childTwo, nullptr);
    EXPECT_EQ(main->MDIGetActive(), childTwo);
    // While a child is active the frame carries the template's shared menu instead of its own
    // default.
    EXPECT_EQ(GetMenu(main->m_hWnd), tmpl->m_hMenuShared);
    EXPECT_EQ(childTwo->GetWindowText(), "#2");  // a child shows its document's title

    main->SendMessage(WM_COMMAND, ID_BOTH_CMD);
    main->SendMessage(WM_COMMAND, ID_DOC_CMD);
    main->SendMessage(WM_COMMAND, ID_FRAME_CMD);  // no child handles it: the main frame does
    auto* childOne = dynamic_cast<ChildFrame*>(ViewOf(one)->GetParentFrame());
    childOne->MDIActivate();
    EXPECT_EQ(main->MDIGetActive(), childOne);
    main->SendMessage(WM_COMMAND, ID_BOTH_CMD);
    EXPECT_EQ(g_log, (std::vector<std::string>{"view both #2", "doc cmd #2", "main frame cmd", "view both #1"}));
    // One activation came from opening the document and one from MDIActivate above.
    EXPECT_GE(childOne->activations, 2);
    EXPECT_TRUE(childOne->argumentsInOrder);
    EXPECT_TRUE(childTwo->argumentsInOrder);

    // The child's own accelerator table works while it is active.
    g_log.clear();
    ViewOf(one)->PostMessage(WM_KEYDOWN, VK_F6, 1);
    EXPECT_TRUE(PumpUntil([] { return !g_log.empty(); }));
    EXPECT_EQ(g_log, std::vector<std::string>{"child key #1"});

    // The last child closing gives the frame its own menu back.
    childOne->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive(), childTwo);
    EXPECT_EQ(GetMenu(main->m_hWnd), tmpl->m_hMenuShared);
    childTwo->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    EXPECT_EQ(GetMenu(main->m_hWnd), main->m_hMenuDefault);
    EXPECT_EQ(OpenDocumentCount(), 0);
}

TEST_F(MdiTest, ClientHasNoScrollBarsWhileNothingIsOutOfView) {
    HWND client = main->m_hWndMDIClient;
    // Reads the style afresh on each call, so the same check serves before and after the child is
    // moved.
    auto bars = [client] { return GetWindowLongA(client, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL); };
    EXPECT_EQ(bars(), 0);
    CDocument* doc = AfxGetDocManager()->OpenDocumentFile("#5");
    ASSERT_NE(doc, nullptr);
    // Moves the child to the client's origin at a small size, so that no part of it hangs over an
    // edge and calls for scroll bars.
    CWnd* child = ViewOf(doc)->GetParentFrame();
    ::MoveWindow(child->m_hWnd, 0, 0, 100, 80, TRUE);
    PumpFor(100);  // the client recalculates its bars from a posted message
    EXPECT_EQ(bars(), 0);
    child->SendMessage(WM_CLOSE);
}

TEST_F(MdiTest, BarsAreLaidOutAndUpdatedInTheIdlePass) {
    CDocument* doc = AfxGetDocManager()->OpenDocumentFile("#9");
    ASSERT_NE(doc, nullptr);
    RECT client;
    main->GetClientRect(&client);
    RECT tools = RectIn(main->m_hWnd, main->tools.m_hWnd);
    RECT status = RectIn(main->m_hWnd, main->status.m_hWnd);
    RECT bar = RectIn(main->m_hWnd, main->bar.m_hWnd);
    RECT mdi = RectIn(main->m_hWnd, main->m_hWndMDIClient);
    EXPECT_EQ(tools.top, client.top);
    // The client rectangle starts at 0, so its right edge is also the width the tool bar must
    // fill.
    EXPECT_EQ(tools.right - tools.left, client.right);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(bar.left, 0);
    EXPECT_EQ(bar.top, tools.bottom);
    EXPECT_EQ(bar.bottom, status.top);
    EXPECT_EQ(mdi.left, bar.right);
    EXPECT_EQ(mdi.top, tools.bottom);
    EXPECT_EQ(mdi.right, client.right);
    EXPECT_EQ(mdi.bottom, status.top);

    // Called directly because no message loop is running; this pass asks the update handlers for
    // pane texts and button states.
    app.OnIdle(0);
    EXPECT_EQ(main->status.GetPaneText(2), "Uptime: 1 days 1:01");
    EXPECT_EQ(main->status.GetPaneText(1), "");  // no handler: no text
    auto enabled = [&](UINT id) { return main->tools.SendMessage(TB_ISBUTTONENABLED, id) != 0; };
    EXPECT_TRUE(enabled(ID_REFRESH));  // the child's view handles it
    EXPECT_TRUE(enabled(ID_FRAME_CMD));
    EXPECT_FALSE(enabled(ID_NO_HANDLER));
    // The separator counts as a button, so the four array entries give four.
    EXPECT_EQ(main->tools.GetButtonCount(), 4);
    EXPECT_TRUE(IsWindowEnabled(main->bar.GetDlgItemHwnd(ID_CONFIGURE)));  // the bar's own handler
    // The bar has no handler for this one; it is enabled because the command also reaches the
    // active child's view.
    EXPECT_TRUE(IsWindowEnabled(main->bar.GetDlgItemHwnd(ID_REFRESH)));

    // Tool tips come from the command's string.
    NMTTDISPINFOA info{};
    // The notification is sent by hand, so the header is filled in as if the tool bar had asked.
    // The text pointer starts null, so a non-null value afterwards comes from the frame's
    // handling.
    info.hdr.hwndFrom = main->tools.m_hWnd;
    info.hdr.idFrom = ID_REFRESH;
    info.hdr.code = TTN_GETDISPINFOA;
    main->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_STREQ(info.lpszText, "Refresh");
}

TEST_F(MdiTest, DialogBarCommandsAndShowingTheBar) {
    CDocument* doc = AfxGetDocManager()->OpenDocumentFile("#5");
    ASSERT_NE(doc, nullptr);
    ::PostMessageA(main->bar.GetDlgItemHwnd(ID_REFRESH), BM_CLICK, 0, 0);
    ::PostMessageA(main->bar.GetDlgItemHwnd(ID_CONFIGURE), BM_CLICK, 0, 0);
    // Each click logs one line, so two lines mean both were routed: refresh to the view and
    // configure to the bar itself.
    EXPECT_TRUE(PumpUntil([] { return g_log.size() == 2; }));
    EXPECT_EQ(g_log, (std::vector<std::string>{"view refresh #5", "bar configure"}));

    // The bar's command hides and shows it; its menu item shows the state.
    main->SendMessage(WM_COMMAND, ID_VIEW_BAR);
    EXPECT_FALSE(main->bar.IsWindowVisible());
    // Hiding the bar must also redo the layout: the MDI client moves to the left edge and takes
    // over the freed space.
    EXPECT_EQ(RectIn(main->m_hWnd, main->m_hWndMDIClient).left, 0);
    HMENU window = GetSubMenu(GetMenu(main->m_hWnd), 2);
    // The check mark is refreshed when the popup is about to open, so this message is sent again
    // after each toggle before the state is read.
    main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 2);
    EXPECT_FALSE(GetMenuState(window, ID_VIEW_BAR, MF_BYCOMMAND) & MF_CHECKED);
    main->SendMessage(WM_COMMAND, ID_VIEW_BAR);
    EXPECT_TRUE(main->bar.IsWindowVisible());
    main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(window), 2);
    EXPECT_TRUE(GetMenuState(window, ID_VIEW_BAR, MF_BYCOMMAND) & MF_CHECKED);
}

}  // namespace
