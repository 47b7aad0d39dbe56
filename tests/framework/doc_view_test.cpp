// Document templates, documents, views and a frame: creation, routing, menus, keys, closing.
#include "doc_view_test.h"

#include <gtest/gtest.h>

#include <functional>

#include "framework/dialog.h"
#include "framework/message_box.h"

#include "test_resource.h"
#include "test_support.h"

std::vector<std::string> g_log;
int TestDoc::alive = 0;
int TestFrame::alive = 0;

IMPLEMENT_DYNCREATE(TestDoc)
IMPLEMENT_DYNCREATE(TestView)
IMPLEMENT_DYNCREATE(TestFrame)

BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND(ID_DOC_CMD, OnDocCmd)
ON_COMMAND(ID_BOTH_CMD, OnBoth)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND(ID_REFRESH, OnRefresh)
ON_COMMAND(ID_BOTH_CMD, OnBoth)
ON_COMMAND(ID_CHILD_KEY, OnChildKey)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
ON_COMMAND(ID_FRAME_CMD, OnFrameCmd)
ON_COMMAND(ID_DISABLED, OnDisabled)
ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND(ID_APP_CMD, OnAppCmd)
END_MESSAGE_MAP()

TestApp::~TestApp() {
    AfxGetDocManager()->CloseAllDocuments();
    AfxGetDocManager()->DeleteTemplates();
}

int OpenDocumentCount() {
    int n = 0;
    AfxGetDocManager()->ForEachDocument([&](CDocument*) { ++n; });
    return n;
}

bool TakeQuit() {
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

namespace {

TestView* OnlyView(CDocument* doc) {
    return doc && doc->GetViews().size() == 1 ? static_cast<TestView*>(doc->GetViews()[0]) : nullptr;
}

bool MenuItemEnabled(HMENU menu, UINT id) {
    return !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

class DocViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        AfxGetDocManager()->AddDocTemplate(
            new CMultiDocTemplate(IDR_SDI, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestFrame), RUNTIME_CLASS(TestView)));
    }
    TestApp app;
};

TEST_F(DocViewTest, NewDocumentGetsItsFrameViewAndTitle) {
    auto* doc = dynamic_cast<TestDoc*>(AfxGetDocManager()->OnFileNew());
    ASSERT_NE(doc, nullptr);
    TestView* view = OnlyView(doc);
    ASSERT_NE(view, nullptr);
    CFrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(view->updates, 1);  // the initial update
    EXPECT_EQ(frame->GetWindowText(), "Single");  // the frame's own title, no document name

    doc->UpdateAllViews(nullptr);
    doc->UpdateAllViews(view);  // the sender itself is not updated
    EXPECT_EQ(view->updates, 2);
    AfxGetDocManager()->OnIdle();
    EXPECT_EQ(doc->idles, 1);
    EXPECT_EQ(OpenDocumentCount(), 1);
}

TEST_F(DocViewTest, CommandsRouteViewDocumentFrameApplication) {
    CDocument* doc = AfxGetDocManager()->OnFileNew();
    CFrameWnd* frame = OnlyView(doc)->GetParentFrame();
    for (UINT id : {ID_BOTH_CMD, ID_DOC_CMD, ID_FRAME_CMD, ID_APP_CMD, ID_DISABLED, ID_NO_HANDLER})
        frame->SendMessage(WM_COMMAND, id);
    // The view answers before its document; a disabled command does not run.
    EXPECT_EQ(g_log, (std::vector<std::string>{"view both ", "doc cmd ", "frame cmd", "app cmd"}));

    HMENU popup = GetSubMenu(GetMenu(frame->m_hWnd), 0);
    ASSERT_NE(popup, nullptr);
    frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    EXPECT_FALSE(MenuItemEnabled(popup, ID_DISABLED));    // its update handler says so
    EXPECT_FALSE(MenuItemEnabled(popup, ID_NO_HANDLER));  // nobody handles it
    EXPECT_TRUE(MenuItemEnabled(popup, ID_FRAME_CMD));
    EXPECT_TRUE(MenuItemEnabled(popup, ID_DOC_CMD));
    EXPECT_TRUE(MenuItemEnabled(popup, ID_APP_CMD));

    // F5 pressed in the view reaches the frame's accelerators and comes back to the view.
    g_log.clear();
    OnlyView(doc)->PostMessage(WM_KEYDOWN, VK_F5, 1);
    EXPECT_TRUE(PumpUntil([] { return !g_log.empty(); }));
    EXPECT_EQ(g_log, std::vector<std::string>{"view refresh "});
}

