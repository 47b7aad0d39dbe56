// The NT-service stand-in under Wine's service manager, in each of its test modes.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/standins/win_test_util.h"

namespace {

// Installs, starts and stops a real service through the service manager. The tests share one
// service name, so they must not run at the same time. Each begins and ends with an uninstall,
// which keeps a registration left by an aborted run from affecting the next.
class Dizudadu : public ::testing::Test {
protected:
    void SetUp() override {
        scm_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_TRUE(scm_);
        Run("uninstall");
    }
    void TearDown() override {
        Run("uninstall");
        // TearDown runs even when SetUp failed, so the handle may still be null.
        if (scm_)
            CloseServiceHandle(scm_);
    }
    // Runs the program with arguments and returns its exit code.
    DWORD Run(const std::string& args) {
        // No separate application name is passed below, so the program is taken from the start of
        // this command line. The quotes keep a path with spaces in one piece.
        std::string command = "\"" + BuiltStandin("dizudadu.exe") + "\" " + args;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return DWORD(-1);
        WaitForSingleObject(pi.hProcess, 60000);
        // A process that can't be started gives -1. One still running after 60 seconds gives
        // STILL_ACTIVE (259), so both count as failures where 0 is expected.
        DWORD code = DWORD(-1);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return code;
    }
    // Returns null if the service isn't registered. The caller must close the handle: Windows only
    // marks a service for deletion while handles to it are open, so a leaked one would hold up the
    // uninstall.
    SC_HANDLE Open() { return OpenServiceA(scm_, "Dizudadu", SERVICE_ALL_ACCESS); }
    // Starts the service and follows it while it is start-pending (bounded); returns the last
    // status and the highest checkpoint seen.
    SERVICE_STATUS StartAndFollow(SC_HANDLE s, DWORD* checkpoints, int polls = 300, const char* what = "") {
        SERVICE_STATUS st{};
        EXPECT_TRUE(StartServiceA(s, 0, nullptr)) << GetLastError() << " " << what;
        *checkpoints = 0;
        for (int i = 0; i < polls; ++i) {
            if (!QueryServiceStatus(s, &st))
                break;
            if (st.dwCurrentState == SERVICE_START_PENDING && st.dwCheckPoint > *checkpoints)
                *checkpoints = st.dwCheckPoint;
            // Leaves on any other state, stopped as well as running, so callers must check which
            // one they got. The default 300 polls of 50 ms allow about 15 seconds.
            if (st.dwCurrentState != SERVICE_START_PENDING)
                break;
            Sleep(50);
        }
        return st;
    }
    void StopAndWait(SC_HANDLE s) {
        SERVICE_STATUS st{};
        // The result is ignored because a service that has already stopped refuses the control;
        // the state polled below decides.
        ControlService(s, SERVICE_CONTROL_STOP, &st);
        for (int i = 0; i < 300 && QueryServiceStatus(s, &st) && st.dwCurrentState != SERVICE_STOPPED; ++i)
            Sleep(50);
        EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOPPED));
    }

    SC_HANDLE scm_ = nullptr;
};

}  // namespace

TEST_F(Dizudadu, NotInstalledAfterUninstall) {
    EXPECT_EQ(Open(), nullptr);
    // Must directly follow Open, since another API call could overwrite the error code.
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_DOES_NOT_EXIST));
}

TEST_F(Dizudadu, RunsAfterCheckpointsAndHostsTheService) {
    std::string control = RunFolder() + "\\dizudadu-control.txt";
    std::string log = RunFolder() + "\\dizudadu-requests.log";
    DeleteFileA(log.c_str());
    std::ofstream(control) << "port 16250\nlog " << log << "\n";
    ASSERT_EQ(Run("install --pending 3 --control \"" + control + "\""), 0u);
    SC_HANDLE s = Open();
    ASSERT_TRUE(s);
    DWORD checkpoints = 0;
    SERVICE_STATUS st = StartAndFollow(s, &checkpoints);
    EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_RUNNING));
    // Polling can miss checkpoints that pass between two queries, so only one is required although
    // the service is installed with --pending 3.
    EXPECT_GE(checkpoints, 1u);
    std::string answer;
    // The running state alone doesn't prove that the port answers yet, so the login is retried up
    // to 100 times.
    for (int i = 0; i < 100 && answer.empty(); ++i) {
        answer = LoginOverWinsock(16250, "admin");
        if (answer.empty())
            Sleep(50);
    }
    EXPECT_EQ(answer, std::string(4, '\xFF'));
    // Already running: a second start is refused as such.
    EXPECT_FALSE(StartServiceA(s, 0, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SERVICE_ALREADY_RUNNING));
    StopAndWait(s);
    EXPECT_FALSE(CanConnect(16250));
    CloseServiceHandle(s);
}

TEST_F(Dizudadu, StopsWithExitCodes) {
    struct Case {
        const char* mode;
        DWORD win32;
        DWORD specific;
    } cases[] = {
        {"--pending 1 --exit-code 1234", 1234, 0},
        {"--service-code 42", ERROR_SERVICE_SPECIFIC_ERROR, 42},
    };
    for (auto& c : cases) {
        ASSERT_EQ(Run(std::string("install ") + c.mode), 0u) << c.mode;
        SC_HANDLE s = Open();
        ASSERT_TRUE(s);
        DWORD checkpoints = 0;
        SERVICE_STATUS st = StartAndFollow(s, &checkpoints, 300, c.mode);
        // The service may have been seen running before it stopped by itself, so this waits up to
        // 5 more seconds. No stop is sent, as that could hide the exit code under test.
        for (int i = 0; i < 100 && st.dwCurrentState != SERVICE_STOPPED; ++i) {
            Sleep(50);
            QueryServiceStatus(s, &st);
        }
        EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOPPED)) << c.mode;
        EXPECT_EQ(st.dwWin32ExitCode, c.win32) << c.mode;
        // The specific code has meaning only when the Win32 code is ERROR_SERVICE_SPECIFIC_ERROR,
        // so the first case skips it.
        if (c.specific) {
            EXPECT_EQ(st.dwServiceSpecificExitCode, c.specific) << c.mode;
        }
        CloseServiceHandle(s);
    }
}

TEST_F(Dizudadu, StaysStartPendingUntilStopped) {
    ASSERT_EQ(Run("install --pending-forever"), 0u);
    SC_HANDLE s = Open();
    ASSERT_TRUE(s);
    DWORD checkpoints = 0;
    // 40 polls of 50 ms watch for about two seconds, long enough to see that the start doesn't
    // complete. The stop must then work from the start-pending state.
    SERVICE_STATUS st = StartAndFollow(s, &checkpoints, 40);
    EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_START_PENDING));
    StopAndWait(s);
    CloseServiceHandle(s);
}
