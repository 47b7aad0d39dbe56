// The Win32 side of the layout, the plot frame, legend, title and boxes.
#include <algorithm>
#include <cstring>

#include "chart/draw/draw_common.h"

// If the client area cannot be read, the previous layout stays. Text is measured with the font
// that is selected in the DC at the time of the call.
void LayoutChart(HWND window, HDC dc, ChartRecord* r) {
  RECT rc;
  if (!GetClientRect(window, &rc)) return;
  DcTextMeasure measure(dc);
  chartgeo::LayoutChart(window, measure, r, ChartRectI{rc.left, rc.top, rc.right, rc.bottom});
}

void GetPlotFrame(const ChartRecord* r, RECT* frame) {
  const ChartRectI f = chartgeo::PlotFrame(r);
  *frame = RECT{f.left, f.top, f.right, f.bottom};
}

// The end pixel itself is not drawn, which is how LineTo works. Callers that need it aim one pixel
// further.
void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// The lines run on the right and bottom coordinates themselves, which FillRect leaves out, so the
// outline is not covered by a fill of the same rectangle.
void DrawOutline(HDC dc, const RECT* rc) {
  MoveToEx(dc, rc->left, rc->top, nullptr);
  LineTo(dc, rc->right, rc->top);
  LineTo(dc, rc->right, rc->bottom);
  LineTo(dc, rc->left, rc->bottom);
  LineTo(dc, rc->left, rc->top);
}

// Two rings, the inner one a pixel inside the outer. Raised boxes have the light colours at the
// top left and the dark ones at the bottom right; sunken ones have them the other way round.
void DrawBevel(HDC dc, const RECT* rc, int sunken) {
  const COLORREF light = RGB(192, 192, 192), dark = RGB(128, 128, 128);
  const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
  const COLORREF outerTL = sunken ? dark : light, outerBR = sunken ? white : black;
  const COLORREF innerTL = sunken ? black : white, innerBR = sunken ? light : dark;
  auto edge = [&](COLORREF colour, int x0, int y0, int x1, int y1, int x2, int y2) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    Selected s(dc, pen);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    LineTo(dc, x2, y2);
    // A pen cannot be deleted while it is selected, and the guard gives the old pen back at the
    // end of the block, after the deletion. The stock pen bridges the gap.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  };
  const int l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
  edge(outerTL, l, b, l, t, r, t);
  // Going on to l - 1 includes the corner pixel at l, since the end point is not drawn.
  edge(outerBR, r, t, r, b, l - 1, b);
  edge(innerTL, l + 1, b - 1, l + 1, t + 1, r - 1, t + 1);
  edge(innerBR, r - 1, t + 1, r - 1, b - 1, l, b - 1);
}

// The style is a set of bits: 1 outline, 2 bevel, 4 sunken bevel, 8 shadow. Style 6 is a sunken
// bevel without outline. Bit 4 has no effect without bit 2, and the shadow needs a filled chart.
void DrawBox(HDC dc, int style, int filled, HBRUSH fill, HBRUSH shadow, const RECT* rc) {
  if (style == 0) return;
  if (filled) {
    // The shadow goes first, 5 pixels down and to the right, so that the fill leaves just its edge
    // visible.
    if ((style & 8) && shadow) {
      RECT s = *rc;
      OffsetRect(&s, 5, 5);
      FillRect(dc, &s, shadow);
    }
    if (fill) FillRect(dc, rc, fill);
  }
  if (style & 1) DrawOutline(dc, rc);
  if (style & 2) DrawBevel(dc, rc, (style & 4) != 0);
}

HBRUSH ItemFaceBrush(const ChartRecord* r, int item, int perSeries) {
  if (!r->series) return nullptr;
  if (r->colorByPoint && r->description.seriesCount < 2) return r->series[item % kChartMinSeriesStyles].faceBrush;
  // With perSeries 4, item 9 belongs to series 2. With perSeries 0 all items fall to series 0,
  // which avoids a division by 0.
  const int s = perSeries > 0 ? item / perSeries : 0;
  return s >= 0 && s < std::max(r->description.seriesCount, kChartMinSeriesStyles) ? r->series[s].faceBrush : nullptr;
}

