/*
 * Builds a frame window from its resources, shares its client area out among control bars and a
 * view, and routes commands, menu updates and keys. LoadFrame hands the creation context to
 * CreateEx, and WM_CREATE brings it back to OnCreateClient, which makes the view;
 * InitialUpdateFrame can then run the view's first update and layout. Docking, floating or showing
 * a bar changes that bar's state and then calls RecalcLayout, which reads m_bars and leaves the
 * remaining rectangle in m_rectLeft. A close passes through OnClose, and once the window is gone
 * PostNcDestroy may delete the object.
 */
#include "framework/frame_wnd.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/app.h"
#include "framework/control_bars.h"
#include "framework/doc_template.h"
#include "framework/nested_loop.h"
#include "framework/res_string.h"
#include "framework/view.h"

CFrameWnd::~CFrameWnd() {
    // A bar can outlive its frame, so its back pointer is cleared here. Every pointer in m_bars
    // must still be valid at this point: a bar deleted earlier has to leave through
    // RemoveControlBar first.
    for (CControlBar* bar : m_bars) bar->m_pDockSite = nullptr;
    if (m_hMenuDefault && !(GetStyle() & WS_CHILD) && m_hWnd == nullptr) DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCTA&) { return TRUE; }

// A menu or accelerator table set before the call is kept, and only a missing one is loaded from
// resourceId. The object is passed to CreateEx, so WM_CREATE, and with it OnCreateClient, runs
// before this returns.
bool CFrameWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
    m_nIDResource = resourceId;
    HINSTANCE module = AfxGetResourceHandle();
    std::string title = LoadResString(resourceId);
    // "Editor\nText" gives "Editor"; without a newline find returns npos and the whole string is
    // the title.
    m_strTitle = title.substr(0, title.find('\n'));
    if (!m_hMenuDefault) m_hMenuDefault = LoadMenuA(module, MAKEINTRESOURCEA(resourceId));
    if (!m_hAccelTable) m_hAccelTable = LoadAcceleratorsA(module, MAKEINTRESOURCEA(resourceId));
    // The template's table wins over both a preset one and the one just loaded.
    if (context && context->m_pNewDocTemplate && context->m_pNewDocTemplate->m_hAccelTable)
        m_hAccelTable = context->m_pNewDocTemplate->m_hAccelTable;

    CREATESTRUCTA cs{};
    cs.style = style ? style : WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    cs.x = cs.y = cs.cx = cs.cy = CW_USEDEFAULT;
    cs.hwndParent = parent ? parent->m_hWnd : nullptr;
    cs.hMenu = m_hMenuDefault;
    cs.lpszName = m_strTitle.c_str();
    cs.lpszClass = CView::WindowClass();
    cs.lpCreateParams = context;
    if (!PreCreateWindow(cs)) return false;
    // Tested after PreCreateWindow, which may have changed the style. For a child window
    // CreateWindowEx reads hMenu as the child's id, and CW_USEDEFAULT is meant for overlapped
    // windows only, so both are replaced.
    if (cs.style & WS_CHILD) {
        cs.hMenu = nullptr;
        if (cs.x == CW_USEDEFAULT) cs.x = cs.y = cs.cx = cs.cy = 0;
    }
    if (!CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, cs.style, cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent,
                  cs.hMenu, 0, context))
        return false;
    if (HICON icon = LoadIconA(module, MAKEINTRESOURCEA(resourceId))) {
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    return true;
}

// Takes lpCreateParams as the CCreateContext given to LoadFrame. A window whose creation data is
// wrapped in something else, as an MDI child's is, must unwrap it before calling this.
int CFrameWnd::OnCreate(CREATESTRUCTA* cs) {
    auto* context = static_cast<CCreateContext*>(cs ? cs->lpCreateParams : nullptr);
    return OnCreateClient(cs, context) ? 0 : -1;
}

