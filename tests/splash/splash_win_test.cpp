// The splash window, the tip of the day and the About box, created for real and read back.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>

#include "app/about_box.h"
#include "app/config_names.h"
#include "app/settings.h"
#include "app/splash.h"
#include "app/tip_of_day.h"
#include "app/user_profile.h"
#include "res/resource.h"
#include "tests/framework/scripted_dialog.h"
#include "tests/framework/test_support.h"

namespace {


// The result is ignored because the key may not exist yet, which is just the state wanted.
void ClearTipProfile() {
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Dorvale\\Vigilox\\Tip");
}

// Binary mode keeps "\n" as one byte. The temporary stream closes at the end of the statement, so
// the file is complete before a dialog opens it.
void WriteTips(const std::string& text) { std::ofstream(kTipFileName, std::ios::binary) << text; }


// ---- Splash window ----

TEST(Splash, ShownOnlyWhenAllowedAndClosedByItsTimer) {
    CSplashWindow::EnableSplashScreen(false);
    CSplashWindow::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWindow::c_pSplashWnd, nullptr);
    // Must do nothing while there is no splash.
    CSplashWindow::StartCloseTimer();  // nothing to close

    CSplashWindow::EnableSplashScreen(true);
    CSplashWindow::ShowSplashScreen(nullptr);
    CSplashWindow* splash = CSplashWindow::c_pSplashWnd;
    ASSERT_NE(splash, nullptr);
    HWND wnd = splash->m_hWnd;
    ASSERT_TRUE(::IsWindow(wnd));
    CSplashWindow::ShowSplashScreen(nullptr);
    EXPECT_EQ(CSplashWindow::c_pSplashWnd, splash) << "one splash at most";

    // A visible popup without title, exactly the picture's size, centred on the screen.
    HBITMAP bitmap = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDB_SPLASH));
    // Loaded separately from the splash's own copy, as the reference for size and pixels.
    ASSERT_NE(bitmap, nullptr);
    BITMAP bm{};
    ::GetObjectA(bitmap, sizeof bm, &bm);
    RECT r;
    ::GetWindowRect(wnd, &r);
    EXPECT_TRUE(::IsWindowVisible(wnd));
    LONG style = ::GetWindowLongA(wnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    // WS_CAPTION is made of two bits, border and dialog frame, so both must be set to count as a
    // title; a border alone is allowed.
    EXPECT_FALSE((style & WS_CAPTION) == WS_CAPTION);
    EXPECT_EQ(r.right - r.left, bm.bmWidth);
    EXPECT_EQ(r.bottom - r.top, bm.bmHeight);
    RECT screen;
    ::GetWindowRect(::GetDesktopWindow(), &screen);
    // Integer halves may differ by one: a picture 401 wide on a 1920 screen starts at 759 and ends
    // at 1160, which gives a centre of 959 against 960.
    EXPECT_NEAR((r.left + r.right) / 2, (screen.left + screen.right) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, (screen.top + screen.bottom) / 2, 1);
    EXPECT_EQ(::GetClassLongPtrA(wnd, GCLP_HCURSOR), reinterpret_cast<LONG_PTR>(::LoadCursorA(nullptr, IDC_ARROW)));

    // Painted at once: the window shows the picture's pixels.
    HDC memory = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    // The pixels must be read while the bitmap is selected. It is then swapped out again, because
    // a bitmap still selected into a device context cannot be deleted.
    COLORREF expected[2] = {::GetPixel(memory, 5, 5), ::GetPixel(memory, bm.bmWidth / 2, bm.bmHeight - 5)};
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    PumpFor(50);
    HDC dc = ::GetDC(wnd);
    EXPECT_EQ(::GetPixel(dc, 5, 5), expected[0]);
    EXPECT_EQ(::GetPixel(dc, bm.bmWidth / 2, bm.bmHeight - 5), expected[1]);
    ::ReleaseDC(wnd, dc);

    MSG msg{};
    // An empty message must not be swallowed, or the application's loop would lose messages while
    // the splash is up.
    EXPECT_FALSE(CSplashWindow::PreTranslateAppMessage(&msg));

    // The close timer: the window goes and the pointer is cleared.
    PumpFor(100);
    EXPECT_TRUE(::IsWindow(wnd)) << "no timer before the main frame exists";
    UINT delay = CSplashWindow::c_closeDelay;
    EXPECT_EQ(delay, 2000u);
    // The delay is static and shared with later tests, so it is shortened from 2000 to 30 ms only
    // for this wait and put back afterwards.
    CSplashWindow::c_closeDelay = 30;
    CSplashWindow::StartCloseTimer();
    // The pointer is the signal to wait for; the window itself must be gone by then as well.
    EXPECT_TRUE(PumpUntil([&] { return CSplashWindow::c_pSplashWnd == nullptr; }));
    EXPECT_FALSE(::IsWindow(wnd));
    CSplashWindow::c_closeDelay = delay;

    // Another start may show a splash again.
    CSplashWindow::ShowSplashScreen(nullptr);
    ASSERT_NE(CSplashWindow::c_pSplashWnd, nullptr);
    // Destroying the window directly must clear the pointer too, not only the timer's way of
    // closing it.
    CSplashWindow::c_pSplashWnd->DestroyWindow();
    EXPECT_EQ(CSplashWindow::c_pSplashWnd, nullptr);
    CSplashWindow::EnableSplashScreen(false);
}

