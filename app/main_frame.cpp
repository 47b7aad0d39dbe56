/*
 * Runs the program's main window: OnCreate builds the bars, the tray icon, the timer and the menu
 * hook, and OnDestroy releases the last three. The first CToolFrame is adopted as the Main View
 * and becomes a child of the Main View bar, which lays it out below its tabs and sends it their
 * commands. Commands are offered to that frame before the main frame, except report commands while
 * a report window is active. A shutdown saves once, guarded by m_shutDownSaved; a session that
 * ends inside a nested loop writes part of the state at once and leaves the rest until the loop
 * returns.
 */
#include <winsock2.h>

#include "app/main_frame.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "app/clock.h"
#include "app/config_names.h"
#include "app/dvg_app.h"
#include "app/dvg_doc.h"
#include "app/frame_rules.h"
#include "app/settings.h"
#include "app/splash.h"
#include "app/user_profile.h"
#include "client/group_list.h"
#include "framework/doc_template.h"
#include "framework/nested_loop.h"
#include "framework/res_string.h"
#include "framework/view.h"
#include "res/resource.h"

namespace {
constexpr UINT_PTR kTimerId = 0x1000;

// F1 inside a menu's own loop never reaches the accelerators: the hook passes it on.
LRESULT CALLBACK MenuHelpHook(int code, WPARAM wParam, LPARAM lParam) {
    // For a WH_MSGFILTER hook lParam points to the message that the modal loop has just fetched.
    auto* msg = reinterpret_cast<MSG*>(lParam);
    CMainFrame* main = GetMainFrame();
    // The hook also sees the messages of dialog boxes, which the MSGF_MENU test leaves alone.
    // Without a highlighted command there is no topic to show, so F1 is passed on.
    if (code == MSGF_MENU && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && main &&
        main->m_menuTrackingId) {
        main->PostMessage(WM_COMMAND, ID_HELP);
        EndMenu();
        // A nonzero result tells Windows that the key is dealt with, so the menu loop does not
        // process it as well.
        return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The tab control in the classic look of the common controls this program asks for (it carries no
// manifest for the themed ones). Where the system themes it anyway, its pane is drawn from the
// theme's image over the whole control, most of which the Main View covers, at a cost that grows
// with the bar's size and is paid at every repaint. Nothing happens where there are no themes.
void UseClassicLook(HWND control) {
    typedef HRESULT(WINAPI * SetWindowThemeProc)(HWND, LPCWSTR, LPCWSTR);
    // Looked up once, on the first call, and kept. The library stays loaded because the pointer
    // into it is used by later calls; the pointer is null where the library or the function is
    // missing.
    static SetWindowThemeProc setTheme = [] {
        HMODULE uxtheme = LoadLibraryA("uxtheme.dll");
        return uxtheme ? reinterpret_cast<SetWindowThemeProc>(
                             reinterpret_cast<void (*)()>(GetProcAddress(uxtheme, "SetWindowTheme")))
                       : nullptr;
    }();
    // A single space for both names matches no theme class, so the control is drawn without visual
    // styles.
    if (setTheme && control) setTheme(control, L" ", L" ");
}

std::string TabText(HWND tab, int index) {
    char text[80] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    // The size includes the NUL, so a label is cut after 79 characters. The buffer starts empty,
    // which makes an index without a tab give an empty string.
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item));
    return text;
}
}  // namespace

// Null also when the framework's main window is of another class, since the cast then fails.
CMainFrame* GetMainFrame() { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }

void PruneReportsMenu(HMENU menu) {
    if (!menu) return;
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        char text[128] = "";
        GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
        // The menu text comes with its ampersand, so the comparison needs it too. A menu bar
        // without exactly this text is left unchanged.
        if (std::string(text) != "&Reports") continue;
        HMENU reports = GetSubMenu(menu, i);
        if (!reports) return;
        std::vector<std::string> items;
        for (int j = 0, m = GetMenuItemCount(reports); j < m; ++j) {
            char item[128] = "";
            GetMenuStringA(reports, j, item, sizeof item, MF_BYPOSITION);
            items.push_back(item);
        }
        // A deletion moves the later items up by one, so the positions must come in an order that
        // allows for this, such as highest first.
        for (int position : ReportsMenuItemsToDelete(items, g_trafficMainView != 0, g_clientTreeFeatures != 0))
            DeleteMenu(reports, static_cast<UINT>(position), MF_BYPOSITION);
        return;
    }
}

// --- CMainViewBar -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainViewBar, CDialogBar)
    ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, OnTabSelChange)
    ON_COMMAND(ID_CONFIGURE, OnConfigure)
    ON_COMMAND(ID_VIEW_REFRESH, OnRefresh)
    ON_UPDATE_COMMAND_UI(ID_CONFIGURE, OnUpdateConfigure)
