/*
 * Checks how an amount becomes text, first with formats built from explicit arguments and then
 * with those built from the global currency settings. BuildMoneyFormat fixes the symbol's place,
 * the digits and the decimal sign; FormatMoney then cuts the amount off, without rounding, and
 * adds a minus if anything below zero is shown. Only the last test changes the globals, and it
 * puts them back.
 */
#include "app/money.h"
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(BuildMoneyFormat, SymbolByCurrencyPosition) {
    struct Case {
        int position;
        const char* text;  // of 12.34
    } cases[] = {
        {0, "$12.34"}, {1, "12.34$"}, {2, "$ 12.34"}, {3, "12.34 $"},
        {4, "12.34"}, {-1, "12.34"},  // no symbol for a position Windows does not know
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoney(12.34, BuildMoneyFormat(c.position, 2, "$", ".")), c.text) << c.position;
}

// Negative counts become 0 and large ones stop at kMaxCurrencyDigits, while 9 still passes
// unchanged.
TEST(BuildMoneyFormat, DigitsClamped) {
    EXPECT_EQ(BuildMoneyFormat(0, -3, "$", ".").digits, 0);
    EXPECT_EQ(BuildMoneyFormat(0, 0, "$", ".").digits, 0);
    EXPECT_EQ(BuildMoneyFormat(0, 9, "$", ".").digits, 9);
    EXPECT_EQ(BuildMoneyFormat(0, 1000, "$", ".").digits, kMaxCurrencyDigits);
}

TEST(BuildMoneyFormat, PercentInSymbolOrSignIsShownAsItIs) {
    // The symbol and the decimal sign come from settings; used as part of a printf format, these
    // would be read as conversions.
    MoneyFormat f = BuildMoneyFormat(0, 2, "%s%n%%", "%");
    EXPECT_EQ(FormatMoney(1.5, f), "%s%n%%1%50");
    EXPECT_EQ(FormatMoney(-1.5, BuildMoneyFormat(3, 2, "%d", ",")), "-1,50 %d");
}

struct MoneyCase {
    double x;
    int digits;
    const char* text;  // position 0, "$", "."
};

// Digits are cut from the shortest decimal text that gives the same double, not from its exact
// binary value. So 1.15, stored slightly below that, still shows 1.15, while 12.999 is cut to
// 12.99 and not rounded to 13.00.
TEST(FormatMoney, TruncatesTowardZeroFromTheShortestDecimal) {
    const MoneyCase cases[] = {
        {0, 2, "$0.00"},
        {12.345, 2, "$12.34"},
        {0.29, 2, "$0.29"},         // 0.28999... in binary: must not show 0.28
        {1.15, 2, "$1.15"},
        {0.1 + 0.2, 2, "$0.30"},
        {12.999, 2, "$12.99"},
        {1234567.891, 2, "$1234567.89"},
        {5, 2, "$5.00"},
        {0.5, 0, "$0"},             // no decimal sign without digits
        {12.99, 0, "$12"},
        {1.005, 3, "$1.005"},
        {0.000001, 9, "$0.000001000"},
        {1e20, 2, "$100000000000000000000.00"},  // beyond 32 and 64 bits
        {3e9, 1, "$3000000000.0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoney(c.x, BuildMoneyFormat(0, c.digits, "$", ".")), c.text) << c.x << " " << c.digits;
}

// The minus stands before everything else, even before a leading symbol. It depends on the digits
// shown: -0.001 is cut to 0.00 and loses it.
TEST(FormatMoney, NegativeAmountsCarryTheSignOnce) {
    const MoneyCase cases[] = {
        {-12.34, 2, "-$12.34"},
        {-12.345, 2, "-$12.34"},
        {-0.5, 2, "-$0.50"},      // the integer part alone would lose the sign
        {-0.29, 2, "-$0.29"},
        {-7, 0, "-$7"},
        {-0.001, 2, "$0.00"},     // nothing shown is below zero
        {-0.0, 2, "$0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMoney(c.x, BuildMoneyFormat(0, c.digits, "$", ".")), c.text) << c.x;
    EXPECT_EQ(FormatMoney(-12.34, BuildMoneyFormat(3, 2, "$", ".")), "-12.34 $");
}

TEST(FormatMoney, NonFiniteShowsZero) {
    MoneyFormat f = BuildMoneyFormat(3, 2, "EUR", ",");
    // NaN and infinity have no digits to show, so they appear as a plain zero without a sign,
    // still in the chosen format.
    EXPECT_EQ(FormatMoney(std::numeric_limits<double>::quiet_NaN(), f), "0,00 EUR");
    EXPECT_EQ(FormatMoney(-std::numeric_limits<double>::infinity(), f), "0,00 EUR");
}

TEST(FormatMoney, ExtremeFiniteValuesFit) {
    MoneyFormat f = BuildMoneyFormat(0, 9, "$", ".");
    std::string big = FormatMoney(std::numeric_limits<double>::max(), f);
    // The largest double has 309 digits before the decimal sign; with the symbol, the sign and 9
    // decimals that makes 320 characters.
    EXPECT_EQ(big.size(), 1 + 309 + 1 + 9u);
    EXPECT_EQ(big.substr(0, 6), "$17976");
    EXPECT_EQ(FormatMoney(std::numeric_limits<double>::denorm_min(), f), "$0.000000000");
    EXPECT_EQ(FormatMoney(-std::numeric_limits<double>::max(), f).substr(0, 3), "-$1");
}

TEST(BuildMoneyFormats, FromTheCurrencySettings) {
    // The settings are globals shared with the other tests, so they are saved here. The copies
    // take their length from these local arrays, which therefore must not be larger than the
    // globals.
    int position = g_currencyPosition, digits = g_currencyDigits;
    char symbol[10], sign[2];
    std::memcpy(symbol, g_currencySymbol, sizeof symbol);
    std::memcpy(sign, g_decimalSign, sizeof sign);

    // The defaults before anything is read.
    EXPECT_EQ(FormatMoney(12.345), "$12.34");

    g_currencyPosition = 3;
    g_currencyDigits = 2;
    std::strcpy(g_currencySymbol, "$");
    std::strcpy(g_decimalSign, ".");
    // The one-argument FormatMoney is given no format, so the formats are rebuilt after each
    // change of the settings.
    BuildMoneyFormats();
    EXPECT_EQ(FormatMoney(12.345), "12.34 $");

    g_currencyPosition = 2;
    g_currencyDigits = 3;
    std::strcpy(g_currencySymbol, "kr");
    std::strcpy(g_decimalSign, ",");
    BuildMoneyFormats();
    EXPECT_EQ(FormatMoney(-2.5), "-kr 2,500");

    g_currencyPosition = position;
    g_currencyDigits = digits;
    std::memcpy(g_currencySymbol, symbol, sizeof symbol);
    std::memcpy(g_decimalSign, sign, sizeof sign);
    // Without this last rebuild the "kr" format would stay in force for later tests although the
    // settings are restored. A failed EXPECT does not leave the test, so this point is still
    // reached.
    BuildMoneyFormats();
}

}  // namespace
