/*
 * Builds a log line from a broken-down time and a text, keeping it to one physical line.
 */
#include "app/log_line.h"

#include <cstdio>

std::string FormatLogStamp(const LogTime& t) {
    char text[64];
    // The second modulo keeps a negative year within 0 to 99: 2024 gives 24, -1 gives 99.
    int year = ((t.year % 100) + 100) % 100;
    std::snprintf(text, sizeof text, "%d/%d/%02d %d:%02d:%02d", t.month, t.day, year, t.hour, t.minute, t.second);
    return text;
}

std::string FormatLogLine(const LogTime& time, std::string_view text) {
    std::string line = FormatLogStamp(time);
    line += ": ";
    for (char c : text) line += (c == '\r' || c == '\n') ? ' ' : c;
    line += "\r\n";
    return line;
}
