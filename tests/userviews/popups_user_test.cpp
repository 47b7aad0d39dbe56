// Right-clicks in the report tables of the real console, with real mouse input at the cells'
// positions: the popup each cell offers, the access log's URL and Name cells, and a table that
// the user scrolled sideways.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/appshell/user_input.h"
#include "tests/userviews/console_session.h"

namespace {

using Items = std::vector<std::string>;
const Items kUserPop = {"&Timeline", "User &Detail", "&Access Log (Summary)", "&Access Log (Detail)", "&Properties"};
const Items kSitePop = {"&Timeline", "Site &Detail", "&Access Log (Summary)", "&Access Log (Detail)", "Go to",
                        "&Properties"};
const Items kUrlPop = {"&Web"};

// A right-click at the middle of a cell; the popup's item texts (none: no popup within ms).
Items RightClickCell(HWND main, HWND list, int row, int column, DWORD ms = 8000) {
    RECT rc{};
    if (!ListCellRect(list, row, column, rc)) {
        ADD_FAILURE() << "no cell " << row << "," << column;
        return {};
    }
    RECT client{};
    GetClientRect(list, &client);
    // The visible part of the cell.
    LONG left = std::max(rc.left, client.left), right = std::min(rc.right, client.right);
    if (right - left < 4 || rc.top < client.top || rc.bottom > client.bottom) {
        ADD_FAILURE() << "cell " << row << "," << column << " is not on the screen";
        return {};
    }
    if (!BringToFront(main)) ADD_FAILURE() << "the console is not in front";
    MouseClick(list, POINT{(left + right) / 2, (rc.top + rc.bottom) / 2}, true);
    HWND popup = WaitForPopupMenu(ms, main);
    if (!popup) return {};
    Items items = PopupMenuItems(popup);
    PressKey(VK_ESCAPE);
    if (!WaitUntil([&] { return WaitForPopupMenu(0, main) == nullptr; }, 10000)) ADD_FAILURE() << "popup stays open";
    return items;
}

// The first row on the list's page whose cell in column is (not) empty, from first on.
int RowWhere(HWND list, int column, bool empty, int first = 0) {
    int n = ListRowCount(list), top = 0, perPage = n;
    if (ListTopIndex(list, top, perPage)) n = std::min(n, top + perPage);
    std::vector<std::vector<std::string>> rows = ListRows(list, 0, n);
    for (int r = std::max(first, top); r < int(rows.size()); ++r) {
        bool isEmpty = size_t(column) >= rows[r].size() || rows[r][column].empty();
        if (isEmpty == empty) return r;
    }
    return -1;
}

class PopupsUser : public ::testing::Test {
protected:
    static ServiceOptions Options() {
        ServiceOptions o;
        o.fixedNow = 1700000000;
        return o;
    }
    PopupsUser() : session_("popups", "127.0.0.10", Options()) {}
    // Opens a report command's table of the last week from the Reports menu.
    HWND OpenTable(const std::string& path, const char* caption, const char* title) {
        if (!BringToFront(session_.Main()) || !ChooseMenuPath(session_.Main(), path)) return nullptr;
        if (!session_.AnswerOptions(caption, IDC_VIEW_TABLE, IDC_LAST_WEEK)) return nullptr;
        HWND window = session_.WaitForReportWindow(title);
        return window ? session_.WaitForTable(window) : nullptr;
    }
    ConsoleSession session_;
};

}  // namespace

TEST_F(PopupsUser, UsersTableNameAndMainDestination) {
    ASSERT_TRUE(session_.Started());
    HWND list = OpenTable("Reports>Top Talker...", "Top Talker", "Top Talker");
    ASSERT_NE(list, nullptr);
    // Name, Time, Volume, Main Destination.
    EXPECT_EQ(RightClickCell(session_.Main(), list, 0, 0), kUserPop);
    int row = RowWhere(list, 3, false);
    ASSERT_GE(row, 0) << "no main destination";
    EXPECT_EQ(RightClickCell(session_.Main(), list, row, 3), kSitePop);
    EXPECT_EQ(RightClickCell(session_.Main(), list, 0, 2, 1500), Items{}) << "Volume has no popup";
}

TEST_F(PopupsUser, SitesAndIpTables) {
    ASSERT_TRUE(session_.Started());
    HWND sites = OpenTable("Reports>Top Sites...", "Top Sites", "Top Sites");
    ASSERT_NE(sites, nullptr);
    EXPECT_EQ(RightClickCell(session_.Main(), sites, 0, 0), kSitePop);

    // Reports > IP Table (its underlined letter is Site Detail's too: by the arrow keys).
    ASSERT_TRUE(BringToFront(session_.Main()));
    ASSERT_TRUE(ChooseMenuPath(session_.Main(), "Reports>IP Table..."));
    ConsoleBox range;
    ASSERT_TRUE(session_.Console().WaitForDialog("Select Time Range", range));
    ASSERT_TRUE(BringToFront(range.wnd));
    // The console's clock is not the service's: all available data.
    ConsoleSession::ClickControl(range.wnd, IDC_USE_ALL_DATA);
    ASSERT_TRUE(WaitUntil([&] { return IsDlgButtonChecked(range.wnd, IDC_USE_ALL_DATA) == BST_CHECKED; }, 5000));
    ConsoleSession::ClickControl(range.wnd, IDOK);
    HWND window = session_.WaitForReportWindow("IP Table");
    ASSERT_NE(window, nullptr);
    HWND ip = session_.WaitForTable(window);
    if (!ip) SaveWindowPicture(session_.Main(), "ip-table.bmp");
    ASSERT_NE(ip, nullptr);
    // IP, MAC, Computer, Card Maker: the computer is a user.
    EXPECT_EQ(RightClickCell(session_.Main(), ip, 0, 2), kUserPop);
    EXPECT_EQ(RightClickCell(session_.Main(), ip, 0, 1, 1500), Items{}) << "MAC has no popup";
}

