/*
 * Cuts configuration text and reads numbers from its start. The number readers share one pattern:
 * they strip blanks and a sign or prefix from a copy of the view and store the copy back only on
 * success, so a failed read consumes nothing. ReadDigits does the range check for the integer
 * readers; the double reader relies on from_chars.
 */
#include "app/text_fields.h"

#include <charconv>
#include <cmath>
#include <cstring>

// A fixed set does not depend on the locale and, unlike isspace, accepts negative char values.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string SplitAt(std::string& text, char c) {
    size_t at = text.find(c);
    if (at == std::string::npos) {
        std::string whole;
        // The swap hands over the whole text and leaves the caller's string empty, which ends a
        // loop that splits until nothing is left.
        whole.swap(text);
        return whole;
    }
    std::string before = text.substr(0, at);
    // The separator itself goes too: "a,b,c" cut at the comma returns "a" and leaves "b,c".
    text.erase(0, at + 1);
    return before;
}

std::string_view SkipWord(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    return text.substr(i);
}

const char* SkipWord(const char* text) {
    std::string_view rest = SkipWord(std::string_view(text, std::strlen(text)));
    // The view still points into text, so this is a position in the caller's string, at its NUL
    // when no more follows.
    return rest.data();
}

namespace {

std::string_view SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return text.substr(i);
}

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    // A letter outside the base ends the number: 'a' is 10, which is a digit in base 16 but not in
    // base 10.
    return v < base ? v : -1;
}

// Reads digits of base into a value no greater than limit; false when none or too large.
bool ReadDigits(std::string_view& text, int base, uint64_t limit, uint64_t& value) {
    size_t i = 0;
    value = 0;
    bool tooLarge = false;
    while (i < text.size()) {
        int d = DigitValue(text[i], base);
        if (d < 0) break;
        if (!tooLarge) {
            // value is still within limit here, at most 0xFFFFFFFF for the callers below, so this
            // step cannot overflow 64 bits. Once past the limit the sum is left alone.
            value = value * base + d;
            if (value > limit) tooLarge = true;
        }
        ++i;
    }
    if (i == 0 || tooLarge) return false;
    text.remove_prefix(i);
    return true;
}

}  // namespace

std::optional<int32_t> ReadLeadingInt32(std::string_view& text) {
    std::string_view cur = SkipBlanks(text);
    bool negative = false;
    if (!cur.empty() && (cur[0] == '-' || cur[0] == '+')) {
        negative = cur[0] == '-';
        cur.remove_prefix(1);
    }
    uint64_t value = 0;
    // The negative range reaches one further: -2147483648 is read, 2147483648 is refused.
    if (!ReadDigits(cur, 10, negative ? 0x80000000u : 0x7FFFFFFFu, value)) return std::nullopt;
    text = cur;
    // Negated in 64 bits because 2147483648 has no positive 32-bit form.
    return negative ? static_cast<int32_t>(-static_cast<int64_t>(value)) : static_cast<int32_t>(value);
}

std::optional<uint32_t> ReadLeadingUInt32(std::string_view& text) {
    std::string_view cur = SkipBlanks(text);
    // A minus is not skipped, so "-1" is refused and does not wrap to 4294967295 as with strtoul.
    if (!cur.empty() && cur[0] == '+') cur.remove_prefix(1);
    uint64_t value = 0;
    if (!ReadDigits(cur, 10, 0xFFFFFFFFu, value)) return std::nullopt;
    text = cur;
    return static_cast<uint32_t>(value);
}

std::optional<uint32_t> ReadLeadingHex32(std::string_view& text) {
    std::string_view cur = SkipBlanks(text);
    // "0x" counts as a prefix only when a hex digit follows; "0xz" reads as 0.
    if (cur.size() > 2 && cur[0] == '0' && (cur[1] == 'x' || cur[1] == 'X') && DigitValue(cur[2], 16) >= 0)
        cur.remove_prefix(2);
    uint64_t value = 0;
    if (!ReadDigits(cur, 16, 0xFFFFFFFFu, value)) return std::nullopt;
    text = cur;
    return static_cast<uint32_t>(value);
}

std::optional<double> ReadLeadingDouble(std::string_view& text) {
    std::string_view cur = SkipBlanks(text);
    // The sign is taken off by hand because from_chars does not accept a leading plus.
    bool negative = false;
    if (!cur.empty() && (cur[0] == '-' || cur[0] == '+')) {
        negative = cur[0] == '-';
        cur.remove_prefix(1);
    }
    // Digits or a point must come first: from_chars would also take "inf" and "nan".
    if (cur.empty() || !(DigitValue(cur[0], 10) >= 0 || cur[0] == '.')) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(cur.data(), cur.data() + cur.size(), value, std::chars_format::general);
    // A lone point and a value out of range such as "1e999" come back as errors.
    if (ec != std::errc() || !std::isfinite(value)) return std::nullopt;
    text = cur.substr(static_cast<size_t>(end - cur.data()));
    return negative ? -value : value;
}

// value is the function's own copy of the view, so the position after the number is dropped.
std::optional<int32_t> ParseConfigInt32(std::string_view value) {
    return ReadLeadingInt32(value);
}

std::optional<double> ParseConfigDouble(std::string_view value) {
    return ReadLeadingDouble(value);
}

size_t CharBoundaryPrefix(std::string_view text, size_t maxBytes, LeadBytePredicate isLead) {
    size_t i = 0;
    // The walk has to start at the beginning, because a trail byte can look like a lead byte. Two
    // double-byte characters with maxBytes 3 give 2; without isLead each byte counts as one
    // character.
    while (i < text.size()) {
        // A lead byte without its trail byte is dropped too.
        size_t width = (isLead && isLead(static_cast<unsigned char>(text[i]))) ? 2 : 1;
        if (i + width > maxBytes || i + width > text.size()) break;
        i += width;
    }
    return i;
}
