// Lays out and prepares charts of arbitrary descriptions, settings, owner label texts and row
// values, as the paint sequence does, then formats every value. Sanitizers catch reads and
// writes beyond the per-paint buffers and the 50-character texts.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "chart/core/chart_record.h"
#include "chart/core/chart_rows.h"
#include "chart/core/movable_memory.h"
#include "chart/core/row_store.h"
#include "chart/geometry/chart_geometry.h"

namespace {

// Turns the fuzz bytes into one chart and takes it through a whole paint. Input deals out the
// bytes in order, and a global pointer to it lets the owner callback draw from the same stream.
// The entry point fills a description, creates the record, adds rows, allocates the plot buffers,
// lays out, prepares the data for the chart type, plots the frame and formats texts. Layout and
// preparation write through pointers that allocate stores in the record, so the buffers come first
// and are freed last.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // Past the end this yields 0, so any input length gives a full run and the readers below need no
  // length check.
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::int32_t int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<std::int32_t>(v);
  }
  // One tag byte in eight gives a full 32-bit value; the others give a second byte less 16, so -16
  // to 239. That keeps most values plausible while extremes still turn up.
  std::int32_t number() { return (byte() & 7) == 0 ? int32() : static_cast<std::int32_t>(byte()) - 16; }
  // The eight bytes are consumed in either case. A tag with its low two bits clear keeps the raw
  // bit pattern, which can be a NaN, an infinity or a denormal; otherwise the result is a half
  // step such as 7 * 0.5 = 3.5.
  double real() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | byte();
    double d;
    std::memcpy(&d, &v, sizeof d);
    return (byte() & 3) == 0 ? d : number() * 0.5;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Set for the length of a run because the callback has no parameter through which it could receive
// the Input.
Input* input = nullptr;

int CHART_CALLBACK_CONV owner(ChartHwnd, int code, std::intptr_t, std::intptr_t b, std::intptr_t c) {
  if ((code == CCB_XLABEL || code == CCB_YLABEL || code == CCB_LEGENDLABEL || code == CCB_AXIS4LABEL) && input) {
    // Owners may fill the whole buffer, terminator included.
    std::memset(reinterpret_cast<char*>(b), 'a' + (input->byte() % 26), static_cast<std::size_t>(c) - (input->byte() & 1));
  }
  return 0;
}

class Host : public ChartRowHost {
 public:
  int CallOwner(int, std::intptr_t, std::intptr_t, std::intptr_t) override { return 1; }
  int ScrollMax() override { return 0; }
  int ScrollPosition() override { return 0; }
  void SetScrollMax(int) override {}
  void SetScrollPosition(int) override {}
  void PaintPending() override {}
  void Repaint() override {}
  void RepaintIfVisible(int) override {}
  void FastScroll(int) override {}
};

class Measure : public ChartTextMeasure {
 public:
  // Widths depend only on the characters, 4 to 11 units each: 'a' is 97, and 97 & 7 is 1, so it
  // measures 5. The same text thus measures the same throughout a run.
  int TextWidth(const char* text, int length) const override {
    int w = 0;
    for (int i = 0; i < length; ++i) w += 4 + (static_cast<unsigned char>(text[i]) & 7);
    return w;
  }
};

const int kTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29,
                      30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43};
const char* const kNames[] = {"a", "bb", "ccc", "dddd", "eeeee", "ffffff", "g", "h"};