// ---- Tip of the day ----

class TipOfDay : public ::testing::Test {
protected:
    // Each test starts as if the dialog had never run: nothing remembered and no tip file. Tests
    // that need tips write their own.
    void SetUp() override {
        ClearTipProfile();
        std::remove(kTipFileName);
    }
    void TearDown() override {
        ClearTipProfile();
        std::remove(kTipFileName);
    }
    // The default of -99 stands for an entry that was never written, which keeps it apart from a
    // stored 0.
    static int Profile(const char* entry, int def = -99) { return ReadUserProfileInt(kProfileTip, entry, def); }

    // One dialog: the tip shown at first, then the tips after each press of Next Tip.
    struct Shown {
        std::string caption;
        std::string first;
        std::vector<std::string> next;
        bool nextEnabled = false;
        bool checked = false;
    };
    // Opens a real modal dialog and drives it from the script, which runs inside DoModal, so the
    // captured locals stay alive throughout. The box is unchecked before Next Tip is pressed and
    // read after it, so a press that reset the box would be noticed. The final OK ends the modal
    // loop.
    Shown Run(int nextPresses, bool uncheck = false) {
        Shown shown;
        Scripted<CTipOfDayDlg> dlg;
        dlg.script = [&](auto& d) {
            shown.caption = d.GetWindowText();
            shown.first = d.Text(IDC_TIP_TEXT);
            shown.nextEnabled = d.Enabled(IDC_NEXT_TIP);
            if (uncheck) d.Click(IDC_TIP_STARTUP);
            for (int i = 0; i < nextPresses; ++i) {
                d.Click(IDC_NEXT_TIP);
                shown.next.push_back(d.Text(IDC_TIP_TEXT));
            }
            shown.checked = d.IsDlgButtonChecked(IDC_TIP_STARTUP) == BST_CHECKED;
            d.Click(IDOK);
        };
        EXPECT_EQ(dlg.DoModal(), IDOK);
        return shown;
    }
};

TEST_F(TipOfDay, NextTipCyclesAndTheNextDialogGoesOnWhereThisOneStopped) {
    // Comment lines, blank lines and lines starting with a space are not tips, which leaves three.
    // Three presses therefore go through the second and third and wrap round to the first.
    WriteTips("; Vigilox tips\nFirst tip\n\nSecond tip\n  not a tip\nThird tip\n");
    Shown a = Run(3);
    EXPECT_EQ(a.caption, "Tip of the Day");
    EXPECT_EQ(a.first, "First tip\n");
    EXPECT_EQ(a.next, (std::vector<std::string>{"Second tip\n", "Third tip\n", "First tip\n"}));
    EXPECT_TRUE(a.nextEnabled);
    EXPECT_TRUE(a.checked) << "shown at start-up by default";
    // The stored value is the reverse of the check box: 0 means shown at start-up, 1 means not
    // shown.
    EXPECT_EQ(Profile(kProfileTipStartUp), 0);
    // The position saved lies behind the last tip shown, so the next dialog can simply read on.
    EXPECT_GT(Profile(kProfileTipFilePos), 0);
    EXPECT_NE(ReadUserProfileString(kProfileTip, kProfileTipTimeStamp, ""), "");

    // Stopped after "First tip": the next dialog starts with the one after it.
    Shown b = Run(0);
    EXPECT_EQ(b.first, "Second tip\n");
    Shown c = Run(0);
    EXPECT_EQ(c.first, "Third tip\n");
}

