// Pens, brushes and fonts of a chart: the series palette, the objects made from colours and
// fill styles, and their deletion (stock objects are shared and never deleted).
#include <cstring>
#include <initializer_list>

#include "chart/chart_internal.h"

namespace {

// The length matches kChartMinSeriesStyles, and each entry has at least one zero component, so
// shade() has a component to lift for every default colour.
const COLORREF kPalette[12] = {
    RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(255, 255, 0),
    RGB(255, 0, 255), RGB(0, 255, 255), RGB(128, 0, 0),   RGB(0, 128, 0),
    RGB(0, 0, 128),   RGB(128, 128, 0), RGB(128, 0, 128), RGB(0, 128, 128),
};

// The face colour with its first zero component (red, green, blue), or its blue when none is
// zero, set to `value`.
COLORREF shade(COLORREF face, BYTE value) {
  // Pure green (0,255,0) with value 192 stops at red and gives (192,255,0); yellow (255,255,0)
  // gives (255,255,192).
  BYTE c[3] = {GetRValue(face), GetGValue(face), GetBValue(face)};
  int k = 2;
  for (int i = 0; i < 3; ++i) {
    if (c[i] == 0) {
      k = i;
      break;
    }
  }
  c[k] = value;
  return RGB(c[0], c[1], c[2]);
}

// Styles 2..7 index kHatch as 0..5, so 2 is horizontal and 7 the diagonal cross. Values outside
// 1..7 fall through to a solid brush. Style 1 hands out a shared stock brush, which is why series
// brushes must be deleted through DeleteChartObject.
HBRUSH brushFor(int fillStyle, COLORREF color) {
  static const int kHatch[6] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL,
                                HS_FDIAGONAL,  HS_CROSS,    HS_DIAGCROSS};
  if (fillStyle == 1) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (fillStyle >= 2 && fillStyle <= 7) return CreateHatchBrush(kHatch[fillStyle - 2], color);
  return CreateSolidBrush(color);
}

}  // namespace

// Compares by handle: GetStockObject returns the same handle for an id on each call.
bool IsStockChartObject(HGDIOBJ object) {
  static const int kStock[] = {WHITE_BRUSH,   LTGRAY_BRUSH,      GRAY_BRUSH,     DKGRAY_BRUSH,
                               BLACK_BRUSH,   NULL_BRUSH,        WHITE_PEN,      BLACK_PEN,
                               NULL_PEN,      ANSI_FIXED_FONT,   ANSI_VAR_FONT,  DEVICE_DEFAULT_FONT,
                               OEM_FIXED_FONT, SYSTEM_FONT,      SYSTEM_FIXED_FONT, DEFAULT_PALETTE};
  for (int id : kStock) {
    if (GetStockObject(id) == object) return true;
  }
  return false;
}

// Lets a record field hold null, a stock object or a created one without remembering which.
void DeleteChartObject(HGDIOBJ object) {
  if (object && !IsStockChartObject(object)) DeleteObject(object);
}

HPEN MakeChartPen(int style, int width, COLORREF color) { return CreatePen(style, width, color); }

HBRUSH MakeChartBrush(COLORREF color) { return CreateSolidBrush(color); }

// The old brushes are deleted first, so the fields must hold null or live handles on entry; a
// zero-filled record meets this. The pen depends on the face colour alone, so a change of fill
// style can pass a nonzero keepPen.
void MakeSeriesBrushes(ChartSeries* s, int keepPen) {
  DeleteChartObject(s->faceBrush);
  DeleteChartObject(s->sideBrush);
  DeleteChartObject(s->topBrush);
  s->faceBrush = brushFor(s->fillStyle, s->faceColor);
  s->sideBrush = brushFor(s->fillStyle, s->sideColor);
  s->topBrush = brushFor(s->fillStyle, s->topColor);
  if (!keepPen) {
    DeleteChartObject(s->linePen);
    s->linePen = CreatePen(PS_SOLID, 2, s->faceColor);
  }
}