void allocate(ChartRecord* r, ChartMemHandle* h, int which, std::size_t size) {
  const int n = PlotItemCount(r, which);
  // A refused count leaves both the handle and the record's pointer as they were. The caller
  // therefore tests pointBuffer before preparing data, and the cleanup loop skips zero handles.
  if (n <= 0 || n > 1 << 20) return;
  h[which] = chartmem::Alloc(static_cast<std::size_t>(n) * size);
  void* p = chartmem::Lock(h[which]);
  if (which == 0) {
    r->pointBufferHandle = h[0];
    r->pointBuffer = static_cast<ChartPoint3*>(p);
  } else if (which == 1) {
    r->faceVerticesHandle = h[1];
    r->faceVertices = static_cast<std::int32_t*>(p);
  } else {
    r->faceOrderHandle = h[2];
    r->faceOrder = static_cast<std::int32_t*>(p);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  input = &in;
  ChartDescription d{};
  d.callback = owner;
  d.seriesCount = 1 + in.byte() % 8;
  d.chartType = kTypes[in.byte() % (sizeof kTypes / sizeof kTypes[0])];
  d.valueType = 1 + in.byte() % 3;
  const bool real = d.valueType == CVT_DOUBLE;
  for (ChartAxis* a : {&d.xAxis, &d.yAxis, &d.zAxis}) {
    if (real) {
      a->origin.d = in.real();
      a->step.d = in.real();
    } else {
      a->origin.i = in.number();
      a->step.i = in.number();
    }
    a->count = in.number();
    // A mode from 0 to 5, with the rotation bit added for half of the byte values.
    a->labelMode = in.byte() % 6 | (in.byte() & 1 ? CLM_ROTATED : 0);
    a->gap = in.number();
  }
  // Counts below 1 are folded into 1 to 16: 0 becomes 1, and -3 becomes 1 + 13 = 14.
  if (d.xAxis.count < 1) d.xAxis.count = 1 + (d.xAxis.count & 15);
  // Counts from 2^30 up stay, as a message may set them; the rest stay small for speed.
  if (d.xAxis.count > 200 && d.xAxis.count < (1 << 30)) d.xAxis.count = 200;
  d.zAxis.names = kNames;
  // The shift binds tighter than the mask, so the byte lands in bits 1 to 8 and CHF_RING is then
  // removed.
  d.flags = static_cast<std::uint32_t>(in.byte()) << 1 & ~CHF_RING;
  ChartMemHandle handle = 0;
  if (CreateChartRecordBlock(d, &handle) != CHART_OK) return 0;
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(handle));
  r->labelHeight = in.byte() % 40;
  r->titleHeight = in.byte() % 40;
  r->averageCharWidth = in.byte() % 12;
  r->legendPlacement = in.byte() % 4;
  r->projection = 1 + in.byte() % 2;
  r->viewDirection = in.byte() % 8;
  r->eyeHeight = 1 + in.byte() % 2;
  r->digits = in.number();
  r->decimals = in.number();
  r->drawLevel = in.number();
  r->axis4.count = in.number();
  r->axis4.labelMode = in.byte() % 6;
  if (in.byte() & 1) std::strcpy(r->chartTitle, "Title");
  if (in.byte() & 1) std::strcpy(r->xAxisTitle, "X");
  if (real) {
    // Maximum and minimum are drawn independently, so the range may be empty or reversed.
    r->valueMax.d = in.real();
    r->valueMin.d = in.real();
  } else {
    r->valueMax.i = in.number();
    r->valueMin.i = in.number();
  }
  Host host;
  const int rows = in.byte() % 40;
  // Eight bytes per series is room for doubles; integer rows use the same storage packed at four
  // bytes per value.
  std::vector<unsigned char> x(8), values(static_cast<std::size_t>(8 * d.seriesCount));
  for (int i = 0; i < rows; ++i) {
    if (real) {
      // With ordinary values the added part stays between -0.08 and 1.195, less than the step of
      // 1.5, so x rises from row to row. Raw bit patterns can break that order.
      const double xv = i * 1.5 + in.real() * 0.01;
      std::memcpy(x.data(), &xv, 8);
      for (int s = 0; s < d.seriesCount; ++s) {
        const double v = in.real();
        std::memcpy(values.data() + 8 * s, &v, 8);
      }
    } else {
      // Row i gets 2i or 2i + 1, so integer x values strictly increase.
      const std::int32_t xv = i * 2 + (in.byte() & 1);
      std::memcpy(x.data(), &xv, 4);
      for (int s = 0; s < d.seriesCount; ++s) {
        const std::int32_t v = in.number();
        std::memcpy(values.data() + 4 * s, &v, 4);
      }
    }
    char label[kChartTextSize] = "row";
    ChartRow row{x.data(), values.data(), label, 0};
    ChartAddRow(r, host, &row);
  }
  Measure measure;
  const int width = in.byte() * 4, height = in.byte() * 3;
  r->plottedPoints = d.xAxis.count;
  ChartMemHandle buffers[3] = {};
  allocate(r, buffers, 0, sizeof(ChartPoint3));
  allocate(r, buffers, 1, 4);
  allocate(r, buffers, 2, 4);
  chartgeo::LayoutChart(nullptr, measure, r, ChartRectI{0, 0, width, height});
  const int t = r->description.chartType;
  // The preparation step is chosen by chart type, and the two pie types have none. It is skipped
  // when allocate declined the point count or drawLevel is 3 or more.
  if (r->drawLevel < 3 && r->pointBuffer) {
    if ((t >= 1 && t <= 8) || t == 11) {
      Prepare3DData(r);
    } else if (IsXScaledType(t)) {
      PrepareXScaledData(r);
    } else if (t != CT_PIE && t != CT_PIE3D) {
      PrepareFlatData(r);
    }
  }
  chartgeo::PlotFrame(r);
  char text[kChartTextSize];
  for (int kind = 0; kind < 4; ++kind) {
    // Indexes run from -1 to 5 to cover values below the first item and possibly past the last.
    // The returned length must match the terminated text and stay within kChartTextMax.
    for (int i = -1; i < 6; ++i) {
      const int n = GetChartLabelText(nullptr, r, kind, i, text);
      if (n < 0 || n > kChartTextMax || static_cast<int>(std::strlen(text)) != n) __builtin_trap();
    }
  }
  FormatChartValue(in.real(), r, text);
  if (std::strlen(text) > static_cast<std::size_t>(kChartTextMax)) __builtin_trap();
  for (ChartMemHandle h : buffers) {
    if (h) {
      chartmem::Unlock(h);
      chartmem::Free(h);
    }
  }
  // The buffers are gone by now, so their pointers are cleared before the record block is handed
  // over for freeing.
  r->pointBuffer = nullptr;
  r->faceVertices = r->faceOrder = nullptr;
  chartmem::Unlock(handle);
  FreeChartRecordBlock(handle);
  input = nullptr;
  return 0;
}
