/*
 * Implements the bars around a frame window and the small window that carries a floating one.
 * Create makes a bar's window and then registers it with its frame through AttachToFrame. Layout
 * functions answer in pixels, with 32767 meaning as long as the row or column allows. An idle
 * message reaches CControlBar::OnWndMsg, which calls OnUpdateCmdUI, and that runs a command update
 * per item against the frame. Bar and floating window point at each other, so whichever dies first
 * must clear the other's pointer.
 */
#include "framework/control_bars.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/res_string.h"
#include "framework/view.h"

namespace {
constexpr int kBorder = 2;
constexpr DWORD kFloatStyle = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFloatExStyle = WS_EX_TOOLWINDOW;
}  // namespace

// --- CMiniDockFrameWnd -------------------------------------------------------------

bool CMiniDockFrameWnd::Create(CFrameWnd* owner, CControlBar* bar) {
    m_pBar = bar;
    std::string title = bar->GetWindowText();
    return CreateEx(kFloatExStyle, CView::WindowClass(), title.c_str(), kFloatStyle, 0, 0, 100, 100, owner->m_hWnd,
                    nullptr);
}

bool CMiniDockFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    // Answering without the base class keeps the window alive: closing hides the bar, and the same
    // frame can be shown again.
    case WM_CLOSE:
        if (m_pBar && m_pBar->m_pDockSite)
            m_pBar->m_pDockSite->ShowControlBar(m_pBar, false);
        else
            ShowWindow(SW_HIDE);
        *result = 0;
        return true;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && m_pBar && m_pBar->m_pDockSite) {
            m_pBar->m_pDockSite->DockControlBar(m_pBar, m_pBar->m_dwStyle & CBRS_ALIGN_ANY);
            *result = 0;
            return true;
        }
        break;
    case WM_SIZE:
        if (m_pBar && m_pBar->IsFloating() && wParam != SIZE_MINIMIZED) {
            int cx = LOWORD(lParam), cy = HIWORD(lParam);
            // While m_placing is set the size comes from the code and is not committed, though the
            // bar still fills the client area.
            if (!m_placing) {
                // The user's new size becomes the bar's own.
                m_pBar->CalcDynamicLayout(cx, LM_HORZ | LM_COMMIT);
                // LM_LENGTHY marks the length as a height. CControlBar and CToolBar ignore the
                // length, so a bar class that remembers a floating size needs its own override.
                m_pBar->CalcDynamicLayout(cy, LM_HORZ | LM_LENGTHY | LM_COMMIT);
            }
            m_pBar->MoveWindow(0, 0, cx, cy);
        }
        *result = 0;
        return true;
    default:
        break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// The bar's control reports to its parent, which is this window while the bar floats. The message
// counts as handled whatever the frame makes of it.
bool CMiniDockFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // The bar's commands belong to its frame.
    if (m_pBar && m_pBar->m_pDockSite && m_pBar->m_pDockSite->IsWindow()) {
        m_pBar->m_pDockSite->SendMessage(WM_COMMAND, wParam, lParam);
        return true;
    }
    return CWnd::OnCommand(wParam, lParam);
}

