// "Select Node", the timeline and time-range dialogs from their templates, driven with real
// messages inside their own modal loops, lists filled from the sample service.
#include "dialogs/report/node_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/clock.h"
#include "app/settings.h"
#include "client/report_data.h"
#include "res/resource.h"
#include "service_fixture.h"

namespace {

class NodeDialogsTest : public DialogServiceTest {
protected:
    // Report times are 32-bit seconds, so the clock is narrowed to match the values that the date
    // controls give back.
    int32_t Now() const { return static_cast<int32_t>(DvgTime()); }
};

// The base request for the access log tests. Tests that want the plain dialog without sort orders
// replace the report kind with 1, and the mail test uses 14.
ReportRequest AccessLogRequest() {
    ReportRequest r;
    r.commandId = 32828;
    r.reportKind = 7;
    r.flagsA = RQA_BY_SITES;  // rows are sites: the node to choose is a user
    return r;
}

// A report of users whose node table holds two sites and a user.
struct CurrentReport {
    // The range is exactly one hour long and lies far in the past, so a dialog that takes its
    // dates from the report cannot be confused with one that falls back to the last hour. The
    // sites have negative ids and the user a positive one, and the rows are deliberately not in
    // name order.
    CurrentReport() {
        data.m_request.start = 1600000000;
        data.m_request.end = 1600003600;
        data.m_sites = new SiteNode[3]{};
        data.m_siteCount = data.m_sitesRead = 3;
        Set(0, -5, "www.example.com");
        Set(1, 7, "A User [PC]");
        Set(2, -2, "intranet.local");
    }
    void Set(int i, int32_t id, const char* name) {
        data.m_sites[i].id = id;
        // strncpy fills up with nulls after a shorter name, so these short names are properly
        // ended.
        std::strncpy(data.m_sites[i].name, name, 63);
    }
    DVGReportData data;
};

}  // namespace

// Covers the plain form of the dialog: the user list, the preselected node, the collapsed layout,
// the default range, the range check and what OK writes back to the request.
TEST_F(NodeDialogsTest, UserNodeFromTheNodeListWithRange) {
    ReportRequest request = AccessLogRequest();
    request.reportKind = 1;
    request.selectedNode = 12;
    // Set inside the callback and checked at the end, so the test cannot pass without the dialog
    // checks having run.
    bool ran = false;
    WhenDialogUp("Select Node", [&](HWND d) {
        ran = true;
        HWND combo = ::GetDlgItem(d, IDC_NODE_COMBO);
        std::vector<int> data = ComboData(combo);
        // One row for all users plus the 288 rows that the sample service supplies.
        ASSERT_EQ(data.size(), 1u + 48 + 240);
        EXPECT_EQ(data[0], 0);
        EXPECT_EQ(ItemText(combo, 0), "<< All Users >>");
        // Goes from the current selection to its item data, because the node is preselected by id:
        // 12 is the selectedNode of the request, not a row number.
        EXPECT_EQ(::SendMessageA(combo, CB_GETITEMDATA, ::SendMessageA(combo, CB_GETCURSEL, 0, 0), 0), 12);
        // Collapsed below Until: no report type, no sort order, no Advanced.
        EXPECT_TRUE(Visible(d, IDC_UNTIL));
        EXPECT_FALSE(Visible(d, IDC_REPORT_TYPE_BOX));
        EXPECT_FALSE(Visible(d, IDC_SORT_TIME));
        EXPECT_FALSE(Visible(d, IDC_ADVANCED));
        RECT dr, ur;
        ::GetWindowRect(d, &dr);
        ::GetWindowRect(::GetDlgItem(d, IDC_UNTIL), &ur);
        // The bottom edge of the window must lie within 40 pixels of the Until control, which
        // proves that the window itself shrank and not just that the lower controls were hidden.
        EXPECT_LT(dr.bottom, ur.bottom + 40);
        EXPECT_TRUE(Near(DateOf(d, IDC_SINCE), Now() - 3600)) << "no current report: the last hour";
        EXPECT_TRUE(Near(DateOf(d, IDC_UNTIL), Now()));
        // Equal ends are refused and the dialog stays.
        SetDate(d, IDC_SINCE, 1650000000);
        SetDate(d, IDC_UNTIL, 1650000000);
        Click(d, IDOK);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "<Since> should be before <Until>");
        EXPECT_TRUE(::IsWindow(d));
        // Two hours after Since, so the second OK passes the check that refused equal ends.
        SetDate(d, IDC_UNTIL, 1650007200);
        ChooseComboIndex(d, IDC_NODE_COMBO, 3);
        Click(d, IDOK);
    });
    // Runs the modal dialog, including the callback above, and writes the choices into the request
    // when OK is accepted. The null report makes the dialog use the last hour as its range.
    ASSERT_TRUE(SelectReportNode(request, nullptr));
    EXPECT_TRUE(ran);
    // Row 3 must be neither the preselected node 12 nor the all-users row with 0. The exact id
    // depends on the sample data, so it is not fixed here.
    EXPECT_NE(request.selectedNode, 12u);
    EXPECT_NE(request.selectedNode, 0u);
    EXPECT_TRUE(Near(request.start, 1650000000));
    EXPECT_TRUE(Near(request.end, 1650007200));
    EXPECT_EQ(request.subMode, 0u);
    EXPECT_EQ(request.comparisonPeriod, 0u);
}