bool CFrameWnd::OnCreateClient(CREATESTRUCTA*, CCreateContext* context) {
    // A frame without a context or view class is valid: creation succeeds with an empty client
    // area.
    if (!context || !context->m_pNewViewClass) return true;
    auto* view = dynamic_cast<CView*>(context->m_pNewViewClass->CreateObject());
    if (!view) return false;
    if (!view->CreateView(this, context)) {
        delete view;
        return false;
    }
    // Set only after the view has its window. This bypasses SetActiveView, so no OnActivateView is
    // sent from here.
    m_pViewActive = view;
    return true;
}

// The new pointer is stored before either view is told, so a handler that calls GetActiveView sees
// the new view, and a nested call with the same view returns at once. An old view whose window is
// gone is not notified; a null view only deactivates the old one.
void CFrameWnd::SetActiveView(CView* view) {
    CView* old = m_pViewActive;
    if (old == view) return;
    m_pViewActive = view;
    if (old && old->IsWindow()) old->OnActivateView(false, view, old);
    if (view) view->OnActivateView(true, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* v = GetActiveView();
    return v ? v->GetDocument() : nullptr;
}

// With m_strTitle "Editor" and a document "a.txt", a top-level frame shows "Editor - a.txt" and a
// child frame "a.txt". This runs at each idle pass, so the text is set only when it differs, which
// spares the caption needless repaints.
void CFrameWnd::OnUpdateFrameTitle() {
    CDocument* doc = GetActiveDocument();
    std::string title = m_strTitle;
    if (doc && !doc->GetTitle().empty()) title = (GetStyle() & WS_CHILD) ? doc->GetTitle() : m_strTitle + " - " + doc->GetTitle();
    if (GetWindowText() != title) SetWindowText(title);
}

void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool makeVisible) {
    // Adopts the document's first view when none is active yet, so that it gets the initial update
    // and a place in the layout.
    if (!m_pViewActive && doc && !doc->GetViews().empty()) m_pViewActive = doc->GetViews().front();
    if (m_pViewActive) m_pViewActive->OnInitialUpdate();
    OnUpdateFrameTitle();
    RecalcLayout();
    // Shown last, so the first paint already has the view's content, the title and the final
    // layout.
    if (makeVisible) {
        ShowWindow(SW_SHOW);
        UpdateWindow();
    }
}

// The position in m_bars decides which of two bars on the same side lies further out. Adding a bar
// twice would make RecalcLayout reserve its space twice, so a known bar keeps its place.
void CFrameWnd::AddControlBar(CControlBar* bar) {
    if (std::find(m_bars.begin(), m_bars.end(), bar) == m_bars.end()) m_bars.push_back(bar);
}

// Does not lay out again: the bar's space stays empty until the next RecalcLayout.
void CFrameWnd::RemoveControlBar(CControlBar* bar) {
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
}

void CFrameWnd::DockControlBar(CControlBar* bar, DWORD side) {
    // Both the bar and the frame must allow a side. m_dockSides starts at 0, so nothing docks
    // before EnableDocking. A bar allowing left and right (0x5000) in a frame allowing any
    // (0xF000) goes left when side is 0; asked for top (0x2000), nothing remains and the call
    // returns.
    DWORD allowed = bar->m_dwDockStyle & m_dockSides;
    side = side ? side & allowed : allowed;
    DWORD chosen = 0;
    for (DWORD s : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
        if (side & s) {
            chosen = s;
            break;
        }
    }
    if (!chosen) return;
    // The old side is cleared first, because RecalcLayout places a bar once for each side bit it
    // finds.
    bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | chosen;
    AddControlBar(bar);
    if (bar->m_floating) {
        bar->m_floating = false;
        // Read before the bar changes parents, so a hidden bar stays hidden after docking. The
        // floating frame is only hidden, which lets FloatControlBar use it again.
        bool visible = (bar->GetStyle() & WS_VISIBLE) != 0;
        ::SetParent(bar->m_hWnd, m_hWnd);
        if (bar->m_pFloatFrame && bar->m_pFloatFrame->IsWindow()) bar->m_pFloatFrame->ShowWindow(SW_HIDE);
        if (visible) bar->ShowWindow(SW_SHOWNA);
    }
    if (bar->IsWindow())
        ::SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    RecalcLayout();
}