TEST_F(TipOfDay, UncheckedBoxIsKeptAcrossNextTipAndStored) {
    WriteTips("One\nTwo\n");
    Shown a = Run(1, true);
    EXPECT_FALSE(a.checked);
    EXPECT_EQ(Profile(kProfileTipStartUp), 1);
    // Constructing the dialog is enough to load the stored choice; it need not be shown.
    CTipOfDayDlg dlg;
    EXPECT_EQ(dlg.m_bStartup, 0) << "not shown at start-up any more";
}

TEST_F(TipOfDay, ReplacedFileStartsAgainFromItsFirstLine) {
    WriteTips("One\nTwo\nThree\n");
    Run(1);
    // The position must be past the start, or beginning again at "One" would prove nothing. It
    // lies after "Two" here, so without the reset the next dialog would show "Three".
    ASSERT_GT(Profile(kProfileTipFilePos), 0);
    // A file with another creation time than the one remembered.
    WriteUserProfileString(kProfileTip, kProfileTipTimeStamp, "Mon Jan  1 00:00:00 2001");
    Shown b = Run(0);
    EXPECT_EQ(b.first, "One\n");
    // The new stamp replaces the old one, so the file is not taken for a replaced one at every
    // start.
    EXPECT_NE(ReadUserProfileString(kProfileTip, kProfileTipTimeStamp, ""), "Mon Jan  1 00:00:00 2001");
}

TEST_F(TipOfDay, MissingFileSaysSoAndDisablesNextTip) {
    MessageBoxRecorder boxes;
    Shown a = Run(0);
    // The message takes the place of the tip text, and no message box appears.
    EXPECT_EQ(a.first, "Tips file does not exist in the prescribed directory");
    EXPECT_FALSE(a.nextEnabled);
    EXPECT_TRUE(boxes.calls.empty());
    EXPECT_EQ(Profile(kProfileTipFilePos), -99) << "no position without a file";
}

TEST_F(TipOfDay, FileOfCommentsOnlyShowsAnEmptyTip) {
    WriteTips(";one\n;two\n; three\n");
    Shown a = Run(2);
    // With no tip to find, the search has to stop after wrapping round and give an empty text
    // instead of looping for ever.
    EXPECT_EQ(a.first, "");
    EXPECT_EQ(a.next, (std::vector<std::string>{"", ""}));
}

TEST_F(TipOfDay, PositionThatCannotBeSoughtIsReported) {
    WriteTips("One\nTwo\n");
    {
        // Without a matching stamp the file would count as replaced and the bad position below
        // would be dropped before it was tried.
        CTipOfDayDlg first;  // remembers the file's stamp
    }
    // A negative offset from the start of a file cannot be sought.
    WriteUserProfileInt(kProfileTip, kProfileTipFilePos, -40);
    MessageBoxRecorder boxes;
    Shown a = Run(1);
    // One report for the whole dialog: pressing Next Tip after the failure does not bring up a
    // second.
    ASSERT_EQ(boxes.calls.size(), 1u);
    EXPECT_EQ(boxes.calls[0].text, "Trouble reading the tips file");
    EXPECT_EQ(boxes.calls[0].type, UINT(MB_OK | MB_ICONWARNING));
    EXPECT_EQ(a.first, "");
    EXPECT_EQ(a.next, (std::vector<std::string>{"One\n"})) << "Next Tip reads on from the beginning";
}

