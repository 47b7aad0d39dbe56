// The report table on a real list view under Wine: columns, cells and item data read back,
// sorting of 1000 rows by every kind of column, the posted click messages, the category load.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "app/format.h"
#include "app/reports/report_list_ctrl.h"
#include "app/reports/report_texts.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "tests/reports/report_fixture.h"

namespace {

const char* ParentClass() {
    static ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ReportListTestParent";
        return RegisterClassA(&wc);
    }();
    (void)atom;
    return "ReportListTestParent";
}

class CountingList : public CReportListCtrl {
public:
    int loads = 0;
    bool succeed = false;

protected:
    bool LoadCategories() override {
        ++loads;
        return succeed;
    }
    bool FindCategory(int id, std::string& name) override {
        name = id == 4 ? "Travel" : "";
        return !name.empty();
    }
};

class ReportListTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseStringTableForReportTexts();
        ASSERT_TRUE(parent.CreateEx(0, ParentClass(), "parent", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr))
            << GetLastError();
        ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER, &parent, kReportTableId));
        list.MoveWindow(0, 0, 620, 440);
    }
    void TearDown() override {
        list.DestroyWindow();
        parent.DestroyWindow();
        g_reportTextLoader = nullptr;
    }

    // Posted messages of the parent: the first one of message, false when none came.
    bool TakePosted(UINT message, MSG& out) {
        for (int i = 0; i < 20; ++i) {
            if (PeekMessageA(&out, parent.m_hWnd, message, message, PM_REMOVE))
                return true;
            Sleep(5);
        }
        return false;
    }

    // The list view tracks a right press until the button is up: the release is queued first.
    void RightClick(int x, int y) {
        PostMessageA(list.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        SendMessageA(list.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
        MSG m;
        while (PeekMessageA(&m, list.m_hWnd, WM_RBUTTONUP, WM_RBUTTONUP, PM_REMOVE))
            ;
    }

    std::vector<std::string> ColumnTexts(int column) {
        std::vector<std::string> v;
        for (int i = 0; i < list.GetItemCount(); ++i)
            v.push_back(list.GetItemText(i, column));
        return v;
    }

    CWnd parent;
    CountingList list;
};

// 1000 users rows with a cost and a comparison column: volumes and times that collide as text
// but not as numbers, some above 2 GiB.
std::unique_ptr<DVGReportData> ThousandRows() {
    ReportRequest r = MakeRequest(2, 1, 0x10000 | RQB_COST | RQB_COMPARISON);
    std::string body = "TrafficTypes:0:Rows:" + Hex(1000) + ":";
    for (int i = 0; i < 1000; ++i) {
        uint64_t volume = uint64_t((i * 7919) % 1000) * 1024 * (i % 10 == 0 ? 4096 : 1);
        body += Hex(i % 2) + ":0:" + Hex((i * 37 % 600) * 60) + ":" + Hex(volume) + ":" + std::to_string(i % 13) +
                ".5:" + Hex((i * 31 % 977) * 1024) + ":";
    }
    return MakeResult(r, body);
}

}  // namespace

TEST_F(ReportListTest, TableReadsBackWithItsColumnsAndSpecialRows) {
    auto data = ThousandRows();
    ASSERT_TRUE(data && data->IsComplete());
    list.FillNodeTable(static_cast<TTReportData&>(*data));
    ASSERT_EQ(list.GetColumnCount(), 5);
    EXPECT_EQ(list.GetItemCount(), 1002);
    const int expectIds[] = {2019, 2020, 2021, 2023, 1045};
    for (int c = 0; c < 5; ++c) {
        EXPECT_EQ(list.GetColumnHeaderId(c), expectIds[c]) << c;
        EXPECT_GT(ListView_GetColumnWidth(list.m_hWnd, c), 10) << "measured from its sample";
    }
    EXPECT_EQ(list.GetColumnHeaderId(5), 0) << "missing column";
    EXPECT_EQ(list.GetColumnHeaderId(-1), 0);
    for (int i = 0; i < 1002; i += 97)
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(list.GetItemText(i, c), list.m_table.rows[size_t(i)].Cell(size_t(c)));
    EXPECT_EQ(list.GetItemData(5), 5);
    EXPECT_EQ(list.GetItemData(1000), kSpecialRow);
    EXPECT_EQ(list.GetItemText(1001, 0), "Total");
}

