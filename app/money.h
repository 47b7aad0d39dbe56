// Money amounts in the currency format of WIN.INI Intl.
// Portable: no Windows header.
#pragma once
#include <string>
#include <string_view>

// The pieces of a money text, kept as text: the symbol and the decimal sign come from WIN.INI
// and are shown as they are, never used as a printf format.
struct MoneyFormat {
    std::string prefix;   // the symbol, with its blank, before the amount
    std::string suffix;   // the symbol, with its blank, after the amount
    std::string decimal;  // decimal sign
    int digits = 2;       // fraction digits
};

// Fraction digits beyond this are not shown (Windows allows at most 9).
constexpr int kMaxCurrencyDigits = 9;

// position: 0 symbol first, 1 symbol last, 2 symbol and a blank first, 3 a blank and the symbol
// last; any other value shows no symbol. digits is clamped to 0..kMaxCurrencyDigits.
MoneyFormat BuildMoneyFormat(int position, int digits, std::string_view symbol, std::string_view decimal);

// g_moneyFormat from g_currencyPosition, g_currencyDigits, g_currencySymbol and g_decimalSign.
void BuildMoneyFormats();

// The amount truncated toward zero to the format's digits, from its shortest decimal form (so
// 0.29 shows 0.29 and 12.345 shows 12.34); the sign once in front, and none when every shown
// digit is 0. A non-finite amount shows as 0.
std::string FormatMoney(double x, const MoneyFormat& format);
std::string FormatMoney(double x);  // with g_moneyFormat
