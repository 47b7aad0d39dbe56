// The real console with a local server: the NT service "Dizudadu" under Wine's service manager
// in its modes, the Windows 98 path, database resets asked for by the data library; the show
// state kept for the next start and the writes made before a session ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>

#include "console_process.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";
// Used under HKEY_LOCAL_MACHINE, while the two keys below are used under HKEY_CURRENT_USER.
constexpr const char kSetupKey[] = "SOFTWARE\\Dorvale\\Vigilox\\Setup";
constexpr const char kOptionsKey[] = "Software\\Dorvale\\Vigilox\\Options";
constexpr const char kWineVersionKey[] = "Software\\Wine\\AppDefaults\\Dvg.exe";
// Lets the console reach its main window with nobody there to answer a password prompt.
const std::string kAutoLogin = "AutoLogin=1\r\nAutoLoginPassword=admin\r\n";

// The preferences are lines that each end in \r\n, so several can be joined before they are passed
// in.
std::string Config(const std::string& preferences) { return "[Preferences]\r\n" + preferences; }

std::string BuiltStandin(const char* file) {
    char dir[MAX_PATH] = {};
    GetEnvironmentVariableA("DVG_BINARY_DIR", dir, sizeof dir);
    std::string path = std::string("Z:") + dir + "/standins/" + file;
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

// Gives the exit code, or DWORD(-1) if the program could not be started. After 60 seconds without
// an end it gives STILL_ACTIVE, so a caller that compares with 0 sees both as failures.
DWORD RunProgram(const std::string& commandLine) {
    // A copy, because CreateProcessA needs a command line it may write to.
    std::string command = commandLine;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return DWORD(-1);
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
}

void SetRegString(HKEY root, const char* path, const char* name, const std::string& value) {
    HKEY key;
    // ASSERT_EQ returns from this helper only: the test is marked as failed, but its next
    // statement still runs.
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    // The length of a REG_SZ value counts the terminating zero.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void SetRegDword(HKEY root, const char* path, const char* name, DWORD value) {
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// The value, or def when it is missing.
DWORD RegDword(HKEY root, const char* path, const char* name, DWORD def) {
    DWORD value = def, size = sizeof value, type = 0;
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return def;
    // A value of another type counts as missing. The default is put back because the query may
    // have written to the variable.
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        value = def;
    RegCloseKey(key);
    return value;
}

// A missing key or value is no error, so this can clean up without knowing whether anything was
// stored.
void DeleteRegValue(HKEY root, const char* path, const char* name) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

// Posts the close request and waits up to the 60 seconds that Wait has by default. A clean end
// gives 0, a console that stays open gives STILL_ACTIVE.
DWORD CloseConsole(ConsoleProcess& console, HWND main) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    return console.Wait();
}

// A missing file gives -1 and an empty one 0, so the tests can also check that a file is absent.
long FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    return static_cast<long>(data.nFileSizeLow);
}

bool WaitFor(const std::function<bool()>& done, DWORD ms) {
    DWORD start = GetTickCount();
    do {
        if (done()) return true;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(100);
    } while (GetTickCount() - start < ms);
    // One last look after the time limit, for a condition that came true during the final sleep.
    return done();
}

// Every test here starts from the same profile: no network tip (its question would come up
// during the longer runs) and no saved show state.
class LocalConsole : public ::testing::Test {
protected:
    void SetUp() override {
        SetRegDword(HKEY_CURRENT_USER, kOptionsKey, "NetworkTip", 0);
        DeleteRegValue(HKEY_CURRENT_USER, kOptionsKey, "ShowWindow");
    }
    // A stored maximized or minimized state would otherwise change how the console opens in tests
    // that follow.
    void TearDown() override { DeleteRegValue(HKEY_CURRENT_USER, kOptionsKey, "ShowWindow"); }
};

