// CRequestDlg: runs one request under a hidden progress dialog. The caller blocks in the
// dialog's modal loop while the rest of the console keeps getting its messages:
//
//   CAlertRequest dlg(REQ_COUNT_ALERTS);            // a family dialog: creates m_connection
//   if (dlg.RunHidden() == 1) count = dlg.m_answer;
//
// The dialog stays invisible for the show delay (2000 ms), then shows "Contacting Server..."
// with Cancel. A failure shows "Error processing server request: %s." with Retry and Cancel; with
// a retry interval (the login) the error goes into the status line instead and a new attempt
// starts every interval. Results: 1 done, 2 cancelled or given up, or the button of the
// bad-password box (4 Retry, 2 Cancel); -1 when the dialog cannot be created.
#pragma once
#include "client/request_socket.h"
#include "framework/dialog.h"
#include "res/resource.h"

// Posted (sent by the login) by a request connection's Finish: wParam the result code.
constexpr UINT WM_REQUEST_DONE = WM_USER + 201;

class CRequestDlg : public CDialog {
public:
    explicit CRequestDlg(UINT templateId = IDD_REQUEST);
    ~CRequestDlg() override;  // deletes the connection

    // Runs the dialog invisibly until the request ends (see above).
    int RunHidden();
    // Makes the connection ready for a new attempt; family dialogs that hold loaded data free it
    // first, then call this.
    virtual void ResetRequest();

    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT OnRequestDone(WPARAM code, LPARAM);
    void OnServerButton() {}

    CRequestSocket* m_connection = nullptr;  // owned
    int m_timerId = 0;
    int m_showDelay = 2000;
    int m_retryInterval = 0;
    int m_showPending = 0;
    int m_inProgress = 0;
    int m_templateId;

protected:
    // Starts an attempt: the connection's ConnectToServer.
    bool StartAttempt();
    void StartTimer(int ms);
    void StopTimer();
    void EndWait();
    // The box of string 21 around the code's text, Retry and Cancel.
    int ShowRequestError(int code);
    void End(int result);

    DECLARE_MESSAGE_MAP()

private:
    bool m_initializing = false;
    bool m_waitShown = false;
    bool m_ended = false;
};

// "Error processing server request: %s." around the text of code.
std::string FormatRequestError(int code);