// With rows of users the node to choose is a site, and the list comes from the current report's
// node table instead of the service.
TEST_F(NodeDialogsTest, SiteNodeFromTheCurrentReport) {
    CurrentReport current;
    ReportRequest request;
    request.reportKind = 1;  // flags A without 0x2: rows are users, choose a site
    WhenDialogUp("Select Node", [&](HWND d) {
        HWND combo = ::GetDlgItem(d, IDC_NODE_COMBO);
        // The user row, id 7, is left out and the two sites are sorted by name: the table holds -5
        // before -2, the combo shows -2 before -5.
        EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"<< All Sites >>", "intranet.local", "www.example.com"}));
        EXPECT_EQ(ComboData(combo), (std::vector<int>{0, -2, -5}));
        EXPECT_TRUE(Near(DateOf(d, IDC_SINCE), 1600000000));
        EXPECT_TRUE(Near(DateOf(d, IDC_UNTIL), 1600003600));
        ChooseComboIndex(d, IDC_NODE_COMBO, 2);
        Click(d, IDOK);
    });
    ASSERT_TRUE(SelectReportNode(request, &current.data));
    // The node is stored unsigned, so a site's negative id must be cast back before it is
    // compared.
    EXPECT_EQ(static_cast<int32_t>(request.selectedNode), -5);
    EXPECT_TRUE(Near(request.start, 1600000000));
    EXPECT_TRUE(LinesOf(7).empty()) << "sites come from the report, not the service";

    // Without a current report the list is empty and OK stores node 0; Cancel leaves the request.
    request.selectedNode = 9;
    WhenDialogUp("Select Node", [&](HWND d) {
        EXPECT_EQ(::SendMessageA(::GetDlgItem(d, IDC_NODE_COMBO), CB_GETCOUNT, 0, 0), 0);
        Click(d, IDOK);
    });
    ASSERT_TRUE(SelectReportNode(request, nullptr));
    EXPECT_EQ(request.selectedNode, 0u);
    // Taken after the successful OK, so it is the state that the cancelled dialog has to leave
    // untouched.
    ReportRequest before = request;
    WhenDialogUp("Select Node", [&](HWND d) { Click(d, IDCANCEL); });
    EXPECT_FALSE(SelectReportNode(request, nullptr));
    EXPECT_EQ(request.start, before.start);
}

TEST_F(NodeDialogsTest, RestrictedLoginSeesItsGroup) {
    // Must be set before the dialog opens, since the list is already filled when the callback
    // looks at it.
    g_loginRestriction = 0x7FFF0001;  // Sales
    ReportRequest request = AccessLogRequest();
    request.reportKind = 1;
    size_t count = 0;
    WhenDialogUp("Select Node", [&](HWND d) {
        HWND combo = ::GetDlgItem(d, IDC_NODE_COMBO);
        std::vector<std::string> texts = ComboTexts(combo);
        count = texts.size();
        EXPECT_EQ(texts[0], "<< All Users >>");
        // Starts at 1 because row 0 is the all-users entry, which carries no bracket.
        for (size_t i = 1; i < texts.size(); ++i) EXPECT_NE(texts[i].find("["), std::string::npos) << texts[i];
        Click(d, IDCANCEL);
    });
    EXPECT_FALSE(SelectReportNode(request, nullptr));
    EXPECT_GT(count, 1u);
    // The bounds ask for at least one row besides the all-users entry and for far fewer than the
    // 289 of an unrestricted login, without fixing the size of the group.
    EXPECT_LT(count, 1u + 48);
    EXPECT_FALSE(LinesOf(14).empty());
}