// The service "Dizudadu" installed for one test with the given modes, removed after it.
class InstalledService {
public:
    explicit InstalledService(const std::string& modes) {
        // Clears away a service that an interrupted run left behind. The result is ignored, since
        // usually there is none to remove.
        RunProgram("\"" + BuiltStandin("dizudadu.exe") + "\" uninstall");
        installed_ = RunProgram("\"" + BuiltStandin("dizudadu.exe") + "\" install " + modes) == 0;
    }
    ~InstalledService() { Uninstall(); }
    // May run twice, once from the test and once from the destructor; the second result is ignored
    // as well.
    void Uninstall() { RunProgram("\"" + BuiltStandin("dizudadu.exe") + "\" uninstall"); }
    bool Installed() const { return installed_; }
    // Starts it from here and waits (bounded) until it runs.
    bool StartAndWait() {
        SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
        if (!scm) return false;
        SC_HANDLE s = OpenServiceA(scm, "Dizudadu", SERVICE_START | SERVICE_QUERY_STATUS);
        bool running = false;
        if (s && StartServiceA(s, 0, nullptr)) {
            SERVICE_STATUS st{};
            // At most 300 looks 50 ms apart, about 15 seconds. The loop ends as soon as the
            // service leaves the start-pending state or the query fails.
            for (int i = 0; i < 300 && QueryServiceStatus(s, &st); ++i) {
                if (st.dwCurrentState != SERVICE_START_PENDING) break;
                Sleep(50);
            }
            // A service that stopped again also leaves the pending state, so only the running
            // state counts as success.
            running = st.dwCurrentState == SERVICE_RUNNING;
        }
        if (s) CloseServiceHandle(s);
        CloseServiceHandle(scm);
        return running;
    }

private:
    bool installed_ = false;
};

// Whether any dialog of the console showed text while it started, up to its main window.
struct StartOutcome {
    bool sawServiceBox = false;
    HWND main = nullptr;
};
// Looks for the service message and the main window in turn. A message is noted and answered at
// once, because an open box could keep the main window from coming. The window stays null if the
// console ends or 60 seconds pass.
StartOutcome StartToMainWindow(ConsoleProcess& console) {
    StartOutcome out;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 60000 && console.Running()) {
        ConsoleBox box;
        // With a limit of 50 ms WaitForDialog searches once and then pumps for about 100 ms, which
        // paces this loop.
        if (console.WaitForDialog("Vigilox Monitor service", box, 50)) {
            out.sawServiceBox = true;
            ConsoleProcess::Click(box.wnd, IDOK);
        }
        for (HWND w : ProcessWindows(console.Pid()))
            if (WindowText(w) == kTitle && ClassName(w) == "DvgFrameworkWnd") out.main = w;
        if (out.main) break;
    }
    return out;
}
}  // namespace

