// The Win32 side of the layout, the plot frame, legend, title and boxes.
#include <algorithm>
#include <cstring>

#include "chart/draw/draw_common.h"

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

LabelWriter::LabelWriter(HDC dc) : dc_(dc), plain_(GetTextAlign(dc) == 0 && GetLayout(dc) == 0) {}

// Where DrawText would start the text, when it would draw it as one TextOut there.
bool LabelWriter::placed(const char* text, int length, const RECT& rc, UINT format, SIZE size, int* x,
                         int* y) const {
  constexpr UINT kPlaced = DT_CENTER | DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
  bool plain = plain_ && (format & DT_SINGLELINE) && !(format & ~kPlaced);
  for (int i = 0; plain && i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    plain = c >= 0x20 && c < 0x7F && (c != '&' || (format & DT_NOPREFIX));
  }
  if (!plain) return false;
  *x = rc.left;
  *y = rc.top;
  if (format & DT_CENTER) {
    *x = (rc.left + rc.right - size.cx) / 2;
  } else if (format & DT_RIGHT) {
    *x = rc.right - size.cx;
  }
  if (format & DT_VCENTER) *y = rc.top + (rc.bottom - rc.top) / 2 - size.cy / 2;
  return true;
}

void LabelWriter::Draw(const char* text, int length, SIZE size, const RECT& rc, UINT format) const {
  if (length <= 0) return;
  int x, y;
  if (placed(text, length, rc, format, size, &x, &y)) {
    ExtTextOutA(dc_, x, y, (format & DT_NOCLIP) ? 0 : ETO_CLIPPED, &rc, text, static_cast<UINT>(length), nullptr);
  } else {
    RECT r = rc;
    DrawTextA(dc_, text, length, &r, format);
  }
}

void LabelWriter::Draw(const char* text, int length, const RECT& rc, UINT format) const {
  SIZE size{};
  if (length <= 0 || !GetTextExtentPoint32A(dc_, text, length, &size)) return;
  Draw(text, length, size, rc, format);
}

void LabelWriter::Draw(TextBatch& batch, const char* text, int length, const TextExtent& extent, const RECT& rc,
                       UINT format) const {
  if (length <= 0) return;
  int x, y;
  if ((format & DT_NOCLIP) && placed(text, length, rc, format, extent.size, &x, &y)) {
    batch.Text(x, y, text, length, extent);
  } else {
    batch.Flush();
    Draw(text, length, extent.size, rc, format);
  }
}

TextExtent MeasureText(HDC dc, const char* text, int length) {
  TextExtent e;
  if (length <= 0) return e;
  if (length <= kChartTextSize) {
    // Without a fit count the maximum extent is not read and every partial extent is given.
    e.measured = GetTextExtentExPointA(dc, text, length, 0, nullptr, e.partial, &e.size) != 0;
  }
  if (!e.measured) GetTextExtentPoint32A(dc, text, length, &e.size);
  return e;
}

TextBatch::TextBatch(HDC dc) : dc_(dc) {
  TEXTMETRICA tm{};
  // An opaque background would be filled under the whole run instead of under each text.
  plain_ = GetBkMode(dc) == TRANSPARENT && GetTextAlign(dc) == 0 && GetLayout(dc) == 0 &&
           GetTextCharacterExtra(dc) == 0 &&
           GetGraphicsMode(dc) == GM_COMPATIBLE && GetMapMode(dc) == MM_TEXT && GetTextMetricsA(dc, &tm);
  // Glyphs stand between the font's ascent and descent, but a slanted or overhanging glyph
  // leans out of its advance sideways by a part of its height.
  margin_ = 2 + (tm.tmItalic ? tm.tmHeight / 2 : tm.tmHeight / 8) + tm.tmOverhang;
  // How far a line of the DC's pen reaches beside its path (an owner's DC may hold a wide pen).
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  LOGPEN lp{};
  EXTLOGPEN elp{};
  int width = 1;
  if (pen && GetObjectType(pen) == OBJ_PEN && GetObjectA(pen, sizeof lp, &lp) == sizeof lp) {
    width = lp.lopnWidth.x;
  } else if (pen && GetObjectA(pen, sizeof elp, &elp) > 0) {
    width = static_cast<int>(elp.elpWidth);
  } else {
    plain_ = false;
  }
  penReach_ = width <= 1 ? 0 : width / 2 + 1;
}

void TextBatch::Text(int x, int y, const char* text, int length, const TextExtent& extent) {
  if (length <= 0) return;
  bool plain = plain_ && extent.measured && length <= kChartTextSize;
  for (int i = 0; plain && i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    plain = c >= 0x20 && c < 0x7F;
  }
  if (!plain) {
    Flush();
    TextOutA(dc_, x, y, text, length);
    return;
  }
  if (text_.empty()) {
    x_ = x;
    y_ = y;
  } else {
    // The last waiting character steps to this text's start.
    steps_[steps_.size() - 2] = x - lastX_;
    steps_[steps_.size() - 1] = -(y - lastY_);
  }
  for (int i = 0; i < length; ++i) {
    text_.push_back(static_cast<WCHAR>(static_cast<unsigned char>(text[i])));
    steps_.push_back(extent.partial[i] - (i > 0 ? extent.partial[i - 1] : 0));
    steps_.push_back(0);
  }
  lastX_ = x + (length > 1 ? extent.partial[length - 2] : 0);
  lastY_ = y;
  cells_.push_back(RECT{x - margin_, y, x + extent.size.cx + margin_, y + extent.size.cy});
}

void TextBatch::Clear(const RECT& area) {
  for (const RECT& c : cells_) {
    if (area.left < c.right && c.left < area.right && area.top < c.bottom && c.top < area.bottom) {
      Flush();
      return;
    }
  }
}