// This test leaves g_dbVersion as the fixture has it, while the next one sets it to 2 to get the
// other form of the dialog.
TEST_F(NodeDialogsTest, AccessLogOnDatabaseVersion3HasAdvancedOrders) {
    ReportRequest request = AccessLogRequest();
    WhenDialogUp("Select Node", [&](HWND d) {
        EXPECT_TRUE(Visible(d, IDC_ADVANCED));
        EXPECT_TRUE(Visible(d, IDC_SUMMARY));
        EXPECT_TRUE(Checked(d, IDC_SUMMARY));
        EXPECT_FALSE(Visible(d, IDC_SORT_BOX));
        EXPECT_TRUE(Checked(d, IDC_SORT_USER_CATEGORY)) << "a user is chosen";
        // Advanced works one way: it reveals the sort box, lets the window grow past it and then
        // disables itself.
        Click(d, IDC_ADVANCED);
        EXPECT_TRUE(Visible(d, IDC_SORT_BOX));
        EXPECT_TRUE(Visible(d, IDC_SORT_CATEGORY_SITE));
        EXPECT_FALSE(Enabled(d, IDC_ADVANCED));
        RECT dr, sr;
        ::GetWindowRect(d, &dr);
        ::GetWindowRect(::GetDlgItem(d, IDC_SORT_BOX), &sr);
        EXPECT_GT(dr.bottom, sr.bottom);
        Click(d, IDC_DETAIL);
        Click(d, IDC_SORT_SITE_USER);
        Click(d, IDOK);
    });
    ASSERT_TRUE(SelectReportNode(request, nullptr));
    // The sort by site and user is stored as subMode 4. Detail is stored in comparisonPeriod as 1,
    // Summary as 0.
    EXPECT_EQ(request.subMode, 4u);
    EXPECT_EQ(request.comparisonPeriod, 1u);

    // The same request is used again and still holds subMode 4 and period 1. The dialog does not
    // reopen with them: it starts from the default order for a site, so a plain OK gives 5 and 0.
    request.flagsA = 0;  // choosing a site
    WhenDialogUp("Select Node", [&](HWND d) {
        EXPECT_TRUE(Checked(d, IDC_SORT_CATEGORY_SITE));
        Click(d, IDOK);
    });
    ASSERT_TRUE(SelectReportNode(request, nullptr));
    EXPECT_EQ(request.subMode, 5u);
    EXPECT_EQ(request.comparisonPeriod, 0u);
}

TEST_F(NodeDialogsTest, AccessLogOnOtherVersionsIsDetailByTime) {
    g_dbVersion = 2;
    ReportRequest request = AccessLogRequest();
    // A value other than the expected 0, so the check after OK proves that the dialog overwrote
    // it. Both radios are disabled here, yet the checked Detail is still stored.
    request.subMode = 3;
    WhenDialogUp("Select Node", [&](HWND d) {
        EXPECT_FALSE(Visible(d, IDC_ADVANCED));
        EXPECT_TRUE(Checked(d, IDC_DETAIL));
        EXPECT_FALSE(Enabled(d, IDC_SUMMARY));
        EXPECT_FALSE(Enabled(d, IDC_DETAIL));
        Click(d, IDOK);
    });
    ASSERT_TRUE(SelectReportNode(request, nullptr));
    EXPECT_EQ(request.subMode, 0u);
    EXPECT_EQ(request.comparisonPeriod, 1u);
}

TEST_F(NodeDialogsTest, MailModeSummaryAndDetail) {
    ReportRequest request = AccessLogRequest();
    request.reportKind = 14;
    // A click of 0 accepts the dialog as it opened. Summary gives period 0 with subMode 1, Detail
    // gives period 1 with subMode 0. The request is shared by both rows, and Summary must be
    // checked at the start of each.
    struct Case {
        int click;
        uint32_t period, subMode;
    } cases[] = {{0, 0, 1}, {IDC_DETAIL, 1, 0}};
    for (const Case& c : cases) {
        WhenDialogUp("Select Node", [&](HWND d) {
            EXPECT_FALSE(Visible(d, IDC_ADVANCED));
            EXPECT_TRUE(Visible(d, IDC_SUMMARY));
            EXPECT_TRUE(Checked(d, IDC_SUMMARY));
            EXPECT_TRUE(Enabled(d, IDC_DETAIL));
            if (c.click) Click(d, c.click);
            Click(d, IDOK);
        });
        ASSERT_TRUE(SelectReportNode(request, nullptr));
        EXPECT_EQ(request.comparisonPeriod, c.period);
        EXPECT_EQ(request.subMode, c.subMode);
    }
}