// Hands the frame's result back to the control, because some notifications are answered through
// the return value.
bool CMiniDockFrameWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (m_pBar && m_pBar->m_pDockSite && m_pBar->m_pDockSite->IsWindow()) {
        *result = m_pBar->m_pDockSite->SendMessage(WM_NOTIFY, wParam, lParam);
        return true;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

// Ends the object's life, so it must have been allocated with new. The bar's pointer and floating
// flag are cleared first; otherwise the bar would keep a pointer to freed memory.
void CMiniDockFrameWnd::PostNcDestroy() {
    if (m_pBar) {
        m_pBar->m_pFloatFrame = nullptr;
        m_pBar->m_floating = false;
    }
    delete this;
}

// --- CControlBar --------------------------------------------------------------

CControlBar::~CControlBar() {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    // The link is cut from both ends before DestroyWindow, because that call leads to
    // PostNcDestroy, which would otherwise write into this half-destroyed bar. The local copy
    // keeps the pointer for the call.
    if (CMiniDockFrameWnd* frame = m_pFloatFrame) {
        frame->m_pBar = nullptr;
        m_pFloatFrame = nullptr;
        if (frame->IsWindow()) frame->DestroyWindow();
    }
}

void CControlBar::AttachToFrame(CFrameWnd* frame, DWORD style) {
    m_pDockSite = frame;
    // The low word holds the CBRS_ bits; window styles such as WS_VISIBLE (0x10000000) lie above
    // it and are dropped.
    m_dwStyle = style & 0xFFFF;
    if (frame) frame->AddControlBar(this);
}

SIZE CControlBar::CalcFixedLayout(bool, bool) {
    RECT r{};
    GetWindowRect(&r);
    return {r.right - r.left, r.bottom - r.top};
}

SIZE CControlBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

bool CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_IDLEUPDATECMDUI) {
        if (IsVisible() && m_pDockSite) OnUpdateCmdUI(m_pDockSite, wParam != 0);
        *result = 0;
        return true;
    }
    // Borders on the sides named by the style while docked.
    if (message == WM_NCCALCSIZE) {
        *result = Default();
        // With a nonzero wParam, lParam points to NCCALCSIZE_PARAMS, otherwise to a plain RECT.
        // Default has already turned the rectangle into the control's own client area, so the
        // borders come off that: 100 by 26 with top and bottom borders leaves 100 by 22.
        RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        if (!m_floating && r) {
            if (m_dwStyle & CBRS_BORDER_LEFT) r->left += kBorder;
            if (m_dwStyle & CBRS_BORDER_TOP) r->top += kBorder;
            if (m_dwStyle & CBRS_BORDER_RIGHT) r->right -= kBorder;
            if (m_dwStyle & CBRS_BORDER_BOTTOM) r->bottom -= kBorder;
            // A bar thinner than its borders must not yield an inverted rectangle: left 0 and
            // right 1 become 2 and -1, and right is then raised to 2, giving zero width.
            if (r->right < r->left) r->right = r->left;
            if (r->bottom < r->top) r->bottom = r->top;
        }
        return true;
    }
    if (message == WM_NCPAINT) {
        *result = Default();
        if (!m_floating && (m_dwStyle & (CBRS_BORDER_LEFT | CBRS_BORDER_TOP | CBRS_BORDER_RIGHT | CBRS_BORDER_BOTTOM))) {
            HDC dc = ::GetWindowDC(m_hWnd);
            RECT r;
            GetWindowRect(&r);
            OffsetRect(&r, -r.left, -r.top);
            UINT edges = ((m_dwStyle & CBRS_BORDER_LEFT) ? BF_LEFT : 0) | ((m_dwStyle & CBRS_BORDER_TOP) ? BF_TOP : 0) |
                         ((m_dwStyle & CBRS_BORDER_RIGHT) ? BF_RIGHT : 0) |
                         ((m_dwStyle & CBRS_BORDER_BOTTOM) ? BF_BOTTOM : 0);
            DrawEdge(dc, &r, EDGE_ETCHED, edges);
            ::ReleaseDC(m_hWnd, dc);
        }
        return true;
    }
    if (message == WM_NCHITTEST) {
        // Screen coordinates can be negative on a monitor left of or above the primary one, hence
        // the signed casts: 0xFFF6 is -10.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
        // Calling the strip between window and client edge HTBORDER makes a double click there
        // arrive as WM_NCLBUTTONDBLCLK, which the code below uses to float the bar.
        if (PtInRect(&window, p) && !PtInRect(&client, p)) {
            *result = HTBORDER;
            return true;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
    // A double click on a docked bar's border floats it where it is.
    if (message == WM_NCLBUTTONDBLCLK && !m_floating && m_pDockSite && (m_dwDockStyle & CBRS_ALIGN_ANY)) {
        RECT r;
        GetWindowRect(&r);
        m_pDockSite->FloatControlBar(this, POINT{r.left, r.top});
        *result = 0;
        return true;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

// --- items --------------------------------------------------------------------

void CBarItemCmdUI::Enable(bool on) {
    if (kind == ToolButton) SendMessageA(bar, TB_ENABLEBUTTON, m_nID, MAKELONG(on ? TRUE : FALSE, 0));
    m_bEnableChanged = true;
}

void CBarItemCmdUI::SetCheck(int check) {
    if (kind == ToolButton) SendMessageA(bar, TB_CHECKBUTTON, m_nID, MAKELONG(check ? TRUE : FALSE, 0));
}

// Update handlers run again and again, so the text is compared first and set only if it differs,
// which saves repaints. A null text counts as empty.
void CBarItemCmdUI::SetText(const char* text) {
    if (kind != StatusPane) return;
    char current[256] = "";
    LRESULT length = SendMessageA(bar, SB_GETTEXTLENGTHA, m_nIndex, 0);
    // SB_GETTEXTA takes no buffer size, so the length is checked first: 255 characters and the
    // terminator just fit.
    if (LOWORD(length) < sizeof current) SendMessageA(bar, SB_GETTEXTA, m_nIndex, reinterpret_cast<LPARAM>(current));
    if (lstrcmpA(current, text ? text : "") != 0)
        SendMessageA(bar, SB_SETTEXTA, m_nIndex, reinterpret_cast<LPARAM>(text ? text : ""));
}

// --- CToolBar -----------------------------------------------------------------

bool CToolBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
    // The CCS_ flags stop the control from sizing and placing itself. Only WS_VISIBLE is taken
    // from the caller's style, since the CBRS_ bits share the low word with the control's own
    // styles.
    DWORD ws = WS_CHILD | (style & WS_VISIBLE) | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN |
               CCS_NODIVIDER;
    if (!CreateEx(0, TOOLBARCLASSNAMEA, "", ws, 0, 0, 100, 26, parent->m_hWnd, nullptr, id)) return false;
    // Tells the control which TBBUTTON layout the program uses; it has to come before bitmaps or
    // buttons are added.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    AttachToFrame(parent, style);
    return true;
}

// Separators take no image, so {ID_FILE_PRINT, ID_SEPARATOR, ID_APP_ABOUT} gives the buttons
// images 0 and 1. The indices start at 0, so they suit a toolbar that holds no images yet.
bool CToolBar::LoadToolBar(UINT resourceId, const UINT* ids, int count) {
    int images = 0;
    std::vector<TBBUTTON> buttons;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        if (ids[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
        } else {
            b.iBitmap = images++;
            b.idCommand = static_cast<int>(ids[i]);
            b.fsState = TBSTATE_ENABLED;
            b.fsStyle = TBSTYLE_BUTTON;
        }
        buttons.push_back(b);
    }
    TBADDBITMAP bitmap{AfxGetResourceHandle(), resourceId};
    if (images && SendMessage(TB_ADDBITMAP, images, reinterpret_cast<LPARAM>(&bitmap)) == -1) return false;
    return SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())) != 0;
}