int SetDefaultSeriesStyles(ChartRecord* record, ChartSeries* series, int count) {
  // The array has one entry more than this; that extra entry is left as it was.
  const int styles = count > kChartMinSeriesStyles ? count : kChartMinSeriesStyles;
  (void)record;
  int made = 0;
  for (int i = 0; i < styles; ++i) {
    ChartSeries& s = series[i];
    // The palette repeats from the thirteenth series: index 12 gets entry 0 again.
    s.faceColor = kPalette[i % 12];
    s.sideColor = shade(s.faceColor, 192);
    s.topColor = shade(s.faceColor, 128);
    s.fillStyle = 0;
    MakeSeriesBrushes(&s, 0);
    // One complete style is enough for a result of 1.
    if (s.faceBrush && s.sideBrush && s.topBrush && s.linePen) made = 1;
  }
  return made;
}

HFONT MakeChartFont(const ChartLogFont& font) {
  static_assert(sizeof(ChartLogFont) == sizeof(LOGFONTA));
  LOGFONTA lf;
  // The assert above guarantees equal sizes, so the portable record can be copied bytewise into
  // the Win32 one.
  std::memcpy(&lf, &font, sizeof lf);
  // A face name that fills its 32 bytes would otherwise reach GDI without a terminator.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return CreateFontIndirectA(&lf);
}

// The outputs are written only on success, so the caller's earlier values survive a failure.
bool MeasureChartFont(HDC dc, const ChartLogFont& font, int* averageWidth, int* height) {
  HFONT made = MakeChartFont(font);
  if (!made) return false;
  HGDIOBJ old = SelectObject(dc, made);
  TEXTMETRICA tm;
  const bool ok = old != nullptr && GetTextMetricsA(dc, &tm);
  // The font must be out of the device context before it can be deleted.
  if (old) SelectObject(dc, old);
  DeleteObject(made);
  if (!ok) return false;
  *averageWidth = tm.tmAveCharWidth;
  *height = tm.tmHeight + tm.tmExternalLeading;
  return true;
}

void MeasureChartFonts(HDC dc, ChartRecord* r) {
  TEXTMETRICA tm;
  // The metrics of the font already in the device context serve as fallback for each font that
  // cannot be made or measured below.
  if (GetTextMetricsA(dc, &tm)) {
    const int w = tm.tmAveCharWidth;
    const int h = tm.tmHeight + tm.tmExternalLeading;
    r->titleCharWidth = r->axisTitleCharWidth = r->averageCharWidth = w;
    r->titleHeight = r->axisTitleHeight = r->labelHeight = h;
  }
  MeasureChartFont(dc, r->titleFont, &r->titleCharWidth, &r->titleHeight);
  MeasureChartFont(dc, r->axisTitleFont, &r->axisTitleCharWidth, &r->axisTitleHeight);
  MeasureChartFont(dc, r->labelFont, &r->averageCharWidth, &r->labelHeight);
}

void DeleteChartObjects(ChartRecord* r) {
  // The extra entry at the end is included here. The count comes from the description, so it must
  // still be the one the series array was sized with.
  const int styles = (r->description.seriesCount > kChartMinSeriesStyles ? r->description.seriesCount
                                                                         : kChartMinSeriesStyles) + 1;
  for (int i = 0; r->series && i < styles; ++i) {
    ChartSeries& s = r->series[i];
    DeleteChartObject(s.faceBrush);
    DeleteChartObject(s.sideBrush);
    DeleteChartObject(s.topBrush);
    DeleteChartObject(s.linePen);
    // Clearing the handles means a second call finds nothing to delete.
    s.faceBrush = s.sideBrush = s.topBrush = nullptr;
    s.linePen = nullptr;
  }
  for (ChartPen* pen : {&r->outlinePen, &r->gridPen, &r->framePen}) {
    DeleteChartObject(*pen);
    *pen = nullptr;
  }
  for (ChartBrush* brush : {&r->plotBoxBrush, &r->wallBrush, &r->backgroundBrush, &r->legendBoxBrush,
                            &r->titleBoxBrush, &r->plotShadowBrush, &r->legendShadowBrush,
                            &r->titleShadowBrush}) {
    DeleteChartObject(*brush);
    *brush = nullptr;
  }
}