void TextBatch::Line(int x0, int y0, int x1, int y1) {
  Clear(RECT{std::min(x0, x1) - penReach_, std::min(y0, y1) - penReach_, std::max(x0, x1) + 1 + penReach_,
             std::max(y0, y1) + 1 + penReach_});
  DrawLine(dc_, x0, y0, x1, y1);
}

void TextBatch::Flush() {
  if (text_.empty()) return;
  ExtTextOutW(dc_, x_, y_, ETO_PDY, nullptr, text_.data(), static_cast<UINT>(text_.size()), steps_.data());
  text_.clear();
  steps_.clear();
  cells_.clear();
}

void DrawLine(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

void DrawOutline(HDC dc, const RECT* rc) {
  MoveToEx(dc, rc->left, rc->top, nullptr);
  LineTo(dc, rc->right, rc->top);
  LineTo(dc, rc->right, rc->bottom);
  LineTo(dc, rc->left, rc->bottom);
  LineTo(dc, rc->left, rc->top);
}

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
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  };
  const int l = rc->left, t = rc->top, r = rc->right, b = rc->bottom;
  edge(outerTL, l, b, l, t, r, t);
  edge(outerBR, r, t, r, b, l - 1, b);
  edge(innerTL, l + 1, b - 1, l + 1, t + 1, r - 1, t + 1);
  edge(innerBR, r - 1, t + 1, r - 1, b - 1, l, b - 1);
}

void DrawBox(HDC dc, int style, int filled, HBRUSH fill, HBRUSH shadow, const RECT* rc) {
  if (style == 0) return;
  if (filled) {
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
  const int s = perSeries > 0 ? item / perSeries : 0;
  return s >= 0 && s < std::max(r->description.seriesCount, kChartMinSeriesStyles) ? r->series[s].faceBrush : nullptr;
}

void DrawLegend(HWND window, HDC dc, ChartRecord* r) {
  if (r->legendPlacement == 0) {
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
    const int o = chartgeo::WidestLabel(window, measure, r, 3, 0, r->axis4.count > 0 ? r->axis4.count - 1 : -1,
                                         measure.IconWidth());
    x += h / 2 + o + 3 * r->averageCharWidth + 8;
  } else {
    x += 8;
  }
  const bool lines = chartgeo::HasLineKeys(t, n);
  RECT box{x, y, x + w + (lines ? 58 : 20), y + static_cast<int>(h * (n * 1.25 + 0.25))};
  DrawBox(dc, r->legendBoxStyle, (r->description.flags & CHF_FILLED) != 0, r->legendBoxBrush, r->legendShadowBrush,
          &box);
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  char text[kChartTextSize];
  TextBatch texts(dc);
  for (int i = 0; i < n; ++i) {
    const bool lineKey = t == 29 || t == 30 || (t >= 34 && t <= 37 && i >= 1) || ((t == 40 || t == 41) && i >= 3);
    int textX;
    if (lineKey) {
      Selected pen(dc, r->series ? r->series[i].linePen : nullptr);
      const int ly = y + static_cast<int>(h * (i * 1.25 + 0.75));
      // The line pen is 2 pixels wide.
      texts.Clear(RECT{x + 3, ly - 2, x + 46, ly + 3});
      DrawLine(dc, x + 5, ly, x + 43, ly);
      textX = x + 53;
    } else {
      RECT key{x + 5, y + static_cast<int>(h * (i * 1.25 + 0.25)), x + 10, y + static_cast<int>(h * (i * 1.25 + 1.25))};
      if (r->series && r->series[i].faceBrush) {
        texts.Clear(key);
        FillRect(dc, &key, r->series[i].faceBrush);
      }
      textX = x + 15;
    }
    const int len = GetChartLabelText(window, r, 2, i, text);
    if (len > 0) texts.Text(textX, y + static_cast<int>(h * (i * 1.25 + 0.25)), text, len, MeasureText(dc, text, len));
  }
}

void DrawTitle(HDC dc, ChartRecord* r, int left, int top, int right, int /*bottom*/) {
  if (!r->chartTitle || !r->chartTitle[0]) return;
  const int len = static_cast<int>(strnlen(r->chartTitle, kChartTextMax));
  SIZE size{};
  GetTextExtentPoint32A(dc, r->chartTitle, len, &size);
  const int c = size.cx;
  RECT box;
  box.left = left + (right - left - c) / 2 - 5;
  box.right = box.left + c + 10;
  box.top = top + 5;
  box.bottom = box.top + r->titleHeight * 3 / 2;
  DrawBox(dc, r->titleBoxStyle, (r->description.flags & CHF_FILLED) != 0, r->titleBoxBrush, r->titleShadowBrush, &box);
  SetTextColor(dc, r->textColor);
  SetBkMode(dc, TRANSPARENT);
  LabelWriter(dc).Draw(r->chartTitle, len, size, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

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
    const int y = bottom - std::max<int>((bottom - top - size.cx) / 2, 0);
    TextOutA(dc, right - columnWidth, y, title, len);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    if (font) DeleteObject(font);
    return;
  }
  HFONT font = MakeChartFont(r->axisTitleFont);
  Selected s(dc, font);
  const int total = len * step;
  int y = top + std::max((bottom - top - total) / 2, 0);
  const LabelWriter out(dc);
  for (int i = 0; i < len; ++i, y += step) {
    out.Draw(title + i, 1, RECT{right - columnWidth, y, right, y + step}, DT_CENTER | DT_SINGLELINE | DT_TOP | DT_NOCLIP);
  }
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  if (font) DeleteObject(font);
}
