/*
 * Feeds short reply texts to the event, URL, performance, response and mail bodies and checks the
 * rows or the result code. A test calls Begin, then FeedBody, which passes the frames on in order
 * and ends the reply. URL replies are comma-separated lines closed by an empty line; the others
 * start with a keyword and a count, followed by tokens that each end in a colon.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/next_token.h"
#include "client/protocol.h"
#include "client/reply_events.h"
#include "tests/client/replies_test_util.h"

using namespace std::string_literals;

TEST(EventReplyTest, RowsAndCounts) {
    EventReplyBody body;
    body.Begin();
    // The frame boundary falls between two rows, so the body must carry its position from one Feed
    // to the next. Ids are signed 32-bit values: FFFFFFFD becomes -3.
    ASSERT_EQ(FeedBody(body, {"Rows:2:5F5E1000:5:FFFFFFFD:"s, "5F5E1010:FFFFFFFF:0:"s}), RC_OK);
    ASSERT_EQ(body.rows.size(), 2u);
    EXPECT_EQ(body.rows[0].time, 0x5F5E1000u);
    EXPECT_EQ(body.rows[0].firstId, 5);
    EXPECT_EQ(body.rows[0].secondId, -3);
    EXPECT_EQ(body.rows[1].rowIndex, 1u);
    EXPECT_EQ(body.rows[1].firstId, -1) << "a login with full access";
}

TEST(CountedReplyTest, CommonFaults) {
    struct Case {
        const char* name;
        Frames frames;
        int result;
    };
    // "Rows:" stops at a token boundary and is merely incomplete, whereas "Rows:1" leaves a token
    // without its colon and is malformed. The count is signed: FFFFFFFF is -1 and malformed, while
    // 7FFFFFFF is positive but too large, which gives RC_NO_MEMORY.
    const Case cases[] = {
        {"zero rows", {"Rows:0:"s}, RC_OK},
        {"wrong keyword", {"Count:0:"s}, RC_BAD_RESPONSE},
        {"count missing", {"Rows:"s}, RC_INCOMPLETE},
        {"count cut", {"Rows:1"s}, RC_BAD_RESPONSE},
        {"fewer rows than counted", {"Rows:3:1:2:3:"s}, RC_INCOMPLETE},
        {"negative count", {"Rows:FFFFFFFF:"s}, RC_BAD_RESPONSE},
        {"count beyond the cap", {"Rows:7FFFFFFF:"s}, RC_NO_MEMORY},
        {"token missing in a row", {"Rows:1:1::3:"s}, RC_BAD_RESPONSE},
        {"text after the last row", {"Rows:1:1:2:3:"s, "4:"s}, RC_EXTRA_DATA},
    };
    for (const Case& c : cases) {
        EventReplyBody body;
        body.Begin();
        EXPECT_EQ(FeedBody(body, c.frames), c.result) << c.name;
    }
}

TEST(UrlReplyTest, LinesBecomeRowsAtTheEnd) {
    UrlReplyBody body;
    body.Begin();
    char line1[] = "5F5E1000,5,FFFFFFFD,400,3C,http://example.test/a,b,c\n";
    char* cursor = line1;
    int remaining = int(std::strlen(line1));
    // Feed is called directly because FeedBody would also end the reply, and the rows could not be
    // observed while still held back.
    ASSERT_EQ(body.Feed(cursor, remaining), RC_OK);
    EXPECT_TRUE(body.rows.empty()) << "rows wait for the end of the reply";
    // This frame holds a row whose URL is empty after the fifth comma, then the empty line that
    // closes the list.
    ASSERT_EQ(FeedBody(body, {"1,2,3,4,5,\n\n"s}), RC_OK);
    ASSERT_EQ(body.rows.size(), 2u);
    EXPECT_EQ(body.rows[0].time, 0x5F5E1000u);
    EXPECT_EQ(body.rows[0].userId, 5);
    EXPECT_EQ(body.rows[0].siteId, -3);
    EXPECT_EQ(body.rows[0].volume, 0x400u);
    EXPECT_EQ(body.rows[0].duration, 0x3Cu);
    EXPECT_STREQ(body.rows[0].url, "http://example.test/a,b,c") << "commas stay in the URL";
    EXPECT_STREQ(body.rows[1].url, "");
}

TEST(UrlReplyTest, Faults) {
    struct Case {
        const char* name;
        Frames frames;
        int result;
    };
    // A line must lie within one frame: "u" parted from its newline is malformed, while a missing
    // empty line is incomplete. "1,2,3,4,5" lacks the fifth comma and fails, unlike a line with an
    // empty URL.
    const Case cases[] = {
        {"no empty line", {"1,2,3,4,5,u\n"s}, RC_INCOMPLETE},
        {"empty list", {"\n"s}, RC_OK},
        {"line cut at the frame end", {"1,2,3,4,5,u"s, "\n\n"s}, RC_BAD_RESPONSE},
        {"too few fields", {"1,2,3,4,5\n\n"s}, RC_BAD_RESPONSE},
        {"field not hex", {"1,2,x,4,5,u\n\n"s}, RC_BAD_RESPONSE},
        {"text after the empty line", {"\nmore\n"s}, RC_EXTRA_DATA},
    };
    for (const Case& c : cases) {
        UrlReplyBody body;
        body.Begin();
        EXPECT_EQ(FeedBody(body, c.frames), c.result) << c.name;
    }
}

TEST(PerfReplyTest, FourNumbersPerNodeAndSlice) {
    PerfReplyBody body;
    // The reply does not say how many nodes it covers, so Begin is told. With 2 nodes a slice is
    // its time and 2 * 4 numbers.
    body.Begin(2);
    ASSERT_EQ(FeedBody(body, {"Slices:2:100:1:2:3:4:5:6:7:8:"s, "200:9:A:B:C:D:E:F:10:"s}), RC_OK);
    ASSERT_EQ(body.slices.size(), 2u);
    EXPECT_EQ(body.slices[1].sliceIndex, 1u);
    EXPECT_EQ(body.slices[1].time, 0x200u);
    // Cells lie slice by slice, then node by node: cell 3 is slice 1, node 1, whose numbers are D,
    // E, F and 10.
    ASSERT_EQ(body.cells.size(), 4u);
    EXPECT_EQ(body.cells[1].values[3], 8u);
    EXPECT_EQ(body.cells[3].values[0], 0xDu);
}

TEST(PerfReplyTest, ZeroSlicesAndEmptyNodeTable) {
    PerfReplyBody none;
    none.Begin(3);
    EXPECT_EQ(FeedBody(none, {"Slices:0:"s}), RC_OK);
    PerfReplyBody noNodes;
    noNodes.Begin(0);
    // Without nodes a slice is just its time, so 10 and 20 are two complete slices.
    ASSERT_EQ(FeedBody(noNodes, {"Slices:2:10:20:"s}), RC_OK);
    EXPECT_EQ(noNodes.slices[1].time, 0x20u);
}

TEST(ResponseReplyTest, SixteenBitFields) {
    ResponseReplyBody body;
    body.Begin();
    ASSERT_EQ(FeedBody(body, {"Count:1:FFFFFFF0:5:2:1F4:"s}), RC_OK);
    EXPECT_EQ(body.rows[0].parentId, -16);
    EXPECT_EQ(body.rows[0].nodeId, 5);
    EXPECT_EQ(body.rows[0].value, 2);
    EXPECT_EQ(body.rows[0].responseTime, 500);
    ResponseReplyBody wide;
    wide.Begin();
    // Hexadecimal 10000 is 65536, one more than 16 bits can hold. It is refused instead of being
    // cut to 0.
    EXPECT_EQ(FeedBody(wide, {"Count:1:0:5:10000:1:"s}), RC_BAD_RESPONSE);
}

TEST(MailReplyTest, SenderCutAndEmptyRecipient) {
    MailReplyBody body;
    body.Begin();
    std::string sender(40, 'a');
    ASSERT_EQ(FeedBody(body, {"Count:1:" + sender + "::5F5E1000:400:3C:2:1:"}), RC_OK);
    // An overlong sender is shortened to 31 characters and does not fail the reply.
    EXPECT_EQ(std::string(body.rows[0].sender), std::string(31, 'a'));
    // Two colons in a row give an empty text here, whereas a missing number in an event row is
    // malformed.
    EXPECT_STREQ(body.rows[0].recipient, "");
    EXPECT_EQ(body.rows[0].volume, 0x400u);
    EXPECT_EQ(body.rows[0].sent, 2);
    EXPECT_EQ(body.rows[0].received, 1);
}

TEST(MailReplyTest, DoubleByteSenderIsCutOnACharacterBoundary) {
    bool lead[256] = {};
    lead[0x82] = true;
    SetLeadByteTable(lead);
    MailReplyBody body;
    body.Begin();
    // 30 single bytes, then a double-byte character that would end at byte 32.
    std::string sender = std::string(30, 'a') + "\x82\xA0" + "b";
    // A plain cut at 31 bytes would keep 0x82 without its second byte, so the text has to end at
    // 30.
    EXPECT_EQ(FeedBody(body, {"Count:1:" + sender + ":r:0:0:0:0:0:"}), RC_OK);
    EXPECT_EQ(std::string(body.rows[0].sender), std::string(30, 'a'));
    bool none[256] = {};
    // The lead-byte table belongs to no single body and would stay in force for later tests, so it
    // is cleared again.
    SetLeadByteTable(none);
}
