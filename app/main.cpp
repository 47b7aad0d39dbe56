// The console's entry point: the framework's start, then the process ends at once with the
// exit code.
#include <windows.h>

#include "app/dvg_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int cmdShow) {
    theApp.m_hInstance = instance;
    int code = AfxWinMain(instance, cmdLine, cmdShow);
    ExitProcess(static_cast<UINT>(code));
}
