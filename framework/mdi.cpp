/*
 * Hosts child frames in an MDICLIENT window and lets the active one supply menu, commands and
 * accelerators. CMDIFrameWnd creates the client in OnCreateClient, which must have succeeded
 * before a child can load, and fits it to the area the control bars leave. CMDIChildWnd finds that
 * frame through the application's m_pMainWnd and is created, activated and normally destroyed
 * through the client. A change of active child arrives as WM_MDIACTIVATE, and OnMDIActivate then
 * swaps the menu bar.
 */
#include "framework/mdi.h"

#include "framework/app.h"
#include "framework/doc_template.h"
#include "framework/res_string.h"
#include "framework/view.h"

bool CMDIFrameWnd::OnCreateClient(CREATESTRUCTA*, CCreateContext*) {
    CLIENTCREATESTRUCT ccs{};
    HMENU menu = m_hMenuDefault;
    int count = menu ? GetMenuItemCount(menu) : 0;
    // With File, Edit, Window and Help the count is 4 and index 2 is Window. A menu of fewer than
    // two items gets no window list.
    ccs.hWindowMenu = count >= 2 ? GetSubMenu(menu, count - 2) : nullptr;
    // Children get command ids from here upwards; OnWndMsg tests for the same value, so the two
    // must change together.
    ccs.idFirstChild = 0xFF00;
    m_hWndMDIClient = CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0, 0,
                                      m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                      GetModuleHandleA(nullptr), &ccs);
    // Without children nothing is out of view. Drawn while nothing needs them, the bars the scroll
    // styles bring cost a repaint at every layout pass of the frame.
    if (m_hWndMDIClient) ::ShowScrollBar(m_hWndMDIClient, SB_BOTH, FALSE);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    if (!m_hWndMDIClient) return nullptr;
    HWND active = reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0));
    // Null also when no child is active or the active window is not a CMDIChildWnd.
    return dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(active));
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
    CMDIChildWnd* child = MDIGetActive();
    // An active child's answer is final, even when it has no document.
    return child ? child->GetActiveDocument() : CFrameWnd::GetActiveDocument();
}

void CMDIFrameWnd::RecalcLayout() {
    // Has to come first, as it computes the m_rectLeft used below.
    CFrameWnd::RecalcLayout();
    if (m_hWndMDIClient) {
        RECT r = m_rectLeft;
        ::MoveWindow(m_hWndMDIClient, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

void CMDIFrameWnd::MDISetMenu(HMENU menu) {
    if (!m_hWndMDIClient) return;
    if (!menu) menu = m_hMenuDefault;
    int count = menu ? GetMenuItemCount(menu) : 0;
    // Each menu has its own window popup, so it is looked up again for the menu being installed.
    // WM_MDISETMENU does not redraw the bar, hence the DrawMenuBar call.
    HMENU window = count >= 2 ? GetSubMenu(menu, count - 2) : nullptr;
    ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(menu), reinterpret_cast<LPARAM>(window));
    DrawMenuBar(m_hWnd);
}

bool CMDIFrameWnd::OnCmdMsg(UINT id, int code, void* extra, bool query) {
    // A child's own search ends at the application, so an application handler is found before one
    // in the main frame's map.
    if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(id, code, extra, query)) return true;
    return CFrameWnd::OnCmdMsg(id, code, extra, query);
}

bool CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
    // The MDI keys, such as Ctrl+F4 and Ctrl+F6, are tried before the frame's accelerator table.
    if (m_hWndMDIClient && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        ::TranslateMDISysAccel(m_hWndMDIClient, msg))
        return true;
    return CFrameWnd::PreTranslateMessage(msg);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    // MDI needs DefFrameProcA in place of the usual default: it acts on the window list and passes
    // activation and menu keys on to the client.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

bool CMDIFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // Left to DefFrameProcA, which activates the chosen child; the ordinary command route has no
    // handler for these ids.
    if (message == WM_COMMAND && LOWORD(wParam) >= 0xFF00 && lParam == 0) {
        // The window menu's list of children.
        *result = Default();
        return true;
    }
    return CFrameWnd::OnWndMsg(message, wParam, lParam, result);
}

