// Axes: ticks, thinned labels, grid lines, the data-cursor caret and the axis titles.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/draw/draw_common.h"

namespace {

using chartgeo::ThinLabels;

// Label text with its length; the drawing code goes by the length and treats zero or less as
// nothing to draw.
struct Label {
  char text[kChartTextSize];
  int length;
};

// Kind 0 takes a chart row (firstVisibleRow + i), kind 1 a value-axis division and kind 3 a
// division of the fourth axis.
Label label(HWND w, ChartRecord* r, int kind, int index) {
  Label l{};
  l.length = GetChartLabelText(w, r, kind, index, l.text);
  return l;
}

// Measures with the font selected in dc at the time, so the font used for drawing must already be
// selected.
int textWidth(HDC dc, const Label& l) {
  SIZE s{};
  return l.length > 0 && GetTextExtentPoint32A(dc, l.text, l.length, &s) ? s.cx : 0;
}
SIZE textSize(HDC dc, const Label& l) {
  SIZE s{};
  if (l.length > 0) GetTextExtentPoint32A(dc, l.text, l.length, &s);
  return s;
}

void drawIn(HDC dc, const Label& l, int left, int top, int right, int bottom, UINT align) {
  if (l.length <= 0) return;
  RECT rc{left, top, right, bottom};
  // With DT_NOCLIP the rectangle just positions the text, which may run past its edges; DT_VCENTER
  // works only together with DT_SINGLELINE.
  DrawTextA(dc, l.text, l.length, &rc, align | DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
}

bool isCellType(int t) { return chartgeo::IsCellBoundaryType(t); }

// Vertical value-like axis at x spread over the plot from plotBottom up to top in `count`
// divisions: ticks, thinned labels, returns the widest label (-1 when the axis ends early).
int valueAxis(HWND w, HDC dc, ChartRecord* r, int kind, int count, int top, int x, bool right, UINT align,
              int threshold) {
  const int lh = r->labelHeight, cw = r->averageCharWidth;
  if (count <= 0) return -1;
  // Whole pixels per division: a height of 200 with 3 divisions gives 66, so the last one ends 2
  // pixels below top.
  const int s = (r->plotBottom - top) / count;
  // More divisions than pixels: every tick would fall on the same line.
  if (s <= 0) return -1;
  int o = 0;
  for (int i = 0; i <= count; ++i) o = std::max(o, textWidth(dc, label(w, r, kind, i)));
  for (int i = 0; i < count; ++i) {
    const int y = r->plotBottom - i * s;
    DrawLine(dc, right ? x + 2 : x - 2, y, x, y);
  }
  const chartgeo::LabelThinning thin = ThinLabels(count, s, threshold);
  // No labels fit at this spacing. The ticks are already drawn, but the caller gets -1 as if the
  // axis had been left out.
  if (thin.every == 0) return -1;
  // The label box is o wide and stands cw + 2 away from the axis: on the left side with x = 100,
  // cw = 6 and o = 30 it runs from 62 to 92.
  const int left = right ? x + cw + 2 : x - cw - o - 2;
  const int rightEdge = right ? x + cw + o + 2 : x - cw - 2;
  if (thin.twoLabels) {
    // The first label hangs below the plot bottom and the last stands above the top, so the two
    // cannot overlap however low the plot is.
    drawIn(dc, label(w, r, kind, 0), left, r->plotBottom, rightEdge, r->plotBottom + lh, align);
    drawIn(dc, label(w, r, kind, count), left, top - lh, rightEdge, top, align);
  } else {
    for (int i = 0; i <= count; i += thin.every) {
      const int y = r->plotBottom - i * s;
      drawIn(dc, label(w, r, kind, i), left, y - lh / 2, rightEdge, y + lh / 2, align);
    }
  }
  return o;
}

// Moves the caret the window procedure keeps for the data cursor (shown only while focused).
void placeCaret(HWND w, ChartRecord* r, int x, int y) {
  // SetCaretPos names no window, so without the focus test it could move a caret that belongs to
  // another window of this thread.
  if (GetFocus() == w && r->caretShown) SetCaretPos(x, y);
}

// Draws the value axis with its grid and title, then the fourth axis, then the categories. The
// widths returned by valueAxis place the titles, so labels come before titles.
void flatVertical(HWND w, HDC dc, ChartRecord* r) {
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  const int lh = r->labelHeight, cw = r->averageCharWidth;
  // Types whose points lie on cell boundaries have one cell less than rows: 5 rows span 4 cells. A
  // single row then gives no cells and no category axis.
  const int cells = isCellType(t) ? d.xAxis.count - 1 : d.xAxis.count;
  const RECT frame = [&] {
    RECT f;
    GetPlotFrame(r, &f);
    return f;
  }();
  const int dEnd = frame.right;
  const int top = r->plotBottom - d.yAxis.count * r->divisionHeight;
  const int count = d.yAxis.count;
  const int o = valueAxis(w, dc, r, 1, count, top, r->plotLeft, false, r->valueLabelAlign, chartgeo::ThinThreshold(lh));
  // A negative width also covers a count of zero or less, so the division by count below is not
  // reached with it. Everything after the value axis is skipped too, the category axis included.
  if (o < 0) return;
  const int s = (r->plotBottom - top) / count;
  if (r->gridStyle == 2 || r->gridStyle == 4) {
    Selected g(dc, r->gridPen);
    // Starts the grid beside the axis line, 2 pixels further in when bit 2 of plotBoxStyle is set.
    const int x0 = r->plotLeft + 1 + ((r->plotBoxStyle & 2) ? 2 : 0);
    for (int i = 1; i < count; ++i) DrawLine(dc, x0, r->plotBottom - i * s, dEnd, r->plotBottom - i * s);
    // Each division is a decade here, with extra lines at 2 to 9 times its start: with s = 60, the
    // line for 2 lies 18 pixels above the decade line because log10(2) is about 0.301.
    if (t == 43) {
      for (int i = 0; i < count; ++i)
        for (int v = 2; v <= 9; ++v) {
          const int y = r->plotBottom - static_cast<int>((std::log10(v) + i) * s);
          DrawLine(dc, x0, y, dEnd, y);
        }
    }
  }
  // The label box ends at plotLeft - cw - o - 2, so this leaves one more character width between
  // labels and title.
  DrawVerticalTitle(dc, r, r->yAxisTitle, r->plotLeft - 2 * cw - o - 2, top, r->plotBottom, lh + 1);
  if (d.flags & CHF_FOURTHAXIS) {
    // Its own division count spread over the height of the plot.
    const int o4 =
        valueAxis(w, dc, r, 3, r->axis4.count, top, dEnd, true, r->axis4LabelAlign, chartgeo::ThinThreshold(lh));
    // A fourth axis that cannot be labelled loses its own title, while the category axis is still
    // drawn.
    if (o4 >= 0) DrawVerticalTitle(dc, r, r->axis4Title, dEnd + o4 + 2 * cw + 2 + std::max(r->axisTitleHeight, 1), top,
                                   r->plotBottom, lh + 1);
  }
  // Category axis.
  if (cells <= 0) return;
  const int wcell = (dEnd - r->plotLeft) / cells;
  if (wcell <= 0) return;
  // The high four bits of labelMode hold the text direction, apart from the low four that select
  // the label source.
  const bool vertical = ((d.xAxis.labelMode >> 4) & 0xF) == 1;
  int k = 1;
  // Doubles the label interval until the labels fit. With cells 20 pixels wide, cw = 6 and a
  // longest label of 8 characters, 54 pixels are needed, so k goes 1, 2, 4. If nothing fits, k
  // ends at or above the cell count and the ends-only case below applies.
  for (; k < cells; k *= 2) {
    if (vertical) {
      if (wcell * k > lh) break;
    } else {
      int longest = 0;
      // Measured again for each k, since labels that the wider interval drops no longer count
      // toward the longest.
      for (int i = 0; i < cells; i += k) longest = std::max(longest, label(w, r, 0, r->firstVisibleRow + i).length);
      if ((longest + 1) * cw < wcell * k) break;
    }
  }
  const int tickLength = lh / 2 >= 5 ? lh / 2 - 1 : 3;
  const bool bars = !isCellType(t) && t != CT_XY;
  // Escapement is in tenths of a degree, so 900 makes the text read upward. If no font is made,
  // the loop falls back to horizontal labels.
  HFONT rotated = vertical ? MakeRotatedFont(r->axisTitleFont, 900) : nullptr;
  int tallest = 0;
  for (int i = 0; i < cells; ++i) {
    const int x = r->plotLeft + i * wcell;
    DrawLine(dc, x, r->plotBottom, x, r->plotBottom + tickLength);
    const Label l = label(w, r, 0, r->firstVisibleRow + i);
    bool draw;
    int lx = x;
    // Once the interval reaches the last cell, just the first and last labels are drawn, the last
    // one at the right edge of the frame. For 5 cells that happens at k = 4.
    if (k < cells - 1) {
      draw = i % k == 0;
    } else {
      draw = i == 0 || i == cells - 1;
      if (i == cells - 1 && cells > 1) lx = dEnd;
    }
    if (draw && l.length > 0) {
      if (vertical && rotated) {
        Selected f(dc, rotated);
        const SIZE sz = textSize(dc, l);
        // The extent is measured as if the text were horizontal, so cx is the height that a
        // rotated label takes up on the screen.
        tallest = std::max<int>(tallest, sz.cx);
        // Rotated text runs upward from its starting point, so the start is moved down by the
        // text's length to keep the label below the axis.
        TextOutA(dc, lx - sz.cy / 2 + (bars ? r->pointWidth / 2 : 0), r->plotBottom + sz.cy / 2 + sz.cx, l.text, l.length);
      } else {
        const SIZE sz = textSize(dc, l);
        TextOutA(dc, lx - sz.cx / 2 + (bars ? r->pointWidth / 2 : 0), r->plotBottom + sz.cy / 2, l.text, l.length);
      }
    }
  }
  // By now each Selected holding this font has gone out of scope; GDI refuses to delete a font
  // that is still selected.
  if (rotated) DeleteObject(rotated);
  if ((d.flags & CHF_DATACURSOR) && r->cursorRow >= 0) {
    const int i = r->cursorRow - r->firstVisibleRow;
    // i may equal cells, because for cell-boundary types the last row lies on the right boundary
    // of the last cell.
    if (i >= 0 && i <= cells) placeCaret(w, r, r->plotLeft + i * wcell - 1, r->plotBottom - lh / 2);
  }
  if (r->gridStyle == 3 || r->gridStyle == 4) {
    Selected g(dc, r->gridPen);
    for (int i = 1; i < cells; ++i) DrawLine(dc, r->plotLeft + i * wcell, r->plotBottom, r->plotLeft + i * wcell, top);
  }
  if (r->xAxisTitle && r->xAxisTitle[0]) {
    HFONT font = MakeChartFont(r->axisTitleFont);
    Selected f(dc, font);
    // Clears two label lines or the tallest rotated label, whichever reaches lower: lh = 16 and
    // tallest = 40 give 56 rather than 32.
    const int y = r->plotBottom + std::max(2 * lh, tallest + lh);
    RECT rc{r->plotLeft, y, r->plotLeft + std::max(cells - 1, 1) * wcell, y + r->axisTitleHeight};
    DrawTextA(dc, r->xAxisTitle, static_cast<int>(strnlen(r->xAxisTitle, kChartTextMax)), &rc,
              DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    // The stock font replaces ours before DeleteObject, because f is still in scope and a font
    // selected in a device context cannot be deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (font) DeleteObject(font);
  }
}

// The same axes turned on their side: rows climb the left edge with the X title beside them, and
// values run along the bottom with the Y title below.
void flatHorizontal(HWND w, HDC dc, ChartRecord* r) {
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  const int n = d.seriesCount;
  const int lh = r->labelHeight, cw = r->averageCharWidth;
  int pw = r->pointWidth;
  // Rounds the bar group down to a multiple of the series count, giving each series a whole number
  // of pixels: 20 pixels for 3 series become 18. Type 22 keeps the full width.
  if (t != 22 && n > 0) pw -= pw % n;
  const int cell = pw + r->pointGap;
  const int count = d.xAxis.count;
  const int top = r->plotBottom - count * cell;
  const int dEnd = r->plotLeft + d.yAxis.count * r->divisionHeight;
  if (count <= 0) return;
  // top is count whole cells above plotBottom, so this equals cell without a remainder.
  const int s = (r->plotBottom - top) / count;
  int o = 0;
  for (int i = 0; i < count; ++i) o = std::max(o, textWidth(dc, label(w, r, 0, r->firstVisibleRow + i)));
  o += 3;
  for (int i = 0; i < count; ++i) DrawLine(dc, r->plotLeft - 2, r->plotBottom - i * s, r->plotLeft, r->plotBottom - i * s);
  const chartgeo::LabelThinning thin = ThinLabels(count, s, chartgeo::ThinThreshold(lh));
  // Without room for labels the grid, the titles and the value axis are skipped as well; just the
  // row ticks remain.
  if (thin.every == 0) return;
  if (thin.twoLabels) {
    drawIn(dc, label(w, r, 0, r->firstVisibleRow), r->plotLeft - cw - o - 2, r->plotBottom, r->plotLeft - 2,
           r->plotBottom + lh, r->valueLabelAlign);
    drawIn(dc, label(w, r, 0, r->firstVisibleRow + count - 1), r->plotLeft - cw - o - 2, top - lh, r->plotLeft - 2, top,
           r->valueLabelAlign);
  } else {
    for (int i = 0; i < count; i += thin.every) {
      const int y = r->plotBottom - i * s;
      drawIn(dc, label(w, r, 0, r->firstVisibleRow + i), r->plotLeft - cw - o - 2, y - lh / 2, r->plotLeft - cw - 2,
             y + lh / 2, r->valueLabelAlign);
    }
  }
  if (r->gridStyle == 2 || r->gridStyle == 4) {
    Selected g(dc, r->gridPen);
    for (int i = 1; i < count; ++i) DrawLine(dc, r->plotLeft, r->plotBottom - i * s, dEnd, r->plotBottom - i * s);
  }
  DrawVerticalTitle(dc, r, r->xAxisTitle, r->plotLeft - 2 * cw - o - 2, top, r->plotBottom, r->axisTitleHeight + 1);
  const int divisions = d.yAxis.count;
  if (divisions <= 0) return;
  const int wv = (dEnd - r->plotLeft) / divisions;
  int k = 1;
  for (; k < divisions; k *= 2) {
    long long total = 0;
    // Adds up all the labels kept at this interval instead of testing the longest. With 10
    // divisions, 4-character labels, cw = 6 and a width of 200 pixels, 11 labels need 330 and
    // fail; at k = 2, 6 labels need 180 and fit.
    for (int i = 0; i <= divisions; i += k) total += label(w, r, 1, i).length + 1;
    if (total * cw < dEnd - r->plotLeft) break;
  }
  for (int i = 0; i <= divisions; ++i) {
    const int x = r->plotLeft + i * wv;
    DrawLine(dc, x, r->plotBottom, x, r->plotBottom + 2);
    const Label l = label(w, r, 1, i);
    if (l.length <= 0) continue;
    if (k < divisions - 1) {
      // Centred by the average character width, not by the measured text width.
      if (i % k == 0) TextOutA(dc, x - (l.length + 1) * cw / 2, r->plotBottom + lh / 2, l.text, l.length);
    } else if (i == 0) {
      TextOutA(dc, r->plotLeft, r->plotBottom + lh / 2, l.text, l.length);
    } else if (i == divisions) {
      // In the ends-only case the last label is right-aligned to the plot edge and the first
      // left-aligned, so both grow inward.
      TextOutA(dc, dEnd - textWidth(dc, l), r->plotBottom + lh / 2, l.text, l.length);
    }
  }
  if (r->gridStyle == 3 || r->gridStyle == 4) {
    Selected g(dc, r->gridPen);
    for (int i = 1; i < divisions; ++i) DrawLine(dc, r->plotLeft + i * wv, r->plotBottom, r->plotLeft + i * wv, top);
  }
  if (r->yAxisTitle && r->yAxisTitle[0]) {
    HFONT font = MakeChartFont(r->axisTitleFont);
    Selected f(dc, font);
    RECT rc{r->plotLeft, r->plotBottom + 2 * lh, dEnd, r->plotBottom + 2 * lh + r->axisTitleHeight};
    DrawTextA(dc, r->yAxisTitle, static_cast<int>(strnlen(r->yAxisTitle, kChartTextMax)), &rc,
              DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (font) DeleteObject(font);
  }
}

}  // namespace

// Entry point for the flat types: 22 to 24 are drawn horizontally, the rest vertically. The text
// colour and transparent background set here stay in effect on dc afterwards.
void DrawFlatAxes(HWND w, HDC dc, ChartRecord* r) {
  if (!dc || !r || r->drawLevel >= 2) return;
  const int t = r->description.chartType;
  if (!IsFlatChartType(t) || t == CT_PIE) return;
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  if (t >= 22 && t <= 24) {
    flatHorizontal(w, dc, r);
  } else {
    flatVertical(w, dc, r);
  }
}

// The face order entry for the current view names the vertical edge that carries the values and
// the floor edge that carries the rows. Points are worked out in model units and projected to the
// screen, after which label offsets are plain pixels.
void DrawAxes3D(HWND w, HDC dc, ChartRecord* r) {
  if (!dc || !r || r->drawLevel >= 2 || !IsRotatable3DType(r->description.chartType)) return;
  const ChartDescription& d = r->description;
  const int t = d.chartType;
  const int lh = r->labelHeight, cw = std::max(r->averageCharWidth, 1);
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  const chartgeo::FaceOrderEntry& e = chartgeo::FaceOrder(r->projection, chartgeo::EffectiveDirection(r));
  const ChartPoint3 ext = chartgeo::ModelExtent(r);
  const int tick = (r->plotBoxStyle & 2) ? 7 : 2;
  auto project = [&](int x, int y, int z) { return ToPoint(chartgeo::ProjectModel(r, ChartPoint3{x, y, z})); };
  const int count = d.yAxis.count;
  if (count <= 0) return;
  // Value axis.
  int o = 0;
  // Counted in characters here, unlike the pixel widths of the flat axes, and multiplied by cw
  // where it is used.
  for (int i = 0; i <= count; ++i) o = std::max(o, label(w, r, 1, i).length);
  o += 3;
  const int corner = e.valueCorner;
  // Corner 2 puts the axis at the far x end and corner 1 at the far z end; other corners use the
  // model's x = 0, z = 0 edge.
  const int ax = corner == 2 ? ext.x : 0, az = corner == 1 ? ext.z : 0;
  const POINT base = project(ax, 0, az), topPoint = project(ax, ext.y, az);
  const int s = (base.y - topPoint.y) / count;
  const chartgeo::LabelThinning thin =
      ThinLabels(count, s, corner == 1 || corner == 2 ? lh : chartgeo::ThinThreshold(lh));
  if (thin.every == 0) return;
  for (int i = 0; i <= count; ++i) {
    // Corner 3 steps evenly on the screen from the base; the other corners project each division
    // separately.
    const POINT p = corner == 3 ? POINT{base.x, base.y - i * s} : project(ax, i * r->divisionHeight, az);
    const bool show = thin.twoLabels ? (i == 0 || i == count) : i % thin.every == 0;
    const Label l = label(w, r, 1, i);
    if (corner == 3) {
      DrawLine(dc, p.x + 2, p.y, p.x, p.y);
      if (show) drawIn(dc, l, p.x + cw, p.y - lh / 2, p.x + o * cw + 2, p.y + lh / 2, r->valueLabelAlign);
    } else {
      DrawLine(dc, p.x - tick, p.y, p.x, p.y);
      int top = p.y - lh / 2, bottom = p.y + lh / 2;
      // With just the end labels, the first hangs below its tick and the last stands above,
      // keeping them apart on a short axis.
      if (thin.twoLabels) {
        if (i == 0) top = p.y, bottom = p.y + lh;
        else top = p.y - lh, bottom = p.y;
      }
      if (show) drawIn(dc, l, p.x - o * cw - tick, top, p.x - tick, bottom, r->valueLabelAlign);
    }
  }
  if (r->yAxisTitle && r->yAxisTitle[0]) {
    const int x = corner == 3 ? base.x + o * cw + 3 + cw + 1 : base.x - o * cw - 3;
    DrawVerticalTitle(dc, r, r->yAxisTitle, x, topPoint.y, base.y, r->axisTitleHeight + 1);
  }
  // Category axis: rows at model x = i x cell along the floor edge that the view names.
  const int visible = d.xAxis.count;
  if (visible <= 0) return;
  const int cell = chartgeo::ModelCell(r);
  const int edge = e.categoryEdge;
  const int direction = chartgeo::EffectiveDirection(r);
  // Edges 0, 2 and 3 lie at the far z end of the floor, the others at z = 0.
  const int ez = (edge == 0 || edge == 2 || edge == 3) ? ext.z : 0;
  const bool bars = !(t <= 4 || t == 8 || t == 9);
  const POINT first = project(0, 0, ez), second = project(cell, 0, ez);
  // Projected steps per row along the edge, as distances; the edges below the plot (0 and 1)
  // centre bar labels toward the next row, which runs leftward when the view is turned round.
  const int sy = std::abs(second.y - first.y), sx = std::abs(second.x - first.x);
  const int toNext = second.x >= first.x ? 1 : -1;
  const bool vertical = ((d.xAxis.labelMode >> 4) & 0xF) == 1;
  int every = 1;
  bool two = false;
  // Along edges 0 and 1 labels sit side by side, so the horizontal step limits them; along the
  // other edges they are stacked and the vertical step does.
  if (edge == 0 || edge == 1) {
    int k = 1;
    for (; k < visible; k *= 2) {
      if (vertical) {
        if (sx * k > lh) break;
      } else {
        int longest = 0;
        for (int i = 0; i < visible; i += k) longest = std::max(longest, label(w, r, 0, r->firstVisibleRow + i).length);
        if ((longest + 1) * cw < sx * k) break;
      }
    }
    every = k;
    // Reached when the interval is not below the last row index. A single visible row also lands
    // here and gets its one label as the first.
    two = !(k < visible - 1);
  } else {
    const chartgeo::LabelThinning th = ThinLabels(visible, sy, chartgeo::ThinThreshold(lh));
    every = th.every;
    two = th.twoLabels;
  }
  for (int i = 0; i < visible; ++i) {
    const POINT p = project(i * cell, 0, ez);
    switch (edge) {
      case 0: case 1: DrawLine(dc, p.x, p.y, p.x, p.y + 2); break;
      case 2: DrawLine(dc, p.x, p.y, p.x + 2, p.y + (direction == 2 ? 0 : 2)); break;
      case 3: DrawLine(dc, p.x, p.y, p.x - 2, p.y + 2); break;
      default: DrawLine(dc, p.x, p.y, p.x + 2, p.y); break;
    }
    // The caret is placed in the tick loop, which visits every visible row, so thinned labels do
    // not affect it.
    if (edge <= 1 && (d.flags & CHF_DATACURSOR) && r->cursorRow - r->firstVisibleRow == i)
      placeCaret(w, r, p.x, p.y - lh / 2);
  }
  // Tested after the tick loop, so the ticks stay even when no label fits; the labels and the
  // title are left out.
  if (every == 0) return;
  HFONT rotated = vertical && edge <= 1 ? MakeRotatedFont(r->axisTitleFont, 900) : nullptr;
  // Starts at the lower end of the edge, so the title clears the floor even when no row has a
  // label.
  int labelsBottom = std::max(first.y, project(ext.x, 0, ez).y);
  POINT firstEnd{}, lastEnd{};  // where the first and the last drawn label end (x) and stand (y)
  bool anyLabel = false;
  for (int i = 0; i < visible; ++i) {
    const bool show = two ? (i == 0 || i == visible - 1) : i % every == 0;
    if (!show) continue;
    const Label l = label(w, r, 0, r->firstVisibleRow + i);
    if (l.length <= 0) continue;
    const POINT p = project(i * cell, 0, ez);
    int x = 0, y = 0;
    switch (edge) {
      case 0: case 1: {
        const int shift = bars ? toNext * sx / 2 : 0;
        if (rotated) {
          Selected f(dc, rotated);
          const SIZE sz = textSize(dc, l);
          x = p.x - sz.cy / 2 + shift;
          y = p.y + sz.cy / 2 + sz.cx;
          TextOutA(dc, x, y, l.text, l.length);
          // A rotated label rises from y, which makes y its lowest point; the horizontal case has
          // to add the text height.
          labelsBottom = std::max<int>(labelsBottom, y);
        } else {
          const SIZE sz = textSize(dc, l);
          x = p.x - sz.cx / 2 + shift;
          y = p.y + sz.cy / 2;
          TextOutA(dc, x, y, l.text, l.length);
          labelsBottom = std::max<int>(labelsBottom, y + sz.cy);
        }
        break;
      }
      case 2:
        if (two) {
          x = p.x + 2 * cw, y = p.y - lh / 2;
        } else {
          // Bar labels move half a row step along the slanted edge: steps of sx = 20 and sy = 10
          // shift the label 10 right and 5 up.
          x = p.x + cw + (bars ? sx / 2 : 0), y = p.y - lh / 2 - (bars ? sy / 2 : 0);
        }
        break;
      case 3:
        if (two) {
          x = p.x - (l.length + 1) * cw, y = p.y - lh / 2;
        } else {
          x = p.x - (l.length + 1) * cw - (bars ? sx / 2 : 0), y = p.y - lh / 2 + (bars ? sy / 2 : 0);
        }
        break;
      case 4:
        x = p.x + 2 * cw, y = p.y - lh / 2 + (bars ? sy / 2 : 0);
        break;
      default:
        x = p.x - (l.length + 1) * cw - (bars ? sx / 2 : 0), y = p.y - lh / 2 - (bars ? sy / 2 : 0);
        break;
    }
    if (edge >= 2) TextOutA(dc, x, y, l.text, l.length);
    // Records the side of the label facing away from the chart: its right end on edges 2 and 4,
    // its starting x on the others. The title is anchored there.
    const POINT end{edge == 2 || edge == 4 ? x + textWidth(dc, l) : x, y};
    if (!anyLabel) firstEnd = end;
    lastEnd = end;
    anyLabel = true;
  }
  if (rotated) DeleteObject(rotated);
  if (!r->xAxisTitle || !r->xAxisTitle[0]) return;
  // X-axis title.
  const POINT a = project(0, 0, ez), b = project(ext.x, 0, ez);
  const int len = static_cast<int>(strnlen(r->xAxisTitle, kChartTextMax));
  if (edge <= 1) {
    HFONT font = MakeChartFont(r->axisTitleFont);
    Selected f(dc, font);
    const int y = edge == 0 ? labelsBottom : std::max(r->plotBottom + 2 * lh, labelsBottom);
    RECT rc{std::min(a.x, b.x), y, std::max(a.x, b.x), y + r->axisTitleHeight};
    DrawTextA(dc, r->xAxisTitle, len, &rc, DT_CENTER | DT_SINGLELINE | DT_NOCLIP);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (font) DeleteObject(font);
    return;
  }
  // Beside the edge, following its slope when the titles are rotated.
  int escapement = 0;
  if (d.flags & CHF_VERTICALXLABELS) {
    // A vertical edge is handled apart to avoid dividing by zero. Screen y grows downward, so a.y
    // - b.y is positive for a rising edge; 30 pixels up over 30 across gives 450, or 45 degrees.
    escapement = a.x == b.x ? 900
                            : static_cast<int>(std::atan(static_cast<double>(a.y - b.y) / (b.x - a.x)) * 1800 /
                                               3.14159265358979);
    // atan gives angles from -90 to 90 degrees, so these views add a half turn to run the title
    // the other way.
    if (r->projection == 2 && ez == 0 && (direction == 3 || direction == 7)) escapement += 1800;
  }
  HFONT font = MakeRotatedFont(r->axisTitleFont, escapement);
  Selected f(dc, font);
  SIZE sz{};
  GetTextExtentPoint32A(dc, r->xAxisTitle, len, &sz);
  // Tenths of a degree become radians. A title 100 pixels long at 450 then runs 70 pixels right
  // and 70 up, so runY is -70.
  const double angle = escapement * 3.14159265358979 / 1800;
  // The run of the title's baseline on the screen, for placing its end at an anchor.
  const int runX = static_cast<int>(sz.cx * std::cos(angle)), runY = -static_cast<int>(sz.cx * std::sin(angle));
  // Without any drawn label the title is anchored to the projected ends of the edge itself.
  const POINT anchorFirst = anyLabel ? firstEnd : a, anchorLast = anyLabel ? lastEnd : b;
  int x, y;
  switch (edge) {
    case 2: x = anchorFirst.x + cw, y = anchorFirst.y; break;
    // Subtracting the run makes the title end near the anchor instead of starting there, which
    // keeps it on the left of the chart; cases 2 and 4 start at the anchor and extend right.
    case 3: x = anchorFirst.x - cw - runX, y = anchorFirst.y + 3 * lh - runY; break;
    case 4: x = anchorLast.x + cw, y = anchorLast.y + lh; break;
    default: x = anchorLast.x - cw - runX, y = anchorLast.y + lh - runY; break;
  }
  TextOutA(dc, x, y, r->xAxisTitle, len);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  if (font) DeleteObject(font);
}
