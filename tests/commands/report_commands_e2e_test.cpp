// Every report of the Reports menu, opened as an administrator opens it: the menu path typed with
// the keyboard into the real console, its dialog answered with its own OK button, then the
// window's title and the request the sample service received checked. Both menu bars are read
// back inside the console, the main window's and the report windows' own.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../appshell/console_process.h"
#include "../appshell/user_input.h"
#include "../chartdraw/screen_png.h"
#include "res/resource.h"
#include "standins/service_server.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";
constexpr const char kAddress[] = "127.0.0.5";

// The words of a request text, as the service logs it.
struct RequestWords {
    unsigned command = 0;
    unsigned flagsA = 0, flagsB = 0, filterDimension = 0, node = 0, kind = 0, subMode = 0, scheme = 0;
    int filterValue = 0;
};

bool ParseLoggedText(const std::string& line, RequestWords& w) {
    size_t at = line.find("text=\"");
    if (at == std::string::npos) return false;
    int start = 0, end = 0;
    unsigned interval = 0;
    return std::sscanf(line.c_str() + at + 6, "%u %d:%d:%u %x %x %u %d %u %u:%u:%u", &w.command, &start, &end,
                       &interval, &w.flagsA, &w.flagsB, &w.filterDimension, &w.filterValue, &w.node, &w.kind,
                       &w.subMode, &w.scheme) == 12;
}

// The report requests of the log. The Main View refreshes on its own every 60 s, with its
// interval of 300 s (report windows here have the Refresh preference's 0): its requests are left
// out unless asked for.
std::vector<std::string> ReportLines(const std::string& log, bool withMainView = false) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.find(" code=1 ") == std::string::npos) continue;
        size_t at = line.find("text=\"");
        unsigned command = 0, interval = 0;
        int start = 0, end = 0;
        if (!withMainView && at != std::string::npos &&
            std::sscanf(line.c_str() + at + 6, "%u %d:%d:%u", &command, &start, &end, &interval) == 4 &&
            interval == 300)
            continue;
        lines.push_back(line);
    }
    return lines;
}

HWND MdiClient(HWND main) { return FindWindowExA(main, nullptr, "MDIClient", nullptr); }

