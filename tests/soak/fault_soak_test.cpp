// The fault soak: the real console with the Main View and five report windows refreshing every
// 10 s against the sample service, which injects random faults of every kind for a while and then
// none. Nothing may crash or hang, every window keeps answering, shows its result or its error and
// shows its report again once the faults stop; no write lock is left held; memory stays flat
// while the faults are off.
//
// DVG_SOAK_SECONDS: length of the fault phase (default 180); DVG_SOAK_SEED: the fault sequence's
// seed (default 1), printed so that a failing run can be replayed.
#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
// After windows.h.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../appshell/console_process.h"
#include "standins/service_server.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";
constexpr const char kAddress[] = "127.0.0.11";
constexpr int kRefreshSeconds = 10;
// A report window that logged no request for this long has stopped refreshing (its query failed
// for good, or its answer never came): a user closes it and opens the report again.
constexpr DWORD kQuietMs = 25000;
// A window that does not answer a message this long hangs (a loaded machine may hold a busy one
// for seconds; the slowest answer is reported).
constexpr DWORD kAnswerMs = 60000;

// The node filter dialog: it holds the write lock while it is open.
constexpr UINT kNodeFilter = 32839;
// Five report commands of different kinds: users, access log, events, timeline, days.
constexpr UINT kCommands[] = {32828, 32887, 32896, 32862, 32834};

long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The value of a field of a log line ("conn" starts the line, the others follow a blank).
std::string Field(const std::string& line, const char* name) {
    std::string key = std::string(name) + "=";
    size_t at = line.compare(0, key.size(), key) == 0 ? 0 : line.find(" " + key);
    if (at == std::string::npos) return "";
    at += at == 0 ? key.size() : key.size() + 1;
    size_t end = line.find(' ', at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// The command id a report request was sent for (the first word of its text).
UINT LoggedCommand(const std::string& line) {
    size_t at = line.find("text=\"");
    return at == std::string::npos ? 0 : UINT(std::strtoul(line.c_str() + at + 6, nullptr, 10));
}

bool Answered(const std::string& line) { return Field(line, "reply") == "closed" && Field(line, "fault") == "-"; }

std::vector<HWND> ReportFrames(HWND main) {
    std::vector<HWND> frames;
    HWND client = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    for (HWND c = client ? GetWindow(client, GW_CHILD) : nullptr; c; c = GetWindow(c, GW_HWNDNEXT))
        frames.push_back(c);
    return frames;
}

DWORD g_slowestAnswerMs = 0;

bool Responds(HWND wnd) {
    DWORD_PTR result = 0;
    DWORD start = GetTickCount();
    bool answered = SendMessageTimeoutA(wnd, WM_NULL, 0, 0, SMTO_BLOCK, kAnswerMs, &result) != 0;
    g_slowestAnswerMs = std::max(g_slowestAnswerMs, GetTickCount() - start);
    return answered || !IsWindow(wnd);
}

// A connection of the test's own from 127.0.0.12, made once the script is empty: the service
// reads the script again as it accepts it, so every later connection is free of faults. Its
// number, from the log (0 when it did not show).
int MarkConnection(const std::string& log) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(2, 2), &wsa);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in local{}, remote{};
    local.sin_family = remote.sin_family = AF_INET;
    local.sin_addr.s_addr = inet_addr("127.0.0.12");
    remote.sin_addr.s_addr = inet_addr(kAddress);
    remote.sin_port = htons(16233);
    bool made = bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                connect(s, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0;
    closesocket(s);
    WSACleanup();
    for (DWORD start = GetTickCount(); made && GetTickCount() - start < 20000; Sleep(100))
        for (const std::string& line : ReadLines(log))
            if (line.find(" peer=127.0.0.12 ") != std::string::npos) return std::atoi(Field(line, "conn").c_str());
    return 0;
}

struct Memory {
    SIZE_T privateBytes = 0;
    SIZE_T workingSet = 0;
};

Memory Sample(DWORD pid) {
    Memory m;
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return m;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters)) {
        // Wine leaves the private usage 0 and counts the private commit as page-file usage.
        m.privateBytes = counters.PrivateUsage ? counters.PrivateUsage : counters.PagefileUsage;
        m.workingSet = counters.WorkingSetSize;
    }
    CloseHandle(process);
    return m;
}

