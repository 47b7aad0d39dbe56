/*
 * Covers the text that goes into mail headers and the parsing that guards it: dates, message
 * identifiers, the tokenizer and the address check. Dates and identifiers are tested with fixed
 * times for exact results, then once with the current time or counter, where only shape or growth
 * can be checked. The tokenizer cases fix both token and end offset, since a caller continues from
 * that offset.
 */
#include "mail/mail_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Takes calendar values and converts them to the offsets of std::tm: 2000 and 1 become tm_year 100
// and tm_mon 0. The weekday is not computed, so the caller has to pass the right one, with 0 for
// Sunday.
std::tm Time(int year, int month, int day, int h, int m, int s, int wday) {
    std::tm t = {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    t.tm_wday = wday;
    return t;
}

TEST(MailDate, WeekdayDayMonthTwoDigitYearTimeAndZone) {
    std::tm t = Time(2000, 1, 3, 9, 5, 7, 1);
    EXPECT_EQ(FormatMailDate(t, "EST", -300), "Mon, 03 Jan 00 09:05:07 EST");
    EXPECT_EQ(FormatMailDate(Time(1999, 12, 31, 23, 59, 59, 5), "CEST", 120),
              "Fri, 31 Dec 99 23:59:59 CEST");
    // Long names, as the Windows C library gives them, become the numeric offset.
    EXPECT_EQ(FormatMailDate(t, "Pacific Standard Time", -480), "Mon, 03 Jan 00 09:05:07 -0800");
    // 330 minutes are 5 hours and 30 minutes, hence +0530. An empty name, or one with a space as
    // in the next case, is replaced by the offset.
    EXPECT_EQ(FormatMailDate(t, "", 330), "Mon, 03 Jan 00 09:05:07 +0530");
    EXPECT_EQ(FormatMailDate(t, "E S", 0), "Mon, 03 Jan 00 09:05:07 +0000");
    // Today's date has the same shape.
    std::string now = FormatMailDate();
    // Seconds may begin with 6 to allow a leap second, and the zone may be a short name or an
    // offset, depending on the machine.
    EXPECT_TRUE(std::regex_match(now, std::regex("(Sun|Mon|Tue|Wed|Thu|Fri|Sat), [0-3][0-9] "
                                                 "[A-Z][a-z][a-z] [0-9][0-9] [0-2][0-9]:[0-5][0-9]:"
                                                 "[0-6][0-9] ([A-Za-z]{1,5}|[-+][0-9]{4})")))
        << now;
}

TEST(MessageId, DateCounterAndHost) {
    std::tm t = Time(2000, 1, 3, 9, 5, 7, 1);
    // The digits are month 01, day 03, tm_year 100 and the time 090507. The year takes three
    // digits from 2000 on and two before, as in the next case.
    EXPECT_EQ(MakeMessageId(t, 0, "pc1.example.com"), "0103100090507.0@pc1.example.com");
    EXPECT_EQ(MakeMessageId(Time(1999, 12, 31, 23, 59, 59, 5), 41, "h"), "123199235959.41@h");
    // A host with a space or line break is left out as a whole, so it cannot break the header
    // line.
    EXPECT_EQ(MakeMessageId(t, 7, "bad host\r\n"), "0103100090507.7@");
    // The per-process counter grows with each identifier.
    std::string a = MakeMessageId("h"), b = MakeMessageId("h");
    unsigned long ca = std::stoul(a.substr(a.find('.') + 1)), cb = std::stoul(b.substr(b.find('.') + 1));
    EXPECT_EQ(cb, ca + 1);
}

TEST(Rfc822Token, ReadsEachKindOfToken) {
    struct Case {
        int mode;
        const char* text;
        int type;
        const char* token;
        size_t end;
    };
    // The end offset counts skipped blanks and closing delimiters: two blanks and "john" give 6.
    // Mode 0 keeps / and = inside an atom but splits at a dot; mode 1 does the reverse.
    const Case cases[] = {
        {0, "  john.doe", kRfc822Atom, "john", 6},
        {0, "\t@x", kRfc822Special, "@", 2},
        {0, ".", kRfc822Special, ".", 1},
        {0, "\"a \\\"b\\\\\" rest", kRfc822Quoted, "a \"b\\", 9},
        {0, "[127.0.0.1]x", kRfc822Literal, "127.0.0.1", 11},
        {0, "(a (nested) c)d", kRfc822Literal, "a (nested) c", 14},
        {0, "\"open", kRfc822Unclosed, "open", 5},
        {0, "(a (b)", kRfc822Unclosed, "a (b)", 6},
        {0, "\r\n", kRfc822Control, "\r", 1},
        {0, "\xE9t\xE9", kRfc822Control, "\xE9", 1},
        {0, "ab\xE9", kRfc822Atom, "ab", 2},
        {0, "   ", kRfc822End, "", 3},
        {0, "a/b=c", kRfc822Atom, "a/b=c", 5},
        {1, "text/plain", kRfc822MimeToken, "text", 4},
        {1, "/plain", kRfc822MimeSpecial, "/", 1},
        {1, "=x", kRfc822MimeSpecial, "=", 1},
        {1, "[x]", kRfc822MimeSpecial, "[", 1},
        {1, "a.b", kRfc822MimeToken, "a.b", 3},
        {1, "\"q\"", kRfc822Quoted, "q", 3},
    };
    for (const Case& c : cases) {
        std::string token;
        int type = 0;
        size_t end = Rfc822NextToken(c.mode, c.text, 0, token, type);
        EXPECT_EQ(type, c.type) << c.text;
        EXPECT_EQ(token, c.token) << c.text;
        EXPECT_EQ(end, c.end) << c.text;
    }
    std::string token;
    int type = 0;
    Rfc822NextToken(0, "abcdefgh", 0, token, type, 3);
    EXPECT_EQ(token, "abc");  // kept to the size given, the rest still read
}

TEST(MailAddress, AcceptsWellFormedAddressesOnly) {
    // Blanks around dots and the @ are accepted, whereas two words with only a blank between them
    // are refused below.
    for (const char* good : {"john.doe@mail.example.com", "a@b", "\"John Doe\"@[127.0.0.1]",
                             "x_y+z@sub-domain.test", "first.last@a.b.c.d", "a . b @ c . d"})
        EXPECT_TRUE(CheckMailAddress(good)) << good;
    for (const char* bad : {"", "john", "@mail.test", "john@", "john@mail.test.", "john doe@mail.test",
                            "john@@mail.test", "john.@mail.test", ".john@mail.test",
                            "john@mail..test", "john@(comment)", "john@mail.test extra",
                            "john@mail.test\r\nBcc: x@y", "j\xE9r\xF4me@mail.test",
                            "\"tab\there\"@mail.test", "john@[127.0.0.1", "<john@mail.test>",
                            "john@mail,test"})
        EXPECT_FALSE(CheckMailAddress(bad)) << bad;
    std::string longest = std::string(64, 'a') + "@" + std::string(189, 'b');  // 254
    EXPECT_TRUE(CheckMailAddress(longest));
    // One more character makes 255, just over the limit.
    EXPECT_FALSE(CheckMailAddress(longest + "b"));
}

}  // namespace
