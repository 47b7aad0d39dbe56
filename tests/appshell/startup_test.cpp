// The real console executable started in folders of its own: every start-up path, the login
// loop, a second start, the saved Main View request and the shut-down writes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/protected_password.h"
#include "console_process.h"
#include "user_input.h"
#include "standins/service_server.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";

// The sample service on a loopback address of its own, port 16233 as the console expects.
class Service {
public:
    explicit Service(const char* address, const ServiceOptions& options = ServiceOptions{}) : server_(options) {
        std::string error;
        ok_ = server_.StartThread(address, 16233, &error);
        EXPECT_TRUE(ok_) << error;
    }
    ~Service() {
        if (ok_) server_.Stop();
    }

private:
    SampleServiceServer server_;
    bool ok_ = false;
};

std::string Config(const std::string& preferences, const std::string& more = "") {
    return "[Preferences]\r\n" + preferences + more;
}

std::vector<std::string> LogLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int ConnOf(const std::string& line) { return std::atoi(line.c_str() + line.find("conn=") + 5); }

bool IsCode(const std::string& line, int code) {
    return line.find(" code=" + std::to_string(code) + " ") != std::string::npos;
}

struct FindChild {
    int id;
    HWND found;
};
BOOL CALLBACK FindVisibleChild(HWND w, LPARAM lp) {
    auto* f = reinterpret_cast<FindChild*>(lp);
    if (GetDlgCtrlID(w) == f->id && IsWindowVisible(w)) f->found = w;
    return f->found == nullptr;
}

// The visible child window with this control id, or null.
HWND VisibleChild(HWND parent, int id) {
    FindChild find{id, nullptr};
    EnumChildWindows(parent, FindVisibleChild, reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// Closes the main window and waits for the process to end.
DWORD CloseConsole(ConsoleProcess& console, HWND main) {
    PostMessageA(main, WM_CLOSE, 0, 0);
    return console.Wait();
}
}  // namespace

TEST(ConsoleStart, RemoteServerLogsInShowsTheFrameAndSavesOnExit) {
    Service service("127.0.0.2");
    ConsoleProcess console("remote", false);  // no data library: a remote server needs none
    // 300 ids saved by an earlier run, over the key and its continuations.
    std::string ids;
    std::string head = "32817 -3600:0:300 4 d0000 1 0 0 1:3:3 -1 0 0 10 0 300";
    std::string first = head, cont0, cont1;
    for (int i = 0; i < 300; ++i) {
        std::string id = " " + std::to_string(2147418113 + i);
        if (first.size() + id.size() < 255)
            first += id;
        else if (cont0.size() + id.size() < 255)
            cont0 += id;
        else
            cont1 += id;
    }
    console.WriteFile("dvg.cfg", Config("DVGServer=127.0.0.2\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n",
                                        "[Reports]\r\nMainView=" + first + "\r\nMainView-0=" + cont0.substr(1) +
                                            "\r\nMainView-1=" + cont1.substr(1) + "\r\n"));
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr) << "the main window did not open";
    EXPECT_TRUE(console.WaitForFileText("dvg.log", "DVG started"));
    // No data library was looked for: nothing is loaded for a remote server.
    EXPECT_EQ(CloseConsole(console, main), 0u);
    std::string cfg = console.ReadFile("dvg.cfg");
    size_t at = cfg.find("MainView=");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(cfg.find(" 2147418412"), std::string::npos) << "the last id is saved again";
    EXPECT_NE(cfg.find("MainView-1="), std::string::npos);
}

TEST(ConsoleStart, MissingDataLibraryEndsTheStartWithItsErrorCode) {
    ConsoleProcess console("nolibrary", false);
    console.WriteFile("dvg.cfg", Config(""));
    ASSERT_TRUE(console.Start());
    ConsoleBox box;
    ASSERT_TRUE(console.WaitForDialog("Failed to load vurevid.dll", box)) << box.text;
    EXPECT_NE(box.text.find("Error code 126."), std::string::npos) << box.text;
    ConsoleProcess::Click(box.wnd, IDOK);
    EXPECT_NE(console.Wait(), STILL_ACTIVE);
    EXPECT_EQ(console.ReadFile("dvg.log").find("DVG started"), std::string::npos);
}

TEST(ConsoleStart, FailingLibraryInitialisationEndsTheStart) {
    ConsoleProcess console("libinit", true);
    console.WriteFile("control.txt", "fail-init\r\n");
    console.WriteFile("dvg.cfg", Config(""));
    ASSERT_TRUE(console.Start("", "DVG_VUREVID_CONTROL=" + console.FilePath("control.txt")));
    ConsoleBox box;
    ASSERT_TRUE(console.WaitForDialog("Data collection module initialization failed.", box));
    ConsoleProcess::Click(box.wnd, IDOK);
    EXPECT_NE(console.Wait(), STILL_ACTIVE);
}

