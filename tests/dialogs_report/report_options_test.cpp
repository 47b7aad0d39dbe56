// The "Report" options dialog and its baseline and cost dialogs from their templates, driven
// with real messages inside their own modal loops; categories and groups from the sample
// service, colourings and applications from the configuration file.
#include "dialogs/report/report_options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "app/clock.h"
#include "app/settings.h"
#include "client/group_list.h"
#include "client/write_lock.h"
#include "res/resource.h"
#include "service_fixture.h"

namespace {

// A dialog left open by a failed assertion is cancelled, so the test cannot hang.
void Up(const char* caption, std::function<void(HWND)> body) {
    // The body is captured by value because it runs after Up has returned: a test registers it
    // first, and the modal loop started later by EditReportOptions brings up the dialog it acts
    // on. Locals that a body captures by reference must therefore live until that call ends.
    WhenDialogUp(caption, [body](HWND d) {
        body(d);
        // A failed ASSERT_ returns from the body alone, so control still reaches this check. The
        // cancel is posted, not sent, so the dialog's own loop handles it after the callback has
        // finished.
        if (::testing::Test::HasFatalFailure()) ::PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
}

// Reads back what the code under test stored. The ".\\" is needed because the profile functions
// look for a bare file name in the Windows directory. A missing key gives an empty string, which
// atol and atof turn into 0.
std::string Pref(const char* key) {
    char text[64] = {};
    ::GetPrivateProfileStringA("Preferences", key, "", text, sizeof text, ".\\dvg.cfg");
    return text;
}

std::string Caption(HWND wnd) {
    char text[128] = {};
    ::GetWindowTextA(wnd, text, sizeof text);
    return text;
}

std::string Text(HWND dialog, int id) { return Caption(::GetDlgItem(dialog, id)); }

// Returns the item data, not the index, of the current choice. With nothing selected it gives -999
// and not -1, because -1 is real item data for "All Applications" in the bandwidth test.
int SelectedData(HWND dialog, int id) {
    HWND combo = ::GetDlgItem(dialog, id);
    LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return sel < 0 ? -999 : static_cast<int>(::SendMessageA(combo, CB_GETITEMDATA, sel, 0));
}

// Window rectangles are in screen coordinates, so the bottom of the dialog and the bottom of one
// of its controls can be compared directly.
int Bottom(HWND wnd) {
    RECT r;
    ::GetWindowRect(wnd, &r);
    return r.bottom;
}

// The defaults of the Top Talker command.
ReportRequest TopTalker() {
    ReportRequest r;
    r.commandId = 32817;
    r.flagsA = 4;
    // The tests below show two of these bits: 0x40000 goes when Exclude Intranet is unticked, and
    // 0x80000 follows Main Destination. Clearing the first of them gives 0x90000.
    r.flagsB = 0xD0000;
    r.subMode = 3;
    return r;
}

class ReportOptionsTest : public DialogServiceTest {
protected:
    // The fixture's own setup runs first, then the file is truncated and rewritten, so preferences
    // saved by an earlier test are gone. The four colourings and three applications are counted by
    // the tests, and their keys come back as item data; changing this text means changing those
    // expectations.
    void SetUp() override {
        DialogServiceTest::SetUp();
        std::ofstream cfg("dvg.cfg", std::ios::trunc);
        cfg << "[Coloring]\r\n2=In/Out traffic\r\n3=Application\r\n4=Categories\r\n5=Rating\r\n"
               "[Traffics]\r\n0=Any\r\n80=Web\r\n21=FTP\r\n";
        // The Set Cost dialog builds its unit label from this symbol; the test there expects
        // "$/hour".
        std::strcpy(g_currencySymbol, "$");
    }
    // Reads the clock again at each call, so a value the dialog took a moment earlier may differ
    // slightly. Comparisons with it go through Near for that reason.
    int32_t Now() const { return static_cast<int32_t>(DvgTime()); }
};

}  // namespace

TEST_F(ReportOptionsTest, OpensCollapsedFromTheRequestAndGrowsOnAdvanced) {
    ReportRequest request = TopTalker();
    // Without this flag, a dialog that never came up under the expected caption would skip the
    // checks in the body unnoticed.
    bool ran = false;
    Up("Top Talker", [&](HWND d) {
        ran = true;
        EXPECT_TRUE(Checked(d, IDC_LAST_HOUR));
        EXPECT_TRUE(Checked(d, IDC_VIEW_BAR_CHART));
        EXPECT_TRUE(Checked(d, IDC_MEASURE_TIME));
        EXPECT_TRUE(Checked(d, IDC_FILTER_ALL));
        EXPECT_TRUE(Checked(d, IDC_SHOW_ALL_USERS));
        EXPECT_FALSE(Enabled(d, IDC_SINCE));
        EXPECT_FALSE(Enabled(d, IDC_UNTIL));
        EXPECT_FALSE(Enabled(d, IDC_FILTER_COMBO));
        EXPECT_FALSE(Enabled(d, IDC_GROUPS_BUTTON));
        EXPECT_TRUE(Enabled(d, IDC_COLOR_COMBO));
        EXPECT_EQ(ComboTexts(::GetDlgItem(d, IDC_COLOR_COMBO)).size(), 4u);
        // 5 is the key of "Rating" in the [Coloring] section, not a position: the list has four
        // entries, so its last index is 3.
        EXPECT_EQ(SelectedData(d, IDC_COLOR_COMBO), 5);
        EXPECT_EQ(ComboTexts(::GetDlgItem(d, IDC_FILTER_COMBO)).size(), 24u) << "the site categories";
        EXPECT_TRUE(Checked(d, IDC_EXCLUDE_INTRANET));
        EXPECT_TRUE(Checked(d, IDC_MAIN_DESTINATION));
        EXPECT_TRUE(Near(DateOf(d, IDC_SINCE), Now() - 3600));
        EXPECT_TRUE(Near(DateOf(d, IDC_UNTIL), Now()));
        // Collapsed: below the Advanced button nothing shows; no traffic type at all.
        EXPECT_TRUE(Visible(d, IDC_ADVANCED));
        EXPECT_FALSE(Visible(d, IDC_INCLUDE_BASELINE));
        EXPECT_FALSE(Visible(d, IDC_SHOW_GROUPS));
        // The window itself must shrink, not just hide its lower controls. The 30 pixels leave
        // room for the margin and frame below the button.
        EXPECT_LT(Bottom(d), Bottom(::GetDlgItem(d, IDC_ADVANCED)) + 30);
        Click(d, IDC_ADVANCED);
        EXPECT_TRUE(Visible(d, IDC_INCLUDE_BASELINE));
        EXPECT_TRUE(Visible(d, IDC_SET_COST));
        EXPECT_FALSE(Visible(d, IDC_TRAFFIC_BOX));
        EXPECT_FALSE(Visible(d, IDC_TRAFFIC_IP_CHECK));
        // Growing is one way: once expanded, the dialog offers no click to collapse it again.
        EXPECT_FALSE(Enabled(d, IDC_ADVANCED));
        EXPECT_GT(Bottom(d), Bottom(::GetDlgItem(d, IDC_SET_COST)));

        // A specific range must end after it starts.
        Click(d, IDC_SPECIFIC_RANGE);
        EXPECT_TRUE(Enabled(d, IDC_SINCE));
        EXPECT_TRUE(Enabled(d, IDC_UNTIL));
        // Both ends get the same second, which tests the boundary: equal dates are refused, so the
        // start must be strictly earlier.
        SetDate(d, IDC_SINCE, 1650000000);
        SetDate(d, IDC_UNTIL, 1650000000);
        Click(d, IDOK);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "<Since> should be before <Until>");
        // The refusal leaves the dialog open with its contents, so the body goes on in the same
        // window and corrects the end to two hours after the start (7200 seconds).
        EXPECT_TRUE(::IsWindow(d));
        SetDate(d, IDC_UNTIL, 1650007200);
        Click(d, IDC_MEASURE_VOLUME);
        // Index 0 is "In/Out traffic", whose item data is 2; that number, not the index, arrives
        // in colorScheme.
        ChooseComboIndex(d, IDC_COLOR_COMBO, 0);
        Click(d, IDOK);
    });
    // Runs the modal loop in which the body above acts, and returns true once OK is accepted. The
    // request is checked after this call because the body works on the controls alone.
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(Near(request.start, 1650000000));
    EXPECT_TRUE(Near(request.end, 1650007200));
    EXPECT_EQ(request.reportKind, 1u);
    // Choosing volume adds bit 0 to the preset: 4 | 1 = 5. The other bits stay as they were.
    EXPECT_EQ(request.flagsA, 5u);
    EXPECT_EQ(request.colorScheme, 2u);
    EXPECT_EQ(request.flagsB, 0xD0000u);
    EXPECT_EQ(request.filterDimension, 1u);
    EXPECT_EQ(request.idCount, 0u);
}

TEST_F(ReportOptionsTest, BaselineAndCostFollowTheView) {
    ::WritePrivateProfileStringA("Preferences", "DefaultBaseCode", "2", ".\\dvg.cfg");
    ::WritePrivateProfileStringA("Preferences", "DefaultBaseDate", "1600000000", ".\\dvg.cfg");
    // This request carries no baseline of its own, so the period and date expected at the end can
    // come from nowhere but the two preferences just written.
    ReportRequest request = TopTalker();
    // Kind 1 opens as a bar chart and kind 2 as a table, the value expected after the switch
    // below.
    request.reportKind = 1;
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        EXPECT_FALSE(Enabled(d, IDC_CHOOSE_BASELINE));
        // Include Baseline on a bar chart switches to the table.
        Click(d, IDC_INCLUDE_BASELINE);
        EXPECT_TRUE(Checked(d, IDC_INCLUDE_BASELINE));
        EXPECT_TRUE(Checked(d, IDC_VIEW_TABLE));
        EXPECT_FALSE(Checked(d, IDC_VIEW_BAR_CHART));
        EXPECT_TRUE(Enabled(d, IDC_CHOOSE_BASELINE));
        // The colouring belongs to the chart, so its combo is disabled while the table is chosen
        // and enabled again on the way back.
        EXPECT_FALSE(Enabled(d, IDC_COLOR_COMBO));
        Click(d, IDC_INCLUDE_COST);
        EXPECT_TRUE(Enabled(d, IDC_SET_COST));
        // Back to the bar chart: both are switched off.
        Click(d, IDC_VIEW_BAR_CHART);
        EXPECT_FALSE(Checked(d, IDC_INCLUDE_BASELINE));
        EXPECT_FALSE(Checked(d, IDC_INCLUDE_COST));
        EXPECT_FALSE(Enabled(d, IDC_CHOOSE_BASELINE));
        EXPECT_FALSE(Enabled(d, IDC_SET_COST));
        EXPECT_TRUE(Enabled(d, IDC_COLOR_COMBO));
        // Ticking either option again from the bar chart must bring the table back, so the dialog
        // ends with both options and kind 2.
        Click(d, IDC_INCLUDE_BASELINE);
        Click(d, IDC_INCLUDE_COST);
        EXPECT_TRUE(Checked(d, IDC_VIEW_TABLE));
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.reportKind, 2u);
    // The two option bits are added on top of the preset, which must come through unchanged.
    EXPECT_EQ(request.flagsB, 0xD0000u | RQB_COMPARISON | RQB_COST);
    EXPECT_EQ(request.comparisonPeriod, 2u) << "DefaultBaseCode";
    EXPECT_EQ(request.comparisonDate, 1600000000);
    EXPECT_EQ(request.costPerHour, 10.0) << "DefaultCost's default";
}