// Null until the application's m_pMainWnd is an MDI frame, so the main window must be set before a
// child loads.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMDIFrameWnd*>(app->m_pMainWnd) : nullptr;
}

// The parent argument is ignored, since a child always goes into the MDI client. Menu and
// accelerators come from the template and are not loaded from resourceId.
bool CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame || !frame->m_hWndMDIClient) return false;
    m_nIDResource = resourceId;
    std::string title = LoadResString(resourceId);
    m_strTitle = title.substr(0, title.find('\n'));
    if (context && context->m_pNewDocTemplate) {
        m_hMenuShared = context->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = context->m_pNewDocTemplate->m_hAccelTable;
    }
    (void)parent;
    DWORD s = style ? style : WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    CREATESTRUCTA cs{};
    cs.style = s;
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    if (!PreCreateWindow(cs)) return false;
    // Created hidden even if the style asks for visible; InitialUpdateFrame shows it after the
    // view's first update. PreCreateWindow can change style, position and size, while the class,
    // title and extended style are fixed here.
    return CreateEx(WS_EX_MDICHILD, CView::WindowClass(), m_strTitle.c_str(), cs.style & ~WS_VISIBLE, cs.x, cs.y,
                    cs.cx, cs.cy, frame->m_hWndMDIClient, nullptr, 0, context);
}

// Going from child A to child B, A is deactivated with B as activated and does nothing, so the
// menu is set once, by B. Only when no child follows does the default menu return.
void CMDIChildWnd::OnMDIActivate(bool activate, CWnd* activated, CWnd*) {
    CMDIFrameWnd* frame = GetMDIFrame();
    if (!frame) return;
    if (activate)
        frame->MDISetMenu(m_hMenuShared);
    else if (!activated)
        frame->MDISetMenu(nullptr);
}

bool CMDIChildWnd::DestroyWindow() {
    CMDIFrameWnd* frame = GetMDIFrame();
    // A window that is not directly in the client is destroyed in the ordinary way, because
    // WM_MDIDESTROY applies to the client's own children.
    if (!m_hWnd || !frame || !frame->m_hWndMDIClient || ::GetParent(m_hWnd) != frame->m_hWndMDIClient)
        return CFrameWnd::DestroyWindow();
    // Through the client, which then activates the next child and updates its window list.
    ::SendMessageA(frame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    return true;
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* frame = GetMDIFrame())
        ::SendMessageA(frame->m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy) { CFrameWnd::OnSize(type, cx, cy); }

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd) return 0;
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

bool CMDIChildWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_CREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* mdi = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
        // For an MDI child, Windows passes an MDICREATESTRUCT whose lParam holds the context.
        // OnCreate expects the context itself, so it gets an adjusted copy and the system's
        // structure stays unchanged.
        CREATESTRUCTA copy = *cs;
        copy.lpCreateParams = mdi ? reinterpret_cast<void*>(mdi->lParam) : nullptr;
        *result = OnCreate(&copy);
        return true;
    }
    case WM_SIZE:
        // The MDI default keeps maximized children in step; the layout follows.
        *result = Default();
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return true;
    case WM_MDIACTIVATE: {
        HWND deactivated = reinterpret_cast<HWND>(wParam), activated = reinterpret_cast<HWND>(lParam);
        *result = Default();
        OnMDIActivate(activated == m_hWnd, FromHandle(activated), FromHandle(deactivated));
        return true;
    }
    case WM_CLOSE:
        // The MDI default would destroy the child at once, without asking the document.
        OnClose();
        *result = 0;
        return true;
    case WM_SETTEXT:
        // The Window menu lists the children by title; the ANSI default leaves the list with
        // the title the child was created with (none for a report window).
        *result = Default();
        if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->m_hWndMDIClient)
            ::SendMessageA(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
        return true;
    default:
        return CFrameWnd::OnWndMsg(message, wParam, lParam, result);
    }
}

bool CMDIChildWnd::PreTranslateMessage(MSG* msg) {
    CMDIFrameWnd* frame = GetMDIFrame();
    // Sent to the main frame, whose OnCmdMsg offers the command to the active child first.
    if (frame && m_hAccelTable && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
        ::TranslateAcceleratorA(frame->m_hWnd, m_hAccelTable, msg))
        return true;
    return false;
}
