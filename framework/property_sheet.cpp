/*
 * Drives the system property sheet control and ties its windows to sheet and page objects. Build
 * turns each page object into a PROPSHEETPAGE carrying its pointer in lParam, and the page
 * callbacks use that pointer to bind the dialog when the control makes it. The control's
 * notifications then arrive in the page's OnWndMsg, which calls the virtual handlers and records
 * the outcome in the sheet's m_result. DoModal also builds a modeless sheet, runs its own loop
 * until the control reports no current page, and returns that result. The sheet keeps plain
 * pointers to its pages and does not delete them.
 */
#include "framework/property_sheet.h"

#include <algorithm>

#include "framework/app.h"
#include "framework/message_loop.h"
#include "framework/res_string.h"

// --- CPropertyPage -------------------------------------------------------------

CPropertyPage::CPropertyPage(UINT templateId, const char* caption)
    : CDialog(templateId), m_caption(caption ? caption : "") {}

PROPSHEETPAGEA CPropertyPage::BuildPage() {
    PROPSHEETPAGEA p{};
    p.dwSize = sizeof p;
    p.dwFlags = PSP_USECALLBACK | (m_caption.empty() ? 0 : PSP_USETITLE);
    // A sheet with Help enables it on every page.
    if (m_pSheet && (m_pSheet->m_extraFlags & PSH_HASHELP)) p.dwFlags |= PSP_HASHELP;
    p.hInstance = AfxGetResourceHandle();
    p.pszTemplate = MAKEINTRESOURCEA(m_nIDTemplate);
    // Points into m_caption, so the page object must stay alive and its caption unchanged until
    // the structure has been handed to the control.
    p.pszTitle = m_caption.c_str();
    p.pfnDlgProc = &CPropertyPage::PageDialogProc;
    p.lParam = reinterpret_cast<LPARAM>(this);
    p.pfnCallback = &CPropertyPage::PageCallback;
    return p;
}

UINT CALLBACK CPropertyPage::PageCallback(HWND, UINT message, PROPSHEETPAGEA* page) {
    // The page's dialog is made next: bind it from its first message.
    if (message == PSPCB_CREATE && page) CWnd::SetCreationTarget(reinterpret_cast<CPropertyPage*>(page->lParam));
    // Matters for PSPCB_CREATE, where zero would stop the page from being made.
    return 1;
}

INT_PTR CALLBACK CPropertyPage::PageDialogProc(HWND wnd, UINT message, WPARAM, LPARAM lParam) {
    // Bound pages get every message through their window procedure first. A page made while no
    // creation hook ran is bound here, at its initialisation.
    if (message == WM_INITDIALOG && !CWnd::FromHandlePermanent(wnd) && lParam) {
        auto* page = reinterpret_cast<CPropertyPage*>(reinterpret_cast<PROPSHEETPAGEA*>(lParam)->lParam);
        // An object that already has a window is left alone, so a second window does not replace
        // the first binding.
        if (page && !page->m_hWnd) {
            page->BindAndSubclass(wnd);
            // The control, not this object, creates and destroys the page's window.
            page->m_ownsHandle = false;
            return page->OnInitDialog();
        }
    }
    return FALSE;
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(true); }
BOOL CPropertyPage::OnApply() {
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

void CPropertyPage::SetModified(bool changed) {
    HWND sheet = ::GetParent(m_hWnd);
    if (sheet) ::SendMessageA(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CPropertyPage::CancelToClose() {
    HWND sheet = ::GetParent(m_hWnd);
    if (sheet) ::SendMessageA(sheet, PSM_CANCELTOCLOSE, 0, 0);
}

bool CPropertyPage::PreTranslateMessage(MSG* msg) {
    // The sheet does the dialog keys for its pages.
    return CWnd::PreTranslateMessage(msg);
}

bool CPropertyPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY && lParam) {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // Only the sheet's own notifications are answered here; those of the page's controls go on
        // to CDialog.
        if (header->hwndFrom == ::GetParent(m_hWnd)) {
            LRESULT r = 0;
            bool handled = true;
            // In PSN_APPLY this value is nonzero for OK and zero for Apply, so Apply leaves the
            // result alone while OK sets IDOK.
            bool closing = reinterpret_cast<PSHNOTIFY*>(lParam)->lParam != 0;
            switch (header->code) {
            case PSN_SETACTIVE:
                r = OnSetActive() ? 0 : -1;
                break;
            case PSN_KILLACTIVE:
                // The sense is reversed: the control reads TRUE as a refusal to leave the page.
                r = OnKillActive() ? FALSE : TRUE;
                break;
            case PSN_APPLY:
                if (OnApply()) {
                    r = PSNRET_NOERROR;
                    if (closing && m_pSheet) m_pSheet->m_result = IDOK;
                } else {
                    r = PSNRET_INVALID_NOCHANGEPAGE;
                }
                break;
            case PSN_RESET:
                OnReset();
                if (m_pSheet) m_pSheet->m_result = IDCANCEL;
                break;
            case PSN_QUERYCANCEL:
                r = OnQueryCancel() ? FALSE : TRUE;
                break;
            case PSN_WIZNEXT:
                r = OnWizardNext();
                break;
            case PSN_WIZBACK:
                r = OnWizardBack();
                break;
            case PSN_HELP:
                OnHelp();
                break;
            case PSN_WIZFINISH:
                r = OnWizardFinish() ? FALSE : TRUE;
                // r is 0 only when OnWizardFinish agreed, so a refused finish does not change the
                // result.
                if (!r && m_pSheet) m_pSheet->m_result = ID_WIZFINISH;
                break;
            default:
                handled = false;
                break;
            }
            if (handled) {
                // The sheet reads the answer from the call or from the dialog's result slot.
                ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, r);
                *result = r;
                return true;
            }
        }
    }
    return CDialog::OnWndMsg(message, wParam, lParam, result);
}