TEST_F(ReportOptionsTest, ChooseBaselineAndSetCostRememberTheirValues) {
    ReportRequest request = TopTalker();
    request.reportKind = 2;
    request.flagsB |= RQB_COMPARISON | RQB_COST;
    request.comparisonPeriod = 1;
    request.costPerHour = 3;
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        // Fatal on purpose: with the button disabled the inner dialog would not open, and the
        // checks nested below would not run.
        ASSERT_TRUE(Enabled(d, IDC_CHOOSE_BASELINE));
        // The inner callback has to be registered before the click that opens its dialog, since
        // that dialog runs a modal loop of its own.
        Up("Choose Baseline", [&](HWND b) {
            // Period 1 stands for the previous week. The choices further down show 3 for a
            // specified date.
            EXPECT_TRUE(Checked(b, IDC_BASE_PREVIOUS_WEEK));
            EXPECT_FALSE(Enabled(b, IDC_BASE_DATE));
            EXPECT_TRUE(Near(DateOf(b, IDC_BASE_DATE), Now())) << "no date yet: now";
            Click(b, IDC_BASE_SPECIFY_DATE);
            EXPECT_TRUE(Enabled(b, IDC_BASE_DATE));
            SetDate(b, IDC_BASE_DATE, 1640000000);
            // Moving to another choice disables the date but must not lose it: after returning to
            // Specify Date, the 1640000000 set before is what reaches the request.
            Click(b, IDC_BASE_PREVIOUS_MONTH);
            EXPECT_FALSE(Enabled(b, IDC_BASE_DATE));
            Click(b, IDC_BASE_SPECIFY_DATE);
            Click(b, IDOK);
        });
        Click(d, IDC_CHOOSE_BASELINE);
        Up("Set Cost", [&](HWND c) {
            EXPECT_EQ(Text(c, IDC_COST_UNIT), "$/hour");
            EXPECT_EQ(Text(c, IDC_COST_PER_HOUR), "3");
            ::SetDlgItemTextA(c, IDC_COST_PER_HOUR, "-2.5");
            Click(c, IDOK);
        });
        Click(d, IDC_SET_COST);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    // OK in the inner dialog does two things: it fills the request once the outer dialog is
    // accepted too, and it stores the period and date as the defaults for later reports.
    EXPECT_EQ(request.comparisonPeriod, 3u);
    EXPECT_TRUE(Near(request.comparisonDate, 1640000000));
    EXPECT_EQ(request.costPerHour, -2.5) << "the request takes the cost as entered";
    EXPECT_EQ(Pref("DefaultBaseCode"), "3");
    EXPECT_TRUE(Near(std::atol(Pref("DefaultBaseDate").c_str()), 1640000000));
    EXPECT_EQ(std::atof(Pref("DefaultCost").c_str()), 0.0) << "a negative cost is remembered as 0";
    // A stored 0 counts as a value. The built-in 10 applies when the key is absent, not when it
    // reads as zero.
    EXPECT_EQ(ReadDefaultCost(), 0.0);

    // Cancel in the small dialogs changes nothing.
    WriteDefaultBaseCode(1);
    // The file now says 1 while the request still says 3, and the day picked here is neither. Both
    // numbers must survive, which shows that the inner Cancel wrote to neither place.
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        Up("Choose Baseline", [&](HWND b) {
            Click(b, IDC_BASE_PREVIOUS_DAY);
            Click(b, IDCANCEL);
        });
        Click(d, IDC_CHOOSE_BASELINE);
        // The outer dialog is accepted, so the unchanged period is due to the inner Cancel and not
        // to a cancelled edit.
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.comparisonPeriod, 3u);
    EXPECT_EQ(Pref("DefaultBaseCode"), "1");
}

