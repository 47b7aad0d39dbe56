/*
 * Checks how ReplyWriter packs entries into frames of at most 2030 bytes: Entry and Hex add
 * tokens, and Take hands out the finished frames. An entry stays whole if it fits in one frame,
 * and a frame of fewer than 4 bytes is avoided by moving an entry or by padding.
 */
#include <gtest/gtest.h>

#include "standins/reply_writer.h"

TEST(ReplyWriter, EntriesNeverSpanFrames) {
    ReplyWriter w;
    std::string entry(300, 'a');
    entry.back() = ':';
    for (int i = 0; i < 20; ++i)
        w.Entry(entry);
    auto frames = w.Take();
    // Twenty entries pack as 6, 6, 6 and 2.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].size(), 6 * 300u) << "six entries fit in 2030 bytes, a seventh does not";
    for (auto& f : frames)
        EXPECT_EQ(f.size() % 300, 0u);
}

TEST(ReplyWriter, AShortLastFrameTakesTheEntryBefore) {
    ReplyWriter w;
    // 1000 + 1029 = 2029 bytes would fit in one frame, but "5:" makes 2031, so the second entry
    // moves along with it.
    std::string first(1000, 'a'), second(1029, 'b');
    first.back() = second.back() = ':';
    w.Entry(first);
    w.Entry(second);
    w.Hex(5);  // "5:" would be a frame of 2 bytes alone
    auto frames = w.Take();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], first);
    EXPECT_EQ(frames[1], second + "5:");
}

TEST(ReplyWriter, AnEntryLongerThanAFrameIsCutAtASeparator) {
    ReplyWriter w;
    std::string row;
    for (int i = 0; i < 600; ++i)
        row += "ABCD:";
    w.Entry(row);
    auto frames = w.Take();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].back(), ':');
    EXPECT_EQ(frames[0].size() + frames[1].size(), row.size());
}

TEST(ReplyWriter, AReplyOfOneShortCountIsWrittenWithLeadingZeros) {
    struct Case {
        uint64_t count;
        const char* frame;
    } cases[] = {{0, "000:"}, {0xA, "00A:"}, {0xAB, "0AB:"}, {0xABC, "ABC:"}};
    for (const Case& c : cases) {
        ReplyWriter w;
        w.Hex(c.count);
        auto frames = w.Take();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0], c.frame);
    }
}
