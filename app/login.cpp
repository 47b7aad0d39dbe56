/*
 * Runs the start-up login as a loop around one request object. Each pass takes a password from the
 * configuration or the prompt, tries it, wipes it and then acts on the result. Cancelling the
 * prompt ends the login at once.
 */
#include <winsock2.h>

#include "app/login.h"

#include "app/config_file.h"
#include "app/config_names.h"
#include "app/dvg_app.h"
#include "app/frame_rules.h"
#include "app/protected_password.h"
#include "app/startup_settings.h"
#include "client/login_request.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CPasswordDlg, CDialog)
    ON_BN_CLICKED(ID_HELP, OnHelpButton)
END_MESSAGE_MAP()

CPasswordDlg::CPasswordDlg() : CDialog(IDD_PASSWORD) {}

// Wipes the dialog's own copy; RunLogin wipes the one it takes from m_password.
CPasswordDlg::~CPasswordDlg() { SecureWipe(m_password); }

void CPasswordDlg::DoDataExchange(CDataExchange* dx) { DDX_Text(dx, IDC_PASSWORD, m_password); }

void CPasswordDlg::OnHelpButton() { theApp.WinHelp(HelpContextId(kHelpKindResource, IDD_PASSWORD), HELP_CONTEXT); }

bool RunLogin() {
    CLoginRequest login;
    int failed = 0;
    bool automaticUsed = false;
    for (;;) {
        std::string password;
        bool havePassword = false;
        if (!automaticUsed && ReadAutoLogin() != 0) {
            // Set before the stored password is tried, so that a refused one is not sent again and
            // later passes go to the prompt.
            automaticUsed = true;
            // The protected form is longer than the 127 characters a clear password may have.
            std::string stored =
                ReadConfigString(kSectionPreferences, kKeyAutoLoginPassword, kDefaultAutoLoginPassword, 4096, kConfigFile);
            // A protected value that this user cannot unprotect is no password: ask instead.
            havePassword = UnprotectConfigPassword(stored, password);
            SecureWipe(stored);
        }
        if (!havePassword) {
            CPasswordDlg prompt;
            if (prompt.DoModal() != IDOK) return false;
            password = prompt.m_password;
        }
        login.m_retryInterval = 10000;
        int result = login.Login(password.c_str());
        SecureWipe(password);
        // Counts every attempt, the automatic one included, so a refused stored password leaves
        // two prompts. One that cannot be unprotected costs nothing, since the prompt follows in
        // the same pass.
        ++failed;
        if (result == 1) return true;
        // Result 2 ends the login without another try or the attempts message; results other than
        // 1 and 2 lead to a retry until the third attempt.
        if (result == 2) return false;
        if (failed >= 3) {
            DvgMessageBox(IDS_PASSWORD_ATTEMPTS, MB_OK | MB_ICONWARNING);
            return false;
        }
        login.ResetRequest();
    }
}
