// The console started inside the test process against the sample service: the main frame, the
// Main View bar, the status panes, the tray icon, command routing, the Reports menu, help and
// the Tools and Help commands that open their dialogs.
#include <winsock2.h>

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/clock.h"
#include "app/config_names.h"
#include "app/dvg_app.h"
#include "app/dvg_doc.h"
#include "app/frame_rules.h"
#include "app/main_frame.h"
#include "app/reports/report_commands.h"
#include "app/settings.h"
#include "app/user_profile.h"
#include "framework/doc_template.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"
#include "standins/service_server.h"
#include "user_input.h"

namespace {
// The service listens here and dvg.cfg names the same address as DVGServer, so the console and the
// service meet only as long as both take it from this constant.
constexpr const char kAddress[] = "127.0.0.7";

// Stands in for the application's message loop, since the console runs on the test's own thread
// and does nothing while a test is not pumping. Each round empties the queue, gives one idle pass
// and sleeps 10 ms. The loop tests its time at the end, so even Pump(0) makes one round. The
// unsigned tick difference stays right when GetTickCount wraps to 0.
void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message that PreTranslateMessage reports as handled must not be dispatched as
            // well, or it would act twice.
            if (!theApp.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
        // The count is 0 in each round, so work tied to the first idle call runs again and again,
        // not just once per Pump.
        theApp.OnIdle(0);
        Sleep(10);
    } while (GetTickCount() - start < ms);
}

// Tests the condition before pumping, so one that already holds costs no time, and again at the
// end, so a success in the last round still counts. `done` is therefore called once more after it
// first returns true and must have no side effects that matter. The wait can overrun `ms` by about
// one Pump(20).
bool PumpUntil(const std::function<bool()>& done, DWORD ms = 20000) {
    DWORD start = GetTickCount();
    while (!done() && GetTickCount() - start < ms) Pump(20);
    return done();
}

// One call that reached the help hook. The window and the help file name are dropped, as no test
// here compares them.
struct HelpCall {
    UINT command;
    DWORD_PTR data;
};
// Filled by the hook that SetUp installs for the whole run, so it also holds calls from earlier
// tests. Clear it just before the action under test.
std::vector<HelpCall> g_helpCalls;

// Commands sent to one window, seen by an in-thread hook.
HWND g_watched = nullptr;
std::vector<UINT> g_commandsSeen;
// A WH_CALLWNDPROC hook runs before the window procedure receives a sent message. Posted messages
// taken from the queue do not come through it, so only commands passed on with SendMessage are
// recorded. LOWORD keeps the command id and drops the notification code, which makes a button
// click and a menu command look alike.
LRESULT CALLBACK WatchCommands(int code, WPARAM wParam, LPARAM lParam) {
    auto* c = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && c->hwnd == g_watched && c->message == WM_COMMAND)
        g_commandsSeen.push_back(LOWORD(c->wParam));
    // Passed on in all cases, so that other hooks on the thread still see the message.
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The caption of the first dialog that a command opens; the dialog is cancelled.
std::string g_dialogCaption;
// Timer procedure that runs inside the dialog's own modal loop, where the test itself is blocked.
// GetActiveWindow looks only at the calling thread's windows, and "#32770" is the system's dialog
// class, so the main frame is never sent IDCANCEL. A tick that finds no visible dialog does
// nothing and the next one tries again.
void CALLBACK CloseDialog(HWND, UINT, UINT_PTR, DWORD) {
    HWND dlg = GetActiveWindow();
    char cls[32] = "";
    if (dlg) GetClassNameA(dlg, cls, sizeof cls);
    if (!dlg || std::string(cls) != "#32770" || !IsWindowVisible(dlg)) return;
    char caption[128] = "";
    GetWindowTextA(dlg, caption, sizeof caption);
    // Keeps the first caption that is not empty. A later tick, or a second dialog opened by the
    // same command, is still cancelled but does not replace it.
    if (g_dialogCaption.empty()) g_dialogCaption = caption;
    // Posted, not sent, so that this timer procedure returns before the dialog begins to close.
    PostMessageA(dlg, WM_COMMAND, IDCANCEL, 0);
}

// Returns the caption of the dialog that the command opened, or "" when none came up. The timer
// must be running before the command is sent, because SendMessage does not return while a modal
// dialog is open. With a null window SetTimer ignores the id passed and returns a new one, which
// KillTimer needs.
std::string DialogOfCommand(HWND main, UINT id) {
    g_dialogCaption.clear();
    UINT_PTR timer = SetTimer(nullptr, 0, 200, CloseDialog);
    SendMessageA(main, WM_COMMAND, id, 0);
    KillTimer(nullptr, timer);
    Pump(100);
    return g_dialogCaption;
}

// The options dialog of Top Talker, answered with OK.
void CALLBACK AcceptTopTalker(HWND, UINT, UINT_PTR, DWORD) {
    HWND dlg = GetActiveWindow();
    char caption[128] = "";
    if (dlg) GetWindowTextA(dlg, caption, sizeof caption);
    // Matched by caption, so any other window that happens to be active is left alone and no OK
    // reaches the wrong dialog.
    if (std::string(caption) == "Top Talker") PostMessageA(dlg, WM_COMMAND, IDOK, 0);
}

// Google Test runs SetUp once before the first test and TearDown once after the last, so all tests
// share a single console. A test that moves a bar, changes a global or opens a report has to put
// it back, or the tests after it start from a different state.
class ConsoleInProcess : public ::testing::Environment {
public:
    void SetUp() override {
        std::string error;
        // The service has to be listening before InitInstance, since the settings written below
        // make the console log in by itself. A fatal failure here ends SetUp, and Google Test then
        // runs none of the tests.
        ASSERT_TRUE(service_.StartThread(kAddress, 16233, &error)) << error;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before InitInstance runs. The path is relative, so the file lands in the
        // current directory.
        std::ofstream("dvg.cfg") << "[Preferences]\r\nDVGServer=" << kAddress
                                 << "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n";
        g_winHelpHook = [](HWND, const char*, UINT command, DWORD_PTR data) {
            g_helpCalls.push_back({command, data});
        };
        // The network tip has its own test; no other test may meet it after 20 s.
        WriteUserProfileInt(kProfileOptions, kProfileNetworkTip, 0);
        // A program entered through main() is handed no instance handle as WinMain is, so the test
        // supplies that of its own executable.
        theApp.m_hInstance = GetModuleHandleA(nullptr);
        theApp.m_cmdLine = "/nologo";  // no splash, no tip of the day
        ASSERT_TRUE(theApp.InitInstance());
        ASSERT_NE(GetMainFrame(), nullptr);
        // Lets posted messages and the first idle passes finish, so the first test meets a settled
        // window.
        Pump(500);
    }
    // The order matters: the frame closes first, then the application object cleans up, and the
    // service stops last, so that it still answers while the console shuts down. The null test
    // covers a SetUp that ended before there was a frame.
    void TearDown() override {
        if (CMainFrame* main = GetMainFrame()) {
            main->SendMessage(WM_CLOSE);
            PumpUntil([] { return GetMainFrame() == nullptr; }, 10000);
        }
        theApp.ExitInstance();
        service_.Stop();
    }

private:
    SampleServiceServer service_{ServiceOptions{}};
};

