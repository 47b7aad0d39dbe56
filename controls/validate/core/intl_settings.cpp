/*
 * Turns raw Intl texts and window style bits into bounded settings for the numeric and date
 * controls. The Profile readers fall back to a caller's default, the Resolve functions pick the
 * range and default for each value through them, and DateLayoutText joins resolved date settings
 * into one layout text. No state is kept between calls.
 */
#include "controls/validate/core/intl_settings.h"

#include <cstring>

namespace validate {

int ProfileInt(const std::optional<std::string>& text, int fallback, int lo, int hi) {
    if (!text) return fallback;
    std::string_view v(text->c_str());
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '-' || v[i] == '+')) negative = v[i++] == '-';
    if (i >= v.size()) return fallback;
    long long value = 0;
    for (; i < v.size(); ++i) {
        if (v[i] < '0' || v[i] > '9') {
            // Trailing blanks are harmless; anything else makes the value unusable.
            while (i < v.size() && (v[i] == ' ' || v[i] == '\t')) ++i;
            if (i < v.size()) return fallback;
            break;
        }
        value = value * 10 + (v[i] - '0');
        // Stops before a long run of digits can overflow the accumulator. It also caps the
        // magnitude at 1000000, whatever lo and hi allow.
        if (value > 1000000) return fallback;
    }
    if (negative) value = -value;
    if (value < lo || value > hi) return fallback;
    return static_cast<int>(value);
}

char ProfileChar(const std::optional<std::string>& text, char fallback) {
    if (!text || text->empty() || (*text)[0] == '\0') return fallback;
    return (*text)[0];
}

std::string ProfileText(const std::optional<std::string>& text, std::string_view fallback, size_t maxLen) {
    std::string out = text ? std::string(text->c_str()) : std::string(fallback);
    if (out.size() > maxLen) out.resize(maxLen);
    return out;
}

NumberSettings ResolveNumberSettings(unsigned style, const IntlValues& intl) {
    NumberSettings s;
    if (style & kVnsOwnFormat) {
        // The highest set bit decides the currency position, but the lowest one decides the
        // negative format: 0x00A3 gives position 3 and format 0. Symbol and separator keep the
        // struct's defaults on this path.
        s.currencyPosition = (style & 0x0080) ? 3 : (style & 0x0040) ? 2 : (style & 0x0020) ? 1 : 0;
        s.negativeFormat = (style & 0x0001) ? 0 : (style & 0x0002) ? 1 : (style & 0x0004) ? 3 : (style & 0x0008) ? 7 : 2;
        return s;
    }
    // The tables know currency positions 0 to 3 and negative formats 0 to 7 only.
    s.currencyPosition = ProfileInt(intl.iCurrency, 0, 0, 3);
    s.negativeFormat = ProfileInt(intl.iNegCurr, 2, 0, 7);
    s.currencySymbol = ProfileChar(intl.sCurrency, '$');
    s.thousand = ProfileChar(intl.sThousand, ',');
    return s;
}

DateSettings ResolveDateSettings(const IntlValues& intl) {
    DateSettings s;
    s.timeSeparator = ProfileChar(intl.sTime, ':');
    s.s1159 = ProfileText(intl.s1159, "", 9);
    s.s2359 = ProfileText(intl.s2359, "", 9);
    // An empty date layout would leave nothing to edit: it takes the default like a missing one.
    s.shortDate = ProfileText(intl.sShortDate, "", 79);
    if (s.shortDate.empty()) s.shortDate = "m/d/yy";
    s.longDate = ProfileText(intl.sLongDate, "", 79);
    if (s.longDate.empty()) s.longDate = "dddd, mmmm d, yyyy";
    // The wide range only keeps the sum in DateLayoutText small; which values form a time is
    // decided there.
    s.iTime = ProfileInt(intl.iTime, 0, -1000, 1000);
    s.iTLZero = ProfileInt(intl.iTLZero, 0, -1000, 1000);
    return s;
}

std::string DateLayoutText(unsigned style, const DateSettings& s) {
    // The count of H encodes both settings: 1 and 2 for iTime 0 and 1 without iTLZero, 3 and 4
    // with it. Any other sum leaves the time text empty.
    const int n = s.iTLZero == 0 ? s.iTime + 1 : s.iTime + 3;
    std::string time;
    if (n >= 1 && n <= 4) {
        time.assign(static_cast<size_t>(n), 'H');
        time += s.timeSeparator;
        time += "TT";
        time += s.timeSeparator;
        time += "SS E";
    }
    // Date-only is tested first, so it wins when both restricting bits are set.
    if (style & kVdsDateOnly) return (style & kVdsLongDate) ? s.longDate : s.shortDate;
    if (style & kVdsTimeOnly) return time;
    if (style & kVdsLongDate) return s.longDate;
    return s.shortDate + " " + time;
}

}  // namespace validate
