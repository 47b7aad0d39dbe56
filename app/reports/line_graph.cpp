/*
 * Paints a line graph from a LineGraphModel in one pass over the client rectangle. Paint draws the
 * edge, clips to the area inside it, measures texts in the report font, hands their widths to
 * LayoutLineGraph and draws title, legend, axes, caption and series where the layout puts them.
 * Preferences are read anew at each paint, while the samples stay in the window's model, which
 * FillBandwidthGraph fills before asking for a repaint. Until the document's result is complete
 * only the edge appears, or an error text after a failed refresh.
 */
#include "app/reports/line_graph.h"

#include <cstring>
#include <vector>

#include "app/report_doc_state.h"
#include "app/reports/preferences_core.h"
#include "app/reports/report_texts.h"
#include "dialogs/prefs/prefs_sheet.h"

namespace {

constexpr COLORREF kShadowGrey = RGB(128, 128, 128);

// Read at every paint, never cached.
const PreferencesRecord& Prefs() { return thePreferences.Prefs(); }

// The report font turned upwards, for the value caption; the caller deletes it.
HFONT CreateUpwardReportFont() {
    LOGFONTA lf;
    // The preferences record is copied byte for byte, so its size must match LOGFONTA.
    static_assert(sizeof lf == sizeof(FontRecord));
    std::memcpy(&lf, &Prefs().reportFont, sizeof lf);
    // Angles are in tenths of a degree: 900 is a quarter turn counter-clockwise, so the text runs
    // upwards.
    lf.lfEscapement = lf.lfOrientation = 900;
    return CreateFontIndirectA(&lf);
}

// Measures with the font selected in dc, so the caller must select the right one first.
int TextWidth(HDC dc, const std::string& text) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

// Leaves the current position at (x2, y2), from which Paint goes on with LineTo.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

RECT ToRect(const GraphRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// A plain window class that repaints whole on resizing; the graph erases in its paint.
const char* GraphWindowClass() {
    // The static initializer registers the class once, on the first call.
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.lpszClassName = "DvgGraphWnd";
        RegisterClassA(&wc);
        return "DvgGraphWnd";
    }();
    return name;
}

}  // namespace

BEGIN_MESSAGE_MAP(CLineGraphWnd, CWnd)
    ON_MESSAGE(WM_PAINT, OnPaint)
    ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
END_MESSAGE_MAP()

bool CLineGraphWnd::Create(DWORD style, CWnd* parent, UINT id) {
    return CreateEx(0, GraphWindowClass(), "Dvg 2DLine", style, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : nullptr,
                    nullptr, id);
}

// Reports the background as erased, since Paint fills the whole client area itself.
LRESULT CLineGraphWnd::OnEraseBkgnd(WPARAM, LPARAM) { return 1; }

LRESULT CLineGraphWnd::OnPaint(WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    if (dc)
        Paint(dc);
    EndPaint(m_hWnd, &ps);
    return 0;
}

