// The main frame with its toolbar, status panes, logo, tray icon and 1-s timer; the Main View
// bar that hosts the Main View; the frames of the Main View (CToolFrame) and of the report
// windows (CChildFrame).
#pragma once
#include <ctime>

#include "framework/control_bars.h"
#include "framework/mdi.h"

class CToolFrame;

class CMainViewBar : public CDialogBar {
public:
    bool Create(CFrameWnd* parent, UINT templateId, DWORD style, UINT id);
    void UpdateCounters();
    SIZE CalcDynamicLayout(int length, DWORD mode) override;
    void OnTabSelChange(NMHDR* header, LRESULT* result);
    void OnConfigure();
    void OnRefresh();
    void OnUpdateConfigure(CCmdUI* ui);
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The tab's command id, 0 for none.
    UINT TabCommand(int index) const;

    SIZE m_sizeDocked{}, m_sizeFloating{};
    int m_currentTab = 0;
    UINT m_currentCommand = 0;
    HWND m_tab = nullptr;
    CToolFrame* m_hostedFrame = nullptr;

    // Places the bottom row, the tabs and the hosted frame in the bar's client area.
    void LayoutChildren();

    DECLARE_MESSAGE_MAP()
};

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(CREATESTRUCTA* cs) override;
    void OnDestroy() override;
    void RecalcLayout() override;
    void OnUpdateFrameTitle() override;
    bool OnCmdMsg(UINT id, int code, void* extra, bool query = false) override;
    void OnTimer(UINT_PTR id) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnUpdateUptimePane(CCmdUI* ui);
    void OnUpdateLoginPane(CCmdUI* ui);
    void OnToggleNodeCounter();
    void OnToggleRefreshCounter();
    void OnViewMainView();
    void OnUpdateViewMainView(CCmdUI* ui);
    void OnWindowCascade();
    void OnWindowTile();
    void OnWindowArrange();
    void OnAppExit();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    LRESULT OnResetDatabase(WPARAM wParam, LPARAM lParam);
    void SetTrayIcon(bool add);
    // F1: the help of the menu item being tracked, else of the active window.
    void OnHelp();
    // Shift+F1: the cursor becomes the help cursor until a click picks the button, control or
    // window whose help opens; Escape or a right click leaves without help.
    void OnContextHelp();
    // The help context of what lies at a screen point (0 for nothing).
    DWORD HelpContextAt(POINT screen) const;
    // The message pane's text: the command's prompt (its string before '\n'), "Ready" for 0.
    void SetMessageText(UINT commandId);
    // The profile's ShowWindow: 3 maximized, 6 minimized, else 1.
    void SaveShowState();
    // A session may end: the show state and the Main View request are written, nothing closes.
    void SaveForQueryEnd();
    // Saves the show state, closes the documents (the Main View saves its request) and
    // removes the tray icon: everything the end of a session must not lose.
    void SaveForShutDown();
    // The end of the session: SaveForShutDown and the window's end. Inside a nested message
    // loop that waits until the loop has returned (its caller still uses the documents);
    // SaveForQueryEnd runs meanwhile.
    void EndSession();

    int m_menuPruned = 0;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
    HWND m_logo = nullptr;
    HBITMAP m_logoBitmap = nullptr;
    CMainViewBar m_wndMainViewBar;
    std::time_t m_startTime;
    CToolFrame* m_mainViewFrame = nullptr;
    bool m_trayIconAdded = false;
    bool m_shutDownSaved = false;
    UINT m_menuTrackingId = 0;  // the highlighted menu command, 0 outside menus
    bool m_inContextHelp = false;
    HHOOK m_menuHelpHook = nullptr;

    DECLARE_MESSAGE_MAP()
};

class CToolFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CToolFrame)

public:
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override;
    int OnCreate(CREATESTRUCTA* cs) override;
    void OnUpdateFrameTitle() override {}
    // The Main View answers through its view and document only.
    bool OnCmdMsg(UINT id, int code, void* extra, bool query = false) override;
    void PostNcDestroy() override;
};

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)

public:
    void OnMDIActivate(bool activate, CWnd* activated, CWnd* deactivated) override;
    // File > Close: the report window closes, and its document with it.
    void OnFileClose();
    int m_menuPruned = 0;

    DECLARE_MESSAGE_MAP()
};

// Deletes the menu items of the report families that this build leaves out from the
// "&Reports" menu of menu.
void PruneReportsMenu(HMENU menu);
// The main frame, null before it exists.
CMainFrame* GetMainFrame();