TEST(ConsoleLogin, WrongAutoLoginThenPromptThenRightPassword) {
    ConsoleProcess console("autologin", true);
    console.WriteFile("dvg.cfg", Config("AutoLogin=1\r\nAutoLoginPassword=wrong\r\n"));
    ASSERT_TRUE(console.Start());
    ConsoleBox box;
    ASSERT_TRUE(console.WaitForDialog("Error processing server request", box)) << box.text;
    ConsoleProcess::Click(box.wnd, IDRETRY);
    ConsoleBox prompt;
    ASSERT_TRUE(console.WaitForDialog("Enter Password", prompt));
    ConsoleProcess::SetText(prompt.wnd, 1137, "admin");
    ConsoleProcess::Click(prompt.wnd, IDOK);
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CloseConsole(console, main), 0u);
    // The password never reaches the log.
    EXPECT_EQ(console.ReadFile("dvg.log").find("admin"), std::string::npos);
}

TEST(ConsoleLogin, ProtectedAutoLoginPasswordLogsIn) {
    Service service("127.0.0.5");
    ConsoleProcess console("protected", false);
    std::string stored = ProtectConfigPassword("admin");
    ASSERT_FALSE(stored.empty());
    console.WriteFile("dvg.cfg",
                      Config("DVGServer=127.0.0.5\r\nAutoLogin=1\r\nAutoLoginPassword=" + stored + "\r\n"));
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CloseConsole(console, main), 0u);
    // Never written back, never logged.
    EXPECT_NE(console.ReadFile("dvg.cfg").find(stored), std::string::npos);
    EXPECT_EQ(console.ReadFile("dvg.log").find("admin"), std::string::npos);
}

TEST(ConsoleLogin, ThreeWrongPasswordsEndTheStart) {
    ConsoleProcess console("threefail", true);
    console.WriteFile("dvg.cfg", Config(""));
    ASSERT_TRUE(console.Start());
    for (int attempt = 0; attempt < 3; ++attempt) {
        ConsoleBox prompt;
        ASSERT_TRUE(console.WaitForDialog("Enter Password", prompt)) << attempt;
        ConsoleProcess::SetText(prompt.wnd, 1137, "nope");
        ConsoleProcess::Click(prompt.wnd, IDOK);
        ConsoleBox error;
        ASSERT_TRUE(console.WaitForDialog("Error processing server request", error)) << attempt;
        ConsoleProcess::Click(error.wnd, IDRETRY);
    }
    ConsoleBox last;
    ASSERT_TRUE(console.WaitForDialog("3 password attempts failed.", last));
    EXPECT_NE(last.text.find("Try again later."), std::string::npos);
    ConsoleProcess::Click(last.wnd, IDOK);
    EXPECT_NE(console.Wait(), STILL_ACTIVE);
}

TEST(ConsoleLogin, ExitAtThePromptEndsTheStart) {
    ConsoleProcess console("exitprompt", true);
    console.WriteFile("dvg.cfg", Config(""));
    ASSERT_TRUE(console.Start());
    ConsoleBox prompt;
    ASSERT_TRUE(console.WaitForDialog("Enter Password", prompt));
    ConsoleProcess::Click(prompt.wnd, IDCANCEL);
    EXPECT_NE(console.Wait(), STILL_ACTIVE);
    EXPECT_EQ(console.ReadFile("dvg.log").find("DVG started"), std::string::npos);
}

TEST(ConsoleLogin, ServiceComingUpLateIsWaitedFor) {
    ConsoleProcess console("late", false);
    console.WriteFile("dvg.cfg", Config("DVGServer=127.0.0.3\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n"));
    ASSERT_TRUE(console.Start());
    ConsoleBox progress;
    // The login's progress window shows while no service answers.
    ASSERT_TRUE(console.WaitForDialog("Contacting Server", progress));
    Service service("127.0.0.3");
    HWND main = console.WaitForWindow(kTitle, 90000);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(CloseConsole(console, main), 0u);
}

