/*
 * Pins the small parsers for configuration text, each with a table of inputs and expected results.
 * SplitAt and the ReadLeading functions take the text by reference and move it past what they
 * consumed, so the tables also state what remains. A number that cannot be read leaves the text
 * untouched, which lets a caller try something else on it. CharBoundaryPrefix cuts text to a byte
 * limit without splitting a double-byte character.
 */
#include "app/text_fields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The separator itself is dropped: "a,b,c" returns "a" and leaves "b,c". Without a separator the
// whole text is returned and nothing remains, so "x," and "x" end the same way.
TEST(SplitAt, BeforeAndAfterTheFirstOccurrence) {
    struct Case {
        const char* text;
        char c;
        const char* before;
        const char* after;
    } cases[] = {
        {"key=value", '=', "key", "value"},
        {"a,b,c", ',', "a", "b,c"},
        {",x", ',', "", "x"},
        {"x,", ',', "x", ""},
        {"no separator", ',', "no separator", ""},
        {"", ',', "", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.text;
        EXPECT_EQ(SplitAt(s, c.c), c.before) << c.text;
        EXPECT_EQ(s, c.after) << c.text;
    }
}

// Blanks and tabs before the word are skipped, those after it are not: "  1:2 3:4" leaves " 3:4"
// with its blank. Text of blanks only leaves nothing, which is where a loop over words can stop.
TEST(SkipWord, BlanksThenOneWord) {
    struct Case {
        const char* text;
        const char* rest;
    } cases[] = {
        {"1:2 3:4", " 3:4"},
        {"  1:2 3:4", " 3:4"},
        {"\t1:2\t3:4", "\t3:4"},
        {"word", ""},
        {"   ", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(SkipWord(c.text), c.rest) << c.text;
        EXPECT_EQ(SkipWord(std::string_view(c.text)), c.rest) << c.text;
    }
    const char* text = "ab cd";
    // The result points into the caller's text and is not a copy.
    EXPECT_EQ(SkipWord(text), text + 2);
}

// Numbers outside the range are refused, not wrapped or clamped: 2147483647 is read, 2147483648 is
// not. Size is judged by value and not by digits, so a long row of zeros before 12 does no harm.
TEST(ReadLeadingInt32, DecimalWithinThirtyTwoBits) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
        const char* rest;
    } cases[] = {
        {"42", true, 42, ""},
        {"  -17 ; note", true, -17, " ; note"},
        {"+5x", true, 5, "x"},
        {"2147483647", true, 2147483647, ""},
        {"-2147483648", true, INT32_MIN, ""},
        {"00000000000000000000012", true, 12, ""},
        {"2147483648", false, 0, "2147483648"},
        {"-2147483649", false, 0, "-2147483649"},
        {"99999999999999999999999", false, 0, "99999999999999999999999"},
        {"abc", false, 0, "abc"},
        {"-", false, 0, "-"},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        std::string_view view = c.text;
        auto value = ReadLeadingInt32(view);
        // The fatal check comes before *value, so an empty result is not dereferenced below.
        ASSERT_EQ(value.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*value, c.value) << c.text;
        }
        EXPECT_EQ(view, c.rest) << c.text;
    }
}

// A minus sign is refused outright; strtoul would turn "-1" into 4294967295.
TEST(ReadLeadingUInt32, DecimalWithoutSign) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0", true, 0}, {" 4294967295", true, 4294967295u}, {"+7", true, 7},
        {"4294967296", false, 0}, {"-1", false, 0}, {"x1", false, 0},
    };
    for (const auto& c : cases) {
        std::string_view view = c.text;
        auto value = ReadLeadingUInt32(view);
        ASSERT_EQ(value.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*value, c.value) << c.text;
        }
    }
}

// The prefix counts only when a hex digit follows: "0xz" reads as 0 and leaves "xz". Twenty digits
// are accepted if the value fits, but 100000000 needs 33 bits and is refused.
TEST(ReadLeadingHex32, HexWithOptionalPrefix) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
        const char* rest;
    } cases[] = {
        {" C0C0C0", true, 0xC0C0C0, ""},
        {"ff:10", true, 0xFF, ":10"},
        {"0x1F rest", true, 0x1F, " rest"},
        {"0X1f", true, 0x1F, ""},
        {"0xz", true, 0, "xz"},
        {"FFFFFFFF", true, 0xFFFFFFFFu, ""},
        {"000000000000FFFFFFFF", true, 0xFFFFFFFFu, ""},
        {"100000000", false, 0, "100000000"},
        {":5", false, 0, ":5"},
        {"-1", false, 0, "-1"},
        {"", false, 0, ""},
    };
    for (const auto& c : cases) {
        std::string_view view = c.text;
        auto value = ReadLeadingHex32(view);
        ASSERT_EQ(value.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(*value, c.value) << c.text;
        }
        EXPECT_EQ(view, c.rest) << c.text;
    }
}

// Text after the number is ignored, as in "7 EUR". Results that are not finite are refused, both
// the words inf and nan, which strtod would accept, and 1e400, which is too large for a double.
TEST(ParseConfigDouble, FiniteDecimalNumbers) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"10.000000", true, 10.0}, {" -2.5", true, -2.5}, {"+3", true, 3.0},
        {".5", true, 0.5},         {"1e3", true, 1000.0}, {"7 EUR", true, 7.0},
        {"1e400", false, 0},       {"inf", false, 0},     {"nan", false, 0},
        {"-", false, 0},           {"abc", false, 0},     {"", false, 0},
    };
    for (const auto& c : cases) {
        auto value = ParseConfigDouble(c.text);
        ASSERT_EQ(value.has_value(), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
        }
    }
}

// A fixed rule for lead bytes keeps the results independent of the code page of the machine that
// runs the test.
bool FakeLead(unsigned char c) {
    return c >= 0x81;
}

TEST(CharBoundaryPrefix, NeverEndsInsideADoubleByteCharacter) {
    const std::string text = "ab\x82X\x83Y";  // a b [82 X] [83 Y]
    EXPECT_EQ(CharBoundaryPrefix(text, 10, FakeLead), 6u);
    EXPECT_EQ(CharBoundaryPrefix(text, 6, FakeLead), 6u);
    // Five bytes would end between 0x83 and its trail byte Y, so the cut moves back to 4. In the
    // same way a limit of 3 gives 2.
    EXPECT_EQ(CharBoundaryPrefix(text, 5, FakeLead), 4u);
    EXPECT_EQ(CharBoundaryPrefix(text, 3, FakeLead), 2u);
    EXPECT_EQ(CharBoundaryPrefix(text, 0, FakeLead), 0u);
    EXPECT_EQ(CharBoundaryPrefix("ab\x82", 10, FakeLead), 2u);  // a lead byte without trail byte
    EXPECT_EQ(CharBoundaryPrefix(text, 3, nullptr), 3u);         // single-byte code page
}

}  // namespace
