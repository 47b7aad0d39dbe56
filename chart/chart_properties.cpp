// The property messages: queries write their value to lParam and never repaint; settings store
// their value (remaking pens and brushes) and, while painting is on, repaint at once whether
// they succeeded or not, except where a setting changes nothing visible.
#include <cmath>
#include <cstring>

#include "chart/chart_internal.h"
#include "chart/core/row_store.h"

namespace {

bool unlisted(UINT m) {
  // Offsets count from WM_USER (0x400). WM_SETREDRAW lies below it, so the unsigned subtraction
  // wraps to a huge number that matches none of the ranges and the message goes on to the switch.
  const unsigned k = m - 0x400;
  return (k >= 28 && k <= 30) || k == 39 || k == 48 || k == 49 || k == 57 || k == 58 ||
         (k >= 63 && k <= 69);
}

// Number of entries in the series array that may be styled. It can exceed the series count, so
// colours and line pens can be set for series the chart does not have yet.
int styleCount(const ChartRecord* r) {
  return r->description.seriesCount > kChartMinSeriesStyles ? r->description.seriesCount
                                                            : kChartMinSeriesStyles;
}

// The type of the argument decides how many bytes are written, so the caller's buffer must match
// the field: a whole ChartDescription for one query, a single integer for another. memcpy puts no
// alignment demand on the address.
template <typename T>
int put(LPARAM lParam, T value) {
  if (!lParam) return CHART_ERR_ARGUMENT;
  std::memcpy(reinterpret_cast<void*>(lParam), &value, sizeof value);
  return CHART_OK;
}

// The old pen is deleted first and the field overwritten at once, so the record does not keep a
// dead handle. The pen must not be selected into a device context at that moment.
void replacePen(ChartPen* pen, int style, COLORREF color) {
  DeleteChartObject(*pen);
  *pen = MakeChartPen(style, 1, color);
}

// Same order and same precondition as replacePen.
void replaceBrush(ChartBrush* brush, COLORREF color) {
  DeleteChartObject(*brush);
  *brush = MakeChartBrush(color);
}

// Cuts the text at kChartTextMax characters, so the target needs room for one more, the
// terminating zero. The source is not read past that limit, even when it has no zero within it.
void copyText(char* to, const char* from) {
  std::size_t len = 0;
  while (len < static_cast<std::size_t>(kChartTextMax) && from[len] != 0) ++len;
  std::memcpy(to, from, len);
  to[len] = 0;
}

// The title's characters without the terminating zero.
int getText(LPARAM lParam, const char* text) {
  if (!lParam) return CHART_ERR_ARGUMENT;
  // The receiver has to supply the end of the string itself, for example with a zero-filled
  // buffer. An empty title writes nothing and still returns CHART_OK.
  std::memcpy(reinterpret_cast<char*>(lParam), text, std::strlen(text));
  return CHART_OK;
}

// Index 2, the Z axis, has no title and gives null here although axisOf accepts it. Callers turn
// null into CHART_ERR_ARGUMENT.
char* axisTitle(ChartRecord* r, WPARAM which) {
  switch (which) {
    case 0: return r->xAxisTitle;
    case 1: return r->yAxisTitle;
    case 3: return r->axis4Title;
    default: return nullptr;
  }
}

// Indexes 0 to 2 live inside the description and so also travel with CWM_CHART_GETDESCRIPTION; the
// fourth axis is a separate field of the record.
ChartAxis* axisOf(ChartRecord* r, WPARAM which) {
  switch (which) {
    case 0: return &r->description.xAxis;
    case 1: return &r->description.yAxis;
    case 2: return &r->description.zAxis;
    case 3: return &r->axis4;
    default: return nullptr;
  }
}

// Returns the font together with the places of its two cached measurements, which have to change
// along with it. For an unknown index width and height stay unset, so test the returned pointer
// before using them.
ChartLogFont* fontOf(ChartRecord* r, WPARAM which, int** width, int** height) {
  switch (which) {
    case 0: *width = &r->titleCharWidth; *height = &r->titleHeight; return &r->titleFont;
    case 1: *width = &r->axisTitleCharWidth; *height = &r->axisTitleHeight; return &r->axisTitleFont;
    case 2: *width = &r->averageCharWidth; *height = &r->labelHeight; return &r->labelFont;
    default: return nullptr;
  }
}

// Addresses of one box's fields inside the record, so that one case can serve plot, legend and
// title box alike. They are good for use only while the record is locked.
struct Box {
  std::int32_t* style;
  ChartColor* color;
  ChartBrush* brush;
  ChartColor* shadowColor;
  ChartBrush* shadowBrush;
};

// On false the Box is left uninitialized and must not be read.
bool boxOf(ChartRecord* r, WPARAM which, Box* box) {
  switch (which) {
    case 1: *box = {&r->plotBoxStyle, &r->plotBoxColor, &r->plotBoxBrush, &r->plotShadowColor, &r->plotShadowBrush}; return true;
    case 2: *box = {&r->legendBoxStyle, &r->legendBoxColor, &r->legendBoxBrush, &r->legendShadowColor, &r->legendShadowBrush}; return true;
    case 3: *box = {&r->titleBoxStyle, &r->titleBoxColor, &r->titleBoxBrush, &r->titleShadowColor, &r->titleShadowBrush}; return true;
    default: return false;
  }
}

bool filled(const ChartRecord* r) { return (r->description.flags & CHF_FILLED) != 0; }

}  // namespace