TEST(ConsoleStart, SecondStartRestoresTheFirstWindow) {
    Service service("127.0.0.4");
    const std::string cfg = Config("DVGServer=127.0.0.4\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n");
    ConsoleProcess first("first", false);
    first.WriteFile("dvg.cfg", cfg);
    ASSERT_TRUE(first.Start());
    HWND main = first.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    ShowWindow(main, SW_MINIMIZE);
    ConsoleProcess second("second", false);
    second.WriteFile("dvg.cfg", cfg);
    ASSERT_TRUE(second.Start());
    // It logs in, finds the first window and ends.
    EXPECT_NE(second.Wait(), STILL_ACTIVE);
    ConsoleBox box;
    EXPECT_FALSE(second.WaitForDialog("", box, 100));
    EXPECT_FALSE(IsIconic(main));
    EXPECT_EQ(second.ReadFile("dvg.log").find("DVG started"), std::string::npos);
    EXPECT_EQ(CloseConsole(first, main), 0u);
}

TEST(ConsoleStart, MainWindowScreenshot) {
    ConsoleProcess console("screenshot", true);
    console.WriteFile("dvg.cfg", Config("AutoLogin=1\r\nAutoLoginPassword=admin\r\n"));
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    // Let the Main View's first query come back before the picture is taken.
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 3000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(50);
    }
    const char* binary = std::getenv("DVG_BINARY_DIR");
    ASSERT_NE(binary, nullptr);
    std::string path = std::string("Z:") + binary + "/appshell-main-window.bmp";
    for (char& c : path)
        if (c == '/') c = '\\';
    SetForegroundWindow(main);
    EXPECT_TRUE(SaveWindowPicture(main, path)) << path;
    RECT r{};
    GetWindowRect(main, &r);
    EXPECT_GT(r.right - r.left, 300);
    EXPECT_EQ(CloseConsole(console, main), 0u);
}

// Only the dotted address 127.0.0.1 is this machine. "127.1" and "0x7f.0.0.1" reach the same
// loopback service but count as remote, as the About box says: no data library is looked for.
TEST(ConsoleStart, LoopbackInOtherSpellingsIsARemoteServer) {
    Service service("127.0.0.1");
    int n = 0;
    for (std::string address : {"127.1", "0x7f.0.0.1"}) {
        ConsoleProcess console("spelling" + std::to_string(++n), false);  // no data library
        console.WriteFile("dvg.cfg", Config("DVGServer=" + address + "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n"));
        ASSERT_TRUE(console.Start());
        HWND main = console.WaitForWindow(kTitle, 30000);
        ConsoleBox box;
        EXPECT_FALSE(console.WaitForDialog("vurevid.dll", box, 100)) << address << ": " << box.text;
        ASSERT_NE(main, nullptr) << address << " was taken for this machine";
        EXPECT_EQ(CloseConsole(console, main), 0u);
    }
}

namespace {
// What a user does that makes the console wait in a nested request; script(text) replaces the
// service's fault script (read again at each new connection).
using NestedAction = std::function<bool(ConsoleProcess&, HWND main, const std::function<void(const char*)>& script)>;

struct NestedCase {
    const char* name;
    const char* password;
    const char* mainViewIds;  // " n id..." after the saved request's fields
    const char* startScript;
    int heldCode;  // the request the service holds back
    NestedAction act;
};
}  // namespace

