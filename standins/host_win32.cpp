/*
 * Connects the sample service to a Windows host process: it finds and reads the control file,
 * looks up the program directory, writes sample database files, and starts or stops one service.
 * g_server is the only state and is set exactly while a started service exists. It has no lock, so
 * calls that start, stop or query the service must not overlap.
 */
#include "standins/host_win32.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "standins/service_server.h"

namespace {
// Created and deleted by Start/Stop only: never a static object, whose destructor would join a
// thread under the loader lock at process exit.
SampleServiceServer* g_server = nullptr;
}  // namespace

bool ReadHostControl(const char* variable, HostControl& control, std::string* error) {
    char path[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA(variable, path, sizeof path);
    // Set before the early returns, so a missing variable or file leaves the caller with defaults
    // and not with old settings.
    control = HostControl{};
    // For a path that does not fit, the call returns the size it needs, which is at least the
    // buffer's size.
    if (n == 0 || n >= sizeof path)
        return true;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return true;
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().size() > 100000) {
        *error = "control file too long";
        return false;
    }
    return ParseHostControl(text.str(), control, error);
}

std::string ProgramDirectory() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Dorvale\\Vigilox\\Setup", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "";
    char value[MAX_PATH] = {};
    // Registry strings may lack their end mark. Holding back one byte of the zeroed buffer makes
    // sure that value is terminated.
    DWORD size = sizeof value - 1, type = 0;
    LONG r = RegQueryValueExA(key, "Program Directory", nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return "";
    return value;
}

void WriteSampleDatabase(const std::string& dir) {
    if (dir.empty())
        return;
    // Only a folder without any of the files gets them: after a reset the truncated files and
    // the missing third one stay as the reset left them.
    auto files = SampleDatabaseFiles();
    for (auto& f : files)
        if (GetFileAttributesA((dir + "\\" + f.name).c_str()) != INVALID_FILE_ATTRIBUTES)
            files.clear();
    for (auto& f : files) {
        std::ofstream out(dir + "\\" + f.name, std::ios::binary);
        out << f.content;
    }
    // Checked apart from the database files, so an existing one keeps its contents.
    std::string ini = dir + "\\vurevid.ini";
    if (GetFileAttributesA(ini.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::ofstream out(ini, std::ios::binary);
        out << "[Database]\r\nBackupBeforeReset=1\r\n";
    }
}

bool StartHostedService(const HostControl& control, std::string* error) {
    // A second start succeeds without applying its control; new settings need a stop first.
    if (g_server)
        return true;
    ServiceOptions o;
    o.scriptFile = control.script;
    o.logFile = control.log;
    o.arrivalFile = control.arrivals;
    o.fixedNow = control.now;
    o.scale = control.scale;
    auto* server = new SampleServiceServer(o);
    if (!server->StartThread("127.0.0.1", control.port, error)) {
        delete server;
        return false;
    }
    // Stored only after the thread has started, so a failed start can be tried again.
    g_server = server;
    return true;
}

void StopHostedService() {
    if (!g_server)
        return;
    // The service is stopped before its object is deleted, and the cleared pointer then allows a
    // new start.
    g_server->Stop();
    delete g_server;
    g_server = nullptr;
}

bool HostedServiceRunning() {
    return g_server != nullptr;
}