TEST_F(ReportListTest, SortsEveryColumnKindWithSpecialRowsLast) {
    auto data = ThousandRows();
    ASSERT_TRUE(data && data->IsComplete());
    list.FillNodeTable(static_cast<TTReportData&>(*data));
    // Each column sorted on the list must give the order the portable sort gives.
    for (int column : {2, 0, 1, 4, 3, 2}) {
        ReportTable expected = list.m_table;
        SortTableByColumn(expected, column);
        ASSERT_EQ(list.SortByColumn(column), 1);
        EXPECT_EQ(list.m_sortColumn, column);
        std::vector<std::string> got = ColumnTexts(column);
        std::vector<std::string> want;
        for (const TableRow& r : expected.rows)
            want.push_back(r.Cell(size_t(column)));
        EXPECT_EQ(got, want) << "column " << column;
        EXPECT_EQ(list.GetItemText(1000, 0), std::string(126, '.'));
        EXPECT_EQ(list.GetItemText(1001, 0), "Total");
        // Every data row keeps its own item data: the row it came from.
        for (int i = 0; i < 1000; i += 50) {
            LPARAM d = list.GetItemData(i);
            ASSERT_GE(d, 0);
            EXPECT_EQ(list.GetItemText(i, 2), list.m_table.rows[size_t(d)].Cell(2)) << i;
        }
    }
    // Volumes sort as numbers, largest first; the time as text, descending.
    list.SortByColumn(2);
    EXPECT_GE(LeadingNumber(list.GetItemText(0, 2)), LeadingNumber(list.GetItemText(1, 2)));
    EXPECT_GE(LeadingNumber(list.GetItemText(0, 2)), int64_t(4096) * 990);
    list.SortByColumn(1);
    EXPECT_GE(list.GetItemText(0, 1), list.GetItemText(1, 1));
}

// The name column sorts in the order of the byte-wise multibyte compare (the ANSI code page 1252
// here): digits, upper case, lower case, then accented letters; equal names keep their order, the
// total row stays last. Read back through the control and through list messages alike.
TEST_F(ReportListTest, NameSortKeepsTheTextCompareOrder) {
    ReportTable t;
    t.AddCatalogueColumn(TXT_COL_NAME);
    t.AddCatalogueColumn(TXT_COL_VOLUME);
    const char* names[] = {"bob", "Alice", "\xC9mile", "9 Lives", "alice", "10 Downing", "\xE9" "cole", "Zed",
                           "\xE0 la carte", "bob", "Bob", "a"};
    for (int i = 0; i < int(std::size(names)); ++i)
        t.AppendRow(i, names[i]);
    t.SetCell(t.AppendRow(kSpecialRow, "Total"), 1, "1 KB");
    list.ShowTable(t);
    LVITEMA select{};
    select.stateMask = select.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list.m_hWnd, LVM_SETITEMSTATE, 7, LPARAM(&select));  // "Zed"
    ASSERT_EQ(list.SortByColumn(0), 1);
    EXPECT_EQ(list.m_descending, 0);
    EXPECT_EQ(SendMessageA(list.m_hWnd, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED), 4) << "the selection follows its row";
    const std::vector<std::string> want = {"10 Downing", "9 Lives", "Alice", "Bob", "Zed", "a", "alice", "bob", "bob",
                                           "\xC9mile", "\xE0 la carte", "\xE9" "cole", "Total"};
    EXPECT_EQ(ColumnTexts(0), want);
    EXPECT_EQ(list.GetItemData(7), 0) << "equal names keep their order";
    EXPECT_EQ(list.GetItemData(8), 9);
    for (int i = 0; i < list.GetItemCount(); ++i) {
        char text[64] = "";
        LVITEMA it{};
        it.mask = LVIF_TEXT | LVIF_PARAM;
        it.iItem = i;
        it.pszText = text;
        it.cchTextMax = sizeof text;
        ASSERT_TRUE(SendMessageA(list.m_hWnd, LVM_GETITEMA, 0, LPARAM(&it)));
        EXPECT_EQ(text, want[size_t(i)]);
        EXPECT_EQ(it.lParam, list.GetItemData(i));
    }
    // Typing a name's first letters selects its row, as in a list with items of its own.
    LVFINDINFOA find{};
    find.flags = LVFI_STRING | LVFI_PARTIAL;
    find.psz = "zE";
    EXPECT_EQ(SendMessageA(list.m_hWnd, LVM_FINDITEMA, WPARAM(-1), LPARAM(&find)), 4);
}

TEST_F(ReportListTest, UnsortableColumnAndAccessLogKeepTheirOrder) {
    ReportRequest r = MakeRequest(7);
    r.subMode = 3;
    r.comparisonPeriod = 1;
    auto data = MakeResult(r, "F4240,5,FFFFFFFD,400,3C,a\nF4241,7,FFFFFFFD,400,3C,b\nF4242,5,FFFFFFFC,800,78,c\n\n");
    ASSERT_TRUE(data && data->IsComplete());
    list.FillAccessLog(static_cast<UrlReportData&>(*data), r);
    std::vector<std::string> before = ColumnTexts(4);
    ASSERT_EQ(list.SortByColumn(4), 1);  // "URL": all rows carry -1 and compare equal
    EXPECT_EQ(ColumnTexts(4), before);
    ASSERT_EQ(list.SortByColumn(6), 1);  // "Duration" cannot be sorted by
    EXPECT_EQ(ColumnTexts(4), before);
    EXPECT_EQ(list.m_sortColumn, 6);
}