// The Main View's frame is hosted in the bar and is not among the MDI children, so MDIGetActive
// does not lead to it. The result is null when there is no main frame or no hosted frame, or when
// its document is of another type.
CDvgDoc* MainViewDoc() {
    CMainFrame* main = GetMainFrame();
    return main && main->m_mainViewFrame ? dynamic_cast<CDvgDoc*>(main->m_mainViewFrame->GetActiveDocument())
                                         : nullptr;
}

// The buffer starts empty, so an index for which the control fills in nothing gives "".
std::string TabText(HWND tab, int index) {
    char text[80] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
    return text;
}

// Closes every report window.
void CloseReportWindows(CMainFrame* main) {
    while (CMDIChildWnd* child = main->MDIGetActive()) {
        child->SendMessage(WM_CLOSE);
        Pump(50);
        // A child that is still active after WM_CLOSE and 50 ms has not closed, and without this
        // test the loop would never end. Only the pointer's value is compared, since the object
        // may be gone by now.
        if (main->MDIGetActive() == child) break;
    }
}
}  // namespace

TEST(MainViewBar, TabsSwitchTheHostedFrameAndButtonsReachIt) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CMainViewBar& bar = main->m_wndMainViewBar;
    ASSERT_NE(bar.m_hostedFrame, nullptr);
    EXPECT_EQ(bar.m_hostedFrame, main->m_mainViewFrame);
    // The frame is a child window of the bar itself, not of the MDI client.
    EXPECT_EQ(GetParent(bar.m_hostedFrame->m_hWnd), bar.m_hWnd);
    ASSERT_EQ(SendMessageA(bar.m_tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(TabText(bar.m_tab, 0), "Users");
    EXPECT_EQ(TabText(bar.m_tab, 1), "Sites");
    EXPECT_EQ(TabText(bar.m_tab, 2), "Overview");
    EXPECT_EQ(bar.m_currentCommand, UINT(ID_DISPLAY_USERS));

    g_watched = bar.m_hostedFrame->m_hWnd;
    g_commandsSeen.clear();
    // A hook for a thread of the same process needs no module handle. It stays in place until
    // after the button click below, whose command is the fourth one expected.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchCommands, nullptr, GetCurrentThreadId());
    struct Step {
        int tab;
        UINT command;
    } steps[] = {{1, ID_DISPLAY_SITES}, {2, ID_DISPLAY_OVERVIEW}, {0, ID_DISPLAY_USERS}};
    // The last step goes back to tab 0, which leaves the bar on Users as the test found it.
    for (const Step& s : steps) {
        SendMessageA(bar.m_tab, TCM_SETCURSEL, s.tab, 0);
        // TCM_SETCURSEL moves the selection without sending TCN_SELCHANGE, as a user's click
        // would, so the test sends the notification to the bar itself.
        NMHDR header{bar.m_tab, IDC_TAB, static_cast<UINT>(TCN_SELCHANGE)};
        bar.SendMessage(WM_NOTIFY, IDC_TAB, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(bar.m_currentCommand, s.command);
    }
    // The bar's buttons go to the hosted frame as well.
    CDvgDoc* doc = MainViewDoc();
    ASSERT_NE(doc, nullptr);
    uint32_t refreshes = doc->m_refreshCount;
    SendMessageA(bar.GetDlgItemHwnd(ID_VIEW_REFRESH), BM_CLICK, 0, 0);
    UnhookWindowsHookEx(hook);
    // Compares the whole sequence, so a command that arrives twice, out of order or not at all
    // fails the test.
    EXPECT_EQ(g_commandsSeen,
              (std::vector<UINT>{ID_DISPLAY_SITES, ID_DISPLAY_OVERVIEW, ID_DISPLAY_USERS, ID_VIEW_REFRESH}));
    EXPECT_EQ(doc->m_refreshCount, refreshes + 1);

    // The hosted frame fills the tab control less the tab row and a margin.
    RECT tab, frame;
    // Both rectangles are in screen coordinates, so their edges can be subtracted directly. A tab
    // control from x = 100 to x = 500 has to hold a frame from 104 to 496.
    GetWindowRect(bar.m_tab, &tab);
    GetWindowRect(bar.m_hostedFrame->m_hWnd, &frame);
    EXPECT_EQ(frame.left - tab.left, 4);
    EXPECT_EQ(frame.top - tab.top, 24);
    EXPECT_EQ(tab.right - frame.right, 4);
    EXPECT_EQ(tab.bottom - frame.bottom, 4);
}

TEST(MainViewBar, HiddenCountersToggleAndCount) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    HWND refresh = main->m_wndMainViewBar.GetDlgItemHwnd(IDC_REFRESH_COUNTER);
    HWND nodes = main->m_wndMainViewBar.GetDlgItemHwnd(IDC_NODE_COUNTER);
    EXPECT_FALSE(IsWindowVisible(refresh));
    EXPECT_FALSE(IsWindowVisible(nodes));
    main->SendMessage(WM_COMMAND, ID_TOGGLE_REFRESH_COUNTER);
    main->SendMessage(WM_COMMAND, ID_TOGGLE_NODE_COUNTER);
    EXPECT_TRUE(IsWindowVisible(refresh));
    EXPECT_TRUE(IsWindowVisible(nodes));
    // The node count is fetched at the refresh after the counter shows; the timer writes both.
    main->SendMessage(WM_COMMAND, ID_VIEW_REFRESH);
    // Neither text is there at once, so the test pumps until the node counter is filled. By then
    // the refresh counter is expected to be filled too.
    ASSERT_TRUE(PumpUntil([&] {
        char text[32] = "";
        GetWindowTextA(nodes, text, sizeof text);
        return text[0] != '\0';
    }));
    char text[32] = "";
    GetWindowTextA(nodes, text, sizeof text);
    EXPECT_EQ(std::to_string(MainViewDoc()->m_nodeCount), text);
    GetWindowTextA(refresh, text, sizeof text);
    // Needed besides the loop below, which has nothing to check in an empty text and would pass.
    EXPECT_NE(text[0], '\0');
    for (const char* c = text; *c; ++c) EXPECT_TRUE(*c >= '0' && *c <= '9') << text;
    // A second toggle hides both counters again, the state the test began with.
    main->SendMessage(WM_COMMAND, ID_TOGGLE_REFRESH_COUNTER);
    main->SendMessage(WM_COMMAND, ID_TOGGLE_NODE_COUNTER);
    EXPECT_FALSE(IsWindowVisible(refresh));
    EXPECT_FALSE(IsWindowVisible(nodes));
}

TEST(MainFrame, AcceleratorKeys) {
    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    ACCEL keys[64];
    int n = CopyAcceleratorTableA(table, keys, 64);
    // Finds the command bound to a virtual key with exactly these modifiers, or -1. FNOINVERT is
    // masked out because it does not change which keys match. Shift+F1 stored as 7 (FVIRTKEY 1,
    // FNOINVERT 2, FSHIFT 4) becomes 5 and equals FVIRTKEY | FSHIFT, while plain F1 is 1, so the
    // two are never taken for each other.
    auto command = [&](WORD key, BYTE modifiers) -> int {
        for (int i = 0; i < n; ++i)
            if (keys[i].key == key && (keys[i].fVirt & ~FNOINVERT) == (FVIRTKEY | modifiers)) return keys[i].cmd;
        return -1;
    };
    EXPECT_EQ(command(VK_F5, 0), ID_VIEW_REFRESH);
    EXPECT_EQ(command('T', FCONTROL | FALT), ID_TOGGLE_REFRESH_COUNTER);
    EXPECT_EQ(command('U', FCONTROL | FALT), ID_TOGGLE_NODE_COUNTER);
    EXPECT_EQ(command(VK_F1, 0), int(ID_HELP));
    EXPECT_EQ(command(VK_F1, FSHIFT), int(ID_CONTEXT_HELP));
    EXPECT_EQ(command(VK_F6, 0), 57680);
    EXPECT_EQ(command(VK_F6, FSHIFT), 57681);
}

TEST(MainFrame, StatusPanes) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CStatusBar& status = main->m_wndStatusBar;
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    // Uptime: one day, one hour, one minute and one second ago.
    std::time_t started = main->m_startTime;
    // Setting the start back fakes a long run without waiting: 86400 + 3600 + 60 + 1 = 90061 s,
    // which the pane gives as 1 day, 1 hour and 01 minute, leaving out the seconds. The 1.2 s of
    // pumping give it time to be written anew.
    main->m_startTime -= 86400 + 3600 + 60 + 1;
    Pump(1200);
    EXPECT_EQ(status.GetPaneText(status.CommandToIndex(ID_INDICATOR_UPTIME)), "Uptime:    1 days 1:01");
    main->m_startTime = started;
    // The login group of a restricted login is fetched once and shown.
    int index = status.CommandToIndex(ID_INDICATOR_LOGIN);
    EXPECT_EQ(status.GetPaneText(index), "");
    g_loginRestriction = 0x7FFF0001;
    // Emptied so that "Sales" in the pane can only come from a fetch, not from a name left by an
    // earlier login.
    g_loginGroupName[0] = '\0';
    EXPECT_TRUE(PumpUntil([&] { return status.GetPaneText(index) == " (Login Group: Sales)"; }))
        << status.GetPaneText(index);
    // Only the restriction is taken back, not the group name, and the pane must still go blank.
    g_loginRestriction = 0;
    Pump(1200);
    EXPECT_EQ(status.GetPaneText(index), "");
}

