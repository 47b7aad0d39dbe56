/*
 * Runs a request inside a modal loop that starts hidden, and turns its result code into the
 * dialog's result. OnInitDialog starts the attempt, OnTimer shows the dialog and paces retries,
 * and OnRequestDone receives the outcome as a window message and ends, retries or reports. One
 * timer serves both the show delay and the retry interval, with m_showPending and m_inProgress
 * telling what a tick means. Whichever path calls End first fixes the result.
 */
#include "client/request_dlg.h"

#include <cstdio>

#include "framework/message_box.h"
#include "framework/res_string.h"
#include "framework/wait_cursor.h"

BEGIN_MESSAGE_MAP(CRequestDlg, CDialog)
ON_MESSAGE(WM_REQUEST_DONE, OnRequestDone)
ON_COMMAND(IDC_SERVER, OnServerButton)
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kTimer = 1;

std::string FormatWith(UINT id, const std::string& text) {
    std::string format = LoadResString(id);
    if (format.empty())
        return text;
    // Replaces the first %s only: "Error: %s." with "timeout" is cut at 7 and copying resumes at
    // 9, giving "Error: timeout."
    size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + text + format.substr(at + 2);
}
}  // namespace

std::string FormatRequestError(int code) {
    return FormatWith(IDS_REQUEST_ERROR, GetRequestErrorText(code));
}

CRequestDlg::CRequestDlg(UINT templateId) : CDialog(templateId), m_templateId(int(templateId)) {}

CRequestDlg::~CRequestDlg() {
    EndWait();
    delete m_connection;
    m_connection = nullptr;
}

int CRequestDlg::RunHidden() {
    if (!m_connection)
        return 2;  // the family could not allocate its connection
    m_ended = false;
    m_showPending = 0;
    m_inProgress = 0;
    int result = int(DoModalHidden());
    StopTimer();
    EndWait();
    return result;
}

void CRequestDlg::ResetRequest() {
    if (m_connection)
        m_connection->Reset();
}

void CRequestDlg::StartTimer(int ms) {
    SetTimer(kTimer, UINT(ms));
    m_timerId = int(kTimer);
}

void CRequestDlg::StopTimer() {
    if (m_timerId && m_hWnd)
        KillTimer(kTimer);
    m_timerId = 0;
}

void CRequestDlg::EndWait() {
    // The flag pairs each DoWaitCursor(1) with one DoWaitCursor(-1), however many paths come
    // through here.
    if (m_waitShown) {
        m_waitShown = false;
        DoWaitCursor(-1);
    }
}

void CRequestDlg::End(int result) {
    if (m_ended)
        return;
    m_ended = true;
    StopTimer();
    EndWait();
    EndDialog(result);
}

bool CRequestDlg::StartAttempt() {
    return m_connection && m_connection->ConnectToServer();
}

BOOL CRequestDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // A failure found while connecting is reported through WM_REQUEST_DONE; the loop has not
    // started yet, so such a report is handled once it runs.
    m_initializing = true;
    bool started = StartAttempt();
    m_initializing = false;
    if (started) {
        m_inProgress = 1;
        m_showPending = 1;
        m_waitShown = true;
        DoWaitCursor(1);
        StartTimer(m_showDelay);
    } else if (m_retryInterval) {
        m_inProgress = 0;
        m_showPending = 0;
        ShowHidden();
        StartTimer(m_retryInterval);
    }
    // No focus while hidden: an invisible dialog would take the activation from the window in
    // front. It takes the focus when it shows.
    return FALSE;
}

void CRequestDlg::OnTimer(UINT_PTR id) {
    if (id != kTimer) {
        CDialog::OnTimer(id);
        return;
    }
    if (m_showPending) {
        StopTimer();
        EndWait();
        m_showPending = 0;
        ShowHidden();
        // With a retry interval, an attempt still unanswered when the delay ends counts as over:
        // the next tick resets the connection and connects again.
        if (m_retryInterval) {
            m_inProgress = 0;
            StartTimer(m_retryInterval);
        }
        return;
    }
    if (!m_inProgress) {
        ResetRequest();
        // Set before the attempt, because a failure delivered during it clears the flag again and
        // so lets the next tick retry.
        m_inProgress = 1;
        SetDlgItemText(IDC_REQUEST_STATUS, LoadResString(IDS_RETRYING));
        StartAttempt();
    }
}

int CRequestDlg::ShowRequestError(int code) {
    return DvgMessageBox(FormatRequestError(code).c_str(), nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
}

LRESULT CRequestDlg::OnRequestDone(WPARAM wParam, LPARAM) {
    int code = int(wParam);
    if (m_initializing) {
        ::PostMessageA(m_hWnd, WM_REQUEST_DONE, wParam, 0);
        return 0;
    }
    if (m_ended)
        return 0;
    m_inProgress = 0;
    if (code == RC_OK) {
        End(1);
    } else if (code == RC_BAD_PASSWORD) {
        StopTimer();
        EndWait();
        int button = ShowRequestError(code);
        End(button);
    } else if (code == RC_CANCELLED) {
        // The cancel has ended the loop already.
    } else if (m_retryInterval) {
        SetDlgItemText(IDC_REQUEST_STATUS, GetRequestErrorText(code));
        // A timer already running is kept, so a failure does not push back the next tick.
        if (!m_timerId)
            StartTimer(m_retryInterval);
    } else {
        EndWait();
        // The dialog can have ended while the box was open, so m_ended is checked again before a
        // new attempt.
        if (ShowRequestError(code) == IDRETRY && !m_ended) {
            ResetRequest();
            if (StartAttempt())
                m_inProgress = 1;
        } else {
            End(2);
        }
    }
    return 0;
}

void CRequestDlg::OnCancel() {
    StopTimer();
    // The connection's own report ends nothing: OnRequestDone ignores RC_CANCELLED, and End below
    // sets the result.
    if (m_connection)
        m_connection->Cancel();
    End(2);
}