TEST_F(LocalConsole, ServiceManagerOutcomesOfTheServiceStart) {
    // The numbers expected in the messages are Windows error codes in part: 1053 is a service that
    // did not respond in time, 1060 a service that does not exist. For --service-code the
    // service's own 42 must appear, not the general code 1066 for service-specific errors.
    struct Case {
        const char* modes;
        const char* box;  // the message after the start
        bool starts;
    } cases[] = {
        {"--pending 3", "Vigilox Monitor service started.", true},
        {"--exit-code 5", "Failed to start Vigilox Monitor service - Error code 5.", false},
        {"--service-code 42", "Failed to start Vigilox Monitor service - Error code 42.", false},
        // Stays start-pending without progress: given up after the bounded wait.
        {"--pending-forever", "Failed to start Vigilox Monitor service - Error code 1053.", false},
        {nullptr, "Failed to start Vigilox Monitor service - Error code 1060.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modes ? c.modes : "not installed");
        InstalledService service(c.modes ? c.modes : "");
        ASSERT_TRUE(service.Installed());
        // The last row also installs first and then removes, so the console finds no service by
        // that name.
        if (!c.modes) service.Uninstall();
        // The same folder name is used for each row, but the constructor empties it, so dvg.log
        // tells about this start alone. No data library is copied, which leaves the service as the
        // data side.
        ConsoleProcess console("service", false);
        console.WriteFile("dvg.cfg", Config("RunService=1\r\n" + kAutoLogin));
        ASSERT_TRUE(console.Start());
        ConsoleBox box;
        // Longer than the default wait, since the console reports the service that stays pending
        // only after its own wait has run out.
        ASSERT_TRUE(console.WaitForDialog("Vigilox Monitor service", box, 90000));
        EXPECT_EQ(box.text, c.box);
        ConsoleProcess::Click(box.wnd, IDOK);
        if (c.starts) {
            HWND main = console.WaitForWindow(kTitle);
            ASSERT_NE(main, nullptr);
            EXPECT_EQ(CloseConsole(console, main), 0u);
            EXPECT_NE(console.ReadFile("dvg.log").find("DVG started"), std::string::npos);
        } else {
            // After a failed start the console has to end by itself once the box is answered. Its
            // exit code is left open, and the log must not claim a start.
            EXPECT_NE(console.Wait(), STILL_ACTIVE);
            EXPECT_EQ(console.ReadFile("dvg.log").find("DVG started"), std::string::npos);
        }
    }
}

TEST_F(LocalConsole, RunningServiceIsUsedAsItIs) {
    InstalledService service("");
    ASSERT_TRUE(service.Installed());
    // The service has to be running before the console starts, or the console would have a reason
    // to start it and show its message.
    ASSERT_TRUE(service.StartAndWait());
    ConsoleProcess console("running", false);
    console.WriteFile("dvg.cfg", Config("RunService=1\r\n" + kAutoLogin));
    ASSERT_TRUE(console.Start());
    // Used in place of WaitForWindow so that a service message on the way is recorded and not just
    // left open.
    StartOutcome out = StartToMainWindow(console);
    ASSERT_NE(out.main, nullptr);
    EXPECT_FALSE(out.sawServiceBox);
    EXPECT_EQ(CloseConsole(console, out.main), 0u);
}

// Windows 98 has no service manager: the data library is loaded even with RunService set.
TEST_F(LocalConsole, Windows98LoadsTheDataLibraryWhateverRunServiceSays) {
    // Set before the start, because Wine applies the version for a program name when that program
    // is loaded.
    SetRegString(HKEY_CURRENT_USER, kWineVersionKey, "Version", "win98");
    ConsoleProcess console("win98", true);
    // The control file makes the data library raise this text. The dialog that shows it is the
    // proof that the library was loaded.
    console.WriteFile("control.txt", "notify 2 Collection started on 98\r\n");
    console.WriteFile("dvg.cfg", Config("RunService=1\r\n" + kAutoLogin));
    ASSERT_TRUE(console.Start("", "DVG_VUREVID_CONTROL=" + console.FilePath("control.txt")));
    ConsoleBox box;
    // Kept in a variable and checked further down, so the Wine setting is removed first even when
    // the dialog never came.
    bool notified = console.WaitForDialog("Collection started on 98", box);
    if (notified) ConsoleProcess::Click(box.wnd, IDOK);
    HWND main = console.WaitForWindow(kTitle);
    HKEY wine;
    // This comes before the ASSERT on the main window: a failed ASSERT leaves the test, and later
    // consoles would go on running as Windows 98.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults", 0, KEY_ALL_ACCESS, &wine) == ERROR_SUCCESS) {
        RegDeleteKeyA(wine, "Dvg.exe");
        RegCloseKey(wine);
    }
    EXPECT_TRUE(notified) << "the data library was not started";
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CloseConsole(console, main), 0u);
}

TEST_F(LocalConsole, ShowStateIsKeptForTheNextStart) {
    ConsoleProcess console("showstate", true);
    console.WriteFile("dvg.cfg", Config(kAutoLogin));
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_MAXIMIZE);
    // The window belongs to another process, so its new state is polled for and not taken for
    // granted right after the call.
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(main) != FALSE; }, 5000));
    EXPECT_EQ(CloseConsole(console, main), 0u);
    // The default of 0 differs from the expected value, so a state that was never stored fails the
    // check.
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, kOptionsKey, "ShowWindow", 0), DWORD(SW_SHOWMAXIMIZED));

    // A normal start shows it maximized again.
    ASSERT_TRUE(console.Start());
    // The second start uses the same folder and configuration; the stored show state is what
    // should make it open maximized.
    main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return IsZoomed(main) != FALSE; }, 5000));
    EXPECT_EQ(CloseConsole(console, main), 0u);

    // A start that asks for a minimized window keeps that state, and it is stored.
    ASSERT_TRUE(console.Start("", "", SW_SHOWMINNOACTIVE));
    DWORD start = GetTickCount();
    main = nullptr;
    while (!main && GetTickCount() - start < 60000 && console.Running()) {
        // A minimized window still counts as visible to IsWindowVisible, so ProcessWindows lists
        // it.
        for (HWND w : ProcessWindows(console.Pid()))
            if (WindowText(w) == kTitle && ClassName(w) == "DvgFrameworkWnd") main = w;
        Sleep(100);
    }
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitFor([&] { return IsIconic(main) != FALSE; }, 5000));
    EXPECT_EQ(CloseConsole(console, main), 0u);
    // The start asked for SW_SHOWMINNOACTIVE, but the plain SW_MINIMIZE is stored, in place of the
    // maximized state from before.
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, kOptionsKey, "ShowWindow", 0), DWORD(SW_MINIMIZE));
}

