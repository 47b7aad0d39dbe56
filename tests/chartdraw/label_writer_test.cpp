// The chart's label texts drawn with one TextOut where it can must give exactly DrawText's pixels:
// every alignment, clipped and unclipped, rectangles narrower and lower than the text, several
// fonts, and the texts it leaves to DrawText (prefixes, tabs, bytes above 127).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "chart/draw/draw_common.h"
#include "tests/charts/canvas.h"

namespace {

// A white canvas that draws text in one colour on a transparent background.
class Dib : public Canvas {
 public:
  Dib(int w, int h) : Canvas(w, h) {
    SetBkMode(dc(), TRANSPARENT);
    SetTextColor(dc(), RGB(20, 40, 160));
  }
};

struct FontCase {
  const char* face;
  int height, weight;
  BOOL italic;
};

// Null for the case without a face: the DC's own font.
HFONT MakeFont(const FontCase& f) {
  if (!f.face) return nullptr;
  LOGFONTA lf{};
  lf.lfHeight = f.height;
  lf.lfWeight = f.weight;
  lf.lfItalic = static_cast<BYTE>(f.italic);
  std::strcpy(lf.lfFaceName, f.face);
  return CreateFontIndirectA(&lf);
}

TEST(ChartLabelWriter, DrawsTheSamePixelsAsDrawText) {
  const FontCase fonts[] = {{"Arial", 14, 400, FALSE}, {"Arial", 21, 700, FALSE}, {"Tahoma", 11, 400, TRUE},
                            {nullptr, 0, 0, FALSE}};  // the DC's own font
  const char* texts[] = {"0", "100", "-2.50", "Traffic", "Mon", "W", "Traffic & more", "a\tb", "caf\xE9", " x "};
  const RECT rects[] = {{20, 20, 80, 40},  {20, 20, 24, 23},  {50, 30, 50, 30},   {-10, -6, 30, 9},
                        {5, 60, 120, 61},  {40, 10, 41, 90},  {100, 100, 33, 77}, {7, 7, 96, 30}};
  const UINT aligns[] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  const UINT extras[] = {DT_VCENTER | DT_NOCLIP, DT_VCENTER, DT_TOP | DT_NOCLIP, DT_NOCLIP | DT_NOPREFIX,
                         DT_VCENTER | DT_WORDBREAK};
  for (const FontCase& f : fonts) {
    HFONT font = MakeFont(f);
    for (const char* text : texts) {
      const int length = static_cast<int>(std::strlen(text));
      for (const RECT& rc : rects) {
        for (UINT align : aligns) {
          for (UINT extra : extras) {
            const UINT format = align | extra | DT_SINGLELINE;
            Dib expected(140, 110), drawn(140, 110);
            HGDIOBJ oldExpected = font ? SelectObject(expected.dc(), font) : nullptr;
            RECT copy = rc;
            DrawTextA(expected.dc(), text, length, &copy, format);
            HGDIOBJ oldDrawn = font ? SelectObject(drawn.dc(), font) : nullptr;
            LabelWriter(drawn.dc()).Draw(text, length, rc, format);
            EXPECT_TRUE(expected.Pixels() == drawn.Pixels())
                << (f.face ? f.face : "DC font") << " " << f.height << " \"" << text << "\" rect " << rc.left << ","
                << rc.top << "," << rc.right << "," << rc.bottom << " format " << std::hex << format;
            if (oldExpected) SelectObject(expected.dc(), oldExpected);
            if (oldDrawn) SelectObject(drawn.dc(), oldDrawn);
          }
        }
      }
    }
    if (font) DeleteObject(font);
  }
}

}  // namespace

namespace {

// One drawing step: a text at (x, y), or a line when `text` is null.
struct Step {
  const char* text;
  int x, y, x1, y1;
};

TEST(ChartTextBatch, DrawsTheSamePixelsAsOneTextOutAfterTheOther) {
  const FontCase fonts[] = {{"Arial", 14, 400, FALSE}, {"Arial", 21, 700, FALSE}, {"Tahoma", 11, 400, TRUE},
                            {nullptr, 0, 0, FALSE}};
  // Labels down an axis, along an edge going up and left, overlapping texts, a line through a
  // waiting text (drawn after it) and lines clear of them, a text the batch leaves to TextOut.
  const std::vector<std::vector<Step>> runs = {
      {{"0", 60, 90, 0, 0}, {"20", 54, 70, 0, 0}, {"40", 54, 50, 0, 0}, {"100", 48, 10, 0, 0}},
      {{"Mon", 10, 40, 0, 0}, {"Tue", 50, 36, 0, 0}, {"Wed", 30, 20, 0, 0}, {"Thu", 5, 80, 0, 0}},
      {{"Traffic", 20, 30, 0, 0}, {"-2.50", 25, 33, 0, 0}, {"W", 22, 28, 0, 0}},
      {{"1", 20, 20, 0, 0}, {nullptr, 10, 26, 60, 26}, {"2", 24, 22, 0, 0}, {nullptr, 90, 5, 90, 100}},
      {{"12", 70, 60, 0, 0}, {nullptr, 0, 0, 3, 100}, {"caf\xE9", 40, 60, 0, 0}, {"34", 10, 60, 0, 0}},
      // Ticks right below a row of labels and between them.
      {{"10", 10, 50, 0, 0}, {nullptr, 30, 40, 30, 49}, {"20", 30, 50, 0, 0}, {nullptr, 50, 40, 50, 50},
       {"30", 50, 50, 0, 0}},
  };
  for (const FontCase& f : fonts) {
    HFONT font = MakeFont(f);
    for (std::size_t k = 0; k < runs.size(); ++k) {
      Dib expected(140, 110), drawn(140, 110);
      HGDIOBJ oldExpected = font ? SelectObject(expected.dc(), font) : nullptr;
      HGDIOBJ oldDrawn = font ? SelectObject(drawn.dc(), font) : nullptr;
      // Every second font draws its lines with a wide pen, which reaches further.
      HPEN pen = CreatePen(PS_SOLID, (&f - fonts) % 2 ? 5 : 1, RGB(200, 0, 0));
      HGDIOBJ oldExpectedPen = SelectObject(expected.dc(), pen), oldDrawnPen = SelectObject(drawn.dc(), pen);
      {
        TextBatch batch(drawn.dc());
        for (const Step& s : runs[k]) {
          if (s.text) {
            const int length = static_cast<int>(std::strlen(s.text));
            TextOutA(expected.dc(), s.x, s.y, s.text, length);
            batch.Text(s.x, s.y, s.text, length, MeasureText(drawn.dc(), s.text, length));
          } else {
            MoveToEx(expected.dc(), s.x, s.y, nullptr);
            LineTo(expected.dc(), s.x1, s.y1);
            batch.Line(s.x, s.y, s.x1, s.y1);
          }
        }
      }
      EXPECT_TRUE(expected.Pixels() == drawn.Pixels()) << (f.face ? f.face : "DC font") << " run " << k;
      SelectObject(expected.dc(), oldExpectedPen);
      SelectObject(drawn.dc(), oldDrawnPen);
      DeleteObject(pen);
      if (oldExpected) SelectObject(expected.dc(), oldExpected);
      if (oldDrawn) SelectObject(drawn.dc(), oldDrawn);
    }
    if (font) DeleteObject(font);
  }
}

}  // namespace