TEST_F(ReportOptionsTest, IntranetAndMainDestination) {
    ReportRequest request = TopTalker();
    request.reportKind = 1;
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        Click(d, IDC_EXCLUDE_INTRANET);  // now unchecked: volume by application, no destination
        EXPECT_TRUE(Checked(d, IDC_MEASURE_VOLUME));
        EXPECT_EQ(SelectedData(d, IDC_COLOR_COMBO), 3);
        EXPECT_FALSE(Checked(d, IDC_MAIN_DESTINATION));
        // Unticking the exclusion also unticks the destination, so the slow combination does not
        // arise and no warning appears. Ticking the destination again creates it.
        EXPECT_TRUE(boxes_.empty());
        Click(d, IDC_MAIN_DESTINATION);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "Combination of Intranet and Show Destination may impact report performance.");
        EXPECT_TRUE(Checked(d, IDC_MAIN_DESTINATION)) << "a warning only";
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    // 0xD0000 without 0x40000 is 0x90000. The destination bit 0x80000 was switched off by the
    // first click and on again by the second.
    EXPECT_EQ(request.flagsB, 0x90000u);
    EXPECT_EQ(request.flagsA, 5u);
    EXPECT_EQ(request.colorScheme, 3u);
}

TEST_F(ReportOptionsTest, ConfigureHoldsTheTimeRange) {
    ReportRequest request = TopTalker();
    // A start of 1 acts as a marker for the specific range, not as a time. Negative starts are
    // seconds back from now, such as -86400 for the last day.
    request.start = 1;
    Up("Configure", [&](HWND d) {
        EXPECT_TRUE(Checked(d, IDC_SPECIFIC_RANGE));
        for (int id : {IDC_LAST_HOUR, IDC_LAST_DAY, IDC_LAST_WEEK, IDC_LAST_MONTH, IDC_SPECIFIC_RANGE})
            EXPECT_FALSE(Enabled(d, id)) << id;
        EXPECT_TRUE(Enabled(d, IDC_SINCE));
        EXPECT_TRUE(Near(DateOf(d, IDC_SINCE), Now() - 3600)) << "the dates are never taken from the request";
        Click(d, IDOK);
    });
    // With 0x81 as the second argument the dialog is titled "Configure" and its range choices are
    // locked; with 0 it carries the report's name.
    ASSERT_TRUE(EditReportOptions(request, 0x81));
    EXPECT_TRUE(Near(request.start, Now() - 3600));
    EXPECT_TRUE(Near(request.end, Now()));

    // An absolute start opens as Last Hour.
    request.start = 1650000000;
    Up("Configure", [&](HWND d) {
        EXPECT_TRUE(Checked(d, IDC_LAST_HOUR));
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0x81));
    // Last Hour is stored relative to the time of the report, as -3600 and 0, whereas the specific
    // range above gave absolute times.
    EXPECT_EQ(request.start, -3600);
    EXPECT_EQ(request.end, 0);
}

