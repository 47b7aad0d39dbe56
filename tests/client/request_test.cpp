// The request machinery against the sample service: the hidden progress dialog, login, the
// write lock, report queries and their faults, and which requests send "DONE".
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "client/login_request.h"
#include "client/reply_tokens.h"
#include "client/report_data.h"
#include "client/report_socket.h"
#include "client/request_dlg.h"
#include "client/write_lock.h"
#include "framework/message_box.h"
#include "framework/wait_cursor.h"
#include "tests/client/sample_service.h"

namespace {

// A request family for the tests: the node list (code 7), whose reply is read to its end.
class CProbeSocket : public CRequestDlgSocket {
public:
    using CRequestDlgSocket::CRequestDlgSocket;
    // The payload goes behind the space left for the frame header and is three big-endian 16-bit
    // words, hence the length of 6.
    void BuildRequest(unsigned char* frame) override {
        unsigned char* p = frame + kFrameHeaderSize;
        PutU16BE(p, REQ_GET_NODES);
        PutU16BE(p + 2, 0);
        PutU16BE(p + 4, 1);
        SetFramePayloadLength(frame, 6);
    }
    // A call with more set counts one frame of data; the call with more at zero marks the end of
    // the reply. An end that comes before any data frame is reported as RC_INCOMPLETE, so an empty
    // reply does not pass for success.
    int HandleReply(char* data, unsigned length, int more) override {
        ++handled;
        if (IsErrorReply(data, length)) {
            Finish(ErrorReplyCode(data, length));
            return 0;
        }
        if (!more) {
            Finish(frames ? RC_OK : RC_INCOMPLETE);
            return 1;
        }
        ++frames;
        return 1;
    }
    // Samples the window and the wait cursor before the base class ends the request, so the values
    // describe the dialog while it was still running. The m_done test keeps a later call from
    // overwriting them.
    void Finish(int code) override {
        if (!m_done && m_dialog && m_dialog->m_hWnd) {
            visibleAtEnd = ::IsWindowVisible(m_dialog->m_hWnd) != FALSE;
            waitCursorAtEnd = WaitCursorCount();
        }
        CRequestDlgSocket::Finish(code);
    }
    int handled = 0;
    int frames = 0;
    bool visibleAtEnd = false;
    int waitCursorAtEnd = 0;
};

class CProbeDlg : public CRequestDlg {
public:
    // The same socket is kept twice: m_connection is what the dialog works with, probe gives tests
    // the counters without a cast. Tests read probe after RunHidden has returned, so it must stay
    // valid as long as the dialog object does.
    CProbeDlg() { m_connection = probe = new CProbeSocket(this); }
    CProbeSocket* probe;
};

// Runs fn every 50 ms from a thread timer while the test's modal loops run.
class Ticker {
public:
    // A timer without a window is delivered through the thread's message queue, so fn runs only
    // while this thread pumps messages. The timer procedure receives no context pointer, which is
    // why the function is static and only one Ticker can be alive at a time.
    explicit Ticker(std::function<void()> fn) {
        current_ = std::move(fn);
        id_ = ::SetTimer(nullptr, 0, 50, &Ticker::Proc);
    }
    ~Ticker() {
        ::KillTimer(nullptr, id_);
        // KillTimer does not remove a WM_TIMER that is already queued. Emptying the function makes
        // such a late tick do nothing instead of calling a lambda whose captured locals are gone.
        current_ = nullptr;
    }

private:
    // A tick can arrive while an earlier one is still inside current_, for instance when the
    // callback itself runs a message loop. Callbacks that must act once therefore set their flag
    // before they act.
    static void CALLBACK Proc(HWND, UINT, UINT_PTR, DWORD) {
        if (current_)
            current_();
    }
    static std::function<void()> current_;
    UINT_PTR id_;
};
std::function<void()> Ticker::current_;

// Counts ResetRequest calls, which the retry test reads as the number of connection attempts.
class CountingLogin : public CLoginRequest {
public:
    void ResetRequest() override {
        ++resets;
        CLoginRequest::ResetRequest();
    }
    int resets = 0;
};

// Until it shows, the progress dialog waits among the message-only windows (which Wine's
// FindWindow also searches).
HWND ProgressWindow() {
    HWND w = ::FindWindowA(nullptr, "Contacting Server...");
    return w ? w : ::FindWindowExA(HWND_MESSAGE, nullptr, nullptr, "Contacting Server...");
}

// A message-only window is never visible, so there is no second search here. The visibility test
// is still needed because the first search can return a window that is hidden.
HWND VisibleProgressWindow() {
    HWND w = ::FindWindowA(nullptr, "Contacting Server...");
    return w && ::IsWindowVisible(w) ? w : nullptr;
}

void ClickCancel(HWND dialog) {
    // SendMessage returns only after the click has been handled, so the cancel has taken effect
    // when this function ends. Without a Cancel button nothing happens.
    if (HWND button = ::GetDlgItem(dialog, IDCANCEL))
        ::SendMessageA(button, BM_CLICK, 0, 0);
}

std::string DlgText(HWND dialog, int id) {
    // The buffer starts zeroed, so a missing control yields an empty string; text beyond 255
    // characters is cut.
    char text[256] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

class RequestTest : public ::testing::Test {
protected:
    // The server address, the write lock and the login restriction are globals that outlive a
    // test. They are put back here so that a lock or login from one test does not decide the
    // result of the next.
    void SetUp() override {
        InitSocketsOnce();
        std::strcpy(g_serverAddress, "127.0.0.1");
        theWriteLock.m_mode = WLM_NOT_LOGGED_IN;
        theWriteLock.m_nesting = 0;
        g_loginRestriction = 0;
    }
    // StartService and some tests point the port at a temporary listener; this restores the normal
    // one.
    void TearDown() override { g_serverPort = kServicePort; }

    // The port is switched only after the service has started, so a failed start leaves
    // g_serverPort as it was.
    bool StartService(const std::string& script = "") {
        if (!service.Start(script))
            return false;
        g_serverPort = service.Port();
        return true;
    }
    // Returns what Login returns: 1 after a successful login, otherwise the button that ended it,
    // such as IDCANCEL (2) or IDRETRY (4).
    int LoginAs(const char* password, int retryInterval = 0) {
        CLoginRequest login;
        login.m_retryInterval = retryInterval;
        return login.Login(password);
    }
    SampleService service;
};

}  // namespace

TEST_F(RequestTest, FastRequestNeverShowsItsDialog) {
    ASSERT_TRUE(StartService());
    CProbeDlg dlg;
    EXPECT_EQ(dlg.RunHidden(), 1);
    EXPECT_GT(dlg.probe->frames, 0);
    EXPECT_FALSE(dlg.probe->visibleAtEnd);
    EXPECT_GT(dlg.probe->waitCursorAtEnd, 0);  // the wait cursor shows meanwhile
    // The request must give back each wait cursor it took, or the cursor would stay on after the
    // dialog is gone.
    EXPECT_EQ(WaitCursorCount(), 0);
    ASSERT_TRUE(service.WaitForLogLines(1));
    // A request under a progress dialog that succeeds sends the trailer.
    EXPECT_EQ(service.LogLinesWith({"code=7", "done=yes"}).size(), 1u) << service.LogLines()[0];
}

TEST_F(RequestTest, SlowRequestShowsItselfAndCancelEndsIt) {
    // The delay has to be longer than the time the dialog stays hidden; otherwise the reply would
    // end the request before there was a Cancel button to press.
    ASSERT_TRUE(StartService("code=7 delay=6000\n"));
    // The window in front while the request runs.
    HWND front = ::CreateWindowExA(0, "STATIC", "front", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_NE(front, nullptr);
    ::SetForegroundWindow(front);
    ::SetActiveWindow(front);
    CProbeDlg dlg;
    bool shown = false, hiddenOnDisplay = false, hiddenActive = false, focusOnCancel = false, onDesktop = false;
    int result;
    {
        Ticker ticker([&] {
            HWND w = VisibleProgressWindow();
            if (!w) {
                // Hidden: nothing on the display, and the window in front keeps the activation.
                HWND hidden = ProgressWindow();
                // A top-level window has the desktop as its parent, while a message-only window
                // does not. This tells a dialog that is merely invisible on the display from one
                // that is not there at all. The flag is sticky, so one bad tick is enough to fail
                // the test.
                hiddenOnDisplay = hiddenOnDisplay || (hidden && ::GetAncestor(hidden, GA_PARENT) == ::GetDesktopWindow());
                HWND active = ::GetActiveWindow();
                hiddenActive = hiddenActive || (active && active == hidden);
            } else if (!shown) {
                // Set before the click, so that a tick arriving during the cancel does not press
                // the button again or sample the focus a second time.
                shown = true;
                onDesktop = ::GetAncestor(w, GA_PARENT) == ::GetDesktopWindow();
                focusOnCancel = ::GetFocus() == ::GetDlgItem(w, IDCANCEL);
                ClickCancel(w);
            }
        });
        result = dlg.RunHidden();
    }
    ::DestroyWindow(front);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(hiddenOnDisplay);
    EXPECT_FALSE(hiddenActive);
    EXPECT_TRUE(onDesktop);
    EXPECT_TRUE(focusOnCancel);
    // Cancel ends RunHidden with 2, the value of IDCANCEL.
    EXPECT_EQ(result, 2);
    int handled = dlg.probe->handled;
    // The service answers later: nothing of it reaches the request any more.
    PumpFor(500);
    EXPECT_EQ(dlg.probe->handled, handled);
    EXPECT_EQ(handled, 0);
}

TEST_F(RequestTest, ErrorReplyShowsTheBoxAndRetryTriesAgain) {
    // The fault applies to one request only, so the first attempt gets error 6 and the retry gets
    // a normal reply.
    ASSERT_TRUE(StartService("code=7 error=6 count=1\n"));
    std::vector<std::string> boxes;
    ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) {
        boxes.push_back(c.text);
        // The mask keeps only the button set, so icon and modality flags in the type do not matter
        // here.
        EXPECT_EQ(c.type & MB_TYPEMASK, UINT(MB_RETRYCANCEL));
        return IDRETRY;
    });
    CProbeDlg dlg;
    EXPECT_EQ(dlg.RunHidden(), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error processing server request: Vigilox Monitor is busy. Please try again later..");
    ASSERT_TRUE(service.WaitForLogLines(2));
    // The "Error" reply closes at once: no trailer; the retry that succeeds sends one.
    EXPECT_EQ(service.LogLinesWith({"code=7", "error=6", "done=no"}).size(), 1u);
    EXPECT_EQ(service.LogLinesWith({"code=7", "done=yes"}).size(), 1u);
}

TEST_F(RequestTest, UnknownMachineNameWithRetryAndCancel) {
    // Name resolution must not leave the machine: only inside the test's own network namespace.
    const char* netns = std::getenv("DVG_IN_NETNS");
    if (!netns || std::strcmp(netns, "1") != 0)
        GTEST_SKIP() << "no private network namespace";
    // The .invalid top-level domain is reserved and never resolves, so the lookup is bound to
    // fail.
    std::strcpy(g_serverAddress, "no-such.invalid");
    std::vector<std::string> boxes;
    ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) {
        boxes.push_back(c.text);
        // Retry on the first box and Cancel on the second gives exactly two attempts; a third box
        // would mean that Cancel was ignored.
        return boxes.size() == 1 ? IDRETRY : IDCANCEL;
    });
    CProbeDlg dlg;
    EXPECT_EQ(dlg.RunHidden(), 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Error processing server request: Unknown machine name..");
    EXPECT_EQ(boxes[1], boxes[0]);
}

