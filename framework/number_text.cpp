/*
 * Turns text into numbers under strict rules and formats doubles for display. Each parser trims
 * blanks, checks the characters and writes its result only once the whole text is accepted. The
 * two integer parsers share one digit loop and differ in the signs they take and the limit they
 * pass to it.
 */
#include "framework/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Digits only, value at most limit; false on anything else.
bool ParseDigits(std::string_view s, uint64_t limit, uint64_t& out) {
    if (s.empty()) return false;
    uint64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        // Checked after each digit, so the 64-bit value cannot wrap: it was at most limit, here no
        // more than 4294967295, before being multiplied by ten.
        if (value > limit) return false;
    }
    out = value;
    return true;
}

}  // namespace

bool ParseInt32(std::string_view text, int32_t& out) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    uint64_t magnitude;
    // The negative side reaches one further: "-2147483648" passes, "2147483648" fails.
    if (!ParseDigits(s, negative ? 2147483648ull : 2147483647ull, magnitude)) return false;
    // Negated in 64 bits, since 2147483648 has no positive int32_t form.
    out = negative ? static_cast<int32_t>(-static_cast<int64_t>(magnitude)) : static_cast<int32_t>(magnitude);
    return true;
}

bool ParseUInt32(std::string_view text, uint32_t& out) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    uint64_t value;
    if (!ParseDigits(s, 4294967295ull, value)) return false;
    out = static_cast<uint32_t>(value);
    return true;
}

bool ParseDouble(std::string_view text, double& out) {
    std::string_view s = Trim(text);
    // Longer texts are not numbers anyone types; the bound keeps the copy small.
    if (s.empty() || s.size() > 64) return false;
    for (char c : s) {
        bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
        if (!ok) return false;  // no "inf", "nan", hexadecimal forms
    }
    std::string copy(s);
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    // strtod stops at the first character it cannot use, so "1-2" ends after the 1 and fails;
    // "1e999" overflows to infinity and fails too.
    if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

std::string FormatDouble(double value) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}
