#include "framework/dialog.h"

#include <cstring>
#include <vector>

#include "framework/app.h"
#include "framework/frame_wnd.h"
#include "framework/message_loop.h"
#include "framework/nested_loop.h"
#include "framework/res_string.h"

namespace {

// Every message reaches the object through its window procedure first; the dialog class's own
// procedure then only needs a dialog procedure that leaves everything to the defaults.
INT_PTR CALLBACK NullDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// The style word of a DLGTEMPLATE or DLGTEMPLATEEX.
DWORD* TemplateStyle(void* tmpl) {
    auto* words = static_cast<WORD*>(tmpl);
    if (words[0] == 1 && words[1] == 0xFFFF) return reinterpret_cast<DWORD*>(static_cast<char*>(tmpl) + 12);
    return static_cast<DWORD*>(tmpl);
}

// The thread's input-method window, and the apartment that comes with it, is made with the
// first child window and destroyed with the last: before the main window exists every request
// dialog would make and destroy both. A child kept for the life of the thread keeps them.
void KeepInputMethodWindow() {
    static thread_local HWND holder = nullptr;
    if (holder && ::IsWindow(holder)) return;
    HINSTANCE module = GetModuleHandleA(nullptr);
    holder = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
    if (holder) CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, holder, nullptr, module, nullptr);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_COMMAND(IDHELP, OnHelp)
ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

bool CDialog::CreateFromTemplate(HWND parent, bool hidden) {
    if (m_hWnd) return false;
    HINSTANCE module = AfxGetResourceHandle();
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(m_nIDTemplate), reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!res) return false;
    HGLOBAL loaded = LoadResource(module, res);
    DWORD size = SizeofResource(module, res);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data || size < sizeof(DLGTEMPLATE)) return false;
    std::vector<char> copy(static_cast<const char*>(data), static_cast<const char*>(data) + size);
    if (hidden) *TemplateStyle(copy.data()) &= ~static_cast<DWORD>(WS_VISIBLE);
    HWND wnd;
    {
        CreationHook hook(this);
        wnd = CreateDialogIndirectParamA(module, reinterpret_cast<LPCDLGTEMPLATEA>(copy.data()), parent,
                                         NullDialogProc, 0);
    }
    if (!wnd) return false;
    if (!m_hWnd) BindAndSubclass(wnd);
    m_ownsHandle = true;
    return true;
}

HWND CDialog::FindOwner() const {
    HWND owner = nullptr;
    if (m_pParentWnd && m_pParentWnd->m_hWnd) {
        owner = m_pParentWnd->GetTopLevelParent()->m_hWnd;
    } else if (CWnd* main = AfxGetMainWnd(); main && main->IsWindow()) {
        owner = main->m_hWnd;
    } else {
        owner = GetActiveWindow();
        while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    }
    // Over a dialog already open on that owner, the new one belongs to that dialog.
    if (owner) {
        HWND popup = GetLastActivePopup(owner);
        if (popup && ::IsWindowVisible(popup)) owner = popup;
    }
    return owner;
}

INT_PTR CDialog::RunModalLoop(bool show) {
    CNestedLoop nested;
    HWND self = m_hWnd;
    ++m_modalDepth;
    if (show && m_continueModal) {
        ::ShowWindow(self, SW_SHOWNORMAL);
        ::UpdateWindow(self);
    }
    bool idle = true;
    while (m_continueModal && ::IsWindow(self) && m_hWnd == self) {
        MSG msg;
        if (idle && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            idle = false;
            ::SendMessageA(self, WM_KICKIDLE, 0, 0);
            continue;
        }
        if (!PumpMessage(&msg)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            m_modalResult = -1;
            break;
        }
        if (IsIdleMessage(&msg)) idle = true;
    }
    m_continueModal = false;
    --m_modalDepth;
    return m_modalResult;
}

void CDialog::BeginModalRun() {
    // Set before the window exists: OnInitDialog may already end the dialog.
    m_modalResult = -1;
    m_continueModal = true;
}

INT_PTR CDialog::DoModal() {
    if (m_continueModal || m_hWnd) return -1;
    HWND owner = FindOwner();
    bool disabled = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabled = true;
    }
    INT_PTR result = -1;
    BeginModalRun();
    if (CreateFromTemplate(owner, true)) {
        result = RunModalLoop(true);
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    }
    m_continueModal = false;
    if (disabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    if (owner && ::IsWindow(owner)) {
        HWND active = GetActiveWindow();
        if (!active || active == m_hWnd) ::SetActiveWindow(owner);
    }
    DestroyWindow();
    return result;
}

INT_PTR CDialog::DoModalHidden() {
    if (m_continueModal || m_hWnd) return -1;
    HWND owner = FindOwner();
    // Disabling the owner takes the focus from it; it goes back at the end.
    HWND focus = ::GetFocus();
    bool disabled = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        disabled = true;
    }
    INT_PTR result = -1;
    BeginModalRun();
    KeepInputMethodWindow();
    // Under the message-only parent until it shows itself: nothing is put on the display for
    // a request that ends before that.
    if (CreateFromTemplate(HWND_MESSAGE, true)) result = RunModalLoop(false);
    m_continueModal = false;
    if (disabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    if (owner && ::IsWindow(owner) && m_hWnd && GetActiveWindow() == m_hWnd)
        ::SetActiveWindow(owner);
    else if (!::GetFocus() && focus && ::IsWindow(focus) && ::IsWindowEnabled(focus) &&
             ::GetAncestor(focus, GA_ROOT) == GetActiveWindow())
        ::SetFocus(focus);
    DestroyWindow();
    return result;
}

void CDialog::ShowHidden() {
    if (!m_hWnd) return;
    if (::GetAncestor(m_hWnd, GA_PARENT) != ::GetDesktopWindow()) ::SetParent(m_hWnd, nullptr);
    ShowWindow(SW_SHOW);
    HWND focus = ::GetFocus();
    if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus)))
        if (HWND first = ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE)) ::SetFocus(first);
}

bool CDialog::Create(UINT templateId, CWnd* parent) {
    if (templateId) m_nIDTemplate = templateId;
    if (parent) m_pParentWnd = parent;
    HWND parentWnd = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!parentWnd) {
        if (CWnd* main = AfxGetMainWnd(); main && main->IsWindow()) parentWnd = main->m_hWnd;
    }
    return CreateFromTemplate(parentWnd, false);
}

void CDialog::EndDialog(INT_PTR result) {
    m_modalResult = result;
    if (m_continueModal) {
        m_continueModal = false;
        // Wake the loop in case it is the innermost one and waits for a message.
        if (m_hWnd) ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnHelp() {
    constexpr DWORD kResourceContext = 0x20000;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(m_helpContext ? m_helpContext : kResourceContext | (m_nIDTemplate & 0xFFFF), HELP_CONTEXT);
}

bool CDialog::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return true;
    bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                 (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    if (!input || !m_hWnd) return false;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return false;
    return ::IsDialogMessageA(m_hWnd, msg) != FALSE;
}

bool CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_INITDIALOG) {
        // A map entry for WM_INITDIALOG wins; otherwise the virtual.
        if (CWnd::OnWndMsg(message, wParam, lParam, result)) return true;
        *result = OnInitDialog();
        return true;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}
