/*
 * Shows a rule's week as a multi-selection list box in which a selected item is a covered hour.
 * OnInitDialog sizes the list to seven columns of 24 rows and selects the items from m_grid,
 * OnDrawItem paints them as coloured cells, and OnOK writes the selection back. Until OnOK the
 * caller's grid is untouched, so leaving by Cancel changes nothing. The caller sets m_grid and the
 * colours before DoModal and keeps the grid alive until it returns.
 */
#include "dialogs/rules/rule_time_dlg.h"

#include "dialogs/rules/week_grid.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CRuleTimeDlg, CDialog)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
    ON_BN_CLICKED(IDC_RULE_GRID_ALL, OnSelectAll)
    ON_BN_CLICKED(IDC_RULE_GRID_CLEAR, OnClearAll)
END_MESSAGE_MAP()

CRuleTimeDlg::CRuleTimeDlg(bool readOnly, CWnd* parent) : CDialog(IDD_RULE_TIME, parent), m_readOnly(readOnly) {}

BOOL CRuleTimeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_list = GetDlgItemHwnd(IDC_RULE_GRID);
    if (::SendMessageA(m_list, LB_GETCOUNT, 0, 0) == 0)
        for (int i = 0; i < kWeekGridItems; ++i) ::SendMessageA(m_list, LB_ADDSTRING, 0, 0);

    // One column a day and one row an hour: the list is sized so that exactly 24 rows fit.
    RECT client;
    ::GetClientRect(m_list, &client);
    // The division rarely comes out even, so the list is resized to the cells afterwards: a client
    // width of 143 gives 146 / 7 = 20, and the list's client area becomes 140 wide.
    int width = WeekGridCellWidth(client.right), height = WeekGridCellHeight(client.bottom);
    if (width < 4) width = 4;
    if (height < 4) height = 4;
    ::SendMessageA(m_list, LB_SETITEMHEIGHT, 0, height);
    ::SendMessageA(m_list, LB_SETCOLUMNWIDTH, width, 0);
    RECT outer;
    ::GetWindowRect(m_list, &outer);
    // Borders lie outside the client area. Their size is added back below so that the client area
    // itself holds the exact cells; with another row count the items would wrap into the wrong
    // day.
    int frameX = (outer.right - outer.left) - client.right, frameY = (outer.bottom - outer.top) - client.bottom;
    SetWindowPos(m_list, nullptr, 0, 0, width * 7 + frameX, height * 24 + frameY,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

    // Without a grid nothing is selected. Selecting can scroll the list, so it is moved back to
    // the first item afterwards.
    for (int i = 0; i < kWeekGridItems; ++i)
        ::SendMessageA(m_list, LB_SETSEL, m_grid && WeekGridCovered(m_grid, i) ? TRUE : FALSE, i);
    ::SendMessageA(m_list, LB_SETTOPINDEX, 0, 0);
    if (m_readOnly) {
        ::EnableWindow(m_list, FALSE);
        ::EnableWindow(GetDlgItemHwnd(IDC_RULE_GRID_ALL), FALSE);
        ::EnableWindow(GetDlgItemHwnd(IDC_RULE_GRID_CLEAR), FALSE);
    }
    return TRUE;
}

LRESULT CRuleTimeDlg::OnDrawItem(WPARAM, LPARAM lParam) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!dis || dis->CtlID != IDC_RULE_GRID) return Default();
    // An item id of -1 means that the list has no item to draw.
    if (dis->itemID == UINT(-1)) return TRUE;
    WeekGridColours colours{m_selectedBusiness, m_selectedOther};
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    // The brush is made anew for each cell and must be deleted after use, or GDI handles run out.
    // The stock brush of the frame needs no deleting.
    HBRUSH brush = CreateSolidBrush(WeekGridCellColour(int(dis->itemID), selected, colours));
    FillRect(dis->hDC, &dis->rcItem, brush);
    DeleteObject(brush);
    // One pixel more to the left and the top: neighbouring cells share their borders.
    RECT frame = dis->rcItem;
    frame.left -= 1;
    frame.top -= 1;
    FrameRect(dis->hDC, &frame, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    return TRUE;
}

// Index -1 applies the selection to all items at once.
void CRuleTimeDlg::OnSelectAll() { ::SendMessageA(m_list, LB_SETSEL, TRUE, -1); }

void CRuleTimeDlg::OnClearAll() { ::SendMessageA(m_list, LB_SETSEL, FALSE, -1); }

// LB_GETSEL gives a positive value for a selected item, 0 for an unselected one and -1 on error,
// so an error counts as not covered.
void CRuleTimeDlg::OnOK() {
    if (m_grid)
        for (int i = 0; i < kWeekGridItems; ++i)
            SetWeekGridCovered(m_grid, i, ::SendMessageA(m_list, LB_GETSEL, i, 0) > 0);
    EndDialog(IDOK);
}
