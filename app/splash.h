// CSplashWindow: the picture shown while the console starts. Start-up allows and shows it; the
// main frame starts its close timer once it exists, and the window goes two seconds later.
//
//   CSplashWindow::EnableSplashScreen(cmdInfo.m_bShowSplash);
//   CSplashWindow::ShowSplashScreen(nullptr);
//   ...                                  // in CMainFrame::OnCreate
//   CSplashWindow::StartCloseTimer();
//
// At most one splash window exists; it deletes itself when its window is gone.
#pragma once
#include "framework/wnd.h"

class CSplashWindow : public CWnd {
public:
    static void EnableSplashScreen(bool allowed);
    static void ShowSplashScreen(CWnd* parent = nullptr);
    static void StartCloseTimer();
    // The splash takes no message away from the application.
    static bool PreTranslateAppMessage(MSG* msg);

    static CSplashWindow* c_pSplashWnd;  // the one splash window, null when none exists
    static bool c_bShowSplashWnd;        // the splash is allowed
    static UINT c_closeDelay;            // ms from the main frame's creation to the close

    ~CSplashWindow() override;

    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id) override;
    void PostNcDestroy() override;

    DECLARE_MESSAGE_MAP()

private:
    CSplashWindow() = default;
    bool Create(CWnd* parent);

    HBITMAP m_bitmap = nullptr;
    SIZE m_size{};
};
