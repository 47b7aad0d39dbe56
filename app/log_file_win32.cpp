/*
 * Stamps a text with the local time, has it formatted as one log line and appends that to the
 * file. The file is opened and closed on each call, so no handle is held between lines.
 */
#include "app/log_file.h"

#include <windows.h>

#include <string>

#include "app/log_line.h"

bool AppendLogLine(const char* text, const char* file) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    LogTime t;
    t.year = now.wYear;
    t.month = now.wMonth;
    t.day = now.wDay;
    t.hour = now.wHour;
    t.minute = now.wMinute;
    t.second = now.wSecond;
    // A null text still yields a line, with the stamp alone.
    std::string line = FormatLogLine(t, text ? text : "");

    // Append access only: every write lands at the end, also with other writers at work.
    HANDLE h = CreateFileA(file, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const char* data = line.data();
    DWORD left = static_cast<DWORD>(line.size());
    bool ok = true;
    while (left > 0) {
        DWORD written = 0;
        // A write that succeeds with zero bytes counts as failure, as the loop would otherwise
        // never end.
        if (!WriteFile(h, data, left, &written, nullptr) || written == 0) {
            ok = false;
            break;
        }
        data += written;
        left -= written;
    }
    CloseHandle(h);
    return ok;
}
