/*
 * Takes a feedback mail from input to delivery. OnOK has ComposeMail read the controls and write
 * the mail file, collects the exchangers, and then sends CWM_MAILRESULT to the dialog itself with
 * -1 as a start signal. OnMailResult is the hub from there: it opens one SMTP conversation,
 * returns to the message loop, and is entered again by the result that the conversation posts,
 * until the mail is sent or the list runs out and MAPI or Notepad takes over. The list and the
 * conversation live outside the dialog object, so the closing paths have to clear them.
 */
#include "mail/win/feedback_dlg.h"

#include <mapi.h>

#include "framework/app.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "mail/feedback_mail.h"
#include "mail/mail_text.h"
#include "mail/res/feedback_ids.h"
#include "mail/win/mx_query.h"

namespace {

constexpr UINT_PTR kAttemptTimer = 1;
constexpr UINT kAttemptMs = 30000;
constexpr unsigned short kSmtpPort = 25;

// Kept for the whole process.
bool eventWindowCreated = false;
std::vector<std::string> exchangers;
size_t exchangersLeft = 0;
std::unique_ptr<CSMTPWndNotify> conversation;
std::string mailHost;
std::string mapiPath;
std::string notepadPath;

std::string SystemFile(bool windowsFolder, const char* name) {
    char dir[MAX_PATH] = {};
    UINT n = windowsFolder ? GetWindowsDirectoryA(dir, MAX_PATH) : GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return name;
    return std::string(dir) + "\\" + name;
}

void FreeExchangers() {
    exchangers.clear();
    exchangersLeft = 0;
}

// A value of the installation key, at most 256 bytes; empty when there is none.
std::string SetupValue(const char* name) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Dorvale\\Vigilox\\Setup", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return std::string();
    // One byte more than the 256 offered to the query, so the terminator written at value[size]
    // fits even when the data fills all 256; registry text need not be stored with one.
    char value[257] = {};
    DWORD type = 0, size = 256;
    LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ || size > 256) return std::string();
    value[size] = '\0';
    return value;
}

}  // namespace

BEGIN_MESSAGE_MAP(CFeedbackDlg, CDialog)
    ON_MESSAGE(CWM_MAILRESULT, OnMailResult)
    ON_EN_CHANGE(IDC_FEEDBACK_EMAIL, OnChangeEmail)
    ON_MESSAGE(WM_PAINT, OnPaint)
    ON_MESSAGE(WM_QUERYDRAGICON, OnQueryDragIcon)
END_MESSAGE_MAP()

CFeedbackDlg::CFeedbackDlg(CWnd* parent) : CDialog(IDD_FEEDBACK, parent) {
    m_icon = LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_APP_ICON));
}

CFeedbackDlg::~CFeedbackDlg() {
    if (m_timer && m_hWnd) KillTimer(m_timer);
    if (conversation) {
        // Aborting with false posts no result to a window that is going away. The conversation
        // goes before the stream because it reads from it.
        conversation->Abort(false);
        conversation.reset();
    }
    m_mailStream.reset();
}

void CFeedbackDlg::SetMapiLibraryPath(const std::string& path) { mapiPath = path; }
void CFeedbackDlg::SetNotepadPath(const std::string& path) { notepadPath = path; }
size_t CFeedbackDlg::ExchangersLeft() { return exchangersLeft; }
const std::string& CFeedbackDlg::CurrentMailHost() { return mailHost; }

void CFeedbackDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_FEEDBACK_ADDRESS, m_address);
    DDX_Text(dx, IDC_FEEDBACK_COMPANY, m_company);
    DDX_Text(dx, IDC_FEEDBACK_EMAIL, m_email);
    DDX_Text(dx, IDC_FEEDBACK_PHONE, m_phone);
    DDX_Check(dx, IDC_FEEDBACK_RECEIPT, m_returnReceipt);
    DDX_Text(dx, IDC_FEEDBACK_COMMENTS, m_comments);
    DDX_Text(dx, IDC_FEEDBACK_TITLE, m_title);
    DDX_Text(dx, IDC_FEEDBACK_COMMENTS_LABEL, m_commentsLabel);
    DDX_Text(dx, IDC_FEEDBACK_STATUS, m_status);
    DDX_Text(dx, IDC_FEEDBACK_NAME, m_name);
}