TEST_F(DocViewTest, OpeningAndClosing) {
    int docs = TestDoc::alive, frames = TestFrame::alive;
    // A path the document refuses opens no window.
    EXPECT_EQ(AfxGetDocManager()->OpenDocumentFile("plain.txt"), nullptr);
    EXPECT_EQ(TestDoc::alive, docs);
    EXPECT_EQ(TestFrame::alive, frames);

    CDocument* first = AfxGetDocManager()->OpenDocumentFile("#0001");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetPathName(), "#0001");
    CDocument* second = AfxGetDocManager()->OpenDocumentFile("#0002");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(TestDoc::alive, docs + 2);

    // Closing a document's only frame closes the document.
    OnlyView(first)->GetParentFrame()->SendMessage(WM_CLOSE);
    EXPECT_EQ(TestDoc::alive, docs + 1);
    EXPECT_EQ(TestFrame::alive, frames + 1);

    // Closing the main window closes every document and ends the loop.
    CFrameWnd* mainFrame = OnlyView(second)->GetParentFrame();
    app.m_pMainWnd = mainFrame;
    mainFrame->SendMessage(WM_CLOSE);
    EXPECT_EQ(TestDoc::alive, docs);
    EXPECT_EQ(TestFrame::alive, frames);
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(TakeQuit());
}

// A close that arrives inside a nested loop (a hidden request dialog, a message box) would
// free documents that the loop's caller still uses: it waits until the outermost loop has
// returned and then runs from the message pump.
TEST_F(DocViewTest, CloseInsideANestedLoopWaitsForIt) {
    struct Hidden : CDialog {
        std::function<void(Hidden&)> onTimer;
        Hidden() : CDialog(IDD_HIDDEN) {}
        BOOL OnInitDialog() override {
            SetTimer(1, 10);
            return TRUE;
        }
        void OnTimer(UINT_PTR) override { onTimer(*this); }
    };
    int docs = TestDoc::alive;
    CDocument* report = AfxGetDocManager()->OpenDocumentFile("#0001");
    CDocument* kept = AfxGetDocManager()->OpenDocumentFile("#0002");
    ASSERT_NE(report, nullptr);
    ASSERT_NE(kept, nullptr);
    CFrameWnd* reportFrame = OnlyView(report)->GetParentFrame();
    CFrameWnd* mainFrame = OnlyView(kept)->GetParentFrame();
    app.m_pMainWnd = mainFrame;

    // The report window closes inside a hidden dialog's loop started by its document.
    Hidden dlg;
    int ticks = 0;
    bool waitedInside = false;
    dlg.onTimer = [&](Hidden& d) {
        if (++ticks == 1) {
            reportFrame->PostMessage(WM_CLOSE);
        } else if (ticks == 5) {
            waitedInside = TestDoc::alive == docs + 2 && report->IsCloseWaiting() && !kept->IsCloseWaiting();
            d.EndDialog(1);
        }
    };
    EXPECT_EQ(dlg.DoModalHidden(), 1);
    EXPECT_TRUE(waitedInside) << "the close ran inside the loop";
    EXPECT_EQ(TestDoc::alive, docs + 2) << "the caller still uses the document when the loop returns";
    EXPECT_TRUE(PumpUntil([&] { return TestDoc::alive == docs + 1; }));

    // The main window's close inside a message box, itself inside a hidden dialog: every
    // document stays until both loops have returned.
    ScopedMessageBoxHandler box([&](const MessageBoxCall&) {
        mainFrame->PostMessage(WM_CLOSE);
        PumpFor(100);
        return IDOK;
    });
    ticks = 0;
    dlg.onTimer = [&](Hidden& d) {
        d.KillTimer(1);
        DvgMessageBox("inside", nullptr, MB_OK);
        waitedInside = TestDoc::alive == docs + 1 && kept->IsCloseWaiting();
        d.EndDialog(2);
    };
    EXPECT_EQ(dlg.DoModalHidden(), 2);
    EXPECT_TRUE(waitedInside);
    EXPECT_EQ(TestDoc::alive, docs + 1);
    EXPECT_TRUE(PumpUntil([&] { return TestDoc::alive == docs; }));
    EXPECT_EQ(app.m_pMainWnd, nullptr);
    EXPECT_TRUE(TakeQuit());
}

class FailingFrame : public TestFrame {
    DECLARE_DYNCREATE(FailingFrame)

public:
    int OnCreate(CREATESTRUCTA*) override { return -1; }
};
IMPLEMENT_DYNCREATE(FailingFrame)

TEST(DocTemplate, AFrameThatFailsItsCreationLeavesNothingBehind) {
    g_log.clear();
    TestApp app;
    AfxGetDocManager()->AddDocTemplate(
        new CMultiDocTemplate(IDR_SDI, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(FailingFrame), RUNTIME_CLASS(TestView)));
    int docs = TestDoc::alive, frames = TestFrame::alive;
    EXPECT_EQ(AfxGetDocManager()->OnFileNew(), nullptr);
    EXPECT_EQ(AfxGetDocManager()->OpenDocumentFile("#7"), nullptr);
    EXPECT_EQ(TestDoc::alive, docs);
    EXPECT_EQ(TestFrame::alive, frames);
}

}  // namespace