TEST_F(NodeDialogsTest, TimelineUsersAndSites) {
    CTimelineReportDlg users;
    // This flag selects the user list. The second dialog below leaves it alone and gets the site
    // form.
    users.m_userList = true;
    WhenDialogUp("Timeline Report", [&](HWND d) {
        HWND combo = ::GetDlgItem(d, IDC_NODE_COMBO);
        std::vector<int> data = ComboData(combo);
        ASSERT_EQ(data.size(), 1u + 48 + 240);
        EXPECT_EQ(data[0], 0);
        EXPECT_EQ(ItemText(combo, 0), "<< All Users >>");
        std::vector<std::string> texts = ComboTexts(combo);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "<< New Users >>"), 0);
        EXPECT_TRUE(Checked(d, IDC_LAST_DAY));
        EXPECT_FALSE(Enabled(d, IDC_SINCE));
        // With the last day chosen the date still shows its start, 86400 seconds back, although
        // the control is disabled.
        EXPECT_TRUE(Near(DateOf(d, IDC_SINCE), Now() - 86400));
        Click(d, IDC_DAY_STARTING);
        EXPECT_TRUE(Enabled(d, IDC_SINCE));
        // Two hours ahead, far enough that a small difference between clock readings cannot make
        // it valid.
        SetDate(d, IDC_SINCE, Now() + 7200);  // in the future: refused
        Click(d, IDOK);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, "Invalid report start time");
        SetDate(d, IDC_SINCE, 1690000000);
        ChooseComboIndex(d, IDC_NODE_COMBO, 2);
        Click(d, IDOK);
    });
    ASSERT_EQ(users.DoModal(), IDOK);
    EXPECT_TRUE(Near(users.m_start, 1690000000));
    EXPECT_NE(users.m_selectedNode, 0);

    // Without the user list the combo holds the single all-sites row and is disabled, so OK can
    // give no node other than 0.
    CTimelineReportDlg sites;
    WhenDialogUp("Timeline Report", [&](HWND d) {
        HWND combo = ::GetDlgItem(d, IDC_NODE_COMBO);
        EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"<< All Sites >>"}));
        EXPECT_FALSE(Enabled(d, IDC_NODE_COMBO));
        Click(d, IDOK);
    });
    ASSERT_EQ(sites.DoModal(), IDOK);
    EXPECT_EQ(sites.m_selectedNode, 0);
    // The start is stored as an absolute time, not as the relative value -86400 that a report
    // request may hold.
    EXPECT_TRUE(Near(sites.m_start, Now() - 86400));
}

TEST_F(NodeDialogsTest, TimeRangeChecksAndAllData) {
    CSelectTimeRangeDlg range;
    WhenDialogUp("Select Time Range", [&](HWND d) {
        EXPECT_TRUE(Near(DateOf(d, IDC_SINCE), Now() - 3600));
        EXPECT_TRUE(Near(DateOf(d, IDC_UNTIL), Now()));
        SetDate(d, IDC_SINCE, 1650000000);
        SetDate(d, IDC_UNTIL, 1650000000);
        Click(d, IDOK);
        EXPECT_EQ(boxes_.size(), 1u);
        // The dates are still equal at this point. Using all data skips the range check, so OK
        // closes the dialog and the number of boxes stays at 1.
        Click(d, IDC_USE_ALL_DATA);
        EXPECT_FALSE(Enabled(d, IDC_SINCE));
        EXPECT_FALSE(Enabled(d, IDC_UNTIL));
        Click(d, IDOK);
    });
    ASSERT_EQ(range.DoModal(), IDOK);
    // All data is handed back as a zero range together with the flag, whatever dates were showing.
    EXPECT_EQ(range.m_since, 0);
    EXPECT_EQ(range.m_until, 0);
    EXPECT_TRUE(range.m_allData);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "<Since> should be before <Until>");

    // A range set beforehand replaces the last-hour default, opens with the dates enabled and
    // comes back unchanged on OK. It spans 86400 seconds, one day.
    CSelectTimeRangeDlg given;
    given.m_since = 1650000000;
    given.m_until = 1650086400;
    WhenDialogUp("Select Time Range", [&](HWND d) {
        EXPECT_TRUE(Near(DateOf(d, IDC_SINCE), 1650000000));
        EXPECT_TRUE(Enabled(d, IDC_SINCE));
        Click(d, IDOK);
    });
    ASSERT_EQ(given.DoModal(), IDOK);
    EXPECT_TRUE(Near(given.m_since, 1650000000));
    EXPECT_TRUE(Near(given.m_until, 1650086400));
    EXPECT_FALSE(given.m_allData);
}
