/*
 * Prepares a folder with a copy of the console, starts it there and watches it from outside
 * through its windows, files and exit code. The constructor empties the folder and copies the
 * program, so input files are written after it and before Start. Start fills pi_, on which
 * Running, Wait, the window searches and the destructor depend. The waiting functions poll up to a
 * time limit and handle this thread's own messages through Pump meanwhile.
 */
#include "console_process.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
std::string Env(const char* name) {
    // getenv gives null for an unset name, and a std::string must not be built from null.
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string WinPath(std::string unixPath) {
    // The build tree is reached through Wine's Z: drive.
    if (!unixPath.empty() && unixPath[0] == '/') unixPath = "Z:" + unixPath;
    for (char& c : unixPath)
        if (c == '/') c = '\\';
    return unixPath;
}

// Makes at least one pass, even for 0 ms. The unsigned difference of tick counts stays right when
// the counter wraps around.
void Pump(DWORD ms) {
    DWORD start = GetTickCount();
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(20);
    } while (GetTickCount() - start < ms);
}
}  // namespace

std::string WindowText(HWND wnd) {
    // Stays empty if the call fails; longer titles are cut to 1023 characters.
    char text[1024] = "";
    GetWindowTextA(wnd, text, sizeof text);
    return text;
}

std::string ClassName(HWND wnd) {
    char name[128] = "";
    GetClassNameA(wnd, name, sizeof name);
    return name;
}

namespace {
struct EnumContext {
    DWORD pid;
    std::vector<HWND> found;
};
BOOL CALLBACK CollectWindow(HWND wnd, LPARAM lp) {
    auto* c = reinterpret_cast<EnumContext*>(lp);
    DWORD owner = 0;
    GetWindowThreadProcessId(wnd, &owner);
    if (owner == c->pid && IsWindowVisible(wnd)) c->found.push_back(wnd);
    // TRUE keeps the enumeration going, so the list is not cut short at the first match.
    return TRUE;
}
}  // namespace

