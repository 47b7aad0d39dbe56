/*
 * Feeds byte strings to an SmtpReplyReader and compares the integer events that Next() returns.
 * The Events helper alternates Append, which may take just part of its input, with draining Next()
 * until kNeedMore. The table test runs a new reader per row through that helper, while the second
 * test also calls the reader directly to pin its buffer limits: bytes taken, space left and
 * recovery after a line that is too long.
 */
#include "mail/smtp_reply_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> Events(SmtpReplyReader& r, const std::string& bytes) {
    std::vector<int> events;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t taken = r.Append(bytes.data() + pos, bytes.size() - pos);
        pos += taken;
        for (int e; (e = r.Next()) != SmtpReplyReader::kNeedMore;) events.push_back(e);
        // If Append takes nothing, pos stands still; without this exit the loop would never end.
        if (taken == 0) break;
    }
    return events;
}

TEST(SmtpReplyReader, OneEventPerFinalLine) {
    struct Case {
        const char* bytes;
        std::vector<int> events;
    };
    // A final line whose first digit is 1 to 5 gives that digit plus 2, so "354 go" gives 5.
    // Continuation and unfinished lines give no event.
    const Case cases[] = {
        {"220 ready\r\n", {4}},
        {"220-first\r\n220 second\r\n", {4}},
        {"220-a\r\n220-b\r\n220 c\r\n250 ok\r\n", {4, 4}},
        {"354 go\r\n", {5}},
        {"450 later\r\n550 no\r\n", {6, 7}},
        {"111 x\r\n", {3}},
        {"250\r\n", {4}},
        {"250 ok\n", {4}},  // LF alone ends a line too
        {"250 partial", {}},
        {"250-more\r\n", {}},
        {"hello\r\n", {2}},
        {"650 x\r\n", {2}},
        {"\r\n", {2}},
    };
    for (const Case& c : cases) {
        SmtpReplyReader r;
        EXPECT_EQ(Events(r, c.bytes), c.events) << c.bytes;
    }
}

TEST(SmtpReplyReader, LinesSplitAcrossSegmentsAndOverlongLines) {
    SmtpReplyReader r;
    std::string reply = "220-mx.example ESMTP\r\n220 ready\r\n";
    std::vector<int> events;
    for (char c : reply) {
        ASSERT_EQ(r.Append(&c, 1), 1u);
        for (int e; (e = r.Next()) != SmtpReplyReader::kNeedMore;) events.push_back(e);
    }
    EXPECT_EQ(events, std::vector<int>{4});

    // A line that does not fit the buffer is an invalid reply, not an overflow.
    SmtpReplyReader big;
    std::string line(SmtpReplyReader::kBufferSize + 10, '2');
    EXPECT_EQ(big.Append(line.data(), line.size()), SmtpReplyReader::kBufferSize);
    EXPECT_EQ(big.Space(), 0u);
    EXPECT_EQ(big.Next(), SmtpReplyReader::kInvalid);
    EXPECT_EQ(big.Space(), SmtpReplyReader::kBufferSize);

    // 511 bytes and LF is the longest line that fits.
    SmtpReplyReader edge;
    // The total is exactly kBufferSize: 4 bytes of "250 ", kBufferSize - 6 of 'x' and 2 of CR LF.
    std::string longest = "250 " + std::string(SmtpReplyReader::kBufferSize - 6, 'x') + "\r\n";
    EXPECT_EQ(Events(edge, longest), std::vector<int>{4});
}

}  // namespace
