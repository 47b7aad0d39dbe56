// Every report command of the menus, sent to the real console as a menu command and its dialog
// answered with OK: the request the sample service receives carries the command's fields.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../appshell/console_process.h"
#include "standins/service_server.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";
constexpr const char kAddress[] = "127.0.0.5";

// The words of a request text, as the service logs it.
struct RequestWords {
    unsigned command = 0;
    unsigned flagsA = 0, flagsB = 0, filterDimension = 0, kind = 0, subMode = 0, scheme = 0;
    int filterValue = 0;
};

bool ParseLoggedText(const std::string& line, RequestWords& w) {
    size_t at = line.find("text=\"");
    if (at == std::string::npos) return false;
    int start = 0, end = 0;
    unsigned interval = 0, node = 0;
    return std::sscanf(line.c_str() + at + 6, "%u %d:%d:%u %x %x %u %d %u %u:%u:%u", &w.command, &start, &end,
                       &interval, &w.flagsA, &w.flagsB, &w.filterDimension, &w.filterValue, &node, &w.kind,
                       &w.subMode, &w.scheme) == 12;
}

std::vector<std::string> ReportLines(const std::string& log) {
    std::vector<std::string> lines;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find(" code=1 ") != std::string::npos) lines.push_back(line);
    return lines;
}

// Answers every dialog the command opens with OK until the service has logged `count` report
// requests more than `before`; bounded.
std::vector<std::string> RunCommand(ConsoleProcess& console, HWND main, UINT command, const std::string& log,
                                    size_t before, size_t count) {
    PostMessageA(main, WM_COMMAND, MAKEWPARAM(command, 0), 0);
    std::vector<std::string> lines;
    for (int i = 0; i < 600; ++i) {
        lines = ReportLines(log);
        if (lines.size() >= before + count) break;
        for (HWND w : ProcessWindows(console.Pid()))
            if (w != main && ClassName(w) == "#32770") ConsoleProcess::Click(w, IDOK);
        Sleep(50);
    }
    if (lines.size() < before + count) {
        for (HWND w : ProcessWindows(console.Pid()))
            ADD_FAILURE() << "open: " << ClassName(w) << " \"" << WindowText(w) << "\"";
        return {};
    }
    return std::vector<std::string>(lines.begin() + std::ptrdiff_t(before), lines.end());
}

// Report windows are the main window's MDI children.
int ReportWindowCount(HWND main) {
    HWND client = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    int n = 0;
    for (HWND c = client ? GetWindow(client, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT)) ++n;
    return n;
}
}  // namespace

TEST(ReportCommandsEndToEnd, EachCommandRequestsItsReport) {
    std::string log = std::string(std::getenv("DVG_RUN_DIR")) + "/commands-service.log";
    std::remove(log.c_str());
    ServiceOptions options;
    options.fixedNow = 1700000000;
    options.logFile = log;
    SampleServiceServer server(options);
    std::string error;
    ASSERT_TRUE(server.StartThread(kAddress, 16233, &error)) << error;

    ConsoleProcess console("commands", false);
    console.WriteFile("dvg.cfg", std::string("[Preferences]\r\nDVGServer=") + kAddress +
                                     "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n");
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr) << "the main window did not open";
    // The Main View asks first.
    for (int i = 0; i < 600 && ReportLines(log).empty(); ++i) Sleep(50);
    ASSERT_FALSE(ReportLines(log).empty()) << "the Main View sent no request";

    // -1: not checked (left to the report options dialog).
    struct Case {
        UINT command;
        long flagsA, flagsB, filterDimension, filterValue, kind, scheme;
    } cases[] = {
        // The details first: they start from the Main View's request, or the active window's.
        {32828, 6, 0xD0000, 1, 0, 1, 5},
        {32829, 4, 0xD0000, 1, 0, 1, 5},
        {32887, 2, 0x10000, 1, 0, 7, 1},
        {32890, 0, 0x10000, 1, 0, 7, 1},
        {32896, 6, 0x40000, 1, 4, 8, 1},
        {32897, 4, 0x40000, 1, 4, 8, 1},
        {32862, 4, 0x50000, 1, 0, 6, 5},
        {32863, 6, 0x50000, 1, 0, 6, 5},
        {32817, 4, 0xD0000, 1, 0, -1, -1},
        {32818, 6, 0x50000, 1, 0, -1, -1},
        {32834, 4, 0x50000, 1, 0, 4, 5},
        {32835, 4, 0x50000, 1, 0, 5, 5},
        {32843, 4, 0xD0000, 5, 3, -1, -1},
        {32844, 6, 0xD0000, 5, 3, -1, -1},
        {32845, 4, 0xD0000, 5, 2, -1, -1},
        {32846, 6, 0xD0000, 5, 2, -1, -1},
        {32854, 4, 0xD0000, 1, 0, 4, 5},
        {32855, 6, 0xD0000, 1, 0, 4, 5},
        {32856, 4, 0xD0000, 1, 0, 5, 5},
        {32857, 6, 0xD0000, 1, 0, 5, 5},
        {32888, -1, 0x850000, 1, 0, 2, 5},
        {32895, 4, 0xD0000, 1, 0, 9, 4},
        {32901, 5, 0x10000, 1, 0, 2, 6},
        {32902, 7, 0x10000, 1, 0, 2, 6},
        {32905, 5, 0x90000, 1, 0, 4, 6},
        {32907, 5, 0x90000, 1, 0, 5, 6},
        {32833, -1, 0x10000, 1, 0, 3, 1},
        {32920, 6, 0x40000, 1, 6, 8, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        size_t before = ReportLines(log).size();
        int windows = ReportWindowCount(main);
        std::vector<std::string> lines = RunCommand(console, main, c.command, log, before, 1);
        ASSERT_FALSE(lines.empty()) << "no request reached the service";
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
        EXPECT_GT(ReportWindowCount(main), windows) << "a report window opened";
    }

    // Overview: two requests, rating colouring and category colouring.
    size_t before = ReportLines(log).size();
    std::vector<std::string> lines = RunCommand(console, main, 32848, log, before, 2);
    ASSERT_EQ(lines.size(), 2u);
    RequestWords first, second;
    ASSERT_TRUE(ParseLoggedText(lines[0], first));
    ASSERT_TRUE(ParseLoggedText(lines[1], second));
    EXPECT_EQ(first.kind, 9u);
    EXPECT_EQ(second.kind, 9u);
    unsigned schemes = 1u << first.scheme | 1u << second.scheme;
    EXPECT_EQ(schemes, (1u << 5) | (1u << 4)) << lines[0] << "\n" << lines[1];

    // Traffic types overview: both protocols are checked at first, so the IP and the IPX request
    // go out together, in either order.
    before = ReportLines(log).size();
    lines = RunCommand(console, main, 32903, log, before, 2);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(ParseLoggedText(lines[0], first));
    ASSERT_TRUE(ParseLoggedText(lines[1], second));
    EXPECT_EQ(first.command, 32903u);
    EXPECT_EQ(second.command, 32903u);
    EXPECT_EQ(first.flagsB, 0x90000u);
    EXPECT_EQ(first.kind, 9u);
    schemes = 1u << first.scheme | 1u << second.scheme;
    EXPECT_EQ(schemes, (1u << 6) | (1u << 7)) << lines[0] << "\n" << lines[1];

    // Configure on the active report window asks again with OK: the window refreshes.
    before = ReportLines(log).size();
    lines = RunCommand(console, main, 32827, log, before, 1);
    EXPECT_FALSE(lines.empty()) << "Configure sent no new request";

    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(console.Wait(), 0u);
    server.Stop();
}
