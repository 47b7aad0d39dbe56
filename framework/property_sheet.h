// Property sheets and pages over the system's property sheet control, modal, modeless or as a
// wizard.
//
//   class CPgServer : public CPropertyPage {
//   public:
//       CPgServer() : CPropertyPage(IDD_SERVER) {}
//       void DoDataExchange(CDataExchange* dx) override;   // runs when the page is left or applied
//       BOOL OnKillActive() override;                      // false keeps the page
//   };
//   CPropertySheet sheet("Preferences");
//   sheet.AddPage(&appearance);
//   sheet.AddPage(&server);
//   sheet.m_startPage = 1;
//   if (sheet.DoModal() == IDOK) Save();
//
// Each page is a dialog from its template, bound to its object before its first message and
// made when it is first shown. Leaving a page runs OnKillActive (by default the data exchange:
// a failed check keeps the page); OK and Apply run OnApply on every page made so far (by default
// OnOK); Cancel runs OnQueryCancel, then OnReset. DoModal disables the owner and runs a modal
// loop that dispatches every message of the thread; it ends with IDOK, IDCANCEL or, for a
// wizard, ID_WIZFINISH. SetModified lights Apply; CancelToClose renames Cancel to Close.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <string>
#include <vector>

#include "framework/dialog.h"

class CPropertySheet;

// What DoModal returns for a wizard that finished.
constexpr INT_PTR ID_WIZFINISH = 0x3025;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, const char* caption = nullptr);

    CPropertySheet* GetSheet() const { return m_pSheet; }

    virtual BOOL OnSetActive();    // false refuses to show the page
    virtual BOOL OnKillActive();   // false keeps the page (default: UpdateData(true))
    virtual BOOL OnApply();        // false keeps the sheet open on this page
    virtual void OnReset();        // Cancel
    virtual BOOL OnQueryCancel();  // false keeps the sheet open
    // Wizard steps: 0 the next page in order, -1 stay, or a page's template id.
    virtual LRESULT OnWizardNext();
    virtual LRESULT OnWizardBack();
    virtual BOOL OnWizardFinish();  // false stays

    void SetModified(bool changed = true);
    void CancelToClose();

    // Pages do not end anything themselves: the sheet owns OK and Cancel.
    void OnOK() override {}
    void OnCancel() override {}
    bool PreTranslateMessage(MSG* msg) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    std::string m_caption;

private:
    friend class CPropertySheet;
    static INT_PTR CALLBACK PageDialogProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
    static UINT CALLBACK PageCallback(HWND wnd, UINT message, PROPSHEETPAGEA* page);
    PROPSHEETPAGEA BuildPage();

    CPropertySheet* m_pSheet = nullptr;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(const char* caption = "", CWnd* parent = nullptr, UINT startPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    void RemovePage(int index);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const { return m_pages.at(static_cast<size_t>(index)); }
    int GetPageIndex(const CPropertyPage* page) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    bool SetActivePage(int index);
    bool SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    void SetTitle(const char* title);
    void SetWizardMode() { m_wizard = true; }
    bool IsWizard() const { return m_wizard; }
    void SetWizardButtons(DWORD flags);  // PSWIZB_BACK | PSWIZB_NEXT | PSWIZB_FINISH
    // Presses a button of the sheet as the user would (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW...).
    void PressButton(int button);

    virtual INT_PTR DoModal();
    // Modeless: every page is made at once.
    bool Create(CWnd* parent = nullptr);
    void EndDialog(INT_PTR result);

    bool PreTranslateMessage(MSG* msg) override;
    void PostNcDestroy() override;

    std::string m_caption;
    CWnd* m_pParentWnd;
    UINT m_startPage;
    DWORD m_extraFlags = 0;  // more PSH_ flags for the header

private:
    friend class CPropertyPage;
    HWND Build(HWND owner, bool modeless, bool premature);
    HWND FindOwner() const;

    std::vector<CPropertyPage*> m_pages;
    bool m_wizard = false;
    bool m_running = false;
    INT_PTR m_result = IDCANCEL;
};
