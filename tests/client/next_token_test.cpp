#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/next_token.h"

namespace {
struct Tokens {
    std::vector<std::string> tokens;
    int last;  // the result that ended the walk: 0 (no bytes left) or -1 (cut)
};

// Walks the whole buffer (size bytes, NULs included) the way a reply parser does.
Tokens Walk(std::string bytes) {
    Tokens out;
    char* cursor = bytes.data();
    int remaining = int(bytes.size());
    for (;;) {
        char* token;
        int n = NextToken(cursor, remaining, token);
        if (n < 0 || (n == 0 && remaining == 0 && token == bytes.data() + bytes.size())) {
            out.last = n;
            return out;
        }
        out.tokens.emplace_back(token, size_t(n));
        if (remaining == 0) {
            out.last = 0;
            return out;
        }
    }
}

class ShiftJis : public ::testing::Test {
protected:
    void SetUp() override {
        bool table[256] = {};
        for (int c = 0x81; c <= 0x9F; ++c) table[c] = true;
        for (int c = 0xE0; c <= 0xFC; ++c) table[c] = true;
        SetLeadByteTable(table);
    }
    void TearDown() override {
        bool none[256] = {};
        SetLeadByteTable(none);
    }
};
}  // namespace

TEST(NextToken, SeparatorsAndEmptyTokens) {
    struct Case {
        std::string in;
        std::vector<std::string> tokens;
        int last;
    } cases[] = {
        {std::string("Sites=2,", 8), {"Sites", "2"}, 0},
        {"a;b:c>d\ne,", {"a", "b", "c", "d", "e"}, 0},
        {std::string("x\0y\0", 4), {"x", "y"}, 0},
        {"a,,b,", {"a", "", "b"}, 0},  // adjacent separators: an empty token, not the end
        {"abc", {}, -1},                // no separator within the bytes: cut
        {"ab,cd", {"ab"}, -1},          // the last token is cut
        {",", {""}, 0},
    };
    for (const Case& c : cases) {
        Tokens t = Walk(c.in);
        EXPECT_EQ(t.tokens, c.tokens) << c.in;
        EXPECT_EQ(t.last, c.last) << c.in;
    }
}

TEST(NextToken, CursorAndRemainingMovePastTheSeparator) {
    char text[] = "Error,11,";
    char* cursor = text;
    int remaining = 9;
    char* token;
    ASSERT_EQ(NextToken(cursor, remaining, token), 5);
    EXPECT_STREQ(token, "Error");
    EXPECT_EQ(cursor, text + 6);
    EXPECT_EQ(remaining, 3);
    ASSERT_EQ(NextToken(cursor, remaining, token), 2);
    EXPECT_STREQ(token, "11");
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(NextToken(cursor, remaining, token), 0);
}

TEST(NextToken, NothingLeftGivesZero) {
    char text[] = "a";
    char* cursor = text;
    int remaining = 0;
    char* token;
    EXPECT_EQ(NextToken(cursor, remaining, token), 0);
    EXPECT_EQ(cursor, text);
}

TEST_F(ShiftJis, DoubleByteCharactersAreWalkedWhole) {
    // 0x83 0x5C is one character of two bytes, walked whole.
    std::string in = "\x83\x5C" "ab=c,";
    Tokens t = Walk(in);
    ASSERT_EQ(t.tokens.size(), 2u);
    EXPECT_EQ(t.tokens[0], "\x83\x5C" "ab");
    EXPECT_EQ(t.tokens[0].size(), 4u);  // lengths count bytes
    EXPECT_EQ(t.tokens[1], "c");
}

TEST_F(ShiftJis, LeadByteNeverSwallowsASeparator) {
    std::string in = "a\x81,b,";
    Tokens t = Walk(in);
    ASSERT_EQ(t.tokens.size(), 2u);
    EXPECT_EQ(t.tokens[0], "a\x81");
    EXPECT_EQ(t.tokens[1], "b");
    std::string withNul("x\x82\0y,", 5);
    t = Walk(withNul);
    ASSERT_EQ(t.tokens.size(), 2u);
    EXPECT_EQ(t.tokens[0], "x\x82");
}

TEST_F(ShiftJis, LeadByteInTheLastPositionIsCut) {
    char text[] = {'a', '\x82'};
    char* cursor = text;
    int remaining = 2;
    char* token;
    EXPECT_EQ(NextToken(cursor, remaining, token), -1);
    EXPECT_EQ(remaining, 2);
}

TEST_F(ShiftJis, LeadByteNeverSwallowsTheNulBeyondTheBytes) {
    // The lead byte's partner would be the NUL after the remaining bytes: never read it.
    char text[] = {'\x82', ',', 0};
    char* cursor = text;
    int remaining = 1;
    char* token;
    EXPECT_EQ(NextToken(cursor, remaining, token), -1);
}
