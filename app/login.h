// The login at start-up: up to three attempts, the first one automatic when AutoLogin is set,
// the others through the "Enter Password" prompt.
#pragma once
#include <string>

#include "framework/dialog.h"

class CPasswordDlg : public CDialog {
public:
    CPasswordDlg();
    ~CPasswordDlg() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnHelpButton();

    std::string m_password;

    DECLARE_MESSAGE_MAP()
};

// True when the console is logged in; false when the start must end. The password is wiped
// once the attempt is made and is never written, logged or shown.
bool RunLogin();
