/*
 * Checks that a byte stream is cut into the same frames however its bytes arrive. Frame builds a
 * header and payload, and Feed copies the bytes into the reader's free space, commits them and
 * calls Next until it wants more or finds the stream malformed. A frame's type and payload are
 * collected before Consume gives it up. The tests then compare the collected frames and the bytes
 * still held.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/frame_reader.h"

namespace {
// The length 0xFFFF stands for the payload's real size. Another value goes into the header as it
// is, which lets a test announce a false length.
std::string Frame(uint16_t type, const std::string& payload, uint16_t length = 0xFFFF) {
    unsigned char header[18];
    WriteFrameHeaderWith(header, type, 1, length == 0xFFFF ? uint16_t(payload.size()) : length);
    return std::string(reinterpret_cast<char*>(header), 18) + payload;
}

// Feeds the bytes in pieces of the given size and collects what the reader yields.
struct FeedResult {
    std::vector<std::string> payloads;
    std::vector<uint16_t> types;
    bool malformed = false;
    int left = 0;
};

FeedResult Feed(const std::string& bytes, size_t piece) {
    FrameReader reader;
    FeedResult run;
    size_t pos = 0;
    while (pos < bytes.size() && !run.malformed) {
        // The reader must have room whenever it needs more bytes, or n would be 0 and this loop
        // would not advance.
        size_t n = std::min<size_t>({piece, bytes.size() - pos, size_t(reader.FreeSize())});
        std::memcpy(reader.FreeSpace(), bytes.data() + pos, n);
        reader.Commit(int(n));
        pos += n;
        // One piece can complete several frames, so Next is called until it runs dry.
        for (;;) {
            FrameReader::Step step = reader.Next();
            if (step == FrameReader::Malformed) {
                run.malformed = true;
                break;
            }
            if (step == FrameReader::NeedMore)
                break;
            run.types.push_back(reader.Type());
            run.payloads.emplace_back(reader.Payload(), size_t(reader.Length()));
            reader.Consume();
        }
    }
    run.left = reader.Held();
    return run;
}
}  // namespace

TEST(FrameReader, FramesJoinedOrSplitAcrossReceives) {
    std::string bytes = Frame(9, "Sites,0,") + Frame(9, std::string(1000, 'x')) + Frame(9, std::string("ACK\0", 4));
    // The stream has 26 + 1018 + 22 = 1066 bytes. Small pieces split headers, and larger ones join
    // the end of a frame with the next.
    for (size_t piece : {size_t(1), size_t(7), size_t(22), size_t(500), bytes.size()}) {
        FeedResult run = Feed(bytes, piece);
        ASSERT_FALSE(run.malformed) << piece;
        ASSERT_EQ(run.payloads.size(), 3u) << piece;
        EXPECT_EQ(run.payloads[0], "Sites,0,");
        EXPECT_EQ(run.payloads[1], std::string(1000, 'x'));
        EXPECT_EQ(run.payloads[2], std::string("ACK\0", 4));
        EXPECT_EQ(run.left, 0);
    }
}

TEST(FrameReader, ShortFrameWaitsUntil22BytesAreHeld) {
    // A frame with a 2-byte payload is whole at 20 bytes but is only looked at with 22.
    FeedResult run = Feed(Frame(9, "ab"), 64);
    EXPECT_TRUE(run.payloads.empty());
    EXPECT_EQ(run.left, 20);
    run = Feed(Frame(9, "ab") + Frame(9, "c"), 64);
    ASSERT_EQ(run.payloads.size(), 1u);  // the second one then waits the same way
    EXPECT_EQ(run.payloads[0], "ab");
    EXPECT_EQ(run.left, 19);
}

TEST(FrameReader, BadMagicLettersAndImpossibleLengths) {
    std::string bad = Frame(9, "abcdef");
    bad[3] = 'x';
    EXPECT_TRUE(Feed(bad, 100).malformed);
    std::string letters = Frame(9, "abcdef");
    letters[9] = 'Z';
    EXPECT_TRUE(Feed(letters, 100).malformed);
    // A length above 2030 can never fit the receive buffer: refused at once, not waited for.
    EXPECT_TRUE(Feed(Frame(9, "abcd", 2031), 100).malformed);
    // Only 4 of the 2030 bytes are there, so the frame is incomplete but not malformed.
    EXPECT_FALSE(Feed(Frame(9, "abcd", 2030), 100).malformed);
}

TEST(FrameReader, OtherTypesArePassedUpForTheCallerToRefuse) {
    FeedResult run = Feed(Frame(8, "abcd"), 100);
    ASSERT_EQ(run.types.size(), 1u);
    EXPECT_EQ(run.types[0], 8);
}

TEST(FrameReader, WholeLargestFrameFitsTheBuffer) {
    // With its 18-byte header this frame takes 2048 bytes.
    FeedResult run = Feed(Frame(9, std::string(2030, 'z')), 4096);
    ASSERT_EQ(run.payloads.size(), 1u);
    EXPECT_EQ(run.payloads[0].size(), 2030u);
}
