// Start-up of the console against the embedded sample service (the data library hosts it in the
// console's process), beside a bare Win32 program that opens a window with a list view
// (bare_window.exe), launched and watched the same way. Two measures of the console: from launch
// to the first report request reaching the service (from the service's arrival log), and from
// launch to a Main View that shows rows. Prints the medians of several alternating runs and each
// as a ratio to the bare window's launch to its filled list.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {
double Ms() {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER v;
        QueryPerformanceFrequency(&v);
        return v;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

// Wall-clock milliseconds since 1970, as the service writes them in its arrival log.
double WallMs() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    ULARGE_INTEGER v;
    v.LowPart = ft.dwLowDateTime;
    v.HighPart = ft.dwHighDateTime;
    return double(v.QuadPart - 116444736000000000ULL) / 10000.0;
}

// The time of the first report request (code 1) in the arrival log, -1 when none.
double FirstReportArrival(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 7 && line.compare(line.size() - 7, 7, " code=1") == 0) return std::atof(line.c_str());
    }
    return -1;
}

std::string Folder(const std::string& path) {
    size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? "." : path.substr(0, at);
}

struct Search {
    DWORD pid;
    bool found;
};

// A list view with rows in any window of the process.
BOOL CALLBACK ChildWithRows(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    char name[64] = "";
    GetClassNameA(wnd, name, sizeof name);
    if (std::string(name) == WC_LISTVIEWA && IsWindowVisible(wnd) && SendMessageA(wnd, LVM_GETITEMCOUNT, 0, 0) > 0) {
        s->found = true;
        return FALSE;
    }
    return TRUE;
}
BOOL CALLBACK TopWindow(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<Search*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(wnd, &owner);
    if (owner == s->pid && IsWindowVisible(wnd)) EnumChildWindows(wnd, ChildWithRows, lp);
    return s->found ? FALSE : TRUE;
}
BOOL CALLBACK CloseWindow(HWND wnd, LPARAM lp) {
    DWORD owner = 0;
    GetWindowThreadProcessId(wnd, &owner);
    if (owner == DWORD(lp)) PostMessageA(wnd, WM_CLOSE, 0, 0);
    return TRUE;
}

struct Timing {
    double rows = -1;         // launch to a visible list view with rows
    double launchWall = 0;    // the launch on the wall clock
};

// -1 rows when they did not come within the time.
Timing TimeStart(const std::string& exe, const std::string& arguments, const std::string& folder) {
    Timing timing;
    std::string command = "\"" + exe + "\" " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    double t0 = Ms();
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::printf("cannot start %s: %lu\n", exe.c_str(), GetLastError());
        return timing;
    }
    timing.launchWall = WallMs() - (Ms() - t0);
    double took = -1;
    while (Ms() - t0 < 60000) {
        Search s{pi.dwProcessId, false};
        EnumWindows(TopWindow, LPARAM(&s));
        if (s.found) {
            took = Ms() - t0;
            break;
        }
        if (WaitForSingleObject(pi.hProcess, 2) == WAIT_OBJECT_0) break;
    }
    EnumWindows(CloseWindow, LPARAM(pi.dwProcessId));
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    timing.rows = took;
    return timing;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

// startup_bench.exe [CONSOLE_FOLDER [runs]]: CONSOLE_FOLDER holds Dvg.exe and vurevid.dll (by
// default the stripped copies the build puts in "console" next to this program); the console runs
// in a folder of its own next to this program.
int main(int argc, char** argv) {
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string here = Folder(self);
    std::string from = argc > 1 && *argv[1] ? argv[1] : here + "\\console";
    int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    std::string work = here + "\\startup_run";
    CreateDirectoryA(work.c_str(), nullptr);
    for (const char* f : {"Dvg.exe", "vurevid.dll"})
        if (!CopyFileA((from + "\\" + f).c_str(), (work + "\\" + f).c_str(), FALSE)) {
            std::printf("cannot copy %s from %s\n", f, from.c_str());
            return 1;
        }
    // Logged in at once as the sample's full-access user; a clear password is still accepted.
    if (FILE* cfg = std::fopen((work + "\\dvg.cfg").c_str(), "wb")) {
        std::fputs("[Preferences]\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n", cfg);
        std::fclose(cfg);
    }
    // The hosted service notes when each request's first frame arrives.
    std::string arrivals = work + "\\arrivals.txt", control = work + "\\vurevid-control.txt";
    if (FILE* f = std::fopen(control.c_str(), "wb")) {
        std::fprintf(f, "arrivals %s\r\n", arrivals.c_str());
        std::fclose(f);
    }
    SetEnvironmentVariableA("DVG_VUREVID_CONTROL", control.c_str());
    WIN32_FILE_ATTRIBUTE_DATA attr{};
    GetFileAttributesExA((work + "\\Dvg.exe").c_str(), GetFileExInfoStandard, &attr);
    std::printf("Dvg.exe: %.1f MB\n", double(attr.nFileSizeLow) / 1048576.0);
    std::vector<double> console, request, bare;
    for (int i = 0; i < runs; ++i) {
        double b = TimeStart(here + "\\bare_window.exe", "", here).rows;
        DeleteFileA(arrivals.c_str());
        Timing t = TimeStart(work + "\\Dvg.exe", "/nologo", work);
        double arrived = FirstReportArrival(arrivals);
        double r = arrived > 0 ? arrived - t.launchWall : -1;
        std::printf("run %d: console first report request %.0f ms, filled Main View %.0f ms; bare %.0f ms\n", i + 1, r,
                    t.rows, b);
        std::fflush(stdout);
        if (t.rows > 0) console.push_back(t.rows);
        if (r > 0) request.push_back(r);
        if (b > 0) bare.push_back(b);
    }
    double c = Median(console), r = Median(request), b = std::max(Median(bare), 0.001);
    std::printf("bare window with a list view %.0f ms\n", b);
    std::printf("launch to the first report request %.0f ms: ratio %.2f\n", r, r / b);
    std::printf("launch to a filled Main View %.0f ms: ratio %.2f (goal <= 1.5)\n", c, c / b);
    return 0;
}