// The console's top-level windows, for the record of a failure.
std::string Describe(DWORD pid) {
    std::string out;
    for (HWND w : ProcessWindows(pid)) {
        out += "  " + ClassName(w) + " \"" + WindowText(w) + "\"";
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (ClassName(c) == "Static" && !WindowText(c).empty()) {
                out += " \"" + WindowText(c) + "\"";
                break;
            }
        out += IsWindowEnabled(w) ? "\n" : " (disabled)\n";
    }
    return out;
}

class Soak {
public:
    Soak(ConsoleProcess& console, HWND main, std::string log, unsigned seed)
        : console_(console), main_(main), log_(std::move(log)), random_(seed * 2654435761u + 1) {}

    // Posts the command and answers its dialogs with OK until a new report window is there. A
    // user who gave up on a failing dialog chooses the command again.
    HWND Open(UINT command) {
        std::vector<HWND> before = ReportFrames(main_);
        PostMessageA(main_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        DWORD start = GetTickCount(), calm = GetTickCount();
        while (GetTickCount() - start < 90000 && console_.Running()) {
            for (HWND f : ReportFrames(main_))
                if (std::find(before.begin(), before.end(), f) == before.end()) return f;
            if (AnswerBoxes(IDOK)) {
                calm = GetTickCount();
            } else if (GetTickCount() - calm > 5000) {
                PostMessageA(main_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
                calm = GetTickCount();
            }
            Sleep(50);
        }
        return nullptr;
    }

    // Answers every box and dialog of the console; the first choice that the box has wins.
    // Whether there was one.
    bool AnswerBoxes(int prefer = 0) {
        bool any = false;
        for (HWND w : ProcessWindows(console_.Pid())) {
            if (w == main_ || ClassName(w) != "#32770") continue;
            any = true;
            std::string text;
            for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (ClassName(c) == "Static" && !WindowText(c).empty()) {
                    text = WindowText(c);
                    break;
                }
            // A user retries now and then and gives up otherwise.
            int order[4] = {IDRETRY, IDCANCEL, IDOK, IDNO};
            if ((random_ = random_ * 1103515245u + 12345u) >> 16 & 1) std::swap(order[0], order[1]);
            if (prefer) order[0] = prefer;
            for (int id : order) {
                if (GetDlgItem(w, id)) {
                    ConsoleProcess::Click(w, id);
                    break;
                }
            }
            if (w != lastBox_) ++boxes_[WindowText(w) + ": " + text.substr(0, 60)];
            lastBox_ = w;
        }
        return any;
    }

    // The node filter dialog takes the write lock as it opens and gives it back on Cancel: opened
    // and cancelled, with every box on the way answered. Whether the dialog showed.
    bool LockAndCancel(UINT command) {
        PostMessageA(main_, WM_COMMAND, MAKEWPARAM(command, 0), 0);
        bool seen = false;
        DWORD start = GetTickCount(), calm = GetTickCount();
        while (GetTickCount() - start < 60000 && console_.Running()) {
            if (AnswerBoxes(IDCANCEL)) {
                seen = true;
                calm = GetTickCount();
            } else if (GetTickCount() - calm > (seen ? 2000u : 15000u)) {
                break;
            }
            Sleep(100);
        }
        return seen;
    }

    // False (with a failure) when the console ended or a window does not answer.
    bool Check(const std::vector<HWND>& windows) {
        if (!console_.Running()) {
            ADD_FAILURE() << "the console ended";
            return false;
        }
        for (HWND w : windows) {
            if (!IsWindow(w)) continue;
            if (!Responds(w)) {
                ADD_FAILURE() << "window \"" << WindowText(w) << "\" did not answer within " << kAnswerMs << " ms\n"
                              << Describe(console_.Pid());
                SaveWindowPicture(w, std::string(std::getenv("DVG_RUN_DIR")) + "/hung-window.bmp");
                return false;
            }
        }
        return true;
    }

    std::map<std::string, int>& Boxes() { return boxes_; }

private:
    ConsoleProcess& console_;
    HWND main_;
    std::string log_;
    unsigned random_;
    HWND lastBox_ = nullptr;
    std::map<std::string, int> boxes_;
};

// The share of a report window's client area in the pending colour (blue), from a grid of
// points on the screen; the windows are tiled, so each shows whole.
double PendingShare(HWND frame) {
    RECT r{};
    GetClientRect(frame, &r);
    MapWindowPoints(frame, nullptr, reinterpret_cast<POINT*>(&r), 2);
    HDC screen = GetDC(nullptr);
    int blue = 0, all = 0;
    for (int y = 1; y <= 8; ++y)
        for (int x = 1; x <= 8; ++x, ++all)
            if (GetPixel(screen, r.left + (r.right - r.left) * x / 9, r.top + (r.bottom - r.top) * y / 9) ==
                RGB(0, 0, 255))
                ++blue;
    ReleaseDC(nullptr, screen);
    return all ? double(blue) / all : 0;
}

struct Window {
    UINT command;
    HWND frame;
    DWORD opened;
    size_t reopened = 0;
};

// The time of each command's last answered request, scanning the log lines after `from`.
void ScanLog(const std::vector<std::string>& lines, size_t from, std::map<UINT, size_t>& lastAnswered) {
    for (size_t i = from; i < lines.size(); ++i)
        if (Field(lines[i], "code") == "1" && Answered(lines[i])) lastAnswered[LoggedCommand(lines[i])] = i;
}
}  // namespace

TEST(FaultSoak, ConsoleOutlastsRandomFaults) {
    const long faultSeconds = EnvNumber("DVG_SOAK_SECONDS", 180);
    const unsigned seed = unsigned(EnvNumber("DVG_SOAK_SEED", 1));
    std::printf("fault soak: %ld s of faults, seed %u (DVG_SOAK_SECONDS, DVG_SOAK_SEED)\n", faultSeconds, seed);
    const std::string dir = std::getenv("DVG_RUN_DIR");
    const std::string log = dir + "/soak-service.log";
    const std::string script = dir + "/soak-faults.txt";
    std::remove(log.c_str());
    auto writeScript = [&](const std::string& text) {
        std::ofstream out(script, std::ios::binary | std::ios::trunc);
        out << text;
    };
    writeScript("");

    ServiceOptions options;
    options.fixedNow = 1700000000;
    options.logFile = log;
    options.scriptFile = script;
    SampleServiceServer server(options);
    std::string error;
    ASSERT_TRUE(server.StartThread(kAddress, 16233, &error)) << error;

    ConsoleProcess console("soak", false);
    console.WriteFile("dvg.cfg", std::string("[Preferences]\r\nDVGServer=") + kAddress +
                                     "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\nRefresh=" +
                                     std::to_string(kRefreshSeconds) +
                                     "\r\nMaxRunningReportAllowed=12\r\n"
                                     // The Main View's own request, refreshed at the same interval.
                                     "[Reports]\r\nMainView=32817 -3600:0:" +
                                     std::to_string(kRefreshSeconds) + " 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0\r\n");
    ASSERT_TRUE(console.Start());
    HWND main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr) << "the main window did not open";
    Soak soak(console, main, log, seed);