// --- CPropertySheet ------------------------------------------------------------

CPropertySheet::CPropertySheet(const char* caption, CWnd* parent, UINT startPage)
    : m_caption(caption ? caption : ""), m_pParentWnd(parent), m_startPage(startPage) {}

CPropertySheet::~CPropertySheet() {
    // Each page still in the list is touched here, so a page must outlive the sheet or be removed
    // before it is destroyed.
    for (CPropertyPage* page : m_pages) page->m_pSheet = nullptr;
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    m_pages.push_back(page);
    page->m_pSheet = this;
    // A sheet that already has its window gets the page at the end too, which keeps the control's
    // indexes in step with m_pages.
    if (m_hWnd) {
        PROPSHEETPAGEA p = page->BuildPage();
        HPROPSHEETPAGE handle = CreatePropertySheetPageA(&p);
        if (handle) SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle));
    }
}

int CPropertySheet::GetPageIndex(const CPropertyPage* page) const {
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    CPropertyPage* page = m_pages[static_cast<size_t>(index)];
    // Sent before the erase, while index still means the same page in the control and in m_pages.
    if (m_hWnd) SendMessage(PSM_REMOVEPAGE, static_cast<WPARAM>(index), 0);
    m_pages.erase(m_pages.begin() + index);
    page->m_pSheet = nullptr;
    // Keeps the same start page when an earlier one goes: start 2 with page 0 removed becomes 1.
    // Removing the start page itself, index 2, also gives 1, the page before it; a start of 0
    // stays.
    if (m_startPage > 0 && static_cast<int>(m_startPage) >= index) --m_startPage;
}

CPropertyPage* CPropertySheet::GetActivePage() const {
    int index = GetActiveIndex();
    return index >= 0 ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetActiveIndex() const {
    // Before the window exists, the start page counts as the active one.
    if (!m_hWnd) return m_startPage < m_pages.size() ? static_cast<int>(m_startPage) : -1;
    HWND current = reinterpret_cast<HWND>(SendMessage(PSM_GETCURRENTPAGEHWND));
    for (size_t i = 0; i < m_pages.size(); ++i)
        if (current && m_pages[i]->m_hWnd == current) return static_cast<int>(i);
    return -1;
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (!m_hWnd) {
        m_startPage = static_cast<UINT>(index);
        return true;
    }
    return SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0;
}

void CPropertySheet::SetTitle(const char* title) {
    m_caption = title ? title : "";
    if (m_hWnd) SendMessage(PSM_SETTITLEA, 0, reinterpret_cast<LPARAM>(m_caption.c_str()));
}

void CPropertySheet::SetWizardButtons(DWORD flags) {
    if (m_hWnd) SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(flags));
}

void CPropertySheet::PressButton(int button) {
    // Posted rather than sent, so a page's handler can press a button and return before the
    // control acts on it.
    if (m_hWnd) PostMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
}