TEST_F(ReportOptionsTest, CancelKeepsOnlyTheCommandsPreset) {
    ReportRequest request = TopTalker();
    request.commandId = 32834;  // Summary by Day: a table
    request.flagsB = 0x50000;
    // One day is 86400 seconds, so the dialog must open on Last Day.
    request.start = -86400;
    Up("Summary by Day", [&](HWND d) {
        EXPECT_TRUE(Checked(d, IDC_VIEW_TABLE));
        EXPECT_FALSE(Enabled(d, IDC_VIEW_BAR_CHART));
        EXPECT_FALSE(Enabled(d, IDC_INCLUDE_BASELINE));
        EXPECT_TRUE(Checked(d, IDC_LAST_DAY));
        // A different range is picked before cancelling; if Cancel wrote anything back, the start
        // would no longer be -86400.
        Click(d, IDC_LAST_WEEK);
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditReportOptions(request, 0));
    // This one change survives Cancel: the command permits a table alone, and kind 2 is put into
    // the request whatever button closes the dialog.
    EXPECT_EQ(request.reportKind, 2u);
    EXPECT_EQ(request.start, -86400);
    EXPECT_EQ(request.flagsB, 0x50000u);
}

TEST_F(ReportOptionsTest, GroupsChosenOrEveryGroup) {
    // One of the five group ids of the sample service, which run from 0x7FFF0001 to 0x7FFF0005.
    const uint32_t old[] = {0x7FFF0004};
    ReportRequest request = TopTalker();
    ASSERT_TRUE(request.SetIds(old, 1));
    Up("Top Talker", [&](HWND d) {
        // Ids in the request without the RQA_GROUPS flag mean users within those groups, and the
        // dialog derives its opening choice from that.
        EXPECT_TRUE(Checked(d, IDC_SHOW_USERS_IN_GROUPS));
        Click(d, IDC_ADVANCED);
        EXPECT_TRUE(Enabled(d, IDC_GROUPS_BUTTON));
        Click(d, IDC_SHOW_ALL_USERS);
        EXPECT_FALSE(Enabled(d, IDC_GROUPS_BUTTON));
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.idCount, 0u) << "all users: the old ids go";
    // Count and pointer must be cleared together, so no stale list remains behind a count of zero.
    EXPECT_EQ(request.ids, nullptr);

    // Show Groups without a choice takes every group of the service, in its order.
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        Click(d, IDC_SHOW_GROUPS);
        EXPECT_TRUE(Enabled(d, IDC_GROUPS_BUTTON));
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.flagsA & RQA_GROUPS, RQA_GROUPS);
    // The count is checked fatally before the ids are read, because the loop would otherwise run
    // past a shorter list.
    ASSERT_EQ(request.idCount, 5u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(request.ids[i], 0x7FFF0001u + i);

    // Groups... picks some: the dialog keeps them.
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        Up("Select Groups", [&](HWND g) {
            HWND list = ::GetDlgItem(g, IDC_SELECT_GROUPS_LIST);
            EXPECT_EQ(::SendMessageA(list, LB_GETSELCOUNT, 0, 0), 5) << "preselected from the request";
            ::SendMessageA(list, LB_SETSEL, FALSE, -1);
            // A start of -1 searches the list from the top. If the name were not found, the -1
            // returned would select the whole list in the next call, and the count of one expected
            // below would fail.
            LRESULT accounting = ::SendMessageA(list, LB_FINDSTRINGEXACT, WPARAM(-1), LPARAM("Accounting"));
            ::SendMessageA(list, LB_SETSEL, TRUE, accounting);
            Click(g, IDOK);
        });
        Click(d, IDC_GROUPS_BUTTON);
        // Changing from groups to users in groups clears RQA_GROUPS but keeps the picked ids,
        // since both choices use the same list.
        Click(d, IDC_SHOW_USERS_IN_GROUPS);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.flagsA & RQA_GROUPS, 0u);
    ASSERT_EQ(request.idCount, 1u);
    EXPECT_EQ(request.ids[0], 0x7FFF0003u);
}

TEST_F(ReportOptionsTest, NoGroupsAreRefused) {
    Login("admin");
    {
        CGroupList groups;
        ASSERT_TRUE(groups.Load(true));
        // The ids are collected before the first deletion, so the walk does not depend on a list
        // that is shrinking under it. It starts from 0, and each call moves the id on.
        std::vector<uint32_t> ids;
        uint32_t id = 0;
        while (groups.GetNextGroupId(id)) ids.push_back(id);
        for (uint32_t g : ids) groups.DeleteGroup(g);
        // The deletions take effect for the dialog through this save; until then they exist in the
        // local list alone.
        ASSERT_TRUE(groups.Save());
    }
    ReportRequest request = TopTalker();
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        Click(d, IDC_SHOW_USERS_IN_GROUPS);
        // Earlier messages are dropped so that the last box is the one OK produced.
        boxes_.clear();
        Click(d, IDOK);
        // An empty group list may come with the request's own error first.
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_.back().text,
                  "No groups are available for report. \nPlease create groups by using the Tools -> Groups option.");
        EXPECT_TRUE(::IsWindow(d));
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(EditReportOptions(request, 0));
}

