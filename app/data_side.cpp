/*
 * Drives the local data source in its two forms, a DLL and an NT service, and resets the database
 * files on disk. DataLibrary holds one module handle that Load fills, Start and Stop use to look
 * up exports, and Free releases; Start without a successful Load returns false. ResetDatabaseFiles
 * first settles a backup name that is free for all three files, then handles the files one by one.
 * The service functions open the service manager anew on each call and close their handles before
 * returning.
 */
#include "app/data_side.h"

#include <cstdio>
#include <vector>

namespace {
std::string g_folderForTests;

bool IsDirectory(const std::string& path) {
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

template <typename T>
T ProcAddress(HMODULE module, const char* name) {
    // Through a plain function type, which converts to any other without a warning.
    return reinterpret_cast<T>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

bool TruncateFile(const std::string& path, LONG size) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // SetEndOfFile cuts at the current file position, so the pointer has to be moved first.
    bool ok = SetFilePointer(h, size, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
              SetEndOfFile(h);
    CloseHandle(h);
    return ok;
}
}  // namespace

std::string DataLibrary::Folder() {
    if (!g_folderForTests.empty())
        return g_folderForTests;
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    // A result equal to the buffer size means the path was cut, and a cut path would name the
    // wrong folder.
    if (n == 0 || n >= sizeof path)
        return ".";
    std::string folder(path, n);
    size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? "." : folder.substr(0, slash);
}

void DataLibrary::SetFolderForTests(const std::string& folder) {
    g_folderForTests = folder;
}

DWORD DataLibrary::Load() {
    // Loading again would raise the module's reference count, while Free releases it only once.
    if (module_)
        return 0;
    std::string path = Folder() + "\\" + kDataLibraryName;
    // Dependencies of the library resolve from its own folder too.
    module_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return module_ ? 0 : GetLastError();
}

bool DataLibrary::Start(DataLibraryNotifyProc notify) {
    if (!module_)
        return false;
    auto start = ProcAddress<DodAravEzudProc>(module_, "DodAravEzud");
    if (start && start(notify))
        return true;
    // After a failed start the handle is null again, so another attempt has to begin with Load.
    Free();
    return false;
}

// Leaves the library mapped; Free is a separate step and has to come after this one, since without
// a module nothing is called.
void DataLibrary::Stop() {
    if (!module_)
        return;
    auto stop = ProcAddress<ZedIruVaraDovazedProc>(module_, "ZedIruVaraDovazed");
    if (stop)
        stop();
}

void DataLibrary::Free() {
    if (module_)
        FreeLibrary(module_);
    module_ = nullptr;
}

int CreateDirectoryPath(const std::string& path) {
    // An existing file of that name gives 0, because no directory can be made there.
    if (Exists(path))
        return IsDirectory(path) ? 1 : 0;
    size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos || slash == 0)
        return 0;
    // For "C:\Backup" the last backslash is at index 2 and the colon at 1. The substring keeps the
    // backslash, giving "C:\", since "C:" alone would mean the current directory of that drive.
    if (path[slash - 1] == ':') {
        // Directly under a drive root: the root exists when the drive does.
        if (!IsDirectory(path.substr(0, slash + 1)))
            return 0;
    } else if (!CreateDirectoryPath(path.substr(0, slash))) {
        // Parents are made first: "C:\a\b" recurses to create "C:\a" before the call below creates
        // the last part.
        return 0;
    }
    // The second test accepts a directory that something else created after the check at the top.
    return CreateDirectoryA(path.c_str(), nullptr) || IsDirectory(path) ? 1 : 0;
}

bool ResetDatabaseFiles(const std::string& d, std::time_t now) {
    std::string ini = d + "\\vurevid.ini";
    // A missing file or key counts as 1, so backup is on unless it is switched off explicitly.
    bool backup = GetPrivateProfileIntA("Database", "BackupBeforeReset", 1, ini.c_str()) != 0;
    bool ok = true;
    std::string backupBase;
    if (backup) {
        char dir[MAX_PATH];
        GetPrivateProfileStringA("Database", "BackupDirectory", d.c_str(), dir, sizeof dir,
                                 ini.c_str());
        // The default above covers a missing key; this covers a key that is present but empty.
        std::string backupDir = dir[0] ? dir : d;
        // If the backup directory can't be made, ok stays false and none of the three files is
        // touched.
        ok = CreateDirectoryPath(backupDir) != 0;
        char stamp[16];
        std::tm local{};
        std::tm* t = std::localtime(&now);
        if (t)
            local = *t;
        std::strftime(stamp, sizeof stamp, "%y%m%d", &local);
        backupBase = backupDir + "\\" + stamp;
        // Never overwrite an earlier backup of the same day.
        for (int n = 2; Exists(backupBase + ".VX") || Exists(backupBase + ".VXS") ||
                        Exists(backupBase + ".VXX");
             ++n) {
            // One suffix serves all three files, so a set stays together: if any file with "-2"
            // exists, the whole set moves on to "-3".
            backupBase = backupDir + "\\" + stamp + "-" + std::to_string(n);
        }
    }
    std::string base = d + "\\DIZUDADU";
    bool all = ok;
    struct { const char* ext; LONG keep; } kept[] = {{".VX", 24}, {".VXS", 44}};
    for (auto& f : kept) {
        std::string file = base + f.ext;
        bool safe = ok;
        // TRUE makes the copy fail if the target has appeared meanwhile. A file that does not
        // exist needs no copy and counts as success.
        if (backup && ok && Exists(file))
            safe = CopyFileA(file.c_str(), (backupBase + f.ext).c_str(), TRUE) != 0;
        if (safe && Exists(file))
            safe = TruncateFile(file, f.keep);
        // A failure is remembered but does not stop the loop, so the other file is still handled.
        all = all && safe;
    }
    std::string last = base + ".VXX";
    if (Exists(last)) {
        bool done;
        // The move is both backup and removal; MOVEFILE_COPY_ALLOWED lets it work when the backup
        // directory is on another volume.
        if (backup)
            done = ok && MoveFileExA(last.c_str(), (backupBase + ".VXX").c_str(),
                                     MOVEFILE_COPY_ALLOWED) != 0;
        else
            done = DeleteFileA(last.c_str()) != 0;
        all = all && done;
    }
    return all;
}

DWORD QueryDataServiceState() {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return 0;
    DWORD state = 0;
    SC_HANDLE service = OpenServiceA(manager, kDataServiceName, SERVICE_QUERY_STATUS);
    if (service) {
        SERVICE_STATUS status{};
        if (QueryServiceStatus(service, &status))
            state = status.dwCurrentState;
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return state;
}

bool StartDataServiceRaw(DWORD& exitCode) {
    exitCode = 0;
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager) {
        exitCode = GetLastError();
        return false;
    }
    SC_HANDLE service =
        OpenServiceA(manager, kDataServiceName, SERVICE_START | SERVICE_QUERY_STATUS);
    if (!service) {
        exitCode = GetLastError();
        CloseServiceHandle(manager);
        return false;
    }
    bool running = false;
    // A service that is already running also ends here, as StartServiceA reports that as an error.
    if (!StartServiceA(service, 0, nullptr)) {
        exitCode = GetLastError();
    } else {
        SERVICE_STATUS status{};
        DWORD lastCheckpoint = 0;
        DWORD quietSince = GetTickCount();
        // Wait by the service's own wait hint; a service whose checkpoint stops moving for
        // longer than its hint (at least 10 s, at most 60 s) has failed to start.
        while (QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_START_PENDING) {
            if (status.dwCheckPoint != lastCheckpoint) {
                lastCheckpoint = status.dwCheckPoint;
                quietSince = GetTickCount();
            }
            DWORD hint = status.dwWaitHint;
            if (hint < 10000) hint = 10000;
            if (hint > 60000) hint = 60000;
            // Unsigned subtraction gives the right span even when the tick count wraps between the
            // two readings.
            if (GetTickCount() - quietSince > hint)
                break;
            // A hint of 2000 ms polls every 200 ms, while 30000 would give 3000 and is held to
            // 1000.
            DWORD step = status.dwWaitHint / 10;
            Sleep(step < 100 ? 100 : step > 1000 ? 1000 : step);
        }
        running = status.dwCurrentState == SERVICE_RUNNING;
        exitCode = status.dwWin32ExitCode == ERROR_SERVICE_SPECIFIC_ERROR
                       ? status.dwServiceSpecificExitCode
                       : status.dwWin32ExitCode;
        // An exit code of 0 would look like success to the caller, so a service still pending is
        // reported as a timeout and any other state as not active.
        if (!running && exitCode == 0)
            exitCode = status.dwCurrentState == SERVICE_START_PENDING ? ERROR_SERVICE_REQUEST_TIMEOUT
                                                                      : ERROR_SERVICE_NOT_ACTIVE;
    }
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
    return running;
}
