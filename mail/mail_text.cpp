/*
 * Formats the date and the ID of a mail and checks an address. The date and ID functions come in
 * pairs: one works on given values, the other fills in the current time and calls the first.
 * Rfc822NextToken reads one token and returns the position after it, and CheckMailAddress calls it
 * in turn to walk through an address. The only state kept between calls is the message counter.
 */
#include "mail/mail_text.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Fixed English names, indexed from 0 by the weekday and month; strftime would follow the locale.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// "EST" passes, while a long name with spaces does not and makes the date use the numeric offset.
bool ShortZoneName(std::string_view zone) {
    if (zone.empty() || zone.size() > 5) return false;
    for (char c : zone)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// Minutes east of UTC for a local time, from the C library's own conversions.
int OffsetMinutes(std::time_t now) {
    // Copied at once, because gmtime may reuse the buffer localtime returned.
    std::tm local = *std::localtime(&now);
    std::tm utc = *std::gmtime(&now);
    int minutes = (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    int dayDiff = local.tm_yday - utc.tm_yday;
    // Local 00:30 on January 1 against 23:30 UTC on December 31: the day difference of -364 or
    // -365 becomes 1, and -1380 + 1440 gives 60 minutes.
    if (dayDiff > 1) dayDiff = -1;  // across a year's end
    if (dayDiff < -1) dayDiff = 1;
    return minutes + dayDiff * 24 * 60;
}

// The C library fills these names when it converts to local time, so localtime must have run
// before.
const char* ZoneName(bool daylight) {
#ifdef _WIN32
    return _tzname[daylight ? 1 : 0];
#else
    return tzname[daylight ? 1 : 0];
#endif
}

// RFC 822 atext beside '.' and the host-name characters: what a Message-ID's right side holds.
bool MessageIdHostChar(unsigned char c) {
    return c > 0x20 && c < 0x7F && !std::strchr("()<>@,;:\\\"[]", c);
}

// strchr also matches the terminating zero of its list, so a zero byte would count as special; the
// tokenizer tests for control characters first.
bool Rfc822Special(unsigned char c) { return std::strchr("()<>@,;:\\\".[]", c) != nullptr; }
bool MimeSpecial(unsigned char c) { return std::strchr("()<>@,;:\\\"/[]?=", c) != nullptr; }
bool Control(unsigned char c) { return c < 32 || c >= 127; }

}  // namespace

std::string FormatMailDate(const std::tm& t, std::string_view zoneName, int offsetMinutes) {
    char zone[16];
    if (ShortZoneName(zoneName)) {
        // The precision is needed because a string_view need not end in a zero byte.
        std::snprintf(zone, sizeof zone, "%.*s", static_cast<int>(zoneName.size()), zoneName.data());
    } else {
        // The sign is taken off first, as division would carry it into both parts: -210 gives
        // "-0330".
        int m = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        std::snprintf(zone, sizeof zone, "%c%02d%02d", offsetMinutes < 0 ? '-' : '+',
                      (m / 60) % 100, m % 60);
    }
    char text[64];
    // The double remainder keeps the table indexes in range for negative values too: weekday -1
    // becomes 6. The year is cut to two digits, so 124 prints as 24.
    std::snprintf(text, sizeof text, "%s, %02d %s %02d %02d:%02d:%02d %s",
                  kWeekdays[(t.tm_wday % 7 + 7) % 7], t.tm_mday, kMonths[(t.tm_mon % 12 + 12) % 12],
                  ((t.tm_year % 100) + 100) % 100, t.tm_hour, t.tm_min, t.tm_sec, zone);
    return text;
}

std::string FormatMailDate() {
    std::time_t now = std::time(nullptr);
    std::tm local = *std::localtime(&now);
    // A negative daylight flag means unknown and counts as standard time.
    return FormatMailDate(local, ZoneName(local.tm_isdst > 0), OffsetMinutes(now));
}

std::string MakeMessageId(const std::tm& t, unsigned long counter, std::string_view host) {
    std::string safeHost;
    // A host that is empty, over 100 bytes or holds a refused character is left out whole, and the
    // ID then ends at the '@'.
    bool ok = !host.empty() && host.size() <= 100;
    for (char c : host)
        if (!MessageIdHostChar(static_cast<unsigned char>(c))) ok = false;
    if (ok) safeHost.assign(host);
    char text[96];
    std::snprintf(text, sizeof text, "%02d%02d%02d%02d%02d%02d.%lu@", t.tm_mon + 1, t.tm_mday,
                  t.tm_year, t.tm_hour, t.tm_min, t.tm_sec, counter);
    return text + safeHost;
}

std::string MakeMessageId(std::string_view host) {
    // The counter tells apart IDs made within the same second; being atomic, it also serves
    // several threads.
    static std::atomic<unsigned long> counter{0};
    std::time_t now = std::time(nullptr);
    return MakeMessageId(*std::localtime(&now), counter++, host);
}

size_t Rfc822NextToken(int mode, std::string_view text, size_t pos, std::string& token, int& type,
                       size_t maxLength) {
    token.clear();
    // Characters past the limit are dropped but still read, so the returned position lies after
    // the whole token.
    auto keep = [&](char c) {
        if (token.size() < maxLength) token += c;
    };
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= text.size()) {
        type = kRfc822End;
        return pos;
    }
    unsigned char c = static_cast<unsigned char>(text[pos]);
    char close = 0;
    // In the other mode '[' opens nothing and is returned as a special character.
    if (c == '"') close = '"';
    else if (c == '(') close = ')';
    else if (c == '[' && mode == 0) close = ']';
    if (close) {
        // A parenthesized comment and a bracketed literal share one type; a caller that must tell
        // them apart has to look at the opening character.
        type = c == '"' ? kRfc822Quoted : kRfc822Literal;
        int depth = 1;
        ++pos;
        while (pos < text.size()) {
            char d = text[pos++];
            // The character after a backslash is kept without a closing test, so \" does not end a
            // quoted string.
            if (d == '\\') {
                if (pos >= text.size()) break;
                keep(text[pos++]);
                continue;
            }
            // Only parentheses nest: "(a(b)c)" yields "a(b)c", as the inner ')' merely lowers the
            // depth and is kept.
            if (c == '(' && d == '(') {
                ++depth;
            } else if (d == close && --depth == 0) {
                return pos;
            }
            keep(d);
        }
        type = kRfc822Unclosed;
        return pos;
    }
    if (Control(c)) {
        type = kRfc822Control;
        keep(static_cast<char>(c));
        return pos + 1;
    }
    bool (*special)(unsigned char) = mode == 0 ? Rfc822Special : MimeSpecial;
    if (special(c)) {
        type = mode == 0 ? kRfc822Special : kRfc822MimeSpecial;
        keep(static_cast<char>(c));
        return pos + 1;
    }
    type = mode == 0 ? kRfc822Atom : kRfc822MimeToken;
    while (pos < text.size()) {
        unsigned char d = static_cast<unsigned char>(text[pos]);
        // Tabs need no test of their own, since they count as control characters.
        if (d == ' ' || Control(d) || special(d)) break;
        keep(static_cast<char>(d));
        ++pos;
    }
    return pos;
}

