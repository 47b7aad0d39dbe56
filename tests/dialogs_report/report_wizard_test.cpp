// The report wizard over the real wizard-mode property sheet, its pages stepped with
// PSM_PRESSBUTTON and their controls clicked; the request it ends with read back.
#include "dialogs/report/report_wizard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "app/clock.h"
#include "client/group_list.h"
#include "res/resource.h"
#include "service_fixture.h"

namespace {

// A dialog left open by a failed assertion is cancelled, so the test cannot hang.
void Up(const char* caption, std::function<void(HWND)> body) {
    // The body is held by value because it runs later, inside the modal loop of DoModal. Each test
    // therefore registers its steps before it starts the wizard.
    WhenDialogUp(caption, [body](HWND d) {
        body(d);
        if (::testing::Test::HasFatalFailure()) ::PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
}

// Control ids of the sheet's own buttons, for looking up their windows. The PSBTN_ codes used for
// pressing them are a separate numbering and cannot stand in for these.
constexpr int kBack = 0x3023, kNext = 0x3024, kFinish = 0x3025;

// Each step puts another page window in front, so the handle is fetched again after a move and not
// kept.
HWND Page(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }

int PageIndex(HWND sheet) {
    HWND page = Page(sheet);
    return page ? static_cast<int>(::SendMessageA(sheet, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0)) : -1;
}

// The press is sent and so handled at once; the pumping afterwards lets posted messages settle
// before the test looks at the new page.
void Press(HWND sheet, int button) {
    ::SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
    PumpMessages(2);
}

RECT Rect(HWND sheet, int id) {
    RECT r{};
    ::GetWindowRect(::GetDlgItem(sheet, id), &r);
    return r;
}

std::string Caption(HWND wnd) {
    char text[128] = {};
    ::GetWindowTextA(wnd, text, sizeof text);
    return text;
}

class ReportWizardTest : public DialogServiceTest {
protected:
    void SetUp() override {
        DialogServiceTest::SetUp();
        std::ofstream cfg("dvg.cfg", std::ios::trunc);
        // Both values differ from the built-in 0 and 10, so a test can tell whether the file was
        // read.
        cfg << "[Preferences]\r\nDefaultBaseCode=1\r\nDefaultCost=7.5\r\n";
    }
    int32_t Now() const { return static_cast<int32_t>(DvgTime()); }
};

}  // namespace

TEST_F(ReportWizardTest, FinishOnTheFirstPageGivesTheDefaults) {
    CWizRep wizard;
    EXPECT_EQ(wizard.GetPageCount(), 7);
    EXPECT_STREQ(CwzFilter::classCwzFilter.m_lpszClassName, "CwzFilter");
    bool ran = false;
    Up("Users or Sites", [&](HWND d) {
        ran = true;
        EXPECT_EQ(PageIndex(d), 0);
        EXPECT_EQ(Caption(Page(d)), "Users or Sites");
        EXPECT_FALSE(Enabled(d, kBack));
        EXPECT_TRUE(Enabled(d, kNext));
        // Finish shows beside Next; Cancel moved to the left of Back.
        EXPECT_TRUE(Visible(d, kFinish));
        EXPECT_TRUE(Enabled(d, kFinish));
        RECT back = Rect(d, kBack), next = Rect(d, kNext), finish = Rect(d, kFinish), cancel = Rect(d, IDCANCEL);
        int width = back.right - back.left;
        // Cancel starts nine eighths of a button width left of Back. With a width of 80 that is 90
        // pixels, which leaves a gap of 10 between the two buttons.
        EXPECT_EQ(cancel.left, back.left - width * 9 / 8);
        EXPECT_LT(cancel.right, back.left);
        EXPECT_GE(finish.left, next.right);
        EXPECT_EQ(cancel.top, back.top);
        // Every button lies inside the sheet, Help beside Finish.
        RECT client, help = Rect(d, IDHELP);
        GetClientRect(d, &client);
        EXPECT_TRUE(Visible(d, IDHELP));
        EXPECT_GE(cancel.left, 0);
        EXPECT_LE(help.right, client.right);
        EXPECT_GE(help.left, finish.right);
        EXPECT_TRUE(Checked(Page(d), IDC_WZ_USERS));
        // Finishing here leaves six pages unvisited, so the request must already hold a usable
        // default for each of them.
        Press(d, PSBTN_FINISH);
    });
    EXPECT_EQ(wizard.DoModal(), IDOK);
    EXPECT_TRUE(ran);
    const ReportRequest& r = wizard.m_request;
    EXPECT_EQ(r.commandId, 0u);
    EXPECT_EQ(r.flagsA, 0x4u);
    EXPECT_EQ(r.flagsB, 0xD0000u);
    EXPECT_EQ(r.reportKind, 1u);
    EXPECT_EQ(r.subMode, 3u);
    EXPECT_EQ(r.colorScheme, 5u);
    EXPECT_EQ(r.start, -3600);
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.idCount, 0u);
    // The file says 7.5, but the preferences are not applied unless cost or baseline is switched
    // on. The period stays 0 for the same reason.
    EXPECT_EQ(r.costPerHour, 10.0);
    EXPECT_EQ(r.comparisonPeriod, 0u);
}

TEST_F(ReportWizardTest, EveryPageStepByStep) {
    CWizRep wizard;
    Up("Users or Sites", [&](HWND d) {
        Click(Page(d), IDC_WZ_SITES);
        Press(d, PSBTN_NEXT);
        // The caption checks are fatal because the next click addresses a control by id on the
        // current page; on a wrong page the remaining steps would make no sense.
        ASSERT_EQ(Caption(Page(d)), "Report Type");
        EXPECT_TRUE(Enabled(d, kBack));
        Click(Page(d), IDC_VIEW_TABLE);
        Press(d, PSBTN_NEXT);
        ASSERT_EQ(Caption(Page(d)), "Measure");
        Click(Page(d), IDC_MEASURE_VOLUME);
        Press(d, PSBTN_NEXT);
        ASSERT_EQ(Caption(Page(d)), "Show User or Group");
        EXPECT_FALSE(Enabled(Page(d), IDC_GROUPS_BUTTON));
        Click(Page(d), IDC_SHOW_GROUPS);
        EXPECT_TRUE(Enabled(Page(d), IDC_GROUPS_BUTTON));
        Press(d, PSBTN_NEXT);  // no group chosen: every group
        ASSERT_EQ(Caption(Page(d)), "Time Interval");
        // The handle is kept so that the refused step can be shown to leave this same page in
        // front.
        HWND time = Page(d);
        EXPECT_TRUE(Checked(time, IDC_LAST_HOUR));
        EXPECT_FALSE(Enabled(time, IDC_SINCE));
        Click(time, IDC_SPECIFIC_RANGE);
        EXPECT_TRUE(Enabled(time, IDC_SINCE));
        EXPECT_TRUE(Enabled(time, IDC_UNTIL));
        Press(d, PSBTN_NEXT);  // both dates as the page was made: refused
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "<Since> should be before <Until>");
        EXPECT_EQ(Page(d), time);
        SetDate(time, IDC_SINCE, 1650000000);
        // One day after the start: 1650000000 + 86400.
        SetDate(time, IDC_UNTIL, 1650086400);
        Press(d, PSBTN_NEXT);
        ASSERT_EQ(Caption(Page(d)), "Report Coloring");
        EXPECT_TRUE(Checked(Page(d), IDC_COLOR_RATING));
        Click(Page(d), IDC_COLOR_INOUT);
        Press(d, PSBTN_NEXT);
        ASSERT_EQ(Caption(Page(d)), "Report Options");
        HWND options = Page(d);
        EXPECT_FALSE(Enabled(d, kNext));
        EXPECT_TRUE(Enabled(d, kBack));
        EXPECT_TRUE(Checked(options, IDC_EXCLUDE_INTRANET));
        EXPECT_TRUE(Checked(options, IDC_MAIN_DESTINATION));
        EXPECT_TRUE(Enabled(options, IDC_INCLUDE_BASELINE)) << "a table";
        EXPECT_FALSE(Enabled(options, IDC_CHOOSE_BASELINE));
        Click(options, IDC_INCLUDE_BASELINE);
        EXPECT_TRUE(Enabled(options, IDC_CHOOSE_BASELINE));
        Click(options, IDC_INCLUDE_COST);
        EXPECT_TRUE(Enabled(options, IDC_SET_COST));
        // The box was ticked by default, so this click takes 0x80000 out of 0xD0000 and leaves the
        // 0x50000 expected below.
        Click(options, IDC_MAIN_DESTINATION);
        Press(d, PSBTN_FINISH);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK);
    const ReportRequest& r = wizard.m_request;
    // The default 4 plus 1 for volume; the choices of sites and groups account for the remaining 2
    // and 8.
    EXPECT_EQ(r.flagsA, 0xFu);
    // 0x200000 is the baseline bit and 0x400000 the cost bit, both added on the last page.
    EXPECT_EQ(r.flagsB, 0x50000u | 0x200000u | 0x400000u);
    EXPECT_EQ(r.reportKind, 2u);
    EXPECT_EQ(r.colorScheme, 2u);
    EXPECT_TRUE(Near(r.start, 1650000000));
    EXPECT_TRUE(Near(r.end, 1650086400));
    ASSERT_EQ(r.idCount, 5u) << "every group of the service";
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(r.ids[i], 0x7FFF0001u + i);
    EXPECT_EQ(r.comparisonPeriod, 1u) << "DefaultBaseCode";
    EXPECT_EQ(r.costPerHour, 7.5) << "DefaultCost";
    EXPECT_FALSE(LinesOf(14).empty());
}

TEST_F(ReportWizardTest, BaselineKeptAfterGoingBackToTheBarChart) {
    CWizRep wizard;
    Up("Users or Sites", [&](HWND d) {
        Press(d, PSBTN_NEXT);
        Click(Page(d), IDC_VIEW_TABLE);
        ::SendMessageA(d, PSM_SETCURSEL, 6, 0);
        // The jump above goes straight to a page by its zero-based index, so the pages between are
        // passed over. 6 is the last of the seven.
        PumpMessages(2);
        ASSERT_EQ(Caption(Page(d)), "Report Options");
        Click(Page(d), IDC_INCLUDE_BASELINE);
        // Back to the type page: the bar chart.
        ::SendMessageA(d, PSM_SETCURSEL, 1, 0);
        PumpMessages(2);
        ASSERT_EQ(Caption(Page(d)), "Report Type");
        Click(Page(d), IDC_VIEW_BAR_CHART);
        ::SendMessageA(d, PSM_SETCURSEL, 6, 0);
        PumpMessages(2);
        HWND options = Page(d);
        // The box is disabled for a bar chart but keeps its tick. The options dialog behaves
        // differently: there, choosing the bar chart clears it.
        EXPECT_FALSE(Enabled(options, IDC_INCLUDE_BASELINE));
        EXPECT_TRUE(Checked(options, IDC_INCLUDE_BASELINE));
        Press(d, PSBTN_FINISH);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK);
    EXPECT_EQ(wizard.m_request.reportKind, 1u);
    // The bit is still handed over with kind 1, so code that uses the request cannot take a set
    // baseline bit as proof of a table.
    EXPECT_EQ(wizard.m_request.flagsB & 0x200000u, 0x200000u);
}

TEST_F(ReportWizardTest, CancelReturnsTwo) {
    CWizRep wizard;
    Up("Users or Sites", [&](HWND d) {
        Press(d, PSBTN_NEXT);
        // Cancelling from the second page shows that the result does not depend on which page is
        // in front.
        Press(d, PSBTN_CANCEL);
    });
    EXPECT_EQ(wizard.DoModal(), IDCANCEL);
}

TEST_F(ReportWizardTest, NoGroupsKeepThePage) {
    Login("admin");
    {
        CGroupList groups;
        ASSERT_TRUE(groups.Load(true));
        // The ids are gathered first and deleted afterwards, so the walk is finished before the
        // list changes. The save then makes the empty list visible to the wizard.
        std::vector<uint32_t> ids;
        uint32_t id = 0;
        while (groups.GetNextGroupId(id)) ids.push_back(id);
        for (uint32_t g : ids) groups.DeleteGroup(g);
        ASSERT_TRUE(groups.Save());
    }
    CWizRep wizard;
    Up("Users or Sites", [&](HWND d) {
        ::SendMessageA(d, PSM_SETCURSEL, 3, 0);
        PumpMessages(2);
        ASSERT_EQ(Caption(Page(d)), "Show User or Group");
        // This choice needs at least one group, so with none left the page must refuse to be left.
        Click(Page(d), IDC_SHOW_USERS_IN_GROUPS);
        const char* none =
            "No groups are available for report. \nPlease create groups by using the Tools -> Groups option.";
        // An empty group list may come with the request's own error first.
        Press(d, PSBTN_NEXT);
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_.back().text, none);
        EXPECT_EQ(Caption(Page(d)), "Show User or Group");
        boxes_.clear();
        Press(d, PSBTN_FINISH);  // Finish checks the page as well
        ASSERT_FALSE(boxes_.empty());
        EXPECT_EQ(boxes_.back().text, none);
        // A page is still in front, so the refused Finish has not closed the sheet.
        EXPECT_NE(Page(d), nullptr);
        // All users needs no groups, which removes the obstacle, and the same Finish now succeeds
        // with no ids in the request.
        Click(Page(d), IDC_SHOW_ALL_USERS);
        Press(d, PSBTN_FINISH);
    });
    ASSERT_EQ(wizard.DoModal(), IDOK);
    EXPECT_EQ(wizard.m_request.idCount, 0u);
}