int CToolBar::GetButtonCount() const { return static_cast<int>(SendMessage(TB_BUTTONCOUNT)); }

UINT CToolBar::GetItemID(int index) const {
    TBBUTTON b{};
    SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&b));
    return static_cast<UINT>(b.idCommand);
}

// The width is the furthest right edge of a button and the height that of one button, both plus 4:
// a last edge of 56 and a height of 22 give 60 by 26.
SIZE CToolBar::CalcFixedLayout(bool stretch, bool horizontal) {
    DWORD size = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
    int width = 0;
    for (int i = 0, n = GetButtonCount(); i < n; ++i) {
        RECT r{};
        SendMessage(TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
        width = std::max<int>(width, r.right);
    }
    SIZE s{width + 4, HIWORD(size) + 4};
    if (stretch && horizontal) s.cx = 32767;
    return s;
}

SIZE CToolBar::CalcDynamicLayout(int, DWORD mode) {
    return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & (LM_HORZ | LM_HORZDOCK)) != 0);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
    for (int i = 0, n = GetButtonCount(); i < n; ++i) {
        UINT id = GetItemID(i);
        if (id == ID_SEPARATOR) continue;
        CBarItemCmdUI ui(CBarItemCmdUI::ToolButton, m_hWnd);
        ui.m_nID = id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

bool CToolBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_LBUTTONDBLCLK && !m_floating && m_pDockSite && (m_dwDockStyle & CBRS_ALIGN_ANY)) {
        // The toolbar's background, away from the buttons, is its border.
        POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // TB_HITTEST gives a negative value off the buttons, and separators count as off them, so
        // a double click on a gap floats the bar too.
        if (SendMessage(TB_HITTEST, 0, reinterpret_cast<LPARAM>(&p)) < 0) {
            RECT r;
            GetWindowRect(&r);
            m_pDockSite->FloatControlBar(this, POINT{r.left, r.top});
            *result = 0;
            return true;
        }
    }
    return CControlBar::OnWndMsg(message, wParam, lParam, result);
}

// --- CStatusBar ---------------------------------------------------------------

bool CStatusBar::Create(CFrameWnd* parent, DWORD style, UINT id) {
    DWORD ws = WS_CHILD | (style & WS_VISIBLE) | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
    if (!CreateEx(0, STATUSCLASSNAMEA, "", ws, 0, 0, 100, 20, parent->m_hWnd, nullptr, id)) return false;
    AttachToFrame(parent, style);
    return true;
}

// Takes widths from the strings but does not put them into the panes; text arrives through
// SetPaneText or an update handler's SetText.
bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    m_ids.assign(ids, ids + count);
    m_widths.assign(static_cast<size_t>(count), 0);
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetFont() ? static_cast<HGDIOBJ>(GetFont()) : GetStockObject(DEFAULT_GUI_FONT));
    for (int i = 0; i < count; ++i) {
        if (ids[i] == ID_SEPARATOR) continue;
        std::string text = LoadResString(ids[i]);
        SIZE s{};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &s);
        m_widths[static_cast<size_t>(i)] = s.cx + 12;
    }
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    LayoutPanes();
    return true;
}

