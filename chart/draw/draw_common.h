// Shared by the chart's GDI drawing files: the text measure over a DC, selection guards and
// the box helpers that plot, legend and title share.
#pragma once

#include <windows.h>

#include "chart/chart_control.h"
#include "chart/chart_draw.h"
#include "chart/geometry/chart_geometry.h"

class DcTextMeasure : public ChartTextMeasure {
 public:
  explicit DcTextMeasure(HDC dc) : dc_(dc) {}
  int TextWidth(const char* text, int length) const override {
    SIZE size{};
    return length > 0 && GetTextExtentPoint32A(dc_, text, length, &size) ? size.cx : 0;
  }
  int IconWidth() const override { return GetSystemMetrics(SM_CXICON); }
  int IconHeight() const override { return GetSystemMetrics(SM_CYICON); }

 private:
  HDC dc_;
};

// Selects an object for the guard's lifetime (nothing for a null object).
class Selected {
 public:
  Selected(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
  ~Selected() {
    if (old_) SelectObject(dc_, old_);
  }
  Selected(const Selected&) = delete;
  Selected& operator=(const Selected&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// The pen and brush of a DC over many drawing calls: each is selected only when it changes (a
// selection is not free, and the drawers use a handful of objects for thousands of polygons),
// and the DC gets its own objects back at the end. A null object means the DC's own.
class SelectedObjects {
 public:
  explicit SelectedObjects(HDC dc) : dc_(dc) {}
  ~SelectedObjects() { Restore(); }
  SelectedObjects(const SelectedObjects&) = delete;
  SelectedObjects& operator=(const SelectedObjects&) = delete;
  void Pen(HGDIOBJ pen) { use(pen, pen_, ownPen_); }
  void Brush(HGDIOBJ brush) { use(brush, brush_, ownBrush_); }
  // The DC's own pen and brush again.
  void Restore() {
    if (ownPen_) SelectObject(dc_, ownPen_);
    if (ownBrush_) SelectObject(dc_, ownBrush_);
    pen_ = brush_ = ownPen_ = ownBrush_ = nullptr;
  }

 private:
  void use(HGDIOBJ object, HGDIOBJ& current, HGDIOBJ& own) {
    if (!object) object = own;  // back to the DC's own (nothing to do when never changed)
    if (!object || object == current) return;
    HGDIOBJ old = SelectObject(dc_, object);
    if (!old) return;
    if (!own) own = old;
    current = object;
  }
  HDC dc_;
  HGDIOBJ pen_ = nullptr, brush_ = nullptr;
  HGDIOBJ ownPen_ = nullptr, ownBrush_ = nullptr;
};

inline POINT ToPoint(const ChartPointI& p) { return POINT{p.x, p.y}; }
// A flat plot point (x right of plotLeft, y up from plotBottom) on the screen.
inline POINT FlatScreen(const ChartRecord* r, const ChartPoint3& p) {
  return POINT{r->plotLeft + p.x, r->plotBottom - p.y};
}

void DrawBox(HDC dc, int style, int filled, HBRUSH fill, HBRUSH shadow, const RECT* rect);
void DrawOutline(HDC dc, const RECT* rect);
void DrawBevel(HDC dc, const RECT* rect, int sunken);
void DrawPieLabels(HWND window, HDC dc, ChartRecord* record, int cx, int cy);

// Brush of a flat item: the series' face brush, or the palette entry of the item with colour
// by point on a single series.
HBRUSH ItemFaceBrush(const ChartRecord* record, int item, int perSeries);
void DrawLine(HDC dc, int x0, int y0, int x1, int y1);
// Draws text letter by letter downward, or rotated by 90 degrees reading upward.
void DrawVerticalTitle(HDC dc, const ChartRecord* record, const char* title, int right, int top, int bottom,
                       int letterStep);
HFONT MakeRotatedFont(const ChartLogFont& font, int escapement);
