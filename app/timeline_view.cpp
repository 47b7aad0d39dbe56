/*
 * Draws a day of traffic as a volume line above rows of stacked bars, one row per node and one
 * column per slot, with scrolling and printing. OnUpdate fills the ring from a complete result and
 * clears m_loading; until then the client area is plain blue. Painting and printing both go
 * through DrawTimeline, which derives its layout from the font and reads the ring from m_firstSlot
 * and m_firstRow on. A change of rows or size only sets layoutDirty, and the next screen draw
 * recomputes the page. OnBeginPrinting must come before OnPrint and OnEndPrinting after it, as
 * they swap the font height and m_printing.
 */
#include <winsock2.h>

#include "app/timeline_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/dvg_doc.h"
#include "client/category_list.h"
#include "client/report_traffic_data.h"
#include "framework/frame_wnd.h"
#include "framework/print.h"
#include "framework/res_string.h"
#include "res/resource.h"

using namespace timeline;

IMPLEMENT_DYNCREATE(CTimeLineView)

BEGIN_MESSAGE_MAP(CTimeLineView, CView)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrintDirect)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrint)
END_MESSAGE_MAP()

unsigned CTimeLineView::s_slotPauseMs = 50;

namespace {

const COLORREF kBlue = RGB(0, 0, 255);
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kGridGrey = RGB(192, 192, 192);

// A GDI object selected for the scope of a drawing step.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : dc_(dc), object_(object), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~Selected() {
        // The old object goes back first, because GDI does not delete a pen or brush properly
        // while it is selected.
        if (old_) SelectObject(dc_, old_);
        if (object_) DeleteObject(object_);
    }
    // A copy would restore and delete the same handle twice.
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC dc_;
    HGDIOBJ object_, old_;
};

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

void Text(HDC dc, const char* text, RECT r, UINT format) {
    // DT_NOPREFIX keeps an ampersand in a node name as a plain character instead of an underline
    // mark.
    DrawTextA(dc, text, -1, &r, format | DT_SINGLELINE | DT_NOPREFIX);
}

std::string StringOr(UINT id, const char* fallback) {
    std::string s;
    return LoadResString(id, s) && !s.empty() ? s : std::string(fallback);
}

}  // namespace

int CTimeLineView::AlignmentToFormat(int code) {
    return code == 1 ? DT_CENTER : code == 2 ? DT_RIGHT : DT_LEFT;
}

CTimeLineView::CTimeLineView() {
    // The default axis starts at local midnight and gives 96 slots, 24 of them visible.
    SetTimeAxis(kSpan, kDivisions, 60, kSlotLength, uint32_t(GetLocalMidnight(time(nullptr), 1)));
    m_font.lfHeight = -12;
    m_font.lfWeight = FW_NORMAL;
    m_font.lfCharSet = DEFAULT_CHARSET;
    std::strcpy(m_font.lfFaceName, "Arial");
    // Stays set until OnUpdate has filled the ring; DrawTimeline and OnSetCursor both test it.
    m_loading = 1;
    LoadRatings();
}

CTimeLineView::~CTimeLineView() = default;

void CTimeLineView::LoadRatings() {
    // Ratings start at 0, so a list that fails to load or lacks a category leaves that entry at 0.
    std::fill(std::begin(m_ratings), std::end(m_ratings), 0);
    CCategoryList list;
    if (!list.Load(false)) return;
    int taken = 0;
    // Reads at most 128 records, and the id test keeps each write inside the table whatever ids
    // the list holds.
    for (CategoryRecord* rec = nullptr; taken < kRatingTableSize && list.GetNext(rec) && rec; ++taken)
        if (rec->id < uint32_t(kRatingTableSize)) m_ratings[rec->id] = RatingOf(rec->rating);
}