TEST_F(RequestTest, LoginOutcomes) {
    ASSERT_TRUE(StartService());
    struct Case {
        const char* password;
        int mode;
        bool restricted;
    } cases[] = {
        {"admin", WLM_WRITABLE, false},
        {"viewer", WLM_READ_ONLY, false},
        {"sales", WLM_READ_ONLY, true},
    };
    for (const Case& c : cases) {
        theWriteLock.m_mode = WLM_NOT_LOGGED_IN;
        // Starts from a value that an unrestricted login must replace with 0, so a login that
        // leaves the restriction untouched is noticed. Resetting the mode does the same for the
        // write mode left by the previous case.
        g_loginRestriction = -1;
        EXPECT_EQ(LoginAs(c.password), 1) << c.password;
        EXPECT_EQ(theWriteLock.GetMode(), c.mode) << c.password;
        if (c.restricted) {
            // Compared as unsigned because a restriction of 0x80000000 or more is negative as an
            // int and would fall below the limit.
            EXPECT_GE(unsigned(g_loginRestriction), 0x7FFF0001u) << c.password;
        } else {
            EXPECT_EQ(g_loginRestriction, 0) << c.password;
        }
        EXPECT_EQ(g_fullAccess != 0, c.mode == WLM_WRITABLE);
    }
    ASSERT_TRUE(service.WaitForLogLines(3));
    // The login closes its connection as soon as the answer is handled: never a trailer.
    EXPECT_EQ(service.LogLinesWith({"code=6", "done=no"}).size(), 3u);
}

