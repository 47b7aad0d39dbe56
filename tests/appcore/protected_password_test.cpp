/*
 * Checks that the two password functions undo each other, that text in clear form is still
 * accepted, and that damaged protected text is refused with an empty result.
 */
#include <gtest/gtest.h>

#include "app/protected_password.h"

TEST(ProtectedPassword, RoundTripThroughTheUsersDataProtection) {
    for (std::string secret : {std::string("admin"), std::string(""), std::string(200, 'p'),
                               std::string("\xE4\xF6\xFC-8bit")}) {
        std::string stored = ProtectConfigPassword(secret);
        ASSERT_FALSE(stored.empty());
        EXPECT_TRUE(IsProtectedPasswordText(stored));
        // An empty string would be found at position 0 of the stored text, so for the empty secret
        // a byte 0x01 is searched for instead.
        EXPECT_EQ(stored.find(secret.empty() ? std::string("\x01") : secret), std::string::npos);
        std::string back;
        ASSERT_TRUE(UnprotectConfigPassword(stored, back));
        EXPECT_EQ(back, secret);
    }
}

TEST(ProtectedPassword, ClearValuesOfOlderFilesStillWork) {
    std::string back;
    ASSERT_TRUE(UnprotectConfigPassword("viewer", back));
    EXPECT_EQ(back, "viewer");
    ASSERT_TRUE(UnprotectConfigPassword(std::string(300, 'c'), back));
    // A clear value of 300 characters is cut to 127, and the call still succeeds.
    EXPECT_EQ(back.size(), 127u);
}

TEST(ProtectedPassword, DamagedProtectedValuesAreRefused) {
    std::string stored = ProtectConfigPassword("admin");
    // Filled beforehand, so the check for an empty string shows that a failed call clears its
    // output.
    std::string back = "left over";
    std::string flipped = stored;
    // The character really changes whatever it was: 'A' becomes 'B', anything else becomes 'A'.
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';
    for (const std::string& bad : {flipped, std::string("dpapi1:"), std::string("dpapi1:XYZ"),
                                   std::string("dpapi1:0")}) {
        EXPECT_FALSE(UnprotectConfigPassword(bad, back)) << bad;
        EXPECT_TRUE(back.empty());
    }
}

TEST(ProtectedPassword, WipeClearsTheSecret) {
    std::string s = "secret";
    SecureWipe(s);
    EXPECT_TRUE(s.empty());
}
