// The follow-up report question, the new-report and rename dialogs from their templates.
#include "dialogs/report/naming_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "res/resource.h"
#include "service_fixture.h"

namespace {

// The test runs in its own folder: a relative name, as the console uses.
std::string ConfigPath() {
    return ".\\naming.cfg";
}

// A file that cannot be opened gives an empty string, the same as an empty file. The Cancel check
// below relies on this after removing the file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads at most 255 characters plus the closing null, well above the 33-character titles used
// here. The zeroed buffer gives an empty string if the control has no text.
std::string Text(HWND d, int id) {
    char buf[256] = {};
    ::GetDlgItemTextA(d, id, buf, sizeof buf);
    return buf;
}

class NamingDialogsTest : public DialogServiceTest {
protected:
    // The base set-up runs first, then the old config file is removed so that a value left by an
    // earlier test cannot satisfy a search. The path lives in a member because s_configFile is set
    // from its c_str() pointer: changing path_ during a test would invalidate that pointer.
    void SetUp() override {
        DialogServiceTest::SetUp();
        path_ = ConfigPath();
        std::remove(path_.c_str());
        CReportTypeDlg::s_configFile = path_.c_str();
    }
    std::string path_;
};

}  // namespace

// Each row opens the dialog with a start value, checks what it shows, makes the clicks and then
// compares both the member and the text written to the config file.
TEST_F(NamingDialogsTest, ReportTypeStoresTheChoiceOnlyWhenNotAskingAgain) {
    struct Case {
        int start;            // DefaultReportType before
        bool timeline, doNotAsk;  // shown at start
        int click;            // a radio to click, or 0
        bool toggleAsk;
        // The value expected after OK: 1 for timeline, 2 for detail, 0 for asking again. In the
        // fourth row a start of 2 opens on detail with the box ticked, and clicking timeline
        // stores 1.
        int stored;
    } cases[] = {
        {0, true, false, IDC_TYPE_DETAIL, false, 0},  // asking again stores 0 whatever is chosen
        {0, true, false, IDC_TYPE_DETAIL, true, 2},
        {1, true, true, 0, false, 1},
        {2, false, true, IDC_TYPE_TIMELINE, false, 1},
        {2, false, true, 0, true, 0},
    };
    for (const Case& c : cases) {
        CReportTypeDlg dlg(c.start);
        // The callback has to be registered before DoModal, which does not return until the dialog
        // closes. It runs inside that call, so capturing the loop's locals by reference is fine.
        WhenDialogUp("Type of report", [&](HWND d) {
            EXPECT_EQ(Checked(d, IDC_TYPE_TIMELINE), c.timeline);
            EXPECT_EQ(Checked(d, IDC_TYPE_DETAIL), !c.timeline);
            EXPECT_EQ(Checked(d, IDC_DO_NOT_ASK), c.doNotAsk);
            EXPECT_EQ(Visible(d, IDC_TYPE_PICTURE_TIMELINE), c.timeline);
            EXPECT_EQ(Visible(d, IDC_TYPE_PICTURE_DETAIL), !c.timeline);
            if (c.click) {
                Click(d, c.click);
                // The picture has to follow the radio at the click itself, before OK, so
                // visibility is checked again here.
                bool timeline = c.click == IDC_TYPE_TIMELINE;
                EXPECT_EQ(Visible(d, IDC_TYPE_PICTURE_TIMELINE), timeline);
                EXPECT_EQ(Visible(d, IDC_TYPE_PICTURE_DETAIL), !timeline);
            }
            if (c.toggleAsk) Click(d, IDC_DO_NOT_ASK);
            Click(d, IDOK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_defaultReportType, c.stored) << c.start;
        EXPECT_NE(ReadFile(path_).find("DefaultReportType=" + std::to_string(c.stored)), std::string::npos)
            << ReadFile(path_);
    }
    // Cancel stores nothing.
    std::remove(path_.c_str());
    // Starting from 1 gives the dialog a value it could write. The file has just been removed, so
    // an empty read means that Cancel wrote nothing.
    CReportTypeDlg dlg(1);
    WhenDialogUp("Type of report", [&](HWND d) { Click(d, IDCANCEL); });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(ReadFile(path_), "");
}

TEST_F(NamingDialogsTest, NewReportOffersTheKindsAndTakesTheirNames) {
    CNewReportDlg dlg;
    EXPECT_EQ(dlg.m_title, "New Report");
    WhenDialogUp("New Report", [&](HWND d) {
        HWND combo = ::GetDlgItem(d, IDC_REPORT_KIND);
        EXPECT_EQ(ComboTexts(combo),
                  (std::vector<std::string>{"Top Talker", "Top Sites", "Summary by Day", "Daily overview for users",
                                            "Daily overview for sites", "IP Table", "Blocked Users",
                                            "Blocked Sites"}));
        // Texts and command ids are parallel lists: row 1 is "Top Sites" with 32818, the same pair
        // that ReportCommandName is asked for below.
        EXPECT_EQ(ComboData(combo), (std::vector<int>{32817, 32818, 32834, 32854, 32855, 32833, 32896, 32897}));
        EXPECT_EQ(Text(d, IDC_REPORT_TITLE), "Top Talker");
        // Rows count from 0, so 6 is "Blocked Users" with command 32896. Choosing a kind replaces
        // the title; typing another title afterwards must leave the command alone, as the checks
        // after OK show.
        ChooseComboIndex(d, IDC_REPORT_KIND, 6);
        EXPECT_EQ(Text(d, IDC_REPORT_TITLE), "Blocked Users");
        ::SetDlgItemTextA(d, IDC_REPORT_TITLE, "Blocked this week");
        Click(d, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_title, "Blocked this week");
    EXPECT_EQ(dlg.m_commandId, 32896u);
    EXPECT_EQ(ReportCommandName(32818), "Top Sites");
    // An id that belongs to no report kind gives an empty name.
    EXPECT_EQ(ReportCommandName(1), "");
}

// Both dialogs are tried one character above their limit and then exactly at it. The limits
// differ: 31 for a new report, 32 for a rename.
TEST_F(NamingDialogsTest, TitlesAreLimited) {
    // The edit itself holds at most 31 characters; a longer text put there by a program is
    // refused by the check and the dialog stays.
    CNewReportDlg add;
    WhenDialogUp("New Report", [&](HWND d) {
        ::SendMessageA(::GetDlgItem(d, IDC_REPORT_TITLE), EM_LIMITTEXT, 100, 0);
        ::SetDlgItemTextA(d, IDC_REPORT_TITLE, std::string(32, 'x').c_str());
        Click(d, IDOK);
        EXPECT_EQ(boxes_.size(), 1u);
        EXPECT_TRUE(::IsWindow(d));
        ::SetDlgItemTextA(d, IDC_REPORT_TITLE, std::string(31, 'x').c_str());
        Click(d, IDOK);
    });
    ASSERT_EQ(add.DoModal(), IDOK);
    EXPECT_EQ(add.m_title, std::string(31, 'x'));

    CRenameDlg rename;
    rename.m_title = "Old";
    WhenDialogUp("Rename Report", [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_REPORT_TITLE), "Old");
        ::SetDlgItemTextA(d, IDC_REPORT_TITLE, std::string(33, 'y').c_str());
        Click(d, IDOK);
        // The boxes add up over the whole test: the first came from the new-report dialog, so the
        // refused rename makes two.
        EXPECT_EQ(boxes_.size(), 2u);
        ::SetDlgItemTextA(d, IDC_REPORT_TITLE, std::string(32, 'y').c_str());
        Click(d, IDOK);
    });
    ASSERT_EQ(rename.DoModal(), IDOK);
    EXPECT_EQ(rename.m_title, std::string(32, 'y'));
}
