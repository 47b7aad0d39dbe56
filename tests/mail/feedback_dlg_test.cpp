// The feedback dialog from its real template, driven with real messages: input checks, the
// mail file, delivery to the exchangers that the real name server names (refusing, silent and
// storing SMTP servers on loopback), Cancel, and the MAPI and Notepad stand-ins.
#include <gtest/gtest.h>

#include "tests/mail/win_test_support.h"  // winsock2.h before windows.h

#include "framework/message_box.h"
#include "mail/res/feedback_ids.h"
#include "mail/win/feedback_dlg.h"

using namespace mailtest;

namespace {

// RegValue keeps the pointers it is given for key and value names, so these strings have to
// outlive it; the constants and literals used in the tests do.
const char kNtKey[] = "System\\CurrentControlSet\\Services\\Tcpip\\Parameters";
const char kSetupKey[] = "SOFTWARE\\Dorvale\\Vigilox\\Setup";

// Sets (or, with null, removes) a registry value for one test.
class RegValue {
public:
    // Saves what is there, then writes or deletes, and the destructor puts the old state back. The
    // key is created if it is absent, so a test can set a value on a machine that never had the
    // key.
    RegValue(HKEY root, const char* key, const char* name, const char* value) : root_(root), key_(key), name_(name) {
        HKEY h;
        RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
        char old[512];
        DWORD size = sizeof old, type = 0;
        // The old value is read before anything is written. On success size holds the number of
        // bytes stored, terminator included if there is one, so old_ can be written back byte for
        // byte.
        had_ = RegQueryValueExA(h, name, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS;
        if (had_) old_.assign(old, size);
        if (value)
            RegSetValueExA(h, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
        else
            RegDeleteValueA(h, name);
        RegCloseKey(h);
    }
    // Runs also when an ASSERT leaves the test early, so the registry does not keep the test's
    // value. A value that was not there before is deleted instead of being written back empty.
    ~RegValue() {
        HKEY h;
        if (RegOpenKeyExA(root_, key_, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
        if (had_)
            RegSetValueExA(h, name_, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.data()), static_cast<DWORD>(old_.size()));
        else
            RegDeleteValueA(h, name_);
        RegCloseKey(h);
    }

private:
    HKEY root_;
    const char* key_;
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The dialog with hooks for the test: fields typed at start, an action after a delay, and the
// mail host of every attempt as it starts.
class TestFeedbackDlg : public CFeedbackDlg {
public:
    // Called inside DoModal after the base class has filled in its own fields, so text typed here
    // replaces what was put there.
    std::function<void(TestFeedbackDlg&)> onInit;
    std::function<void(TestFeedbackDlg&)> later;
    UINT laterMs = 0;
    std::vector<std::string> hosts;
    // The lParam of each CWM_MAILRESULT in order of arrival, recorded before the base class acts
    // on it.
    std::vector<LPARAM> results;

    BOOL OnInitDialog() override {
        BOOL r = CFeedbackDlg::OnInitDialog();
        if (onInit) onInit(*this);
        if (later) SetTimer(77, laterMs);
        return r;
    }
    // A window timer repeats until it is killed. Timer 77 is stopped before the callback runs, so
    // that the action happens once even if it pumps messages; other identifiers go on to the base
    // dialog.
    void OnTimer(UINT_PTR id) override {
        if (id == 77) {
            KillTimer(77);
            later(*this);
            return;
        }
        CFeedbackDlg::OnTimer(id);
    }
    // Detects a new attempt by comparing the number of exchangers left around the base handler: a
    // drop means that one was taken, and its host is recorded. With three exchangers the first
    // three results each take one, and the last result takes none.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != CWM_MAILRESULT) return CFeedbackDlg::WindowProc(message, wParam, lParam);
        results.push_back(lParam);
        size_t before = ExchangersLeft();
        LRESULT r = CFeedbackDlg::WindowProc(message, wParam, lParam);
        if (ExchangersLeft() < before) hosts.push_back(CurrentMailHost());  // an attempt started
        return r;
    }
    void Type(int id, const std::string& text) { ::SetWindowTextA(GetDlgItemHwnd(id), text.c_str()); }
    // The click is posted, not sent. From onInit it therefore waits in the queue until the modal
    // loop runs, and the dialog is fully initialised when the button handler starts.
    void Click(int id) { ::PostMessageA(GetDlgItemHwnd(id), BM_CLICK, 0, 0); }
    // The texts are chosen for what can go wrong on the way: bytes above 0x7F, line breaks inside
    // a field, and a line that begins with a dot, which SMTP needs to have escaped.
    void FillAndSend(const std::string& email) {
        Type(IDC_FEEDBACK_NAME, "Jos\xE9 M\xFCller");
        Type(IDC_FEEDBACK_COMPANY, "Dorvale S.A.");
        Type(IDC_FEEDBACK_TITLE, "Network administrator");
        Type(IDC_FEEDBACK_EMAIL, email);
        Type(IDC_FEEDBACK_PHONE, "+41 00 000 00 00");
        Type(IDC_FEEDBACK_ADDRESS, "Rue de l'\xC9glise 5\r\n1000 Lausanne");
        Type(IDC_FEEDBACK_COMMENTS, "Tr\xE8s bien.\r\n.A line with a dot\r\nLast line");
        Click(IDOK);
    }
};

// Answers message boxes with IDOK while it is in scope, so no test waits for a user. The handler
// holds this object's address, so do not copy or move it; calls is declared first so that it
// outlives the handler.
struct Boxes {
    std::vector<MessageBoxCall> calls;
    ScopedMessageBoxHandler handler{[this](const MessageBoxCall& c) {
        calls.push_back(c);
        return IDOK;
    }};
};

std::string RunDir() {
    const char* dir = std::getenv("DVG_RUN_DIR");
    return dir ? dir : ".";
}

std::string StandIn(const char* name) {
    const char* bin = std::getenv("DVG_BINARY_DIR");
    return WinePath(std::string(bin ? bin : "") + "/tests/mail/" + name);
}

// Stand-ins for Simple MAPI and Notepad, logging into the test's folder.
struct StandIns {
    std::string mapiLog = WinePath(RunDir() + "/mapi.log");
    std::string notepadLog = WinePath(RunDir() + "/notepad.log");
    explicit StandIns(const char* mapiResult = "0") {
        DeleteFileA(mapiLog.c_str());
        DeleteFileA(notepadLog.c_str());
        SetEnvironmentVariableA("DVG_MAPI_LOG", mapiLog.c_str());
        SetEnvironmentVariableA("DVG_MAPI_RESULT", mapiResult);
        SetEnvironmentVariableA("DVG_NOTEPAD_LOG", notepadLog.c_str());
        CFeedbackDlg::SetMapiLibraryPath(StandIn("standin_mapi.dll"));
        CFeedbackDlg::SetNotepadPath(StandIn("standin_notepad.exe"));
    }
    // An empty string means that nothing was logged, that is, MAPI was not used.
    std::string Mapi() {
        std::string t;
        ReadWholeFile(mapiLog, t);
        return t;
    }
    // Notepad is a separate process, so its log may appear after DoModal has returned. The wait
    // ends when the "show" entry is there or after ten seconds, and whatever was read by then is
    // returned.
    std::string Notepad() {
        std::string t;
        PumpUntil([&] { return ReadWholeFile(notepadLog, t) && t.find("show") != std::string::npos; }, 10000);
        return t;
    }
};

// Searches the numbered mails in the peers' spool for one containing fromLine. Returns its headers
// with the blank line, a "|", and the content of the matching .body file, or an empty string if
// there is no match. If several match, the highest number wins.
std::string StoredBodyFor(const std::string& fromLine) {
    std::string spool = PeersDir() + "/spool";
    std::string found;
    for (int i = 1; i < 10000; ++i) {
        std::string eml;
        // A number with an .env file but no .eml is skipped; the first number with neither ends
        // the search.
        if (!ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".eml"), eml)) {
            std::string env;
            if (!ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".env"), env)) break;
            continue;
        }
        if (eml.find(fromLine) != std::string::npos) {
            ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".body"), found);
            // The 4 keeps the CRLF CRLF that ends the headers. The right side is built from the
            // old value of found, the body, before it is replaced.
            found = eml.substr(0, eml.find("\r\n\r\n") + 4) + "|" + found;
        }
    }
    return found;
}

