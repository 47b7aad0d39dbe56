// CDialog: a dialog from a resource template, run modal, hidden-modal or modeless.
//
//   class CAskDlg : public CDialog {
//   public:
//       CAskDlg() : CDialog(IDD_ASK) {}
//       std::string m_name;
//       void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, IDC_NAME, m_name); }
//   };
//   CAskDlg dlg;
//   if (dlg.DoModal() == IDOK) Use(dlg.m_name);
//
// DoModal disables the owner (the parent's top-level window, else the application's main
// window, else the active window), shows the dialog and runs a modal loop that dispatches every
// message of the thread (sockets, timers, other windows) until EndDialog. DoModalHidden does the
// same with the dialog created invisible under the message-only parent, and never shows it: the
// dialog may show itself (ShowHidden) when it wants to be seen. Create makes a modeless dialog;
// its messages get the dialog keys through the pre-translate chain.
//
// OK runs the data exchange (UpdateData) and ends with IDOK only when every check passed;
// Cancel, the Escape key and closing the window end with IDCANCEL. A modal loop may be started
// from inside any handler, the idle pass or an update pass; EndDialog on an outer dialog takes
// effect when the inner loops have returned. A WM_QUIT seen by a modal loop ends it with -1 and
// is posted again for the outer loops.
#pragma once
#include "framework/wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId = 0, CWnd* parent = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // The dialog is created invisible under the message-only parent; the owner found as for
    // DoModal is disabled meanwhile. Returns the EndDialog value, -1 when the dialog cannot be created.
    INT_PTR DoModalHidden();
    // Shows a dialog of DoModalHidden, which waits under the message-only parent until then.
    void ShowHidden();
    // Modeless. The template's WS_VISIBLE decides whether it shows at once.
    bool Create(UINT templateId = 0, CWnd* parent = nullptr);

    // Ends the modal loop with result; a modeless dialog is hidden (its owner destroys it).
    void EndDialog(INT_PTR result);
    bool InModalLoop() const { return m_modalDepth > 0; }
    bool InModalRun() const { return m_continueModal; }

    virtual BOOL OnInitDialog();  // runs UpdateData(false); true: the system sets the focus
    virtual void OnOK();
    virtual void OnCancel();
    // The Help button (ID_HELP or IDHELP), and a property page's Help: the application's help
    // for m_helpContext, or for the dialog's template when that is 0.
    virtual void OnHelp();
    DWORD m_helpContext = 0;

    bool PreTranslateMessage(MSG* msg) override;
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;

protected:
    // Creates the window from the template; hidden clears WS_VISIBLE.
    bool CreateFromTemplate(HWND parent, bool hidden);
    // Runs until EndDialog or until the window is gone. show: show the dialog first.
    INT_PTR RunModalLoop(bool show);
    HWND FindOwner() const;
    void BeginModalRun();

    DECLARE_MESSAGE_MAP()

private:
    INT_PTR m_modalResult = -1;
    bool m_continueModal = false;
    int m_modalDepth = 0;
};
