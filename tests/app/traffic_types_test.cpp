/*
 * Checks how TrafficTypeTable turns the lines of a section into types and patterns. Each line
 * gives a name, a colour, a number and a list of pairs; the pairs of all types share one list, in
 * which typeIndex leads back to the type. Sections are passed in as strings, so no file is needed.
 * The tests cover the rule that a type must keep at least one pair, the limits of 30 types and 300
 * patterns, and the fallback to a single default type.
 */
#include "app/traffic_types.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lines as the profile API gives a section: each one NUL-terminated.
std::string Section(std::initializer_list<std::string> lines) {
    std::string s;
    for (const auto& line : lines) {
        s += line;
        // std::string carries NULs inside the text, so LoadSection gets the whole section with its
        // length and not just the first line.
        s += '\0';
    }
    return s;
}

// The default is one type "All" with one pattern 0:0, never an empty table. The count checks are
// fatal because the lines after them read index 0.
void ExpectDefaultType(const TrafficTypeTable& t) {
    ASSERT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.GetType(0).name, "All");
    EXPECT_EQ(t.GetType(0).color, 0xC0C0C0u);
    EXPECT_EQ(t.GetType(0).number, 0u);
    ASSERT_EQ(t.GetPatternCount(), 1);
    EXPECT_EQ(t.GetPattern(0).first, 0u);
    EXPECT_EQ(t.GetPattern(0).second, 0u);
    EXPECT_EQ(t.GetPattern(0).typeIndex, 0u);
}

TEST(TrafficTypeTable, HoldsTheDefaultTypeFromTheStart) {
    TrafficTypeTable t;
    ExpectDefaultType(t);
}

TEST(TrafficTypeTable, EmptySectionGivesTheDefaultAndFalse) {
    TrafficTypeTable t;
    EXPECT_FALSE(t.LoadSection(""));
    ExpectDefaultType(t);
}

// Colours and pairs are hexadecimal, the number is decimal: "80" is 80, but "1bb" is 0x1BB. Pairs
// may be parted by several blanks or a tab. A pair without a colon, like "ffff", gets 0xFFFFFFFF
// as its second value.
TEST(TrafficTypeTable, ReadsNamesColoursNumbersAndPairs) {
    TrafficTypeTable t;
    EXPECT_TRUE(t.LoadSection(Section({
        "1=Web, FF0000,80,6:50 6:1bb",
        "2=Mail,00ff00,25,6:19  6:6e\t11:8f",
        "3=Other, 0x808080,9,ffff",
    })));
    ASSERT_EQ(t.GetCount(), 3);
    EXPECT_EQ(t.GetType(0).name, "Web");
    EXPECT_EQ(t.GetType(0).color, 0xFF0000u);
    EXPECT_EQ(t.GetType(0).number, 80u);
    EXPECT_EQ(t.GetType(1).name, "Mail");
    EXPECT_EQ(t.GetType(1).color, 0x00FF00u);
    EXPECT_EQ(t.GetType(1).number, 25u);
    EXPECT_EQ(t.GetType(2).name, "Other");
    EXPECT_EQ(t.GetType(2).color, 0x808080u);

    struct Pattern {
        uint32_t first, second, type;
    } want[] = {{6, 0x50, 0}, {6, 0x1BB, 0}, {6, 0x19, 1}, {6, 0x6E, 1}, {0x11, 0x8F, 1}, {0xFFFF, 0xFFFFFFFF, 2}};
    ASSERT_EQ(t.GetPatternCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t.GetPattern(i).first, want[i].first) << i;
        EXPECT_EQ(t.GetPattern(i).second, want[i].second) << i;
        EXPECT_EQ(t.GetPattern(i).typeIndex, want[i].type) << i;
    }
}

// A line counts only if one of its pairs can be read. The four lines before "Kept" give none, so
// it takes index 0; its unreadable "zz" is skipped and 6:7 still counts.
TEST(TrafficTypeTable, LineWithoutReadablePairIsNotCountedAndItsSlotIsReused) {
    TrafficTypeTable t;
    EXPECT_TRUE(t.LoadSection(Section({
        "1=NoPairs, FF0000,1,",
        "2=Garbage, FF0000,2,zz qq",
        "3=NoFields",
        "just text",
        "4=Kept, 0000FF,4,zz 6:7",
    })));
    ASSERT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.GetType(0).name, "Kept");
    ASSERT_EQ(t.GetPatternCount(), 1);
    EXPECT_EQ(t.GetPattern(0).typeIndex, 0u);
    EXPECT_EQ(t.GetPattern(0).second, 7u);
}

