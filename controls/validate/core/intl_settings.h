// The WIN.INI `Intl` values that the numeric and date controls lay themselves out from, and the
// bounded reading of them: a missing, empty or out-of-range value takes its default.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace validate {

// The raw profile texts, as read; nullopt for a key that is not there.
struct IntlValues {
    std::optional<std::string> iCurrency, iNegCurr, sCurrency, sThousand;
    std::optional<std::string> sTime, s1159, s2359, sShortDate, sLongDate, iTime, iTLZero;
};

// A profile integer: optional blanks, an optional sign, decimal digits and nothing else, within
// [lo, hi]; anything else gives `fallback`.
int ProfileInt(const std::optional<std::string>& text, int fallback, int lo, int hi);
// The first character of a non-empty value, else `fallback`.
char ProfileChar(const std::optional<std::string>& text, char fallback);
// At most `maxLen` characters of the value (up to a NUL), or `fallback` when it is missing.
std::string ProfileText(const std::optional<std::string>& text, std::string_view fallback, size_t maxLen);

// Style bits of the numeric control (the low word of its window style).
constexpr unsigned kVnsCurrency = 0x8000;
constexpr unsigned kVnsNoThousands = 0x4000;
constexpr unsigned kVdsBlankFill = 0x2000;
constexpr unsigned kVnsOwnFormat = 0x1000;

struct NumberSettings {
    int currencyPosition = 0;  // 0 to 3
    int negativeFormat = 2;    // 0 to 7
    char currencySymbol = '$';
    char thousand = ',';
};
// From the style with kVnsOwnFormat, else from the Intl values.
NumberSettings ResolveNumberSettings(unsigned style, const IntlValues& intl);

// Style bits of the date control.
constexpr unsigned kVdsLongDate = 0x0001;
constexpr unsigned kVdsDateOnly = 0x0002;
constexpr unsigned kVdsSpin = 0x0010;
constexpr unsigned kVdsTimeOnly = 0x0020;
constexpr unsigned kVdsPicture = 0x1000;

struct DateSettings {
    char timeSeparator = ':';
    std::string s1159, s2359;  // at most 9 characters each
    std::string shortDate = "m/d/yy";
    std::string longDate = "dddd, mmmm d, yyyy";
    int iTime = 0;
    int iTLZero = 0;
};
DateSettings ResolveDateSettings(const IntlValues& intl);
// The layout text built from the settings for a control without kVdsPicture.
std::string DateLayoutText(unsigned style, const DateSettings& settings);

}  // namespace validate
