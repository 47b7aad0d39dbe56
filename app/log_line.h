// One line of the console's log file: "M/d/yy H:mm:ss: text" and CR LF.
// Portable: no Windows header.
#pragma once
#include <string>
#include <string_view>

struct LogTime {
    int year = 0;    // e.g. 2024
    int month = 0;   // 1 to 12
    int day = 0;     // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The C locale's "%c" form: month, day and hour without leading zeros, two-digit year,
// minutes and seconds with two digits.
std::string FormatLogStamp(const LogTime& time);

// The stamp, ": ", the text and CR LF. A CR or LF inside the text becomes a blank, so that
// every event stays one line.
std::string FormatLogLine(const LogTime& time, std::string_view text);