void CLineGraphWnd::Paint(HDC dc) {
    // The caller's clip region, colours and background mode come back through RestoreDC at the
    // end, as dc may belong to something other than this window.
    const int saved = SaveDC(dc);
    RECT client;
    GetClientRect(&client);
    HFONT font = thePreferences.GetReportFont();  // the sheet's own: not deleted here
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, Prefs().rgbReportText);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

    // The 3-D edge of the view's band: white top and left, grey right and bottom.
    HPEN white = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN grey = CreatePen(PS_SOLID, 1, kShadowGrey);
    HGDIOBJ oldPen = SelectObject(dc, white);
    // One continuous path: up the left side and along the top in white, then, after the change of
    // pen, down the right side and back along the bottom in grey. Each LineTo starts where the
    // last one stopped.
    Line(dc, client.left, client.bottom - 1, client.left, client.top);
    LineTo(dc, client.right - 1, client.top);
    SelectObject(dc, grey);
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, client.left, client.bottom - 1);
    RECT inner = client;
    InflateRect(&inner, -2, -1);
    IntersectClipRect(dc, inner.left, inner.top, inner.right, inner.bottom);

    const int h = ReportTextHeight(Prefs().reportFont.height);
    LineGraphModel& g = m_graph;
    if (g.valid && GraphResultComplete(m_document)) {
        // Computed at each paint, ahead of the layout and labels that read top, bottom and
        // divisions.
        g.ComputeScale();
        const int nameWidth = TextWidth(dc, g.names[g.longestName]);
        const int topWidth = TextWidth(dc, MeasureLabel(g.kind, g.top));
        const LineGraphLayout l =
            LayoutLineGraph(g, GraphRect{inner.left, inner.top, inner.right, inner.bottom}, h, nameWidth, topWidth);

        if (l.hasTitle) {
            RECT band = ToRect(l.titleBand);
            DrawTextA(dc, g.title.c_str(), -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        // Legend: a 2-pixel line in the series colour with the name below it.
        for (int i = 0; i < g.seriesCount; ++i) {
            const int y = LegendY(l, h, i);
            HPEN pen = CreatePen(PS_SOLID, 2, g.colors[i]);
            SelectObject(dc, pen);
            Line(dc, l.legend.left + 2, y + 1, l.legend.right - 2, y + 1);
            // A pen must not be deleted while it is selected, so grey goes back in first.
            SelectObject(dc, grey);
            DeleteObject(pen);
            SetTextColor(dc, g.colors[i]);
            RECT name{l.legend.left, y + 3, l.legend.right, y + 3 + h};
            DrawTextA(dc, g.names[i].c_str(), -1, &name, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        }
        SetTextColor(dc, Prefs().rgbReportText);

        // Value axis, division lines and their labels.
        const int right = PointX(l, g.points);
        SelectObject(dc, grey);
        Line(dc, l.x0, l.ytop - 2, l.x0, l.ybottom);
        // Counts both ends: top 100, bottom 0 and 4 divisions give five lines labelled 100, 75,
        // 50, 25 and 0. At least one division is needed, as even j = 0 divides by it.
        for (int j = 0; j <= g.divisions; ++j) {
            const int y = DivisionY(l, g, j);
            Line(dc, l.x0 - 2, y, right, y);
            const std::string label = ValueLabel(g.kind, g.top - j * (g.top - g.bottom) / g.divisions);
            // Reaches one text height above and below the line, so that the label is centred on
            // it.
            RECT cell{l.plot.left + h, y - h, l.x0 - 2, y + h};
            DrawTextA(dc, label.c_str(), -1, &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        // Time lines and labels that do not overlap.
        int previous = 0;
        bool first = true;
        for (int j = 0; j <= g.points; ++j) {
            const int x = PointX(l, j);
            Line(dc, x, l.ytop, x, l.ybottom + 2);
            const std::string label = TimeLabel(g, j);
            const int width = TextWidth(dc, label);
            // A label that does not fit is left out, but its time line stays. previous moves only
            // when a label is drawn, so the next one is tested against the last visible label and
            // not the last line.
            if (!TimeLabelFits(x, width, previous, first))
                continue;
            // The cell is one step wide; DT_NOCLIP lets a wider label show in full.
            RECT cell{x - l.u / 2, l.ybottom + 2, x + l.u / 2, l.ybottom + 2 + 5 * h / 4};
            DrawTextA(dc, label.c_str(), -1, &cell, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
            previous = x;
            first = false;
        }
        // The value caption, upwards along the plot's left edge, ending at its top.
        const char* caption = ValueCaption(g.kind);
        if (HFONT upright = CreateUpwardReportFont()) {
            HGDIOBJ before = SelectObject(dc, upright);
            const int width = TextWidth(dc, caption);
            // Upward text starts at its lower end, so the start lies one text length below the
            // top: with a top of 20 and a width of 90 it starts at 110 and ends at 20.
            TextOutA(dc, l.plot.left, l.plot.top + width, caption, int(std::strlen(caption)));
            SelectObject(dc, before);
            DeleteObject(upright);
        }
        // The series.
        std::vector<POINT> line(size_t(g.points) + 1);
        for (int s = 0; s < g.seriesCount; ++s) {
            for (int j = 0; j <= g.points; ++j)
                line[size_t(j)] = POINT{PointX(l, j), PointY(l, g, g.Sample(j, s))};
            HPEN pen = CreatePen(PS_SOLID, 2, g.colors[s]);
            SelectObject(dc, pen);
            Polyline(dc, line.data(), int(line.size()));
            SelectObject(dc, grey);
            DeleteObject(pen);
        }
        // Double shadow along the bottom and the right of the plot.
        Line(dc, l.x0 + 1, l.ybottom + 1, right + 1, l.ybottom + 1);
        LineTo(dc, right + 1, l.ytop);
        Line(dc, l.x0 + 2, l.ybottom + 2, right + 2, l.ybottom + 2);
        LineTo(dc, right + 2, l.ytop + 1);
    } else if (m_document && m_document->m_errorSeen) {
        const std::string text = ReportText(TXT_ERROR_DURING_REPORT);
        RECT first = inner;
        DrawTextA(dc, text.c_str(), -1, &first, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    }

    // The old pen must be selected again before the two pens are deleted. The report font is only
    // deselected, since it belongs to the preferences sheet.
    SelectObject(dc, oldPen);
    DeleteObject(white);
    DeleteObject(grey);
    if (oldFont)
        SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
}

void FillBandwidthGraph(CLineGraphWnd* graph, DVGReportData* second) {
    if (!graph)
        return;
    // Fills the model through the overload that takes a LineGraphModel; this also works before the
    // window exists, and then there is nothing to invalidate.
    FillBandwidthGraph(graph->m_graph, second);
    if (graph->IsWindow())
        graph->Invalidate();
}