// Report windows are the main window's MDI children.
std::vector<HWND> ReportWindows(HWND main) {
    std::vector<HWND> windows;
    HWND client = MdiClient(main);
    for (HWND c = client ? GetWindow(client, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        if (IsWindowVisible(c)) windows.push_back(c);
    return windows;
}

HWND ActiveReportWindow(HWND main) {
    HWND client = MdiClient(main);
    return client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

// The console's dialog now in front (not the main window), or none.
HWND FrontDialog(HWND main, DWORD pid) {
    for (HWND w : ProcessWindows(pid))
        if (w != main && ClassName(w) == "#32770" && IsWindowEnabled(w)) return w;
    return nullptr;
}

// The text a control of another process shows (GetWindowText gives only its caption there).
std::string ControlText(HWND wnd) {
    wchar_t wide[512] = L"";
    SendMessageW(wnd, WM_GETTEXT, std::size(wide), reinterpret_cast<LPARAM>(wide));
    char text[1024] = "";
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

// Clicks the dialog's OK button in its middle, as the user does.
void ClickOk(HWND dialog) {
    HWND ok = GetDlgItem(dialog, IDOK);
    ASSERT_NE(ok, nullptr) << "no OK in \"" << WindowText(dialog) << "\"";
    RECT r{};
    GetClientRect(ok, &r);
    MouseClick(ok, POINT{r.right / 2, r.bottom / 2});
}

// The control of a window's children with this id and class.
struct ChildSearch {
    int id;
    const char* cls;
    HWND found;
};
BOOL CALLBACK FindChild(HWND w, LPARAM p) {
    auto* f = reinterpret_cast<ChildSearch*>(p);
    if (GetDlgCtrlID(w) == f->id && ClassName(w) == f->cls) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}
HWND ChildWithId(HWND parent, int id, const char* cls) {
    ChildSearch search{id, cls, nullptr};
    EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window's picture as it is on the screen, for telling when it has stopped changing.
std::vector<unsigned char> PictureOf(HWND wnd) {
    int w = 0, h = 0;
    HBITMAP bmp = ScreenBitmapOf(wnd, w, h);
    if (!bmp) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<unsigned char> bits(size_t(w) * h * 4);
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, bmp, 0, UINT(h), bits.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bmp);
    return bits;
}

// Waits (bounded) until the window's picture has stayed the same for steadyMs: its reply shown.
bool WaitForSteadyPicture(HWND wnd, DWORD steadyMs = 600, DWORD ms = 20000) {
    std::vector<unsigned char> last;
    DWORD since = GetTickCount();
    return WaitUntil(
        [&] {
            std::vector<unsigned char> now = PictureOf(wnd);
            if (now != last) {
                last = std::move(now);
                since = GetTickCount();
                return false;
            }
            return GetTickCount() - since >= steadyMs;
        },
        ms);
}

// Within every popup of a menu bar each item has an underlined letter of its own.
void ExpectOwnAccelerators(const std::vector<MenuEntry>& items, const char* which) {
    std::map<std::string, std::string> letters;  // popup path -> letters taken
    for (const MenuEntry& e : items) {
        if (e.text.empty()) continue;
        size_t cut = e.path.rfind('>');
        std::string parent = cut == std::string::npos ? "" : e.path.substr(0, cut);
        size_t amp = e.text.find('&');
        if (amp == std::string::npos || amp + 1 >= e.text.size()) {
            ADD_FAILURE() << which << ": " << e.path << " has no accelerator";
            continue;
        }
        char key = char(std::toupper(static_cast<unsigned char>(e.text[amp + 1])));
        EXPECT_EQ(letters[parent].find(key), std::string::npos) << which << ": " << e.path << " '" << key << "'";
        letters[parent] += key;
    }
}

// The Reports menu's part of a menu bar, by path.
std::vector<std::string> ReportsPaths(const std::vector<MenuEntry>& items) {
    std::vector<std::string> paths;
    for (const MenuEntry& e : items)
        if (e.path.rfind("Reports>", 0) == 0 && !e.text.empty()) paths.push_back(e.path);
    return paths;
}

// A report as its menu path reaches it, and what the service must receive for it.
// -1: not checked (left to the report options dialog).
struct Case {
    const char* path;  // the menu path, as the user reads it
    unsigned command;
    const char* name;  // the window is titled name + " Report"
    const char* dialog;  // the dialog's caption
    long flagsA, flagsB, filterDimension, filterValue, kind, scheme;
    unsigned requests;   // requests the window sends at once
};

const Case kCases[] = {
    {"Reports>Top Talker...", 32817, "Top Talker", "Top Talker", 4, 0xD0000, 1, 0, -1, -1, 1},
    {"Reports>Top Sites...", 32818, "Top Sites", "Top Sites", 6, 0x50000, 1, 0, -1, -1, 1},
    {"Reports>User Detail...", 32828, "User Detail", "Select Node", 6, 0xD0000, 1, 0, 1, 5, 1},
    {"Reports>Site Detail...", 32829, "Site Detail", "Select Node", 4, 0xD0000, 1, 0, 1, 5, 1},
    {"Reports>IP Table...", 32833, "IP Table", "Select Time Range", -1, 0x10000, 1, 0, 3, 1, 1},
    {"Reports>Summary by Day...", 32834, "Summary by Day", "Summary by Day", 4, 0x50000, 1, 0, 4, 5, 1},
    {"Reports>Summary by Hour...", 32835, "Summary by Hour", "Summary by Hour", 4, 0x50000, 1, 0, 5, 5, 1},
    {"Reports>Productive>Users...", 32843, "Productive Users", "Productive Users", 4, 0xD0000, 5, 3, -1, -1, 1},
    {"Reports>Productive>Sites...", 32844, "Productive Sites", "Productive Sites", 6, 0xD0000, 5, 3, -1, -1, 1},
    {"Reports>Unproductive>Users...", 32845, "Unproductive Users", "Unproductive Users", 4, 0xD0000, 5, 2, -1, -1, 1},
    {"Reports>Unproductive>Sites...", 32846, "Unproductive Sites", "Unproductive Sites", 6, 0xD0000, 5, 2, -1, -1, 1},
    {"Reports>Overview...", 32848, "Activity Overview", "Activity Overview", 4, 0xD0000, 1, 0, 9, -1, 2},
    {"Reports>Daily Overview>Users...", 32854, "Daily overview for users", "Daily overview for users", 4, 0xD0000, 1, 0, 4, 5, 1},
    {"Reports>Daily Overview>Sites...", 32855, "Daily overview for sites", "Daily overview for sites", 6, 0xD0000, 1, 0, 4, 5, 1},
    {"Reports>Hourly Overview>Users...", 32856, "Hourly overview for users", "Hourly overview for users", 4, 0xD0000, 1, 0, 5, 5, 1},
    {"Reports>Hourly Overview>Sites...", 32857, "Hourly overview for sites", "Hourly overview for sites", 6, 0xD0000, 1, 0, 5, 5, 1},
    {"Reports>Timeline>Users...", 32862, "Users Timeline", "Timeline Report", 4, 0x50000, 1, 0, 6, 5, 1},
    {"Reports>Timeline>Sites...", 32863, "Sites Timeline", "Timeline Report", 6, 0x50000, 1, 0, 6, 5, 1},
    {"Reports>User Overview...", 32888, "User Overview", "User Overview", -1, 0x850000, 1, 0, 2, 5, 1},
    {"Reports>Category Overview...", 32895, "Category Overview", "Category Overview", 4, 0xD0000, 1, 0, 9, 4, 1},
    {"Reports>Access Log>User...", 32887, "User Access Log", "Select Node", 2, 0x10000, 1, 0, 7, 1, 1},
    {"Reports>Access Log>Site...", 32890, "Site Access Log", "Select Node", 0, 0x10000, 1, 0, 7, 1, 1},
    {"Reports>Blocked Users...", 32896, "Blocked Users", "Select Node", 6, 0x40000, 1, 4, 8, 1, 1},
    {"Reports>Blocked Sites...", 32897, "Blocked Sites", "Select Node", 4, 0x40000, 1, 4, 8, 1, 1},
    {"Reports>Login...", 32920, "Login", "Select Time Range", 6, 0x40000, 1, 6, 8, 1, 1},
    {"Reports>Traffic Types>By Users...", 32901, "Traffic Types by Users", "Traffic Types by Users", 5, 0x10000, 1, 0, 2, 6, 1},
    {"Reports>Traffic Types>By Sites...", 32902, "Traffic Types by Sites", "Traffic Types by Sites", 7, 0x10000, 1, 0, 2, 6, 1},
    // Both protocols are checked at first: the IP and the IPX request go out together.
    {"Reports>Traffic Types>Overview...", 32903, "Traffic Types Overview", "Traffic Types Overview", 5, 0x90000, 1, 0, 9, -1, 2},
    {"Reports>Traffic Types>Daily Overview>Users...", 32905, "Traffic Types Daily Overview for Users", "Traffic Types Daily Overview for Users", 5, 0x90000,
     1, 0, 4, 6, 1},
    {"Reports>Traffic Types>Daily Overview>Sites...", 32906, "Traffic Types Daily Overview for Sites", "Traffic Types Daily Overview for Sites", 5, 0x90000,
     1, 0, 4, 6, 1},
    {"Reports>Traffic Types>Hourly Overview>Users...", 32907, "Traffic Types Hourly Overview for Users", "Traffic Types Hourly Overview for Users", 5,
     0x90000, 1, 0, 5, 6, 1},
    {"Reports>Traffic Types>Hourly Overview>Sites...", 32908, "Traffic Types Hourly Overview for Sites", "Traffic Types Hourly Overview for Sites", 5,
     0x90000, 1, 0, 5, 6, 1},
};

class ReportMenus : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = std::string(std::getenv("DVG_RUN_DIR")) + "/commands-service.log";
        std::remove(log_.c_str());
        ServiceOptions options;
        options.fixedNow = 1700000000;
        options.logFile = log_;
        server_ = std::make_unique<SampleServiceServer>(options);
        std::string error;
        ASSERT_TRUE(server_->StartThread(kAddress, 16233, &error)) << error;
        console_ = std::make_unique<ConsoleProcess>("commands", false);
        console_->WriteFile("dvg.cfg", std::string("[Preferences]\r\nDVGServer=") + kAddress +
                                           "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n");
        ASSERT_TRUE(console_->Start());
        main_ = console_->WaitForWindow(kTitle);
        ASSERT_NE(main_, nullptr) << "the main window did not open";
        // The Main View asks first.
        ASSERT_TRUE(WaitUntil([&] { return !ReportLines(log_, true).empty(); })) << "the Main View sent no request";
        ASSERT_TRUE(BringToFront(main_));
    }
    void TearDown() override {
        if (console_ && main_) {
            PostMessageA(main_, WM_CLOSE, 0, 0);
            EXPECT_EQ(console_->Wait(), 0u);
        }
        if (server_) server_->Stop();
    }

    // Types the menu path's accelerators and answers the dialog it opens with its OK button;
    // then waits until the service has logged `count` more report requests. The dialog's
    // caption goes to `caption`.
    std::vector<std::string> Open(const std::string& path, size_t count, std::string& caption,
                                  const std::function<void(HWND)>& fill = nullptr) {
        size_t before = ReportLines(log_).size();
        std::string keys = MenuKeys(MenuBarItems(main_), path);
        if (keys.empty()) {
            ADD_FAILURE() << path << ": not in the menu, or without accelerators";
            return {};
        }
        EXPECT_TRUE(ChooseMenu(main_, keys)) << path << " (" << keys << ")";
        HWND dialog = nullptr;
        if (!WaitUntil([&] { return (dialog = FrontDialog(main_, console_->Pid())) != nullptr; }, 15000)) {
            ADD_FAILURE() << path << ": no dialog opened";
            return {};
        }
        caption = WindowText(dialog);
        EXPECT_TRUE(BringToFront(dialog));
        if (fill) fill(dialog);
        ClickOk(dialog);
        std::vector<std::string> lines;
        bool logged = WaitUntil([&] {
            lines = ReportLines(log_);
            return lines.size() >= before + count;
        });
        if (!logged) {
            for (HWND w : ProcessWindows(console_->Pid()))
                ADD_FAILURE() << path << ": open " << ClassName(w) << " \"" << WindowText(w) << "\"";
            return {};
        }
        return std::vector<std::string>(lines.begin() + std::ptrdiff_t(before), lines.end());
    }

    // The active report window once it is titled `title` and shows its reply; null after the
    // bounded wait.
    HWND WaitForReportWindow(const std::string& title) {
        HWND report = nullptr;
        bool titled = WaitUntil(
            [&] {
                report = ActiveReportWindow(main_);
                return report && WindowText(report) == title;
            },
            15000);
        EXPECT_TRUE(titled) << "title \"" << (report ? WindowText(report) : std::string()) << "\", not \"" << title
                            << "\"";
        if (!titled) return nullptr;
        // The mouse rests on the status bar, where no tool tip covers the picture.
        if (HWND status = FindWindowExA(main_, nullptr, "msctls_statusbar32", nullptr)) {
            RECT r{};
            GetClientRect(status, &r);
            MouseMove(status, POINT{r.right / 2, r.bottom / 2});
        }
        EXPECT_TRUE(WaitForSteadyPicture(report)) << title << " kept changing";
        return report;
    }

    // Closes the active report window through its own File menu.
    void CloseReportWindow() {
        size_t open = ReportWindows(main_).size();
        ASSERT_TRUE(ChooseMenu(main_, "fo"));
        ASSERT_TRUE(WaitUntil([&] { return ReportWindows(main_).size() < open; }, 15000)) << "File > Close";
    }

    std::string log_;
    std::unique_ptr<SampleServiceServer> server_;
    std::unique_ptr<ConsoleProcess> console_;
    HWND main_ = nullptr;
};
}  // namespace

// The client-tree family is switched off in this build: its items are gone from both menu bars.
const char* const kPruned[] = {"Reports>Client Tree", "Reports>Bandwidth", "Reports>Performance",
                               "Reports>SMTP (Email)"};

TEST_F(ReportMenus, EveryReportOpensThroughItsMenuPath) {
    // The main window's menu bar, as the user sees it.
    std::vector<MenuEntry> mainBar = MenuBarItems(main_);
    ASSERT_FALSE(mainBar.empty()) << "the probe read no menu bar";
    ExpectOwnAccelerators(mainBar, "main");
    for (const char* path : kPruned) EXPECT_EQ(FindMenuPath(mainBar, path), nullptr) << path;
    for (const Case& c : kCases) {
        const MenuEntry* e = FindMenuPath(mainBar, c.path);
        ASSERT_NE(e, nullptr) << c.path;
        EXPECT_EQ(e->id, c.command) << c.path;
    }

    // The status bar shows the prompt of the item the keyboard is on: a submenu opens on its
    // first item.
    HWND status = FindWindowExA(main_, nullptr, "msctls_statusbar32", nullptr);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(ChooseMenu(main_, "r"));
    TypeText("p");
    EXPECT_TRUE(WaitUntil([&] { return ControlText(status) == "Productive Users"; }, 10000))
        << "\"" << ControlText(status) << "\"";
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return WaitForPopupMenu(0, main_) == nullptr; }, 10000));

    ScreenSheet sheet(4, 400, 300);
    bool reportBarRead = false;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.path);
        std::string caption;
        std::vector<std::string> lines = Open(c.path, c.requests, caption);
        ASSERT_EQ(lines.size(), c.requests) << "no request reached the service";
        EXPECT_EQ(caption, c.dialog);
        RequestWords w;
        ASSERT_TRUE(ParseLoggedText(lines[0], w)) << lines[0];
        EXPECT_EQ(w.command, c.command) << lines[0];
        if (c.flagsA >= 0) {
            EXPECT_EQ(w.flagsA, unsigned(c.flagsA)) << lines[0];
        }
        EXPECT_EQ(w.flagsB, unsigned(c.flagsB)) << lines[0];
        EXPECT_EQ(w.filterDimension, unsigned(c.filterDimension)) << lines[0];
        EXPECT_EQ(w.filterValue, int(c.filterValue)) << lines[0];
        if (c.kind >= 0) {
            EXPECT_EQ(w.kind, unsigned(c.kind)) << lines[0];
        }
        if (c.scheme >= 0) {
            EXPECT_EQ(w.scheme, unsigned(c.scheme)) << lines[0];
        }
        if (c.requests == 2) {
            // Overviews: rating and category colouring; traffic types: IP ports and IPX sockets.
            RequestWords second;
            ASSERT_TRUE(ParseLoggedText(lines[1], second)) << lines[1];
            EXPECT_EQ(second.command, c.command);
            EXPECT_EQ(second.kind, w.kind);
            unsigned schemes = 1u << w.scheme | 1u << second.scheme;
            unsigned expected = c.command == 32848 ? (1u << 5 | 1u << 4) : (1u << 6 | 1u << 7);
            EXPECT_EQ(schemes, expected) << lines[0] << "\n" << lines[1];
        }
        std::string title = std::string(c.name) + " Report";
        HWND report = WaitForReportWindow(title);
        if (!report) continue;
        sheet.Add(report, title);
        if (!reportBarRead) {
            // With a report window active the menu bar is the report windows' own: the same
            // Reports menu, pruned the same way.
            reportBarRead = true;
            std::vector<MenuEntry> reportBar = MenuBarItems(main_);
            ExpectOwnAccelerators(reportBar, "report");
            EXPECT_NE(FindMenuPath(reportBar, "File>Close"), nullptr) << "not the report windows' menu bar";
            EXPECT_EQ(ReportsPaths(reportBar), ReportsPaths(mainBar));
            for (const char* path : kPruned) EXPECT_EQ(FindMenuPath(reportBar, path), nullptr) << path;
            // Every tool and help command stays reachable while a report window is active.
            for (const char* path : {"Tools>Rating", "Tools>Groups...", "Tools>Node Filter...",
                                     "Help>Tip of the Day...", "Help>Configuration Tips", "Help>Send us Feedback"})
                EXPECT_NE(FindMenuPath(reportBar, path), nullptr) << path;
            // The Window menu lists the report window by its title.
            EXPECT_NE(FindMenuPath(reportBar, "Window>1 " + title), nullptr) << "Window>1 " << title;
        }
        CloseReportWindow();
    }

    // The wizard: Next through its pages, then Finish. Its request names no report command, so
    // its window has no report name before "Report".
    {
        size_t before = ReportLines(log_).size();
        ASSERT_TRUE(ChooseMenu(main_, MenuKeys(mainBar, "Reports>Wizard...")));
        HWND wizard = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (wizard = FrontDialog(main_, console_->Pid())) != nullptr; }, 15000));
        ASSERT_TRUE(BringToFront(wizard));
        auto usable = [](HWND b) { return b && IsWindowVisible(b) && IsWindowEnabled(b); };
        bool finished = false;
        for (int page = 0; page < 12 && !finished; ++page) {
            HWND next = GetDlgItem(wizard, 0x3024), finish = GetDlgItem(wizard, 0x3025);
            HWND button = usable(finish) ? finish : next;
            ASSERT_TRUE(usable(button)) << "page " << page << ": neither Next nor Finish";
            finished = button == finish;
            RECT r{};
            GetClientRect(button, &r);
            MouseClick(button, POINT{r.right / 2, r.bottom / 2});
            if (!finished)  // the next page shows
                WaitUntil([&] { return !IsWindow(wizard) || usable(GetDlgItem(wizard, 0x3023)); }, 5000);
        }
        ASSERT_TRUE(finished);
        ASSERT_TRUE(WaitUntil([&] { return ReportLines(log_).size() > before; })) << "the wizard sent no request";
        RequestWords w;
        ASSERT_TRUE(ParseLoggedText(ReportLines(log_)[before], w));
        EXPECT_EQ(w.command, 0u);
        if (HWND report = WaitForReportWindow(" Report")) {
            sheet.Add(report, "Wizard: \" Report\"");
            CloseReportWindow();
        }
    }

    // A detail report about one user: the title names the user chosen in the dialog.
    std::string user;
    std::string caption;
    std::vector<std::string> lines = Open("Reports>User Detail...", 1, caption, [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, IDC_NODE_COMBO);
        ASSERT_NE(combo, nullptr);
        RECT r{};
        GetClientRect(combo, &r);
        MouseClick(combo, POINT{r.right / 2, r.bottom / 2});
        PressKey(VK_DOWN);
        PressKey(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return SendMessageA(combo, CB_GETCURSEL, 0, 0) == 1; }, 10000));
        ASSERT_TRUE(WaitUntil([&] { return !SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0); }, 10000));
        // Read as wide text: Wine hands another process's ANSI list text back cut short.
        wchar_t wide[256] = L"";
        if (SendMessageW(combo, CB_GETLBTEXTLEN, 1, 0) < LRESULT(std::size(wide)))
            SendMessageW(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(wide));
        char text[512] = "";
        WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        user = text;
    });
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_FALSE(user.empty());
    RequestWords w;
    ASSERT_TRUE(ParseLoggedText(lines[0], w)) << lines[0];
    EXPECT_NE(w.node, 0u) << lines[0];
    std::string title = "User Detail Report for " + user;
    if (HWND report = WaitForReportWindow(title)) sheet.Add(report, title);

    // Configure on the Main View bar asks again with OK: the Main View sends its new request.
    HWND configure = ChildWithId(main_, 32827, "Button");
    ASSERT_NE(configure, nullptr);
    size_t before = ReportLines(log_, true).size();
    RECT r{};
    GetClientRect(configure, &r);
    ASSERT_TRUE(BringToFront(main_));
    MouseClick(configure, POINT{r.right / 2, r.bottom / 2});
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = FrontDialog(main_, console_->Pid())) != nullptr; }, 15000));
    ClickOk(dialog);
    EXPECT_TRUE(WaitUntil([&] { return ReportLines(log_, true).size() > before; })) << "Configure sent no new request";

    EXPECT_TRUE(sheet.Save("report_menus"));
}
