// The data library stand-in: hosts the sample service inside the calling process.
#include "standins/vurevid/vurevid.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "standins/host_win32.h"

namespace {

// The event and the thread are created and released together, so g_noticeThread alone tells
// whether both exist.
HANDLE g_stopEvent = nullptr;
HANDLE g_noticeThread = nullptr;
VurevidNotifyProc g_notify = nullptr;
int g_resetAfterMs = -1;

// Counts the loads in "<control file>.loads"; true when this load must fail.
bool LoadMustFail() {
    char path[MAX_PATH] = {};
    DWORD n = GetEnvironmentVariableA(VUREVID_CONTROL_VARIABLE, path, sizeof path - 8);
    // The call returns 0 for an unset variable and the needed size for a value that does not fit;
    // either way the load is allowed.
    if (n == 0 || n >= sizeof path - 8)
        return false;
    HostControl control;
    std::string error;
    if (!ReadHostControl(VUREVID_CONTROL_VARIABLE, control, &error) || control.failLoad == 0)
        return false;
    std::string counter = std::string(path) + ".loads";
    // The count is kept in a file because the globals start afresh with each load. A missing or
    // unreadable count starts at 0. With failLoad 2, the first load writes 1 and passes, the
    // second writes 2 and fails, and the third passes again.
    int loads = 0;
    if (FILE* f = std::fopen(counter.c_str(), "rb")) {
        if (std::fscanf(f, "%d", &loads) != 1)
            loads = 0;
        std::fclose(f);
    }
    ++loads;
    if (FILE* f = std::fopen(counter.c_str(), "wb")) {
        std::fprintf(f, "%d\n", loads);
        std::fclose(f);
    }
    return loads == control.failLoad;
}

DWORD WINAPI NoticeThread(void*) {
    // The wait doubles as the delay: only a full timeout sends the notice, and setting the event
    // first cancels it.
    if (WaitForSingleObject(g_stopEvent, DWORD(g_resetAfterMs)) == WAIT_TIMEOUT && g_notify)
        g_notify("The monitoring database must be reset.", 5);
    return 0;
}

}  // namespace

extern "C" int __stdcall DodAravEzud(VurevidNotifyProc notify) {
    HostControl control;
    std::string error;
    if (!ReadHostControl(VUREVID_CONTROL_VARIABLE, control, &error)) {
        if (notify)
            notify(error.c_str(), 1);
        return 0;
    }
    if (control.failInit)
        return 0;
    WriteSampleDatabase(control.database.empty() ? ProgramDirectory() : control.database);
    if (!StartHostedService(control, &error))
        return 0;
    // Set before the thread is created, because the thread reads it, as it does g_resetAfterMs and
    // g_stopEvent.
    g_notify = notify;
    for (auto& n : control.notices)
        if (notify)
            notify(n.text.c_str(), n.kind);
    if (control.resetAfterMs >= 0 && !g_noticeThread) {
        g_resetAfterMs = control.resetAfterMs;
        g_stopEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        g_noticeThread = CreateThread(nullptr, 0, NoticeThread, nullptr, 0, nullptr);
    }
    return 1;
}

extern "C" void __stdcall ZedIruVaraDovazed(void) {
    // The thread is joined before its handles are closed and g_notify is cleared, so no reset
    // notice arrives after this function returns.
    if (g_noticeThread) {
        SetEvent(g_stopEvent);
        WaitForSingleObject(g_noticeThread, INFINITE);
        CloseHandle(g_noticeThread);
        CloseHandle(g_stopEvent);
        g_noticeThread = g_stopEvent = nullptr;
    }
    StopHostedService();
    g_notify = nullptr;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    // Returning FALSE on process attach makes the loader report the whole library load as failed.
    if (reason == DLL_PROCESS_ATTACH && LoadMustFail())
        return FALSE;
    return TRUE;
}
