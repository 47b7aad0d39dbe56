/*
 * Drives the validating controls through window messages sent straight to them, and checks the
 * reply codes of the CWM_VALIDATE messages inside the helpers so that a test handles just the
 * value. A global test environment registers the control classes and the host's class before the
 * first test runs, so a Host must be created inside a test and not during static initialization.
 * BeepCounter and IntlOverride change state that outlives them and put it back in their
 * destructors, so they belong in the scope of the test that needs them.
 */
#include "tests/validate/win_test_util.h"

#include <gtest/gtest.h>

#include <cstring>

#include "controls/validate/validate_seams.h"

namespace validate::wintest {
namespace {

constexpr char kHostClass[] = "ValidateTestHost";

class RegisterOnce : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_EQ(RegisterValidateClasses(GetModuleHandleA(nullptr), 0), 0);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kHostClass;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ASSERT_TRUE(RegisterClassA(&wc));
    }
    void TearDown() override { ReleaseValidateClasses(); }
};
// Runs during static initialization and merely queues the environment; googletest takes ownership,
// so nothing here deletes it.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new RegisterOnce);

int g_beeps = 0;
void CountBeep() { ++g_beeps; }

}  // namespace

Host::Host() {
    // Not shown: focus, selection and text work the same in a hidden window, and shown
    // top-level windows are slow to come and go under Wine on the virtual display.
    wnd_ = CreateWindowExA(0, kHostClass, "validate test", WS_OVERLAPPEDWINDOW, 20, 20, 520, 400, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
    EXPECT_TRUE(wnd_) << "host window not created, error " << GetLastError();
    // Proc is installed after the user data it reads, so it finds its Host from the first message;
    // messages sent during creation went to DefWindowProcA and are not recorded.
    SetWindowLongPtrA(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrA(wnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Host::Proc));
}

// Children go down with the host, and what they send meanwhile still finds intact members, which
// are destroyed after this body.
Host::~Host() { DestroyWindow(wnd_); }

LRESULT CALLBACK Host::Proc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* host = reinterpret_cast<Host*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (msg == WM_COMMAND && lp && host) {
        host->notifications.push_back(HIWORD(wp));
        if (host->onCommand) host->onCommand(reinterpret_cast<HWND>(lp), HIWORD(wp));
        return 0;
    }
    return DefWindowProcA(wnd, msg, wp, lp);
}

HWND Host::Create(const char* cls, const char* text, DWORD style, int id) {
    HWND wnd = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | WS_BORDER | style, 5, nextY_, 480, 24, wnd_,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
    EXPECT_TRUE(wnd) << cls << " \"" << text << "\" not created, error " << GetLastError();
    nextY_ += 30;
    return wnd;
}

HWND Host::Other() {
    if (!other_) other_ = Create("EDIT", "", 0, 999);
    return other_;
}

std::string Text(HWND wnd) {
    char buf[1024] = {};
    GetWindowTextA(wnd, buf, sizeof buf);
    return buf;
}

void Chars(HWND wnd, std::string_view text) {
    // Without the cast a char such as 0xE9 could be negative and sign-extend into a huge WPARAM
    // instead of 233.
    for (char c : text) SendMessageA(wnd, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void Key(HWND wnd, UINT vk, bool shift) {
    // Sent keys bypass the input queue, so Shift is set by hand in the thread's key table, where
    // the high bit 0x80 means down, and put back afterwards. No WM_CHAR follows, as no message
    // loop translates these messages.
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE before = keys[VK_SHIFT];
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    SendMessageA(wnd, WM_KEYDOWN, vk, 1);
    SendMessageA(wnd, WM_KEYUP, vk, 0xC0000001);
    keys[VK_SHIFT] = before;
    SetKeyboardState(keys);
}

void Select(HWND wnd, int start, int end) { SendMessageA(wnd, EM_SETSEL, start, end); }

int Caret(HWND wnd) {
    DWORD start = 0, end = 0;
    SendMessageA(wnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(start);
}

std::string Input(HWND wnd) {
    char buf[256] = {};
    EXPECT_EQ(SendMessageA(wnd, CWM_VALIDATE_GETINPUT, sizeof buf, reinterpret_cast<LPARAM>(buf)), 0);
    return buf;
}

int InputCount(HWND wnd) {
    int n = -1;
    EXPECT_EQ(SendMessageA(wnd, CWM_VALIDATE_GETINPUTCOUNT, 0, reinterpret_cast<LPARAM>(&n)), 0);
    return n;
}

std::string Picture(HWND wnd) {
    char buf[256] = {};
    EXPECT_EQ(SendMessageA(wnd, CWM_VALIDATE_GETPICTURE, sizeof buf, reinterpret_cast<LPARAM>(buf)), 0);
    return buf;
}

tm GetTime(HWND wnd) {
    tm t{};
    // Marks two fields so that the checks below notice if the reply writes them.
    t.tm_yday = -7;
    t.tm_isdst = -7;
    EXPECT_EQ(SendMessageA(wnd, CWM_VALIDATE_GETTIME, 0, reinterpret_cast<LPARAM>(&t)), 0);
    EXPECT_EQ(t.tm_yday, -7);  // left as they were
    EXPECT_EQ(t.tm_isdst, -7);
    return t;
}

void SetTime(HWND wnd, int year, int mon1, int day, int hour, int min, int sec) {
    tm t{};
    // tm counts years from 1900 and months from 0: February 2024 becomes 124 and 1.
    t.tm_year = year - 1900;
    t.tm_mon = mon1 - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    EXPECT_EQ(SendMessageA(wnd, CWM_VALIDATE_SETTIME, 0, reinterpret_cast<LPARAM>(&t)), 0);
}

void SetClipboard(HWND owner, const std::string& text) {
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    // The clipboard takes movable memory and owns it once SetClipboardData succeeds, so it is not
    // freed here.
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
    SetClipboardData(CF_TEXT, mem);
    CloseClipboard();
}

std::string Clipboard(HWND owner) {
    std::string text;
    if (!OpenClipboard(owner)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

BeepCounter::BeepCounter() {
    // One counter and one handler serve the process, so counters must not overlap: a second would
    // zero the first's count.
    g_beeps = 0;
    SetValidateBeepHandler(CountBeep);
}
BeepCounter::~BeepCounter() { SetValidateBeepHandler(nullptr); }
int BeepCounter::count() const { return g_beeps; }

void IntlOverride::Set(const char* key, const char* value) {
    bool known = false;
    for (const Saved& s : saved_) known = known || s.key == key;
    // A key set twice keeps the value from before the first call; otherwise the destructor would
    // restore a test value.
    if (!known) {
        char buf[256];
        // The \x01 default tells a missing key (length 1, \x01) from an empty one (length 0).
        const DWORD n = GetProfileStringA("Intl", key, "\x01", buf, sizeof buf);
        const bool present = !(n == 1 && buf[0] == '\x01');
        saved_.push_back({key, present, present ? std::string(buf, n) : std::string()});
    }
    const BOOL written = WriteProfileStringA("Intl", key, value);
    if (value) {
        ASSERT_TRUE(written) << key;  // removing a missing key may report failure
    }
}

IntlOverride::~IntlOverride() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
        WriteProfileStringA("Intl", it->key.c_str(), it->present ? it->value.c_str() : nullptr);
}

}  // namespace validate::wintest