// The tick count makes the address differ between runs, so that StoredBodyFor does not pick up a
// mail that an earlier test left in the spool.
std::string UniqueEmail(const char* tag) {
    return std::string(tag) + std::to_string(GetTickCount()) + "@example.test";
}

// The controls exist only while the dialog is open, so onInit copies their state into locals and
// the checks follow after DoModal.
TEST(FeedbackDialog, OpensWithItsCaptionStatusAndHiddenReceiptBox) {
    RegValue user(HKEY_LOCAL_MACHINE, kSetupKey, "UserName", "Registered User");
    RegValue company(HKEY_LOCAL_MACHINE, kSetupKey, "CompanyName", "Registered Company");
    TestFeedbackDlg dlg;
    std::string caption, status, name, company2, comments;
    // Each flag starts as the opposite of what is expected, so the test fails if onInit never
    // runs.
    bool commentsVisible = false, statusVisible = false, receiptVisible = true, receiptEnabled = true,
         receiptEnabledAfter = false;
    UINT receiptChecked = 0;
    dlg.onInit = [&](TestFeedbackDlg& d) {
        caption = d.GetWindowText();
        status = d.GetDlgItemText(IDC_FEEDBACK_STATUS);
        name = d.GetDlgItemText(IDC_FEEDBACK_NAME);
        company2 = d.GetDlgItemText(IDC_FEEDBACK_COMPANY);
        // The dialog itself is not shown yet: the controls' own style tells.
        commentsVisible = (::GetWindowLongA(d.GetDlgItemHwnd(IDC_FEEDBACK_COMMENTS), GWL_STYLE) & WS_VISIBLE) != 0;
        statusVisible = (::GetWindowLongA(d.GetDlgItemHwnd(IDC_FEEDBACK_STATUS), GWL_STYLE) & WS_VISIBLE) != 0;
        HWND receipt = d.GetDlgItemHwnd(IDC_FEEDBACK_RECEIPT);
        receiptVisible = (::GetWindowLongA(receipt, GWL_STYLE) & WS_VISIBLE) != 0;
        receiptEnabled = ::IsWindowEnabled(receipt) != FALSE;
        receiptChecked = d.IsDlgButtonChecked(IDC_FEEDBACK_RECEIPT);
        d.Type(IDC_FEEDBACK_EMAIL, "a@b.test");  // EN_CHANGE enables it
        receiptEnabledAfter = ::IsWindowEnabled(receipt) != FALSE;
        d.Click(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(caption, "Vigilox Feedback");
    EXPECT_EQ(status, "Please enter your contact information and comments.");
    EXPECT_EQ(name, "Registered User");
    EXPECT_EQ(company2, "Registered Company");
    EXPECT_TRUE(commentsVisible);
    EXPECT_TRUE(statusVisible);
    EXPECT_FALSE(receiptVisible);
    EXPECT_FALSE(receiptEnabled);
    EXPECT_EQ(receiptChecked, 1u);
    EXPECT_TRUE(receiptEnabledAfter);
}

TEST(FeedbackDialog, RefusedInputKeepsTheDialogAndWritesNoFile) {
    RegValue user(HKEY_LOCAL_MACHINE, kSetupKey, "UserName", nullptr);
    struct Case {
        const char* name;
        const char* email;
        const char* text;
        int focus;
    };
    // The first case has a good address, so only the name can be refused. In the last one the line
    // break would add a Bcc header to the mail if it were let through.
    const Case cases[] = {
        {"", "a@b.test", "Please enter your name", IDC_FEEDBACK_NAME},
        {"Jo", "", "Please enter your e-mail address", IDC_FEEDBACK_EMAIL},
        {"Jo", "jo smith@b.test", "E-mail address is incorrectly formatted.", IDC_FEEDBACK_EMAIL},
        {"Jo", "jo@b.test\r\nBcc: x@y.test", "E-mail address is incorrectly formatted.", IDC_FEEDBACK_EMAIL},
    };
    for (const Case& c : cases) {
        // A file left by another test would hide the result: it is deleted first, so that its
        // absence at the end shows that this refusal wrote nothing.
        std::string file = WinePath(RunDir() + "/REGINFO.TXT");
        DeleteFileA(file.c_str());
        Boxes boxes;
        TestFeedbackDlg dlg;
        int focus = 0;
        std::string status;
        dlg.onInit = [&](TestFeedbackDlg& d) {
            d.Type(IDC_FEEDBACK_NAME, c.name);
            d.Type(IDC_FEEDBACK_EMAIL, c.email);
            d.Click(IDOK);
        };
        // Focus and status have to be read while the dialog is still open. By 500 ms the posted OK
        // click has been handled and the message box answered.
        dlg.later = [&](TestFeedbackDlg& d) {
            focus = ::GetDlgCtrlID(::GetFocus());
            status = d.GetDlgItemText(IDC_FEEDBACK_STATUS);
            d.Click(IDCANCEL);
        };
        dlg.laterMs = 500;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.email;
        ASSERT_EQ(boxes.calls.size(), 1u) << c.email;
        // rfind with position 0 tests for a prefix, so the wording after it is left open.
        EXPECT_EQ(boxes.calls[0].text.rfind(c.text, 0), 0u) << boxes.calls[0].text;
        EXPECT_EQ(boxes.calls[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONEXCLAMATION));
        EXPECT_EQ(focus, c.focus) << c.email;
        EXPECT_EQ(status, "Please enter your contact information and comments.");
        EXPECT_EQ(GetFileAttributesA(file.c_str()), INVALID_FILE_ATTRIBUTES) << "no mail file";
    }
}

TEST(FeedbackDialog, ThreeExchangersAreTriedFromTheLastAnswerAndTheMailArrives) {
    MAIL_NEEDS_PEERS();
    RegValue ns(HKEY_LOCAL_MACHINE, kNtKey, "NameServer", "127.0.0.1");
    StandIns standIns;
    Boxes boxes;
    TestFeedbackDlg dlg;
    dlg.m_appTitle = "Vigilox";
    dlg.m_version = "3.1";
    dlg.m_recipient = "feedback@refusing.test";  // ex3 and ex2 refuse, ex1 stores
    dlg.m_faxNumber = "+41 00 000 00 01";
    std::string email = UniqueEmail("three");
    dlg.onInit = [&](TestFeedbackDlg& d) { d.FillAndSend(email); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Exchangers are taken from the end of the list, hence ex3 before ex1.
    EXPECT_EQ(dlg.hosts, (std::vector<std::string>{"ex3.refusing.test", "ex2.refusing.test", "ex1.refusing.test"}));
    // There is one result more than there are hosts: -1 comes first and starts the first attempt,
    // then each exchanger reports its own outcome.
    EXPECT_EQ(dlg.results, (std::vector<LPARAM>{-1, kSmtpFailed, kSmtpFailed, kSmtpSent}));
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text.rfind("Your comments have been sent successfully.\nYou should receive", 0), 0u);
    EXPECT_NE(boxes.calls[0].text.find("in the file REGINFO.TXT to Dorvale at +41 00 000 00 01."), std::string::npos)
        << boxes.calls[0].text;
    EXPECT_TRUE(standIns.Mapi().empty());
    EXPECT_EQ(CFeedbackDlg::ExchangersLeft(), 0u);

    // The stored mail: the header lines of the file and the body as composed.
    std::string stored = StoredBodyFor("From: " + email + "\r\n");
    ASSERT_FALSE(stored.empty());
    // Splits at the first "|", which StoredBodyFor puts between headers and body; none of the
    // headers expected here contains one.
    std::string headers = stored.substr(0, stored.find('|')), body = stored.substr(stored.find('|') + 1);
    EXPECT_EQ(headers.rfind("Date: ", 0), 0u);
    EXPECT_NE(headers.find("\r\nSubject: Vigilox Comments\r\nTo: feedback@refusing.test\r\nMessage-ID: <"),
              std::string::npos) << headers;
    EXPECT_NE(headers.find(">\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
                           "Content-Transfer-Encoding: quoted-printable\r\n\r\n"), std::string::npos);
    // The stored body equals the composed one, so the transfer encoding and the dot escaping have
    // been undone on the way: ".A line with a dot" arrives with a single dot.
    EXPECT_EQ(body, dlg.Body());
    // Spelled out as well, since comparing with Body() alone would not notice a mistake made in
    // Body() itself.
    EXPECT_EQ(body, "Vigilox v3.1 comments\r\nJos\xE9 M\xFCller\r\nDorvale S.A.\r\nNetwork administrator\r\n"
                    "e-mail:" + email + "\r\nPhone: +41 00 000 00 00\r\nRue de l'\xC9glise 5\r\n1000 Lausanne\r\n"
                    "Comments:\r\nTr\xE8s bien.\r\n.A line with a dot\r\nLast line");
    std::string file;
    ASSERT_TRUE(ReadWholeFile(WinePath(RunDir() + "/REGINFO.TXT"), file));
    EXPECT_EQ(file.substr(file.find("\r\n\r\n") + 4), dlg.Body());  // the file holds it as typed
}

TEST(FeedbackDialog, ASilentExchangerIsLeftAfterThirtySecondsThenCancelAndANewSend) {
    MAIL_NEEDS_PEERS();
    RegValue ns(HKEY_LOCAL_MACHINE, kNtKey, "NameServer", "127.0.0.1");
    StandIns standIns;
    // silent.silent.test (tried first) accepts and never greets, until the client hangs up.
    std::atomic<bool> over{false};
    // Stands in for an SMTP server on port 25 that says nothing. The loop ends when the client
    // closes or when over is set.
    ScriptedPeer silent("127.0.0.34", 25, [&](PeerConnection& c) {
        while (!c.ReadToClose() && !over) {
        }
    });
    // setOver is declared after silent and so is destroyed before it. The loop has then been told
    // to end by the time the peer is torn down, also when an ASSERT returns early.
    struct Over {
        std::atomic<bool>& flag;
        ~Over() { flag = true; }
    } setOver{over};
    ASSERT_TRUE(silent.ok());
    {
        Boxes boxes;
        TestFeedbackDlg dlg;
        dlg.m_appTitle = "Vigilox";
        dlg.m_recipient = "feedback@silent.test";
        std::string email = UniqueEmail("silent");
        dlg.onInit = [&](TestFeedbackDlg& d) { d.FillAndSend(email); };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.hosts, (std::vector<std::string>{"silent.silent.test", "ok.silent.test"}));
        // The silent exchanger yields kSmtpAborted rather than kSmtpFailed, and the next one is
        // tried all the same.
        EXPECT_EQ(dlg.results, (std::vector<LPARAM>{-1, kSmtpAborted, kSmtpSent}));
        ASSERT_EQ(boxes.calls.size(), 1u);
        EXPECT_FALSE(StoredBodyFor("From: " + email + "\r\n").empty());
    }
    // Cancel while the silent exchanger is being tried: the dialog closes and nothing follows.
    {
        Boxes boxes;
        TestFeedbackDlg dlg;
        dlg.m_recipient = "feedback@silent.test";
        dlg.onInit = [&](TestFeedbackDlg& d) { d.FillAndSend(UniqueEmail("cancel")); };
        dlg.later = [](TestFeedbackDlg& d) { d.Click(IDCANCEL); };
        // Late enough for the first attempt to have started, early enough for the silent exchanger
        // not to have been given up yet.
        dlg.laterMs = 1500;
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.hosts, std::vector<std::string>{"silent.silent.test"});
        EXPECT_TRUE(boxes.calls.empty());
        // ok.silent.test was still waiting at this point, so zero shows that Cancel dropped the
        // list instead of using it up. The count is shared by the whole class and would otherwise
        // reach the next dialog.
        EXPECT_EQ(CFeedbackDlg::ExchangersLeft(), 0u);
        // Messages still on their way from the cancelled attempt are dispatched before another
        // dialog opens.
        PumpFor(300);
    }
    // The dialog opened again sends from a clean state.
    Boxes boxes;
    TestFeedbackDlg dlg;
    dlg.m_recipient = "feedback@refusing.test";
    std::string email = UniqueEmail("again");
    dlg.onInit = [&](TestFeedbackDlg& d) { d.FillAndSend(email); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.hosts.size(), 3u);
    EXPECT_EQ(dlg.results.back(), kSmtpSent);
    EXPECT_FALSE(StoredBodyFor("From: " + email + "\r\n").empty());
}