BOOL CFeedbackDlg::OnInitDialog() {
    if (m_icon) {
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_icon));
        SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_icon));
    }
    SetWindowText(LoadResString(IDS_MAIL_CAPTION));
    ::ShowWindow(GetDlgItemHwnd(IDC_FEEDBACK_COMMENTS), SW_SHOW);
    ::ShowWindow(GetDlgItemHwnd(IDC_FEEDBACK_STATUS), SW_SHOW);
    ::ShowWindow(GetDlgItemHwnd(IDC_FEEDBACK_RECEIPT), SW_HIDE);
    ::EnableWindow(GetDlgItemHwnd(IDC_FEEDBACK_RECEIPT), FALSE);
    m_status = LoadResString(IDS_MAIL_ENTER);
    // A window that another part of the program made already serves as well.
    if (!eventWindowCreated)
        eventWindowCreated = CreateWinsockEventWindow(AfxGetInstanceHandle(), FALSE) != FALSE ||
                             ::IsWindow(GetWinsockEventWindow());
    m_recipients.push_back(m_recipient);
    if (m_fileName.empty()) m_fileName = "REGINFO.TXT";
    if (m_name.empty()) m_name = SetupValue("UserName");
    if (m_company.empty()) m_company = SetupValue("CompanyName");
    m_returnReceipt = 1;
    return CDialog::OnInitDialog();  // writes the fields to the controls
}

// Writes this one control directly and leaves the user's input in the others alone. The immediate
// repaint matters because the caller may go on to block, as OnOK does in the MX query.
void CFeedbackDlg::SetStatus(UINT id) {
    m_status = LoadResString(id);
    SetDlgItemText(IDC_FEEDBACK_STATUS, m_status);
    HWND status = GetDlgItemHwnd(IDC_FEEDBACK_STATUS);
    ::ShowWindow(status, SW_SHOW);
    ::UpdateWindow(status);
}

void CFeedbackDlg::FocusControl(int id) {
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItemHwnd(id)), TRUE);
}

void CFeedbackDlg::OnChangeEmail() {
    ::EnableWindow(GetDlgItemHwnd(IDC_FEEDBACK_RECEIPT),
                   ::GetWindowTextLengthA(GetDlgItemHwnd(IDC_FEEDBACK_EMAIL)) > 0);
}

