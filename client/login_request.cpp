/*
 * Sends password digests to the service and applies the answer to the console's shared access
 * state. Login creates the socket and runs the dialog; the socket builds the request, parses the
 * reply into theWriteLock, g_loginRestriction and g_fullAccess, and reports through Finish, which
 * sends the result code to the dialog window. The digests stay in the socket until its destructor
 * wipes them, so the request can be built again after Reset without the password.
 */
#include "client/login_request.h"

#include "app/settings.h"
#include "client/login_protocol.h"
#include "client/password_digest.h"
#include "client/write_lock.h"
#include "framework/message_box.h"
#include "framework/res_string.h"

bool (*g_editServerSettingsHook)() = nullptr;

namespace {
void DigestCopy(const char* password, unsigned char digest[8]) {
    // A null password is digested like an empty one.
    std::string copy = password ? password : "";
    DigestPasswordBytes(copy.data(), copy.size(), digest);
    WipeSecret(copy.data(), copy.size());
}
}  // namespace

CLoginSocket::CLoginSocket(CRequestDlg* dialog, const char* password1, const char* password2)
    : m_dialog(dialog) {
    DigestCopy(password1, m_digest1);
    DigestCopy(password2, m_digest2);
}

CLoginSocket::~CLoginSocket() {
    WipeSecret(m_digest1, sizeof m_digest1);
    WipeSecret(m_digest2, sizeof m_digest2);
}

void CLoginSocket::BuildRequest(unsigned char* frame) {
    int length = BuildLoginPayload(m_digest1, m_digest2, m_flag, frame + kFrameHeaderSize);
    SetFramePayloadLength(frame, uint16_t(length));
}

int CLoginSocket::HandleReply(char* data, unsigned length, int more) {
    int code;
    if (!more && length == 0) {
        code = RC_CONNECTION_LOST;  // the reply ended before an answer
    } else {
        uint32_t access = 0;
        code = ParseLoginReply(data, length, &access);
        if (code == RC_OK) {
            ApplyLoginAnswer(access, theWriteLock.m_mode, g_loginRestriction);
            // Read after ApplyLoginAnswer, which may just have moved the mode to WLM_READ_ONLY.
            g_fullAccess = theWriteLock.m_mode != WLM_READ_ONLY;
        }
    }
    Finish(code);
    return 0;  // closed as soon as the answer is handled: no trailer
}

void CLoginSocket::Finish(int code) {
    if (m_state)
        return;
    // Set before the base call and the message, so a nested or second Finish returns at once until
    // Reset clears it.
    m_state = 1;
    CRequestSocket::Finish(code);
    if (m_dialog && m_dialog->m_hWnd)
        ::SendMessageA(m_dialog->m_hWnd, WM_REQUEST_DONE, WPARAM(code), 0);
}

void CLoginSocket::Reset() {
    m_state = 0;
    CRequestSocket::Reset();
}

BEGIN_MESSAGE_MAP(CLoginRequest, CRequestDlg)
ON_COMMAND(IDC_SERVER, OnServer)
END_MESSAGE_MAP()

int CLoginRequest::Login(const char* password) {
    for (;;) {
        // When allocation fails, m_connection becomes null, so deleting it again on the next round
        // does nothing.
        delete m_connection;
        m_connection = new (std::nothrow) CLoginSocket(this, password, password);
        if (m_connection)
            return RunHidden();
        std::string text = FormatRequestError(RC_NO_MEMORY);
        if (DvgMessageBox(text.c_str(), nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return 2;
    }
}

BOOL CLoginRequest::OnInitDialog() {
    if (g_serviceJustStarted)
        SetDlgItemText(IDC_LOGIN_WAITING, LoadResString(IDS_WAITING_FOR_SERVICE));
    if (HWND server = GetDlgItemHwnd(IDC_SERVER))
        ::EnableWindow(server, (g_appFlags & 4) == 0);
    return CRequestDlg::OnInitDialog();
}

void CLoginRequest::OnServer() {
    if (g_editServerSettingsHook && g_editServerSettingsHook())
        OnCancel();
}