END_MESSAGE_MAP()

bool CMainViewBar::Create(CFrameWnd* parent, UINT templateId, DWORD style, UINT id) {
    if (!CDialogBar::Create(parent, templateId, style, id)) return false;
    m_sizeDocked = m_sizeFloating = m_sizeDefault;
    m_tab = GetDlgItemHwnd(IDC_TAB);
    UseClassicLook(m_tab);
    struct Tab {
        UINT text, command;
        bool on;
    } tabs[] = {
        {IDS_TAB_USERS, ID_DISPLAY_USERS, g_trafficMainView != 0},
        {IDS_TAB_SITES, ID_DISPLAY_SITES, g_trafficMainView != 0},
        {IDS_TAB_OVERVIEW, ID_DISPLAY_OVERVIEW, g_trafficMainView != 0},
        {IDS_TAB_CLIENT_TREE, ID_CLIENT_TREE, g_clientTreeFeatures != 0},
        {IDS_TAB_BANDWIDTH, ID_BANDWIDTH, g_clientTreeFeatures != 0},
        {IDS_TAB_PERFORMANCE, ID_PERFORMANCE, g_clientTreeFeatures != 0},
    };
    int index = 0;
    for (const Tab& t : tabs) {
        // A tab that is switched off takes no index, so the same index can mean different tabs;
        // the command stored in lParam identifies the tab instead. With traffic off and the client
        // tree on, index 0 is the client tree.
        if (!t.on) continue;
        std::string text = LoadResString(t.text);
        TCITEMA item{};
        item.mask = TCIF_TEXT | TCIF_PARAM;
        item.pszText = text.data();
        item.lParam = static_cast<LPARAM>(t.command);
        ::SendMessageA(m_tab, TCM_INSERTITEMA, index++, reinterpret_cast<LPARAM>(&item));
    }
    m_currentTab = 0;
    // Read back from the control rather than assumed: when both features are off there is no tab 0
    // and the command is 0.
    m_currentCommand = TabCommand(0);
    return true;
}

UINT CMainViewBar::TabCommand(int index) const {
    TCITEMA item{};
    item.mask = TCIF_PARAM;
    if (!::SendMessageA(m_tab, TCM_GETITEMA, index, reinterpret_cast<LPARAM>(&item))) return 0;
    return static_cast<UINT>(item.lParam);
}

SIZE CMainViewBar::CalcDynamicLayout(int length, DWORD mode) {
    if (mode & (LM_HORZDOCK | LM_VERTDOCK)) {
        SIZE s = m_sizeDocked;
        // Stretched along the edge it is docked to.
        if (mode & LM_STRETCH) {
            if (mode & LM_HORZDOCK)
                s.cx = 32767;
            else
                s.cy = 32767;
        }
        return s;
    }
    if (mode & LM_MRUWIDTH) return m_sizeFloating;
    // A length of 0 or more is a new extent: a height with LM_LENGTHY, otherwise a width. It goes
    // into both sizes, so a bar resized while floating keeps that extent when docked. A length of
    // 300 with LM_LENGTHY sets both heights to 300; a negative one changes nothing.
    if (length >= 0) {
        if (mode & LM_LENGTHY)
            m_sizeFloating.cy = m_sizeDocked.cy = length;
        else
            m_sizeFloating.cx = m_sizeDocked.cx = length;
    }
    return m_sizeFloating;
}

void CMainViewBar::LayoutChildren() {
    // Calls from WM_SIZE or RecalcLayout can come before the Main View has a window; they end
    // here, and CToolFrame::OnCreate asks for the layout again.
    if (!m_tab || !m_hostedFrame || !m_hostedFrame->IsWindow()) return;
    RECT client;
    GetClientRect(&client);
    HWND frameStatic = GetDlgItemHwnd(IDC_BAR_FRAME);
    // Window rectangles are in screen coordinates and are mapped to the bar's client area before
    // they are compared or used for a move.
    RECT fs;
    ::GetWindowRect(frameStatic, &fs);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&fs), 2);
    // The distance that brings the frame control's bottom edge to the bottom of the client area.
    // With a client height of 400 and fs.bottom at 380 it is 20, and the whole row moves down by
    // 20 with its inner spacing kept. A repeated call at the same size gives 0.
    int dy = client.bottom - fs.bottom;
    for (int id : {IDC_BAR_FRAME, ID_CONFIGURE, ID_VIEW_REFRESH, IDC_REFRESH_COUNTER, IDC_NODE_COUNTER}) {
        HWND child = GetDlgItemHwnd(id);
        RECT r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        ::SetWindowPos(child, nullptr, r.left, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT tab;
    ::GetWindowRect(m_tab, &tab);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&tab), 2);
    // The left margin is used on the right too: a client width of 300 and a left edge of 5 give a
    // right edge of 295.
    tab.right = client.right - tab.left;
    // fs still holds the place before the move, so dy is added to find the row's new top. The
    // hosted frame is then inset by 4 at the left, right and bottom and by 24 at the top, where
    // the tab labels are: tabs 300 high leave it 272.
    tab.bottom = fs.top + dy;
    ::MoveWindow(m_tab, tab.left, tab.top, tab.right - tab.left, tab.bottom - tab.top, TRUE);
    // Above the tab control, which is its sibling.
    ::SetWindowPos(m_hostedFrame->m_hWnd, HWND_TOP, tab.left + 4, tab.top + 24, tab.right - tab.left - 8,
                   tab.bottom - tab.top - 28, SWP_NOACTIVATE);
}