TEST(MainFrame, MenuPromptsAndToolTips) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CStatusBar& status = main->m_wndStatusBar;
    HMENU menu = GetMenu(main->m_hWnd);
    // Sent by hand as Windows does while a menu is open: the low word is the highlighted command,
    // the high word its flags.
    main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_BLOCKING, MF_HILITE), reinterpret_cast<LPARAM>(menu));
    EXPECT_EQ(status.GetPaneText(0), "Edit the blocking rules");
    // Flags of 0xFFFF with no menu are how Windows reports that the menu has closed.
    main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ(status.GetPaneText(0), "Ready");
    // Every toolbar button has its tip.
    HWND tips = reinterpret_cast<HWND>(SendMessageA(main->m_wndToolBar.m_hWnd, TB_GETTOOLTIPS, 0, 0));
    for (int i = 0; i < main->m_wndToolBar.GetButtonCount(); ++i) {
        UINT id = main->m_wndToolBar.GetItemID(i);
        // Separators have the id 0 and need no tip.
        if (!id) continue;
        NMTTDISPINFOA info{};
        // The tip control asks for its text with this notification, giving the button's command as
        // the id, and the frame answers by filling in lpszText.
        info.hdr = {tips, id, static_cast<UINT>(TTN_GETDISPINFOA)};
        main->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
        // Must be fatal, because building a std::string from a null pointer below is undefined.
        ASSERT_NE(info.lpszText, nullptr) << id;
        EXPECT_NE(std::string(info.lpszText), "") << id;
        // The message pane shows the button's prompt while the mouse is over it.
        NMTBHOTITEM hot{};
        hot.hdr = {main->m_wndToolBar.m_hWnd, 0, static_cast<UINT>(TBN_HOTITEMCHANGE)};
        hot.idNew = static_cast<int>(id);
        main->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&hot));
        EXPECT_NE(status.GetPaneText(0), "Ready") << id;
    }
    NMTBHOTITEM leave{};
    leave.hdr = {main->m_wndToolBar.m_hWnd, 0, static_cast<UINT>(TBN_HOTITEMCHANGE)};
    // With this flag the mouse has left the toolbar and no new button is hot, so the prompt has to
    // give way to "Ready".
    leave.dwFlags = HICF_LEAVING;
    main->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&leave));
    EXPECT_EQ(status.GetPaneText(0), "Ready");
}

