// CFeedbackDlg: the feedback dialog. It checks the contact fields, writes the mail file,
// finds the exchangers of the mail domain with an MX query and hands the mail to them one at a
// time (30 s each, the last answer first); when none takes it, Simple MAPI, and when that
// fails too, Notepad shows the file for the user to send by other means.
//
//   CFeedbackDlg dlg(mainWnd);
//   dlg.m_appTitle = "Vigilox";
//   dlg.m_version = "3.1";
//   dlg.m_recipient = recipientSetting;   // no built-in value
//   dlg.m_faxNumber = faxSetting;
//   dlg.DoModal();
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "mail/win/smtp.h"  // winsock2.h before windows.h
#include "framework/dialog.h"

constexpr UINT CWM_MAILRESULT = 0x8001;  // wParam 0: lParam is a conversation's result

class CFeedbackDlg : public CDialog {
public:
    explicit CFeedbackDlg(CWnd* parent = nullptr);
    ~CFeedbackDlg() override;

    // Set by the caller.
    std::string m_appTitle;
    std::string m_version;
    std::string m_recipient;   // where the comments go; also the envelope sender
    std::string m_mailDomain;  // whose exchangers are asked; empty: the recipient's domain
    std::string m_faxNumber;   // the maker's fax number in the messages
    std::string m_fileName;    // "REGINFO.TXT" unless set

    // The fields.
    std::string m_name, m_company, m_title, m_email, m_phone, m_address, m_comments;
    std::string m_commentsLabel = "Comments";
    std::string m_status;
    int m_returnReceipt = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;  // Send
    void OnCancel() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnTimer(UINT_PTR id) override;

    bool ComposeMail();
    bool SendViaMapi();
    LRESULT OnMailResult(WPARAM wParam, LPARAM lParam);
    void OnChangeEmail();

    // The composed mail (after ComposeMail).
    const std::string& Body() const { return m_body; }
    bool ReceiptFlag() const { return m_receipt; }

    // Where Simple MAPI and Notepad are loaded from: the system's own by full path unless a
    // test points them at stand-ins.
    static void SetMapiLibraryPath(const std::string& path);
    static void SetNotepadPath(const std::string& path);
    // The exchangers still to try and the host of the current attempt.
    static size_t ExchangersLeft();
    static const std::string& CurrentMailHost();

protected:
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryDragIcon(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    void SetStatus(UINT id);
    void StartNotepad(int show);
    void ShowUnsent();
    void ShowSuccess();
    void EndAttempt();
    void FocusControl(int id);

    HICON m_icon = nullptr;
    std::vector<std::string> m_recipients;
    std::string m_body;
    bool m_receipt = false;
    bool m_fileWritten = false;
    bool m_sending = false;
    UINT_PTR m_timer = 0;
    std::unique_ptr<std::ifstream> m_mailStream;
};
