// CReportListCtrl: the report table, a list view in report mode filled by the table builders.
//
//   CReportListCtrl table;
//   table.Create(WS_CHILD | WS_BORDER, &view, kReportTableId);
//   table.FillNodeTable(tt);        // any builder; the whole table is replaced
//   table.SortByColumn(2);          // what the view does on CWM_LIST_COLUMNCLICK
//
// The builders are portable (table_builders.h); this class shows their ReportTable and owns what
// they need from outside: the site categories (loaded from the service at most once per build)
// and the port and card-maker names of the lookup files.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "app/reports/report_table.h"
#include "app/reports/table_builders.h"
#include "framework/wnd.h"

class CCategoryList;

constexpr UINT CWM_LIST_COLUMNCLICK = WM_USER + 700;
constexpr UINT CWM_LIST_RIGHTCLICK = WM_USER + 701;
constexpr UINT CWM_LIST_DBLCLICK = WM_USER + 702;
static_assert(CWM_LIST_COLUMNCLICK == 0x6BC && CWM_LIST_RIGHTCLICK == 0x6BD && CWM_LIST_DBLCLICK == 0x6BE);

constexpr UINT kReportTableId = 10879;

// Points the report texts at the program's string table (once is enough).
void UseStringTableForReportTexts();

class CReportListCtrl : public CWnd {
public:
    CReportListCtrl();
    ~CReportListCtrl() override;

    virtual bool Create(DWORD style, CWnd* parent, UINT id);

    int InsertCatalogueColumn(int column, int headerId);
    // Ids ending with 0; returns the number inserted.
    int InsertCatalogueColumns(const int* headerIds);
    int AppendItem(UINT mask, const char* text, UINT state, UINT stateMask, int image, LPARAM data);
    int AppendSeparatorRow(int first, int last);
    int GetColumnHeaderId(int column);
    int GetColumnCount();
    int GetItemCount() const { return int(::SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }
    std::string GetItemText(int item, int column) const;
    LPARAM GetItemData(int item) const;
    // Loads the categories when none are loaded yet; the name (at most size - 1 characters) into
    // buffer. 1 when the id was found.
    int GetCategoryName(int id, char* buffer, int size);
    int SortByColumn(int column);
    // The list item whose row holds the client y, however far the list is scrolled; -1 for none.
    int RowAt(int y) const;
    // The result row an access-log item shows; -1 for separators, subtotals and other tables.
    int AccessLogRowOf(int item) const;

    // The builders: each replaces the whole table. A call from inside a running build (a nested
    // message loop of the category load) is refused.
    void FillNodeTable(TTReportData& result);
    void FillRatingTable(TTReportData& result);
    void FillPeriodTable(ByXReportData& result);
    void FillRatingOverview(ByXReportData& result);
    void FillOverview(ByXReportData& result);
    void FillCategoryOverview(ByXReportData& result);
    void FillTrafficTypeTable(DVGReportData& result, DVGReportData* second);
    void FillIpTable(IPReportData& result);
    void FillBlockedTable(EventReportData& result);
    void FillLoginTable(EventReportData& result);
    void FillMailTable(SmtpReportData& result);
    void FillAccessLog(UrlReportData& result, const ReportRequest& viewRequest);

    // Shows a table: redraw off, items and columns cleared, columns, rows, redraw on.
    void ShowTable(const ReportTable& table);

    int m_sortColumn = -1;
    int m_lastRightClickRow = 0;
    POINT m_lastRightClickPoint{0, 0};
    int m_descending = 0;
    int m_categoriesLoaded = 0;
    // The last table built. The list holds no items of its own: item i is row m_order[i] of it
    // (a sort reorders m_order), its texts and item data are read from there.
    ReportTable m_table;
    std::vector<uint32_t> m_order;

protected:
    // The category load (request code 12 without the write lock); true when it succeeded.
    virtual bool LoadCategories();
    virtual bool FindCategory(int id, std::string& name);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnColumnClick(NMHDR* header, LRESULT* result);
    void OnGetDispInfo(NMHDR* header, LRESULT* result);
    void OnFindItem(NMHDR* header, LRESULT* result);
    void OnRButtonDown(POINT point);

    DECLARE_MESSAGE_MAP()

private:
    class Sources;
    friend class Sources;
    template <class F>
    void Build(F&& build);
    int MeasureColumn(HDC dc, const TableColumn& column);
    TableRow* Row(int item);
    // Items in a new order (entry i: the old place of the item now at i), selection kept.
    void ReorderRows(const std::vector<uint32_t>& order);
    bool RowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    std::unique_ptr<CCategoryList> m_categories;
    bool m_building = false;
    bool m_loadTried = false;  // one load attempt per build
};
