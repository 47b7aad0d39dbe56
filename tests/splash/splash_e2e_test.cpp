// The real console started with its logo: splash, tip of the day at start-up, and the Help
// menu's Tip of the Day and About commands.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "res/resource.h"
#include "standins/service_server.h"
#include "tests/appshell/console_process.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";
constexpr UINT kAbout = 57664;

// Runs the sample server for as long as the object lives. The test declares it before the console,
// so it is destroyed after it and the console has its server to the end.
class Service {
public:
    explicit Service(const char* address) : server_(ServiceOptions{}) {
        std::string error;
        // A constructor cannot use ASSERT, so a failed start is recorded here and ok_ keeps the
        // destructor from stopping a server that never ran.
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

const char kConfig[] = "[Preferences]\r\nDVGServer=127.0.0.2\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n";

bool HasWindowOfClass(DWORD pid, const char* name) {
    for (HWND w : ProcessWindows(pid))
        if (ClassName(w) == name) return true;
    return false;
}

void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
}

// The dialog titled exactly title, waiting up to ms.
HWND WaitForTitled(ConsoleProcess& console, const char* title, DWORD ms = 30000) {
    DWORD start = GetTickCount();
    // Looks at least once even with ms at 0, and gives up early when the console has exited, so a
    // crash does not cost the full wait.
    do {
        for (HWND w : ProcessWindows(console.Pid()))
            if (ClassName(w) == "#32770" && WindowText(w) == title) return w;
        Pump(50);
    } while (GetTickCount() - start < ms && console.Running());
    return nullptr;
}

bool WaitGone(HWND wnd, DWORD ms = 30000) {
    DWORD start = GetTickCount();
    while (IsWindow(wnd) && IsWindowVisible(wnd) && GetTickCount() - start < ms) Pump(50);
    // A hidden window counts as gone. The state is read again here, so a timeout returns false.
    return !IsWindow(wnd) || !IsWindowVisible(wnd);
}

std::string ItemText(HWND dialog, int id) { return WindowText(GetDlgItem(dialog, id)); }

TEST(ConsoleLogo, SplashThenTipAtStartUpAndTheHelpCommands) {
    // A position or start-up choice left by an earlier run would change which tip appears, or
    // whether one appears at all.
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Dorvale\\Vigilox\\Tip");
    Service service("127.0.0.2");
    ConsoleProcess console("logo", false);
    console.WriteFile("dvg.cfg", kConfig);
    console.WriteFile("Dvg.tip", "; tips\r\nFirst tip\r\nSecond tip\r\n");
    console.showLogo = true;
    ASSERT_TRUE(console.Start());

    // The splash shows while the console starts and goes two seconds after the main frame.
    DWORD start = GetTickCount();
    bool splash = false;
    // The splash is short-lived, so it is polled every 20 ms instead of the 50 used elsewhere.
    while (!splash && GetTickCount() - start < 30000 && console.Running()) {
        splash = HasWindowOfClass(console.Pid(), "DvgSplash");
        if (!splash) Pump(20);
    }
    EXPECT_TRUE(splash);

    HWND tip = WaitForTitled(console, "Tip of the Day");
    ASSERT_NE(tip, nullptr) << "the tip of the day is offered at start-up";
    // The comment line is skipped, and the CR LF of the file arrives as a single newline.
    EXPECT_EQ(ItemText(tip, IDC_TIP_TEXT), "First tip\n");
    // The tip dialog is still open during this wait, so the splash has to close while that dialog
    // is up.
    start = GetTickCount();
    while (HasWindowOfClass(console.Pid(), "DvgSplash") && GetTickCount() - start < 30000) Pump(50);
    EXPECT_FALSE(HasWindowOfClass(console.Pid(), "DvgSplash")) << "the splash closed itself";
    ConsoleProcess::Click(tip, IDOK);
    ASSERT_TRUE(WaitGone(tip));

    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);

    // Help > Tip of the Day: the tip after the one shown at start-up.
    PostMessageA(main, WM_COMMAND, ID_TIP_OF_DAY, 0);
    // The command is posted because a send would not return until the modal dialog had closed.
    tip = WaitForTitled(console, "Tip of the Day");
    ASSERT_NE(tip, nullptr);
    // Getting the second tip shows that the start-up dialog saved its position when it closed.
    EXPECT_EQ(ItemText(tip, IDC_TIP_TEXT), "Second tip\n");
    // Gives the dialog time to paint before its picture is taken.
    Pump(300);
    EXPECT_TRUE(SaveWindowPicture(tip, console.FilePath("tip_of_day.bmp")));
    ConsoleProcess::Click(tip, IDOK);
    ASSERT_TRUE(WaitGone(tip));

    // Help > About, and its Info... button.
    PostMessageA(main, WM_COMMAND, kAbout, 0);
    HWND about = WaitForTitled(console, "About Vigilox");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(ItemText(about, IDC_ABOUT_VERSION), "Vigilox 3.1  [Build 162]");
    EXPECT_EQ(ItemText(about, IDC_ABOUT_SERVER), "Connect to server 127.0.0.2");
    // The amount depends on the machine, so only the unit is checked.
    EXPECT_NE(ItemText(about, IDC_ABOUT_MEMORY).find(" KB"), std::string::npos);
    Pump(300);
    EXPECT_TRUE(SaveWindowPicture(about, console.FilePath("about.bmp")));
    ConsoleProcess::Click(about, IDC_ABOUT_INFO);
    HWND info = WaitForTitled(console, "Program Information");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GetWindow(info, GW_OWNER), about);
    // The dialogs are closed innermost first, since a modal dialog keeps its owner disabled.
    ConsoleProcess::Click(info, IDOK);
    ASSERT_TRUE(WaitGone(info));
    ConsoleProcess::Click(about, IDOK);
    ASSERT_TRUE(WaitGone(about));

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(console.Wait(), 0u);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Dorvale\\Vigilox\\Tip");
}

}  // namespace