TEST(MainFrame, HelpRequests) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    // The last case has no topic of its own: although HELP_CONTEXT is asked for, the request has
    // to turn into HELP_FINDER with data 0.
    struct Case {
        DWORD context;
        UINT command;
        DWORD_PTR data;
    } cases[] = {
        {HelpContextId(kHelpKindCommand, ID_OPTIONS), HELP_CONTEXT, 38},
        {HelpContextId(kHelpKindPrompt, IDS_NETWORK_TIP), HELP_CONTEXT, 80},
        {HelpContextId(kHelpKindCommand, 12345), HELP_FINDER, 0},
    };
    for (const Case& c : cases) {
        g_helpCalls.clear();
        theApp.WinHelp(c.context, HELP_CONTEXT);
        // Fatal because the next two lines read the first element.
        ASSERT_EQ(g_helpCalls.size(), 1u);
        EXPECT_EQ(g_helpCalls[0].command, c.command);
        EXPECT_EQ(g_helpCalls[0].data, c.data);
    }
    // F1 on the frame, and inside a menu on the highlighted command.
    g_helpCalls.clear();
    main->SendMessage(WM_COMMAND, ID_HELP);
    main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_GROUPS, MF_HILITE), reinterpret_cast<LPARAM>(GetMenu(main->m_hWnd)));
    main->SendMessage(WM_COMMAND, ID_HELP);
    // Ends the pretended menu selection, so that later help requests are not taken for the
    // highlighted command.
    main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    ASSERT_EQ(g_helpCalls.size(), 2u);
    EXPECT_EQ(g_helpCalls[0].data, 7u);
    EXPECT_EQ(g_helpCalls[1].data, 35u);

    // Shift+F1, then a click on a toolbar button: that command's topic.
    main->ShowWindow(SW_RESTORE);
    SetForegroundWindow(main->m_hWnd);
    Pump(200);
    // Holds the button's position in the toolbar, not its command id, because TB_GETITEMRECT goes
    // by position. It stays -1 when the button is missing.
    int blocking = -1;
    for (int i = 0; i < main->m_wndToolBar.GetButtonCount(); ++i)
        if (main->m_wndToolBar.GetItemID(i) == ID_BLOCKING) blocking = i;
    ASSERT_GE(blocking, 0);
    RECT button;
    SendMessageA(main->m_wndToolBar.m_hWnd, TB_GETITEMRECT, blocking, reinterpret_cast<LPARAM>(&button));
    POINT p = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // The rectangle is relative to the toolbar, but the click is posted to the main frame, whose
    // mouse messages carry its own client coordinates.
    MapWindowPoints(main->m_wndToolBar.m_hWnd, main->m_hWnd, &p, 1);
    g_helpCalls.clear();
    // Both messages are posted, so the click is already queued behind the command when help mode
    // begins. Sending the command could keep the test from posting the click if the mode holds on
    // to control until one arrives.
    main->PostMessage(WM_COMMAND, ID_CONTEXT_HELP);
    main->PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    Pump(300);
    ASSERT_EQ(g_helpCalls.size(), 1u);
    EXPECT_EQ(g_helpCalls[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(g_helpCalls[0].data, 30u);
    // Escape leaves the mode without help.
    g_helpCalls.clear();
    main->PostMessage(WM_COMMAND, ID_CONTEXT_HELP);
    main->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(300);
    EXPECT_TRUE(g_helpCalls.empty());
    // Capture left behind would keep sending mouse input to the window that holds it.
    EXPECT_EQ(GetCapture(), nullptr);
}

namespace {
// The popup of a menu bar whose text is exactly `text`.
HMENU MenuBarPopup(HMENU bar, const char* text) {
    // The comparison includes the ampersand, so "&Reports" matches but "Reports" does not. The
    // result is null when no item matches or the matching item has no popup.
    for (int i = 0; i < GetMenuItemCount(bar); ++i) {
        char item[64] = "";
        GetMenuStringA(bar, i, item, sizeof item, MF_BYPOSITION);
        if (std::string(item) == text) return GetSubMenu(bar, i);
    }
    return nullptr;
}

// Separators have no text and come back as "", so a list compared with this one also checks where
// the groups are divided.
std::vector<std::string> MenuTexts(HMENU menu) {
    std::vector<std::string> items;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        items.push_back(text);
    }
    return items;
}

// Every command of a menu tree, and the popup path of each.
void MenuCommands(HMENU menu, const std::string& path, std::vector<std::pair<UINT, std::string>>& out) {
    // Walks the tree depth first and appends to `out` without clearing it. An item with a popup is
    // entered and not listed itself, and separators, with id 0, are left out.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        std::string here = path + " > " + PlainMenuText(text);
        if (HMENU sub = GetSubMenu(menu, i)) {
            MenuCommands(sub, here, out);
            continue;
        }
        UINT id = GetMenuItemID(menu, i);
        if (id && id != UINT(-1)) out.push_back({id, here});
    }
}

// Within each popup of the tree every item has an accelerator letter of its own.
void ExpectOwnAccelerators(HMENU menu, const std::string& path) {
    // Holds the upper-case letters taken in this popup only. Each nested popup gets its own string
    // through the recursion, so a letter may be used again at another level.
    std::string seen;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        char text[128] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        std::string t = text;
        if (t.empty()) continue;  // separator
        // A doubled ampersand is shown as a plain one and marks no letter, so the search goes on
        // after the pair. In "A && &B" the first hit at 2 is followed by another ampersand, the
        // search resumes at 4 and finds the one at 5, and the letter is B.
        size_t amp = t.find('&');
        while (amp != std::string::npos && amp + 1 < t.size() && t[amp + 1] == '&') amp = t.find('&', amp + 2);
        // An ampersand at the very end marks nothing and counts as no accelerator.
        if (amp == std::string::npos || amp + 1 >= t.size()) {
            ADD_FAILURE() << path << " > " << t << ": no accelerator";
        } else {
            // Upper case makes "&l" and "&L" clash, as they do for the user. The cast is needed
            // because toupper is undefined for negative char values.
            char key = char(toupper(static_cast<unsigned char>(t[amp + 1])));
            EXPECT_EQ(seen.find(key), std::string::npos) << path << " > " << t << ": '" << key << "' taken";
            seen += key;
        }
        if (HMENU sub = GetSubMenu(menu, i)) ExpectOwnAccelerators(sub, path + " > " + PlainMenuText(t));
    }
}
}  // namespace