TEST_F(ReportListTest, CategoriesLoadAtMostOncePerBuild) {
    ReportRequest r = MakeRequest(8);
    r.filterValue = 4;
    std::string body = "Rows:" + Hex(200) + ":";
    for (int i = 0; i < 200; ++i)
        body += Hex(1000000 + i) + ":5:FFFFFFFD:";
    auto data = MakeResult(r, body);
    ASSERT_TRUE(data && data->IsComplete());
    auto& events = static_cast<EventReportData&>(*data);
    list.FillBlockedTable(events);
    EXPECT_EQ(list.loads, 1) << "a failed load is not retried for every row";
    EXPECT_EQ(list.GetItemText(0, 3), "");
    list.FillBlockedTable(events);
    EXPECT_EQ(list.loads, 2) << "the next build tries again";
    list.succeed = true;
    list.FillBlockedTable(events);
    list.FillBlockedTable(events);
    EXPECT_EQ(list.loads, 3) << "loaded once for the control's life";
    EXPECT_EQ(list.GetItemText(199, 3), "Travel");
    char name[51];
    EXPECT_EQ(list.GetCategoryName(4, name, sizeof name), 1);
    EXPECT_STREQ(name, "Travel");
    EXPECT_EQ(list.GetCategoryName(5, name, sizeof name), 0);
    EXPECT_STREQ(name, "");
}

TEST_F(ReportListTest, ClicksArePostedToTheParent) {
    auto data = ThousandRows();
    ASSERT_TRUE(data && data->IsComplete());
    list.FillNodeTable(static_cast<TTReportData&>(*data));
    RECT cell{};
    cell.top = 2;  // sub-item 2 ("Volume") of row 3
    cell.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(list.m_hWnd, LVM_GETSUBITEMRECT, 3, LPARAM(&cell)));
    MSG msg;
    RightClick(cell.left + 5, (cell.top + cell.bottom) / 2);
    ASSERT_TRUE(TakePosted(CWM_LIST_RIGHTCLICK, msg));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_EQ(msg.lParam, 2021);
    EXPECT_EQ(list.m_lastRightClickRow, 3);

    // On the border between two columns, and below the last row: nothing.
    RightClick(cell.left, (cell.top + cell.bottom) / 2);
    EXPECT_FALSE(TakePosted(CWM_LIST_RIGHTCLICK, msg));

    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = list.m_hWnd;
    nm.hdr.idFrom = kReportTableId;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = 4;
    SendMessageA(parent.m_hWnd, WM_NOTIFY, kReportTableId, LPARAM(&nm));
    ASSERT_TRUE(TakePosted(CWM_LIST_COLUMNCLICK, msg));
    EXPECT_EQ(msg.wParam, 4u);
    EXPECT_EQ(list.GetItemText(0, 0), list.m_table.rows[0].Cell(0)) << "the table does not sort by itself";
}

TEST_F(ReportListTest, RightClicksInAListScrolledSideways) {
    auto data = ThousandRows();
    ASSERT_TRUE(data && data->IsComplete());
    list.FillNodeTable(static_cast<TTReportData&>(*data));
    // Narrower than its columns, then scrolled past the first column's left margin.
    list.MoveWindow(0, 0, 200, 300);
    SendMessageA(list.m_hWnd, LVM_SCROLL, 150, 0);
    RECT first{};
    first.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessageA(list.m_hWnd, LVM_GETITEMRECT, 0, LPARAM(&first)));
    ASSERT_LT(first.left, -10) << "the list scrolled";
    struct Case {
        int row, column, header;
    } cases[] = {{0, 2, 2021}, {5, 3, 2023}, {2, 1, 2020}};
    for (const Case& c : cases) {
        RECT cell{};
        cell.top = c.column;
        cell.left = LVIR_BOUNDS;
        ASSERT_TRUE(SendMessageA(list.m_hWnd, LVM_GETSUBITEMRECT, WPARAM(c.row), LPARAM(&cell)));
        int x = std::max<int>(cell.left, 0) + 4;
        ASSERT_LT(x, std::min<int>(cell.right, 200)) << "column " << c.column << " shows";
        MSG msg;
        RightClick(x, (cell.top + cell.bottom) / 2);
        ASSERT_TRUE(TakePosted(CWM_LIST_RIGHTCLICK, msg)) << "row " << c.row;
        EXPECT_EQ(msg.wParam, WPARAM(c.row));
        EXPECT_EQ(msg.lParam, c.header);
        EXPECT_EQ(list.m_lastRightClickRow, c.row);
    }
    // The header and the space below the last row find no row.
    MSG msg;
    RightClick(50, 2);
    EXPECT_FALSE(TakePosted(CWM_LIST_RIGHTCLICK, msg));
    EXPECT_EQ(list.m_lastRightClickRow, -1);
}
