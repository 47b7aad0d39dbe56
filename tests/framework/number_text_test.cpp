// Numbers typed into dialogs: what is accepted, what is refused, and the value kept.
#include "framework/number_text.h"

#include <gtest/gtest.h>

namespace {

// The value column counts only where ok is true; refused rows carry a 0 that the test never
// compares with.
struct IntCase {
    const char* text;
    bool ok;
    int32_t value;
};

TEST(NumberText, Int32) {
    const IntCase cases[] = {
        {"0", true, 0},
        {"42", true, 42},
        {"  -17\t", true, -17},
        {"+8", true, 8},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"12 34", false, 0},
        {"12a", false, 0},
        {"0x10", false, 0},
        {"1.5", false, 0},
    };
    for (const auto& c : cases) {
        // 12345 is the value of no row, so a refused parse that writes to its output shows up:
        // after "2147483648" v must still be 12345, and not 0 or a clamped limit.
        int32_t v = 12345;
        EXPECT_EQ(ParseInt32(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : 12345) << '"' << c.text << '"';
    }
}

TEST(NumberText, UInt32) {
    // "-0" is refused although zero would fit, so here a minus sign is an error whatever number
    // follows, while a plus is taken.
    const struct {
        const char* text;
        bool ok;
        uint32_t value;
    } cases[] = {
        {"0", true, 0u},        {"4294967295", true, 4294967295u}, {"+3", true, 3u},
        {"4294967296", false, 0}, {"-1", false, 0},                 {"-0", false, 0},
        {"", false, 0},          {"7x", false, 0},
    };
    for (const auto& c : cases) {
        uint32_t v = 9;
        EXPECT_EQ(ParseUInt32(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_EQ(v, c.ok ? c.value : 9u) << '"' << c.text << '"';
    }
}

TEST(NumberText, Double) {
    const struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},   {" -0.25 ", true, -0.25}, {"1e3", true, 1000.0}, {"7", true, 7.0},
        {"1e999", false, 0},  {"inf", false, 0},        {"nan", false, 0},     {"0x1p3", false, 0},
        {"1,5", false, 0},    {"", false, 0},           {"1.2.3", false, 0},   {"--1", false, 0},
    };
    for (const auto& c : cases) {
        double v = 3.0;
        EXPECT_EQ(ParseDouble(c.text, v), c.ok) << '"' << c.text << '"';
        EXPECT_DOUBLE_EQ(v, c.ok ? c.value : 3.0) << '"' << c.text << '"';
    }
    double v;
    // 65 ones make about 1.1e64, well inside the range of a double, so this refusal comes from the
    // length and not from overflow.
    EXPECT_FALSE(ParseDouble(std::string(65, '1'), v));  // longer than anyone types
}

TEST(NumberText, FormatDoubleRoundTrips) {
    for (double d : {0.0, 1.5, -2.25, 123456789.125, 1e-7}) {
        double back;
        // ASSERT stops here on failure, because back has no value until a parse succeeds.
        ASSERT_TRUE(ParseDouble(FormatDouble(d), back)) << FormatDouble(d);
        // This macro allows a difference of four units in the last place, so it does not demand
        // identical bits.
        EXPECT_DOUBLE_EQ(back, d);
    }
    EXPECT_EQ(FormatDouble(2.5), "2.5");
}

}  // namespace