// Requests run in nested message loops while the console's own code waits on the stack for
// them: the Main View's node-count fetch in its idle refresh, the report title's node list, the
// login group's name in the status bar, the categories a new timeline window loads, the group
// names of a caption built when a report comes back. The end of the session, or the main window
// closed by another program, arriving inside one of them waits until the request has returned:
// then the Main View's request is saved, the documents close and the console ends, and nothing
// more connects for the documents being closed.
TEST(ConsoleStart, EndOrCloseDuringANestedRequest) {
    const char* run = std::getenv("DVG_RUN_DIR");
    ASSERT_NE(run, nullptr);
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Dorvale\\Vigilox\\Options", 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD zero = 0;  // no network tip in the way
    RegSetValueExA(key, "NetworkTip", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    RegCloseKey(key);

    const NestedCase cases[] = {
        {"nodecount", "admin", " 0", "", 7,
         [](ConsoleProcess&, HWND main, const std::function<void(const char*)>& script) {
             script("code=7 delay=6000\n");
             // Ctrl+Alt+U shows the node counter; the next refresh fetches the node list.
             if (!BringToFront(main)) return false;
             PressKey('U', MOD_CONTROL | MOD_ALT);
             return WaitUntil([&] { return VisibleChild(main, 1118) != nullptr; }, 10000);
         }},
        {"title", "admin", " 0", "code=1 error=6\n", 7,
         [](ConsoleProcess& console, HWND main, const std::function<void(const char*)>& script) {
             // The Main View has no result (its query fails), so the title of a user's report
             // takes the user's name from a fresh node list.
             if (!ChooseMenuPath(main, "Reports>User Detail...")) return false;
             ConsoleBox node;
             if (!console.WaitForDialog("Select Node", node, 20000) || !BringToFront(node.wnd)) return false;
             script("code=1 error=6\ncode=7 delay=6000\n");
             PressKey(VK_DOWN);  // the first user after "All Users"
             PressKey(VK_RETURN);
             return true;
         }},
        {"logingroup", "sales", " 0", "code=14 delay=6000\n", 14,
         [](ConsoleProcess&, HWND, const std::function<void(const char*)>&) {
             return true;  // the status bar asks for the group's name at once
         }},
        {"timeline", "admin", " 0", "", 12,
         [](ConsoleProcess& console, HWND main, const std::function<void(const char*)>& script) {
             if (!ChooseMenuPath(main, "Reports>Timeline>Users...")) return false;
             ConsoleBox dialog;
             if (!console.WaitForDialog("Timeline Report", dialog, 20000) || !BringToFront(dialog.wnd)) return false;
             script("code=12 delay=6000\n");  // the new timeline view loads the categories
             PressKey(VK_RETURN);
             return true;
         }},
        {"caption", "admin", " 1 2147418113", "code=14 delay=6000\n", 14,
         [](ConsoleProcess&, HWND, const std::function<void(const char*)>&) {
             return true;  // the Main View's first result names its group in the caption
         }},
    };
    int address = 20;
    for (const NestedCase& c : cases) {
        for (bool sessionEnd : {true, false}) {
            std::string name = std::string(c.name) + (sessionEnd ? "-end" : "-close");
            SCOPED_TRACE(name);
            ServiceOptions options;
            options.logFile = std::string(run) + "/" + name + "-service.log";
            options.scriptFile = std::string(run) + "/" + name + "-service.script";
            std::remove(options.logFile.c_str());
            auto script = [&](const char* text) { std::ofstream(options.scriptFile, std::ios::trunc) << text; };
            script(c.startScript);
            std::string server = "127.0.0." + std::to_string(address++);
            Service service(server.c_str(), options);
            ConsoleProcess console(name, false);
            // A Main View refreshed every 10 s; its colour scheme 4 is saved again as 5.
            console.WriteFile("dvg.cfg",
                              Config("DVGServer=" + server + "\r\nAutoLogin=1\r\nAutoLoginPassword=" + c.password + "\r\n",
                                     std::string("[Reports]\r\nMainView=32817 -3600:0:10 4 d0000 1 0 0 1:3:4 -1 0 0 10 0") +
                                         c.mainViewIds + "\r\n"));
            ASSERT_TRUE(console.Start());
            HWND main = console.WaitForWindow(kTitle);
            ASSERT_NE(main, nullptr);
            ASSERT_TRUE(c.act(console, main, script));
            // The held request shows its progress window after 2 s.
            ConsoleBox progress;
            ASSERT_TRUE(console.WaitForDialog("Contacting Server", progress, 30000));
            if (sessionEnd) {
                DWORD_PTR agreed = 0;
                ASSERT_TRUE(
                    SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &agreed));
                EXPECT_EQ(agreed, 1u);
                SendMessageTimeoutA(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 10000, &agreed);
            } else {
                PostMessageA(main, WM_CLOSE, 0, 0);
            }
            EXPECT_EQ(console.Wait(), 0u) << "the console did not end cleanly";
            EXPECT_NE(console.ReadFile("dvg.cfg").find("MainView=32817 -3600:0:10 4 d0000 1 0 0 1:3:5 "),
                      std::string::npos)
                << "the Main View's request was not saved";
            // The held request's connection is logged once it is closed.
            int held = 0;
            WaitUntil(
                [&] {
                    for (const std::string& line : LogLines(options.logFile))
                        if (IsCode(line, c.heldCode) && line.find("fault=delay") != std::string::npos)
                            held = ConnOf(line);
                    return held != 0;
                },
                20000);
            ASSERT_NE(held, 0) << "the request was not held";
            // Nothing connected after it: no query for a document that was closing.
            auto later = [&] {
                std::vector<std::string> found;
                for (const std::string& line : LogLines(options.logFile))
                    if (ConnOf(line) > held) found.push_back(line);
                return found;
            };
            WaitUntil([&] { return !later().empty(); }, 2000);
            std::vector<std::string> stray = later();
            EXPECT_TRUE(stray.empty()) << "connected for a closing document: " << stray[0];
        }
    }
}