TEST_F(RequestTest, BadPasswordAsksRetryOrCancel) {
    ASSERT_TRUE(StartService());
    // Login hands the chosen button back instead of asking again by itself: with IDRETRY there is
    // still just one box, and the caller decides whether to try again.
    for (int button : {IDRETRY, IDCANCEL}) {
        std::vector<std::string> boxes;
        ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) {
            boxes.push_back(c.text);
            EXPECT_EQ(c.type & MB_TYPEMASK, UINT(MB_RETRYCANCEL));
            return button;
        });
        EXPECT_EQ(LoginAs("wrong", 10000), button);  // also under a retry interval
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Error processing server request: Password is invalid.");
        EXPECT_EQ(theWriteLock.GetMode(), WLM_NOT_LOGGED_IN);
    }
}

TEST_F(RequestTest, LoginDialogWaitingLineAndServerButton) {
    // The delayed answer keeps the login pending long enough for a tick to read the dialog and
    // press Server.
    ASSERT_TRUE(StartService("code=6 delay=4000\n"));
    // The two rounds differ in the Server button, which is enabled with flags 0 and disabled with
    // flags 4. The waiting line and the result are the same in both.
    for (int flags : {0, 4}) {
        g_appFlags = flags;
        g_serviceJustStarted = 1;
        bool serverAsked = false;
        g_editServerSettingsHook = [] { return true; };  // the address was changed
        std::string waiting;
        bool serverEnabled = false;
        bool clicked = false;
        int result;
        {
            Ticker ticker([&] {
                HWND w = ProgressWindow();
                if (!w || clicked)
                    return;
                // The flag goes up before the command is sent, so the command goes out once even
                // if ticks keep coming. The command is sent to the dialog itself and not to the
                // button, so it also arrives in the round where the button is disabled.
                clicked = true;
                waiting = DlgText(w, IDC_LOGIN_WAITING);
                serverEnabled = ::IsWindowEnabled(::GetDlgItem(w, IDC_SERVER)) != FALSE;
                // Server (also while hidden): a changed address cancels the login.
                serverAsked = true;
                ::SendMessageA(w, WM_COMMAND, IDC_SERVER, 0);
            });
            result = LoginAs("admin");
        }
        // The fixture does not reset these three globals, so they are cleared here, before the
        // checks. The hook in particular must not stay active for later logins.
        g_editServerSettingsHook = nullptr;
        g_serviceJustStarted = 0;
        g_appFlags = 0;
        EXPECT_TRUE(serverAsked);
        EXPECT_EQ(result, 2) << flags;
        EXPECT_EQ(waiting, "Waiting for the Vigilox Monitor service to initialize.");
        EXPECT_EQ(serverEnabled, flags == 0);
        EXPECT_EQ(theWriteLock.GetMode(), WLM_NOT_LOGGED_IN);
    }
}

