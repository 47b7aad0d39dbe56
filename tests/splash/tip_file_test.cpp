/*
 * Writes small text files with known byte layouts and checks which tips come back, in what order,
 * and where the reader stands afterwards. The first tests drive TipFile directly through open,
 * seek and repeated Next calls. Later ones go through OpenTipFile, which weighs a stored time
 * stamp and position against the file before giving the first tip. Expected positions are byte
 * offsets into the literals, so editing a literal means recounting them.
 */
#include "app/tip_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A tip file of this test, removed at the end.
class TipFileTest : public ::testing::Test {
protected:
    // Binary mode keeps \r\n exactly as given. The temporary stream closes at the end of the
    // statement, so the text is written out before a reader opens the file.
    void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    void TearDown() override { std::remove(path_.c_str()); }

    // Tips read one after another from the position, n of them.
    std::vector<std::string> Read(long position, int n) {
        TipFile file;
        EXPECT_TRUE(file.Open(path_));
        EXPECT_TRUE(file.Seek(position));
        std::vector<std::string> tips;
        std::string tip;
        for (int i = 0; i < n; ++i) {
            TipFile::Result r = file.Next(tip);
            tips.push_back(r == TipFile::Result::kTip ? tip : "<none>");
        }
        return tips;
    }

    std::string path_ = std::string("splash_tips_") +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tip";
};

TEST_F(TipFileTest, SkipsCommentsAndBlankLinesAndWrapsToTheBeginning) {
    // The header takes bytes 0 to 8 and "First tip" 9 to 18, so position 20 is the start of the
    // indented line. That line and the tabbed one are skipped for their leading blank, which
    // leaves "Second tip" at 39.
    Write("; header\nFirst tip\n\n  indented\n\tTabbed\nSecond tip\n;last comment\n");
    EXPECT_EQ(Read(0, 4), (std::vector<std::string>{"First tip\n", "Second tip\n", "First tip\n", "Second tip\n"}));
    // From inside the file: the tip after the position, then round again.
    EXPECT_EQ(Read(20, 2), (std::vector<std::string>{"Second tip\n", "First tip\n"}));
    // A position past the end starts from the beginning.
    EXPECT_EQ(Read(5000, 1), (std::vector<std::string>{"First tip\n"}));
}

TEST_F(TipFileTest, WindowsLineEndsReadAsNewlines) {
    Write("; tips\r\nOne\r\n\r\nTwo\r\n");
    EXPECT_EQ(Read(0, 3), (std::vector<std::string>{"One\n", "Two\n", "One\n"}));
    // Byte 11 is the \r that ends "One", so the rest of that line counts as blank and "Two" at 15
    // comes next.
    EXPECT_EQ(Read(11, 1), (std::vector<std::string>{"Two\n"})) << "positions are byte offsets";
}

TEST_F(TipFileTest, LastLineWithoutLineEndIsATip) {
    Write("One\nTwo");
    EXPECT_EQ(Read(0, 3), (std::vector<std::string>{"One\n", "Two", "One\n"}));
}

TEST_F(TipFileTest, FileWithoutTipsGivesAnEmptyTipAndStops) {
    for (const char* text : {"; a\n;b\n; c\n", "", "\n\n   \n", ";only"}) {
        Write(text);
        TipFile file;
        ASSERT_TRUE(file.Open(path_));
        std::string tip = "stale";
        EXPECT_EQ(file.Next(tip), TipFile::Result::kNoTip) << text;
        EXPECT_EQ(tip, "");
        EXPECT_EQ(file.Next(tip), TipFile::Result::kNoTip) << "asking again does not stall";
    }
}

TEST_F(TipFileTest, LongLineIsReadInPiecesOf999Characters) {
    // The 1200 characters split into 999 and 201. Only the last piece carries the newline, and
    // each piece counts as a tip of its own.
    Write(std::string(1200, 'x') + "\nShort\n");
    std::vector<std::string> tips = Read(0, 3);
    EXPECT_EQ(tips[0], std::string(999, 'x'));
    EXPECT_EQ(tips[1], std::string(201, 'x') + "\n");
    EXPECT_EQ(tips[2], "Short\n");
}

TEST_F(TipFileTest, PositionAfterATipIsWhereTheNextOneStarts) {
    Write("A\nB\nC\n");
    long position = 0;
    {
        TipFile file;
        ASSERT_TRUE(file.Open(path_));
        std::string tip;
        file.Next(tip);
        file.Next(tip);
        EXPECT_EQ(tip, "B\n");
        // Two lines of two bytes each have been read, so this is 4.
        position = file.Position();
    }
    EXPECT_EQ(Read(position, 1), (std::vector<std::string>{"C\n"}));
}

TEST_F(TipFileTest, OpeningFollowsTheStampAndThePosition) {
    Write("A\nB\nC\n");
    const std::string stamp = FileTimeStamp(path_);
    ASSERT_FALSE(stamp.empty());
    // A matching stamp keeps the stored position; a different or empty one restarts at 0 and sets
    // changed. posAfter is where the shown tip starts, not where it ends: from 2 the tip is "B"
    // and filePos stays 2. A failed seek leaves -7 in place and the file open.
    struct Case {
        const char* name;
        std::string storedStamp;
        long storedPos;
        TipStart start;
        std::string tip;
        bool changed;
        long posAfter;
    } cases[] = {
        {"same file: goes on where it stopped", stamp, 2, TipStart::kTip, "B\n", false, 2},
        {"replaced file: from its first line", "Mon Jan  1 00:00:00 2001", 4, TipStart::kTip, "A\n", true, 0},
        {"never shown before", "", 0, TipStart::kTip, "A\n", true, 0},
        {"position that cannot be sought", stamp, -7, TipStart::kSeekFailed, "", false, -7},
    };
    for (const Case& c : cases) {
        TipProfile profile;
        profile.timeStamp = c.storedStamp;
        profile.filePos = c.storedPos;
        TipFile file;
        bool changed = false;
        std::string tip;
        EXPECT_EQ(OpenTipFile(file, path_, profile, changed, tip), c.start) << c.name;
        EXPECT_EQ(tip, c.tip) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(profile.timeStamp, stamp) << c.name;
        EXPECT_EQ(profile.filePos, c.posAfter) << c.name;
        EXPECT_TRUE(file.IsOpen()) << c.name;
    }
}

TEST_F(TipFileTest, MissingFileOpensNothing) {
    TipProfile profile;
    profile.filePos = 3;
    TipFile file;
    // Starting from true shows that a failed open writes false here.
    bool changed = true;
    std::string tip = "stale";
    EXPECT_EQ(OpenTipFile(file, path_ + ".missing", profile, changed, tip), TipStart::kNoFile);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(changed);
    EXPECT_EQ(profile.filePos, 3);
    EXPECT_EQ(FileTimeStamp(path_ + ".missing"), "");
    EXPECT_EQ(file.Next(tip), TipFile::Result::kNoTip);
    EXPECT_EQ(file.Position(), -1);
}

TEST(TipDateText, CLibraryDateWithoutTheLineEnd) {
    std::time_t t = 0;
    std::string text = DateText(t);
    ASSERT_EQ(text.size(), 24u) << text;  // "Thu Jan  1 00:00:00 1970" in some time zone
    EXPECT_NE(text.back(), '\n');
    // ctime works in local time, so its result is the reference instead of a fixed date.
    std::string viaCtime = std::ctime(&t);
    EXPECT_EQ(text + "\n", viaCtime);
}

}  // namespace
