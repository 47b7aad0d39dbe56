// Winsock before windows.h: the preferences sheet brings the socket classes.
#include <winsock2.h>

#include "app/reports/usage_bar_list.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/reports/preferences_core.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "framework/wait_cursor.h"

namespace {
// Read at every use, never cached: the record the preferences sheet keeps.
const PreferencesRecord& Prefs() { return thePreferences.Prefs(); }

void DrawTextIn(HDC dc, const std::string& text, const BarRect& r, UINT format) {
    RECT rc{r.left, r.top, r.right, r.bottom};
    DrawTextA(dc, text.c_str(), int(text.size()), &rc, format);
}

}  // namespace

// The control's own draw requests go to DrawItem through the map; sizing and mouse messages are
// taken in OnWndMsg before it.
BEGIN_MESSAGE_MAP(CUsageBarList, CWnd)
ON_WM_DRAWITEM_REFLECT(DrawItem)
END_MESSAGE_MAP()

int CUsageBarList::TextHeight() { return thePreferences.GetReportTextHeight(); }

// The control starts with no size and one column, since a report list shows no rows without a
// column. The width of 10 lasts only until OnSize stretches it over the client area, and a false
// return leaves no window behind.
bool CUsageBarList::Create(DWORD style, CWnd* parent, UINT id) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    // The rows' item data live in m_order; the list only counts and paints them.
    style |= WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER |
             LVS_OWNERDATA;
    if (!CreateEx(0, WC_LISTVIEWA, "", style, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr, nullptr, id))
        return false;
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 10;
    if (SendMessage(LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column)) < 0) {
        DestroyWindow();
        return false;
    }
    m_geometry = BarRowGeometry::Compute(0, TextHeight());
    return true;
}

// Keeps the address of the caller's pointer as well as its present value, so that CurrentResult
// can notice a later change. A result of an unexpected class or kind leaves the row count at 0,
// which shows as an empty list. Rows are in result order after each fill, since m_sortCommand is
// not applied here.
void CUsageBarList::FillFromReport(DVGReportData** location) {
    m_location = location;
    m_rowCount = 0;
    SetRedraw(false);
    SendMessage(LVM_DELETEALLITEMS);
    m_order.clear();
    DVGReportData* result = location ? *location : nullptr;
    if (result) {
        m_result = result;
        m_kind = int(result->m_request.reportKind);
        if (m_kind == 1) {
            if (auto* tt = dynamic_cast<TTReportData*>(result)) m_rowCount = int(tt->GetRowCount());
        } else if (m_kind == 10) {
            // A negative count is raised to 0, because converting it to size_t for the resize
            // below would ask for a huge array.
            if (dynamic_cast<PerfReportData*>(result)) m_rowCount = std::max(result->m_sitesRead, 0);
        }
        m_order.resize(size_t(m_rowCount));
        for (int i = 0; i < m_rowCount; ++i)
            m_order[size_t(i)] = i;
        SendMessage(LVM_SETITEMCOUNT, WPARAM(m_rowCount));
    } else {
        SendMessage(LVM_SETITEMCOUNT, 0);
        m_result = nullptr;
    }
    SetRedraw(true);
    Invalidate();
}

// Compares addresses before anything reads through m_result, which may already be freed. The
// location itself has to outlive the rows made from it.
DVGReportData* CUsageBarList::CurrentResult() const {
    if (!m_location || !m_result || *m_location != m_result || m_rowCount == 0)
        return nullptr;
    return m_result;
}

// Paints the background before looking for a result, so a row whose result is gone ends up blank
// instead of keeping old pixels. Only focus is marked; the selected state has no look of its own.
void CUsageBarList::DrawItem(DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC)
        return;
    HDC dc = item->hDC;
    RECT r = item->rcItem;
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    DVGReportData* result = CurrentResult();
    if (!result)
        return;
    HFONT font = thePreferences.GetReportFont();  // the sheet's, not ours to delete
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    POINT origin{r.left, r.top};
    const int row = ItemData(int(item->itemID));
    if (m_kind == 1)
        DrawUsageRow(m_geometry, dc, origin, result, row);
    else if (m_kind == 10)
        DrawResponseRow(m_geometry, dc, origin, result, row);
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
    if (font)
        SelectObject(dc, oldFont);
}

