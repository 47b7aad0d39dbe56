/*
 * Feeds whole control texts to ParseHostControl as strings and checks both the settings it fills
 * in and what it leaves untouched when a line is refused. The first test covers accepted lines,
 * the second the defaults and the refusals, where parsing has to be all or nothing. The last test
 * is separate and checks the names and sizes of the sample database files.
 */
#include <gtest/gtest.h>

#include "standins/host_control.h"

TEST(HostControl, ParsesEverySetting) {
    HostControl c;
    std::string error;
    ASSERT_TRUE(ParseHostControl("# test\r\n"
                                 "fail-init\n"
                                 "fail-load 2\n"
                                 "reset-after 500\n"
                                 "notify 2 Data collection started.\n"
                                 "port 16240  \n"
                                 "script C:\\tests\\faults.txt\n"
                                 "log C:\\tests\\requests log.txt\n"
                                 "arrivals C:\\tests\\arrivals.txt\n"
                                 "now 1800000000\n"
                                 "scale 3\n"
                                 "database C:\\Program Files\\Vigilox\n",
                                 c, &error))
        << error;
    EXPECT_TRUE(c.failInit);
    EXPECT_EQ(c.failLoad, 2);
    EXPECT_EQ(c.resetAfterMs, 500);
    ASSERT_EQ(c.notices.size(), 1u);
    EXPECT_EQ(c.notices[0].kind, 2u);
    EXPECT_EQ(c.notices[0].text, "Data collection started.");
    EXPECT_EQ(c.port, 16240);
    EXPECT_EQ(c.script, "C:\\tests\\faults.txt");
    // A value runs to the end of its line, so a path may hold spaces, while the blanks after the
    // port number above are ignored.
    EXPECT_EQ(c.log, "C:\\tests\\requests log.txt");
    EXPECT_EQ(c.arrivals, "C:\\tests\\arrivals.txt");
    EXPECT_EQ(c.now, 1800000000u);
    EXPECT_EQ(c.scale, 3);
    EXPECT_EQ(c.database, "C:\\Program Files\\Vigilox");
}

TEST(HostControl, DefaultsAndBadLines) {
    HostControl c;
    std::string error;
    ASSERT_TRUE(ParseHostControl("", c, &error));
    EXPECT_EQ(c.port, 16233);
    EXPECT_FALSE(c.failInit);
    const char* bad[] = {"port 0", "port 70000", "fail-load 0", "reset-after x", "notify 2", "fail-init now",
                         "frobnicate 1", "scale 0", "log"};
    for (const char* line : bad) {
        HostControl keep;
        // The value 1 is neither the default 16233 nor the 5 of the good first line, so both a
        // reset to defaults and a partly applied file would show.
        keep.port = 1;
        EXPECT_FALSE(ParseHostControl(std::string("port 5\n") + line + "\n", keep, &error)) << line;
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_EQ(keep.port, 1) << "nothing is taken from a bad file";
    }
}

TEST(HostControl, DatabaseFilesOutliveTheReset) {
    auto files = SampleDatabaseFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_STREQ(files[0].name, "DIZUDADU.VX");
    EXPECT_STREQ(files[1].name, "DIZUDADU.VXS");
    EXPECT_STREQ(files[2].name, "DIZUDADU.VXX");
    for (auto& f : files)
        EXPECT_GT(f.content.size(), 44u) << "longer than what a reset keeps";
}