TEST_F(ReportOptionsTest, RestrictedLoginCannotChooseGroups) {
    // Must be set before the dialog opens, because the controls are already expected to be
    // disabled when the body runs. The value is the id of the first sample group.
    g_loginRestriction = 0x7FFF0001;
    ReportRequest request = TopTalker();
    Up("Top Talker", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        for (int id : {IDC_SHOW_ALL_USERS, IDC_SHOW_USERS_IN_GROUPS, IDC_SHOW_GROUPS, IDC_GROUPS_BUTTON})
            EXPECT_FALSE(Enabled(d, id)) << id;
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
}

TEST_F(ReportOptionsTest, TrafficTypesOverviewAndSingleProtocol) {
    ReportRequest request;
    // This command shows traffic types as check boxes, so both protocols can be reported together.
    // Command 32901 below uses radio buttons and allows one.
    request.commandId = 32903;
    request.flagsA = 5;
    request.flagsB = 0x90000;
    request.colorScheme = 6;
    request.reportKind = 2;
    Up("Traffic Types Overview", [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_VIEW_BAR_CHART), "3D Chart");
        EXPECT_FALSE(Visible(d, IDC_MEASURE_BOX));
        EXPECT_FALSE(Visible(d, IDC_MEASURE_TIME));
        Click(d, IDC_ADVANCED);
        EXPECT_TRUE(Visible(d, IDC_TRAFFIC_BOX));
        EXPECT_TRUE(Visible(d, IDC_TRAFFIC_IP_CHECK));
        EXPECT_FALSE(Visible(d, IDC_TRAFFIC_IP_RADIO));
        EXPECT_TRUE(Checked(d, IDC_TRAFFIC_IP_CHECK));
        EXPECT_TRUE(Checked(d, IDC_TRAFFIC_IPX_CHECK));
        // With both boxes clear there is nothing to report and OK is refused. Ticking IPX alone is
        // enough, and changes colour scheme 6 to 7.
        Click(d, IDC_TRAFFIC_IP_CHECK);
        Click(d, IDC_TRAFFIC_IPX_CHECK);
        Click(d, IDOK);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "No traffic type is selected.");
        Click(d, IDC_TRAFFIC_IPX_CHECK);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.colorScheme, 7u) << "IPX sockets";
    EXPECT_EQ(request.bothProtocols, 0);
    EXPECT_EQ(request.trafficView, 2);

    // The request now holds IPX alone, yet accepting the dialog untouched yields both protocols:
    // the boxes start ticked again and are not restored from the last choice. They count even
    // while the dialog is collapsed.
    Up("Traffic Types Overview", [&](HWND d) { Click(d, IDOK); });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.colorScheme, 6u);
    EXPECT_EQ(request.bothProtocols, 1) << "both protocols";

    request.commandId = 32901;
    Up("Traffic Types by Users", [&](HWND d) {
        Click(d, IDC_ADVANCED);
        EXPECT_FALSE(Visible(d, IDC_TRAFFIC_IP_CHECK));
        EXPECT_TRUE(Visible(d, IDC_TRAFFIC_IP_RADIO));
        EXPECT_TRUE(Checked(d, IDC_TRAFFIC_IP_RADIO));
        Click(d, IDC_TRAFFIC_IPX_RADIO);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.colorScheme, 7u);
    EXPECT_EQ(request.bothProtocols, 0);
}