TEST_F(RequestTest, LoginRetriesUntilTheServiceListens) {
    // The port is free when chosen and stays without a listener until the ticker launches the
    // service on it, so the first attempts are bound to fail.
    int port = SampleService::FreePort();
    g_serverPort = port;
    std::vector<std::string> statuses;
    bool launched = false;
    bool visible = false;
    unsigned long begin = GetTickCount();
    int result;
    int attempts = 0;
    {
        Ticker ticker([&] {
            HWND w = ProgressWindow();
            if (!w)
                return;
            // The window may come and go between ticks, so one visible sighting is remembered.
            visible = visible || ::IsWindowVisible(w);
            std::string status = DlgText(w, IDC_REQUEST_STATUS);
            // The status is polled every 50 ms; storing it only when it changes keeps one entry
            // for each stretch of the same text.
            if (statuses.empty() || statuses.back() != status)
                statuses.push_back(status);
            // After a few failed attempts the service starts on the port.
            if (!launched && GetTickCount() - begin > 2500) {
                launched = true;
                service.Launch("", port);
            }
            if (GetTickCount() - begin > 60000)
                ClickCancel(w);  // give up rather than hang
        });
        CountingLogin login;
        login.m_retryInterval = 500;
        result = login.Login("admin");
        attempts = login.resets;
    }
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(visible);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    // Several attempts every retry interval while nothing listened.
    EXPECT_GE(attempts, 2);
    bool notReady = false;
    for (const std::string& s : statuses)
        notReady = notReady ||
                   s == "Monitor service is not ready. Check to see if the monitor service is running.";
    EXPECT_TRUE(notReady);
}

TEST_F(RequestTest, NestedLocksSendOneLockAndOneUnlock) {
    ASSERT_TRUE(StartService());
    ASSERT_EQ(LoginAs("admin"), 1);
    // The nesting goes 1, 2, 1, 0 over the next calls. Only the first Lock and the last Unlock
    // talk to the service; the calls between them just move the count, and one Unlock too many
    // returns 0.
    EXPECT_EQ(theWriteLock.Lock(nullptr), 1);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_LOCK_HELD);
    EXPECT_EQ(theWriteLock.Lock(nullptr), 1);
    EXPECT_EQ(theWriteLock.Unlock(), 1);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_LOCK_HELD);
    EXPECT_EQ(service.LogLinesWith({"code=17"}).size(), 0u);
    EXPECT_EQ(theWriteLock.Unlock(), 1);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    EXPECT_EQ(theWriteLock.Unlock(), 0);
    // Three lines are expected: the login with code 6, the lock with code 16 and the unlock with
    // code 17.
    ASSERT_TRUE(service.WaitForLogLines(3));
    EXPECT_EQ(service.LogLinesWith({"code=16"}).size(), 1u);
    // Code 17 goes on the lock's connection and is followed by the trailer.
    EXPECT_EQ(service.LogLinesWith({"code=17", "done=yes"}).size(), 1u);
}

