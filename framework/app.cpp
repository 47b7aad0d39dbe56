/*
 * Holds the one application object and drives the program from start-up through the message loop
 * to its exit code. AfxWinMain needs that object to exist already, fills in its start data and
 * calls InitInstance, then Run. Run alternates between idle work and messages until WM_QUIT, whose
 * code reaches ExitInstance through m_exitCode.
 */
#include "framework/app.h"

#include "framework/message_loop.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
HINSTANCE AfxGetInstanceHandle() {
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : GetModuleHandleA(nullptr);
}

CWinApp::CWinApp(const char* appName) : m_appName(appName ? appName : "") {
    // The first object constructed becomes the application; a later one does not replace it.
    if (!g_app) g_app = this;
    m_hInstance = GetModuleHandleA(nullptr);
}

CWinApp::~CWinApp() {
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_exitCode; }

bool CWinApp::PumpMessage() {
    MSG msg;
    if (!::PumpMessage(&msg)) {
        m_exitCode = static_cast<int>(msg.wParam);
        return false;
    }
    return true;
}

int CWinApp::Run() {
    bool idle = true;
    LONG count = 0;
    for (;;) {
        MSG msg;
        // With the base OnIdle, count 0 asks for another call and count 1 does not, so an empty
        // queue gets two idle calls before the loop waits for a message.
        while (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!OnIdle(count++)) idle = false;
        }
        do {
            if (!::PumpMessage(&msg)) {
                m_exitCode = static_cast<int>(msg.wParam);
                return ExitInstance();
            }
            // Messages that IsIdleMessage rejects do not restart the idle work.
            if (IsIdleMessage(&msg)) {
                idle = true;
                count = 0;
            }
        } while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    }
}

BOOL CWinApp::OnIdle(LONG count) {
    // A nested call returns FALSE, which ends the idle phase of the inner loop.
    if (m_inIdle) return FALSE;
    m_inIdle = true;
    if (count <= 0) {
        IdleUpdateMainWindow();
    } else if (count == 1) {
        CWnd::DeleteTempMap();
    }
    m_inIdle = false;
    return count < 1;
}

void CWinApp::IdleUpdateMainWindow() {
    CWnd* main = m_pMainWnd;
    // A hidden or minimised main window has nothing visible to update, so the pass is skipped.
    if (!main || !main->IsWindow() || !main->IsWindowVisible() || IsIconic(main->m_hWnd)) return;
    main->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, true);
}

void CWinApp::WinHelp(DWORD_PTR, UINT) {}

bool CWinApp::PreTranslateMessage(MSG* msg) {
    HWND mainWnd = m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr;
    if (CWnd::WalkPreTranslateTree(mainWnd, msg)) return true;
    // Accelerators of the main window also work while a modeless window has the focus.
    if (mainWnd && msg->hwnd && ::IsWindow(mainWnd)) {
        HWND top = msg->hwnd;
        while (top && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD)) top = ::GetParent(top);
        // A disabled main window, as during a modal dialog, must not act on its accelerators.
        // Messages from its own child windows were already offered to it by the walk above.
        if (top != mainWnd && ::IsWindowEnabled(mainWnd)) return m_pMainWnd->PreTranslateMessage(msg);
    }
    return false;
}

int AfxWinMain(HINSTANCE instance, const char* cmdLine, int cmdShow) {
    CWinApp* app = AfxGetApp();
    if (!app) return -1;
    app->m_hInstance = instance ? instance : GetModuleHandleA(nullptr);
    app->m_cmdLine = cmdLine ? cmdLine : "";
    app->m_nCmdShow = cmdShow;
    // When start-up fails, a main window that was already created is destroyed before the exit
    // code is fetched.
    if (!app->InitInstance()) {
        if (app->m_pMainWnd && app->m_pMainWnd->IsWindow()) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