// Gathers and checks the input, then builds the body, the headers and the file. False means an
// input was refused and the user was told; a failed write still gives true and shows in
// m_fileWritten.
bool CFeedbackDlg::ComposeMail() {
    UpdateData(true);
    SetStatus(IDS_MAIL_CHECKING);
    FeedbackFields fields{m_name, m_company, m_title, m_email, m_phone, m_address, m_comments};
    struct Refusal {
        FeedbackInputCheck check;
        UINT text;
        int control;
    };
    // Ties a check result to its message and the control to return to. A result that is not in the
    // table passes, so a new kind of refusal needs a row here.
    static const Refusal refusals[] = {
        {FeedbackInputCheck::kNoName, IDS_MAIL_NO_NAME, IDC_FEEDBACK_NAME},
        {FeedbackInputCheck::kNoEmail, IDS_MAIL_NO_EMAIL, IDC_FEEDBACK_EMAIL},
        {FeedbackInputCheck::kBadEmail, IDS_MAIL_BAD_EMAIL, IDC_FEEDBACK_EMAIL},
    };
    FeedbackInputCheck check = CheckFeedbackInput(fields);
    for (const Refusal& r : refusals) {
        if (check != r.check) continue;
        DvgMessageBox(r.text, MB_OK | MB_ICONEXCLAMATION);
        FocusControl(r.control);
        return false;
    }
    m_receipt = m_returnReceipt == 1 && !m_email.empty();
    m_body = BuildFeedbackBody(fields, m_appTitle, m_version);
    std::string host = LocalHostName(100);
    FeedbackHeaders headers{FormatMailDate(), m_email, m_appTitle, m_recipient,
                            MakeMessageId(host.empty() ? LastSmtpHost() : host)};
    std::string text = BuildFeedbackMailFile(headers, m_body);
    // Binary mode keeps the line ends as built; text mode would turn each \n into \r\n.
    std::ofstream out(m_fileName, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffered rest, so a full disk may show up just here; the stream's state
    // has to be read after it.
    out.close();
    // A file that could not be written is never handed to SMTP: MAPI gets the body instead.
    m_fileWritten = !out.fail();
    return true;
}

void CFeedbackDlg::OnOK() {
    // Delivery runs over several messages while the dialog stays responsive, so a second Send must
    // be turned away until it ends.
    if (m_sending) return;
    if (!ComposeMail()) {
        SetStatus(IDS_MAIL_ENTER);
        return;
    }
    if (eventWindowCreated) {
        m_sending = true;
        ::EnableWindow(GetDlgItemHwnd(IDOK), FALSE);
        SetStatus(IDS_MAIL_LOCATING);
        FreeExchangers();
        std::string domain = m_mailDomain.empty() ? MailDomainOf(m_recipient) : m_mailDomain;
        if (m_fileWritten && QueryMxHosts(domain.c_str(), exchangers) > 0) {
            exchangersLeft = exchangers.size();
            SetStatus(IDS_MAIL_SMTP);
        } else {
            FreeExchangers();
        }
        // Runs the handler before returning. -1 is none of the results 0, 1 and 2, so it acts as a
        // start; with an empty list the handler goes straight on to MAPI.
        SendMessage(CWM_MAILRESULT, static_cast<WPARAM>(-1), static_cast<LPARAM>(-1));
        return;
    }
    // Without the event window neither SMTP nor MAPI is tried. The dialog stays open and m_sending
    // stays false, so the user can press Send again.
    StartNotepad(SW_SHOWNORMAL);
    ShowUnsent();
}

// Order matters: the timer stops first so that it cannot cut short the next attempt, and the
// conversation goes before the stream it holds a pointer to.
void CFeedbackDlg::EndAttempt() {
    if (m_timer) {
        KillTimer(m_timer);
        m_timer = 0;
    }
    conversation.reset();
    m_mailStream.reset();
}

// With exchangers {a, b} the start takes b (count 2 to 1), its failure brings a call that takes a
// (1 to 0), and the next failure skips the loop and reaches MAPI.
LRESULT CFeedbackDlg::OnMailResult(WPARAM, LPARAM lParam) {
    // Destroying the conversation here is possible because it posts its result: its own code has
    // returned before this runs.
    if (conversation) EndAttempt();
    if (lParam == kSmtpSent) {
        FreeExchangers();
        EndDialog(IDOK);
        ShowSuccess();
        return 0;
    }
    // Start, aborted or failed: the next exchanger, the last answer first.
    while (exchangersLeft > 0) {
        mailHost = exchangers[--exchangersLeft];
        // Opened anew per attempt, so an exchanger gets the mail from its first byte however far
        // the last one read.
        m_mailStream = std::make_unique<std::ifstream>(m_fileName, std::ios::binary);
        if (!m_mailStream->good()) {
            m_mailStream.reset();
            FreeExchangers();  // the file has gone: no exchanger can get it
            break;
        }
        conversation = std::make_unique<CSMTPWndNotify>(m_hWnd, CWM_MAILRESULT, 0);
        // Three silent exchangers thus cost about 90 seconds before MAPI gets its turn.
        m_timer = SetTimer(kAttemptTimer, kAttemptMs);
        conversation->Send(mailHost.c_str(), kSmtpPort, m_mailStream.get(), m_recipient.c_str(),
                           &m_recipients);
        return 0;
    }
    FreeExchangers();
    SetStatus(IDS_MAIL_MAPI);
    bool sent = SendViaMapi();
    if (!sent) {
        StartNotepad(SW_SHOWNOACTIVATE);
        ShowUnsent();
    }
    EndDialog(IDOK);
    if (sent) ShowSuccess();
    return 0;
}

void CFeedbackDlg::OnTimer(UINT_PTR id) {
    if (id != kAttemptTimer) return;
    // Windows timers repeat until killed, so this one is stopped before the abort.
    if (m_timer) KillTimer(m_timer);
    m_timer = 0;
    if (conversation) conversation->Abort(true);  // its result 0 brings the next exchanger
}

void CFeedbackDlg::OnCancel() {
    if (conversation) {
        // With true the abort would post a result, and OnMailResult could go on delivering after
        // the user has cancelled.
        conversation->Abort(false);
        EndAttempt();
    }
    if (m_timer) KillTimer(m_timer);
    m_timer = 0;
    FreeExchangers();
    m_sending = false;
    CDialog::OnCancel();
}

// Sends m_body rather than the file, so it works when the file could not be written. True needs
// both the entry point found and a zero return.
bool CFeedbackDlg::SendViaMapi() {
    OSVERSIONINFOA info = {};
    info.dwOSVersionInfoSize = sizeof info;
    if (GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) return false;
    // By full path: a mapi32.dll planted in the current or the program's folder is never loaded.
    std::string path = mapiPath.empty() ? SystemFile(false, "mapi32.dll") : mapiPath;
    HMODULE mapi = LoadLibraryA(path.c_str());
    if (!mapi) return false;
    auto send = reinterpret_cast<LPMAPISENDMAIL>(
        reinterpret_cast<void*>(GetProcAddress(mapi, "MAPISendMail")));
    ULONG result = 1;
    if (send) {
        std::string subject = m_appTitle + " Comments";
        std::string address = "SMTP:" + m_recipient;
        std::string name = m_recipient;
        MapiRecipDesc recipient = {};
        recipient.ulRecipClass = MAPI_TO;
        // The MAPI structures take writable char pointers and hold no copies, so these local
        // strings must live until the call returns.
        recipient.lpszName = &name[0];
        recipient.lpszAddress = &address[0];
        MapiMessage message = {};
        message.lpszSubject = &subject[0];
        message.lpszNoteText = &m_body[0];
        message.nRecipCount = 1;
        message.lpRecips = &recipient;
        result = send(0, reinterpret_cast<ULONG_PTR>(m_hWnd), &message, MAPI_LOGON_UI, 0);
    }
    FreeLibrary(mapi);
    return send && result == 0;
}

void CFeedbackDlg::StartNotepad(int show) {
    std::string exe = notepadPath.empty() ? SystemFile(true, "notepad.exe") : notepadPath;
    // The quotes keep a path with blanks as one argument, for example "C:\My Files\REGINFO.TXT".
    std::string command = "\"" + exe + "\" \"" + m_fileName + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION pi = {};
    if (CreateProcessA(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void CFeedbackDlg::ShowUnsent() {
    std::string text = FillPlaceholders(LoadResString(IDS_MAIL_UNSENT), {m_fileName, m_faxNumber, m_recipient});
    DvgMessageBox(text.c_str());
}

void CFeedbackDlg::ShowSuccess() {
    std::string text = m_receipt
                           ? FillPlaceholders(LoadResString(IDS_MAIL_SENT_RECEIPT), {m_fileName, m_faxNumber})
                           : LoadResString(IDS_MAIL_SENT);
    DvgMessageBox(text.c_str(), nullptr, MB_OK | MB_ICONINFORMATION);
}

LRESULT CFeedbackDlg::OnPaint(WPARAM, LPARAM) {
    if (!IsIconic(m_hWnd) || !m_icon) return Default();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    RECT r;
    GetClientRect(&r);
    // Centres the icon, rounding an odd gap up: a client area 35 wide with an icon of 32 gives (35
    // - 32 + 1) / 2 = 2.
    int x = (r.right - r.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
    int y = (r.bottom - r.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
    DrawIcon(dc, x, y, m_icon);
    EndPaint(m_hWnd, &ps);
    return 0;
}

LRESULT CFeedbackDlg::OnQueryDragIcon(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_icon); }