bool CheckMailAddress(std::string_view address) {
    if (address.empty() || address.size() > 254) return false;
    // Checked up front because the tokenizer keeps control characters inside quotes; a line break
    // there would split the mail's From line.
    for (char c : address)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    std::string token;
    int type = 0;
    size_t pos = 0;
    // Local part: words joined by '.'.
    for (;;) {
        pos = Rfc822NextToken(0, address, pos, token, type);
        if (type != kRfc822Atom && type != kRfc822Quoted) return false;
        pos = Rfc822NextToken(0, address, pos, token, type);
        if (type == kRfc822Special && token == "@") break;
        if (type != kRfc822Special || token != ".") return false;
    }
    // Domain: atoms or domain literals joined by '.'.
    for (;;) {
        // Finds the token's first character, which the token itself lacks: a comment has the
        // literal type too, and only '[' may stand in a domain.
        size_t start = pos;
        while (start < address.size() && (address[start] == ' ' || address[start] == '\t')) ++start;
        pos = Rfc822NextToken(0, address, pos, token, type);
        bool literal = type == kRfc822Literal && start < address.size() && address[start] == '[';
        if (type != kRfc822Atom && !literal) return false;
        pos = Rfc822NextToken(0, address, pos, token, type);
        // The end is accepted only right after a domain part, so "a@b." fails on its final dot.
        if (type == kRfc822End) return true;
        if (type != kRfc822Special || token != ".") return false;
    }
}