int CTimeLineView::SetTimeAxis(uint32_t span, int divisions, int secondsPerMinute, uint32_t slotLength,
                               uint32_t ringTime) {
    // Replaces the ring, which drops its rows; the new one starts with layoutDirty set, so the
    // next screen draw lays out again.
    m_ring = SlotRing(ringTime);
    m_divisions = std::max(divisions, 1);
    m_span = span;
    m_secondsPerMinute = secondsPerMinute;
    m_slotLength = slotLength;
    // Entries 0 to 3 colour the bar layers and the names of sites with that rating; entry 4
    // colours users' names.
    m_colors[0] = kGrey;
    m_colors[1] = RGB(0, 0, 255);
    m_colors[2] = RGB(255, 0, 0);
    m_colors[3] = RGB(0, 255, 0);
    m_colors[4] = RGB(0, 0, 0);
    // Bit 1 draws the line under each row, bit 2 the vertical axis line, bit 4 the time ticks and
    // labels. Without bit 4 a usage caption takes the place of the labels.
    m_drawFlags = 7;
    m_graphDivisions = 5;
    m_graphScaleMode = 1;
    std::string t = StringOr(IDS_FROM_TO, "From  %s  to  %s");
    // Until OnUpdate puts the times in, the title holds the bare template; copying it through "%s"
    // keeps its own %s marks from being read as a format.
    std::snprintf(m_title, sizeof m_title, "%s", t.c_str());
    // The ring is fixed at 96 quarter hours; another axis has no slots of its own.
    const uint32_t slots = slotLength ? span / slotLength : 0;
    // The visible part is one division of the span: 86400 / 4 / 900 = 24 slots, and never less
    // than 1.
    m_visibleSlots = slotLength ? int(std::max<uint32_t>(span / uint32_t(m_divisions) / slotLength, 1)) : 1;
    return slots != 0 && slots <= uint32_t(kSlots) ? 1 : 0;
}

int CTimeLineView::AddSample(const TimelineSample* samples, int count) {
    CDvgDoc* doc = GetDvgDocument();
    auto* tl = doc ? dynamic_cast<TLReportData*>(doc->m_result) : nullptr;
    // The ring asks for a colour only when a node gets a new row. Without a timeline result the
    // sign of the id decides: negative ids get 0, others 4.
    m_ring.AddSample(samples, count, [&](int32_t id) { return tl ? ColourIndexOf(*tl, m_ratings, id) : (id < 0 ? 0 : 4); });
    return 1;
}

int CTimeLineView::AdvanceTo(uint32_t time) { return m_ring.AdvanceTo(time); }

void CTimeLineView::ClearRows() {
    m_ring.ClearRows();
    // Both offsets index into the ring, so they return to the start along with it.
    m_firstSlot = m_firstRow = 0;
}

TimelineNodeRow* CTimeLineView::FindRow(int32_t nodeId) { return m_ring.FindRow(nodeId); }

bool CTimeLineView::ResultComplete() const {
    CDvgDoc* doc = GetDvgDocument();
    return doc && doc->m_result && doc->m_result->IsComplete();
}

BOOL CTimeLineView::PreCreateWindow(CREATESTRUCTA& cs) {
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CDvgView::PreCreateWindow(cs);
}

void CTimeLineView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    SetScrollRange(m_hWnd, SB_HORZ, 0, kLargestFirstSlot, FALSE);
    SetScrollPos(m_hWnd, SB_HORZ, 0, TRUE);
    // A provisional range: the rows per page are known only once DrawTimeline has measured the
    // font, and it then sets the real one.
    SetScrollRange(m_hWnd, SB_VERT, 0, std::max(m_ring.RowCount(), 1), FALSE);
    SetScrollPos(m_hWnd, SB_VERT, 0, TRUE);
    m_firstSlot = m_firstRow = 0;
}

void CTimeLineView::OnUpdate(CView*, LPARAM, void*) {
    CDvgDoc* doc = GetDvgDocument();
    auto* tl = doc ? dynamic_cast<TLReportData*>(doc->m_result) : nullptr;
    if (tl && tl->IsComplete()) {
        const int keepSlot = m_firstSlot, keepRow = m_firstRow;
        ResultSlots slots = SlotsOfResult(*tl);
        m_firstSlotTime = slots.firstSlotTime;
        const unsigned pause = s_slotPauseMs;
        m_lastSlotTime = FillRing(m_ring, *tl, m_ratings, [pause] {
            // Runs on the calling thread after each slot, so the fill takes longer by the pause
            // times the number of slots. A pause of 0 skips Sleep altogether.
            if (pause) Sleep(pause);
        });
        m_loading = 0;
        std::string tmpl = StringOr(IDS_FROM_TO, "From  %s  to  %s");
        std::snprintf(m_title, sizeof m_title, "%s", RangeTitle(tmpl, m_lastSlotTime).c_str());
        m_ring.layoutDirty = true;
        if (m_hWnd) {
            // The offsets have not moved during the fill, so these calls matter only when the new
            // content is shorter: the old row is then clamped to the new largest first row.
            OnHScroll(SB_THUMBPOSITION, UINT(keepSlot));
            OnVScroll(SB_THUMBPOSITION, UINT(keepRow));
        }
    }
    if (m_hWnd) Invalidate();
}