TEST(MainFrame, ReportsMenuIsPrunedAndEveryCommandHasHelp) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->m_menuPruned, 1);
    HMENU menu = GetMenu(main->m_hWnd);
    HMENU reports = MenuBarPopup(menu, "&Reports");
    ASSERT_NE(reports, nullptr);
    const std::vector<std::string> expected = {
        "&Wizard...", "", "Top &Talker...", "Top &Sites...", "&User Detail...", "Site &Detail...", "&IP Table...", "",
        "Summary by Da&y...", "Summary by &Hour...", "&Productive", "U&nproductive", "", "&Overview...",
        "Dai&ly Overview", "Hourly O&verview", "", "Ti&meline", "User Ov&erview...", "&Category Overview...", "",
        "&Access Log", "&Blocked Users...", "Bloc&ked Sites...", "Lo&gin...", "", "T&raffic Types"};
    EXPECT_EQ(MenuTexts(reports), expected);
    // The report windows' menu bar carries the same Reports menu, pruned the same way.
    HMENU reportBar = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_REPORT));
    ASSERT_NE(reportBar, nullptr);
    PruneReportsMenu(reportBar);
    ASSERT_NE(MenuBarPopup(reportBar, "&Reports"), nullptr);
    EXPECT_EQ(MenuTexts(MenuBarPopup(reportBar, "&Reports")), expected);

    // Every report command but the client tree's is in both menus, at one place; each has a
    // status prompt and a tool tip, and its prompt is the report's name.
    for (HMENU bar : {menu, reportBar}) {
        ExpectOwnAccelerators(bar, bar == menu ? "main" : "report");
        std::vector<std::pair<UINT, std::string>> commands;
        MenuCommands(bar, "", commands);
        int count = 0;
        const ReportCommandInfo* all = ReportCommands(count);
        for (int i = 0; i < count; ++i) {
            UINT id = all[i].command;
            int found = 0;
            // Adds 0 or 1 for each entry, so a command listed in two places gives 2 and fails.
            for (const auto& c : commands) found += c.first == id;
            // These four belong to the client tree and must be absent from both menus, so a count
            // of 1 is as wrong for them as 0 is for the others.
            bool clientTree = id == 32914 || id == 32915 || id == 32916 || id == 32919;
            EXPECT_EQ(found, clientTree ? 0 : 1) << id;
            std::string text = LoadResString(id);
            // The resource string holds the status prompt, a line feed and the tool tip. Both
            // parts must have text: "Ab\nC" passes with the line feed at 2 and a length of 4,
            // while "Ab\n" fails because 2 + 1 is not below 3.
            size_t nl = text.find('\n');
            ASSERT_NE(nl, std::string::npos) << id << " \"" << text << "\"";
            EXPECT_GT(nl, 0u) << id;
            EXPECT_LT(nl + 1, text.size()) << id;
        }
        for (const auto& c : commands) EXPECT_FALSE(LoadResString(c.first).empty()) << c.first << c.second;
    }

    // Every command of the menu bars and of the toolbar has a help topic, but those the help
    // file has none for (they open the help index).
    const std::vector<UINT> noTopic = {32820, 32821, 32822, 32835, 32843, 32844, 32845, 32846, 32848, 32856, 32857,
                                       32887, 32888, 32890, 32895, 32901, 32902, 32903, 32905, 32906, 32907, 32908,
                                       32920};
    for (HMENU bar : {menu, reportBar}) {
        std::vector<std::pair<UINT, std::string>> commands;
        MenuCommands(bar, "", commands);
        for (const auto& c : commands) {
            uint32_t topic = 0;
            bool exempt = std::find(noTopic.begin(), noTopic.end(), c.first) != noTopic.end();
            // Checked in both directions: a command outside the list must have a topic, and a
            // listed one must have none. Giving a listed command a topic therefore means taking it
            // off the list.
            EXPECT_EQ(FindHelpTopic(HelpContextId(kHelpKindCommand, c.first), topic), !exempt) << c.first << c.second;
        }
    }
    DestroyMenu(reportBar);
    for (int i = 0; i < main->m_wndToolBar.GetButtonCount(); ++i) {
        uint32_t topic = 0;
        UINT id = main->m_wndToolBar.GetItemID(i);
        // The exemptions do not apply here: a toolbar button without a topic is a failure.
        if (id) EXPECT_TRUE(FindHelpTopic(HelpContextId(kHelpKindCommand, id), topic)) << id;
    }
}

TEST(MainFrame, TrayIconRestoresTheWindow) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->m_trayIconAdded);
    main->ShowWindow(SW_MINIMIZE);
    Pump(100);
    ASSERT_TRUE(IsIconic(main->m_hWnd));
    // The last argument is the mouse message that the shell would report for the icon. The right
    // button must leave the window minimized, and only the left one restores it.
    main->SendMessage(CWM_TRAYICON, 148, WM_RBUTTONDOWN);
    EXPECT_TRUE(IsIconic(main->m_hWnd));
    main->SendMessage(CWM_TRAYICON, 148, WM_LBUTTONDOWN);
    Pump(100);
    EXPECT_FALSE(IsIconic(main->m_hWnd));
}