bool CMainViewBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_SIZE) {
        *result = Default();
        if (wParam == SIZE_RESTORED) {
            // A docked bar takes over the height it was given. A floating bar's size is kept by
            // CalcDynamicLayout instead.
            if (!IsFloating()) m_sizeDocked.cy = HIWORD(lParam);
            LayoutChildren();
        }
        return true;
    }
    if (message == WM_NOTIFY) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // The tab control has its own tool tip window. Requests from other senders must go to the
        // base class, because their idFrom is not a tab index.
        HWND tips = m_tab ? reinterpret_cast<HWND>(::SendMessageA(m_tab, TCM_GETTOOLTIPS, 0, 0)) : nullptr;
        if (header && header->code == TTN_GETDISPINFOA && tips && header->hwndFrom == tips) {
            // A tab's tool tip is its text.
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            // Copied into the structure's own buffer, since the string from TabText ends with this
            // statement and the tool tip reads the text later. Longer text is cut to fit.
            lstrcpynA(info->szText, TabText(m_tab, static_cast<int>(header->idFrom)).c_str(), sizeof info->szText);
            info->lpszText = info->szText;
            *result = 0;
            return true;
        }
    }
    return CDialogBar::OnWndMsg(message, wParam, lParam, result);
}

void CMainViewBar::OnTabSelChange(NMHDR*, LRESULT* result) {
    int index = static_cast<int>(::SendMessageA(m_tab, TCM_GETCURSEL, 0, 0));
    m_currentTab = index;
    // Stored before the command is sent, so code that runs during the command already sees the new
    // tab. A command of 0 is not sent.
    m_currentCommand = TabCommand(index);
    if (m_hostedFrame && m_currentCommand) m_hostedFrame->SendMessage(WM_COMMAND, m_currentCommand);
    if (result) *result = 0;
}

void CMainViewBar::OnConfigure() {
    if (m_hostedFrame) m_hostedFrame->SendMessage(WM_COMMAND, ID_CONFIGURE);
}

void CMainViewBar::OnRefresh() {
    if (m_hostedFrame) m_hostedFrame->SendMessage(WM_COMMAND, ID_VIEW_REFRESH);
}

// Follows the selected tab through m_currentCommand, which Create and OnTabSelChange set.
void CMainViewBar::OnUpdateConfigure(CCmdUI* ui) { ui->Enable(m_currentCommand != ID_CLIENT_TREE); }

void CMainViewBar::UpdateCounters() {
    // Without a hosted frame, or with a document of another class, doc is null and the visible
    // counters become blank.
    CDvgDoc* doc = m_hostedFrame ? dynamic_cast<CDvgDoc*>(m_hostedFrame->GetActiveDocument()) : nullptr;
    uint32_t now = DvgTime();
    HWND refresh = GetDlgItemHwnd(IDC_REFRESH_COUNTER);
    if (::IsWindowVisible(refresh)) {
        std::string text;
        // The test keeps a time already past from being subtracted, which would not give a
        // sensible countdown. A refresh due at 1000 shows "15" at 985, "0" at 1000 and nothing
        // from 1001 on.
        if (doc && doc->m_nextRefresh >= now) text = std::to_string(doc->m_nextRefresh - now);
        ::SetWindowTextA(refresh, text.c_str());
    }
    HWND nodes = GetDlgItemHwnd(IDC_NODE_COUNTER);
    if (::IsWindowVisible(nodes)) {
        std::string text;
        // A count of 0 is shown; a negative one leaves the text empty.
        if (doc && doc->m_nodeCount >= 0) text = std::to_string(doc->m_nodeCount);
        ::SetWindowTextA(nodes, text.c_str());
    }
}