TEST_F(RequestTest, LockWhileAnOuterLockWaitsSharesItsAnswer) {
    // The 1500 ms delay holds the outer Lock in its message loop, which gives the ticker time to
    // call Lock again from inside it.
    ASSERT_TRUE(StartService("code=16 delay=1500\n"));
    ASSERT_EQ(LoginAs("admin"), 1);
    int inner = -1;
    int outer;
    {
        bool tried = false;
        Ticker ticker([&] {
            if (!tried) {
                // Set before Lock because the inner call waits in a loop of its own, where further
                // ticks arrive and would nest more locks.
                tried = true;
                inner = theWriteLock.Lock(nullptr);
            }
        });
        outer = theWriteLock.Lock(nullptr);
    }
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
    // Both calls count although only one code 16 was sent, so two Unlock calls are needed before
    // code 17 goes out.
    EXPECT_EQ(theWriteLock.m_nesting, 2);
    EXPECT_EQ(theWriteLock.Unlock(), 1);
    EXPECT_EQ(theWriteLock.Unlock(), 1);
    ASSERT_TRUE(service.WaitForLogLines(3));
    EXPECT_EQ(service.LogLinesWith({"code=16"}).size(), 1u);
    EXPECT_EQ(service.LogLinesWith({"code=17"}).size(), 1u);
}

TEST_F(RequestTest, ReadOnlyConsoleNeverLocks) {
    ASSERT_TRUE(StartService());
    ASSERT_EQ(LoginAs("viewer"), 1);
    // Lock returns 0 without creating a connection, so the read-only case is settled locally and
    // the service is not asked.
    EXPECT_EQ(theWriteLock.Lock(nullptr), 0);
    EXPECT_EQ(theWriteLock.m_connection, nullptr);
    EXPECT_EQ(theWriteLock.Unlock(), 0);
    // Gives a request sent by mistake time to reach the log; otherwise the empty result below
    // would prove little.
    PumpFor(200);
    EXPECT_EQ(service.LogLinesWith({"code=16"}).size(), 0u);
}

TEST_F(RequestTest, LockRefusedOrNeverAnswered) {
    // The first lock request is refused with error 14 and the second is left without an answer, so
    // one test covers both ways to fail.
    ASSERT_TRUE(StartService("code=16 error=14 count=1\ncode=16 never after=2\n"));
    ASSERT_EQ(LoginAs("admin"), 1);
    std::vector<std::string> boxes;
    ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) {
        boxes.push_back(c.text);
        return IDOK;
    });
    EXPECT_EQ(theWriteLock.Lock(nullptr), 0);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    EXPECT_EQ(theWriteLock.m_connection, nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unable to obtain write access to server: Another user is modifying Vigilox "
                        "settings. Please try again later.");
    // A service that never answers: the lock's loop gives up with 11.
    theWriteLock.m_answerTimeout = 1500;
    EXPECT_EQ(theWriteLock.Lock(nullptr), 0);
    // The lock object is shared by all tests, so the timeout is raised again before the ASSERT
    // below, which leaves the test at once when it fails.
    theWriteLock.m_answerTimeout = 30000;
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Unable to obtain write access to server: Lost connection to server");
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
}

namespace {
int lostMessages = 0;
LRESULT CALLBACK LockNotifyProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_WRITELOCK_LOST)
        ++lostMessages;
    return ::DefWindowProcA(w, m, wp, lp);
}
}  // namespace

TEST_F(RequestTest, LostLockSkipsTheUnlock) {
    // The service grants the lock and then drops its connection, which is how the loss comes about
    // without any call from this side.
    ASSERT_TRUE(StartService("code=16 drop-lock=200\n"));
    ASSERT_EQ(LoginAs("admin"), 1);
    WNDCLASSA wc{};
    wc.lpfnWndProc = LockNotifyProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "LockNotifyTest";
    ::RegisterClassA(&wc);
    // A message-only window is enough to receive the notification and puts nothing on the display.
    HWND notify = ::CreateWindowExA(0, "LockNotifyTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    wc.hInstance, nullptr);
    ASSERT_EQ(theWriteLock.Lock(notify), 1);
    ASSERT_NE(theWriteLock.m_connection, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return lostMessages > 0; }));
    EXPECT_EQ(theWriteLock.m_connection->m_state, CWriteLockSocket::Lost);
    // Unlock still succeeds and returns the mode to writable, but with the connection gone there
    // is nobody to send code 17 to.
    EXPECT_EQ(theWriteLock.Unlock(), 1);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    // Leaves time for a stray unlock request to be logged before the check that there is none.
    PumpFor(300);
    EXPECT_EQ(service.LogLinesWith({"code=17"}).size(), 0u);
    ::DestroyWindow(notify);
}

