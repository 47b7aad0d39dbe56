/*
 * Turns byte counts, second counts, milliseconds and times into short display texts. Volumes and
 * durations are first rounded to whole units, then written as decimal digits; no state is kept
 * between calls.
 */
#include "app/format.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace {

std::string Decimal(uint64_t value) {
    // The largest 64-bit value has 20 digits, so the conversion always fits. No terminator is
    // written, hence the string is built up to end.
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    (void)ec;
    return std::string(text, end);
}

// Rounded to the nearest unit without the overflow of "value + unit / 2".
uint64_t RoundedQuotient(uint64_t value, uint64_t unit) {
    return value / unit + (value % unit >= (unit + 1) / 2 ? 1 : 0);
}

}  // namespace

std::string FormatVolumeKB(uint64_t bytes) {
    return Decimal(RoundedQuotient(bytes, 1024)) + " KB";
}

std::string FormatDuration64(uint64_t seconds) {
    // Rounding comes before the split so that it carries into the hour: 3570 s gives 60 minutes
    // and "1:00", not "0:60".
    uint64_t minutes = RoundedQuotient(seconds, 60);
    std::string text = Decimal(minutes / 60);
    unsigned m = static_cast<unsigned>(minutes % 60);
    text += ':';
    text += static_cast<char>('0' + m / 10);
    text += static_cast<char>('0' + m % 10);
    return text;
}

std::string FormatDuration(uint32_t seconds) {
    return FormatDuration64(seconds);
}

std::string FormatMilliseconds(uint32_t milliseconds) {
    return Decimal(milliseconds) + " ms";
}

std::string FormatShortDate(int64_t time) {
    std::time_t t = static_cast<std::time_t>(time);
    // Rejects a time that a narrower time_t would truncate to a different date.
    if (static_cast<int64_t>(t) != time) return "";
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0) return "";
#else
    if (!localtime_r(&t, &local)) return "";
#endif
    char text[48];
    std::snprintf(text, sizeof text, "%d/%d/%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}
