// Preferences without windows: defaults, the key table, the text height and the font records'
// text form.
#include <gtest/gtest.h>

#include <cstring>

#include "app/reports/preferences_core.h"

TEST(Preferences, DefaultsAndKeys) {
    PreferencesRecord p;
    EXPECT_EQ(p.defaultReport, 0);
    EXPECT_EQ(p.print3dBorder + p.printFooter + p.printGridLine, 3);
    EXPECT_EQ(p.rgbReportText, 0x800000u);
    EXPECT_EQ(p.reportFont.height, 12);
    EXPECT_EQ(p.printerFont.height, 8);
    for (const PreferenceKey& k : g_preferenceKeys)
        EXPECT_EQ(p.*k.field, k.defaultValue) << k.key;
    ASSERT_NE(FindPreferenceKey(1082), nullptr);
    EXPECT_STREQ(FindPreferenceKey(1082)->section, "ClassColors");
    EXPECT_EQ(FindPreferenceKey(1188), nullptr);
}

TEST(Preferences, ReportTextHeight) {
    struct Case { int32_t height; int text; } cases[] = {
        {12, 12}, {-12, 16}, {-13, 17}, {0, 1}, {-16, 21}, {INT32_MIN, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportTextHeight(c.height), c.text) << c.height;
}

TEST(Preferences, FontRecordsReadBackWhatWasWritten) {
    FontRecord f;
    f.height = -16;
    f.weight = 700;
    f.italic = 1;
    std::strcpy(f.faceName, "Arial");
    std::string text = EncodeProfileStruct(&f, sizeof f);
    EXPECT_EQ(text.size(), 122u);
    FontRecord back;
    ASSERT_TRUE(DecodeProfileStruct(text, &back, sizeof back));
    EXPECT_EQ(std::memcmp(&f, &back, sizeof f), 0);

    FontRecord untouched = PreferencesRecord::MakeFont(12);
    const std::string bad[] = {"", text.substr(2), text + "00", std::string(122, 'G'),
                               text.substr(0, 120) + "00"};  // wrong checksum
    for (const std::string& b : bad) {
        FontRecord r = untouched;
        EXPECT_FALSE(DecodeProfileStruct(b, &r, sizeof r)) << b;
        EXPECT_EQ(r.height, 12) << "a value that does not read leaves the default";
    }
}
