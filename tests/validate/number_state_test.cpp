/*
 * Exercises the numeric field's logic without any window. A NumberState is created from a format,
 * style bits and settings; edits such as Type, Delete, Cut and Paste then take a Selection, change
 * the display string and return an Outcome with the new selection, a beep or a range to copy.
 * Editing works in place and may leave digits out of line until Reformat lays the number out
 * again. Most expectations compare the whole display, where position 0 comes before the number and
 * '_' marks an unfilled position.
 */
#include "controls/validate/core/number_state.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace validate {
namespace {

// A refused format is recorded as a failure, and the one-digit state returned instead keeps the
// test from dereferencing an empty optional.
NumberState Make(std::string_view format, unsigned style = 0, NumberSettings settings = {}) {
    auto st = NumberState::Create(format, style, settings);
    EXPECT_TRUE(st.has_value()) << format;
    return st ? *st : *NumberState::Create("#", 0, {});
}

// Feeds the characters one by one, passing each returned selection on to the next call as an edit
// control's caret would. If an outcome sets no selection, the next character goes to the same
// place.
Selection Type(NumberState& st, std::string_view text, Selection sel) {
    for (char c : text) {
        Outcome o = st.Type(static_cast<unsigned char>(c), sel);
        if (o.select) sel = o.selection;
    }
    return sel;
}

NumberSettings Negative(int format) {
    NumberSettings s;
    s.negativeFormat = format;
    return s;
}

TEST(NumberLayout, Templates) {
    struct Case {
        const char* format;
        unsigned style;
        const char* display;
        int first, last;
    } cases[] = {
        {"#####.##", 0, " __,___.__", 1, 9},
        {"#####.##", kVnsNoThousands, " _____.__", 1, 8},
        {"###", 0, " ___", 1, 3},
        {"####", 0, " _,___", 1, 5},
        {"#######", 0, " _,___,___", 1, 9},
        {"###.##", kVnsCurrency, " $___.__  ", 2, 7},
        {"##", kVdsBlankFill, "   ", 1, 2},
        {"##x#", 0, " __", 1, 2},   // cut at the first foreign character
        {"##.", 0, " __", 1, 2},    // a last '.' is dropped
        {"#.#.#", 0, " _._", 1, 3},  // the second '.' ends the format
    };
    for (const Case& c : cases) {
        // The first and last number positions index into the display. For "#####.##" the blank is
        // 0, the digits start at 1, the separator sits at 3, the point at 7 and the last decimal
        // at 9. With currency the symbol takes position 1, so the number starts at 2.
        NumberState st = Make(c.format, c.style);
        EXPECT_EQ(st.display(), c.display) << c.format;
        EXPECT_EQ(st.firstNumberPosition(), c.first) << c.format;
        EXPECT_EQ(st.lastNumberPosition(), c.last) << c.format;
    }
}

TEST(NumberLayout, RefusedFormats) {
    for (const char* f : {"", ".", ".##", "x##"}) EXPECT_FALSE(NumberState::Create(f, 0, {})) << f;
    // 59 digits take 19 separators and a sign: 79 positions; 60 would need 80.
    EXPECT_TRUE(NumberState::Create(std::string(59, '#'), 0, {}));
    EXPECT_FALSE(NumberState::Create(std::string(60, '#'), 0, {}));
    EXPECT_TRUE(NumberState::Create(std::string(75, '#'), kVnsNoThousands, {}));
    // Currency adds two positions before the number and two after it, so 76 digits need 80 even
    // without separators.
    EXPECT_FALSE(NumberState::Create(std::string(76, '#'), kVnsCurrency | kVnsNoThousands, {}));
}

TEST(NumberTyping, TypesInPlaceThenReformatsAtFocusLoss) {
    NumberState st = Make("#####.##");
    Type(st, "123", {1, 1});
    EXPECT_EQ(st.display(), " 123___.__");  // the separator position took the 3
    // The reformat drops fill, aligns the whole digits to the point and pads the decimals with
    // zeros, so the gap typed at the left disappears.
    EXPECT_TRUE(st.ReformatIfModified());
    EXPECT_EQ(st.display(), " ___123.00");
    EXPECT_DOUBLE_EQ(st.Double(), 123);
}

TEST(NumberTyping, TypedMinusCountsAtTheReformat) {
    NumberState st = Make("#####.##");
    Type(st, "123-", {1, 1});
    EXPECT_DOUBLE_EQ(st.Double(), 123);  // not yet
    st.Reformat();
    EXPECT_EQ(st.display(), " __-123.00");
    EXPECT_DOUBLE_EQ(st.Double(), -123);
    st.Reformat();  // stays negative
    EXPECT_EQ(st.display(), " __-123.00");
    // Position 2 is the fill just left of the existing minus, so the display holds two signs. An
    // even number of signs reads as positive.
    Type(st, "-", {2, 2});  // a second minus makes a pair more: positive again
    st.Reformat();
    EXPECT_EQ(st.display(), " ___123.00");
}

TEST(NumberTyping, UnmodifiedControlIsNotReformatted) {
    NumberState st = Make("###.#");
    // An untouched field stays blank and does not gain zero decimals.
    EXPECT_FALSE(st.ReformatIfModified());
    EXPECT_EQ(st.display(), " ___._");
    st.Backspace({2, 2});  // clearing a fill position changes nothing
    EXPECT_FALSE(st.ReformatIfModified());
}

TEST(NumberTyping, DecimalPointOtherCharactersAndTheEnd) {
    NumberState st = Make("###.##");
    Outcome dot = st.Type('.', {1, 1});
    EXPECT_FALSE(dot.writeText);
    // The point sits at position 4, so typing '.' only moves the caret to 5, the first decimal.
    EXPECT_EQ(dot.selection.start, 5);
    EXPECT_TRUE(st.Type('x', {1, 1}).beep);
    EXPECT_TRUE(st.Type('+', {1, 1}).beep);
    EXPECT_TRUE(st.Type('1', {7, 7}).beep);  // past the last number position
    // A format without decimals has no point to jump to, so '.' is refused.
    EXPECT_TRUE(Make("###").Type('.', {1, 1}).beep);

    Outcome onPoint = st.Type('7', {4, 4});  // on the point: goes to the next position
    EXPECT_EQ(st.display(), " ___.7_");
    EXPECT_EQ(onPoint.selection.start, 6);
    st.Type('5', {0, 0});  // before the number: the first number position
    EXPECT_EQ(st.display(), " 5__.7_");
}

TEST(NumberTyping, SelectionBecomesFillAroundTheTypedCharacter) {
    NumberState st = Make("#####.##");
    st.SetInput("12345.67");
    ASSERT_EQ(st.display(), " 12,345.67");
    // The selection covers positions 2 to 8. The separator at 3 becomes fill like the digits, the
    // point at 7 stays, and the final 7 at position 9 is outside and survives.
    st.Type('9', {2, 9});
    EXPECT_EQ(st.display(), " 19____._7");
}

TEST(NumberTyping, ReformatNeverWritesLeftOfTheNumber) {
    NumberState st = Make("#####.##");
    Type(st, "123456", {1, 1});  // six digits, the separator position included
    ASSERT_EQ(st.display(), " 123456.__");
    st.Reformat();
    // Digits are placed from the point leftwards and only five whole positions exist, so the
    // leading 1 is lost.
    EXPECT_EQ(st.display(), " 23,456.00");
    NumberState money = Make("####", kVnsCurrency);
    Type(money, "12345", {2, 2});
    money.Reformat();
    // The same limit protects the currency symbol: the surplus 1 is dropped and '$' is not
    // overwritten.
    EXPECT_EQ(money.display(), " $2,345  ");
}

TEST(NumberDelete, MovesLaterPositionsLeftOverThePoint) {
    NumberState st = Make("#####.##");
    st.SetInput("12345.67");
    Outcome o = st.Delete({1, 1});
    // Everything after position 1 moves left by one, the separator included, while the point stays
    // at 7 and the 6 steps over it to position 6. The last position becomes fill. The reformat
    // then skips the stray separator and reads 23456.7.
    EXPECT_EQ(st.display(), " 2,3456.7_");
    EXPECT_EQ(o.selection.start, 1);
    st.Reformat();
    EXPECT_EQ(st.display(), " 23,456.70");
    EXPECT_FALSE(st.Delete({10, 10}).writeText);
    EXPECT_FALSE(st.Delete({0, 0}).writeText);  // the sign position
}

TEST(NumberDelete, BackspaceClearsWithoutMoving) {
    NumberState st = Make("###.##");
    st.SetInput("123.45");
    ASSERT_EQ(st.display(), " 123.45");
    // Position 4 holds the point, so the backspace clears the 3 at position 3 and leaves the caret
    // there. Unlike Delete, nothing moves up to close the gap.
    Outcome o = st.Backspace({5, 5});  // passes over the point
    EXPECT_EQ(st.display(), " 12_.45");
    EXPECT_EQ(o.selection.start, 3);
    st.Backspace({0, 7});
    EXPECT_EQ(st.display(), " ___.__");
    EXPECT_FALSE(st.Backspace({1, 1}).writeText);
}

TEST(NumberCut, ClearsOnlyNumberPositionsOfTheSelection) {
    NumberState st = Make("###.##", kVnsCurrency, Negative(0));
    st.SetInput("-123.45");
    ASSERT_EQ(st.display(), "($123.45) ");
    EXPECT_TRUE(st.negative());
    // The whole range 0 to 4 is copied, with bracket and symbol, but only the digits at positions
    // 2 and 3 are cleared.
    Outcome o = st.Cut({0, 4});
    EXPECT_TRUE(o.copy);
    EXPECT_EQ(o.copyRange.start, 0);
    EXPECT_EQ(o.copyRange.end, 4);
    EXPECT_EQ(st.display(), "($__3.45) ");
    EXPECT_TRUE(st.negative());  // no sign character stood in the cleared positions

    EXPECT_FALSE(st.Cut({3, 3}).copy);   // an empty selection cuts nothing
    EXPECT_FALSE(st.Cut({8, 10}).copy);  // the suffix holds no number position
    EXPECT_EQ(st.display(), "($__3.45) ");

    NumberState plain = Make("###");
    plain.SetInput("-5");
    ASSERT_EQ(plain.display(), " _-5");
    // Here the minus stands in a number position, so cutting it makes the value positive at once,
    // with no reformat needed.
    plain.Cut({2, 3});
    EXPECT_FALSE(plain.negative());
}

TEST(NumberPaste, DigitsSignsAndRefusals) {
    NumberState st = Make("#####.##");
    EXPECT_TRUE(st.Paste("1.5", {1, 1}).beep);
    EXPECT_TRUE(st.Paste("12\r\n", {1, 1}).beep);
    // A closing bracket without its opening one is refused.
    EXPECT_TRUE(st.Paste("5)", {1, 1}).beep);
    // Ten digits do not fit into positions 1 to 9, so nothing is written, not even a part.
    EXPECT_FALSE(st.Paste("1234567890", {1, 1}).writeText);  // does not fit
    EXPECT_EQ(st.display(), " __,___.__");

    // Blanks, the tab and the newline are skipped, so 1, 2 and 3 land on positions 1 to 3, over
    // the separator. The carriage return in the earlier case is refused.
    Outcome o = st.Paste(" 12\t3\n", {1, 1});
    EXPECT_TRUE(o.writeText);
    EXPECT_FALSE(o.select);
    EXPECT_EQ(st.display(), " 123___.__");
    EXPECT_FALSE(st.negative());
    // The brackets are not written; they only set the sign, and unlike a typed minus it counts at
    // once.
    st.Paste("(45)", {4, 4});
    EXPECT_TRUE(st.negative());
    st.Reformat();  // the pasted sign survives the reformat
    // All five whole positions are taken, so the minus goes to position 0.
    EXPECT_EQ(st.display(), "-12,345.00");
    EXPECT_DOUBLE_EQ(st.Double(), -12345);
}

TEST(NumberPaste, WritesOverTheDecimalPointsPosition) {
    NumberState st = Make("##.##");
    st.Paste("1234", {1, 1});
    // The point keeps position 3: 1 and 2 fill positions 1 and 2, and 3 and 4 go on to 4 and 5.
    EXPECT_EQ(st.display(), " 12.34");
    EXPECT_DOUBLE_EQ(st.Double(), 12.34);
}

TEST(NumberSetInput, AcceptsAndRefuses) {
    NumberState st = Make("#####.##");
    struct Case {
        const char* text;
        int result;
        const char* display;
    } cases[] = {
        {"1,234", kRefused, nullptr},
        {"1234567", kRefused, nullptr},
        {"1.234", kRefused, nullptr},
        {"1..2", kRefused, nullptr},
        {"12 3", kRefused, nullptr},
        {"1234.5", kOk, " _1,234.50"},
        {"-7", kOk, " ____-7.00"},
        {"--7", kOk, " _____7.00"},
        {"(7)", kOk, " ____-7.00"},
        {".5", kOk, " _____0.50"},
        {"007", kOk, " _____7.00"},
        {"", kOk, " _____0.00"},
    };
    for (const Case& c : cases) {
        // A null display in the table means the text is refused and the earlier display must
        // remain. Refused are separators, a second point, inner blanks and more digits than the
        // format has on either side of the point. Signs count in pairs, so "--7" is positive, and
        // leading zeros are dropped.
        std::string before = st.display();
        EXPECT_EQ(st.SetInput(c.text), c.result) << c.text;
        EXPECT_EQ(st.display(), c.display ? c.display : before) << c.text;
    }
}

TEST(NumberSetInput, SetTextReadsTheLayout) {
    NumberState st = Make("###.##");
    EXPECT_EQ(st.SetText("12.5"), kOk);
    EXPECT_DOUBLE_EQ(st.Double(), 12.5);
    // The sign may stand at position 0, apart from its digits, and the fill between them is
    // skipped.
    EXPECT_EQ(st.SetText("-_3.25"), kOk);
    EXPECT_DOUBLE_EQ(st.Double(), -3.25);
    NumberState money = Make("###.##", kVnsCurrency);
    EXPECT_EQ(money.SetText(" $_42.00  "), kOk);  // read from the first number position
    EXPECT_DOUBLE_EQ(money.Double(), 42);
}

TEST(NumberValues, DoubleIntAndSaturation) {
    NumberState st = Make("#####.##", kVnsNoThousands);
    st.SetInput("123.45");
    EXPECT_EQ(st.display(), " __123.45");
    // The integer value drops the decimals.
    EXPECT_EQ(st.Int(), 123);
    EXPECT_DOUBLE_EQ(st.Double(), 123.45);
    // The count covers the characters of the input, point included, but not the two fill
    // positions.
    EXPECT_EQ(st.InputCount(), 6);
    EXPECT_EQ(st.Input(), "123.45");

    // Twenty digits exceed a 32-bit integer, so the cases can reach both limits: 2147483648 is one
    // too many and gives INT32_MAX, while -2147483648 still fits exactly.
    NumberState wide = Make(std::string(20, '#'), kVnsNoThousands);
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"2147483647", INT32_MAX},   {"2147483648", INT32_MAX},   {"99999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},  {"-2147483647", -INT32_MAX}, {"-99999999999999999999", INT32_MIN},
        {"0", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(wide.SetInput(c.text), kOk) << c.text;
        EXPECT_EQ(wide.Int(), c.value) << c.text;
    }
}

TEST(NumberMoney, NegativeFormatsAfterReformat) {
    // With one whole digit, the signs before the number float up to it: in format 0 the bracket
    // and '$' take positions 2 and 3, which belong to the number. Signs after the number stay in
    // the two closing positions.
    const char* expected[8] = {
        "  ($5.00) ", "  -$5.00  ", "  $-5.00  ", "  _$5.00- ",
        "  _(5.00$)", "  _-5.00$ ", "  __5.00-$", "  __5.00$-",
    };
    // Three whole digits fill the number, so the leading signs fall back to positions 0 and 1. The
    // width stays ten in each case.
    const char* full[8] = {
        "($123.00) ", "-$123.00  ", "$-123.00  ", " $123.00- ",
        " (123.00$)", " -123.00$ ", "  123.00-$", "  123.00$-",
    };
    for (int f = 0; f < 8; ++f) {
        NumberState st = Make("###.##", kVnsCurrency, Negative(f));
        ASSERT_EQ(st.SetInput("-5"), kOk);
        EXPECT_EQ(st.display(), expected[f]) << f;
        EXPECT_DOUBLE_EQ(st.Double(), -5) << f;
        st.Reformat();  // the sign is read back from the display
        EXPECT_EQ(st.display(), expected[f]) << f;
        EXPECT_TRUE(st.negative()) << f;
        ASSERT_EQ(st.SetInput("-123"), kOk);
        EXPECT_EQ(st.display(), full[f]) << f;
    }
}

TEST(NumberMoney, PositiveCurrencyPositions) {
    // In position 2 the gap between symbol and digit is a number position and shows fill; in
    // position 3 it is a real blank after the number.
    const char* expected[4] = {"  _$5.00  ", "  __5.00$ ", "  $_5.00  ", "  __5.00 $"};
    for (int p = 0; p < 4; ++p) {
        NumberSettings s;
        s.currencyPosition = p;
        NumberState st = Make("###.##", kVnsCurrency, s);
        ASSERT_EQ(st.SetInput("5"), kOk);
        EXPECT_EQ(st.display(), expected[p]) << p;
        EXPECT_FALSE(st.negative());
    }
}

TEST(NumberMoney, WithoutDecimalsTheSuffixClosesTheNumber) {
    NumberState st = Make("####", kVnsCurrency, Negative(0));
    ASSERT_EQ(st.SetInput("-12"), kOk);
    // The opening bracket lands on position 3, where the separator would be, because two digits
    // need none. The closing bracket follows the last digit directly.
    EXPECT_EQ(st.display(), "  _($12) ");
    st.Reformat();
    EXPECT_TRUE(st.negative());
}

TEST(NumberMoney, OwnSymbolAndSeparator) {
    NumberSettings s;
    s.currencySymbol = 'L';
    s.thousand = '.';
    s.currencyPosition = 3;
    NumberState st = Make("####.##", kVnsCurrency, s);
    ASSERT_EQ(st.SetInput("1234.5"), kOk);
    // Separator and decimal point are both '.', so only their places tell them apart: position 3
    // is the separator and position 7 the point.
    EXPECT_EQ(st.display(), "  1.234.50 L");
    EXPECT_DOUBLE_EQ(st.Double(), 1234.5);
}

}  // namespace
}  // namespace validate