TEST_F(PopupsUser, AccessLogNameAndUrlCellsAlsoScrolledSideways) {
    ASSERT_TRUE(session_.Started());
    HWND users = OpenTable("Reports>Top Talker...", "Top Talker", "Top Talker");
    ASSERT_NE(users, nullptr);
    // The first user's popup: Access Log (Detail), the fourth item, by the arrow keys.
    RECT rc{};
    ASSERT_TRUE(ListCellRect(users, 0, 0, rc));
    ASSERT_TRUE(BringToFront(session_.Main()));
    MouseClick(users, POINT{rc.left + 10, (rc.top + rc.bottom) / 2}, true);
    HWND popup = WaitForPopupMenu(8000, session_.Main());
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 4; ++i) PressKey(VK_DOWN);
    PressKey(VK_RETURN);
    HWND window = session_.WaitForReportWindow(" Report for ", 30000, true);
    ASSERT_NE(window, nullptr) << "no access log window";
    HWND log = session_.WaitForTable(window, 3);
    ASSERT_NE(log, nullptr);

    // User, Category, Site, Time in Detail: Name, Category, Site, Time, URL, Volume, Duration;
    // each user's name on its first access only, subtotals after each group.
    const int kName = 0, kUrl = 4;
    EXPECT_EQ(RightClickCell(session_.Main(), log, 0, kName), kUserPop) << "the Name cell";
    int blankName = RowWhere(log, kName, true, 1);
    ASSERT_GT(blankName, 0);
    EXPECT_EQ(RightClickCell(session_.Main(), log, blankName, kName), kUserPop) << "the name of a later access";

    // The URL column lies beyond the window's right edge: the user scrolls sideways with clicks
    // in the scroll bar's trough until it shows.
    RECT client{};
    GetClientRect(log, &client);
    const int arrow = GetSystemMetrics(SM_CXHSCROLL), bar = GetSystemMetrics(SM_CYHSCROLL);
    auto urlShown = [&] {
        RECT cell{};
        return ListCellRect(log, 0, kUrl, cell) && std::min(cell.right, client.right) - std::max(cell.left, 0L) > 40;
    };
    for (int i = 0; i < 6 && !urlShown(); ++i) {
        ASSERT_TRUE(ListCellRect(log, 0, kName, rc));
        const LONG before = rc.left;
        ASSERT_TRUE(BringToFront(session_.Main()));
        MouseClick(log, POINT{client.right - arrow - 4, client.bottom + bar / 2});
        ASSERT_TRUE(WaitUntil([&] { return ListCellRect(log, 0, kName, rc) && rc.left < before; }, 10000))
            << "the table did not scroll sideways";
    }
    ASSERT_TRUE(urlShown());
    ASSERT_TRUE(ListCellRect(log, 0, kName, rc));
    EXPECT_LT(rc.left, -10) << "scrolled further than the first column's margin";
    EXPECT_EQ(RightClickCell(session_.Main(), log, 0, kUrl), kUrlPop) << "the URL cell, scrolled";
    EXPECT_EQ(RightClickCell(session_.Main(), log, 0, 5, 1500), Items{}) << "Volume, scrolled";
}

TEST_F(PopupsUser, MainViewOverviewTopTalker) {
    ASSERT_TRUE(session_.Started());
    HWND main = session_.Main();
    // The Main View bar's third tab, by a click on its first tab and the arrow key.
    std::vector<HWND> tabs = FindChildren(main, [](HWND w) { return ClassName(w) == "SysTabControl32"; });
    ASSERT_FALSE(tabs.empty());
    HWND list = nullptr;
    auto overviewShown = [&] {
        std::vector<HWND> lists = FindChildren(GetParent(tabs[0]), [](HWND w) {
            return IsWindowVisible(w) && ClassName(w) == "SysListView32" &&
                   !(GetWindowLongA(w, GWL_STYLE) & LVS_OWNERDRAWFIXED);
        });
        list = lists.empty() ? nullptr : lists.front();
        return list && ListRowCount(list) == 4;
    };
    // A click selects the first tab and gives the tabs the focus; the arrow keys go on from it.
    for (int attempt = 0; attempt < 3 && !overviewShown(); ++attempt) {
        ASSERT_TRUE(BringToFront(main));
        MouseClick(tabs[0], POINT{12, 10});
        PressKey(VK_RIGHT);
        PressKey(VK_RIGHT);
        WaitUntil(overviewShown, 15000);
    }
    ASSERT_TRUE(overviewShown()) << "the Overview shows no table of four ratings" << SaveWindowPicture(main, "overview.bmp");
    // Rating, Share, Top Talker.
    int row = RowWhere(list, 2, false);
    ASSERT_GE(row, 0) << "no top talker";
    EXPECT_EQ(RightClickCell(main, list, row, 2), kUserPop);
    EXPECT_EQ(RightClickCell(main, list, row, 1, 1500), Items{}) << "Share has no popup";
}
