/*
 * Runs the sample service and the dialog scripts that the report dialog tests are built on. SetUp
 * starts a service on a port the system picks, points the client's global address and port at it,
 * and answers message boxes with IDOK while recording them. WhenDialogUp queues a script before a
 * modal call; a thread timer, dispatched by the dialog's own loop, hands the dialog to the script
 * at the head of the queue. TearDown drops scripts still waiting, releases a held lock, and then
 * stops the service.
 */
#include "service_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "app/dialog_helpers.h"
#include "app/settings.h"
#include "client/login_request.h"
#include "client/request_socket.h"
#include "client/write_lock.h"
#include "date_control.h"
#include "standins/service_server.h"

namespace {
std::string RunDir() {
    const char* d = std::getenv("DVG_RUN_DIR");
    return d ? d : ".";
}

struct Pending {
    std::string caption;
    bool any = false;
    std::function<void(HWND)> body;
    HWND seenBefore = nullptr;
};
std::vector<Pending> g_pending;
UINT_PTR g_timer = 0;

// Looks at the front entry alone, so scripts run in the order they were queued, and an entry whose
// dialog never shows holds back those behind it.
void CALLBACK PollDialogs(HWND, UINT, UINT_PTR, DWORD) {
    if (g_pending.empty()) return;
    HWND active = ::GetActiveWindow();
    if (!active) return;
    char caption[256] = {};
    ::GetWindowTextA(active, caption, sizeof caption);
    char cls[32] = {};
    ::GetClassNameA(active, cls, sizeof cls);
    Pending& p = g_pending.front();
    // "#32770" is the window class Windows gives its standard dialogs.
    if (std::strcmp(cls, "#32770") != 0) return;
    if (!p.any && p.caption != caption) return;
    // Without this test an entry queued from inside a dialog would fire on that same dialog
    // instead of the one it is about to open.
    if (p.any && active == p.seenBefore) return;
    // The entry leaves the queue before its body runs: the body may queue another script, which
    // can move the vector's storage, or dispatch messages, which brings further ticks.
    Pending run = std::move(p);
    g_pending.erase(g_pending.begin());
    run.body(active);
}
}  // namespace

void WhenDialogUp(const char* caption, std::function<void(HWND)> body) {
    Pending p;
    p.any = caption == nullptr;
    if (caption) p.caption = caption;
    p.body = std::move(body);
    p.seenBefore = ::GetActiveWindow();
    g_pending.push_back(std::move(p));
    // One timer serves the whole run; with nothing queued its ticks return at once.
    if (!g_timer) g_timer = ::SetTimer(nullptr, 0, 50, PollDialogs);
}

void DialogServiceTest::SetUpTestSuite() {
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
    RegisterTestDateControl();
}

void DialogServiceTest::SetUp() {
    static int instance = 0;
    std::string base = RunDir() + "/dialogs" + std::to_string(++instance);
    log_ = base + ".log";
    // A log left by an earlier run would otherwise add its lines to LinesOf.
    std::remove(log_.c_str());
    ServiceOptions options;
    options.fixedNow = 1700000000;
    options.logFile = log_;
    options.doneTimeoutMs = 2000;
    server_ = std::make_unique<SampleServiceServer>(options);
    std::string error;
    ASSERT_TRUE(server_->StartThread("127.0.0.1", 0, &error)) << error;
    // Port 0 was requested, so the real port is known only after the start.
    g_serverPort = server_->Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    g_loginRestriction = 0;
    g_dbVersion = 3;
    boxes_.clear();
    handler_ = std::make_unique<ScopedMessageBoxHandler>([this](const MessageBoxCall& c) {
        boxes_.push_back(c);
        return IDOK;
    });
    theWriteLock.m_mode = WLM_NOT_LOGGED_IN;
}

void DialogServiceTest::TearDown() {
    g_pending.clear();
    while (theWriteLock.GetMode() == WLM_LOCK_HELD) theWriteLock.Unlock();
    handler_.reset();
    server_->Stop();
    server_.reset();
    g_loginRestriction = 0;
}

// ASSERT_EQ leaves this helper, not the test that called it.
void DialogServiceTest::Login(const char* name) {
    CLoginRequest login;
    ASSERT_EQ(login.Login(name), 1);
}

std::vector<std::string> DialogServiceTest::LinesOf(int code) const {
    // The spaces on both sides keep code 4 from matching "code=41".
    std::string key = " code=" + std::to_string(code) + " ";
    std::vector<std::string> found;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);)
        if (line.find(key) != std::string::npos) found.push_back(line);
    return found;
}

void PumpMessages(int rounds) {
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(5);
    }
}

void Click(HWND dialog, int id) {
    ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

void ChooseComboIndex(HWND dialog, int id, int index) {
    HWND combo = ::GetDlgItem(dialog, id);
    ::SendMessageA(combo, CB_SETCURSEL, index, 0);
    ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
}

std::string ItemText(HWND combo, int index) {
    LRESULT n = ::SendMessageA(combo, CB_GETLBTEXTLEN, index, 0);
    if (n < 0) return {};
    // One char more for the terminating null, cut off again below.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    ::SendMessageA(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    return text;
}

std::vector<std::string> ComboTexts(HWND combo) {
    std::vector<std::string> texts;
    int n = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) texts.push_back(ItemText(combo, i));
    return texts;
}

std::vector<int> ComboData(HWND combo) {
    std::vector<int> data;
    int n = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) data.push_back(static_cast<int>(::SendMessageA(combo, CB_GETITEMDATA, i, 0)));
    return data;
}

bool Visible(HWND dialog, int id) {
    // Reads the control's own style bit, since IsWindowVisible is also false while a parent is
    // hidden.
    return (::GetWindowLongA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}
bool Enabled(HWND dialog, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != FALSE;
}
bool Checked(HWND dialog, int id) {
    return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}
int32_t DateOf(HWND dialog, int id) {
    return GetDateControlTime(::GetDlgItem(dialog, id));
}
void SetDate(HWND dialog, int id, int32_t t) {
    SetDateControlTime(::GetDlgItem(dialog, id), t);
}

::testing::AssertionResult Near(int64_t actual, int64_t expected, int64_t slack) {
    // Both ends count: expected 1000 with slack 120 accepts 880 to 1120.
    if (actual >= expected - slack && actual <= expected + slack) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not within " << slack << " s of " << expected
                                         << " (off by " << (actual - expected) << ")";
}