// --- CMainFrame ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_UPTIME, OnUpdateUptimePane)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_LOGIN, OnUpdateLoginPane)
    ON_COMMAND(ID_TOGGLE_NODE_COUNTER, OnToggleNodeCounter)
    ON_COMMAND(ID_TOGGLE_REFRESH_COUNTER, OnToggleRefreshCounter)
    ON_COMMAND(ID_VIEW_MAINVIEW, OnViewMainView)
    ON_UPDATE_COMMAND_UI(ID_VIEW_MAINVIEW, OnUpdateViewMainView)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTile)
    ON_COMMAND(ID_WINDOW_ARRANGE, OnWindowArrange)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_MESSAGE(CWM_TRAYICON, OnTrayNotify)
    ON_MESSAGE(CWM_RESETDATABASE, OnResetDatabase)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() : m_startTime(DvgTime()) {}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    // The pointer leads into m_strTitle itself, so the title must stay unchanged until the window
    // has been created.
    cs.lpszName = m_strTitle.c_str();
    return CMDIFrameWnd::PreCreateWindow(cs);
}

// Comparing first spares the caption a repaint when the title is already right.
void CMainFrame::OnUpdateFrameTitle() {
    // The application title alone, whatever the active document.
    if (GetWindowText() != m_strTitle) SetWindowText(m_strTitle);
}

int CMainFrame::OnCreate(CREATESTRUCTA* cs) {
    // Runs first because the logo below is created inside m_hWndMDIClient.
    if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
    CSplashWindow::StartCloseTimer();
    m_logoBitmap = LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_LOGO));
    // As a child of the MDI client the logo can lie behind the report windows. It starts without a
    // size; RecalcLayout gives it the bitmap's size and its place.
    m_logo = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, 0, 0, 0, 0, m_hWndMDIClient,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    if (m_logo && m_logoBitmap) ::SendMessageA(m_logo, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(m_logoBitmap));

    static const UINT buttons[] = {ID_SHOW_TIME,      ID_SHOW_VOLUME, ID_SEPARATOR,   ID_BY_RATING,
                                   ID_APPLICATION,    ID_INOUT,       ID_SEPARATOR,   ID_BLOCKING,
                                   ID_SEPARATOR,      ID_WIZARD,      ID_USERS_TIMELINE, ID_SITES_TIMELINE,
                                   ID_TOP_TALKER,     ID_TOP_SITES,   ID_IP_TABLE,    ID_SEPARATOR,
                                   ID_FILE_PRINT,     ID_APP_ABOUT};
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME, buttons, static_cast<int>(sizeof buttons / sizeof buttons[0])))
        return -1;
    // Pane 0 is the message pane that SetMessageText writes to; the other two are filled by their
    // update handlers.
    static const UINT panes[] = {ID_SEPARATOR, ID_INDICATOR_LOGIN, ID_INDICATOR_UPTIME};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(panes, 3)) return -1;
    // Has to follow the creation of the status bar, since SetMessageText does nothing before that.
    SetMessageText(0);
    if (!m_wndMainViewBar.Create(this, IDD_MAINVIEW_BAR, WS_CHILD | WS_VISIBLE | CBRS_LEFT, ID_VIEW_MAINVIEW))
        return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar, CBRS_ALIGN_TOP);
    m_wndMainViewBar.m_dwStyle |= CBRS_BORDER_LEFT | CBRS_BORDER_RIGHT | CBRS_SIZE_DYNAMIC;
    m_wndMainViewBar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    DockControlBar(&m_wndMainViewBar, CBRS_ALIGN_LEFT);
    // Started after the bars exist, because OnTimer uses the Main View bar without checking for
    // its window.
    SetTimer(kTimerId, 1000);
    SetTrayIcon(true);
    // A hook limited to the program's own thread needs no module handle. The handle is kept so
    // that OnDestroy can remove the hook.
    m_menuHelpHook = SetWindowsHookExA(WH_MSGFILTER, MenuHelpHook, nullptr, GetCurrentThreadId());
    return 0;
}

void CMainFrame::SetMessageText(UINT commandId) {
    if (!m_wndStatusBar.IsWindow()) return;
    std::string text = LoadResString(commandId ? commandId : IDS_IDLE_MESSAGE);
    // The part after '\n' is dropped: "Print the report\nPrint" shows "Print the report". Without
    // a '\n' find returns npos, and substr keeps the whole text.
    text = text.substr(0, text.find('\n'));
    m_wndStatusBar.SetPaneText(0, text.c_str());
}