TEST(FeedbackDialog, WithoutNameServersMapiIsTriedAndThenNotepad) {
    for (bool mapiWorks : {true, false}) {
        // A null value removes NameServer for the length of one pass.
        RegValue ns(HKEY_LOCAL_MACHINE, kNtKey, "NameServer", nullptr);
        StandIns standIns(mapiWorks ? "0" : "2");
        Boxes boxes;
        TestFeedbackDlg dlg;
        dlg.m_appTitle = "Vigilox";
        dlg.m_recipient = "feedback@example.test";
        dlg.m_faxNumber = "+41 00";
        dlg.onInit = [&](TestFeedbackDlg& d) { d.FillAndSend("someone@example.test"); };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        // The single -1 with no exchanger outcome after it leads straight to MAPI.
        EXPECT_EQ(dlg.results, std::vector<LPARAM>{-1});
        std::string mapi = standIns.Mapi();
        EXPECT_NE(mapi.find("session 0\nwindow yes\nflags 1\nreserved 0\nsubject Vigilox Comments\n"
                            "originator none\nfiles 0\nrecipients 1\nto class 1 address SMTP:feedback@example.test\n"),
                  std::string::npos) << mapi;
        EXPECT_NE(mapi.find("body\n" + dlg.Body() + "\nend\n"), std::string::npos);
        ASSERT_EQ(boxes.calls.size(), 1u);
        if (mapiWorks) {
            EXPECT_EQ(boxes.calls[0].text.rfind("Your comments have been sent successfully.", 0), 0u);
            // Gives a Notepad started by mistake time to write its log before the absence of that
            // log is checked.
            PumpFor(300);
            std::string t;
            EXPECT_FALSE(ReadWholeFile(standIns.notepadLog, t));
        } else {
            EXPECT_EQ(boxes.calls[0].text,
                      "Vigilox was unable to send your comments directly.\nPlease fax the information in the file "
                      "REGINFO.TXT to Dorvale at +41 00,\nor mail it to feedback@example.test.");
            std::string notepad = standIns.Notepad();
            // The file name is passed in quotes, and SW_SHOWNOACTIVATE opens the window without
            // taking the focus.
            EXPECT_NE(notepad.find("\"REGINFO.TXT\"\nshow " + std::to_string(SW_SHOWNOACTIVATE)), std::string::npos)
                << notepad;
        }
    }
}

// The folder in m_fileName does not exist, so the file cannot be created. Name server and
// recipient are those of a delivery that works, which leaves the missing file as the reason why no
// host is tried.
TEST(FeedbackDialog, AMailFileThatCannotBeWrittenGoesToMapiOnly) {
    MAIL_NEEDS_PEERS();
    RegValue ns(HKEY_LOCAL_MACHINE, kNtKey, "NameServer", "127.0.0.1");
    StandIns standIns;
    Boxes boxes;
    TestFeedbackDlg dlg;
    dlg.m_recipient = "feedback@refusing.test";
    dlg.m_fileName = "no-such-folder\\REGINFO.TXT";
    dlg.onInit = [&](TestFeedbackDlg& d) { d.FillAndSend("someone@example.test"); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.hosts.empty()) << "no exchanger was given a mail that is not there";
    // MAPI is handed the composed text itself, so it does not depend on the file.
    EXPECT_NE(standIns.Mapi().find("body\n" + dlg.Body() + "\nend\n"), std::string::npos);
}

}  // namespace