// Report queries: the common head alone (the IP table's reply), parsed by a test class.
namespace {
class HeadOnlyData : public DVGReportData {
    DECLARE_REPORT_DATA_CLASS(HeadOnlyData)
public:
    // Nothing in this class moves m_state forward; ParseHead does, and 3 is the value it leaves
    // when the head has been read to its end.
    int IsComplete() override { return m_state == 3; }
    // m_mismatch is deliberately not touched here, so a test can set it before the query starts
    // and still find it in Parse.
    void Reset() override {
        DVGReportData::Reset();
        m_state = 0;
    }
    int Parse(char* data, unsigned length, int more) override {
        if (m_state == 0 && m_mismatch)
            m_request.subMode ^= 1;  // as if the service had understood another request
        char* cursor = data;
        int remaining = int(length);
        // ParseHead advances cursor and remaining past what it consumed. A finished query stops at
        // once, missing data is judged by whether more is to come, and only a complete head goes
        // on to the check of the bytes behind it.
        switch (ParseHead(cursor, remaining, m_state, true)) {
        case HeadFinished: return 0;
        case HeadNeedData: return EndOfData(more);
        case HeadComplete: break;
        }
        // Zero bytes after the head are accepted as filler. The first byte that is not zero makes
        // the reply too long for a report that consists of its head alone.
        while (remaining > 0 && *cursor == 0) {
            ++cursor;
            --remaining;
        }
        if (remaining > 0)
            return Fail(RC_EXTRA_DATA);
        return EndOfData(more);
    }
    int m_state = 0;
    bool m_mismatch = false;
};
IMPLEMENT_REPORT_DATA_CLASS(HeadOnlyData)

struct Completed {
    // Dangling once g_deleteWhenDone has let OnComplete delete the object; such tests may read
    // only the code.
    DVGReportData* data;
    int code;
};
std::vector<Completed> g_completed;
bool g_deleteWhenDone = false;

// The result is stored and the running count lowered before the delete, so nothing touches the
// data afterwards. Deleting inside the callback means that the code calling the hook must not use
// the object again either.
void OnComplete(CDvgDoc*, DVGReportData* data, int code) {
    g_completed.push_back({data, code});
    --g_runningReports;
    if (g_deleteWhenDone)
        delete data;
}

class ReportQueryTest : public RequestTest {
protected:
    void SetUp() override {
        RequestTest::SetUp();
        // The 3 is the reportKind that IpTable sets; the two must agree for the reply to be parsed
        // by HeadOnlyData.
        RegisterReportDataClass(3, &HeadOnlyData::classInfo);
        UseReportSockets();
        g_reportCompleteHook = OnComplete;
        g_completed.clear();
        g_deleteWhenDone = false;
    }
    void TearDown() override {
        // Removed before the base teardown so that a completion arriving later is not recorded for
        // a test that has ended.
        g_reportCompleteHook = nullptr;
        RequestTest::TearDown();
    }
    static ReportRequest IpTable(uint32_t ids) {
        ReportRequest r;
        r.commandId = 32817;
        r.start = -86400;
        r.flagsB = 0xD0000;
        r.reportKind = 3;
        r.colorScheme = 1;
        std::vector<uint32_t> list;
        // Users 0 to 39 in several spellings (same low 16 bits), long enough to need frames.
        for (uint32_t i = 0; i < ids; ++i)
            list.push_back(i % 40 + 0x10000 * (1 + i % 5));
        // For i = 41 the sum is 1 + 0x10000 * 2 = 0x20001, the same as for i = 1. The list repeats
        // every 40 entries, so 600 ids also exercise duplicates.
        r.SetIds(list.data(), ids);
        return r;
    }
    // Runs one query to its end; the code it finished with, -1 on time-out.
    int Run(HeadOnlyData& data, ReportRequest request) {
        data.Init(request, nullptr);
        // Completion is recognised by growth of the list and not by its being non-empty, so
        // results of earlier runs do not count. The size is taken before Start, so even a
        // completion inside Start is seen.
        size_t before = g_completed.size();
        data.Start();
        if (!PumpUntil([&] { return g_completed.size() > before; }, 20000))
            return -1;
        return g_completed.back().code;
    }
};
}  // namespace

