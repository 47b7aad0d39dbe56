// Runs the real console executable in a folder of its own and talks to its windows: message
// boxes are read and answered, the password prompt is typed into, the main window is found.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct ConsoleBox {
    HWND wnd = nullptr;
    std::string caption;
    std::string text;  // the box's message or the dialog's first static text
};

class ConsoleProcess {
public:
    // folder: created empty under the test's run folder; the console with its tip file and,
    // with library, the data library stand-in are copied in.
    ConsoleProcess(const std::string& name, bool library);
    ~ConsoleProcess();

    const std::string& Folder() const { return folder_; }
    std::string FilePath(const char* name) const { return folder_ + "\\" + name; }
    void WriteFile(const char* name, const std::string& text) const;
    std::string ReadFile(const char* name) const;
    // Waits (bounded) until the file holds part.
    bool WaitForFileText(const char* name, const std::string& part, DWORD ms = 30000) const;

    // Without showLogo the console starts with /nologo: no splash and no tip of the day.
    // show: the show command the process is started with (STARTUPINFO), -1 for none.
    bool Start(const std::string& arguments = "", const std::string& extraEnv = "", int show = -1);
    bool showLogo = false;
    // Waits (bounded) for the process to end; its exit code, or STILL_ACTIVE.
    DWORD Wait(DWORD ms = 60000);
    DWORD Pid() const { return pi_.dwProcessId; }
    bool Running() const;

    // The first visible top-level dialog of the process (a message box or a dialog) whose
    // caption or text contains part, waiting up to ms.
    bool WaitForDialog(const std::string& part, ConsoleBox& box, DWORD ms = 60000);
    // A visible top-level window of the process with exactly this title.
    HWND WaitForWindow(const char* title, DWORD ms = 60000);
    static void Click(HWND dialog, int id);
    static void SetText(HWND dialog, int id, const char* text);

private:
    std::string folder_;
    PROCESS_INFORMATION pi_{};
};

// All visible top-level windows of a process.
std::vector<HWND> ProcessWindows(DWORD pid);
std::string WindowText(HWND wnd);
std::string ClassName(HWND wnd);
// The window as it is on the screen, as a 24-bit bitmap file for people to look at.
bool SaveWindowPicture(HWND wnd, const std::string& path);