// Lines that all fail end like an empty section, with no trace of A or B left in the table.
TEST(TrafficTypeTable, NoAcceptedLineGivesTheDefaultAndFalse) {
    TrafficTypeTable t;
    EXPECT_FALSE(t.LoadSection(Section({"1=A, FF,1,", "2=B, FF,2, zz"})));
    ExpectDefaultType(t);
}

// A bad colour or number does not cost the line its place, since its pair is readable. 123456789
// has nine hex digits and does not fit 32 bits, so it reads as zero too.
TEST(TrafficTypeTable, UnreadableColourOrNumberReadsAsZero) {
    TrafficTypeTable t;
    EXPECT_TRUE(t.LoadSection(Section({"1=Odd, red,many,6:50", "2=Big, 123456789,99999999999,6:50"})));
    ASSERT_EQ(t.GetCount(), 2);
    EXPECT_EQ(t.GetType(0).color, 0u);
    EXPECT_EQ(t.GetType(0).number, 0u);
    EXPECT_EQ(t.GetType(1).color, 0u);
    EXPECT_EQ(t.GetType(1).number, 0u);
}

TEST(TrafficTypeTable, AThirtyFirstTypeIsIgnored) {
    std::string section;
    for (int i = 0; i < 31; ++i) section += std::to_string(i) + "=T" + std::to_string(i) + ", FF," + std::to_string(i) + ",6:" + std::to_string(i) + '\0';
    TrafficTypeTable t;
    EXPECT_TRUE(t.LoadSection(section));
    EXPECT_EQ(t.GetCount(), 30);
    EXPECT_EQ(t.GetType(29).name, "T29");
    EXPECT_EQ(t.GetType(30).name, "");  // out of range: an empty type
    // The pair of the refused type must go with it; otherwise a 31st pattern would belong to no
    // type.
    EXPECT_EQ(t.GetPatternCount(), 30);
    EXPECT_EQ(t.GetPattern(29).typeIndex, 29u);
}

TEST(TrafficTypeTable, AThreeHundredAndFirstPairIsIgnored) {
    auto pairs = [](int n, int from) {
        std::string s;
        for (int i = 0; i < n; ++i) s += " 6:" + std::to_string(from + i);
        return s;
    };
    TrafficTypeTable t;
    // 250 pairs, then 51 of which only 50 fit, then a type that can keep none.
    EXPECT_TRUE(t.LoadSection(Section({
        "1=A, FF,1," + pairs(250, 0),
        "2=B, FF,2," + pairs(51, 1000),
        "3=C, FF,3," + pairs(3, 2000),
    })));
    EXPECT_EQ(t.GetPatternCount(), 300);
    // C finds the pattern list full, keeps no pair and is therefore not counted as a type.
    ASSERT_EQ(t.GetCount(), 2);
    // Index 299 lies 49 places after the first pair of B at 250, and B starts at 1000, so its text
    // is "1049".
    EXPECT_EQ(t.GetPattern(299).typeIndex, 1u);
    EXPECT_EQ(t.GetPattern(299).second, 0x1049u);  // "1049" in hexadecimal: the 50th of B
    EXPECT_EQ(t.GetPattern(300).typeIndex, 0u);     // out of range: an empty pattern
}

TEST(TrafficTypeTable, LinesMayEndWithLineFeedsToo) {
    TrafficTypeTable t;
    EXPECT_TRUE(t.LoadSection("1=A, 1,1,6:1\r\n2=B, 2,2,6:2\n"));
    ASSERT_EQ(t.GetCount(), 2);
    EXPECT_EQ(t.GetType(1).name, "B");
}

// The second load must drop both types and all three patterns of the first; a leftover pattern
// would show in the count. LoadDefault has to clear the table in the same way.
TEST(TrafficTypeTable, LoadingAgainStartsAfresh) {
    TrafficTypeTable t;
    ASSERT_TRUE(t.LoadSection(Section({"1=A, 1,1,6:1 6:2", "2=B, 2,2,6:3"})));
    ASSERT_TRUE(t.LoadSection(Section({"1=C, 3,3,6:4"})));
    ASSERT_EQ(t.GetCount(), 1);
    EXPECT_EQ(t.GetType(0).name, "C");
    EXPECT_EQ(t.GetPatternCount(), 1);
    t.LoadDefault();
    ExpectDefaultType(t);
}

}  // namespace