TEST_F(ReportQueryTest, HundredsOfIdsGoInSeveralFrames) {
    ASSERT_TRUE(StartService());
    HeadOnlyData data;
    // With their separating spaces the 600 ids take 4080 characters, about twice what one request
    // frame holds.
    EXPECT_EQ(Run(data, IpTable(600)), 0);
    EXPECT_EQ(data.m_sitesRead, data.m_siteCount);
    ASSERT_TRUE(service.WaitForLogLines(1));
    // The space after the 1 matters: without it the search would also match codes 16 and 17.
    std::vector<std::string> lines = service.LogLinesWith({"code=1 "});
    ASSERT_EQ(lines.size(), 1u);
    // More than one sequence number: several request frames.
    std::string seq = lines[0].substr(lines[0].find("seq=") + 4);
    // Cuts the list of sequence numbers out of the line, up to the next space; a comma in it means
    // at least two numbers.
    seq = seq.substr(0, seq.find(' '));
    EXPECT_NE(seq.find(','), std::string::npos) << lines[0];
    // A report query closes its connection right after its result: never a trailer.
    EXPECT_NE(lines[0].find("done=no"), std::string::npos) << lines[0];
}

TEST_F(ReportQueryTest, FaultsGiveTheirCodes) {
    // An error reply carrying 0 must become RC_SERVER_ERROR, since 0 as a result means success.
    // The two cuts differ as well: a reply cut at a frame is incomplete, while one cut inside an
    // entry is malformed.
    struct Case {
        const char* script;
        int code;
    } cases[] = {
        {"code=1 error=6\n", 6},
        {"code=1 error=0\n", RC_SERVER_ERROR},
        {"code=1 bad-magic\n", RC_BAD_RESPONSE},
        {"code=1 bad-type\n", RC_BAD_RESPONSE},
        {"code=1 long-frame\n", RC_BAD_RESPONSE},
        {"code=1 extra\n", RC_EXTRA_DATA},
        {"code=1 cut=frame\n", RC_INCOMPLETE},
        {"code=1 cut=entry\n", RC_BAD_RESPONSE},
        {"code=1 drop\n", RC_INCOMPLETE},
    };
    ASSERT_TRUE(StartService());
    for (const Case& c : cases) {
        service.SetScript(c.script);
        // A fresh object for each case keeps parse state left by one fault out of the next, while
        // the service keeps running and only its script changes.
        HeadOnlyData data;
        EXPECT_EQ(Run(data, IpTable(3)), c.code) << c.script;
    }
}

TEST_F(ReportQueryTest, EchoMismatchIsMalformed) {
    ASSERT_TRUE(StartService());
    HeadOnlyData data;
    data.m_mismatch = true;
    EXPECT_EQ(Run(data, IpTable(3)), RC_BAD_RESPONSE);
}

TEST_F(ReportQueryTest, DocumentDeletesTheDataWhenToldOfItsReply) {
    ASSERT_TRUE(StartService());
    // On the heap because the completion hook deletes it; after the pump below the pointer must
    // not be used.
    auto* data = new HeadOnlyData;
    g_deleteWhenDone = true;
    data->Init(IpTable(3), nullptr);
    ASSERT_EQ(data->Start(), 1);
    EXPECT_TRUE(PumpUntil([&] { return !g_completed.empty(); }));
    ASSERT_EQ(g_completed.size(), 1u);
    EXPECT_EQ(g_completed[0].code, 0);
    PumpFor(200);  // the connection went with the data; nothing of it runs any more
}

TEST_F(ReportQueryTest, RefusedConnectionAndDeletionInsideTheCompletion) {
    g_serverPort = SampleService::FreePort();  // nobody listens there
    auto* data = new HeadOnlyData;
    g_deleteWhenDone = true;
    data->Init(IpTable(3), nullptr);
    // The return value is not checked, because the outcome is taken from the completion code.
    data->Start();
    EXPECT_TRUE(PumpUntil([&] { return !g_completed.empty(); }));
    ASSERT_EQ(g_completed.size(), 1u);
    EXPECT_EQ(g_completed[0].code, kSocketConnectionRefused);
    PumpFor(200);  // nothing left running on the deleted connection
}