TEST(MainFrame, CommandsGoToTheMainViewUnlessTheyBelongToTheActiveReport) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CDvgDoc* mainView = MainViewDoc();
    ASSERT_NE(mainView, nullptr);
    // Started before the command, which does not return until its options dialog has been
    // answered.
    UINT_PTR accept = SetTimer(nullptr, 0, 100, AcceptTopTalker);
    main->SendMessage(WM_COMMAND, ID_TOP_TALKER);
    KillTimer(nullptr, accept);
    ASSERT_TRUE(PumpUntil([&] { return main->MDIGetActive() != nullptr; }));
    auto* report = dynamic_cast<CDvgDoc*>(main->MDIGetActive()->GetActiveDocument());
    ASSERT_NE(report, nullptr);
    ASSERT_NE(report, mainView);
    // Lets work set going by the new window settle, so that the counters read next change only
    // through the refresh under test.
    Pump(300);
    // Refresh is the Main View's even with a report window active.
    uint32_t mainRefreshes = mainView->m_refreshCount, reportRefreshes = report->m_refreshCount;
    main->SendMessage(WM_COMMAND, ID_VIEW_REFRESH);
    EXPECT_EQ(mainView->m_refreshCount, mainRefreshes + 1);
    EXPECT_EQ(report->m_refreshCount, reportRefreshes);
    // Later tests expect no report window to be open.
    CloseReportWindows(main);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST(AppCommands, ToolsAndHelpCommandsOpenTheirDialogs) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    struct Case {
        UINT command;
        const char* caption;
    } cases[] = {
        {ID_BLOCKING, "Blocking"},         {ID_RATING, "Category Rating"}, {ID_GROUPS, "Group Configuration"},
        {ID_NODE_FILTER, "Node filter"},   {ID_FEEDBACK, "Vigilox Feedback"}, {ID_OPTIONS, "Options"},
        {ID_TIP_OF_DAY, "Tip of the Day"}, {ID_APP_ABOUT, "About Vigilox"},
    };
    // The commands run one after another on the same frame, and each dialog is cancelled before
    // the next command is sent.
    for (const Case& c : cases) EXPECT_EQ(DialogOfCommand(main->m_hWnd, c.command), c.caption) << c.command;
    // Without full access the blocking rules are refused with a message.
    std::vector<std::string> texts;
    {
        // While this object lives, the console's message box comes to the lambda, which answers OK
        // at once. No dialog window appears, so the caption returned below is "".
        ScopedMessageBoxHandler answer([&](const MessageBoxCall& call) {
            texts.push_back(call.text);
            return IDOK;
        });
        g_fullAccess = 0;
        EXPECT_EQ(DialogOfCommand(main->m_hWnd, ID_BLOCKING), "");
        // Access is a global that the whole run shares, so it is given back before the block ends.
        g_fullAccess = 1;
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"You don't have access right to the information."}));
}

namespace {
// The child's rectangle in the parent's client coordinates. A null source window means the points
// are screen coordinates, and the count of 2 converts both corners of the RECT.
RECT RectIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// A real double click of the left button at a screen point.
void DoubleClickAt(POINT p) {
    // This is real input, so it goes to whatever window lies at that point, and the target has to
    // be visible and uncovered. The clicks carry no movement and land where the cursor is. Both
    // pairs are sent without pumping in between, which keeps them within the double-click time.
    SetCursorPos(p.x, p.y);
    Pump(50);
    for (int i = 0; i < 2; ++i) {
        mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
        mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    }
    Pump(200);
}

// Idle passes that reach one window.
HWND g_idleWatched = nullptr;
int g_idlePasses = 0;
// Works as WatchCommands does and likewise sees only sent messages. It shows that idle updates
// still get through to the frame inside a floating bar.
LRESULT CALLBACK WatchIdle(int code, WPARAM wParam, LPARAM lParam) {
    auto* c = reinterpret_cast<CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && c->hwnd == g_idleWatched && c->message == WM_IDLEUPDATECMDUI) ++g_idlePasses;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
}  // namespace

TEST(MainViewBar, DynamicLayoutModes) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CMainViewBar& bar = main->m_wndMainViewBar;
    // Copied because CalcDynamicLayout stores a given length in these members. The cases below are
    // compared with the copies, and the end of the test restores them.
    const SIZE docked = bar.m_sizeDocked, floating = bar.m_sizeFloating;
    // A length of -1 asks for the size the mode calls for and stores nothing. Stretching gives
    // 32767 along the docked side and keeps the docked size across it, a plain vertical dock gives
    // the docked size, and horizontal without a dock gives the floating one.
    struct Case {
        int length;
        DWORD mode;
        SIZE expected;
    } cases[] = {
        {-1, LM_STRETCH | LM_VERTDOCK, {docked.cx, 32767}},
        {-1, LM_STRETCH | LM_HORZ | LM_HORZDOCK, {32767, docked.cy}},
        {-1, LM_VERTDOCK, docked},
        {-1, LM_HORZ | LM_MRUWIDTH, floating},
        {-1, LM_HORZ, floating},
    };
    for (const Case& c : cases) {
        SIZE s = bar.CalcDynamicLayout(c.length, c.mode);
        EXPECT_EQ(s.cx, c.expected.cx) << c.mode;
        EXPECT_EQ(s.cy, c.expected.cy) << c.mode;
    }
    // A length given as height sets both heights, any other both widths.
    SIZE s = bar.CalcDynamicLayout(321, LM_LENGTHY);
    EXPECT_EQ(s.cy, 321);
    EXPECT_EQ(bar.m_sizeDocked.cy, 321);
    EXPECT_EQ(bar.m_sizeFloating.cy, 321);
    s = bar.CalcDynamicLayout(234, LM_HORZ);
    EXPECT_EQ(s.cx, 234);
    EXPECT_EQ(bar.m_sizeDocked.cx, 234);
    EXPECT_EQ(bar.m_sizeFloating.cx, 234);
    bar.m_sizeDocked = docked;
    bar.m_sizeFloating = floating;
    // Lays the frame out again from the restored sizes.
    main->RecalcLayout();
}