void DrawLegend(HWND window, HDC dc, ChartRecord* r) {
  if (r->legendPlacement == 0) {
    // Without a legend the draw level rises to at least 1, and a higher level stays as it is.
    r->drawLevel = std::max(r->drawLevel, 1);
    return;
  }
  RECT client;
  GetClientRect(window, &client);
  const int t = r->description.chartType;
  const int n = r->description.seriesCount;
  DcTextMeasure measure(dc);
  const int w = chartgeo::WidestLabel(window, measure, r, 2, 0, n - 1, 0);
  const int h = r->labelHeight;
  int x, y;
  // Types below 20 place the legend from the right edge of the window and below the title; the
  // flat types place it beside the plot frame.
  if (t < 20) {
    x = client.right - w - 45;
    y = client.top + 25 + (r->chartTitle && r->chartTitle[0] ? r->titleHeight * 3 / 2 : 0);
  } else {
    const ChartRectI f = chartgeo::PlotFrame(r);
    x = f.right;
    y = f.top;
  }
  if (chartgeo::LegendAtLeft(r)) {
    x = client.left + 5;
  } else if ((r->description.flags & CHF_FOURTHAXIS) && t >= 20 && !(t >= 22 && t <= 24)) {
    // The labels of the fourth axis stand to the right of the plot, so the legend moves out by
    // their widest width. An empty axis passes -1 as its last label.
    const int o = chartgeo::WidestLabel(window, measure, r, 3, 0, r->axis4.count > 0 ? r->axis4.count - 1 : -1,
                                         measure.IconWidth());
    x += h / 2 + o + 3 * r->averageCharWidth + 8;
  } else {
    x += 8;
  }
  const bool lines = chartgeo::HasLineKeys(t, n);
  // The text starts at 53 after a line key and at 15 after a box key, which leaves 5 pixels at the
  // right in both cases. Each row takes 1.25 label heights plus a quarter once: 4 series at height
  // 16 give 84.
  RECT box{x, y, x + w + (lines ? 58 : 20), y + static_cast<int>(h * (n * 1.25 + 0.25))};
  DrawBox(dc, r->legendBoxStyle, (r->description.flags & CHF_FILLED) != 0, r->legendBoxBrush, r->legendShadowBrush,
          &box);
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  char text[kChartTextSize];
  for (int i = 0; i < n; ++i) {
    // The key is chosen for each series, as the combined types mix both kinds: in types 34 to 37
    // series 0 has a box and the others a line.
    const bool lineKey = t == 29 || t == 30 || (t >= 34 && t <= 37 && i >= 1) || ((t == 40 || t == 41) && i >= 3);
    int textX;
    if (lineKey) {
      Selected pen(dc, r->series ? r->series[i].linePen : nullptr);
      // The row's text starts at 0.25 and is one label height tall, so 0.75 is its middle.
      const int ly = y + static_cast<int>(h * (i * 1.25 + 0.75));
      DrawLine(dc, x + 5, ly, x + 43, ly);
      textX = x + 53;
    } else {
      RECT key{x + 5, y + static_cast<int>(h * (i * 1.25 + 0.25)), x + 10, y + static_cast<int>(h * (i * 1.25 + 1.25))};
      if (r->series && r->series[i].faceBrush) FillRect(dc, &key, r->series[i].faceBrush);
      textX = x + 15;
    }
    const int len = GetChartLabelText(window, r, 2, i, text);
    if (len > 0) TextOutA(dc, textX, y + static_cast<int>(h * (i * 1.25 + 0.25)), text, len);
  }
}

void DrawTitle(HDC dc, ChartRecord* r, int left, int top, int right, int /*bottom*/) {
  if (!r->chartTitle || !r->chartTitle[0]) return;
  const int len = static_cast<int>(strnlen(r->chartTitle, kChartTextMax));
  SIZE size{};
  GetTextExtentPoint32A(dc, r->chartTitle, len, &size);
  const int c = size.cx;
  RECT box;
  // The box is 5 pixels wider than the text on each side: a text of 100 between 0 and 400 gives a
  // box from 145 to 255.
  box.left = left + (right - left - c) / 2 - 5;
  box.right = box.left + c + 10;
  box.top = top + 5;
  box.bottom = box.top + r->titleHeight * 3 / 2;
  DrawBox(dc, r->titleBoxStyle, (r->description.flags & CHF_FILLED) != 0, r->titleBoxBrush, r->titleShadowBrush, &box);
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  DrawTextA(dc, r->chartTitle, len, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The angle is in tenths of a degree, so 900 is a quarter turn. The caller owns the font and must
// delete it.
HFONT MakeRotatedFont(const ChartLogFont& font, int escapement) {
  ChartLogFont f = font;
  f.lfEscapement = f.lfOrientation = escapement;
  return MakeChartFont(f);
}

void DrawVerticalTitle(HDC dc, const ChartRecord* r, const char* title, int right, int top, int bottom, int step) {
  if (!title || !title[0]) return;
  const int len = static_cast<int>(strnlen(title, kChartTextMax));
  const int columnWidth = std::max(r->axisTitleHeight, 1);
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  if (r->description.flags & CHF_VERTICALXLABELS) {
    HFONT font = MakeRotatedFont(r->axisTitleFont, 900);
    Selected s(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, title, len, &size);
    // Rotated text starts at its lower end. Between 0 and 200, a title 120 long starts at 160 and
    // ends at 40; one that is too long starts at the bottom.
    const int y = bottom - std::max<int>((bottom - top - size.cx) / 2, 0);
    TextOutA(dc, right - columnWidth, y, title, len);
    // Takes the font out of the DC before it is deleted, as the guard restores the old one later,
    // on return.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (font) DeleteObject(font);
    return;
  }
  HFONT font = MakeChartFont(r->axisTitleFont);
  Selected s(dc, font);
  const int total = len * step;
  // The column of letters is centred: 5 letters at a step of 12 between 0 and 200 start at 70. A
  // title that is too long starts at the top and runs past the bottom.
  int y = top + std::max((bottom - top - total) / 2, 0);
  for (int i = 0; i < len; ++i, y += step) {
    RECT cell{right - columnWidth, y, right, y + step};
    // DT_NOCLIP lets a letter that is larger than its cell show in full.
    DrawTextA(dc, title + i, 1, &cell, DT_CENTER | DT_SINGLELINE | DT_TOP | DT_NOCLIP);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  if (font) DeleteObject(font);
}
