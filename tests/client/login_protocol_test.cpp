// Password digest, login payload and reply, write-lock replies.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "client/login_protocol.h"
#include "client/password_digest.h"

namespace {
// Writes two digits per byte in memory order, high half first, so the bytes D8 77 become "d877".
std::string Hex(const unsigned char* p, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

std::string Digest(const char* password) {
    unsigned char d[8];
    DigestPassword(password, d);
    return Hex(d, 8);
}
}  // namespace

TEST(PasswordDigest, GoldenValuesWithDefaultSeed) {
    // Worked out by hand from the digest steps with the seed "VX31Seed".
    struct Case {
        const char* password;
        const char* digest;
    } cases[] = {
        {"", "514454ea997c68c9"},
        {"ab", "ed5e82ea52b9b3c8"},
        {"ab  ", "ed5e82ea52b9b3c8"},  // the blanks that pad "ab"
        {"admin", "d877fd75f2b477c8"},
        {"viewer", "65e3096bc808f947"},
        {"sales", "578e40768b0a0f3b"},
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", "8f2c0c3b060cfac3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Digest(c.password), c.digest) << c.password;
    // A null password is accepted and counts as four blanks.
    EXPECT_EQ(Digest(nullptr), Digest("    "));
    EXPECT_EQ(Digest("ab "), Digest("ab  "));  // 3 characters pad to 4 as well
}

TEST(PasswordDigest, SeedIsASetting) {
    unsigned char saved[8];
    // The seed is shared by the whole process. It is put back below, or digests in later tests
    // would no longer match their fixed values.
    std::memcpy(saved, g_digestSeed, 8);
    std::string before = Digest("admin");
    g_digestSeed[0] ^= 1;
    EXPECT_NE(Digest("admin"), before);
    std::memcpy(g_digestSeed, saved, 8);
    EXPECT_EQ(Digest("admin"), before);
}

TEST(LoginProtocol, PayloadLayout) {
    unsigned char d1[8], d2[8], payload[32];
    DigestPassword("admin", d1);
    DigestPassword("admin", d2);
    // 22 bytes: 2 leading bytes, two digests of 8 and a 4-byte number. The number 1 is stored low
    // byte first, hence "01000000".
    ASSERT_EQ(BuildLoginPayload(d1, d2, 1, payload), 22);
    EXPECT_EQ(payload[0], 0);
    EXPECT_EQ(payload[1], 6);
    EXPECT_EQ(Hex(payload + 2, 8), "d877fd75f2b477c8");
    EXPECT_EQ(Hex(payload + 10, 8), "d877fd75f2b477c8");
    EXPECT_EQ(Hex(payload + 18, 4), "01000000");
}

TEST(LoginProtocol, Replies) {
    // A reply of exactly 4 bytes is the access value, low byte first: 02 00 FF 7F gives
    // 0x7FFF0002. Three or five bytes give code 12 unless the text starts with "Error". The
    // strings are built with explicit lengths because their zero bytes would otherwise end them
    // early.
    struct Case {
        std::string payload;
        int code;
        uint32_t access;
    } cases[] = {
        {std::string("\xFF\xFF\xFF\xFF", 4), 0, 0xFFFFFFFF},
        {std::string("\0\0\0\0", 4), 0, 0},
        {std::string("\x02\x00\xFF\x7F", 4), 0, 0x7FFF0002},
        {std::string("Error:11\0", 9), 17, 0},
        {"Error:6", 6, 0},
        {std::string("Error\0", 6), 4, 0},   // no number
        {"Error", 4, 0},
        {std::string("Error:0\0", 8), 4, 0},
        {std::string("Error:12\0", 9), 4, 0},  // 18 would wait for a cancel nobody made
        {std::string("Error:zz\0", 9), 4, 0},
        {std::string("\1\0\0", 3), 12, 0},
        {std::string("\1\0\0\0\0", 5), 12, 0},
        {"", 12, 0},
    };
    for (const Case& c : cases) {
        uint32_t access = 0;
        EXPECT_EQ(ParseLoginReply(c.payload.data(), unsigned(c.payload.size()), &access), c.code)
            << c.payload;
        // The access value is compared only after a success; for an error code just the code
        // counts.
        if (c.code == 0) {
            EXPECT_EQ(access, c.access);
        }
    }
}

TEST(LoginProtocol, Answers) {
    struct Case {
        int modeBefore;
        uint32_t access;
        int mode, restriction;
    } cases[] = {
        {WLM_NOT_LOGGED_IN, kLoginFullAccess, WLM_WRITABLE, 0},
        {WLM_NOT_LOGGED_IN, 0, WLM_READ_ONLY, 0},
        {WLM_NOT_LOGGED_IN, 0x7FFF0002, WLM_READ_ONLY, 0x7FFF0002},
        {WLM_WRITABLE, 0, WLM_WRITABLE, 0},  // a second login leaves the mode
        {WLM_READ_ONLY, kLoginFullAccess, WLM_READ_ONLY, 0},
    };
    for (const Case& c : cases) {
        // Starting from 99 shows that the restriction is written in each case, even where the mode
        // stays as it was.
        int mode = c.modeBefore, restriction = 99;
        ApplyLoginAnswer(c.access, mode, restriction);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(restriction, c.restriction);
    }
}

TEST(LoginProtocol, LockReplies) {
    // An empty payload does not finish the request, so it keeps waiting with the connection open.
    // Only the number 1, low byte first, grants the lock; 00 00 00 01 is a different number and
    // gives code 12. Of the replies that finish, only the grant keeps the connection open. "Error"
    // without a number gives 12 here, while a login reply gives 4.
    struct Case {
        std::string payload;
        bool finish;
        int code;
        bool keepOpen;
    } cases[] = {
        {"", false, 0, true},
        {std::string("\1\0\0\0", 4), true, 0, true},
        {std::string("\2\0\0\0", 4), true, 12, false},
        {std::string("\0\0\0\1", 4), true, 12, false},
        {std::string("Error:14\0", 9), true, 20, false},
        {std::string("Error:13\0", 9), true, 19, false},
        {std::string("Error\0", 6), true, 12, false},
        {std::string("Error:0\0", 8), true, 4, false},  // a refused lock never counts as held
        {std::string("\1\0\0\0\0", 5), true, 12, false},
    };
    for (const Case& c : cases) {
        LockReply r = ParseLockReply(c.payload.data(), unsigned(c.payload.size()));
        EXPECT_EQ(r.finish, c.finish) << c.payload;
        EXPECT_EQ(r.code, c.code) << c.payload;
        EXPECT_EQ(r.keepOpen, c.keepOpen) << c.payload;
    }
}
