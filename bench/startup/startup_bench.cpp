// Start-up of the console against the embedded sample service (the data library hosts it in the
// console's process), from launch to a Main View that shows rows, beside a bare Win32 program that
// opens a window with a list view (bare_window.exe), launched and watched the same way.
// Prints the median of several alternating runs and the ratio.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Launch to a visible list view with rows; -1 when it did not come within the time.
double TimeStart(const std::string& exe, const std::string& arguments, const std::string& folder) {
    std::string command = "\"" + exe + "\" " + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    double t0 = Ms();
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::printf("cannot start %s: %lu\n", exe.c_str(), GetLastError());
        return -1;
    }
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
    return took;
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
    WIN32_FILE_ATTRIBUTE_DATA attr{};
    GetFileAttributesExA((work + "\\Dvg.exe").c_str(), GetFileExInfoStandard, &attr);
    std::printf("Dvg.exe: %.1f MB\n", double(attr.nFileSizeLow) / 1048576.0);
    std::vector<double> console, bare;
    for (int i = 0; i < runs; ++i) {
        double b = TimeStart(here + "\\bare_window.exe", "", here);
        double c = TimeStart(work + "\\Dvg.exe", "/nologo", work);
        std::printf("run %d: console %.0f ms, bare %.0f ms\n", i + 1, c, b);
        std::fflush(stdout);
        if (c > 0) console.push_back(c);
        if (b > 0) bare.push_back(b);
    }
    double c = Median(console), b = Median(bare);
    std::printf("start-up to a filled Main View %.0f ms, bare window with a list view %.0f ms: ratio %.2f (goal <= 1.5)\n",
                c, b, c / std::max(b, 0.001));
    return 0;
}