// Paints in layers: names, filled bars, frame lines, then the value, so the value's text lies over
// a bar where they overlap. Text mode and colour are restored at the end because the device
// context is the caller's, possibly a printer's.
void CUsageBarList::PaintRow(HDC dc, const BarRowPlan& plan) {
    if (!plan.drawn)
        return;
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, Prefs().rgbReportText);
    if (plan.hasName)
        DrawTextIn(dc, plan.name, plan.nameRect, DT_SINGLELINE | DT_BOTTOM | DT_LEFT | DT_NOPREFIX);
    if (plan.hasSecondName)
        DrawTextIn(dc, plan.secondName, plan.secondNameRect, DT_SINGLELINE | DT_BOTTOM | DT_RIGHT | DT_NOPREFIX);
    for (const BarRowPlan::Fill& f : plan.fills) {
        RECT rc{f.rect.left, f.rect.top, f.rect.right, f.rect.bottom};
        HBRUSH brush = CreateSolidBrush(f.color);
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
    }
    // A stroke is a connected line through its points. LineTo stops short of its end point, so one
    // point alone draws nothing and the last pixel of a longer stroke is not painted by its final
    // segment.
    for (const BarRowPlan::Stroke& s : plan.frame) {
        if (s.points.empty())
            continue;
        HPEN pen = CreatePen(PS_SOLID, 1, s.color);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        MoveToEx(dc, s.points[0].x, s.points[0].y, nullptr);
        for (size_t i = 1; i < s.points.size(); ++i)
            LineTo(dc, s.points[i].x, s.points[i].y);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    DrawTextIn(dc, plan.value, plan.valueRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOCLIP | DT_NOPREFIX);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void CUsageBarList::DrawUsageRow(const BarRowGeometry& g, HDC dc, POINT origin, DVGReportData* result, int row) {
    if (auto* tt = dynamic_cast<TTReportData*>(result))
        PaintRow(dc, PlanUsageRow(g, BarPoint{origin.x, origin.y}, *tt, row));
}

void CUsageBarList::DrawResponseRow(const BarRowGeometry& g, HDC dc, POINT origin, DVGReportData* result, int node) {
    if (auto* perf = dynamic_cast<PerfReportData*>(result))
        PaintRow(dc, PlanResponseRow(g, BarPoint{origin.x, origin.y}, *perf, node));
}

// The command is recorded even when there are no rows to sort. Sorting works on a copy because
// Reorder still needs the old m_order to find out which row was selected.
void CUsageBarList::Sort(UINT command) {
    if (command != kSortBarsByName && command != kSortBarsByTraffic)
        return;
    m_sortCommand = command;
    DVGReportData* result = CurrentResult();
    if (!result)
        return;
    CWaitCursor wait;
    std::vector<int32_t> order = m_order;
    SortBarOrder(*result, command, order);
    Reorder(order);
}

int CUsageBarList::ItemData(int item) const {
    return item >= 0 && size_t(item) < m_order.size() ? m_order[size_t(item)] : -1;
}

// Installs a new order and moves selection and focus along, since the control knows them only by
// position. With order 0, 1, 2 and item 0 selected, a new order of 2, 0, 1 moves the selection to
// item 1. This relies on item data being unique.
void CUsageBarList::Reorder(std::vector<int32_t> order) {
    // The selection stays with its row, as a list sorting its own items keeps it.
    int selected = int(SendMessage(LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
    int focused = int(SendMessage(LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
    // Must be read before m_order is replaced; afterwards the same positions name other rows.
    const int selectedData = ItemData(selected), focusedData = ItemData(focused);
    m_order = std::move(order);
    int newSelected = -1, newFocused = -1;
    for (size_t i = 0; i < m_order.size(); ++i) {
        if (selected >= 0 && m_order[i] == selectedData)
            newSelected = int(i);
        if (focused >= 0 && m_order[i] == focusedData)
            newFocused = int(i);
    }
    if (newSelected != selected || newFocused != focused) {
        // Item -1 addresses all items, so the old marks vanish before the new ones are set.
        LVITEMA clear{};
        clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(LVM_SETITEMSTATE, WPARAM(-1), LPARAM(&clear));
        if (newFocused >= 0) {
            LVITEMA f{};
            f.stateMask = f.state = LVIS_FOCUSED;
            SendMessage(LVM_SETITEMSTATE, WPARAM(newFocused), LPARAM(&f));
        }
        if (newSelected >= 0) {
            LVITEMA sel{};
            sel.stateMask = sel.state = LVIS_SELECTED;
            SendMessage(LVM_SETITEMSTATE, WPARAM(newSelected), LPARAM(&sel));
        }
    }
    Invalidate();
}

// On a miss the data is 0, which is also a valid row, so callers have to test the returned region
// first.
int CUsageBarList::HitTest(POINT point, LPARAM* data) {
    if (data)
        *data = 0;
    if (!m_hWnd)
        return kBarNone;
    LVHITTESTINFO hit{};
    hit.pt = point;
    int item = int(SendMessage(LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (item < 0)
        return kBarNone;
    // This request passes through OnWndMsg, which fills lParam from m_order.
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    if (data)
        *data = it.lParam;
    // The point relative to its row: rows follow one another at the row height.
    RECT r{};
    // LVM_GETITEMRECT reads the wanted part of the item from the left member before overwriting
    // it.
    r.left = LVIR_BOUNDS;
    int x = point.x, y = point.y;
    if (SendMessage(LVM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r))) {
        x -= r.left;
        y -= r.top;
    }
    return BarHitRegion(m_geometry, x, y);
}

// Keeps the single column as wide as the client area, and the geometry with it, so painting and
// hit testing agree on where the bars lie.
void CUsageBarList::OnSize() {
    RECT r{};
    GetClientRect(&r);
    int width = r.right - r.left;
    SendMessage(LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(width, 0));
    m_geometry = BarRowGeometry::Compute(width, TextHeight());
    Invalidate();
}

void CUsageBarList::OnRButtonDown(POINT point) {
    LPARAM data = 0;
    int region = HitTest(point, &data);
    if (region != kBarNone)
        ::PostMessageA(::GetParent(m_hWnd), CWM_LIST_RIGHTCLICK, WPARAM(data), LPARAM(region));
}

void CUsageBarList::OnLButtonDblClk(POINT point) {
    LPARAM data = 0;
    int region = HitTest(point, &data);
    if (region != kBarNone)
        ::PostMessageA(::GetParent(m_hWnd), CWM_LIST_DBLCLICK, WPARAM(data), LPARAM(region));
}

bool CUsageBarList::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The casts to short keep the sign: 0xFFFF becomes -1, not 65535, for a point left of or above
    // the client area. Only the mouse cases use p.
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
    // The item messages that carry item data, answered from m_order.
    case LVM_GETITEMA: {
        auto* it = reinterpret_cast<LVITEMA*>(lParam);
        if (!it || it->iItem < 0 || size_t(it->iItem) >= m_order.size()) {
            *result = FALSE;
            return true;
        }
        *result = DefWindowProc(message, wParam, lParam);
        // Written after the list's own handling, so the value from m_order is the one the caller
        // sees.
        if (it->mask & LVIF_PARAM)
            it->lParam = ItemData(it->iItem);
        return true;
    }
    case LVM_SETITEMA: {
        auto* it = reinterpret_cast<LVITEMA*>(lParam);
        // The list stores no item data of its own, so a new value goes into m_order and the item
        // is repainted.
        if (it && (it->mask & LVIF_PARAM) && it->iItem >= 0 && size_t(it->iItem) < m_order.size()) {
            m_order[size_t(it->iItem)] = int32_t(it->lParam);
            SendMessage(LVM_REDRAWITEMS, WPARAM(it->iItem), LPARAM(it->iItem));
        }
        *result = DefWindowProc(message, wParam, lParam);
        return true;
    }
    case LVM_SORTITEMS: {
        // wParam carries the caller's own value for the comparison, which receives item data, not
        // positions. The stable sort leaves equal rows in their present order.
        auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
        if (compare) {
            std::vector<int32_t> order = m_order;
            std::stable_sort(order.begin(), order.end(),
                             [&](int32_t a, int32_t b) { return compare(a, b, LPARAM(wParam)) < 0; });
            Reorder(std::move(order));
        }
        *result = compare ? TRUE : FALSE;
        return true;
    }
    // The list lays itself out first, so OnSize reads a settled client area.
    case WM_SIZE:
        *result = Default();
        OnSize();
        return true;
    case WM_RBUTTONDOWN:
        // Posted before the list's own handling, which tracks the button until it is released.
        OnRButtonDown(p);
        *result = Default();
        return true;
    case WM_LBUTTONDBLCLK:
        *result = Default();
        OnLButtonDblClk(p);
        return true;
    default:
        break;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, result);
}
