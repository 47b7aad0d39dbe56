// Stand-in for Notepad: records its command line and the show state it was started with in the
// file that DVG_NOTEPAD_LOG names, then ends.
#include <windows.h>

#include <cstdio>

int main() {
    char log[1024] = {};
    DWORD n = GetEnvironmentVariableA("DVG_NOTEPAD_LOG", log, sizeof log);
    if (n == 0 || n >= sizeof log) return 1;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    GetStartupInfoA(&si);
    if (FILE* f = std::fopen(log, "ab")) {
        std::fprintf(f, "command %s\nshow %d\n", GetCommandLineA(),
                     (si.dwFlags & STARTF_USESHOWWINDOW) ? si.wShowWindow : -1);
        std::fclose(f);
    }
    return 0;
}
