#include "dialogs/report/dialog_layout.h"

#include "framework/wnd.h"

namespace {
int MarginOf(HWND dialog, int control) {
    RECT d, c;
    ::GetWindowRect(dialog, &d);
    ::GetWindowRect(::GetDlgItem(dialog, control), &c);
    return d.right - c.right;
}

RECT PlaceBottom(HWND dialog, int below, int margin) {
    RECT d, c;
    ::GetWindowRect(dialog, &d);
    ::GetWindowRect(::GetDlgItem(dialog, below), &c);
    d.bottom = c.bottom + margin;
    ::SetWindowPos(dialog, nullptr, 0, 0, d.right - d.left, d.bottom - d.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return d;
}
}  // namespace

void CDialogCollapse::Collapse(HWND dialog, int below, int margin) {
    RECT r = PlaceBottom(dialog, below, MarginOf(dialog, margin));
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        RECT c;
        ::GetWindowRect(child, &c);
        bool inside = c.left >= r.left && c.top >= r.top && c.right <= r.right && c.bottom <= r.bottom;
        if (!inside && (::GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE)) {
            ::ShowWindow(child, SW_HIDE);
            m_hidden.push_back(child);
        }
    }
}

void CDialogCollapse::Expand(HWND dialog, int below, int advanced) {
    int margin = MarginOf(dialog, advanced);
    for (HWND child : m_hidden) ::ShowWindow(child, SW_SHOW);
    m_hidden.clear();
    PlaceBottom(dialog, below, margin);
    ::EnableWindow(::GetDlgItem(dialog, advanced), FALSE);
    ::SetFocus(::GetDlgItem(dialog, IDOK));
    if (CWnd* wnd = CWnd::FromHandle(dialog)) wnd->CenterWindow();
}
