// Stand-in for mapi32.dll: MAPISendMail records its call in the file that DVG_MAPI_LOG names
// and returns the number in DVG_MAPI_RESULT (0, success, when unset).
#include <windows.h>
#include <mapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string Env(const char* name) {
    char value[1024] = {};
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    // The call returns 0 for an unset variable, the length without the terminator when the value
    // fits, and the needed size when it doesn't. A value too long for the buffer is therefore
    // treated like an unset one.
    return n > 0 && n < sizeof value ? value : "";
}

}  // namespace

extern "C" __declspec(dllexport) ULONG PASCAL MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags,
                                     ULONG reserved) {
    std::string log = Env("DVG_MAPI_LOG");
    // Append mode keeps the records of several calls in one file. Without a log name, or when the
    // file can't be opened, nothing is recorded, but the chosen result is still returned.
    if (FILE* f = log.empty() ? nullptr : std::fopen(log.c_str(), "ab")) {
        std::fprintf(f, "session %lu\nwindow %s\nflags %lu\nreserved %lu\n", static_cast<unsigned long>(session),
                     IsWindow(reinterpret_cast<HWND>(uiParam)) ? "yes" : "no", static_cast<unsigned long>(flags),
                     static_cast<unsigned long>(reserved));
        std::fprintf(f, "subject %s\noriginator %s\nfiles %lu\nrecipients %lu\n",
                     message->lpszSubject ? message->lpszSubject : "(null)",
                     message->lpOriginator ? "set" : "none", static_cast<unsigned long>(message->nFileCount),
                     static_cast<unsigned long>(message->nRecipCount));
        for (ULONG i = 0; i < message->nRecipCount; ++i)
            std::fprintf(f, "to class %lu address %s\n", static_cast<unsigned long>(message->lpRecips[i].ulRecipClass),
                         message->lpRecips[i].lpszAddress ? message->lpRecips[i].lpszAddress : "(null)");
        std::fprintf(f, "body\n%s\nend\n", message->lpszNoteText ? message->lpszNoteText : "");
        std::fclose(f);
    }
    std::string result = Env("DVG_MAPI_RESULT");
    // Text without leading digits converts to 0 and so also reads as success.
    return result.empty() ? 0 : std::strtoul(result.c_str(), nullptr, 10);
}
