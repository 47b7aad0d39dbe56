// The data-library stand-in loaded as the console loads it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "standins/vurevid/vurevid.h"
#include "tests/standins/win_test_util.h"

namespace {

// On 32-bit x86 a __stdcall callee removes its own arguments from the stack, so these types must
// match the exports exactly.
typedef int(__stdcall* StartProc)(VurevidNotifyProc);
typedef void(__stdcall* StopProc)();

struct Notice {
    std::string text;
    unsigned kind = 0;
};
// Guards g_notices, because the library can deliver a notice from a thread of its own after the
// start call has returned.
CRITICAL_SECTION g_lock;
std::vector<Notice> g_notices;
HANDLE g_noticeEvent;

int __stdcall Notify(const char* text, unsigned kind) {
    EnterCriticalSection(&g_lock);
    g_notices.push_back({text, kind});
    LeaveCriticalSection(&g_lock);
    // Set after the notice is stored and the lock released, so a woken test finds the entry and
    // can take the lock at once.
    SetEvent(g_noticeEvent);
    return 1;
}

class Vurevid : public ::testing::Test {
protected:
    void SetUp() override {
        InitializeCriticalSection(&g_lock);
        // Auto-reset and initially unset: a successful wait uses up the signal.
        g_noticeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
        g_notices.clear();
        control_ = RunFolder() + "\\vurevid-control.txt";
        // Removes the settings and the companion file of an earlier test, so each test begins with
        // the defaults.
        DeleteFileA(control_.c_str());
        DeleteFileA((control_ + ".loads").c_str());
        SetEnvironmentVariableA(VUREVID_CONTROL_VARIABLE, control_.c_str());
    }
    void TearDown() override {
        if (module_) {
            // The library is stopped while the lock and the event still exist, since Notify uses
            // both; they are destroyed last. A test that frees the module itself must set module_
            // to null, or it would be freed again here.
            if (auto stop = Stop())
                stop();
            FreeLibrary(module_);
        }
        SetEnvironmentVariableA(VUREVID_CONTROL_VARIABLE, nullptr);
        CloseHandle(g_noticeEvent);
        DeleteCriticalSection(&g_lock);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next Load.
    void Control(const std::string& text) { std::ofstream(control_) << text; }
    HMODULE Load() {
        module_ = LoadLibraryA(BuiltStandin("vurevid.dll").c_str());
        return module_;
    }
    // GetProcAddress gives null for a missing export, so a test checks the pointer before its
    // first call.
    StartProc Start() { return reinterpret_cast<StartProc>(reinterpret_cast<void*>(GetProcAddress(module_, "DodAravEzud"))); }
    StopProc Stop() { return reinterpret_cast<StopProc>(reinterpret_cast<void*>(GetProcAddress(module_, "ZedIruVaraDovazed"))); }

    std::string control_;
    HMODULE module_ = nullptr;
};

}  // namespace

TEST_F(Vurevid, HostsTheServiceOnThePortOfTheConsoleUntilStopped) {
    ASSERT_TRUE(Load()) << GetLastError();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Stop());
    ASSERT_NE(Start()(Notify), 0);
    EXPECT_EQ(LoginOverWinsock(16233, "admin"), std::string(4, '\xFF'));
    // The length 9 keeps the zero byte after the eight characters of "Error:11"; a plain literal
    // would drop it.
    EXPECT_EQ(LoginOverWinsock(16233, "nobody"), std::string("Error:11\0", 9));
    Stop()();
    EXPECT_FALSE(CanConnect(16233)) << "stopped and joined";
    // A second start in the same load works again.
    ASSERT_NE(Start()(Notify), 0);
    EXPECT_EQ(LoginOverWinsock(16233, "viewer"), std::string(4, '\0'));
    // As a database reset does it: stop, free, load again, start on the same port.
    Stop()();
    ASSERT_TRUE(FreeLibrary(module_));
    module_ = nullptr;
    ASSERT_TRUE(Load());
    ASSERT_NE(Start()(Notify), 0);
    EXPECT_EQ(LoginOverWinsock(16233, "admin"), std::string(4, '\xFF'));
}