DWORD CMainFrame::HelpContextAt(POINT screen) const {
    HWND w = ::WindowFromPoint(screen);
    uint32_t topic = 0;
    if (m_wndToolBar.IsWindow() && w == m_wndToolBar.m_hWnd) {
        POINT p = screen;
        ::ScreenToClient(w, &p);
        // The result is negative over a separator or beside the buttons; the toolbar then answers
        // with the main frame's topic.
        int index = static_cast<int>(::SendMessageA(w, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p)));
        if (index >= 0) {
            UINT id = m_wndToolBar.GetItemID(index);
            if (id) return HelpContextId(kHelpKindCommand, id);
        }
        return HelpContextId(kHelpKindResource, IDR_MAINFRAME);
    }
    // A control that carries a command, else the nearest window with a help topic of its own.
    for (HWND c = w; c && c != m_hWnd; c = ::GetParent(c)) {
        UINT id = static_cast<UINT>(::GetDlgCtrlID(c));
        // The id counts if the window is a child and FindHelpTopic knows a topic for it. Otherwise
        // the search goes on with the parent, so a control without help of its own leads to the
        // bar or report window around it.
        if ((::GetWindowLongA(c, GWL_STYLE) & WS_CHILD) && id &&
            FindHelpTopic(HelpContextId(kHelpKindCommand, id), topic))
            return HelpContextId(kHelpKindCommand, id);
        if (m_wndMainViewBar.IsWindow() && c == m_wndMainViewBar.m_hWnd)
            return HelpContextId(kHelpKindResource, IDD_MAINVIEW_BAR);
        // A window that has no framework object gives null here, the cast fails and the search
        // moves up.
        if (dynamic_cast<CChildFrame*>(CWnd::FromHandlePermanent(c)))
            return HelpContextId(kHelpKindResource, IDR_REPORT);
    }
    return HelpContextId(kHelpKindResource, IDR_MAINFRAME);
}

void CMainFrame::OnHelp() {
    DWORD context;
    if (m_menuTrackingId)
        context = HelpContextId(kHelpKindCommand, m_menuTrackingId);
    else if (MDIGetActive())
        context = HelpContextId(kHelpKindResource, IDR_REPORT);
    else
        context = HelpContextId(kHelpKindResource, IDR_MAINFRAME);
    // Cleared after use, so that a later F1 does not open the help of an old menu item.
    m_menuTrackingId = 0;
    theApp.WinHelp(context, HELP_CONTEXT);
}

void CMainFrame::OnContextHelp() {
    // The loop below dispatches messages, and one of them could start this mode a second time.
    if (m_inContextHelp) return;
    // Lives until the method returns and marks the loop as nested, so that EndSession can put off
    // destroying the frame while this code still uses it.
    CNestedLoop nested;
    m_inContextHelp = true;
    HCURSOR cursor = LoadCursorA(nullptr, IDC_HELP);
    ::SetCapture(m_hWnd);
    ::SetCursor(cursor);
    DWORD context = 0;
    MSG msg;
    // The capture brings the mouse input to this window and also keeps the loop going: if another
    // window takes it, the mode ends without help.
    while (::GetCapture() == m_hWnd) {
        if (!::GetMessageA(&msg, nullptr, 0, 0)) {
            // GetMessageA returns 0 for WM_QUIT and has removed it from the queue. Posting it
            // again lets the outer loop end too.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN) {
            // The casts keep the sign, as a monitor to the left of the primary one has negative
            // coordinates: the word 65436 means -100.
            POINT p = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            // WM_NCLBUTTONDOWN already carries screen coordinates, while WM_LBUTTONDOWN counts
            // from the client area of its window.
            if (msg.message == WM_LBUTTONDOWN) ::ClientToScreen(msg.hwnd, &p);
            context = HelpContextAt(p);
            break;
        }
        if (msg.message == WM_RBUTTONDOWN || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) break;
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_SETCURSOR) {
            ::SetCursor(cursor);
            continue;
        }
        // Other keys are dropped, so typing has no effect while the mode lasts.
        if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // Released before help opens, and left alone if another window holds the capture by now.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    m_inContextHelp = false;
    if (context) theApp.WinHelp(context, HELP_CONTEXT);
}

void CMainFrame::SetTrayIcon(bool add) {
    NOTIFYICONDATAA data{};
    // The size of the structure's first layout, whose tip holds 64 characters with the NUL; the
    // copy below keeps to that limit.
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = m_hWnd;
    // Windows identifies the icon by the window and this id together, so adding and deleting must
    // use the same pair.
    data.uID = IDI_TRAY;
    if (add) {
        data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
        data.uCallbackMessage = CWM_TRAYICON;
        data.hIcon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_TRAY));
        lstrcpynA(data.szTip, m_strTitle.c_str(), 64);
        // Remembered so that a delete is sent just for an icon that was added. SaveForShutDown and
        // OnDestroy can both ask for the removal, and the second request then does nothing.
        m_trayIconAdded = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
    } else if (m_trayIconAdded) {
        Shell_NotifyIconA(NIM_DELETE, &data);
        m_trayIconAdded = false;
    }
}

