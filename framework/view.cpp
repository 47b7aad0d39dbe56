/*
 * Gives a view its window, its link to a document and its place in a frame. CreateView joins the
 * document before making the window, and the destructor leaves it again. Messages and commands go
 * through CWnd's handling first; painting, activation by mouse and the document's commands come
 * after it. The object deletes itself once its window is gone.
 */
#include "framework/view.h"

#include "framework/frame_wnd.h"

const char* CView::WindowClass() {
    // The lambda runs once, at the first call; later calls reuse the registered class.
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        wc.lpszClassName = "DvgFrameworkWnd";
        RegisterClassA(&wc);
        return "DvgFrameworkWnd";
    }();
    return name;
}

CView::~CView() {
    if (m_pDocument) m_pDocument->RemoveView(this);
}

bool CView::CreateView(CWnd* parent, CCreateContext* context, UINT id) {
    if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
    RECT r{};
    if (parent) parent->GetClientRect(&r);
    CREATESTRUCTA cs{};
    cs.dwExStyle = WS_EX_CLIENTEDGE;
    cs.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    if (!PreCreateWindow(cs) ||
        !CreateEx(cs.dwExStyle, WindowClass(), "", cs.style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                  parent ? parent->m_hWnd : nullptr, nullptr, id)) {
        if (m_pDocument) {
            CDocument* doc = m_pDocument;
            bool autoDelete = doc->m_bAutoDelete;
            // The document is written to again after RemoveView, so it must survive that call; the
            // flag is cleared for its duration and then restored.
            doc->m_bAutoDelete = false;
            doc->RemoveView(this);
            doc->m_bAutoDelete = autoDelete;
        }
        return false;
    }
    return true;
}

void CView::OnUpdate(CView*, LPARAM, void*) { Invalidate(); }

void CView::OnActivateView(bool, CView*, CView*) {}

CFrameWnd* CView::GetParentFrame() const {
    for (HWND w = ::GetParent(m_hWnd); w; w = ::GetParent(w)) {
        if (auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(w))) return f;
        // The climb ends at the first window that is not a child, because GetParent would go on
        // from there to an owner, which does not contain the view.
        if (!(::GetWindowLongA(w, GWL_STYLE) & WS_CHILD)) break;
    }
    return nullptr;
}

bool CView::OnCmdMsg(UINT id, int code, void* extra, bool query) {
    if (CWnd::OnCmdMsg(id, code, extra, query)) return true;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, query);
}

bool CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (CWnd::OnWndMsg(message, wParam, lParam, result)) return true;
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        OnDraw(dc);
        EndPaint(m_hWnd, &ps);
        *result = 0;
        return true;
    }
    if (message == WM_MOUSEACTIVATE) {
        // A click in a view makes it its frame's active view.
        *result = Default();
        if (CFrameWnd* frame = GetParentFrame()) frame->SetActiveView(this);
        return true;
    }
    return false;
}

void CView::PostNcDestroy() {
    CFrameWnd* frame = nullptr;
    (void)frame;
    // Runs the destructor, which leaves the document. Views must therefore be allocated with new,
    // and nothing may use the object afterwards.
    delete this;
}