TEST_F(ReportOptionsTest, BandwidthChoosesAnApplication) {
    ReportRequest request;
    request.commandId = 32915;
    // Bit 0x20 goes with Utilization. Choosing volume clears it and leaves bit 0, so 0x10000021
    // becomes 0x10000001.
    request.flagsA = 0x10000021;
    request.flagsB = 0x50000;
    request.filterDimension = 3;
    // As a signed number this is -1, the item data of "All Applications", so that entry opens
    // selected.
    request.filterValue = 0xFFFFFFFF;
    request.colorScheme = 13;
    request.reportKind = 1;
    Up("Bandwidth", [&](HWND d) {
        EXPECT_EQ(Text(d, IDC_MEASURE_TIME), "Utilization");
        EXPECT_TRUE(Checked(d, IDC_MEASURE_TIME));
        Click(d, IDC_ADVANCED);
        EXPECT_EQ(Text(d, IDC_FILTER_SPECIFIC), "Application");
        EXPECT_TRUE(Checked(d, IDC_FILTER_SPECIFIC));
        EXPECT_FALSE(Enabled(d, IDC_FILTER_ALL));
        EXPECT_TRUE(Enabled(d, IDC_FILTER_SPECIFIC));
        EXPECT_TRUE(Enabled(d, IDC_FILTER_COMBO));
        HWND combo = ::GetDlgItem(d, IDC_FILTER_COMBO);
        std::vector<std::string> texts = ComboTexts(combo);
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0], "All Applications");
        EXPECT_EQ(ComboData(combo)[0], -1);
        EXPECT_EQ(SelectedData(d, IDC_FILTER_COMBO), -1);
        EXPECT_FALSE(Enabled(d, IDC_VIEW_TABLE));
        EXPECT_FALSE(Enabled(d, IDC_COLOR_COMBO));
        // The position is looked up by text so the test does not rely on the order of the list.
        // The fatal check below stops it from choosing index -1.
        int web = -1;
        for (size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == "Web") web = static_cast<int>(i);
        ASSERT_GE(web, 0);
        ChooseComboIndex(d, IDC_FILTER_COMBO, web);
        Click(d, IDC_MEASURE_VOLUME);
        Click(d, IDOK);
    });
    ASSERT_TRUE(EditReportOptions(request, 0));
    EXPECT_EQ(request.filterDimension, 3u);
    // The port key of "Web" in the [Traffics] section, taken from the item data of the chosen
    // entry.
    EXPECT_EQ(request.filterValue, 80u);
    EXPECT_EQ(request.flagsA, 0x10000001u);
    EXPECT_TRUE(LinesOf(12).empty()) << "applications come from the file, not the categories";
}