// Acknowledged uploads: a peer that answers every frame with "NOACK" gets the frame three more
// times, unchanged, and then the request ends with 12.
namespace {
class CUploadProbe : public CRequestDlgSocket {
public:
    using CRequestDlgSocket::CRequestDlgSocket;
    void BuildRequest(unsigned char* frame) override {
        unsigned char* p = frame + kFrameHeaderSize;
        PutU16BE(p, REQ_STORE_GROUPS);
        std::memcpy(p + 2, "1:", 2);
        // Two bytes of request code and the two characters copied above, without a closing zero,
        // make 4.
        SetFramePayloadLength(frame, 4);
    }
    // The length is tested before the comparison so that a short reply is not read past its end.
    // When ResendFrame refuses, this method returns 0 without calling Finish, so ending the
    // request is left to ResendFrame. Any other data is malformed, and an end without an answer is
    // incomplete.
    int HandleReply(char* data, unsigned length, int more) override {
        if (length >= 5 && std::memcmp(data, "NOACK", 5) == 0)
            return ResendFrame() ? 1 : 0;
        if (!more) {
            Finish(RC_INCOMPLETE);
            return 0;
        }
        Finish(RC_BAD_RESPONSE);
        return 0;
    }
};

class CUploadDlg : public CRequestDlg {
public:
    CUploadDlg() { m_connection = new CUploadProbe(this); }
};

// A one-connection peer on a thread: answers each request frame with "NOACK" and records the
// sequence numbers it saw. Blocking sockets with a receive time-out keep it bounded.
class NoackPeer {
public:
    NoackPeer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the zeroed address is 0, so the system picks a free one and getsockname
        // reads it back. Listening starts before the thread does, so a client can connect even
        // before accept is reached.
        bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        int length = sizeof at;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &length);
        port = ntohs(at.sin_port);
        ::listen(listen_, 1);
        thread_ = CreateThread(nullptr, 0, &NoackPeer::Run, this, 0, nullptr);
    }
    // The thread works on this object through a raw pointer, so it has to be joined before the
    // members go. A second Join, after an explicit one, finds thread_ null and returns.
    ~NoackPeer() { Join(); }
    // Waits (bounded) for the peer's thread to end.
    void Join() {
        if (!thread_)
            return;
        WaitForSingleObject(thread_, 10000);
        closesocket(listen_);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
    int port = 0;
    std::vector<uint16_t> sequences;  // read after the thread has ended

private:
    // recv may deliver fewer bytes than asked for, so it is repeated until n is used up. A closed
    // connection, an error and the receive time-out all give false.
    static bool ReadAll(SOCKET s, unsigned char* p, int n) {
        while (n > 0) {
            int got = recv(s, reinterpret_cast<char*>(p), n, 0);
            if (got <= 0)
                return false;
            p += got;
            n -= got;
        }
        return true;
    }
    static DWORD WINAPI Run(void* self) {
        auto* peer = static_cast<NoackPeer*>(self);
        SOCKET s = accept(peer->listen_, nullptr, nullptr);
        if (s == INVALID_SOCKET)
            return 0;
        DWORD timeout = 5000;
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&timeout), sizeof timeout);
        // The limit lies well above the 4 frames expected, so surplus resends would be recorded
        // and fail the count, while a client that never stopped would still not keep the thread
        // busy for good.
        for (int frames = 0; frames < 10; ++frames) {
            unsigned char head[kFrameHeaderSize];
            if (!ReadAll(s, head, sizeof head))
                break;
            FrameHeader h = ReadFrameHeader(head);
            // The payload is not examined, but it must be read so that the next header starts at
            // the right byte.
            std::vector<unsigned char> payload(h.length);
            if (h.length && !ReadAll(s, payload.data(), h.length))
                break;
            peer->sequences.push_back(h.sequence);
            unsigned char reply[kFrameHeaderSize + 6];
            WriteFrameHeaderWith(reply, FRAME_REPLY, 1, 6);
            // Six bytes take in the closing zero of the string, matching the length given in the
            // header.
            std::memcpy(reply + kFrameHeaderSize, "NOACK", 6);
            send(s, reinterpret_cast<char*>(reply), sizeof reply, 0);
        }
        closesocket(s);
        return 0;
    }
    SOCKET listen_;
    HANDLE thread_;
};
}  // namespace

TEST_F(RequestTest, NoackedFrameIsResentThreeTimesAtMost) {
    NoackPeer peer;
    g_serverPort = peer.port;
    std::vector<std::string> boxes;
    ScopedMessageBoxHandler answer([&](const MessageBoxCall& c) {
        boxes.push_back(c.text);
        return IDCANCEL;
    });
    {
        CUploadDlg dlg;
        EXPECT_EQ(dlg.RunHidden(), 2);
    }  // the connection goes with the dialog, which ends the peer
    // The thread appends to sequences, so the vector may be read only after the thread has ended.
    peer.Join();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Error processing server request: Response incorrectly formatted.");
    // One original frame plus three resends gives 4; the fourth NOACK ends the request and brings
    // up the box.
    ASSERT_EQ(peer.sequences.size(), 4u);
    for (uint16_t seq : peer.sequences)
        EXPECT_EQ(seq, peer.sequences[0]);  // sent again unchanged
}
