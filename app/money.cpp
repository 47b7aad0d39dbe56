/*
 * Turns amounts into currency text by cutting their decimal digits, with no rounding step.
 * BuildMoneyFormats packs the settings globals into g_moneyFormat, which the one-argument
 * FormatMoney reads, so a changed setting shows only after that call has run again.
 */
#include "app/money.h"

#include <charconv>
#include <cmath>

#include "app/settings.h"

MoneyFormat BuildMoneyFormat(int position, int digits, std::string_view symbol, std::string_view decimal) {
    MoneyFormat f;
    switch (position) {
    case 0: f.prefix = symbol; break;
    case 1: f.suffix = symbol; break;
    case 2: f.prefix = std::string(symbol) + " "; break;
    case 3: f.suffix = " " + std::string(symbol); break;
    default: break;
    }
    f.decimal = decimal;
    // A count of 12 becomes 9 and -1 becomes 0. FormatMoney casts this value to size_t, where a
    // negative count would turn into a huge length.
    f.digits = digits < 0 ? 0 : digits > kMaxCurrencyDigits ? kMaxCurrencyDigits : digits;
    return f;
}

void BuildMoneyFormats() {
    g_moneyFormat = BuildMoneyFormat(g_currencyPosition, g_currencyDigits, g_currencySymbol, g_decimalSign);
}

std::string FormatMoney(double x, const MoneyFormat& format) {
    if (!std::isfinite(x)) x = 0;
    // Shortest fixed-point text that reads back as x: at most 309 integer digits, or
    // "0." and 324 fraction digits for the smallest subnormal.
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed);
    if (ec != std::errc()) return format.prefix + "0" + format.suffix;
    std::string_view number(text, static_cast<size_t>(end - text));
    // The sign is taken off so that it can go before the prefix: -5 with prefix "$" gives
    // "-$5.00".
    bool negative = !number.empty() && number[0] == '-';
    if (negative) number.remove_prefix(1);
    size_t point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);

    std::string digits(fraction.substr(0, static_cast<size_t>(format.digits)));
    // Pads what the cut left short: 2.5 with two digits has the fraction "5", which becomes "50".
    digits.resize(static_cast<size_t>(format.digits), '0');
    // -0.004 with two digits leaves "0" and "00", so the sign is dropped.
    if (whole.find_first_not_of('0') == std::string_view::npos && digits.find_first_not_of('0') == std::string::npos)
        negative = false;

    std::string out;
    if (negative) out += '-';
    out += format.prefix;
    out += whole;
    if (format.digits > 0) {
        out += format.decimal;
        out += digits;
    }
    out += format.suffix;
    return out;
}

std::string FormatMoney(double x) {
    return FormatMoney(x, g_moneyFormat);
}