// The start-up compares with the same values: 6 there means no tip of the day.
void CMainFrame::SaveShowState() {
    int state = IsZoomed(m_hWnd) ? SW_SHOWMAXIMIZED : IsIconic(m_hWnd) ? SW_MINIMIZE : SW_SHOWNORMAL;
    WriteUserProfileInt(kProfileOptions, kProfileShowWindow, state);
}

// Can run more than once, since another program may cancel the end of the session. It leaves
// m_shutDownSaved unset, so a real shutdown later still saves everything.
void CMainFrame::SaveForQueryEnd() {
    SaveShowState();
    if (m_mainViewFrame)
        if (auto* doc = dynamic_cast<CDvgDoc*>(m_mainViewFrame->GetActiveDocument())) doc->SaveMainView(false);
}

void CMainFrame::SaveForShutDown() {
    if (m_shutDownSaved) return;
    // Set before the documents close, so a call that arrives while they are closing returns at
    // once.
    m_shutDownSaved = true;
    SaveShowState();
    AfxGetDocManager()->CloseAllDocuments();
    SetTrayIcon(false);
}

void CMainFrame::EndSession() {
    HWND self = m_hWnd;
    // The work may run after this method has returned, when the frame may be gone. It therefore
    // captures the window handle instead of the object, finds the main frame anew and stops if the
    // handle differs.
    bool now = AfxRunOutsideNestedLoops([self] {
        CMainFrame* frame = GetMainFrame();
        if (!frame || frame->m_hWnd != self) return;
        frame->m_closeWaiting = false;
        frame->SaveForShutDown();
        frame->DestroyWindow();
    });
    if (!now) {
        // The process may be ended before the nested loops return: what the end of a session
        // must not lose is written now, and nothing new starts for the documents.
        m_closeWaiting = true;
        SaveForQueryEnd();
    }
}

void CMainFrame::OnDestroy() {
    KillTimer(kTimerId);
    if (m_menuHelpHook) UnhookWindowsHookEx(m_menuHelpHook);
    m_menuHelpHook = nullptr;
    SetTrayIcon(false);
    // After SaveForShutDown the state has already been written.
    if (!m_shutDownSaved) SaveShowState();
    if (m_logoBitmap) {
        DeleteObject(m_logoBitmap);
        m_logoBitmap = nullptr;
    }
}

void CMainFrame::RecalcLayout() {
    CMDIFrameWnd::RecalcLayout();
    // Follows the base layout, which places the bars, so the children are fitted to the bar's new
    // size.
    if (m_wndMainViewBar.IsWindow()) m_wndMainViewBar.LayoutChildren();
    if (!m_logo || !m_hWndMDIClient) return;
    RECT client;
    ::GetClientRect(m_hWndMDIClient, &client);
    BITMAP bm{};
    if (!m_logoBitmap || !GetObjectA(m_logoBitmap, sizeof bm, &bm)) return;
    int x, y;
    // A bitmap higher than 100 pixels is centred; a lower one goes to the bottom right corner. In
    // a client area of 800 by 600, a bitmap of 400 by 300 lies at 200, 150 and one of 200 by 80 at
    // 600, 520.
    if (bm.bmHeight > 100) {
        x = (client.right - bm.bmWidth) / 2;
        y = (client.bottom - bm.bmHeight) / 2;
    } else {
        x = client.right - bm.bmWidth;
        y = client.bottom - bm.bmHeight;
    }
    ::SetWindowPos(m_logo, HWND_BOTTOM, x, y, bm.bmWidth, bm.bmHeight, SWP_NOACTIVATE);
}

bool CMainFrame::OnCmdMsg(UINT id, int code, void* extra, bool query) {
    static const UINT reportWindowCommands[] = {ID_USER_DETAIL, ID_SITE_DETAIL, ID_IP_TABLE,         ID_SAVE_HTML,
                                                ID_SAVE_CSV,    ID_FILE_PRINT,  ID_FILE_PRINT_PREVIEW};
    bool forReport = false;
    for (UINT c : reportWindowCommands) forReport = forReport || c == id;
    // While a report window is active the listed commands pass by the Main View and go to the base
    // class's routing. Without one, the Main View is asked first for these as well. What it does
    // not handle goes on to the base class.
    if (m_mainViewFrame && !(forReport && MDIGetActive()) && m_mainViewFrame->OnCmdMsg(id, code, extra, query))
        return true;
    return CMDIFrameWnd::OnCmdMsg(id, code, extra, query);
}

