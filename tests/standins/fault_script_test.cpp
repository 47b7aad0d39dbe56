#include <gtest/gtest.h>

#include "standins/fault_script.h"

TEST(FaultScript, ParsesEveryAction) {
    FaultScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("# faults\n"
                        "code=7 delay=1500\n"
                        "conn=3 refuse\n"
                        "code=1 error=1F count=1   # once\n"
                        "code=2 bad-magic bad-letters bad-type long-frame\n"
                        "code=12 cut=entry\n"
                        "code=14 cut=frame extra\n"
                        "code=15 noack=2\n"
                        "code=16 drop-lock=200\n"
                        "code=6 never\n"
                        "code=8 drop after=2\n",
                        &error))
        << error;
    EXPECT_EQ(s.OnRequest(1, 7).delayMs, 1500);
    EXPECT_TRUE(s.OnAccept(3).refuse);
    EXPECT_FALSE(s.OnAccept(4).refuse);
    EXPECT_EQ(s.OnRequest(1, 1).error, 0x1F);
    EXPECT_EQ(s.OnRequest(2, 1).error, -1) << "count=1 applies once";
    FaultActions frame = s.OnRequest(1, 2);
    EXPECT_TRUE(frame.badMagic && frame.badLetters && frame.badType && frame.longFrame);
    EXPECT_TRUE(s.OnRequest(1, 12).cutEntry);
    FaultActions cut = s.OnRequest(1, 14);
    EXPECT_TRUE(cut.cutFrame && cut.extra);
    EXPECT_EQ(s.OnRequest(1, 15).noack, 2);
    EXPECT_EQ(s.OnRequest(1, 16).dropLockMs, 200);
    EXPECT_TRUE(s.OnRequest(1, 6).never);
    EXPECT_FALSE(s.OnRequest(1, 8).drop) << "after=2: not the first";
    EXPECT_TRUE(s.OnRequest(2, 8).drop);
    EXPECT_EQ(s.OnRequest(1, 9).Describe(), "");
    EXPECT_EQ(frame.Describe(), "bad-magic,bad-letters,bad-type,long-frame");
}

TEST(FaultScript, SelectorsCombine) {
    FaultScript s;
    std::string error;
    ASSERT_TRUE(s.Parse("code=1 conn=2 error=6\n", &error));
    EXPECT_EQ(s.OnRequest(1, 1).error, -1);
    EXPECT_EQ(s.OnRequest(2, 7).error, -1);
    EXPECT_EQ(s.OnRequest(2, 1).error, 6);
}

TEST(FaultScript, BadLinesAreRefusedWithTheirNumber) {
    const char* bad[] = {
        "code=1",                 // no action
        "delay=5",                // no selector
        "code=x delay=5",         // bad number
        "code=1 delay=-5",
        "code=1 error=XYZ",
        "code=1 cut=middle",
        "code=1 refuse",          // refuse goes with conn= alone
        "code=1 noack=0",
        "code=1 frobnicate",
        "code=99999999999 drop",
    };
    for (const char* line : bad) {
        FaultScript s;
        std::string error;
        EXPECT_FALSE(s.Parse(std::string("# ok\n") + line + "\n", &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    }
    FaultScript keep;
    std::string error;
    ASSERT_TRUE(keep.Parse("code=1 drop\n", &error));
    EXPECT_FALSE(keep.Parse("code=1 nonsense\n", &error));
    EXPECT_TRUE(keep.OnRequest(1, 1).drop) << "a failed parse keeps the old rules";
}
