// The text rules of the dialog helpers: section lines, discovered names, links, node brackets.
#include "app/dialog_helpers_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

TEST(SectionItems, KeysValuesAndSelection) {
    // Entries are separated by NUL characters, so the s suffix is needed: a plain C string would
    // end at the first one. Splitting the literals also keeps "\0" apart from a following digit,
    // which would otherwise be read as part of the octal escape.
    std::string section = "3=Rating`By Rating,ff00\0"s
                          "5!=Application,1,2\0"s
                          "x=plain\0"s
                          "\0"s
                          "12=`\r\n"s
                          "-4=a`b`c,d\0"s
                          "noequals\0"s;
    // Seven literals give six items, as the empty one is skipped. The text runs from the first
    // backtick, or from the '=' without one, to the first comma: "-4=a`b`c,d" gives "b`c". A '!'
    // before the '=' selects the item, and a key that is no number counts as 0. Line breaks end an
    // entry just as NUL does, see "12=".
    auto items = ParseSectionItems(section);
    ASSERT_EQ(items.size(), 6u);
    struct Expect {
        int data;
        const char* text;
        bool selected;
    } expected[] = {{3, "By Rating", false}, {5, "Application", true}, {0, "plain", false},
                    {12, "", false},         {-4, "b`c", false},       {0, "", false}};
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].data, expected[i].data) << i;
        EXPECT_EQ(items[i].text, expected[i].text) << i;
        EXPECT_EQ(items[i].selected, expected[i].selected) << i;
    }
}

TEST(SectionItems, EmptyAndOversizedNumbers) {
    EXPECT_TRUE(ParseSectionItems("").empty());
    EXPECT_TRUE(ParseSectionItems("\0\0\r\n"s).empty());
    // Too large for a 32-bit int: the number becomes 0 rather than a cut-off value, and the item
    // keeps its text.
    auto items = ParseSectionItems("99999999999=Big"s);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].data, 0);
    EXPECT_EQ(items[0].text, "Big");
}

TEST(SiteLink, NamesAddressesAndSchemes) {
    struct Case {
        const char* name;
        const char* address;
        const char* scheme;
        const char* link;
    } cases[] = {
        {"www.example.com", "10.0.0.1", "http://", "http://www.example.com"},
        {"www.example.com.", "", "http://", "http://www.example.com"},   // a trailing dot goes
        {"host.", "10.0.0.2", "http://", "http://10.0.0.2"},             // undiscovered name: the address
        {"", "10.0.0.3", "https://", "https://10.0.0.3"},
        {"", "0.0.0.0", "http://", ""},                                 // no usable address, no name
        {"host.", "0.1.2.3", "ftp://", "ftp://host"},                    // the name, its dot removed
        {"comp.lang.c", "", "news://", "news://comp.lang.c"},         // as the Go to News commands build it
        {"comp.lang.c", "", "news:", ""},
        {"www.example.com", "", "file://", ""},
        {"www.example.com", "", "", ""},
        {"calc.exe", "", "C:\\", ""},
        {"a b", "", "http://", ""},
        {"a\"b", "", "http://", ""},
        {"x'y", "", "http://", ""},
        {"h\xe9", "", "http://", ""},
        {"host/path?q=1&r=2", "", "http://", "http://host/path?q=1&r=2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BuildSiteLink(c.name, c.address, c.scheme), c.link) << c.name << " " << c.scheme;
}

TEST(SiteLink, DiscoveredNamesAndAddressTexts) {
    EXPECT_TRUE(IsDiscoveredName("a"));
    EXPECT_FALSE(IsDiscoveredName(""));
    // A trailing dot marks a name that was not fully discovered.
    EXPECT_FALSE(IsDiscoveredName("a."));
    EXPECT_TRUE(IsUsableAddressText("1.2.3.4"));
    EXPECT_FALSE(IsUsableAddressText(""));
    // An address starting with 0 cannot be reached, so it counts as none.
    EXPECT_FALSE(IsUsableAddressText("0.1.2.3"));
}

// Both brackets are searched from the start of the name, so in "x] [y]" the ']' at 1 lies before
// the '[' at 3 and nothing is found. "[]" is found but empty, which is why the result is an
// optional and not just a string. 39 characters is the longest text taken; a longer one is
// refused, not cut.
TEST(NodeBrackets, TextBetweenTheFirstPair) {
    std::string forty(40, 'x'), thirtyNine(39, 'x');
    struct Case {
        std::string name;
        bool found;
        std::string text;
    } cases[] = {
        {"John Smith [SALES-PC001]", true, "SALES-PC001"},
        {"John Smith", false, ""},
        {"[a] [b]", true, "a"},
        {"x] [y]", false, ""},   // the first ']' comes before the '['
        {"open [only", false, ""},
        {"[]", true, ""},
        {"[" + thirtyNine + "]", true, thirtyNine},
        {"[" + forty + "]", false, ""},
    };
    for (const Case& c : cases) {
        auto text = NodeBracketText(c.name);
        EXPECT_EQ(text.has_value(), c.found) << c.name;
        if (text) EXPECT_EQ(*text, c.text) << c.name;
    }
}
