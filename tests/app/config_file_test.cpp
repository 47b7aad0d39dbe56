// The INI helpers against a real file in the test's folder, through the platform's profile API.
#include "app/config_file.h"

#include <gtest/gtest.h>

#include "test_files.h"

namespace {

// The leading ".\\" matters: the profile API looks for a bare file name in the Windows directory,
// not in the current one.
constexpr char kFile[] = ".\\config_test.cfg";

class ConfigFile : public ::testing::Test {
protected:
    // Removing the file beforehand as well clears what an aborted run may have left behind.
    void SetUp() override { RemoveFile(kFile); }
    void TearDown() override { RemoveFile(kFile); }
};

TEST_F(ConfigFile, ReadConfigLongFromARealFile) {
    // "Spaced" has blanks around key and value, and "Note" has text after its number that must not
    // spoil it. [Other] repeats the key Plain with another value, to show that the section is
    // respected.
    WriteTextFile(kFile,
                  "[Preferences]\r\n"
                  "Plain=42\r\n"
                  "Negative=-17\r\n"
                  "Spaced =  8  \r\n"
                  "Note=5 ; five\r\n"
                  "Empty=\r\n"
                  "Text=many\r\n"
                  "Max=2147483647\r\n"
                  "TooBig=2147483648\r\n"
                  "Long=12345678901234567890123\r\n"
                  "[Other]\r\n"
                  "Plain=99\r\n");
    struct Case {
        const char* key;
        long value;
    } cases[] = {
        {"Plain", 42}, {"Negative", -17}, {"Spaced", 8}, {"Note", 5},
        {"Max", 2147483647L},
        // The default: missing, empty, not a number, beyond 32 bits (also after the cut at 19).
        {"Missing", -99}, {"Empty", -99}, {"Text", -99}, {"TooBig", -99}, {"Long", -99},
    };
    // The default -99 appears nowhere in the file, so a fallback cannot be mistaken for a value
    // that was read.
    for (const auto& c : cases) EXPECT_EQ(ReadConfigLong("Preferences", c.key, -99, kFile), c.value) << c.key;
    EXPECT_EQ(ReadConfigLong("Other", "Plain", 0, kFile), 99);
    // A missing section and a missing file both give the caller's default, just as a missing key
    // does.
    EXPECT_EQ(ReadConfigLong("Nowhere", "Plain", 7, kFile), 7);
    EXPECT_EQ(ReadConfigLong("Preferences", "Plain", 7, ".\\no_such_file.cfg"), 7);
}

TEST_F(ConfigFile, ReadConfigDoubleFromARealFile) {
    WriteTextFile(kFile, "[Preferences]\r\nCost=12.500000\r\nBad=cheap\r\nHuge=1e999\r\n");
    EXPECT_DOUBLE_EQ(ReadConfigDouble("Preferences", "Cost", 10.0, kFile), 12.5);
    EXPECT_DOUBLE_EQ(ReadConfigDouble("Preferences", "Bad", 10.0, kFile), 10.0);
    // 1e999 is beyond the range of a double, and the default is expected rather than infinity.
    EXPECT_DOUBLE_EQ(ReadConfigDouble("Preferences", "Huge", 10.0, kFile), 10.0);
    EXPECT_DOUBLE_EQ(ReadConfigDouble("Preferences", "Missing", 10.0, kFile), 10.0);
}

TEST_F(ConfigFile, ReadConfigStringCutsAtTheLimit) {
    WriteTextFile(kFile, "[S]\r\nName=abcdefghij\r\nEmpty=\r\n");
    EXPECT_EQ(ReadConfigString("S", "Name", "d", 100, kFile), "abcdefghij");
    // The limit counts characters without the terminating NUL: 4 gives all four of "abcd".
    EXPECT_EQ(ReadConfigString("S", "Name", "d", 4, kFile), "abcd");
    // A key that is present but empty yields the empty text, unlike in the number readers, where
    // empty means the default.
    EXPECT_EQ(ReadConfigString("S", "Empty", "d", 100, kFile), "");
    EXPECT_EQ(ReadConfigString("S", "Missing", "dflt", 100, kFile), "dflt");
}

TEST_F(ConfigFile, WritersPutTheExactTextsInTheFile) {
    EXPECT_TRUE(WriteConfigUInt("Preferences", "RunService", 4, kFile));
    // The largest value shows that the number is written unsigned; a signed conversion would put
    // -1 in the file.
    EXPECT_TRUE(WriteConfigUInt("Preferences", "Colour", 0xFFFFFFFFu, kFile));
    EXPECT_TRUE(WriteConfigLong("Preferences", "DefaultBaseCode", -12, kFile));
    EXPECT_TRUE(WriteConfigDouble("Preferences", "DefaultCost", 10.0, kFile));
    EXPECT_TRUE(WriteConfigDouble("Preferences", "Small", -0.125, kFile));
    EXPECT_TRUE(WriteConfigString("Preferences", "DVGServer", "monitor.example", kFile));
    // The raw text is searched first, so that a writer and a reader sharing the same mistake
    // cannot hide it from the test.
    std::string text = ReadTextFile(kFile);
    for (const char* line : {"RunService=4", "Colour=4294967295", "DefaultBaseCode=-12", "DefaultCost=10.000000",
                             "Small=-0.125000", "DVGServer=monitor.example"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

    EXPECT_EQ(ReadConfigLong("Preferences", "DefaultBaseCode", 0, kFile), -12);
    EXPECT_DOUBLE_EQ(ReadConfigDouble("Preferences", "DefaultCost", 0, kFile), 10.0);

    EXPECT_TRUE(DeleteConfigKey("Preferences", "DVGServer", kFile));
    EXPECT_EQ(ReadTextFile(kFile).find("DVGServer"), std::string::npos);
    // Getting "gone" proves that the key itself was removed, since an emptied key would give "".
    EXPECT_EQ(ReadConfigString("Preferences", "DVGServer", "gone", 100, kFile), "gone");
}

TEST_F(ConfigFile, WriteIntoAMissingFolderFails) {
    // The profile API creates a missing file but not a missing folder, so the failure has to come
    // back to the caller.
    EXPECT_FALSE(WriteConfigUInt("Preferences", "RunService", 1, ".\\no_such_folder\\x.cfg"));
}

}  // namespace