void CMainFrame::OnTimer(UINT_PTR id) {
    if (id == kTimerId) m_wndMainViewBar.UpdateCounters();
    Default();
}

bool CMainFrame::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_ACTIVATE:
        // Default runs if the base class did not handle the message; the comma expression just
        // gives that side a value.
        CMDIFrameWnd::OnWndMsg(message, wParam, lParam, result) || (*result = Default(), true);
        // Done at the first activation and then not again, as the flag stays set.
        if (LOWORD(wParam) != WA_INACTIVE && !m_menuPruned) {
            PruneReportsMenu(GetMenu(m_hWnd));
            DrawMenuBar(m_hWnd);
            m_menuPruned = 1;
        }
        return true;
    case WM_MENUSELECT: {
        UINT flags = HIWORD(wParam);
        // Windows reports a closed menu with all flag bits set and no menu handle.
        if (flags == 0xFFFF && lParam == 0) {
            m_menuTrackingId = 0;
            SetMessageText(0);
        } else if (flags & (MF_POPUP | MF_SEPARATOR)) {
            // For a popup the low word is a position, not a command id, so it must not be kept for
            // F1.
            m_menuTrackingId = 0;
            m_wndStatusBar.SetPaneText(0, "");
        } else {
            m_menuTrackingId = LOWORD(wParam);
            SetMessageText(m_menuTrackingId);
        }
        *result = 0;
        return true;
    }
    case WM_EXITMENULOOP:
        SetMessageText(0);
        return CMDIFrameWnd::OnWndMsg(message, wParam, lParam, result);
    case WM_NOTIFY: {
        // Fly-by help: the toolbar button under the mouse has its prompt in the message pane.
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && m_wndToolBar.IsWindow()) {
            if (header->code == TBN_HOTITEMCHANGE && header->hwndFrom == m_wndToolBar.m_hWnd) {
                auto* hot = reinterpret_cast<NMTBHOTITEM*>(lParam);
                // Leaving the buttons brings back the idle message; moving onto one shows its
                // prompt.
                SetMessageText((hot->dwFlags & HICF_LEAVING) ? 0 : static_cast<UINT>(hot->idNew));
            } else if (header->code == TTN_POP &&
                       header->hwndFrom ==
                           reinterpret_cast<HWND>(::SendMessageA(m_wndToolBar.m_hWnd, TB_GETTOOLTIPS, 0, 0))) {
                SetMessageText(0);
            }
        }
        return CMDIFrameWnd::OnWndMsg(message, wParam, lParam, result);
    }
    case WM_QUERYENDSESSION:
        // The process may be ended soon after the answer: the state is written now, but
        // nothing closes, since another program may still cancel the end.
        SaveForQueryEnd();
        *result = TRUE;
        return true;
    case WM_ENDSESSION:
        // wParam is zero when the end of the session was cancelled; the program then simply goes
        // on.
        if (wParam) EndSession();
        *result = 0;
        return true;
    default:
        return CMDIFrameWnd::OnWndMsg(message, wParam, lParam, result);
    }
}

void CMainFrame::OnUpdateUptimePane(CCmdUI* ui) {
    // The unsigned difference stays right when the 32-bit clock wraps: a start at 4294967290 and a
    // time of 10 give 16 seconds.
    UptimeParts p = SplitUptime(DvgTime() - static_cast<uint32_t>(m_startTime));
    char text[128];
    // The resource string is the format itself, so its conversions must fit days, hours and
    // minutes in this order. Longer output is cut at 127 characters.
    std::snprintf(text, sizeof text, LoadResString(ID_INDICATOR_UPTIME).c_str(), p.days, p.hours, p.minutes);
    ui->Enable(true);
    ui->SetText(text);
}

void CMainFrame::OnUpdateLoginPane(CCmdUI* ui) {
    std::string text;
    if (g_loginRestriction != 0) {
        // The name is looked up once and kept. If the lookup fails it stays empty, and the next
        // update of the pane tries again.
        if (g_loginGroupName[0] == '\0') {
            CGroupList groups;
            char name[64] = "";
            if (groups.Load(g_fullAccess != 0) &&
                groups.GetName(static_cast<uint32_t>(g_loginRestriction), name, sizeof name))
                lstrcpynA(g_loginGroupName, name, sizeof g_loginGroupName);
        }
        text = std::string(" (Login Group: ") + g_loginGroupName + ")";
    }
    ui->Enable(true);
    ui->SetText(text.c_str());
}

