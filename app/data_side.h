// Where the monitoring data lives when the server is this machine: the data library loaded
// into the console, or the NT service started through the service manager. Win32.
#pragma once
#include <windows.h>

#include <ctime>
#include <string>

// The library's notification callback and exports, with one fixed calling convention.
typedef int(__stdcall* DataLibraryNotifyProc)(const char* text, unsigned kind);
typedef int(__stdcall* DodAravEzudProc)(DataLibraryNotifyProc notify);
typedef void(__stdcall* ZedIruVaraDovazedProc)();

constexpr const char kDataLibraryName[] = "vurevid.dll";
constexpr const char kDataServiceName[] = "Dizudadu";

class DataLibrary {
public:
    // Loads the library by full path from the console's own folder (never through the search
    // path, so a planted copy in the current directory cannot run). 0 or the system error code.
    DWORD Load();
    // Calls DodAravEzud; a library without the export or a result of 0 is freed and gives false.
    bool Start(DataLibraryNotifyProc notify);
    // ZedIruVaraDovazed when present.
    void Stop();
    void Free();
    bool Loaded() const { return module_ != nullptr; }
    HMODULE Module() const { return module_; }

    // The folder the library is loaded from (tests point it elsewhere).
    static std::string Folder();
    static void SetFolderForTests(const std::string& folder);

private:
    HMODULE module_ = nullptr;
};

// Non-zero when path is, or has become, a directory. A directory directly under a drive root
// ("C:\Backup") can be created.
int CreateDirectoryPath(const std::string& path);

// The file steps of a database reset in the program directory: the three "DIZUDADU" files
// backed up (when backup is on) under "<dir>\%y%m%d" of the local date, then truncated to 24
// and 44 bytes and the third moved (or deleted without backup). A file is changed only after
// its backup copy succeeded, and an existing backup is never overwritten (a second reset on
// the same day gets "-2", "-3", ...). Returns false when a step failed.
bool ResetDatabaseFiles(const std::string& programDirectory, std::time_t now);

// The service manager: the service's current state (0 when it cannot be opened), and a start
// that succeeds only when the service reaches the running state. exitCode gets the start
// call's error, else the service's exit code (its service-specific code for 1066).
DWORD QueryDataServiceState();
bool StartDataServiceRaw(DWORD& exitCode);