void CTimeLineView::OnDraw(HDC dc) {
    RECT r;
    GetClientRect(&r);
    // Drawn off screen first: the rows and graph would flicker otherwise.
    HDC memory = CreateCompatibleDC(dc);
    // Made compatible with the target dc, since a new memory DC holds a monochrome bitmap and
    // would yield another one. The size is kept at 1 or more for an empty client area.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, std::max<LONG>(r.right, 1), std::max<LONG>(r.bottom, 1)) : nullptr;
    if (!bitmap) {
        if (memory) DeleteDC(memory);
        // Without an off-screen bitmap the timeline is still drawn, straight to the target.
        FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
        DrawTimeline(dc, r);
        return;
    }
    HGDIOBJ old = SelectObject(memory, bitmap);
    FillRect(memory, &r, GetSysColorBrush(COLOR_WINDOW));
    DrawTimeline(memory, r);
    BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void CTimeLineView::DrawTimeline(HDC dc, const RECT& rect) {
    CDvgDoc* doc = GetDvgDocument();
    if (m_loading || !ResultComplete()) {
        HBRUSH blue = CreateSolidBrush(kBlue);
        FillRect(dc, &rect, blue);
        DeleteObject(blue);
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    // Declared before the pens, so it is destroyed after them and the DC gets its original font
    // back last.
    Selected font(dc, CreateFontIndirectA(&m_font));
    if (doc && doc->m_errorSeen) {
        SetTextColor(dc, RGB(0, 0, 0));
        Text(dc, StringOr(IDS_ERROR_DURING_REPORT, "Error during report").c_str(), rect, DT_CENTER | DT_VCENTER);
        return;
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const int H = std::max<int>(tm.tmHeight, 1);
    SIZE as{};
    // The width of 25 letters is the measure for the name column; GetPageCount must use the same
    // sample or its page count will not match the pages drawn here.
    const char a25[] = "aaaaaaaaaaaaaaaaaaaaaaaaa";
    GetTextExtentPoint32A(dc, a25, 25, &as);
    const bool printTitle = m_printing != 0;
    std::string title = m_title;
    if (printTitle && doc) title = doc->GetTitle() + " (" + m_title + ")";
    const Layout l = MakeLayout(H, std::max<int>(as.cx, 25), !title.empty());
    const int height = rect.bottom - rect.top, width = rect.right - rect.left;

    // Rows per page and the first rows of the screen or of the printed page.
    if (m_printing) {
        m_visibleSlots = kSlots;
        m_firstSlot = 0;
        m_rowsPerPage = RowsPerPage(l, height);
        // Pages count from 1: with 20 rows per page, page 3 starts at row 40. OnPrint restores the
        // screen's values of these members afterwards.
        m_firstRow = m_rowsPerPage * (m_currentPage - 1);
    } else if (m_ring.layoutDirty || width != m_lastWidth) {
        m_rowsPerPage = RowsPerPage(l, height);
        m_largestFirstRow = std::max(m_ring.RowCount() - m_rowsPerPage, 0);
        if (m_hWnd) SetScrollRange(m_hWnd, SB_VERT, 0, m_largestFirstRow, TRUE);
        m_firstRow = std::clamp(m_firstRow, 0, m_largestFirstRow);
        if (m_hWnd) SetScrollPos(m_hWnd, SB_VERT, m_firstRow, TRUE);
        m_lastWidth = width;
        m_ring.layoutDirty = false;
    }
    const int visible = m_visibleSlots;

    const int nameLeft = rect.left + l.leftMargin;
    const int nameRight = nameLeft + l.nameWidth;
    const int slotsLeft = nameRight + l.nameGap;
    const int slotsRight = rect.right - l.rightMargin;
    // Slots get whole pixels, so 730 pixels for 24 slots give 30 each and leave 10 unused at the
    // right. A window too narrow for the name column gives 0.
    const int J = std::max((slotsRight - slotsLeft) / std::max(visible, 1), 0);
    const int top = rect.top + l.topMargin;
    const int plotTop = top + l.titleBand;
    const int plotBottom = plotTop + 6 * H;
    const int axisBottom = plotBottom + l.axisBand;
    const int rowsTop = axisBottom;
    // The last page may be partly filled: 45 rows at 20 per page leave 5 for the page that starts
    // at row 40.
    const int shownRows = std::max(0, std::min(m_rowsPerPage, m_ring.RowCount() - m_firstRow));
    const int rowsBottom = rowsTop + shownRows * (l.rowHeight + l.rowGap);

    // Graph: title, axis line, grid with labels, caption, the volume line.
    SetTextColor(dc, RGB(0, 0, 0));
    if (!title.empty()) {
        // A title wider than the band keeps its start in view.
        SIZE ts{};
        GetTextExtentPoint32A(dc, title.c_str(), int(title.size()), &ts);
        UINT align = ts.cx <= width ? DT_CENTER : DT_LEFT;
        Text(dc, title.c_str(), RECT{rect.left, top, rect.right, plotTop}, align | DT_VCENTER);
    }
    Selected axisPen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
    Line(dc, slotsLeft, plotTop, slotsLeft, plotBottom);
    const GraphScale scale = ScaleOf(m_ring);
    // At least 1, because yOf divides by it.
    const double range = std::max(scale.top - scale.bottom, 1.0);
    for (int g = 0; g <= m_graphDivisions; ++g) {
        // Multiplying before dividing spreads the rounding over the grid lines. With 5 divisions
        // and a scale from 0 to 1000000, the labels rise in steps of 200000.
        int y = plotBottom - (plotBottom - plotTop) * g / m_graphDivisions;
        {
            Selected grid(dc, CreatePen(PS_SOLID, 1, kGridGrey));
            Line(dc, slotsLeft, y, slotsLeft + J * visible, y);
        }
        char label[32];
        std::snprintf(label, sizeof label, "%6.0f", scale.bottom + range * g / m_graphDivisions);
        Text(dc, label, RECT{nameLeft, y - H / 2, nameRight, y + H / 2 + 1}, DT_RIGHT | DT_VCENTER);
    }
    {
        LOGFONTA rotated = m_font;
        // Given in tenths of a degree, so the caption reads upwards.
        rotated.lfEscapement = rotated.lfOrientation = 900;
        std::string caption = StringOr(IDS_TIMELINE_VOLUME, "Volume (KBytes)");
        Selected f(dc, CreateFontIndirectA(&rotated));
        SIZE cs{};
        GetTextExtentPoint32A(dc, caption.c_str(), int(caption.size()), &cs);
        int mid = (plotTop + plotBottom) / 2;
        // Rotated text runs up from its starting point, so it starts half its length below the
        // middle to end up centred.
        TextOutA(dc, nameLeft, mid + cs.cx / 2, caption.c_str(), int(caption.size()));
    }
    auto yOf = [&](uint32_t total) {
        double v = (double(total) - scale.bottom) / range;
        // With a plot 96 pixels high and a scale from 0 to 1000000, a total of 250000 lies 24
        // pixels above the bottom. The clamp keeps totals outside the scale on the plot's edge.
        int y = plotBottom - int(v * (plotBottom - plotTop));
        return std::clamp(y, plotTop, plotBottom);
    };
    {
        Selected red(dc, CreatePen(PS_SOLID, 1, RGB(255, 0, 0)));
        const int filled = m_ring.filled();
        if (m_firstSlot < filled) {
            // When scrolled, the line enters at the level of the slot just before the first
            // visible one; at slot 0 it rises from the base line.
            int y0 = m_firstSlot > 0 ? yOf(m_ring.TotalAt(m_firstSlot - 1)) : plotBottom;
            MoveToEx(dc, slotsLeft, y0, nullptr);
            for (int v = 0; v < visible && m_firstSlot + v < filled; ++v)
                LineTo(dc, slotsLeft + (v + 1) * J, yOf(m_ring.TotalAt(m_firstSlot + v)));
        }
    }

    // Time axis.
    const bool axis = slotsRight - slotsLeft > kSlots;
    // In a slot area of 96 pixels or less, both the time axis and the rows' bars are left out;
    // names and graph remain.
    if (axis) {
        if (m_drawFlags & 2) Line(dc, slotsLeft, plotBottom, slotsLeft, std::max(rowsBottom, axisBottom));
        if (m_drawFlags & 4) {
            SIZE ls{};
            const char* first = FormatClockTime(time_t(m_ring.ringTime()));
            GetTextExtentPoint32A(dc, first, int(std::strlen(first)), &ls);
            // Number of slots to skip between labels, each of which gets a box of twice its text
            // width. With 30 pixel text and 25 pixel slots, k is 60 / 25 = 2, so every third slot
            // is labelled, 75 pixels apart.
            const int k = J > 0 ? 2 * ls.cx / J : visible;
            for (int v = 0; v < visible; ++v) {
                int i = m_firstSlot + v;
                // Tests the slot's index in the ring, not its column, so labels stay with their
                // slots while scrolling.
                if (i % (k + 1) != 0) continue;
                int x = slotsLeft + (v + 1) * J;
                Line(dc, x, axisBottom - 4, x, std::max(rowsBottom, axisBottom));
                {
                    Selected grid(dc, CreatePen(PS_DOT, 1, kGridGrey));
                    Line(dc, x, plotTop, x, plotBottom);
                }
                // The label stands at the slot's right edge: ringTime itself marks the right edge
                // of slot 0, and with 900 second slots the label of slot 4 is one hour later.
                const char* label = FormatClockTime(time_t(m_ring.ringTime() + uint32_t(i) * m_slotLength));
                Text(dc, label, RECT{x - ls.cx, plotBottom + 2, x + ls.cx, axisBottom - 4}, DT_CENTER | DT_VCENTER);
            }
        } else {
            Text(dc, StringOr(IDS_TIMELINE_USAGE, "Usage").c_str(), RECT{slotsLeft, plotBottom, slotsRight, axisBottom},
                 DT_CENTER | DT_VCENTER);
        }
    }

    // Rows.
    CDvgDoc* d = doc;
    auto* tl = d ? dynamic_cast<TLReportData*>(d->m_result) : nullptr;
    for (int n = 0; n < shownRows; ++n) {
        TimelineNodeRow& row = m_ring.Row(m_firstRow + n);
        const int rowTop = rowsTop + n * (l.rowHeight + l.rowGap);
        const int rowBottom = rowTop + l.rowHeight;
        // Names are looked up when a row is first drawn and then kept in the row. A node that is
        // not found stays nameless and is looked up again at the next draw.
        if (!row.name[0] && tl)
            if (const SiteNode* node = tl->FindSite(row.nodeId)) std::snprintf(row.name, sizeof row.name, "%s", node->name);
        if (m_drawFlags & 1) {
            Selected grey(dc, CreatePen(PS_SOLID, 1, kGridGrey));
            Line(dc, nameLeft, rowBottom + 1, slotsLeft + J * visible, rowBottom + 1);
        }
        SetTextColor(dc, m_colors[std::clamp(row.colorIndex, 0, 4)]);
        Text(dc, row.name, RECT{nameLeft, rowTop, nameRight, rowBottom}, AlignmentToFormat(m_nameAlign) | DT_VCENTER);
        if (!axis) continue;
        for (int v = 0; v < visible && m_firstSlot + v < m_ring.filled(); ++v) {
            CellBar bar = BarOfCell(m_ring.CellAt(m_firstRow + n, m_firstSlot + v), J, l, rowBottom);
            // Bars are aligned to the slot's right edge, the same x at which the volume line has
            // its point for that slot.
            const int right = slotsLeft + (v + 1) * J;
            for (int b = 0; b < bar.count; ++b) {
                const BarLayer& layer = bar.layers[b];
                COLORREF c = m_colors[layer.rating];
                // FillRect leaves out the right and bottom edges, which fits the exclusive bottom
                // of a layer.
                RECT cell{right - bar.width, layer.top, right, layer.bottom};
                HBRUSH brush = CreateSolidBrush(c);
                FillRect(dc, &cell, brush);
                DeleteObject(brush);
            }
        }
    }
}

// Measures with the current m_font, so OnBeginPrinting must set the printer's height first.
int CTimeLineView::GetPageCount(HDC dc, int pageHeight) {
    Selected font(dc, CreateFontIndirectA(&m_font));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SIZE as{};
    GetTextExtentPoint32A(dc, "aaaaaaaaaaaaaaaaaaaaaaaaa", 25, &as);
    // The printed title is never empty: the document's title is part of it.
    Layout l = MakeLayout(std::max<int>(tm.tmHeight, 1), std::max<int>(as.cx, 25), true);
    return PageCount(l, pageHeight, m_ring.RowCount());
}

bool CTimeLineView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CTimeLineView::OnBeginPrinting(HDC dc, CPrintInfo* info) {
    m_printing = 1;
    m_screenFontHeight = m_font.lfHeight;
    SIZE s{};
    GetTextExtentPoint32A(dc, "test", 4, &s);
    // A positive height means the full cell height, which is what the text extent measured on the
    // printer's dc gives. The screen's 12 pixels would be tiny at printer resolution.
    if (s.cy > 0) m_font.lfHeight = s.cy;
    info->SetMaxPage(UINT(GetPageCount(dc, GetDeviceCaps(dc, VERTRES))));
}

void CTimeLineView::OnPrint(HDC dc, CPrintInfo* info) {
    RECT page{0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES)};
    // The printing branch of DrawTimeline does not clear this, so the next screen draw lays out
    // anew.
    m_ring.layoutDirty = true;
    m_currentPage = int(info->m_nCurPage);
    const int slot = m_firstSlot, row = m_firstRow, rows = m_rowsPerPage, visible = m_visibleSlots;
    DrawTimeline(dc, page);
    m_firstSlot = slot;
    m_firstRow = row;
    m_rowsPerPage = rows;
    m_visibleSlots = visible;
}

void CTimeLineView::OnEndPrinting(HDC, CPrintInfo*) {
    m_printing = 0;
    m_font.lfHeight = m_screenFontHeight;
    m_ring.layoutDirty = true;
    if (m_hWnd) Invalidate();
}

void CTimeLineView::OnSize() { m_ring.layoutDirty = true; }

// Moves one offset, m_firstSlot or m_firstRow, through the reference. Targets beyond either end
// are clamped, and when nothing changes there is no repaint and the result is false.
bool CTimeLineView::ScrollTo(int bar, int& value, int target, int largest) {
    target = std::clamp(target, 0, std::max(largest, 0));
    if (target == value) return false;
    value = target;
    SetScrollPos(m_hWnd, bar, value, TRUE);
    Invalidate();
    return true;
}

namespace {
// The new value of a scroll code, or -1 for codes that change nothing.
int ScrollTarget(UINT code, UINT position, int value, int page, int largest) {
    // The horizontal codes have the same values, so one switch serves both bars. Dragging the
    // thumb falls to the default, and the view moves only when it is released.
    switch (code) {
    case SB_LINEUP: return value - 1;
    case SB_LINEDOWN: return value + 1;
    case SB_PAGEUP: return value - page;
    case SB_PAGEDOWN: return value + page;
    case SB_THUMBPOSITION: return int(position);
    case SB_TOP: return 0;
    case SB_BOTTOM: return largest;
    default: return -1;
    }
}
}  // namespace

void CTimeLineView::OnHScroll(UINT code, UINT position) {
    const int largest = kSlots - m_visibleSlots;
    int target = ScrollTarget(code, position, m_firstSlot, m_visibleSlots, largest);
    // -1 can also be a real target: page up from 10 by 11 gives -1, which must reach ScrollTo to
    // be clamped to 0. The upward codes are therefore let through.
    if (target != -1 || code == SB_LINEUP || code == SB_PAGEUP) ScrollTo(SB_HORZ, m_firstSlot, target, largest);
}

void CTimeLineView::OnVScroll(UINT code, UINT position) {
    // Computed from the ring as it is now, since rows may have been added after the last layout.
    const int largest = std::max(m_ring.RowCount() - m_rowsPerPage, 0);
    m_largestFirstRow = largest;
    int target = ScrollTarget(code, position, m_firstRow, m_rowsPerPage, largest);
    if (target != -1 || code == SB_LINEUP || code == SB_PAGEUP) ScrollTo(SB_VERT, m_firstRow, target, largest);
}

bool CTimeLineView::OnSetCursor(UINT hitTest) {
    if (m_loading && hitTest == HTCLIENT) {
        SetCursor(LoadCursorA(nullptr, IDC_WAIT));
        return true;
    }
    return false;
}

bool CTimeLineView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
    case WM_SIZE:
        *result = Default();
        // Only marks the layout as stale; the work is done at the next paint.
        OnSize();
        return true;
    case WM_HSCROLL:
        OnHScroll(LOWORD(wParam), HIWORD(wParam));
        *result = 0;
        return true;
    case WM_VSCROLL:
        OnVScroll(LOWORD(wParam), HIWORD(wParam));
        *result = 0;
        return true;
    case WM_SETCURSOR:
        if (OnSetCursor(LOWORD(lParam))) {
            *result = TRUE;
            return true;
        }
        // When OnSetCursor declines, the base class sets the normal cursor.
        break;
    case WM_ERASEBKGND:
        *result = 1;  // OnDraw paints the whole client area
        return true;
    default:
        break;
    }
    // The report view's own children and handlers are not the timeline's.
    return CView::OnWndMsg(message, wParam, lParam, result);
}