TEST(MainViewBar, FloatsAndDocksOnEitherSide) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CMainViewBar& bar = main->m_wndMainViewBar;
    CloseReportWindows(main);
    RECT client;
    main->GetClientRect(&client);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_EQ(GetParent(bar.m_hWnd), main->m_hWnd);
    // The docked position is kept as the measure for the later steps: the right dock must be as
    // wide, and the final left dock must match its edges.
    RECT docked = RectIn(main->m_hWnd, bar.m_hWnd);
    EXPECT_EQ(docked.left, client.left);
    EXPECT_EQ(RectIn(main->m_hWnd, main->m_hWndMDIClient).left, docked.right);

    RECT mainRect;
    main->GetWindowRect(&mainRect);
    // The point is in screen coordinates, taken from the main window so that the floating frame
    // lands over it wherever that window stands.
    main->FloatControlBar(&bar, POINT{mainRect.left + 200, mainRect.top + 80});
    ASSERT_TRUE(bar.IsFloating());
    HWND frame = GetParent(bar.m_hWnd);
    ASSERT_NE(frame, main->m_hWnd);
    DWORD style = static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE));
    DWORD wanted = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU;
    EXPECT_EQ(style & wanted, wanted);
    // An owned window stays above its owner, so the floating bar cannot slip behind the main
    // frame.
    EXPECT_EQ(GetWindow(frame, GW_OWNER), main->m_hWnd);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(bar.IsWindowVisible());
    RECT frameClient, barRect;
    GetClientRect(frame, &frameClient);
    // The floating size is that of the frame's client area. Caption and borders come on top of it.
    EXPECT_EQ(frameClient.right, bar.m_sizeFloating.cx);
    EXPECT_EQ(frameClient.bottom, bar.m_sizeFloating.cy);
    bar.GetClientRect(&barRect);
    EXPECT_EQ(barRect.right, frameClient.right);  // no docked borders while floating
    // The MDI client takes the side the bar left.
    EXPECT_EQ(RectIn(main->m_hWnd, main->m_hWndMDIClient).left, client.left);

    // The hosted Main View keeps working: its buttons, its idle updates.
    CDvgDoc* doc = MainViewDoc();
    ASSERT_NE(doc, nullptr);
    // The starting point for the rest of the test: the button brings it to +1, the frame's command
    // to +2, and the click after docking to at least +3.
    uint32_t refreshes = doc->m_refreshCount;
    SendMessageA(bar.GetDlgItemHwnd(ID_VIEW_REFRESH), BM_CLICK, 0, 0);
    EXPECT_EQ(doc->m_refreshCount, refreshes + 1);
    g_idleWatched = bar.m_hostedFrame->m_hWnd;
    g_idlePasses = 0;
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchIdle, nullptr, GetCurrentThreadId());
    Pump(100);
    UnhookWindowsHookEx(hook);
    EXPECT_GT(g_idlePasses, 0);
    main->SendMessage(WM_COMMAND, ID_VIEW_REFRESH);
    EXPECT_EQ(doc->m_refreshCount, refreshes + 2);

    // Closing the floating frame hides the bar; the View command shows it again, still floating.
    SendMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_FALSE(bar.IsWindowVisible());
    // Closing only hides the frame. The bar stays its child, which is why the View command can
    // bring it back floating.
    EXPECT_TRUE(bar.IsFloating());
    main->SendMessage(WM_COMMAND, ID_VIEW_MAINVIEW);
    EXPECT_TRUE(IsWindowVisible(frame));
    EXPECT_TRUE(bar.IsWindowVisible());

    // Right: allowed; top: refused by the bar's style.
    main->DockControlBar(&bar, CBRS_ALIGN_RIGHT);
    EXPECT_FALSE(bar.IsFloating());
    EXPECT_FALSE(IsWindowVisible(frame));
    EXPECT_EQ(GetParent(bar.m_hWnd), main->m_hWnd);
    RECT right = RectIn(main->m_hWnd, bar.m_hWnd);
    EXPECT_EQ(right.right, client.right);
    EXPECT_EQ(right.right - right.left, docked.right - docked.left);
    RECT mdi = RectIn(main->m_hWnd, main->m_hWndMDIClient);
    EXPECT_EQ(mdi.left, client.left);
    EXPECT_EQ(mdi.right, right.left);
    main->DockControlBar(&bar, CBRS_ALIGN_TOP);
    // The refused request must change nothing, so the bar still has the right-hand style from the
    // step before.
    EXPECT_EQ(bar.m_dwStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_RIGHT);
    main->DockControlBar(&bar, CBRS_ALIGN_LEFT);
    RECT back = RectIn(main->m_hWnd, bar.m_hWnd);
    EXPECT_EQ(back.left, docked.left);
    EXPECT_EQ(back.right, docked.right);
    EXPECT_EQ(back.bottom, docked.bottom);
    HWND refresh = bar.GetDlgItemHwnd(ID_VIEW_REFRESH);
    // A disabled button ignores BM_CLICK, so the test first gives the idle updates up to 5 s to
    // enable it. A time-out is not checked here but shows up in the message of the next
    // expectation.
    PumpUntil([&] { return IsWindowEnabled(refresh) != FALSE; }, 5000);
    SendMessageA(refresh, BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntil([&] { return doc->m_refreshCount >= refreshes + 3; }, 5000))
        << "enabled " << IsWindowEnabled(refresh) << " visible " << IsWindowVisible(refresh);
}

TEST(MainViewBar, DoubleClicksFloatAndDockBack) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CMainViewBar& bar = main->m_wndMainViewBar;
    CloseReportWindows(main);
    SetForegroundWindow(main->m_hWnd);
    Pump(100);
    ASSERT_FALSE(bar.IsFloating());
    RECT docked = RectIn(main->m_hWnd, bar.m_hWnd);
    RECT r;
    bar.GetWindowRect(&r);
    // The leftmost column belongs to the bar's own border. Further in, the hosted controls would
    // get the clicks.
    DoubleClickAt(POINT{r.left, (r.top + r.bottom) / 2});  // the left border
    ASSERT_TRUE(bar.IsFloating());
    HWND frame = GetParent(bar.m_hWnd);
    POINT clientTop{0, 0};
    ClientToScreen(frame, &clientTop);
    RECT frameRect;
    GetWindowRect(frame, &frameRect);
    // Aims at the middle of the floating frame's caption, half a small caption's height above its
    // client area. With the client area starting at y = 120 and a caption of 20 the click lands at
    // y = 110.
    DoubleClickAt(POINT{(frameRect.left + frameRect.right) / 2, clientTop.y - GetSystemMetrics(SM_CYSMCAPTION) / 2});
    ASSERT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.m_dwStyle & CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT);
    RECT back = RectIn(main->m_hWnd, bar.m_hWnd);
    EXPECT_EQ(back.left, docked.left);
    EXPECT_EQ(back.right, docked.right);
}

