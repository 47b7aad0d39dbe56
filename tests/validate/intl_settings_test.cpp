/*
 * Checks how raw international settings text turns into usable values. ProfileInt, ProfileChar and
 * ProfileText each read one optional entry with a default, and ResolveNumberSettings and
 * ResolveDateSettings build whole settings from an IntlValues. Entries that are missing, malformed
 * or out of range must give the default, not an error.
 */
#include "controls/validate/core/intl_settings.h"

#include <gtest/gtest.h>

namespace validate {
namespace {

// The default 9 lies outside the accepted range 0 to 7, so a fallback cannot be mistaken for a
// parsed value. Blanks around a number and a plus sign are accepted, but a trailing letter or too
// many digits spoils the whole entry. An embedded NUL ends the text, so "5\0" still reads as 5.
TEST(ProfileValues, IntegersInRangeOrTheDefault) {
    struct Case {
        std::optional<std::string> text;
        int expected;
    } cases[] = {
        {std::nullopt, 9}, {"", 9}, {"3", 3}, {" 3 ", 3}, {"+2", 2}, {"3x", 9}, {"x", 9}, {"-", 9},
        {"-1", 9}, {"8", 9}, {"7", 7}, {"0", 0}, {"99999999999999999999", 9}, {std::string("5\0", 2), 5},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileInt(c.text, 9, 0, 7), c.expected) << (c.text ? *c.text : "<none>");
}

TEST(ProfileValues, CharactersAndTexts) {
    EXPECT_EQ(ProfileChar(std::nullopt, ','), ',');
    EXPECT_EQ(ProfileChar(std::string(""), ','), ',');
    EXPECT_EQ(ProfileChar(std::string("EUR"), '$'), 'E');
    // The last argument is a length limit: twelve letters are cut to the first nine.
    EXPECT_EQ(ProfileText(std::string("ABCDEFGHIJKL"), "", 9), "ABCDEFGHI");
    EXPECT_EQ(ProfileText(std::nullopt, "dflt", 9), "dflt");
    EXPECT_EQ(ProfileText(std::string("ab\0cd", 5), "", 9), "ab");
}

TEST(NumberSettingsResolve, FromIntlWithDefaultsForBadValues) {
    struct Case {
        const char *iCurrency, *iNegCurr, *sCurrency, *sThousand;
        int position, negative;
        char symbol, thousand;
    } cases[] = {
        {"1", "5", "L", ".", 1, 5, 'L', '.'},
        {"3", "7", "$", ",", 3, 7, '$', ','},
        {"4", "8", "", "", 0, 2, '$', ','},  // past the tables, empty texts
        {"-1", "15", "kr", " ", 0, 2, 'k', ' '},
        {"two", "", "$", ",", 0, 2, '$', ','},
    };
    for (const Case& c : cases) {
        IntlValues v;
        v.iCurrency = c.iCurrency;
        v.iNegCurr = c.iNegCurr;
        v.sCurrency = c.sCurrency;
        v.sThousand = c.sThousand;
        // Style 0 lacks kVnsOwnFormat, so the Intl values count. Positions 0 to 3 and negative
        // formats 0 to 7 are valid; beyond them the defaults 0 and 2 apply, each on its own. Only
        // the first character of a symbol is kept, so "kr" gives 'k'.
        NumberSettings s = ResolveNumberSettings(0, v);
        EXPECT_EQ(s.currencyPosition, c.position) << c.iCurrency;
        EXPECT_EQ(s.negativeFormat, c.negative) << c.iNegCurr;
        EXPECT_EQ(s.currencySymbol, c.symbol);
        EXPECT_EQ(s.thousand, c.thousand);
    }
    NumberSettings missing = ResolveNumberSettings(0, IntlValues{});
    EXPECT_EQ(missing.currencyPosition, 0);
    EXPECT_EQ(missing.negativeFormat, 2);
}

TEST(NumberSettingsResolve, OwnFormatBitsIgnoreIntl) {
    IntlValues v;
    v.iCurrency = "1";
    v.sCurrency = "L";
    struct Case {
        unsigned bits;
        int position, negative;
    } cases[] = {
        {0, 0, 2},           {0x0020, 1, 2},      {0x0040, 2, 2},      {0x0080, 3, 2},   {0x00E0, 3, 2},
        {0x0001, 0, 0},      {0x0002, 0, 1},      {0x0004, 0, 3},      {0x0008, 0, 7},   {0x000F, 0, 0},
        {0x0060 | 0x0006, 2, 1},
    };
    for (const Case& c : cases) {
        // When several bits are set, the highest position bit wins (0x0060 gives 2), but the
        // lowest negative bit wins (0x0006 gives 1).
        NumberSettings s = ResolveNumberSettings(kVnsOwnFormat | c.bits, v);
        EXPECT_EQ(s.currencyPosition, c.position) << c.bits;
        EXPECT_EQ(s.negativeFormat, c.negative) << c.bits;
        EXPECT_EQ(s.currencySymbol, '$');
        EXPECT_EQ(s.thousand, ',');
    }
}

TEST(DateSettingsResolve, DefaultsAndLimits) {
    DateSettings d = ResolveDateSettings(IntlValues{});
    EXPECT_EQ(d.timeSeparator, ':');
    EXPECT_EQ(d.s1159, "");
    EXPECT_EQ(d.shortDate, "m/d/yy");
    EXPECT_EQ(d.longDate, "dddd, mmmm d, yyyy");
    IntlValues v;
    v.sTime = "";
    v.s1159 = "Vormittags";
    v.sShortDate = std::string(120, 'd');
    v.sLongDate = "";
    v.iTime = "1";
    v.iTLZero = "x";
    DateSettings s = ResolveDateSettings(v);
    EXPECT_EQ(s.timeSeparator, ':');
    // The morning text is limited to nine characters and the date formats to 79, so longer entries
    // are cut, not replaced by the default.
    EXPECT_EQ(s.s1159, "Vormittag");
    EXPECT_EQ(s.shortDate.size(), 79u);
    EXPECT_EQ(s.longDate, "dddd, mmmm d, yyyy");
    EXPECT_EQ(s.iTime, 1);
    EXPECT_EQ(s.iTLZero, 0);
}

}  // namespace
}  // namespace validate