HWND CPropertySheet::FindOwner() const {
    HWND owner = nullptr;
    if (m_pParentWnd && m_pParentWnd->m_hWnd) {
        owner = m_pParentWnd->GetTopLevelParent()->m_hWnd;
    } else if (CWnd* main = AfxGetMainWnd(); main && main->IsWindow()) {
        owner = main->m_hWnd;
    } else {
        owner = GetActiveWindow();
        while (owner && (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    }
    if (owner) {
        // A visible popup already open over the owner takes its place, so the sheet opens above
        // that popup.
        HWND popup = GetLastActivePopup(owner);
        if (popup && ::IsWindowVisible(popup)) owner = popup;
    }
    return owner;
}

HWND CPropertySheet::Build(HWND owner, bool modeless, bool premature) {
    std::vector<PROPSHEETPAGEA> pages;
    for (CPropertyPage* page : m_pages) {
        page->m_pSheet = this;
        PROPSHEETPAGEA p = page->BuildPage();
        if (premature) p.dwFlags |= PSP_PREMATURE;
        pages.push_back(p);
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    // PSH_PROPSHEETPAGE says that ppsp is an array of structures; without it the control would
    // read page handles instead.
    header.dwFlags = PSH_PROPSHEETPAGE | m_extraFlags | (modeless ? PSH_MODELESS : 0) | (m_wizard ? PSH_WIZARD : 0);
    header.hwndParent = owner;
    header.hInstance = AfxGetResourceHandle();
    header.pszCaption = m_caption.c_str();
    header.nPages = static_cast<UINT>(pages.size());
    header.nStartPage = m_startPage < pages.size() ? m_startPage : 0;
    header.ppsp = pages.data();
    HWND wnd;
    {
        CreationHook hook(this);
        wnd = reinterpret_cast<HWND>(PropertySheetA(&header));
    }
    if (!wnd || reinterpret_cast<INT_PTR>(wnd) == -1) return nullptr;
    // Fallback for a window that was not bound while it was being created.
    if (!m_hWnd) BindAndSubclass(wnd);
    m_ownsHandle = true;
    return wnd;
}

INT_PTR CPropertySheet::DoModal() {
    // Refuses a sheet that is running, already has a window or has no pages; -1 cannot be mistaken
    // for a button's result.
    if (m_running || m_hWnd || m_pages.empty()) return -1;
    HWND owner = FindOwner();
    bool disabled = false;
    if (owner && ::IsWindowEnabled(owner)) {
        ::EnableWindow(owner, FALSE);
        // Remembered so that an owner that was disabled beforehand stays disabled afterwards.
        disabled = true;
    }
    // Stands unless a notification or EndDialog replaces it.
    m_result = IDCANCEL;
    m_running = true;
    // Pages are made when first shown, inside the loop: keep binding them from their start.
    CreationHook pages(nullptr);
    HWND sheet = Build(owner, true, false);
    if (!sheet) m_result = -1;
    // Once OK or Cancel has ended a modeless sheet, the control answers 0 here but leaves the
    // window for its creator to destroy. Clearing m_running is the other way out, used by
    // EndDialog.
    while (sheet && m_running && ::IsWindow(sheet) && ::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)) {
        MSG msg;
        if (!::PumpMessage(&msg)) {
            // The pump has taken WM_QUIT, so it is posted again for the outer loop, which needs it
            // to end.
            PostQuitMessage(static_cast<int>(msg.wParam));
            m_result = -1;
            break;
        }
    }
    m_running = false;
    // Must come before DestroyWindow: with the owner still disabled, Windows would activate some
    // other window, perhaps one of another program.
    if (disabled && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
    if (owner && ::IsWindow(owner)) {
        HWND active = GetActiveWindow();
        if (!active || active == m_hWnd) ::SetActiveWindow(owner);
    }
    DestroyWindow();
    return m_result;
}

bool CPropertySheet::Create(CWnd* parent) {
    if (m_hWnd || m_pages.empty()) return false;
    if (parent) m_pParentWnd = parent;
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : (AfxGetMainWnd() ? AfxGetMainWnd()->m_hWnd : nullptr);
    return Build(owner, true, true) != nullptr;
}

void CPropertySheet::EndDialog(INT_PTR result) {
    m_result = result;
    if (m_running) {
        m_running = false;
        // Wakes the waiting pump so that DoModal sees m_running cleared; DoModal then destroys the
        // window, not this method.
        if (m_hWnd) PostMessage(WM_NULL);
    } else if (m_hWnd) {
        DestroyWindow();
    }
}

bool CPropertySheet::PreTranslateMessage(MSG* msg) {
    if (CWnd::PreTranslateMessage(msg)) return true;
    bool input = (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) ||
                 (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST);
    if (!input || !m_hWnd) return false;
    // Input for other windows, such as a message box owned by the sheet, must not be treated as
    // the sheet's dialog keys.
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return false;
    // The control dispatches what it accepts, so returning true keeps the message from being
    // dispatched a second time.
    return SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)) != 0;
}

void CPropertySheet::PostNcDestroy() {
    // The pages' windows go with the sheet's window. Objects still bound let go of their handles,
    // so that a later DoModal can bind them again.
    for (CPropertyPage* page : m_pages) {
        if (page->m_hWnd) page->Detach();
    }
}