TEST(MainFrame, ToolbarFloatsAndDocksAtTheTop) {
    CMainFrame* main = GetMainFrame();
    ASSERT_NE(main, nullptr);
    CToolBar& tools = main->m_wndToolBar;
    RECT top = RectIn(main->m_hWnd, tools.m_hWnd);
    EXPECT_EQ(RectIn(main->m_hWnd, main->m_hWndMDIClient).top, top.bottom);
    RECT mainRect;
    main->GetWindowRect(&mainRect);
    main->FloatControlBar(&tools, POINT{mainRect.left + 100, mainRect.top + 100});
    ASSERT_TRUE(tools.IsFloating());
    RECT frameClient;
    GetClientRect(GetParent(tools.m_hWnd), &frameClient);
    // Asks for the unstretched, horizontal size, which the floating frame's client area has to
    // match exactly.
    SIZE s = tools.CalcFixedLayout(false, true);
    EXPECT_EQ(frameClient.right, s.cx);
    EXPECT_EQ(frameClient.bottom, s.cy);
    RECT client;
    main->GetClientRect(&client);
    // With the toolbar gone from the top, the MDI client has to move up into its place.
    EXPECT_EQ(RectIn(main->m_hWnd, main->m_hWndMDIClient).top, client.top);
    main->DockControlBar(&tools, CBRS_ALIGN_TOP);
    EXPECT_FALSE(tools.IsFloating());
    RECT back = RectIn(main->m_hWnd, tools.m_hWnd);
    EXPECT_EQ(back.top, top.top);
    EXPECT_EQ(back.bottom, top.bottom);
    EXPECT_EQ(RectIn(main->m_hWnd, main->m_hWndMDIClient).top, top.bottom);
}

namespace {
// The time, in seconds, that the console sees while FakeNow is installed. Advancing it lets a test
// pass 20 s or an hour at once.
uint32_t g_fakeNow = 0;
uint32_t FakeNow() { return g_fakeNow; }

// The question box of the network tip, answered with a real key press.
struct TipBox {
    // The virtual key to press, 'Y' or 'N'. It must be set before the timer starts.
    WORD answer = 0;
    int seen = 0;
    std::string text;
    // The stored NetworkTip value while the box was open. It stays -1 when no box came or there
    // was no value.
    int profileWhenAsked = -1;
};
TipBox g_tipBox;
// Runs from a timer inside the message box's own loop, like CloseDialog. `seen` is raised before
// the key is pressed, so a tick that comes while the box is still closing does not press it again.
void CALLBACK AnswerTipBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = GetActiveWindow();
    char cls[32] = "";
    if (box) GetClassNameA(box, cls, sizeof cls);
    if (!box || std::string(cls) != "#32770" || !IsWindowVisible(box) || g_tipBox.seen) return;
    ++g_tipBox.seen;
    char text[512] = "";
    // The text of a system message box is a static control with the id -1, which is 0xFFFF as a
    // word.
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    g_tipBox.text = text;
    g_tipBox.profileWhenAsked = ReadUserProfileInt(kProfileOptions, kProfileNetworkTip, -1);
    // A real key press goes to the foreground window, so the box has to be brought there first.
    SetForegroundWindow(box);
    PressKey(g_tipBox.answer);
}
}  // namespace

// After more than 20 s of idle time the console asks once whether to see the configuration
// tips, having written NetworkTip 0 first; Yes opens their help topic, No nothing.
TEST(NetworkTip, OfferedOnceAfterTwentySecondsIdle) {
    const WORD answers[] = {'Y', 'N'};
    for (WORD answer : answers) {
        WriteUserProfileInt(kProfileOptions, kProfileNetworkTip, 1);
        // The offer is made once per run, so each round sets the state, the first idle time and
        // the profile value back as if the console had just started.
        g_networkTipState = 2;
        g_firstIdleTime = 0;
        g_fakeNow = 1700000000;
        SetDvgClockForTests(&FakeNow, nullptr);
        g_tipBox = TipBox{};
        g_tipBox.answer = answer;
        g_helpCalls.clear();
        UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerTipBox);
        Pump(300);  // the first idle pass notes its time
        EXPECT_EQ(g_firstIdleTime, 1700000000u);
        g_fakeNow += 20;
        Pump(300);
        EXPECT_EQ(g_tipBox.seen, 0) << "20 s are not yet more than 20 s";
        g_fakeNow += 1;
        // Waits for both signs: the box has been seen, and the console has set its state to 0.
        EXPECT_TRUE(PumpUntil([] { return g_tipBox.seen > 0 && g_networkTipState == 0; }, 10000));
        Pump(300);
        // An hour more on the clock would bring the question up again if it could be repeated.
        g_fakeNow += 3600;
        Pump(300);
        // The timer and the fake clock are undone before the checks, because a failing ASSERT
        // below leaves the test at once and would otherwise hand both to whatever runs next.
        KillTimer(nullptr, timer);
        SetDvgClockForTests(nullptr, nullptr);
        EXPECT_EQ(g_tipBox.seen, 1) << "offered once";
        EXPECT_EQ(g_tipBox.text,
                  "If your network has multiple IP subnets, switching or channeling hubs,\n"
                  "more configuration tips are available under Help -> Configuration Tips.\n"
                  "Would you like to see the Configuration Tips now?");
        EXPECT_EQ(g_tipBox.profileWhenAsked, 0) << "written before the question";
        EXPECT_EQ(ReadUserProfileInt(kProfileOptions, kProfileNetworkTip, -1), 0);
        if (answer == 'Y') {
            ASSERT_EQ(g_helpCalls.size(), 1u);
            EXPECT_EQ(g_helpCalls[0].command, UINT(HELP_CONTEXT));
            EXPECT_EQ(g_helpCalls[0].data, 80u);
        } else {
            EXPECT_TRUE(g_helpCalls.empty());
        }
    }
    // A profile that says 0 is never asked.
    g_networkTipState = 2;
    // The state is armed again but the profile still holds the 0 that the rounds above left, so
    // that value alone must hold the question back. The clock goes 3600 s ahead, far past the 20 s
    // limit.
    g_firstIdleTime = 0;
    g_tipBox = TipBox{};
    g_fakeNow = 1700000000;
    SetDvgClockForTests(&FakeNow, nullptr);
    UINT_PTR timer = SetTimer(nullptr, 0, 100, AnswerTipBox);
    Pump(300);
    g_fakeNow += 3600;
    Pump(300);
    KillTimer(nullptr, timer);
    SetDvgClockForTests(nullptr, nullptr);
    EXPECT_EQ(g_tipBox.seen, 0);
}

// The environment has to be registered before RUN_ALL_TESTS, which starts the console through it.
// Google Test takes ownership of the object, so it must not be deleted here.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ConsoleInProcess);
    return RUN_ALL_TESTS();
}
