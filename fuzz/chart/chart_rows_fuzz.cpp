// Drives a chart's row store with arbitrary descriptions and operations: row messages, scrolls
// and ring fetches answered (or refused) by an owner reading from the input. The checks are the
// store's own invariants; sanitizers catch the rest.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "chart/core/chart_record.h"
#include "chart/core/chart_rows.h"
#include "chart/core/movable_memory.h"
#include "chart/core/row_store.h"

namespace {

// Reads the input front to back. Past the end it yields zeros instead of failing, so a short input
// still gives a complete description.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // The first byte is the highest: 00 00 01 02 gives 258.
  std::int32_t int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<std::int32_t>(v);
  }
  // Small values mostly, sometimes anything.
  std::int32_t number() { return (byte() & 7) == 0 ? int32() : static_cast<std::int32_t>(byte()) - 16; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Plays the chart's owner and scroll bar. It draws its answers from the same input as the
// operations, so the number of owner calls shifts what later steps read.
class FuzzHost : public ChartRowHost {
 public:
  FuzzHost(Input& in, ChartRecord* r) : in_(in), r_(r) {}
  int CallOwner(int code, std::intptr_t a, std::intptr_t, std::intptr_t c) override {
    if (++calls_ > 4000) return 1;  // keeps one input bounded
    const std::uint8_t answer = in_.byte();
    if (code == CCB_NEEDROW) {
      // An odd answer refuses the row. An even one fills it: 0x02 sets each value byte to 2 and
      // the label to all 'c'.
      if (answer & 1) return 1;
      auto* row = reinterpret_cast<ChartRow*>(c);
      const int w = ChartValueWidth(r_->description.valueType);
      const std::int32_t x = static_cast<std::int32_t>(a);
      // Only the first four bytes of x are written, from the requested row number.
      std::memcpy(row->x, &x, 4);
      std::memset(row->values, answer, static_cast<std::size_t>(w) * r_->description.seriesCount);
      std::memset(row->label, 'a' + (answer & 15), kChartTextSize);  // not terminated
      return 0;
    }
    return code == CCB_SCROLL ? (answer & 0x10) != 0 : 0;
  }
  int ScrollMax() override { return max_; }
  int ScrollPosition() override { return pos_; }
  void SetScrollMax(int m) override {
    max_ = m < 0 ? 0 : m;
    // Keeps the position within 0 to max_ when the range shrinks.
    if (pos_ > max_) pos_ = max_;
  }
  void SetScrollPosition(int p) override { pos_ = p < 0 ? 0 : (p > max_ ? max_ : p); }
  void PaintPending() override {}
  void Repaint() override {}
  void RepaintIfVisible(int) override {}
  void FastScroll(int) override {}

 private:
  Input& in_;
  ChartRecord* r_;
  int max_ = 0, pos_ = 0, calls_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  ChartDescription d{};
  // The remainders bound the fields: a byte of 13 gives 1 + 13 % 6 = 2 series. The number() fields
  // stay unbounded, so creation has to cope with odd counts.
  d.seriesCount = 1 + in.byte() % 6;
  d.chartType = in.byte() % 45;
  d.valueType = 1 + in.byte() % 3;
  d.xAxis.count = in.number();
  d.xAxis.labelMode = in.byte() & 0x1F;
  if (d.valueType == CVT_DOUBLE) d.xAxis.step.d = in.number(); else d.xAxis.step.i = in.number();
  d.flags = in.byte() & CHF_RING;
  // Ranges from 0 to 255 * 37 = 9435, zero included.
  d.ringSize = static_cast<std::uint32_t>(in.byte()) * 37;
  d.initialRowCount = in.number();
  d.firstVisibleRow = in.number();
  ChartMemHandle handle;
  // A refused description is a valid outcome and ends the run quietly.
  if (CreateChartRecordBlock(d, &handle) != CHART_OK) return 0;
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(handle));
  FuzzHost host(in, r);
  // Room for the widest case: six series of eight bytes each.
  std::vector<unsigned char> x(8), values(8 * 6), label(kChartTextSize);
  for (int step = 0; step < 200 && !in.empty(); ++step) {
    // One byte drives the step: bit 7 is the mode, bit 6 the scroll flag and the low three bits
    // the operation. 0xC1 inserts a row with mode 1 and the flag set.
    const std::uint8_t op = in.byte();
    const std::int32_t xi = in.number();
    std::memcpy(x.data(), &xi, 4);
    std::memset(label.data(), 'L', label.size());  // labels from owners need not end
    ChartRow row{x.data(), values.data(), reinterpret_cast<char*>(label.data()), in.number()};
    const int mode = op >> 7;
    r->scrollFlag = op & 0x40 ? 1 : 0;
    switch (op % 8) {
      case 0: ChartAddRow(r, host, &row); break;
      case 1: ChartInsertRow(r, host, mode, &row); break;
      case 2: ChartDeleteRow(r, host, mode, &row); break;
      // Clearing also needs bits 4 and 5, so only one in four of these op values empties the
      // store.
      case 3: if ((op & 0x30) == 0x30) ChartClearRows(r, host); break;
      case 4: ChartGetRow(r, mode, &row); break;
      case 5: ChartSetRow(r, host, mode, &row); break;
      case 6: ScrollChart(r, host, in.byte() % 9, in.number()); break;
      default: FillRingWindow(r, host, in.number()); break;
    }
    // Checked after each step: a ring stays within its capacity, a plain store within the row
    // limit.
    const int stored = StoredRowCount(r);
    if (stored < 0 || (d.flags & CHF_RING ? static_cast<std::uint32_t>(stored) > r->ringCapacity
                                          : stored > static_cast<int>(kChartRowLimit))) {
      std::abort();
    }
    // Without a ring each row is stored, so both counts must agree.
    if (!(d.flags & CHF_RING) && stored != r->rowCount) std::abort();
  }
  chartmem::Unlock(handle);
  FreeChartRecordBlock(handle);
  return 0;
}
