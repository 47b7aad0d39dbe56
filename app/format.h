// Texts of volumes, durations and dates in report tables, bars and captions.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>

// "%I64u KB": bytes in KB, to the nearest (512 bytes round up).
std::string FormatVolumeKB(uint64_t bytes);

// "%u:%02u": hours and minutes, to the nearest minute (30 s round up).
std::string FormatDuration(uint32_t seconds);
std::string FormatDuration64(uint64_t seconds);

// "%u ms".
std::string FormatMilliseconds(uint32_t milliseconds);

// "%d/%d/%d": month, day and four-digit year of a time (seconds since 1970) in local time;
// "" when the time cannot be converted.
std::string FormatShortDate(int64_t time);