// Also moves a bar that already floats: its frame is reused and only position and size are set
// anew. Without a window for both bar and frame nothing happens.
void CFrameWnd::FloatControlBar(CControlBar* bar, POINT point) {
    if (!bar->IsWindow() || !m_hWnd) return;
    AddControlBar(bar);
    if (!bar->m_pFloatFrame) {
        auto* frame = new CMiniDockFrameWnd;
        if (!frame->Create(this, bar)) {
            delete frame;
            return;
        }
        bar->m_pFloatFrame = frame;
    }
    CMiniDockFrameWnd* frame = bar->m_pFloatFrame;
    bool visible = (bar->GetStyle() & WS_VISIBLE) != 0;
    if (!bar->m_floating) {
        bar->m_floating = true;
        ::SetParent(bar->m_hWnd, frame->m_hWnd);
        ::SetWindowPos(bar->m_hWnd, nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    // The bar's answer is a client size, which AdjustWindowRectEx grows to the outer size. A 200
    // by 30 bar might give (-3, -20, 203, 33), so width and height are taken as differences: 206
    // by 53.
    SIZE s = bar->CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH);
    RECT r = {0, 0, s.cx, s.cy};
    AdjustWindowRectEx(&r, static_cast<DWORD>(frame->GetStyle()), FALSE, static_cast<DWORD>(frame->GetExStyle()));
    // SetWindowPos sends its size and position messages before it returns, so the flag is true
    // exactly while the mini frame receives those caused here.
    frame->m_placing = true;
    ::SetWindowPos(frame->m_hWnd, nullptr, point.x, point.y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    frame->m_placing = false;
    RECT client;
    // Asked for after placement, since Windows may have given the frame another size than
    // requested.
    frame->GetClientRect(&client);
    bar->MoveWindow(0, 0, client.right, client.bottom);
    if (visible) {
        bar->ShowWindow(SW_SHOWNA);
        frame->ShowWindow(SW_SHOWNA);
    }
    RecalcLayout();
}

// A floating bar's frame follows the bar, otherwise an empty frame would stay on screen. SW_SHOWNA
// shows it without taking activation.
void CFrameWnd::ShowControlBar(CControlBar* bar, bool show) {
    bar->ShowWindow(show ? SW_SHOW : SW_HIDE);
    if (bar->m_floating && bar->m_pFloatFrame && bar->m_pFloatFrame->IsWindow())
        bar->m_pFloatFrame->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

// Cuts a strip off r for each visible docked bar and gives the view the rest. In an 800 by 600
// client, a top bar 30 high leaves (0, 30, 800, 600); a left bar 100 wide then gets 100 by 570 and
// m_rectLeft becomes (100, 30, 800, 600). Moving windows sends messages that can lead back here,
// which m_inRecalc stops.
void CFrameWnd::RecalcLayout() {
    if (!m_hWnd || m_inRecalc) return;
    m_inRecalc = true;
    RECT r;
    GetClientRect(&r);
    // Top and bottom come first and so span the full width; left and right bars fit between them.
    for (DWORD side : {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT}) {
        for (CControlBar* bar : m_bars) {
            if (bar->IsFloating() || !bar->IsVisible() || !(bar->m_dwStyle & side)) continue;
            bool horz = side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_BOTTOM;
            SIZE s = bar->CalcDynamicLayout(-1, LM_STRETCH | (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
            if (horz) {
                // A bar never gets more than what is left, so r cannot turn inside out: with 40
                // left, a bar wanting 60 gets 40.
                int h = std::min<int>(s.cy, r.bottom - r.top);
                if (side == CBRS_ALIGN_TOP) {
                    bar->MoveWindow(r.left, r.top, r.right - r.left, h);
                    r.top += h;
                } else {
                    bar->MoveWindow(r.left, r.bottom - h, r.right - r.left, h);
                    r.bottom -= h;
                }
            } else {
                int w = std::min<int>(s.cx, r.right - r.left);
                if (side == CBRS_ALIGN_LEFT) {
                    bar->MoveWindow(r.left, r.top, w, r.bottom - r.top);
                    r.left += w;
                } else {
                    bar->MoveWindow(r.right - w, r.top, w, r.bottom - r.top);
                    r.right -= w;
                }
            }
        }
    }
    m_rectLeft = r;
    // A view placed inside another window is sized by that window, not here.
    if (m_pViewActive && m_pViewActive->IsWindow() && ::GetParent(m_pViewActive->m_hWnd) == m_hWnd)
        m_pViewActive->MoveWindow(r);
    m_inRecalc = false;
}

void CFrameWnd::OnSize(UINT type, int, int) {
    // A minimized frame has no useful client area, and a layout would squeeze every bar and the
    // view to nothing.
    if (type != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnClose() {
    if (AfxInNestedLoop()) {
        m_closeWaiting = true;
        // The handle is captured instead of this, because the frame may be deleted before the
        // deferred work runs. The new WM_CLOSE comes back through OnClose.
        HWND self = m_hWnd;
        AfxRunOutsideNestedLoops([self] {
            if (::IsWindow(self)) ::SendMessageA(self, WM_CLOSE, 0, 0);
        });
        return;
    }
    m_closeWaiting = false;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        AfxGetDocManager()->CloseAllDocuments();
        if (IsWindow()) DestroyWindow();
        return;
    }
    CDocument* doc = GetActiveDocument();
    if (doc && !doc->CanCloseFrame(this)) return;
    // When this is the document's last view, the close goes through the document instead of
    // straight to DestroyWindow.
    if (doc && doc->GetViews().size() == 1) {
        doc->OnCloseDocument();
        return;
    }
    DestroyWindow();
}

void CFrameWnd::UpdateMenu(HMENU menu) {
    int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        UINT id = GetMenuItemID(menu, i);
        if (id == 0 || id == UINT(-1)) continue;  // separator or popup
        CCmdUI ui;
        ui.m_nID = id;
        ui.m_hMenu = menu;
        ui.m_nIndex = static_cast<UINT>(i);
        // Ids from 0xF000 up are never disabled for lack of a handler, which covers the MDI
        // children listed from 0xFF00. ID_APP_EXIT (0xE141) lies below and can be.
        ui.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    }
}

// The first handler to return true ends the search, so a view can take over a command that the
// frame or application also handles.
bool CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, bool query) {
    if (CView* view = GetActiveView(); view && view->OnCmdMsg(id, code, extra, query)) return true;
    if (CWnd::OnCmdMsg(id, code, extra, query)) return true;
    CWinApp* app = AfxGetApp();
    return app && app->OnCmdMsg(id, code, extra, query);
}

namespace {

// Records what an update handler says without touching any item.
class EnableProbe : public CCmdUI {
public:
    // Stays true when no update handler answers, so a command without one still runs.
    bool enabled = true;
    void Enable(bool on) override {
        enabled = on;
        m_bEnableChanged = true;
    }
    void SetCheck(int) override {}
    void SetText(const char*) override {}
};

}  // namespace

bool CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (lParam == 0) {
        // Menus and accelerators: keys still reach commands that the user interface shows
        // disabled (a read-only console's write commands, say); those are refused here.
        EnableProbe probe;
        probe.m_nID = LOWORD(wParam);
        OnCmdMsg(probe.m_nID, CN_UPDATE_COMMAND_UI, &probe);
        // True marks the message as handled, so the refused command goes no further. Commands from
        // controls carry a window handle in lParam and skip this check.
        if (!probe.enabled) return true;
    }
    return CWnd::OnCommand(wParam, lParam);
}

bool CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_CREATE:
        // A handler in the message map that returns true replaces OnCreate, and with it the
        // creation of the client.
        if (CWnd::OnWndMsg(message, wParam, lParam, result)) return true;
        *result = OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));
        return true;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        *result = 0;
        return true;
    case WM_CLOSE:
        if (CWnd::OnWndMsg(message, wParam, lParam, result)) return true;
        OnClose();
        *result = 0;
        return true;
    case WM_DESTROY:
        if (!CWnd::OnWndMsg(message, wParam, lParam, result)) *result = Default();
        OnDestroy();
        return true;
    case WM_INITMENUPOPUP:
        // The high word is set for the system menu, whose items are not commands of this frame.
        if (!HIWORD(lParam)) UpdateMenu(reinterpret_cast<HMENU>(wParam));
        break;
    case WM_IDLEUPDATECMDUI:
        OnUpdateFrameTitle();
        // Floating bars are no longer among the frame's descendants.
        for (CControlBar* bar : std::vector<CControlBar*>(m_bars)) {
            // The loop runs over a copy, because an update handler may add or remove bars and
            // invalidate iterators into m_bars.
            if (!bar->IsFloating() || !bar->IsWindow()) continue;
            bar->SendMessage(WM_IDLEUPDATECMDUI, wParam, lParam);
            bar->SendMessageToDescendants(WM_IDLEUPDATECMDUI, wParam, lParam, true);
        }
        break;
    case WM_SETFOCUS:
        if (m_pViewActive && m_pViewActive->IsWindow()) {
            ::SetFocus(m_pViewActive->m_hWnd);
            *result = 0;
            return true;
        }
        break;
    case WM_NOTIFY: {
        if (CWnd::OnWndMsg(message, wParam, lParam, result)) return true;
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        if (header && header->code == TTN_GETDISPINFOA) {
            // Tool tips of toolbar buttons: the command's string after its newline.
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
            // With TTF_IDISHWND set, idFrom is a window handle and not a command id.
            if (!(info->uFlags & TTF_IDISHWND)) {
                std::string text = LoadResString(static_cast<UINT>(header->idFrom));
                // "Saves the file\nSave" shows "Save"; a string without a newline is shown whole.
                size_t nl = text.find('\n');
                text = nl == std::string::npos ? text : text.substr(nl + 1);
                // Copied into the notification's own buffer, because text is gone when this block
                // ends. Longer strings are cut to fit with their terminator.
                lstrcpynA(info->szText, text.c_str(), sizeof info->szText);
                info->lpszText = info->szText;
            }
            *result = 0;
            return true;
        }
        // Returns instead of breaking out, since the base class has already seen the message and
        // would get it twice.
        return false;
    }
    default:
        break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}

bool CFrameWnd::PreTranslateMessage(MSG* msg) {
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hAccelTable) {
        HWND target = m_hWnd;
        // Climbs while the window is a child, so a frame nested in another window sends its
        // accelerator commands to the top-level window.
        for (HWND w = m_hWnd; w && (::GetWindowLongA(w, GWL_STYLE) & WS_CHILD);) {
            w = ::GetParent(w);
            if (w) target = w;
        }
        if (!(GetStyle() & WS_CHILD)) target = m_hWnd;
        if (::TranslateAcceleratorA(target, m_hAccelTable, msg)) return true;
    }
    return false;
}

void CFrameWnd::PostNcDestroy() {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        // Cleared before the object goes, so that AfxGetApp's main window pointer does not dangle;
        // the quit message then ends the message loop.
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    // Must stay the last statement. A frame not created with new needs m_bAutoDelete set to false.
    if (m_bAutoDelete) delete this;
}
