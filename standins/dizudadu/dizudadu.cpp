// The NT service stand-in "Dizudadu": a real Win32 service that hosts the sample service.
//
//   dizudadu install [MODE...]   install (or reconfigure) the service to run with MODE
//   dizudadu uninstall           stop it when running and delete it
//   dizudadu run [MODE...]       what the service manager starts
// MODE words, for tests:
//   --pending N        report N start-pending checkpoints (200 ms apart) before running
//   --exit-code N      after the checkpoints, stop with Win32 exit code N instead of running
//   --service-code N   after the checkpoints, stop with 1066 and service-specific code N
//   --pending-forever  stay start-pending until stopped
//   --control PATH     control file of the hosted service (port, log, script, now, ...)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "standins/host_win32.h"

namespace {

const char kServiceName[] = "Dizudadu";

struct Mode {
    int pending = 0;
    long exitCode = -1;
    long serviceCode = -1;
    bool pendingForever = false;
    std::string control;
};

Mode g_mode;
SERVICE_STATUS_HANDLE g_status = nullptr;
SERVICE_STATUS g_state{};
HANDLE g_stop = nullptr;

bool ParseMode(int argc, char** argv, Mode& m, std::string* args) {
    for (int i = 0; i < argc; ++i) {
        std::string w = argv[i];
        auto value = [&](long& out) {
            if (i + 1 >= argc)
                return false;
            char* end = nullptr;
            out = std::strtol(argv[++i], &end, 10);
            return *end == 0;
        };
        long n = 0;
        if (w == "--pending" && value(n) && n >= 0 && n < 1000) {
            m.pending = int(n);
            *args += " --pending " + std::to_string(n);
        } else if (w == "--exit-code" && value(n)) {
            m.exitCode = n;
            *args += " --exit-code " + std::to_string(n);
        } else if (w == "--service-code" && value(n)) {
            m.serviceCode = n;
            *args += " --service-code " + std::to_string(n);
        } else if (w == "--pending-forever") {
            m.pendingForever = true;
            *args += " --pending-forever";
        } else if (w == "--control" && i + 1 < argc) {
            m.control = argv[++i];
            *args += " --control \"" + m.control + "\"";
        } else {
            std::fprintf(stderr, "dizudadu: bad word %s\n", w.c_str());
            return false;
        }
    }
    return true;
}

void Report(DWORD state, DWORD exitCode = NO_ERROR, DWORD specific = 0, DWORD checkpoint = 0, DWORD hint = 0) {
    g_state.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    g_state.dwCurrentState = state;
    g_state.dwControlsAccepted = state == SERVICE_STOPPED ? 0 : SERVICE_ACCEPT_STOP;
    g_state.dwWin32ExitCode = exitCode;
    g_state.dwServiceSpecificExitCode = specific;
    g_state.dwCheckPoint = checkpoint;
    g_state.dwWaitHint = hint;
    SetServiceStatus(g_status, &g_state);
}

DWORD WINAPI Handler(DWORD control, DWORD, void*, void*) {
    if (control == SERVICE_CONTROL_STOP || control == SERVICE_CONTROL_SHUTDOWN) {
        Report(SERVICE_STOP_PENDING, NO_ERROR, 0, 1, 5000);
        SetEvent(g_stop);
        return NO_ERROR;
    }
    if (control == SERVICE_CONTROL_INTERROGATE)
        return NO_ERROR;
    return ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD, char**) {
    g_status = RegisterServiceCtrlHandlerExA(kServiceName, Handler, nullptr);
    if (!g_status)
        return;
    g_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Start-pending first, as a real service does; Wine's StartService fails with 1053 when the
    // first status a service reports is already "stopped".
    Report(SERVICE_START_PENDING, NO_ERROR, 0, 0, 1000);
    DWORD checkpoint = 0;
    for (int i = 0; i < g_mode.pending; ++i) {
        Report(SERVICE_START_PENDING, NO_ERROR, 0, ++checkpoint, 1000);
        if (WaitForSingleObject(g_stop, 200) == WAIT_OBJECT_0) {
            Report(SERVICE_STOPPED);
            return;
        }
    }
    if (g_mode.pendingForever) {
        Report(SERVICE_START_PENDING, NO_ERROR, 0, ++checkpoint, 2000);
        WaitForSingleObject(g_stop, INFINITE);
        Report(SERVICE_STOPPED);
        return;
    }
    // A stop with an exit code stays visible a moment before the process ends, so that the
    // starter's status query still finds it.
    if (g_mode.exitCode >= 0) {
        Sleep(200);
        Report(SERVICE_STOPPED, DWORD(g_mode.exitCode));
        Sleep(300);
        return;
    }
    if (g_mode.serviceCode >= 0) {
        Sleep(200);
        Report(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, DWORD(g_mode.serviceCode));
        Sleep(300);
        return;
    }
    HostControl control;
    std::string error;
    if (!g_mode.control.empty())
        SetEnvironmentVariableA("DVG_DIZUDADU_CONTROL", g_mode.control.c_str());
    if (!ReadHostControl("DVG_DIZUDADU_CONTROL", control, &error) || !StartHostedService(control, &error)) {
        // The port may be taken: the service-specific code says so.
        Report(SERVICE_STOPPED, ERROR_SERVICE_SPECIFIC_ERROR, 10048);
        return;
    }
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stop, INFINITE);
    StopHostedService();
    Report(SERVICE_STOPPED);
}