// Each case fills in result and may clear setting, then leaves by break so that the shared end
// decides about the repaint. A return from inside a setting would skip that repaint. Depending on
// the message, wParam picks a series, axis, font or box, and lParam carries a value or an address.
LRESULT HandleChartProperty(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (unlisted(message)) return DefWindowProcA(window, message, wParam, lParam);
  // Held to the end of the function, because r is still used in the repaint test after the switch.
  ChartLock lock(window);
  if (!lock) return CHART_ERR_ARGUMENT;
  ChartRecord* r = lock.get();
  const int n = r->description.seriesCount;
  // Keeps the low 32 bits of lParam, which suits plain numbers. Cases that take an address must
  // use lParam itself, or a 64-bit pointer would be cut.
  const int value = static_cast<int>(lParam);
  int result = CHART_OK;
  bool setting = true;  // false for queries and settings that changed nothing visible

  switch (message) {
    case WM_SETREDRAW: {
      const bool on = wParam != 0;
      // Switching painting on repaints through the shared end and so shows the settings stored
      // meanwhile; switching it off leaves the picture alone.
      setting = on;
      r->redraw = on ? 1 : 0;
      break;
    }
    case CWM_CHART_GETDESCRIPTION: setting = false; result = put(lParam, r->description); break;
    case CWM_CHART_SETGRID:
      if (value >= 1 && value <= 4) r->gridStyle = value; else result = CHART_ERR_ARGUMENT;
      break;
    case CWM_CHART_GETGRID: setting = false; result = put(lParam, r->gridStyle); break;
    case CWM_CHART_GETSERIESCOUNT: setting = false; result = put(lParam, n); break;
    case CWM_CHART_GETROWCOUNT: setting = false; result = put(lParam, r->rowCount); break;
    case CWM_CHART_SETSERIESCOLORS: {
      // WPARAM is unsigned, so a negative index arrives as a huge number and this one comparison
      // rejects it as well.
      if (wParam >= static_cast<WPARAM>(styleCount(r)) || !lParam) { result = CHART_ERR_ARGUMENT; break; }
      ChartColor colors[3];
      std::memcpy(colors, reinterpret_cast<const void*>(lParam), sizeof colors);
      ChartSeries& s = r->series[wParam];
      s.faceColor = colors[0];
      s.sideColor = colors[1];
      s.topColor = colors[2];
      // The brushes depend on the colours just stored, so they are remade after all three are in
      // place.
      MakeSeriesBrushes(&s, s.fillStyle != 0);
      break;
    }
    case CWM_CHART_GETSERIESCOLORS: {
      setting = false;
      if (wParam >= static_cast<WPARAM>(styleCount(r)) || !lParam) { result = CHART_ERR_ARGUMENT; break; }
      const ChartSeries& s = r->series[wParam];
      const ChartColor colors[3] = {s.faceColor, s.sideColor, s.topColor};
      std::memcpy(reinterpret_cast<void*>(lParam), colors, sizeof colors);
      break;
    }
    case CWM_CHART_SETVIEWANGLE:
      // The angle applies to rotatable 3D types that are not filled and whose plot box style lacks
      // bit 2. In other cases the message is ignored: CHART_OK, no change, no repaint.
      setting = IsRotatable3DType(r->description.chartType) && !filled(r) && (r->plotBoxStyle & 2) == 0;
      if (setting) {
        // One direction per 45 degrees, held to 0 to 7: 100 gives 2, 400 gives 8 and is cut to 7,
        // -50 gives -1 and is raised to 0. Angles do not wrap around.
        const int direction = value / 45;
        r->viewDirection = direction < 0 ? 0 : (direction > 7 ? 7 : direction);
        r->elevationIndex = 0;
      }
      break;
    case CWM_CHART_SETAXIS: {
      ChartAxis* axis = axisOf(r, wParam);
      if (!axis || !lParam) { result = CHART_ERR_ARGUMENT; break; }
      // Read into a local first, so that a refused X count leaves the current axis untouched.
      ChartAxis given;
      std::memcpy(&given, reinterpret_cast<const void*>(lParam), sizeof given);
      // A chart always shows at least one row: an X count below 1 would leave no cells.
      if (wParam == 0 && given.count < 1) { result = CHART_ERR_ARGUMENT; break; }
      *axis = given;
      break;
    }
    case CWM_CHART_GETAXIS: {
      setting = false;
      ChartAxis* axis = axisOf(r, wParam);
      result = axis ? put(lParam, *axis) : CHART_ERR_ARGUMENT;
      break;
    }
    case CWM_CHART_SETPROJECTION:
      if (value == 1 || value == 2) r->projection = value; else result = CHART_ERR_ARGUMENT;
      break;
    case CWM_CHART_GETPROJECTION: setting = false; result = put(lParam, r->projection); break;
    case CWM_CHART_SETEYEHEIGHT:
      if (value == 1 || value == 2) r->eyeHeight = value; else result = CHART_ERR_ARGUMENT;
      break;
    case CWM_CHART_GETEYEHEIGHT: setting = false; result = put(lParam, r->eyeHeight); break;
    case CWM_CHART_SETFILLSTYLE:
      // Bounded by the real series count, unlike the colours, which reach up to styleCount.
      if (wParam >= static_cast<WPARAM>(n) || value < 0 || value > 7) { result = CHART_ERR_ARGUMENT; break; }
      r->series[wParam].fillStyle = value;
      MakeSeriesBrushes(&r->series[wParam], 1);
      break;
    case CWM_CHART_GETFILLSTYLE:
      setting = false;
      result = wParam < static_cast<WPARAM>(n) ? put(lParam, r->series[wParam].fillStyle) : CHART_ERR_ARGUMENT;
      break;
    case CWM_CHART_SETGRIDCOLOR:
      r->gridColor = static_cast<ChartColor>(lParam);
      // A pen's colour cannot be changed in place, so a new one is made with the stored style.
      // CWM_CHART_SETGRIDPENSTYLE does the reverse with the stored colour, and neither message
      // loses the other's setting.
      replacePen(&r->gridPen, r->gridPenStyle, r->gridColor);
      break;
    case CWM_CHART_GETGRIDCOLOR: setting = false; result = put(lParam, r->gridColor); break;
    case CWM_CHART_SETOUTLINECOLOR:
      r->outlineColor = static_cast<ChartColor>(lParam);
      replacePen(&r->outlinePen, PS_SOLID, r->outlineColor);
      break;
    case CWM_CHART_GETOUTLINECOLOR: setting = false; result = put(lParam, r->outlineColor); break;
    case CWM_CHART_SETLEGENDPOS:
      if (value >= 0 && value <= 3) {
        r->legendPlacement = value;
        // PaintChart draws the legend at level 0 only, so a level raised by an earlier paint would
        // hide the legend at its new place.
        r->drawLevel = 0;
      } else {
        result = CHART_ERR_ARGUMENT;
      }
      break;
    case CWM_CHART_GETLEGENDPOS: setting = false; result = put(lParam, r->legendPlacement); break;
    case CWM_CHART_GETSTOREDROWCOUNT: setting = false; result = put(lParam, StoredRowCount(r)); break;
    case CWM_CHART_GETRINGOFFSET: setting = false; result = put(lParam, r->ringOffset); break;
    case CWM_CHART_SETAXISTITLE: {
      char* title = axisTitle(r, wParam);
      if (!title || !lParam) { result = CHART_ERR_ARGUMENT; break; }
      copyText(title, reinterpret_cast<const char*>(lParam));
      break;
    }
    case CWM_CHART_GETAXISTITLE: {
      setting = false;
      const char* title = axisTitle(r, wParam);
      result = title ? getText(lParam, title) : CHART_ERR_ARGUMENT;
      break;
    }
    case CWM_CHART_SETTITLE:
      if (!lParam) { result = CHART_ERR_ARGUMENT; break; }
      copyText(r->chartTitle, reinterpret_cast<const char*>(lParam));
      break;
    case CWM_CHART_GETTITLE: setting = false; result = getText(lParam, r->chartTitle); break;
    case CWM_CHART_SETFONT: {
      int* width;
      int* height;
      ChartLogFont* font = fontOf(r, wParam, &width, &height);
      if (!font || !lParam) { result = CHART_ERR_ARGUMENT; break; }
      ChartLogFont given;
      std::memcpy(&given, reinterpret_cast<const void*>(lParam), sizeof given);
      // Chart fonts are stored unrotated, whatever the caller asks for. The face name is
      // terminated here because the caller's bytes may fill the whole array.
      given.lfEscapement = 0;
      given.lfFaceName[sizeof given.lfFaceName - 1] = 0;
      HDC dc = GetDC(window);
      int w = 0, h = 0;
      // Font, width and height are replaced together, and only after a successful measurement.
      // Otherwise all three keep their old values and still agree with each other.
      if (dc && MeasureChartFont(dc, given, &w, &h)) {
        *font = given;
        *width = w;
        *height = h;
      }
      if (dc) ReleaseDC(window, dc);
      break;
    }
    case CWM_CHART_GETFONT: {
      setting = false;
      int* width;
      int* height;
      ChartLogFont* font = fontOf(r, wParam, &width, &height);
      result = font ? put(lParam, *font) : CHART_ERR_ARGUMENT;
      break;
    }
    case CWM_CHART_GETVALUEEXTENT: {
      setting = false;
      if (!lParam) { result = CHART_ERR_ARGUMENT; break; }
      // The maximum comes first, then the minimum; CWM_CHART_SETVALUEEXTENT reads the pair in the
      // same order.
      const ChartValue extent[2] = {r->valueMax, r->valueMin};
      std::memcpy(reinterpret_cast<void*>(lParam), extent, sizeof extent);
      break;
    }
    case CWM_CHART_SETVALUEEXTENT: {
      if (!lParam) { result = CHART_ERR_ARGUMENT; break; }
      ChartValue extent[2];
      std::memcpy(extent, reinterpret_cast<const void*>(lParam), sizeof extent);
      r->valueMax = extent[0];
      r->valueMin = extent[1];
      break;
    }
    case CWM_CHART_GETSLICEEXPLODED:
      setting = false;
      // The record holds 0 or 3 for a slice set by message; callers see 0 or 1.
      result = wParam < static_cast<WPARAM>(n) ? put(lParam, r->exploded[wParam] != 0 ? 1 : 0) : CHART_ERR_ARGUMENT;
      break;
    case CWM_CHART_SETSLICEEXPLODED: {
      if (r->pieMode == 2 || wParam >= static_cast<WPARAM>(n)) { result = CHART_ERR_ARGUMENT; break; }
      const int flag = lParam != 0 ? 3 : 0;
      // Compared before the store, since afterwards the two would be equal every time. Exploding a
      // slice that already has the flag thus causes no repaint.
      setting = r->exploded[wParam] != flag;
      r->exploded[wParam] = flag;
      break;
    }
    case CWM_CHART_GETBKCOLOR: setting = false; result = put(lParam, r->backgroundColor); break;
    case CWM_CHART_SETBKCOLOR:
      r->backgroundColor = static_cast<ChartColor>(lParam);
      replaceBrush(&r->backgroundBrush, r->backgroundColor);
      break;
    case CWM_CHART_GETTEXTCOLOR: setting = false; result = put(lParam, r->textColor); break;
    case CWM_CHART_SETTEXTCOLOR: r->textColor = static_cast<ChartColor>(lParam); break;
    case CWM_CHART_GETLINEWIDTH: setting = false; result = put(lParam, r->lineWidth); break;
    case CWM_CHART_SETLINEPENS: {
      if (wParam >= static_cast<WPARAM>(styleCount(r))) { result = CHART_ERR_ARGUMENT; break; }
      const int width = LOWORD(lParam);
      const int style = HIWORD(lParam);
      // Runs from the given series to the last style entry, not just over one: with 16 entries,
      // wParam 2 remakes pens 2 to 15, each in its own face colour. Set pens from the lowest index
      // up, or a later call overwrites the earlier ones.
      for (int i = static_cast<int>(wParam); i < styleCount(r); ++i) {
        DeleteChartObject(r->series[i].linePen);
        r->series[i].linePen = CreatePen(style, width, r->series[i].faceColor);
      }
      break;
    }
    case CWM_CHART_GETMARKER: setting = false; result = put(lParam, r->markerShape); break;
    case CWM_CHART_SETMARKER: r->markerShape = value; break;
    case CWM_CHART_GETPIEMODE: setting = false; result = put(lParam, r->pieMode); break;
    case CWM_CHART_SETPIEMODE:
      r->pieMode = value;
      // The mode is stored for every chart type, but a repaint is worthwhile only for a pie.
      setting = IsPieType(r->description.chartType);
      break;
    case CWM_CHART_GETCOLORBYPOINT: setting = false; result = put(lParam, r->colorByPoint); break;
    case CWM_CHART_SETCOLORBYPOINT:
      r->colorByPoint = value != 0 ? 1 : 0;
      // Stored in any case, but treated as visible with exactly one series, the same condition
      // under which PaintChart leaves out the legend.
      setting = n == 1;
      break;
    case CWM_CHART_GETOWNERBACKGROUND: setting = false; result = put(lParam, r->ownerBackground); break;
    case CWM_CHART_SETOWNERBACKGROUND: r->ownerBackground = value != 0 ? 1 : 0; break;
    case CWM_CHART_GETLABELALIGN:
      setting = false;
      // Index 3 means the fourth axis; every other wParam falls to the value axis instead of being
      // refused.
      result = put(lParam, wParam == 3 ? r->axis4LabelAlign : r->valueLabelAlign);
      break;
    case CWM_CHART_SETLABELALIGN:
      (wParam == 3 ? r->axis4LabelAlign : r->valueLabelAlign) = static_cast<std::uint32_t>(lParam);
      break;
    case CWM_CHART_GETGRIDPENSTYLE: setting = false; result = put(lParam, r->gridPenStyle); break;
    case CWM_CHART_SETGRIDPENSTYLE:
      r->gridPenStyle = value;
      replacePen(&r->gridPen, r->gridPenStyle, r->gridColor);
      break;
    case CWM_CHART_GETVIEWPOINT:
      setting = false;
      // The left edge goes into the low word and the bottom into the high word, each cut to 16
      // bits: 300 and 200 give 200 * 65536 + 300 = 13107500.
      result = put(lParam, static_cast<std::int32_t>(MAKELONG(r->plotLeft, r->plotBottom)));
      break;
    case CWM_CHART_GETPOINTSPACING: setting = false; result = put(lParam, r->rowWidth); break;
    case CWM_CHART_GETSERIESDEPTH: setting = false; result = put(lParam, r->divisionHeight); break;
    // The shift is the depth of a series plus the gap behind it, so 12 and 4 report 16.
    case CWM_CHART_GETDEPTHSHIFT: setting = false; result = put(lParam, r->seriesDepth + r->seriesGap); break;
    case CWM_CHART_GETFRAMECOLOR: setting = false; result = put(lParam, r->frameColor); break;
    case CWM_CHART_SETFRAMECOLOR:
      r->frameColor = static_cast<ChartColor>(lParam);
      replacePen(&r->framePen, PS_SOLID, r->frameColor);
      break;
    case CWM_CHART_GETBOXSTYLE: {
      setting = false;
      Box box;
      result = boxOf(r, wParam, &box) ? put(lParam, *box.style) : CHART_ERR_ARGUMENT;
      break;
    }
    case CWM_CHART_SETBOXSTYLE: {
      Box box;
      if (!boxOf(r, wParam, &box)) { result = CHART_ERR_ARGUMENT; break; }
      const bool plot3D = wParam == 1 && r->description.chartType >= 1 && r->description.chartType <= 11;
      // For types 1 to 11 the plot box may not have bit 8 at all, and bit 2 only on a filled
      // chart: 2 passes when filled, 10 (8 + 2) does not. The refusal comes before the store, so
      // the old style stays.
      if (plot3D && ((value & 8) || ((value & 2) && !filled(r)))) { result = CHART_ERR_TYPE; break; }
      *box.style = value;
      break;
    }
    case CWM_CHART_GETBOXCOLOR: {
      setting = false;
      Box box;
      result = boxOf(r, wParam, &box) ? put(lParam, *box.color) : CHART_ERR_ARGUMENT;
      break;
    }
    case CWM_CHART_SETBOXCOLOR: {
      Box box;
      if (!boxOf(r, wParam, &box)) { result = CHART_ERR_ARGUMENT; break; }
      // The plot box colour needs a filled chart; legend and title boxes have no such condition.
      // Unlike the wall colour below, a refused colour is not stored.
      if (wParam == 1 && !filled(r)) { result = CHART_ERR_TYPE; break; }
      *box.color = static_cast<ChartColor>(lParam);
      replaceBrush(box.brush, *box.color);
      break;
    }
    case CWM_CHART_GETWALLCOLOR:
      setting = false;
      result = put(lParam, r->wallColor);
      // The colour has already been written to the caller even when CHART_ERR_TYPE comes back. A
      // null lParam keeps its own error code.
      if (result == CHART_OK && !filled(r)) result = CHART_ERR_TYPE;
      break;
    case CWM_CHART_SETWALLCOLOR:
      r->wallColor = static_cast<ChartColor>(lParam);
      replaceBrush(&r->wallBrush, r->wallColor);
      // Colour and brush are stored first, so the error only reports that the chart is not filled;
      // the setting itself is kept.
      if (!filled(r)) result = CHART_ERR_TYPE;
      break;
    case CWM_CHART_GETLEGENDCOLOR: setting = false; result = put(lParam, r->legendBoxColor); break;
    case CWM_CHART_SETLEGENDCOLOR:
      // The same fields that CWM_CHART_SETBOXCOLOR changes for box 2, so whichever message comes
      // last wins. The title colour relates to box 3 in the same way.
      r->legendBoxColor = static_cast<ChartColor>(lParam);
      replaceBrush(&r->legendBoxBrush, r->legendBoxColor);
      break;
    case CWM_CHART_GETTITLECOLOR: setting = false; result = put(lParam, r->titleBoxColor); break;
    case CWM_CHART_SETTITLECOLOR:
      r->titleBoxColor = static_cast<ChartColor>(lParam);
      replaceBrush(&r->titleBoxBrush, r->titleBoxColor);
      break;
    case CWM_CHART_GETDECIMALS: setting = false; result = put(lParam, r->decimals); break;
    case CWM_CHART_SETDECIMALS:
      // Bounded so that every value text fits its 50-character buffer.
      r->decimals = value < 0 ? 0 : (value > kChartMaxDecimals ? kChartMaxDecimals : value);
      break;
    case CWM_CHART_GETDIGITS: setting = false; result = put(lParam, r->digits); break;
    case CWM_CHART_SETDIGITS:
      // Clamped instead of refused: 0 becomes 1, since the lower bound for digits is 1 while
      // decimals may go down to 0.
      r->digits = value < 1 ? 1 : (value > kChartMaxDigits ? kChartMaxDigits : value);
      break;
    case CWM_CHART_GETPIELABELS: setting = false; result = put(lParam, r->sliceLabelFlags); break;
    case CWM_CHART_SETPIELABELS: {
      // Starts from the current distance, so a null lParam changes just the flags.
      double distance = r->labelDistance;
      if (lParam) std::memcpy(&distance, reinterpret_cast<const void*>(lParam), sizeof distance);
      // NaN and infinities are turned away before either field is stored, so flags and distance
      // change together or not at all.
      if (!std::isfinite(distance)) { result = CHART_ERR_ARGUMENT; break; }
      r->sliceLabelFlags = static_cast<std::int32_t>(wParam);
      r->labelDistance = distance;
      break;
    }
    case CWM_CHART_GETSHADOWCOLOR: {
      setting = false;
      Box box;
      result = boxOf(r, wParam, &box) ? put(lParam, *box.shadowColor) : CHART_ERR_ARGUMENT;
      break;
    }
    case CWM_CHART_SETSHADOWCOLOR: {
      Box box;
      if (!boxOf(r, wParam, &box)) { result = CHART_ERR_ARGUMENT; break; }
      if (wParam == 1 && !filled(r)) { result = CHART_ERR_TYPE; break; }
      *box.shadowColor = static_cast<ChartColor>(lParam);
      replaceBrush(box.shadowBrush, *box.shadowColor);
      break;
    }
    case CWM_CHART_SETGAPVALUE:
      // A double does not fit into lParam on 32-bit Windows, so it is passed by address; for other
      // value types lParam is the number itself. The getter picks the member by the same test.
      if (r->description.valueType == CVT_DOUBLE) {
        if (!lParam) { result = CHART_ERR_ARGUMENT; break; }
        std::memcpy(&r->gapValue.d, reinterpret_cast<const void*>(lParam), sizeof(double));
      } else {
        r->gapValue.i = value;
      }
      // Set after the value is stored; a refused null address leaves both the old value and this
      // flag as they were.
      r->gapValueSet = 1;
      break;
    case CWM_CHART_CLEARGAPVALUE: r->gapValueSet = 0; break;
    case CWM_CHART_GETGAPVALUE:
      setting = false;
      // With no gap value set, the caller's buffer is left unwritten.
      if (!r->gapValueSet) { result = CHART_ERR_ARGUMENT; break; }
      result = r->description.valueType == CVT_DOUBLE ? put(lParam, r->gapValue.d) : put(lParam, r->gapValue.i);
      break;
    default:
      // Messages without a case go to the default procedure and return at once, past the repaint.
      return DefWindowProcA(window, message, wParam, lParam);
  }
  // With redraw off the new values stay in the record and show once painting is switched on again.
  // ChartGone keeps a chart that is going away from being repainted.
  if (setting && r->redraw && !ChartGone(r)) RepaintChart(window);
  return result;
}