void CMainFrame::OnToggleNodeCounter() {
    // UpdateCounters skips hidden controls, so a counter shown again has its old text until the
    // next timer tick.
    HWND c = m_wndMainViewBar.GetDlgItemHwnd(IDC_NODE_COUNTER);
    ::ShowWindow(c, ::IsWindowVisible(c) ? SW_HIDE : SW_SHOW);
}

void CMainFrame::OnToggleRefreshCounter() {
    HWND c = m_wndMainViewBar.GetDlgItemHwnd(IDC_REFRESH_COUNTER);
    ::ShowWindow(c, ::IsWindowVisible(c) ? SW_HIDE : SW_SHOW);
}

void CMainFrame::OnViewMainView() { ShowControlBar(&m_wndMainViewBar, !m_wndMainViewBar.IsWindowVisible()); }

void CMainFrame::OnUpdateViewMainView(CCmdUI* ui) { ui->SetCheck(m_wndMainViewBar.IsWindowVisible() ? 1 : 0); }

void CMainFrame::OnWindowCascade() { ::SendMessageA(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMainFrame::OnWindowTile() { ::SendMessageA(m_hWndMDIClient, WM_MDITILE, MDITILE_HORIZONTAL, 0); }
void CMainFrame::OnWindowArrange() { ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
// Posted, so the command handler returns before the window starts to close.
void CMainFrame::OnAppExit() { PostMessage(WM_CLOSE); }

LRESULT CMainFrame::OnTrayNotify(WPARAM, LPARAM lParam) {
    // The icon's callback message carries the mouse message in lParam.
    if (lParam == WM_LBUTTONDOWN) {
        if (IsIconic(m_hWnd) || !IsWindowVisible()) ShowWindow(SW_RESTORE);
        SetForegroundWindow(m_hWnd);
    }
    return 0;
}

LRESULT CMainFrame::OnResetDatabase(WPARAM, LPARAM) {
    theApp.ResetDatabase();
    return 0;
}

// --- CToolFrame, CChildFrame ----------------------------------------------------------------

IMPLEMENT_DYNCREATE(CToolFrame)
IMPLEMENT_DYNCREATE(CChildFrame)

BOOL CToolFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    CMainFrame* main = GetMainFrame();
    if (main && !main->m_mainViewFrame && main->m_wndMainViewBar.IsWindow()) {
        // The first one is the Main View: a child of the Main View bar.
        main->m_mainViewFrame = this;
        // Both pointers are set before the window exists, which is why LayoutChildren also tests
        // IsWindow.
        main->m_wndMainViewBar.m_hostedFrame = this;
        cs.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
        cs.hwndParent = main->m_wndMainViewBar.m_hWnd;
        // For a child window this field is the control id, not a menu.
        cs.hMenu = nullptr;
        cs.x = cs.y = 0;
        // A temporary size; LayoutChildren sets the real one from OnCreate.
        cs.cx = cs.cy = 10;
    }
    return CFrameWnd::PreCreateWindow(cs);
}

int CToolFrame::OnCreate(CREATESTRUCTA* cs) {
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (CMainFrame* main = GetMainFrame(); main && main->m_mainViewFrame == this) main->m_wndMainViewBar.LayoutChildren();
    return 0;
}

bool CToolFrame::OnCmdMsg(UINT id, int code, void* extra, bool query) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, query)) return true;
    // Goes straight to CWnd, past the routing of CFrameWnd. A command not taken here returns to
    // CMainFrame::OnCmdMsg, which goes on with its own base class.
    return CWnd::OnCmdMsg(id, code, extra, query);
}

void CToolFrame::PostNcDestroy() {
    // Cleared before the base call, after which this object may no longer exist. The bar then
    // stops using the frame, and the next CToolFrame created can become the Main View.
    if (CMainFrame* main = GetMainFrame(); main && main->m_mainViewFrame == this) {
        main->m_mainViewFrame = nullptr;
        main->m_wndMainViewBar.m_hostedFrame = nullptr;
    }
    CFrameWnd::PostNcDestroy();
}

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

void CChildFrame::OnFileClose() { PostMessage(WM_CLOSE); }

void CChildFrame::OnMDIActivate(bool activate, CWnd* activated, CWnd* deactivated) {
    CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
    // The main window can carry another menu while a report window is active, so the pruning is
    // done here too, once for each child frame.
    if (activate && !m_menuPruned) {
        if (CMainFrame* main = GetMainFrame()) {
            PruneReportsMenu(GetMenu(main->m_hWnd));
            DrawMenuBar(main->m_hWnd);
        }
        m_menuPruned = 1;
    }
}