    // The Main View's first answer names its command.
    UINT mainCommand = 0;
    for (DWORD start = GetTickCount(); GetTickCount() - start < 60000 && !mainCommand; Sleep(100))
        for (const std::string& line : ReadLines(log))
            if (Field(line, "code") == "1" && Answered(line)) mainCommand = LoggedCommand(line);
    ASSERT_NE(mainCommand, 0u) << "the Main View got no report";
    for (UINT command : kCommands) ASSERT_NE(command, mainCommand) << "the windows are told apart by command";

    std::vector<Window> windows;
    for (UINT command : kCommands) {
        HWND frame = soak.Open(command);
        ASSERT_NE(frame, nullptr) << "command " << command << " opened no window";
        windows.push_back({command, frame, GetTickCount()});
    }
    HWND client = FindWindowExA(main, nullptr, "MDIClient", nullptr);
    SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    auto allWindows = [&] {
        std::vector<HWND> all{main};
        for (const Window& w : windows) all.push_back(w.frame);
        return all;
    };

    // Every window and the Main View answered once without faults before they start.
    auto waitAnswered = [&](size_t from, DWORD ms, std::set<UINT>& missing) {
        DWORD start = GetTickCount();
        do {
            std::map<UINT, size_t> last;
            ScanLog(ReadLines(log), from, last);
            missing.clear();
            if (!last.count(mainCommand)) missing.insert(mainCommand);
            for (const Window& w : windows)
                if (!last.count(w.command)) missing.insert(w.command);
            if (missing.empty()) return true;
            soak.AnswerBoxes();
            if (!soak.Check(allWindows())) return false;
            Sleep(200);
        } while (GetTickCount() - start < ms);
        return false;
    };
    std::set<UINT> missing;
    ASSERT_TRUE(waitAnswered(0, 90000, missing)) << missing.size() << " windows got no report, first "
                                                 << (missing.empty() ? 0 : *missing.begin());