// SB_SETPARTS wants right edges, not widths, and -1 runs the last pane to the window's edge. With
// a client width of 400 and widths 0, 50 and 40, x starts at 400 - 90 - 16 = 294 and the edges are
// 294, 344 and -1. If the window is too narrow, x starts at 0 and the first pane vanishes. The
// first width is not added to x, so the first pane has to be a separator.
void CStatusBar::LayoutPanes() {
    if (m_ids.empty()) return;
    RECT r{};
    GetClientRect(&r);
    int fixed = 0;
    for (int w : m_widths) fixed += w;
    std::vector<int> edges(m_ids.size());
    int x = std::max<int>(r.right - fixed - 16, 0);
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (i > 0) x += m_widths[i];
        edges[i] = (i + 1 == m_ids.size()) ? -1 : x;
    }
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

int CStatusBar::CommandToIndex(UINT id) const {
    auto it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : static_cast<int>(it - m_ids.begin());
}

std::string CStatusBar::GetPaneText(int index) const {
    LRESULT length = SendMessage(SB_GETTEXTLENGTHA, index);
    // SB_GETTEXTA also writes a terminator, hence the extra character until the resize. The length
    // is in the low word alone.
    std::string text(LOWORD(length) + 1u, '\0');
    SendMessage(SB_GETTEXTA, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(length));
    return text;
}

void CStatusBar::SetPaneText(int index, const char* text) {
    SendMessage(SB_SETTEXTA, index, reinterpret_cast<LPARAM>(text));
}

SIZE CStatusBar::CalcFixedLayout(bool, bool) {
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    return {32767, tm.tmHeight + 8};
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* target, bool) {
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == ID_SEPARATOR) continue;
        CBarItemCmdUI ui(CBarItemCmdUI::StatusPane, m_hWnd);
        ui.m_nID = m_ids[i];
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, false);
    }
}

bool CStatusBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_SIZE) {
        *result = Default();
        // Pane edges are absolute positions, so they are worked out again once the control has
        // taken its new size.
        LayoutPanes();
        return true;
    }
    return CControlBar::OnWndMsg(message, wParam, lParam, result);
}

// --- CDialogBar ---------------------------------------------------------------

namespace {
INT_PTR CALLBACK BarDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}
}  // namespace

bool CDialogBar::Create(CFrameWnd* parent, UINT templateId, DWORD style, UINT id) {
    HWND wnd;
    {
        CreationHook hook(this);
        wnd = CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(templateId), parent->m_hWnd,
                                 BarDialogProc, 0);
    }
    if (!wnd) return false;
    m_ownsHandle = true;
    SetWindowLongPtrA(wnd, GWLP_ID, static_cast<LONG_PTR>(id));
    RECT r{};
    ::GetWindowRect(wnd, &r);
    // Read before AttachToFrame, since the frame may resize the bar from then on and the
    // template's size would be lost.
    m_sizeDefault = {r.right - r.left, r.bottom - r.top};
    AttachToFrame(parent, style);
    if (style & WS_VISIBLE) ::ShowWindow(wnd, SW_SHOWNA);
    return true;
}

SIZE CDialogBar::CalcFixedLayout(bool stretch, bool horizontal) {
    SIZE s = m_sizeDefault;
    if (stretch) {
        if (horizontal)
            s.cx = 32767;
        else
            s.cy = 32767;
    }
    return s;
}

// The frame is asked only if the bar has not updated the button itself, and a missing handler
// disables it only if the bar's OnCmdMsg does not claim the command either.
void CDialogBar::OnUpdateCmdUI(CFrameWnd* target, bool disableIfNoHandler) {
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        // Push buttons only: the other controls have no commands of their own.
        if (!(::SendMessageA(child, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            continue;
        int id = ::GetDlgCtrlID(child);
        if (id <= 0) continue;
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(id);
        ui.m_hWndOther = child;
        // The bar's own handlers first, then the frame's routing.
        if (!ui.DoUpdate(this, false)) ui.DoUpdate(target, disableIfNoHandler && !OnCmdMsg(ui.m_nID, CN_COMMAND, nullptr, true));
    }
}

bool CDialogBar::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (CWnd::OnCommand(wParam, lParam)) return true;
    // Commands the bar does not answer itself go to its frame.
    if (m_pDockSite && m_pDockSite->IsWindow()) {
        m_pDockSite->SendMessage(WM_COMMAND, wParam, lParam);
        return true;
    }
    return false;
}

bool CDialogBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return CWnd::OnNotify(wParam, lParam, result);
}