TEST_F(Vurevid, ControlFileSettings) {
    std::string log = RunFolder() + "\\vurevid-requests.log";
    DeleteFileA(log.c_str());
    std::string db = RunFolder() + "\\vurevid-db";
    CreateDirectoryA(db.c_str(), nullptr);
    // With the database files gone beforehand, finding them later proves that the library created
    // them.
    for (const char* f : {"DIZUDADU.VX", "DIZUDADU.VXS", "DIZUDADU.VXX"})
        DeleteFileA((db + "\\" + f).c_str());
    Control("port 16240\nlog " + log + "\nnotify 2 Data collection started.\ndatabase " + db + "\n");
    ASSERT_TRUE(Load());
    ASSERT_NE(Start()(Notify), 0);
    ASSERT_EQ(g_notices.size(), 1u) << "the notice comes during the call";
    EXPECT_EQ(g_notices[0].kind, 2u);
    EXPECT_EQ(g_notices[0].text, "Data collection started.");
    // The explicit length is needed because the second byte is zero and would end a plain C
    // string.
    EXPECT_EQ(LoginOverWinsock(16240, "sales"), std::string("\x01\x00\xFF\x7F", 4));
    Stop()();
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_NE(line.find("code=6 name=REQ_LOGIN"), std::string::npos) << line;
    std::ifstream vx(db + "\\DIZUDADU.VX", std::ios::binary);
    std::stringstream content;
    content << vx.rdbuf();
    EXPECT_EQ(content.str().substr(0, 12), "DIZUDADU VX ");
    EXPECT_GT(content.str().size(), 44u);
    EXPECT_NE(GetFileAttributesA((db + "\\DIZUDADU.VXX").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(GetFileAttributesA((db + "\\vurevid.ini").c_str()), INVALID_FILE_ATTRIBUTES);
    // What a reset leaves stays: the third file gone, the others kept.
    ASSERT_TRUE(DeleteFileA((db + "\\DIZUDADU.VXX").c_str()));
    // Starts again on the same folder in the same load; the deleted file must not come back.
    ASSERT_NE(Start()(Notify), 0);
    Stop()();
    EXPECT_EQ(GetFileAttributesA((db + "\\DIZUDADU.VXX").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Vurevid, FailuresOnRequest) {
    Control("fail-init\n");
    ASSERT_TRUE(Load());
    // Under fail-init the library loads normally and only the start call reports failure, with 0.
    EXPECT_EQ(Start()(Notify), 0);
    FreeLibrary(module_);
    module_ = nullptr;
    // The second load fails, the ones around it work.
    Control("fail-load 2\n");
    // The load made under fail-init does not count towards the 2: the first load after this
    // setting works and the next one fails.
    ASSERT_TRUE(Load());
    FreeLibrary(module_);
    module_ = nullptr;
    EXPECT_FALSE(Load());
    // Read directly after the failed load, before another API call can replace the error code.
    // module_ is null now, so there is nothing to free.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_DLL_INIT_FAILED));
    ASSERT_TRUE(Load());
    EXPECT_NE(Start()(Notify), 0);
}

TEST_F(Vurevid, AsksForADatabaseResetLater) {
    Control("port 16241\nreset-after 100\n");
    ASSERT_TRUE(Load());
    ASSERT_NE(Start()(Notify), 0);
    EXPECT_TRUE(g_notices.empty());
    // The request is for 100, the wait allows 20 s; the event ends it early, so the margin costs
    // nothing except on failure.
    ASSERT_EQ(WaitForSingleObject(g_noticeEvent, 20000), WAIT_OBJECT_0);
    EnterCriticalSection(&g_lock);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].kind, 5u);
    LeaveCriticalSection(&g_lock);
}