std::string SelfPath() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, sizeof path);
    return path;
}

int Install(const std::string& args) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm) {
        std::fprintf(stderr, "dizudadu: OpenSCManager failed: %lu\n", GetLastError());
        return 1;
    }
    std::string command = "\"" + SelfPath() + "\" run" + args;
    SC_HANDLE s = OpenServiceA(scm, kServiceName, SERVICE_ALL_ACCESS);
    bool ok;
    if (s) {
        ok = ChangeServiceConfigA(s, SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                  command.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    } else {
        s = CreateServiceA(scm, kServiceName, "Vigilox Monitor", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                           SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr, nullptr,
                           nullptr, nullptr);
        ok = s != nullptr;
    }
    if (!ok)
        std::fprintf(stderr, "dizudadu: install failed: %lu\n", GetLastError());
    if (s)
        CloseServiceHandle(s);
    CloseServiceHandle(scm);
    return ok ? 0 : 1;
}

int Uninstall() {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm)
        return 1;
    SC_HANDLE s = OpenServiceA(scm, kServiceName, SERVICE_ALL_ACCESS);
    if (!s) {
        CloseServiceHandle(scm);
        return 0;
    }
    SERVICE_STATUS st{};
    if (QueryServiceStatus(s, &st) && st.dwCurrentState != SERVICE_STOPPED) {
        ControlService(s, SERVICE_CONTROL_STOP, &st);
        for (int i = 0; i < 100 && QueryServiceStatus(s, &st) && st.dwCurrentState != SERVICE_STOPPED; ++i)
            Sleep(100);
    }
    bool ok = DeleteService(s);
    CloseServiceHandle(s);
    CloseServiceHandle(scm);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dizudadu install|uninstall|run [--pending N] [--exit-code N] "
                             "[--service-code N] [--pending-forever] [--control PATH]\n");
        return 2;
    }
    std::string verb = argv[1];
    std::string args;
    if (!ParseMode(argc - 2, argv + 2, g_mode, &args))
        return 2;
    if (verb == "install")
        return Install(args);
    if (verb == "uninstall")
        return Uninstall();
    if (verb == "run") {
        SERVICE_TABLE_ENTRYA table[] = {{const_cast<char*>(kServiceName), ServiceMain}, {nullptr, nullptr}};
        return StartServiceCtrlDispatcherA(table) ? 0 : 1;
    }
    return 2;
}
