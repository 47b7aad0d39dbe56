/*
 * Shows a bitmap in one borderless popup. ShowSplashScreen creates the window if
 * EnableSplashScreen has allowed it, and StartCloseTimer arms the timer whose tick destroys it.
 * PostNcDestroy then deletes the object, and the destructor clears the shared pointer and frees
 * the bitmap.
 */
#include "app/splash.h"

#include "framework/res_string.h"
#include "res/resource.h"

CSplashWindow* CSplashWindow::c_pSplashWnd = nullptr;
bool CSplashWindow::c_bShowSplashWnd = false;
UINT CSplashWindow::c_closeDelay = 2000;

namespace {
constexpr UINT_PTR kCloseTimer = 1;

const char* SplashClass() {
    // The static initializer registers the window class once, on the first call.
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "DvgSplash";
        ::RegisterClassA(&wc);
        return "DvgSplash";
    }();
    return name;
}
}  // namespace

BEGIN_MESSAGE_MAP(CSplashWindow, CWnd)
    ON_MESSAGE(WM_CREATE, OnCreate)
    ON_MESSAGE(WM_PAINT, OnPaint)
END_MESSAGE_MAP()

void CSplashWindow::EnableSplashScreen(bool allowed) { c_bShowSplashWnd = allowed; }

void CSplashWindow::ShowSplashScreen(CWnd* parent) {
    if (!c_bShowSplashWnd || c_pSplashWnd) return;
    c_pSplashWnd = new CSplashWindow;
    if (!c_pSplashWnd->Create(parent)) {
        delete c_pSplashWnd;  // the destructor clears the pointer
        return;
    }
    // Paints at once instead of waiting for a message loop to deliver WM_PAINT.
    c_pSplashWnd->UpdateWindow();
}

void CSplashWindow::StartCloseTimer() {
    if (c_pSplashWnd) c_pSplashWnd->SetTimer(kCloseTimer, c_closeDelay);
}

bool CSplashWindow::PreTranslateAppMessage(MSG*) { return false; }

bool CSplashWindow::Create(CWnd* parent) {
    // The bitmap is loaded before the window is created because its size becomes the window's
    // size.
    m_bitmap = static_cast<HBITMAP>(
        ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_SPLASH), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
    if (!m_bitmap) return false;
    BITMAP bm{};
    ::GetObjectA(m_bitmap, sizeof bm, &bm);
    m_size = {bm.bmWidth, bm.bmHeight};
    return CreateEx(0, SplashClass(), "", WS_POPUP | WS_VISIBLE, 0, 0, m_size.cx, m_size.cy,
                    parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

CSplashWindow::~CSplashWindow() {
    if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
    if (m_bitmap) ::DeleteObject(m_bitmap);
}

LRESULT CSplashWindow::OnCreate(WPARAM, LPARAM) {
    // WM_CREATE arrives before the window is first shown, so it does not visibly jump from 0,0 to
    // the centre.
    CenterWindow(::GetDesktopWindow());
    return 0;
}

LRESULT CSplashWindow::OnPaint(WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (HDC mem = ::CreateCompatibleDC(dc)) {
        // The old object goes back before DeleteDC, since a bitmap still selected into a DC cannot
        // be deleted.
        HGDIOBJ old = ::SelectObject(mem, m_bitmap);
        ::BitBlt(dc, 0, 0, m_size.cx, m_size.cy, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteDC(mem);
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

// The id is not checked, as kCloseTimer is the one timer started here; destroying the window ends
// it too.
void CSplashWindow::OnTimer(UINT_PTR) { DestroyWindow(); }

// Relies on the object coming from new, as in ShowSplashScreen; no member may be touched
// afterwards.
void CSplashWindow::PostNcDestroy() { delete this; }