    // Faults. A report window that stopped refreshing is closed and opened again.
    std::ostringstream rule;
    rule << "random seed=" << seed << " rate=40 refuse=5 delay=4000\n";
    writeScript(rule.str());
    const size_t faultStart = ReadLines(log).size();
    Memory faultMemory = Sample(console.Pid());
    size_t reopened = 0, quietPending = 0, quietFailed = 0;
    DWORD phaseStart = GetTickCount();
    std::map<UINT, DWORD> lastSeen;
    size_t scanned = faultStart;
    DWORD lastReport = GetTickCount(), lastLock = GetTickCount();
    while (GetTickCount() - phaseStart < DWORD(faultSeconds) * 1000) {
        if (GetTickCount() - lastReport > 15000) {
            lastReport = GetTickCount();
            std::printf("%lu s: %zu log lines\n%s", (GetTickCount() - phaseStart) / 1000, ReadLines(log).size(),
                        Describe(console.Pid()).c_str());
            std::fflush(stdout);
        }
        soak.AnswerBoxes();
        ASSERT_TRUE(soak.Check(allWindows()));
        std::vector<std::string> lines = ReadLines(log);
        for (; scanned < lines.size(); ++scanned)
            if (Field(lines[scanned], "code") == "1") lastSeen[LoggedCommand(lines[scanned])] = GetTickCount();
        for (Window& w : windows) {
            DWORD seen = std::max(lastSeen[w.command], w.opened);
            if (GetTickCount() - seen < kQuietMs) continue;
            // Still waiting for an answer, or failed for good (showing its error or its last result).
            ++(PendingShare(w.frame) > 0.5 ? quietPending : quietFailed);
            PostMessageA(w.frame, WM_CLOSE, 0, 0);
            for (DWORD start = GetTickCount(); IsWindow(w.frame) && GetTickCount() - start < 10000; Sleep(50))
                soak.AnswerBoxes();
            ASSERT_FALSE(IsWindow(w.frame)) << "window of command " << w.command << " did not close";
            w.frame = soak.Open(w.command);
            ASSERT_NE(w.frame, nullptr) << "command " << w.command << " opened no window under faults";
            w.opened = GetTickCount();
            ++reopened;
            SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
        }
        if (GetTickCount() - lastLock > 30000) {
            soak.LockAndCancel(kNodeFilter);
            lastLock = GetTickCount();
        }
        Sleep(500);
    }
    Memory faultEndMemory = Sample(console.Pid());

    // No faults: the Main View recovers by itself; report windows that failed for good are opened
    // again. Then every window shows its report at every refresh while memory is sampled.
    writeScript("");
    const size_t cleanStart = ReadLines(log).size();
    // Requests of the fault phase may still end (and be logged) later: a connection held without
    // an answer is logged when it closes. Connections after the mark are the clean ones.
    const int cleanConn = MarkConnection(log);
    ASSERT_GT(cleanConn, 0) << "the service did not log the test's own connection";
    // The Main View may wait out the silence limit of a query that got no answer.
    std::set<UINT> quiet;
    DWORD cleanClock = GetTickCount();
    for (bool main = false; !main && GetTickCount() - cleanClock < 150000; Sleep(200)) {
        std::map<UINT, size_t> last;
        ScanLog(ReadLines(log), cleanStart, last);
        main = last.count(mainCommand) != 0;
        soak.AnswerBoxes();
        ASSERT_TRUE(soak.Check(allWindows()));
    }
    waitAnswered(cleanStart, DWORD(2 * kRefreshSeconds + 5) * 1000, quiet);
    EXPECT_FALSE(quiet.count(mainCommand)) << "the Main View did not recover\n" << Describe(console.Pid());
    for (Window& w : windows) {
        if (!quiet.count(w.command)) continue;
        PostMessageA(w.frame, WM_CLOSE, 0, 0);
        for (DWORD start = GetTickCount(); IsWindow(w.frame) && GetTickCount() - start < 10000; Sleep(50))
            soak.AnswerBoxes();
        w.frame = soak.Open(w.command);
        ASSERT_NE(w.frame, nullptr) << "command " << w.command << " opened no window";
        ++w.reopened;
    }
    SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
    size_t reopenedLine = ReadLines(log).size();
    ASSERT_TRUE(waitAnswered(reopenedLine, 60000, missing)) << "no report after the faults, first "
                                                            << (missing.empty() ? 0 : *missing.begin());
    EXPECT_TRUE(soak.LockAndCancel(kNodeFilter)) << "the node filter did not open after the faults";
    const long cleanSeconds = std::max(60L, faultSeconds / 5);
    Memory cleanStartMemory = Sample(console.Pid());
    std::vector<Memory> samples{cleanStartMemory};
    DWORD cleanPhase = GetTickCount();
    while (GetTickCount() - cleanPhase < DWORD(cleanSeconds) * 1000) {
        size_t from = ReadLines(log).size();
        ASSERT_TRUE(waitAnswered(from, DWORD(3 * kRefreshSeconds) * 1000, missing))
            << "a window stopped refreshing without faults, first " << (missing.empty() ? 0 : *missing.begin());
        samples.push_back(Sample(console.Pid()));
    }
    Memory cleanEndMemory = Sample(console.Pid());
    for (const Window& w : windows)
        EXPECT_LT(PendingShare(w.frame), 0.5) << "window of command " << w.command << " shows no report";