// The end of a session may kill the process right after it agreed: the Main View request and
// the show state are written while the query is answered.
TEST_F(LocalConsole, QueryEndSessionSavesBeforeAgreeing) {
    ConsoleProcess console("endsession", true);
    console.WriteFile("dvg.cfg", Config(kAutoLogin));
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_MAXIMIZE);
    ASSERT_TRUE(WaitFor([&] { return IsZoomed(main) != FALSE; }, 5000));
    // The request is not in the file while the console is just running, so finding it later shows
    // that the query caused the write.
    EXPECT_EQ(console.ReadFile("dvg.cfg").find("MainView="), std::string::npos);
    DWORD_PTR agreed = 0;
    // Sent, not posted: the call returns once the console has answered, so the file and the
    // registry can be checked straight away. The limit of 30 seconds keeps a hanging console from
    // hanging the test.
    ASSERT_TRUE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &agreed));
    EXPECT_EQ(agreed, 1u);
    EXPECT_NE(console.ReadFile("dvg.cfg").find("MainView="), std::string::npos);
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, kOptionsKey, "ShowWindow", 0), DWORD(SW_SHOWMAXIMIZED));
    // The result is not checked, because the console may end while it handles this message.
    SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &agreed);
    // No close request was sent, so the console must end because of the session message alone.
    EXPECT_NE(console.Wait(), STILL_ACTIVE);
}

namespace {
// Six digits in local time, two each for year, month and day, the form in which the backup files
// are named.
std::string Today() {
    std::time_t now = std::time(nullptr);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%y%m%d", std::localtime(&now));
    return stamp;
}

// The program directory of the installation key, set for one test.
class ProgramDirectory {
public:
    // Creates one level only, so the parent must exist already. In these tests that is the
    // console's folder, which the ConsoleProcess constructor makes.
    explicit ProgramDirectory(const std::string& dir) {
        CreateDirectoryA(dir.c_str(), nullptr);
        SetRegString(HKEY_LOCAL_MACHINE, kSetupKey, "Program Directory", dir);
    }
    // Removes the registry value and leaves the folder, which the next console of the same name
    // clears away.
    ~ProgramDirectory() { DeleteRegValue(HKEY_LOCAL_MACHINE, kSetupKey, "Program Directory"); }
};
}  // namespace

