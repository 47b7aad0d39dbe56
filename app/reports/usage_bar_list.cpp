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

// The row's sort context: LVM_SORTITEMS hands the callback one LPARAM.
struct SortContext {
    DVGReportData* result;
    int kind;
    UINT command;
    std::vector<uint64_t> totals;
};

int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM context) {
    const auto* c = reinterpret_cast<const SortContext*>(context);
    if (c->kind == 1) {
        if (auto* tt = dynamic_cast<TTReportData*>(c->result)) return CompareUsageRows(*tt, c->command, int(a), int(b));
    } else if (c->kind == 10) {
        if (auto* perf = dynamic_cast<PerfReportData*>(c->result))
            return CompareResponseNodes(*perf, c->totals, c->command, int(a), int(b));
    }
    return 0;
}
}  // namespace

BEGIN_MESSAGE_MAP(CUsageBarList, CWnd)
ON_WM_DRAWITEM_REFLECT(DrawItem)
END_MESSAGE_MAP()

int CUsageBarList::TextHeight() { return thePreferences.GetReportTextHeight(); }

bool CUsageBarList::Create(DWORD style, CWnd* parent, UINT id) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&icc);
    style |= WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED | LVS_NOCOLUMNHEADER;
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

void CUsageBarList::FillFromReport(DVGReportData** location) {
    m_location = location;
    m_rowCount = 0;
    SetRedraw(false);
    SendMessage(LVM_DELETEALLITEMS);
    DVGReportData* result = location ? *location : nullptr;
    if (result) {
        m_result = result;
        m_kind = int(result->m_request.reportKind);
        if (m_kind == 1) {
            if (auto* tt = dynamic_cast<TTReportData*>(result)) m_rowCount = int(tt->GetRowCount());
        } else if (m_kind == 10) {
            if (dynamic_cast<PerfReportData*>(result)) m_rowCount = std::max(result->m_sitesRead, 0);
        }
        SendMessage(LVM_SETITEMCOUNT, WPARAM(m_rowCount));
        for (int i = 0; i < m_rowCount; ++i) {
            LVITEMA item{};
            item.mask = LVIF_PARAM;
            item.iItem = i;
            item.lParam = i;
            SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
    } else {
        SendMessage(LVM_SETITEMCOUNT, 0);
        m_result = nullptr;
    }
    SetRedraw(true);
    Invalidate();
}

DVGReportData* CUsageBarList::CurrentResult() const {
    if (!m_location || !m_result || *m_location != m_result || m_rowCount == 0)
        return nullptr;
    return m_result;
}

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
    if (m_kind == 1)
        DrawUsageRow(m_geometry, dc, origin, result, int(item->itemData));
    else if (m_kind == 10)
        DrawResponseRow(m_geometry, dc, origin, result, int(item->itemData));
    if (item->itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
    if (font)
        SelectObject(dc, oldFont);
}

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

void CUsageBarList::Sort(UINT command) {
    if (command != kSortBarsByName && command != kSortBarsByTraffic)
        return;
    m_sortCommand = command;
    DVGReportData* result = CurrentResult();
    if (!result)
        return;
    CWaitCursor wait;
    SortContext context{result, m_kind, command, {}};
    if (m_kind == 10)
        if (auto* perf = dynamic_cast<PerfReportData*>(result)) context.totals = ResponseTotals(*perf);
    SendMessage(LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context), reinterpret_cast<LPARAM>(&CompareItems));
}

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
    LVITEMA it{};
    it.mask = LVIF_PARAM;
    it.iItem = item;
    SendMessage(LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it));
    if (data)
        *data = it.lParam;
    // The point relative to its row: rows follow one another at the row height.
    RECT r{};
    r.left = LVIR_BOUNDS;
    int x = point.x, y = point.y;
    if (SendMessage(LVM_GETITEMRECT, WPARAM(item), reinterpret_cast<LPARAM>(&r))) {
        x -= r.left;
        y -= r.top;
    }
    return BarHitRegion(m_geometry, x, y);
}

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
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    switch (message) {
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
