/*
 * Shows a document's result as a header band with child displays. OnUpdate copies the document's
 * request and, once the result is complete, builds the caption, lays out the band and fills the
 * display that suits the report; ShowDisplays and LayoutChildren then follow the display mode and
 * fall back when a display is missing. Filling comes before showing, because the chart counts as
 * ready after it has been filled. OnDraw paints the band, or the error or pending state in its
 * place, and the arrow buttons scroll title and legend through m_legendOffset. OnWndMsg routes the
 * window messages to these handlers.
 */
#include "app/dvg_view.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/dvg_doc.h"
#include "app/reports/preferences_core.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "app/reports/report_texts.h"
#include "app/settings.h"
#include "res/resource.h"
#include "client/category_list.h"
#include "client/group_list.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

IMPLEMENT_DYNCREATE(CDvgView)

// --- preferences --------------------------------------------------------------------------------
// Read from the preferences at every use, never cached here.
namespace {
const PreferencesRecord& Prefs() { return thePreferences.Prefs(); }
HFONT ReportFont() { return thePreferences.GetReportFont(); }

RECT ToRect(const ViewRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
// Right and bottom are outside, so two rectangles that share an edge do not both claim a point on
// it.
bool Inside(const ViewRect& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The rows of a result as its kind counts them.
uint32_t ResultRowCount(DVGReportData& r) {
    // The first matching type decides. A result of another type counts its sites, with a negative
    // count taken as 0 so that it does not turn into a huge unsigned number.
    if (auto* t = dynamic_cast<TrafficKindData*>(&r)) return t->GetRowCount();
    if (auto* e = dynamic_cast<EventReportData*>(&r)) return e->GetRowCount();
    if (auto* u = dynamic_cast<UrlReportData*>(&r)) return u->GetRowCount();
    if (auto* p = dynamic_cast<PerfReportData*>(&r)) return p->GetRowCount();
    if (auto* b = dynamic_cast<BNReportData*>(&r)) return b->GetRowCount();
    if (auto* m = dynamic_cast<SmtpReportData*>(&r)) return m->GetRowCount();
    return uint32_t(std::max(r.m_siteCount, 0));
}
}  // namespace

// The lookup handed to LegendLabel loads the category list when called and searches it by id;
// false means that the list did not load or has no such category.
const std::string& ViewLegendLabel(uint32_t scheme, int category) {
    return LegendLabel(scheme, category, [](int id, std::string& name) {
        CCategoryList list;
        if (!list.Load(false)) return false;
        for (CategoryRecord* rec = nullptr; list.GetNext(rec) && rec;) {
            if (int(rec->id) == id) {
                name = rec->name;
                return true;
            }
        }
        return false;
    });
}

// --- creation -----------------------------------------------------------------------------------

CDvgView::CDvgView() = default;

CDvgView::~CDvgView() {
    DestroyDisplay(m_chart);
    DestroyDisplay(m_clientTree);
    DestroyDisplay(m_lineGraph);
}

CDvgDoc* CDvgView::GetDvgDocument() const { return dynamic_cast<CDvgDoc*>(GetDocument()); }

int CDvgView::OnCreate(CREATESTRUCTA*) {
    DWORD hidden = WS_CHILD | WS_TABSTOP;
    // The children start hidden until ShowDisplays picks among them. Without the table or the bar
    // list the window is not created; the client tree and line graph may be missing, and ShownFor
    // then falls back. The chart is made later, when a traffic report needs it.
    if (!m_table.Create(hidden | WS_BORDER, this, kReportTableId)) return -1;
    if (!m_barList.Create(hidden, this, kBarListId)) return -1;
    m_clientTree = CreateClientTree(this, kClientTreeId);
    m_lineGraph = CreateLineGraph(this, kLineGraphId);
    return 0;
}

int CDvgView::TextHeight() const { return thePreferences.GetReportTextHeight(); }

DVGReportData* CDvgView::Result() const {
    CDvgDoc* doc = GetDvgDocument();
    return doc ? doc->m_result : nullptr;
}

bool CDvgView::ResultComplete() const {
    CDvgDoc* doc = GetDvgDocument();
    if (!doc || !doc->m_result || !doc->m_result->IsComplete()) return false;
    // A report with a second request is complete when both results are, so nothing is filled from
    // half of it.
    return !doc->m_hasSecond || (doc->m_secondResult && doc->m_secondResult->IsComplete());
}

int CDvgView::GetDisplayMode(bool recompute) {
    // 0 stands for not yet worked out. OnUpdate asks for a new value because the request may have
    // changed.
    if (m_displayMode == 0 || recompute) m_displayMode = DisplayModeOf(&m_viewRequest);
    return m_displayMode;
}

// --- update -------------------------------------------------------------------------------------

void CDvgView::OnUpdate(CView* sender, LPARAM hint, void* object) {
    CDvgDoc* doc = GetDvgDocument();
    if (doc) m_viewRequest = doc->m_request;  // the copy gets its own id list, or none
    m_savedRequest = m_viewRequest;
    m_screenBand.legendScheme = m_printBand.legendScheme = m_viewRequest.colorScheme;
    GetDisplayMode(true);

    if (ResultComplete()) {
        DVGReportData& result = *doc->m_result;
        m_rowCount = CaptionRowCount(m_viewRequest.reportKind, uint32_t(std::max(result.m_siteCount, 0)),
                                     ResultRowCount(result));
        BuildCaption(m_caption, m_rowCount, result.m_request.start, result.m_request.end);
        LayoutScreenBand();
        FillDisplays(result, doc->m_hasSecond ? doc->m_secondResult : nullptr);
    } else {
        // Without a complete result the bar list is emptied, so it does not go on showing an
        // earlier report.
        m_barList.FillFromReport(nullptr);
    }
    ShowDisplays();
    LayoutChildren();
    CView::OnUpdate(sender, hint, object);
}

void CDvgView::FillDisplays(DVGReportData& result, DVGReportData* second) {
    CDvgDoc* doc = GetDvgDocument();
    const ReportRequest& rq = m_viewRequest;
    const uint32_t command = result.m_request.commandId;
    // Schemes 6 and 7 are decided before the report kind. With trafficView 1 the chart is tried;
    // if none comes back, the traffic table is filled in its place.
    if (rq.colorScheme == 6 || rq.colorScheme == 7) {
        if (rq.trafficView == 1) {
            m_chart = ShowTrafficChart(m_chart, this, kTrafficChartId, result, second);
            m_chartFilled = m_chart != nullptr;
            if (m_chartFilled) return;
        }
        m_table.FillTrafficTypeTable(result, second);
        return;
    }
    // This command uses two displays: the bar list takes the first result, the graph the second.
    if (rq.commandId == 32915) {
        m_barList.FillFromReport(&doc->m_result);
        FillBandwidthGraph(m_lineGraph, second, doc);
        return;
    }
    // Where a fill needs a certain result type, a mismatch leaves the display as it was; kinds
    // without a case fill nothing.
    switch (rq.reportKind) {
    case 1: case 10:
        m_barList.FillFromReport(&doc->m_result);
        break;
    case 2:
        if (auto* tt = dynamic_cast<TTReportData*>(&result)) {
            if (result.m_request.flagsB & RQB_BY_RATING)
                m_table.FillRatingTable(*tt);
            else
                m_table.FillNodeTable(*tt);
        }
        break;
    case 3:
        if (auto* ip = dynamic_cast<IPReportData*>(&result)) {
            m_table.FillIpTable(*ip);
            m_table.SortByColumn(0);
        }
        break;
    case 4: case 5:
        if (auto* byx = dynamic_cast<ByXReportData*>(&result)) {
            // Both tables come from the same result type, so the command decides: 32835 gives the
            // period table, 32855 the rating overview, and a command outside these ranges fills
            // nothing.
            if (command == 32834 || command == 32835)
                m_table.FillPeriodTable(*byx);
            else if (command >= 32854 && command <= 32857)
                m_table.FillRatingOverview(*byx);
        }
        break;
    case 7:
        if (auto* url = dynamic_cast<UrlReportData*>(&result)) m_table.FillAccessLog(*url, m_viewRequest);
        break;
    case 8:
        if (auto* ev = dynamic_cast<EventReportData*>(&result)) {
            if (result.m_request.filterValue == 6)
                m_table.FillLoginTable(*ev);
            else
                m_table.FillBlockedTable(*ev);
        }
        break;
    case 9:
        if (auto* byx = dynamic_cast<ByXReportData*>(&result)) {
            if (command == 32848)
                m_table.FillOverview(*byx);
            else if (command == 32895)
                m_table.FillCategoryOverview(*byx);
        }
        break;
    case 12: case 13:
        FillClientTree(m_clientTree, result);
        break;
    case 14:
        if (auto* mail = dynamic_cast<SmtpReportData*>(&result)) m_table.FillMailTable(*mail);
        break;
    default:
        break;
    }
}

namespace {
// What the view shows for a mode: a display whose module is missing falls back to the table
// (chart, client tree) or to the bar list alone (line graph).
struct Shown {
    bool table = false, barList = false, chart = false, tree = false, graph = false;
};
// Modes 3 and 4 set exactly one of two flags: mode 3 without a ready chart sets table instead.
// Mode 5 keeps the bar list whether or not the graph is there, and an unknown mode shows nothing.
Shown ShownFor(int mode, bool chartReady, bool treeReady, bool graphReady) {
    Shown s;
    switch (mode) {
    case 1: s.barList = true; break;
    case 2: s.table = true; break;
    case 3: (chartReady ? s.chart : s.table) = true; break;
    case 4: (treeReady ? s.tree : s.table) = true; break;
    case 5: s.barList = true; s.graph = graphReady; break;
    default: break;
    }
    return s;
}
}  // namespace

void CDvgView::ShowDisplays() {
    bool chartReady = m_chart && m_chart->IsWindow() && m_chartFilled;
    Shown s = ShownFor(m_displayMode, chartReady, m_clientTree != nullptr, m_lineGraph != nullptr);
    // A client tree report shown in the table stands-in with an empty one.
    if (m_displayMode == 4 && !m_clientTree) m_table.ShowTable(ReportTable{});
    // The displays are hidden first and the chosen ones shown after, so a change of mode leaves no
    // earlier display in view.
    m_table.ShowWindow(SW_HIDE);
    m_barList.ShowWindow(SW_HIDE);
    if (m_clientTree) m_clientTree->ShowWindow(SW_HIDE);
    if (chartReady) m_chart->ShowWindow(SW_HIDE);
    if (m_lineGraph) m_lineGraph->ShowWindow(SW_HIDE);
    if (s.table) m_table.ShowWindow(SW_SHOW);
    if (s.barList) m_barList.ShowWindow(SW_SHOW);
    if (s.chart) m_chart->ShowWindow(SW_SHOW);
    if (s.tree) m_clientTree->ShowWindow(SW_SHOW);
    if (s.graph) m_lineGraph->ShowWindow(SW_SHOW);
}

void CDvgView::LayoutChildren(int width, int height) {
    if (width <= 0 || height <= 0) {
        RECT r;
        GetClientRect(&r);
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    bool chartReady = m_chart && m_chart->IsWindow() && m_chartFilled;
    int mode = m_displayMode;
    // Without the graph the Bandwidth report's bar list fills the area alone.
    if (mode == 5 && !m_lineGraph) mode = 1;
    ViewLayout l = LayoutDisplays(mode, width, height, TextHeight());
    auto place = [](CWnd& w, const ViewRect& r) {
        // The height is held at 0 when the window is too low for the display.
        w.MoveWindow(r.left, r.top, r.right - r.left, std::max(0, r.bottom - r.top));
    };
    // Asks with the unchanged display mode, as ShownFor handles a missing graph itself; what is
    // placed here matches what ShowDisplays shows.
    Shown s = ShownFor(m_displayMode, chartReady, m_clientTree != nullptr, m_lineGraph != nullptr);
    if (s.table) place(m_table, l.main);
    if (s.barList) place(m_barList, l.main);
    if (s.chart) place(*m_chart, l.main);
    if (s.tree) place(*m_clientTree, l.main);
    if (s.graph) place(*m_lineGraph, l.graph);
}

void CDvgView::LayoutScreenBand() {
    RECT r;
    GetClientRect(&r);
    // Leaves the width of a vertical scroll bar free: a client width of 800 with a 17 pixel bar
    // gives 783. The full right edge is passed separately.
    int right = r.left + (r.right - r.left) - GetSystemMetrics(SM_CXVSCROLL);
    m_screenBand.Layout(r.left, r.top, right, r.bottom, TextHeight(), true, r.right);
}

void CDvgView::BuildCaption(std::string& out, uint32_t rows, int64_t start, int64_t end) {
    std::unique_ptr<CGroupList> groups;
    bool loaded = false;
    CaptionInputs in;
    in.rows = rows;
    in.start = start;
    in.end = end;
    in.showNumRows = g_showNumRows != 0;
    // The groups are loaded when the first name is asked for, and at most once per caption; a
    // failed load is remembered in loaded, so later names fail at once instead of trying again.
    in.groupName = [&](uint32_t id, std::string& name) {
        if (!groups) {
            groups = std::make_unique<CGroupList>();
            loaded = groups->Load(false);
        }
        char buffer[128] = {};
        if (!loaded || !groups->GetName(id, buffer, sizeof buffer)) return false;
        name = buffer;
        return true;
    };
    in.categoryName = [](int id, std::string& name) {
        name = ViewLegendLabel(4, id);
        return !name.empty();
    };
    // The scope operator is needed, since the member of the same name hides the free function. The
    // group callback refers to locals, so it is good for this call alone.
    out = ::BuildCaption(m_viewRequest, in);
}

// --- drawing ------------------------------------------------------------------------------------

void DrawArrowButton(HDC dc, const ViewRect& v, bool pointsLeft, bool pressed) {
    if (v.right <= v.left || v.bottom <= v.top) return;
    RECT r = ToRect(v);
    FillSolid(dc, r, RGB(192, 192, 192));
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    // Swapping the two pens makes the raised edge look sunken.
    HPEN light = pressed ? grey : white, dark = pressed ? white : grey;
    HGDIOBJ old = SelectObject(dc, light);
    for (int i = 0; i < 2; ++i) {  // top and left
        Line(dc, r.left + i, r.bottom - 1 - i, r.left + i, r.top + i);
        Line(dc, r.left + i, r.top + i, r.right - i, r.top + i);
    }
    SelectObject(dc, dark);
    for (int i = 0; i < 2; ++i) {  // right and bottom
        Line(dc, r.right - 1 - i, r.top + i, r.right - 1 - i, r.bottom - i);
        Line(dc, r.left + i, r.bottom - 1 - i, r.right - i, r.bottom - 1 - i);
    }
    // The old pen goes back first, because a pen still selected into a device context must not be
    // deleted.
    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(grey);

    RECT in{r.left + 2, r.top + 1, r.right - 2, r.bottom - 1};
    int w = in.right - in.left, h = in.bottom - in.top;
    int half = ArrowHalfSize(w, h);
    int cx = in.left + w / 2, cy = in.top + h / 2;
    if (pressed) {
        ++cx;
        ++cy;
    }
    // With cx 10 and half 4, a left arrow has its tip at 6 and its base at 14; a right arrow has
    // them the other way round.
    int apex = pointsLeft ? cx - half : cx + half;
    int base = pointsLeft ? cx + half : cx - half;
    POINT pts[3] = {{base, cy - half - 1}, {apex, cy}, {base, cy + half}};
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, pts, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void DrawBandArrows(HDC dc, const HeaderBand& band, int pressedSide, bool pressed) {
    DrawArrowButton(dc, band.upperArrow, true, pressed && pressedSide == 1);
    DrawArrowButton(dc, band.lowerArrow, false, pressed && pressedSide == 0);
}

void DrawBandLegend(HDC dc, const HeaderBand& band, uint32_t s) {
    if (!(s == 2 || s == 3 || s == 5 || (s >= 8 && s <= 13))) return;
    int count = GetSchemeCategoryCount(s);
    if (count <= 1) return;
    const ViewRect& lg = band.legend;
    int size = lg.bottom - lg.top;
    int x = lg.left;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < count && x < lg.right; ++i) {
        HBRUSH brush = CreateSolidBrush(LegendColor(s, i));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        Rectangle(dc, x, lg.top, x + size, lg.bottom);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        std::string label = ViewLegendLabel(s, i);
        RECT text{x + size + 2, lg.top, lg.right, lg.bottom};
        // The first DrawTextA call just measures, so that the next entry knows where this label
        // ends.
        RECT measure = text;
        DrawTextA(dc, label.c_str(), -1, &measure, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
        DrawTextA(dc, label.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
        // With the legend starting at 10, a height of 12, a label 40 wide and a text height of 14,
        // the box spans 10 to 22, the label 24 to 64, and the next box starts at 78. Holding the
        // end at the legend's right edge still pushes x past it, so the loop stops after a label
        // that is too long.
        x = std::min<long>(measure.right, lg.right) + band.textHeight;
    }
    SelectObject(dc, oldPen);
}

void DrawBandTitle(HDC dc, const HeaderBand& band, const std::string& caption, const ReportRequest& request,
                   int legendScheme) {
    RECT title = ToRect(band.title);
    DrawTextA(dc, caption.c_str(), -1, &title, DT_LEFT | DT_TOP | DT_NOPREFIX);
    uint32_t kind = request.reportKind;
    if (kind == 1 || kind == 10 || kind == 12) DrawBandLegend(dc, band, uint32_t(legendScheme));
}

void CDvgView::DrawBand(HDC dc) {
    const HeaderBand& b = m_screenBand;
    // Keeps font, pens, clip region and origin in one go. RestoreDC also deselects the two pens
    // made below, which is why they are deleted after it.
    int saved = SaveDC(dc);
    SelectObject(dc, ReportFont());
    SetBkMode(dc, TRANSPARENT);
    RECT band = ToRect(b.band);
    FillSolid(dc, band, RGB(192, 192, 192));
    DrawBandArrows(dc, b, m_arrowSide, m_arrowPressed);

    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    SelectObject(dc, white);
    Line(dc, band.left, band.top, band.right, band.top);
    Line(dc, band.left, band.top, band.left, band.bottom);
    Line(dc, band.left + 1, band.top, band.left + 1, band.bottom);
    SelectObject(dc, grey);
    Line(dc, band.right - 1, band.top, band.right - 1, band.bottom);
    Line(dc, band.right - 2, band.top + 1, band.right - 2, band.bottom);
    Line(dc, band.left, band.bottom - 1, band.right, band.bottom - 1);
    SelectObject(dc, GetStockObject(BLACK_PEN));

    // The clip is set before the origin moves, so it stays in place while title and legend slide
    // under it; the arrows and the frame are drawn earlier and do not scroll.
    IntersectClipRect(dc, b.inner.left, b.inner.top, b.inner.right, b.inner.bottom);
    POINT origin;
    OffsetViewportOrgEx(dc, -m_legendOffset, 0, &origin);
    DrawBandTitle(dc, b, m_caption, m_viewRequest, int(b.legendScheme));
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
    RestoreDC(dc, saved);
    DeleteObject(white);
    DeleteObject(grey);
}

void CDvgView::OnDraw(HDC dc) {
    CDvgDoc* doc = GetDvgDocument();
    RECT client;
    GetClientRect(&client);
    // With a complete result the band is all there is to paint here; the displays are child
    // windows and paint themselves.
    if (ResultComplete()) {
        DrawBand(dc);
        return;
    }
    if (doc && doc->m_errorSeen) {
        FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
        HGDIOBJ old = SelectObject(dc, ReportFont());
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Prefs().rgbReportText);
        std::string text = ReportText(TXT_ERROR_DURING_REPORT);
        RECT line = client;
        DrawTextA(dc, text.c_str(), -1, &line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, old);
        return;
    }
    RECT area;
    RECT bounds = ToRect(m_screenBand.bounds);
    UnionRect(&area, &client, &bounds);
    FillSolid(dc, area, Prefs().rgbPendingBkg);
}

// --- size, arrows, cursor -----------------------------------------------------------------------

void CDvgView::OnSize(UINT type, int width, int height) {
    // A minimized window has no area to lay out, and the scroll position is kept.
    if (type == SIZE_MINIMIZED) return;
    m_legendOffset = 0;
    // The limit is 40 icon widths and ScrollLegend moves by 2, so 20 steps reach the end: with 32
    // pixel icons, 64 at a time up to 1280.
    m_legendLimit = 40 * GetSystemMetrics(SM_CXICON);
    LayoutChildren(width, height);
    if (ResultComplete()) LayoutScreenBand();
}

void CDvgView::OnLButtonDown(POINT p) {
    if (Inside(m_screenBand.upperArrow, p))
        m_arrowSide = 1;
    else if (Inside(m_screenBand.lowerArrow, p))
        m_arrowSide = 0;
    else
        return;
    StartArrowRepeat();
}

void CDvgView::StartArrowRepeat() {
    // Repeating needs both the timer and the mouse capture; without capture the button release
    // could be missed and the scrolling would not end. If either fails, the attempt is undone.
    bool timer = SetTimer(kArrowTimer, kArrowRepeatMs) != 0;
    if (timer) ::SetCapture(m_hWnd);
    if (!timer || ::GetCapture() != m_hWnd) {
        StopArrowRepeat();
        return;
    }
    m_arrowPressed = true;
    if (HDC dc = ::GetDC(m_hWnd)) {
        DrawArrowButton(dc, m_arrowSide ? m_screenBand.upperArrow : m_screenBand.lowerArrow, m_arrowSide == 1, true);
        ::ReleaseDC(m_hWnd, dc);
    }
    // The first step comes at once; the timer brings the rest.
    if (m_arrowPressed) ScrollLegend(m_arrowSide == 1);
}

void CDvgView::StopArrowRepeat() {
    // Also runs for a button release without a press on an arrow, so the capture is released just
    // when this view holds it.
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    KillTimer(kArrowTimer);
    m_arrowPressed = false;
    if (HDC dc = ::GetDC(m_hWnd)) {
        DrawArrowButton(dc, m_arrowSide ? m_screenBand.upperArrow : m_screenBand.lowerArrow, m_arrowSide == 1, false);
        ::ReleaseDC(m_hWnd, dc);
    }
}

void CDvgView::OnLButtonUp() { StopArrowRepeat(); }

void CDvgView::OnCancelMode() {
    // The system cancels the mouse capture, as when a dialog opens, so the repeat must end without
    // a button release.
    StopArrowRepeat();
    m_useSaved = false;
}

void CDvgView::OnTimer(UINT_PTR id) {
    if (id != kArrowTimer) {
        CView::OnTimer(id);
        return;
    }
    // A tick already queued may come after the capture is lost; it must not scroll.
    if (m_arrowPressed && ::GetCapture() == m_hWnd) ScrollLegend(m_arrowSide == 1);
}

void CDvgView::ScrollLegend(bool left) {
    int step = 2 * GetSystemMetrics(SM_CXICON);
    RECT inner = ToRect(m_screenBand.inner);
    // Scrolling left lowers the offset and moves the picture right. The uncovered strip is
    // invalidated and later painted by OnDraw with the new offset. Equal steps from 0 meet the
    // limit exactly, so the pixels moved match the change in offset.
    if (left) {
        if (m_legendOffset <= 0) return;
        m_legendOffset = std::max(0, m_legendOffset - step);
        ScrollWindowEx(m_hWnd, step, 0, &inner, &inner, nullptr, nullptr, SW_INVALIDATE);
    } else {
        if (m_legendOffset >= m_legendLimit) return;
        m_legendOffset = std::min(m_legendLimit, m_legendOffset + step);
        ScrollWindowEx(m_hWnd, -step, 0, &inner, &inner, nullptr, nullptr, SW_INVALIDATE);
    }
}

bool CDvgView::OnSetCursor(HWND wnd, UINT hitTest) {
    if (hitTest != HTCLIENT) return false;
    if (!GetDvgDocument() || !ResultComplete()) {
        ::SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return true;
    }
    // wnd is the window under the pointer, so other children keep their own cursor. When HitTest
    // finds nothing or the cursor resource is missing, the default handling goes on.
    if (wnd == m_barList.m_hWnd && m_barList.IsWindowVisible()) {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(m_barList.m_hWnd, &p);
        LPARAM data = 0;
        if (m_barList.HitTest(p, &data) != 0) {
            if (HCURSOR own = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDC_BAR_CURSOR))) {
                ::SetCursor(own);
                return true;
            }
        }
    }
    return false;
}

void CDvgView::OnMeasureItem(MEASUREITEMSTRUCT* item) {
    if (item->CtlID != kBarListId) return;
    // Two and a half text heights in whole pixels: a text height of 13 gives 65 / 2 = 32.
    item->itemHeight = UINT(TextHeight() * 5 / 2);
    RECT r{};
    // The message may come while the list is still being created, before it has a handle; the
    // width is then 0.
    if (m_barList.m_hWnd) m_barList.GetClientRect(&r);
    item->itemWidth = UINT(r.right - r.left);
}

bool CDvgView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The casts keep the sign: with the mouse captured, points left of or above the window are
    // negative.
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (message) {
    case WM_CREATE:
        *result = Default();
        // The children are made after the default handling has accepted the window; -1 from either
        // step refuses it.
        if (*result != -1) *result = OnCreate(reinterpret_cast<CREATESTRUCTA*>(lParam));
        return true;
    case WM_SIZE:
        *result = Default();
        OnSize(UINT(wParam), LOWORD(lParam), HIWORD(lParam));
        return true;
    case WM_LBUTTONDOWN:
    // A quick second press arrives as a double click and must step the legend as well.
    case WM_LBUTTONDBLCLK:
        OnLButtonDown(p);
        *result = 0;
        return true;
    case WM_LBUTTONUP:
        OnLButtonUp();
        *result = 0;
        return true;
    case WM_CANCELMODE:
        OnCancelMode();
        *result = Default();
        return true;
    case WM_SETCURSOR:
        if (OnSetCursor(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) {
            *result = TRUE;
            return true;
        }
        break;
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Menu items send this message too, and for them CtlID is not used.
        if (item && item->CtlType != ODT_MENU && item->CtlID == kBarListId) {
            OnMeasureItem(item);
            *result = TRUE;
            return true;
        }
        break;
    }
    case WM_RBUTTONDOWN:
        *result = Default();
        OnRButtonDown(p);
        return true;
    case WM_HSCROLL:
    case WM_VSCROLL:
        break;
    default:
        break;
    }
    return CView::OnWndMsg(message, wParam, lParam, result);
}
