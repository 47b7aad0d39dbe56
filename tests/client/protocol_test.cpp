/*
 * Checks the wire primitives of the client: the 18-byte frame header, 32-bit integers in both byte
 * orders, and the texts for result codes. The first two header tests set the shared
 * g_frameSequence before writing, because WriteFrameHeader takes the sequence from that global and
 * advances it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "client/protocol.h"

// Written out by hand from the frame layout: magic "Dorvale\0", "VX", version 3, sub-version 1,
// sequence, type, length, all 16-bit fields big-endian.
TEST(FrameHeader, GoldenBytesOfARequestHeader) {
    const unsigned char expected[18] = {0x44, 0x6F, 0x72, 0x76, 0x61, 0x6C, 0x65, 0x00, 0x56,
                                        0x58, 0x03, 0x01, 0x12, 0x34, 0x00, 0x08, 0x01, 0x02};
    unsigned char frame[18] = {};
    g_frameSequence = 0x1234;
    // The return value is the sequence put into this frame, while the global already holds the
    // next one: 0x1234 is written and 0x1235 is left behind.
    EXPECT_EQ(WriteFrameHeader(frame, FRAME_REQUEST), 0x1234);
    // The length is filled in after the header. 0x0102 has two different bytes, so a swapped byte
    // order would show.
    SetFramePayloadLength(frame, 0x0102);
    EXPECT_EQ(0, std::memcmp(frame, expected, 18));
    EXPECT_EQ(g_frameSequence, 0x1235);
    FrameHeader h = ReadFrameHeader(frame);
    EXPECT_EQ(h.sequence, 0x1234);
    EXPECT_EQ(h.type, 8);
    EXPECT_EQ(h.length, 0x0102);
}

TEST(FrameHeader, SequenceWrapsAt65536) {
    unsigned char frame[18];
    g_frameSequence = 0xFFFF;
    EXPECT_EQ(WriteFrameHeader(frame, FRAME_REQUEST), 0xFFFF);
    EXPECT_EQ(WriteFrameHeader(frame, FRAME_REQUEST), 0);
    EXPECT_EQ(WriteFrameHeader(frame, FRAME_REQUEST), 1);
    // The counter is global and outlives this test, so it is set to 1 instead of staying at the 2
    // the three writes lead to.
    g_frameSequence = 1;
}

TEST(FrameHeader, MagicIncludesItsNulAndTheLetters) {
    unsigned char frame[18];
    WriteFrameHeaderWith(frame, FRAME_REPLY, 7, 4);
    EXPECT_TRUE(FrameMagicMatches(frame));
    // Offset 7 holds the NUL of the magic, so a comparison that stops at the end of the string
    // would miss this change.
    frame[7] = ' ';
    EXPECT_FALSE(FrameMagicMatches(frame));
    // The NUL goes back first, so that the wrong second letter at offset 9 is the one remaining
    // mismatch.
    frame[7] = 0;
    frame[9] = 'Y';
    EXPECT_FALSE(FrameMagicMatches(frame));
}

TEST(ByteOrder, BigAndLittleEndianWords) {
    unsigned char b[4];
    PutU32BE(b, 0x01020304);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[3], 4);
    EXPECT_EQ(GetU32BE(b), 0x01020304u);
    PutU32LE(b, 0x01020304);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(GetU32LE(b), 0x01020304u);
}

TEST(ResultText, EveryCodeOfTheTable) {
    // Codes 7 to 10 have an empty text, and 22, 9999 and -1 share one. 10061 and 11001 have texts
    // of their own, while 10000, 10057 and 10060 get a general one with the number in it.
    struct Case {
        int code;
        const char* text;
    } cases[] = {
        {0, "No Error"},
        {1, "Request incorrectly formatted"},
        {2, "Server out of memory"},
        {3, "Function not supported"},
        {4, "Unknown error in server"},
        {5, "Function not implemented"},
        {6, "Vigilox Monitor is busy. Please try again later."},
        {7, ""}, {8, ""}, {9, ""}, {10, ""},
        {11, "Lost connection to server"},
        {12, "Response incorrectly formatted"},
        {13, "Out of memory"},
        {14, "Response incorrectly formatted (contains extra data)"},
        {15, "Response incomplete"},
        {16, "Unable to connect to server"},
        {17, "Password is invalid"},
        {18, "Operation cancelled by user"},
        {19, "Permission to change Vigilox settings denied."},
        {20, "Another user is modifying Vigilox settings. Please try again later."},
        {21, "Internal Error - Client does not have write lock."},
        {22, "Unknown error"},
        {9999, "Unknown error"},
        {-1, "Unknown error"},
        {10061, "Monitor service is not ready. Check to see if the monitor service is running."},
        {11001, "Unknown machine name."},
        {10000, "Socket error 10000."},
        {10060, "Socket error 10060."},
        {10057, "Socket error 10057."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetRequestErrorText(c.code), c.text) << "code " << c.code;
}