    // What the service saw: faults by kind, and every lock granted was given back.
    std::vector<std::string> lines = ReadLines(log);
    std::map<std::string, int> faults;
    std::set<std::string> held;  // connections holding the lock
    int granted = 0, grantedClean = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (Field(lines[i], "reply") == "held") {
            held.insert(Field(lines[i], "conn"));
            ++(i >= cleanStart ? grantedClean : granted);
        }
        else
            held.erase(Field(lines[i], "conn"));
        if (i < faultStart) continue;
        if (std::atoi(Field(lines[i], "conn").c_str()) > cleanConn) {
            EXPECT_EQ(Field(lines[i], "fault"), "-") << "a fault after the faults stopped: " << lines[i];
            continue;
        }
        std::string fault = Field(lines[i], "fault");
        if (fault == "-" || fault.empty()) continue;
        std::stringstream words(fault);
        for (std::string word; std::getline(words, word, ',');) {
            if (word.compare(0, 6, "error=") && word.compare(0, 4, "cut=")) word = word.substr(0, word.find('='));
            ++faults[word];
        }
    }
    EXPECT_TRUE(held.empty()) << "a write lock was left held by connection " << *held.begin();
    EXPECT_GT(grantedClean, 0) << "no write lock after the faults";
    std::printf("slowest answer of a window: %lu ms\n", g_slowestAnswerMs);
    std::printf("write locks granted: %d under faults, %d after\n", granted, grantedClean);
    std::printf("faults injected (connections up to %d; %zu requests and connections logged in the fault phase):\n",
                cleanConn, cleanStart - faultStart);
    for (auto& [kind, n] : faults) std::printf("  %-12s %d\n", kind.c_str(), n);
    std::printf("report windows opened again under faults: %zu (%zu still waiting for an answer, %zu failed)\n",
                reopened, quietPending, quietFailed);
    for (auto& [box, n] : soak.Boxes()) std::printf("box %dx: %s\n", n, box.c_str());
    auto mb = [](SIZE_T b) { return double(b) / (1024.0 * 1024.0); };
    std::printf("memory (private / working set, MB): faults start %.1f / %.1f, faults end %.1f / %.1f,\n"
                "  clean start %.1f / %.1f, clean end %.1f / %.1f (%ld s clean, %zu samples)\n",
                mb(faultMemory.privateBytes), mb(faultMemory.workingSet), mb(faultEndMemory.privateBytes),
                mb(faultEndMemory.workingSet), mb(cleanStartMemory.privateBytes), mb(cleanStartMemory.workingSet),
                mb(cleanEndMemory.privateBytes), mb(cleanEndMemory.workingSet), cleanSeconds, samples.size());
    EXPECT_GT(faults.size(), 5u) << "the faults did not reach the console";
    // Flat: repeated refreshes of the same reports take no lasting memory (a leak of one report a
    // refresh grows by far more than this over the clean phase).
    EXPECT_LT(mb(cleanEndMemory.privateBytes), mb(cleanStartMemory.privateBytes) + 8.0) << "memory grew without faults";

    PostMessageA(main, WM_CLOSE, 0, 0);
    for (DWORD start = GetTickCount(); console.Running() && GetTickCount() - start < 30000; Sleep(100))
        soak.AnswerBoxes(IDYES);
    EXPECT_EQ(console.Wait(), 0u);
    server.Stop();
}
