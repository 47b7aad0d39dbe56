// The built-in texts of the report displays are the program's string table, so the portable
// tests see what the console shows.
#include <gtest/gtest.h>

#include "app/reports/report_texts.h"
#include "framework/res_string.h"

TEST(ReportTexts, BuiltInTableMatchesTheStringTable) {
    int checked = 0;
    for (int id : ReportTextIds()) {
        std::string text;
        if (id == TXT_NO_ACCESS || id == TXT_REPORT_WORD) {
            // Strings of the application shell: compared once they are in the table.
            if (!LoadResString(UINT(id), text))
                continue;
        } else {
            ASSERT_TRUE(LoadResString(UINT(id), text)) << id;
        }
        EXPECT_EQ(text, DefaultReportText(id)) << id;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

TEST(ReportTexts, LoaderReadsTheStringTable) {
    g_reportTextLoader = [](int id, std::string& out) { return LoadResString(UINT(id), out); };
    EXPECT_EQ(ReportText(TXT_COL_TOP_TALKER), "Top Talker");
    EXPECT_EQ(ReportText(9999), "");
    g_reportTextLoader = nullptr;
}