TEST_F(TipOfDay, LeftAloneItClosesItselfKeepingTheCheckBox) {
    WriteTips("One\nTwo\n");
    UINT delay = CTipOfDayDlg::c_closeDelay;
    EXPECT_EQ(delay, 60000u);
    CTipOfDayDlg::c_closeDelay = 30;
    Scripted<CTipOfDayDlg> dlg;
    // The script does not press OK, so only the dialog's own timer can end DoModal. Its result
    // must be IDOK and the changed check box must still be stored.
    dlg.script = [&](auto& d) { d.Click(IDC_TIP_STARTUP); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    CTipOfDayDlg::c_closeDelay = delay;
    EXPECT_EQ(Profile(kProfileTipStartUp), 1);
}

TEST_F(TipOfDay, TipAreaIsWhite) {
    WriteTips("One\n");
    Scripted<CTipOfDayDlg> dlg;
    HBRUSH tipBrush = nullptr, otherBrush = nullptr;
    COLORREF corner = 0;
    dlg.script = [&](auto& d) {
        HDC dc = ::GetDC(d.m_hWnd);
        // The message is sent by hand, as the control would send it before painting, to learn
        // which brush the dialog answers with.
        tipBrush = reinterpret_cast<HBRUSH>(
            d.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(d.GetDlgItemHwnd(IDC_TIP_TEXT))));
        otherBrush = reinterpret_cast<HBRUSH>(
            d.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(d.GetDlgItemHwnd(IDC_TIP_STARTUP))));
        // Forces any pending painting now, so that the pixel read below is the finished one.
        d.UpdateWindow();
        RECT area;
        ::GetWindowRect(d.GetDlgItemHwnd(IDC_TIP_AREA), &area);
        ::MapWindowPoints(nullptr, d.m_hWnd, reinterpret_cast<POINT*>(&area), 2);
        // The rectangle has been mapped from screen to client coordinates, which is what GetPixel
        // expects on this device context. Six pixels in from the corner keeps clear of the edge.
        corner = ::GetPixel(dc, area.right - 6, area.bottom - 6);
        ::ReleaseDC(d.m_hWnd, dc);
        d.Click(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(tipBrush, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    // Only the tip text gets the white brush; the check box keeps another background.
    EXPECT_NE(otherBrush, tipBrush);
    EXPECT_EQ(corner, RGB(255, 255, 255));
}

// ---- About box ----

struct AboutShown {
    std::string caption, version, memory, server;
    // True only if the dialog made a small font and all three notice lines use it.
    bool smallFont = false;
};

// Shows the About box once and copies its texts while the controls still exist, then closes it
// with OK.
AboutShown RunAbout() {
    AboutShown shown;
    Scripted<CAboutBox> dlg;
    dlg.script = [&](auto& d) {
        shown.caption = d.GetWindowText();
        shown.version = d.Text(IDC_ABOUT_VERSION);
        shown.memory = d.Text(IDC_ABOUT_MEMORY);
        shown.server = d.Text(IDC_ABOUT_SERVER);
        shown.smallFont = d.m_smallFont != nullptr;
        for (int id : {IDC_ABOUT_NOTICE1, IDC_ABOUT_NOTICE2, IDC_ABOUT_NOTICE3})
            shown.smallFont = shown.smallFont &&
                              reinterpret_cast<HFONT>(::SendMessageA(d.GetDlgItemHwnd(id), WM_GETFONT, 0, 0)) == d.m_smallFont;
        d.Click(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return shown;
}

TEST(AboutBox, VersionMemoryAndServerLocation) {
    int savedFlags = g_appFlags;
    // Copied into a string because the global is a character buffer that the loop overwrites.
    std::string savedServer = g_serverAddress;
    struct Case {
        int flags;
        const char* server;
        const char* text;
    } cases[] = {
        {0, "127.0.0.1", "Connect to server on this machine."},
        {0, "10.20.30.40", "Connect to server 10.20.30.40"},
        {0, "monitor-host", "Connect to server monitor-host"},
        {kAppFlagStandAlone, "10.20.30.40", "Stand Alone installation"},
        {kAppFlagStandAlone, "127.0.0.1", "Stand Alone installation"},
    };
    MEMORYSTATUSEX memory{};
    // GlobalMemoryStatusEx fails unless the size is filled in first.
    memory.dwLength = sizeof memory;
    ASSERT_TRUE(::GlobalMemoryStatusEx(&memory));
    char kb[32];
    // The division comes before the narrowing, so 6 GB, too large for 32 bits of bytes, still
    // gives 6291456.
    std::snprintf(kb, sizeof kb, "%u KB", unsigned((memory.ullTotalPhys + 512) / 1024));
    for (const Case& c : cases) {
        // The box is created anew for each case, after the globals are set, because its texts come
        // from them.
        g_appFlags = c.flags;
        std::snprintf(g_serverAddress, sizeof g_serverAddress, "%s", c.server);
        AboutShown shown = RunAbout();
        EXPECT_EQ(shown.server, c.text);
        EXPECT_EQ(shown.version, "Vigilox 3.1  [Build 162]");
        EXPECT_EQ(shown.memory, kb);
        EXPECT_TRUE(shown.smallFont);
    }
    g_appFlags = savedFlags;
    std::snprintf(g_serverAddress, sizeof g_serverAddress, "%s", savedServer.c_str());
}

// The program information dialog found among this thread's windows while it runs.
HWND g_infoDialog = nullptr;
HWND g_infoOwner = nullptr;
// Stays at -1 until the dialog is found, so an empty list, 0, can be told from one not looked at.
int g_infoLines = -1;

// Returning TRUE goes on to the next window and FALSE ends the search. Owner and line count are
// taken before OK is clicked, because the click closes the dialog and its controls go with it.
BOOL CALLBACK FindInfoDialog(HWND wnd, LPARAM) {
    char title[64] = "";
    ::GetWindowTextA(wnd, title, sizeof title);
    if (std::string(title) != "Program Information" || !::IsWindowVisible(wnd)) return TRUE;
    g_infoDialog = wnd;
    g_infoOwner = ::GetWindow(wnd, GW_OWNER);
    g_infoLines = int(::SendDlgItemMessageA(wnd, IDC_INFO_COMPONENTS, LB_GETCOUNT, 0, 0));
    ::SendMessageA(::GetDlgItem(wnd, IDOK), BM_CLICK, 0, 0);
    return FALSE;
}

// Tries again at every tick until the dialog is visible, then stops its own timer. Once a dialog
// has been recorded, further ticks do nothing.
void CALLBACK AnswerInfoDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    if (g_infoDialog) return;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindInfoDialog, 0);
    if (g_infoDialog) ::KillTimer(nullptr, timer);
}

TEST(AboutBox, InfoOpensTheProgramInformationDialog) {
    Scripted<CAboutBox> dlg;
    bool backInAbout = false;
    HWND about = nullptr;
    dlg.script = [&](auto& d) {
        about = d.m_hWnd;
        // The click on Info does not return while the dialog is open, so the script cannot close
        // it itself. A thread timer still fires, because the dialog's modal loop dispatches its
        // messages. The second KillTimer covers a click that returns without the dialog having
        // been found.
        UINT_PTR timer = ::SetTimer(nullptr, 0, 20, AnswerInfoDialog);
        d.Click(IDC_ABOUT_INFO);  // runs the information dialog's modal loop until the timer closes it
        ::KillTimer(nullptr, timer);
        // Read before OK is pressed, while the About box still exists.
        backInAbout = ::IsWindowEnabled(d.m_hWnd) != FALSE;
        d.Click(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_NE(g_infoDialog, nullptr);
    EXPECT_EQ(g_infoOwner, about) << "owned by the About box";
    EXPECT_GT(g_infoLines, 0);
    // The handle is kept after closing so that this can show the window was really destroyed.
    EXPECT_FALSE(::IsWindow(g_infoDialog));
    EXPECT_TRUE(backInAbout) << "the About box is enabled again when the information dialog closes";
}

}  // namespace