std::vector<HWND> ProcessWindows(DWORD pid) {
    EnumContext ctx{pid, {}};
    // EnumWindows calls back before it returns, so a context on the stack lives long enough.
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

ConsoleProcess::ConsoleProcess(const std::string& name, bool library) {
    folder_ = WinPath(Env("DVG_RUN_DIR")) + "\\" + name;
    // Removed with its contents first, because CreateDirectoryA leaves an existing folder as it is
    // and an old log could satisfy a later check. The redirection hides the message for a folder
    // that is not there.
    std::string command = "cmd /c rmdir /s /q \"" + folder_ + "\" 2>nul";
    std::system(command.c_str());
    CreateDirectoryA(folder_.c_str(), nullptr);
    std::string app = WinPath(Env("DVG_BINARY_DIR")) + "\\app\\";
    CopyFileA((app + "Dvg.exe").c_str(), FilePath("Dvg.exe").c_str(), FALSE);
    if (library) CopyFileA((app + "vurevid.dll").c_str(), FilePath("vurevid.dll").c_str(), FALSE);
    CopyFileA((app + "Dvg.tip").c_str(), FilePath("Dvg.tip").c_str(), FALSE);  // shipped beside it
}

ConsoleProcess::~ConsoleProcess() {
    if (pi_.hProcess) {
        if (Running()) {
            // Asks each visible window to close and allows ten seconds before ending the process
            // by force, with exit code 99.
            for (HWND w : ProcessWindows(pi_.dwProcessId)) PostMessageA(w, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 99);
        }
        CloseHandle(pi_.hProcess);
        CloseHandle(pi_.hThread);
    }
}

void ConsoleProcess::WriteFile(const char* name, const std::string& text) const {
    // Binary mode keeps the \r\n of the callers as written; existing contents are replaced.
    std::ofstream out(FilePath(name), std::ios::binary);
    out << text;
}

bool ConsoleProcess::WaitForFileText(const char* name, const std::string& part, DWORD ms) const {
    DWORD start = GetTickCount();
    do {
        // Read afresh on each round. A file that does not exist yet reads as empty, so it can be
        // waited for too.
        if (ReadFile(name).find(part) != std::string::npos) return true;
        Pump(100);
    } while (GetTickCount() - start < ms);
    return false;
}

std::string ConsoleProcess::ReadFile(const char* name) const {
    std::ifstream in(FilePath(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ConsoleProcess::Start(const std::string& arguments, const std::string& extraEnv, int show) {
    // The environment: ours plus extraEnv ("NAME=value" lines).
    std::string env;
    char* block = GetEnvironmentStringsA();
    // The block is a row of zero-terminated strings closed by an empty one, as in A=1, zero, B=2,
    // zero, zero. The loop stops at the empty one, and the closing zero is added again after the
    // extra lines.
    for (char* p = block; *p; p += strlen(p) + 1) env.append(p).push_back('\0');
    FreeEnvironmentStringsA(block);
    std::istringstream lines(extraEnv);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) env.append(line).push_back('\0');
    env.push_back('\0');
    std::string command = "\"" + FilePath("Dvg.exe") + "\" " + (showLogo ? "" : "/nologo ") + arguments;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (show >= 0) {
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = static_cast<WORD>(show);
    }
    // CreateProcessA needs a writable command line, hence data(). The console's folder becomes its
    // current directory.
    return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, env.data(), folder_.c_str(), &si,
                          &pi_) != FALSE;
}

bool ConsoleProcess::Running() const {
    DWORD code = 0;
    return pi_.hProcess && GetExitCodeProcess(pi_.hProcess, &code) && code == STILL_ACTIVE;
}

DWORD ConsoleProcess::Wait(DWORD ms) {
    DWORD start = GetTickCount();
    while (Running() && GetTickCount() - start < ms) Pump(50);
    DWORD code = STILL_ACTIVE;
    // Asked again after the loop, so a process still running at the time limit gives STILL_ACTIVE.
    GetExitCodeProcess(pi_.hProcess, &code);
    return code;
}

bool ConsoleProcess::WaitForDialog(const std::string& part, ConsoleBox& box, DWORD ms) {
    DWORD start = GetTickCount();
    do {
        for (HWND w : ProcessWindows(pi_.dwProcessId)) {
            // #32770 is the window class of Windows dialogs, message boxes included.
            if (ClassName(w) != "#32770") continue;
            box.wnd = w;
            box.caption = WindowText(w);
            box.text.clear();
            for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                // Static controls without text, such as a message box's icon, are passed over.
                if (ClassName(c) == "Static" && !WindowText(c).empty()) {
                    box.text = WindowText(c);
                    break;
                }
            }
            if (box.caption.find(part) != std::string::npos || box.text.find(part) != std::string::npos) return true;
        }
        // Checked after the windows were searched, so a process that has ended does not use up the
        // whole wait.
        if (!Running()) return false;
        Pump(100);
    } while (GetTickCount() - start < ms);
    return false;
}

HWND ConsoleProcess::WaitForWindow(const char* title, DWORD ms) {
    DWORD start = GetTickCount();
    do {
        // The frame's own window class: the tray icon's window carries the same title.
        for (HWND w : ProcessWindows(pi_.dwProcessId))
            if (WindowText(w) == title && ClassName(w) == "DvgFrameworkWnd") return w;
        if (!Running()) return nullptr;
        Pump(100);
    } while (GetTickCount() - start < ms);
    return nullptr;
}

// Messages are posted, not sent, so the test does not block while the console handles the click.
// If no control has this id, the dialog gets the command a button would have sent.
void ConsoleProcess::Click(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button)
        PostMessageA(button, BM_CLICK, 0, 0);
    else
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

void ConsoleProcess::SetText(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }

bool SaveWindowPicture(HWND wnd, const std::string& path) {
    RECT r{};
    GetWindowRect(wnd, &r);
    int w = r.right - r.left, h = r.bottom - r.top;
    // Also covers a failed GetWindowRect, which leaves the zeroed rectangle.
    if (w <= 0 || h <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A positive height means rows from bottom to top, the order in which the file stores them.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, dib);
    // Copied from the screen, so a window lying over this one appears in the picture.
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    // GDI may still hold the copy in its batch; it has to be carried out before the pixels are
    // read directly.
    GdiFlush();
    // Rows are padded to a multiple of four bytes: 101 pixels need 303 bytes and take 304.
    DWORD size = static_cast<DWORD>(((w * 3 + 3) & ~3) * h);
    BITMAPFILEHEADER file{};
    // The letters "BM" in little-endian order, the mark of a bitmap file.
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + size;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
    // A bitmap cannot be deleted while it is selected into a device context.
    SelectObject(mem, old);
    DeleteObject(dib);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out.good();
}
