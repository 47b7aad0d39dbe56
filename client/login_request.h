// The login (request code 6): two digests of the password; the answer makes the console
// writable, read-only, or read-only restricted to one group of users.
//
//   CLoginRequest login;
//   login.m_retryInterval = 10000;
//   int result = login.Login(password);   // 1 done, 2 cancelled, 4 Retry after a bad password
#pragma once
#include <string>

#include "client/request_dlg.h"

class CLoginSocket : public CRequestSocket {
public:
    // The digests are made here; the copies of the password are wiped at once.
    CLoginSocket(CRequestDlg* dialog, const char* password1, const char* password2);
    ~CLoginSocket() override;

    void BuildRequest(unsigned char* frame) override;
    int HandleReply(char* data, unsigned length, int more) override;
    // Tells the dialog synchronously (WM_REQUEST_DONE is sent), so its status line shows a
    // failure before it goes on.
    void Finish(int code) override;
    void Reset() override;

    CRequestDlg* m_dialog;
    unsigned char m_digest1[8];
    unsigned char m_digest2[8];
    uint32_t m_flag = 1;
    int m_state = 0;  // 1 once finished
};

class CLoginRequest : public CRequestDlg {
public:
    CLoginRequest() : CRequestDlg(IDD_LOGIN_REQUEST) {}

    // Runs one login attempt; the connection of an earlier attempt is replaced.
    int Login(const char* password);

    BOOL OnInitDialog() override;
    void OnServer();

    DECLARE_MESSAGE_MAP()
};

// The Server button: runs the server settings (the preferences sheet at its server page) and
// returns true when the server address was changed. Set by the application; null: no sheet.
extern bool (*g_editServerSettingsHook)();
