/*
 * Gives the dialog tests one date control class under a fixed name, whichever way the build is
 * set. Without the validating controls a small window procedure keeps a heap-allocated tm per
 * window, made at WM_NCCREATE and freed at WM_NCDESTROY, and two private messages write and read
 * it. Registration must come before the first window of the class is created.
 */
#include "date_control.h"

#include <windows.h>

#include <ctime>

#if DVG_HAVE_VALIDATE
#include "controls/validate/validate.h"
#endif

#if !DVG_HAVE_VALIDATE
namespace {
constexpr UINT kSetTime = WM_USER + 108;
constexpr UINT kGetTime = WM_USER + 109;

LRESULT CALLBACK StandInProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    tm* kept = reinterpret_cast<tm*>(::GetWindowLongPtrA(wnd, 0));
    switch (msg) {
    case WM_NCCREATE:
        ::SetWindowLongPtrA(wnd, 0, reinterpret_cast<LONG_PTR>(new tm{}));
        // DefWindowProc still has to answer, since a zero result for WM_NCCREATE would cancel the
        // creation.
        break;
    case WM_NCDESTROY:
        delete kept;
        break;
    case kSetTime: {
        const tm* t = reinterpret_cast<const tm*>(lParam);
        if (!t || t->tm_year < 70) return 5;
        *kept = *t;
        return 0;
    }
    case kGetTime: {
        tm* t = reinterpret_cast<tm*>(lParam);
        if (!t) return 4;
        *t = *kept;
        // Years go in counted from 1900 but come out in full: 123 is returned as 2023.
        t->tm_year += 1900;
        return 0;
    }
    }
    return ::DefWindowProcA(wnd, msg, wParam, lParam);
}
}  // namespace
#endif

bool RealDateControl() {
    return DVG_HAVE_VALIDATE != 0;
}

void RegisterTestDateControl() {
    static bool done = false;
    if (done) return;
    done = true;
#if DVG_HAVE_VALIDATE
    RegisterValidateClasses(::GetModuleHandleA(nullptr), 0);
#else
    WNDCLASSA wc{};
    wc.lpfnWndProc = StandInProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "RoduzEze-ValidateDate";
    wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
    ::RegisterClassA(&wc);
#endif
}