TEST_F(LocalConsole, DatabaseResetKeepsEveryBackupOfTheDay) {
    ConsoleProcess console("reset", true);
    std::string prog = console.FilePath("program");
    // Has to come after the console object, whose constructor empties the folder that this
    // directory lies in.
    ProgramDirectory setup(prog);
    // The environment variable passed to Start below tells the library where this control file is.
    console.WriteFile("control.txt", "reset-after 1500\r\n");
    console.WriteFile("dvg.cfg", Config(kAutoLogin));
    ASSERT_TRUE(console.Start("", "DVG_VUREVID_CONTROL=" + console.FilePath("control.txt")));
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    // The first backup of a day carries the date alone, and a further one gets "-2" added.
    const std::string first = prog + "\\" + Today(), second = first + "-2";
    // Each start of the library asks for a reset again: the second one keeps the first backup.
    ASSERT_TRUE(WaitFor([&] { return FileSize(second + ".VX") == 24; }, 60000)) << "no second reset";
    // Emptied so that a later start of the library finds no request for another reset while the
    // sizes are compared.
    console.WriteFile("control.txt", "");
    EXPECT_EQ(FileSize(first + ".VX"), 128) << "the first backup was overwritten";
    EXPECT_EQ(FileSize(first + ".VXS"), 128);
    EXPECT_EQ(FileSize(first + ".VXX"), 128);
    EXPECT_EQ(FileSize(second + ".VXS"), 44);
    EXPECT_EQ(FileSize(second + ".VXX"), -1) << "the third file went with the first reset";
    EXPECT_EQ(FileSize(prog + "\\DIZUDADU.VX"), 24);
    EXPECT_EQ(FileSize(prog + "\\DIZUDADU.VXS"), 44);
    // The console's own files stay where they were.
    EXPECT_EQ(CloseConsole(console, main), 0u);
    EXPECT_NE(console.ReadFile("dvg.cfg").find("MainView="), std::string::npos);
    EXPECT_NE(console.ReadFile("dvg.log").find("DVG started"), std::string::npos);
    // The program directory differs from the console's folder here, so the configuration and the
    // log must not turn up in it.
    EXPECT_EQ(FileSize(prog + "\\dvg.cfg"), -1);
    EXPECT_EQ(FileSize(prog + "\\dvg.log"), -1);
}

TEST_F(LocalConsole, DatabaseResetWithoutBackupOrWithABackupUnderADriveRoot) {
    const std::string rootBackup = "C:\\DvgResetBackup";
    // This folder lies outside the run folder, so no constructor clears it. Backups from an
    // earlier run could pass for new ones or change the names of the new ones.
    std::system(("cmd /c rmdir /s /q " + rootBackup + " 2>nul").c_str());
    struct Case {
        const char* name;
        std::string ini;
        bool backup;
    } cases[] = {
        {"nobackup", "[Database]\r\nBackupBeforeReset=0\r\n", false},
        {"rootbackup", "[Database]\r\nBackupBeforeReset=1\r\nBackupDirectory=" + rootBackup + "\r\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleProcess console(c.name, true);
        std::string prog = console.FilePath("program");
        ProgramDirectory setup(prog);
        // The stream does not create directories, so ProgramDirectory has to make "program" before
        // this file can be written.
        console.WriteFile("program\\vurevid.ini", c.ini);
        console.WriteFile("control.txt", "reset-after 1500\r\n");
        console.WriteFile("dvg.cfg", Config(kAutoLogin));
        ASSERT_TRUE(console.Start("", "DVG_VUREVID_CONTROL=" + console.FilePath("control.txt")));
        HWND main = console.WaitForWindow(kTitle);
        ASSERT_NE(main, nullptr);
        // The size drops from 128 to 24 bytes when the new database is in place, which marks the
        // reset.
        ASSERT_TRUE(WaitFor([&] { return FileSize(prog + "\\DIZUDADU.VX") == 24; }, 60000));
        console.WriteFile("control.txt", "");
        // Waited for separately, since the old third file may still be there when the new first
        // file appears.
        EXPECT_TRUE(WaitFor([&] { return FileSize(prog + "\\DIZUDADU.VXX") == -1; }, 10000));
        EXPECT_EQ(FileSize(prog + "\\DIZUDADU.VXS"), 44);
        // Without a backup the search goes to the program directory, where the test above finds
        // its backups when no other place is set.
        std::string backup = (c.backup ? rootBackup : prog) + "\\" + Today();
        if (c.backup) {
            // The full 128 bytes show that the old database was saved and not the fresh one.
            EXPECT_EQ(FileSize(backup + ".VX"), 128);
            EXPECT_EQ(FileSize(backup + ".VXX"), 128);
        } else {
            EXPECT_EQ(FileSize(backup + ".VX"), -1);
        }
        EXPECT_EQ(CloseConsole(console, main), 0u);
    }
    // A failed ASSERT skips this removal; the one at the top of the test then does it on the next
    // run.
    std::system(("cmd /c rmdir /s /q " + rootBackup + " 2>nul").c_str());
}
