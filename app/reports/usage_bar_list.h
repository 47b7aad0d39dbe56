// CUsageBarList: the owner-drawn list of usage bars (users or sites) and response bars (nodes).
//
//   CUsageBarList bars;
//   bars.Create(WS_CHILD | WS_TABSTOP, &view, kBarListId);   // false on failure
//   bars.FillFromReport(&doc->m_result);   // at every update; FillFromReport(nullptr) empties it
//   bars.Sort(kSortBarsByName);            // 32893 by name, 32894 by traffic
//   LPARAM row; int region = bars.HitTest(point, &row);   // 1 name, 2 second name, 3 bar, 0
//
// The parent answers WM_MEASUREITEM for the list with a row height of 5/2 of the report text
// height, and gets CWM_LIST_RIGHTCLICK (right press) and CWM_LIST_DBLCLICK (left double click)
// posted with the row's item data as wParam and the region as lParam, only when the region is
// not 0. Item data is the row index into the result (kind 1) or the node's index in the node
// table (kind 10).
//
// The list keeps only the location of the document's result pointer: when the document replaces
// or frees its result, the rows stay blank until the next fill. Printing paints rows with
// DrawUsageRow and DrawResponseRow on its own device context, with a geometry computed from the
// printer's text height.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "app/reports/bar_geometry.h"
#include "app/reports/bar_rows.h"
#include "app/reports/report_list_ctrl.h"
#include "framework/wnd.h"

class DVGReportData;

class CUsageBarList : public CWnd {
public:
    virtual bool Create(DWORD style, CWnd* parent, UINT id);
    void FillFromReport(DVGReportData** location);
    void Sort(UINT command);
    int HitTest(POINT point, LPARAM* data);
    // The item data of a list item: its row or node index; -1 outside the list.
    int ItemData(int item) const;
    void DrawItem(DRAWITEMSTRUCT* item);

    // Row painters: one row at origin (the row's top-left corner) in the font and text colour
    // selected by the caller's device context (DrawItem selects the report font). Nothing is
    // drawn for a row outside the result or a result of another kind.
    static void DrawUsageRow(const BarRowGeometry& g, HDC dc, POINT origin, DVGReportData* result, int row);
    static void DrawResponseRow(const BarRowGeometry& g, HDC dc, POINT origin, DVGReportData* result, int node);
    // Paints a worked-out row.
    static void PaintRow(HDC dc, const BarRowPlan& plan);
    // The report text height of the preferences, read at each use.
    static int TextHeight();

    BarRowGeometry m_geometry;
    DVGReportData** m_location = nullptr;
    DVGReportData* m_result = nullptr;  // the result the rows were made from
    int m_kind = 1;
    int m_rowCount = 0;
    UINT m_sortCommand = 0;
    // Item data per list item in the list's order: the list holds no items of its own.
    std::vector<int32_t> m_order;

protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnSize();
    void OnRButtonDown(POINT point);
    void OnLButtonDblClk(POINT point);
    // The result the rows can be painted from: null when it was replaced or freed since the fill.
    DVGReportData* CurrentResult() const;
    void Reorder(std::vector<int32_t> order);

    DECLARE_MESSAGE_MAP()
};