TEST_F(ReportOptionsTest, ReportNamesAndRememberedDefaults) {
    EXPECT_STREQ(LoadReportName(32818), "Top Sites");
    const char* first = LoadReportName(32817);
    EXPECT_STREQ(first, "Top Talker");
    // An unknown command gives an empty string and not a null pointer; EXPECT_STREQ tells the two
    // apart.
    EXPECT_STREQ(LoadReportName(0), "");
    // Compares addresses, not text. A caller must copy a name before asking for the next one, or
    // it will see the later name.
    EXPECT_EQ(first, LoadReportName(32818)) << "one shared buffer";

    // With the file gone the built-in defaults show: code 0, the current time and a cost of 10.
    // The writes below create the file again.
    std::remove("dvg.cfg");
    EXPECT_EQ(ReadDefaultBaseCode(), 0);
    EXPECT_TRUE(Near(ReadDefaultBaseDate(), Now()));
    EXPECT_EQ(ReadDefaultCost(), 10.0);
    // A zero date is replaced by the current time when it is stored, so the file does not end up
    // holding 0.
    WriteDefaultBaseDate(0);
    EXPECT_TRUE(Near(std::atol(Pref("DefaultBaseDate").c_str()), Now()));
    WriteDefaultCost(12.5);
    EXPECT_EQ(ReadDefaultCost(), 12.5);
    WriteDefaultBaseCode(2);
    EXPECT_EQ(Pref("DefaultBaseCode"), "2");
}
