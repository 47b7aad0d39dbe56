// Row store costs without a window: appends as the store grows, a 5000-row load, ring scrolls
// that fetch a page from the owner.
#include <benchmark/benchmark.h>

#include <cstring>

#include "chart/core/chart_record.h"
#include "chart/core/chart_rows.h"
#include "chart/core/movable_memory.h"
#include "chart/core/row_store.h"

namespace {

// Takes the place of the chart window: scroll range and position are two integers and painting
// does nothing, so the timings cover the row store without any drawing.
class QuietHost : public ChartRowHost {
 public:
  int CallOwner(int code, std::intptr_t a, std::intptr_t, std::intptr_t c) override {
    if (code != CCB_NEEDROW) return 0;
    // For CCB_NEEDROW the last argument is the row to fill. Its x becomes the number passed in a,
    // copied as 4 bytes to match CVT_INT; the series values stay as they are.
    auto* row = reinterpret_cast<ChartRow*>(c);
    const std::int32_t x = static_cast<std::int32_t>(a);
    std::memcpy(row->x, &x, 4);
    return 0;
  }
  int ScrollMax() override { return max; }
  int ScrollPosition() override { return pos; }
  // A shrinking range pulls the position along: with pos 80, a new maximum of 60 sets pos to 60.
  void SetScrollMax(int m) override { max = m; if (pos > max) pos = max; }
  void SetScrollPosition(int p) override { pos = p < 0 ? 0 : (p > max ? max : p); }
  void PaintPending() override {}
  void Repaint() override {}
  void RepaintIfVisible(int) override {}
  void FastScroll(int) override {}
  int max = 0, pos = 0;
};

ChartDescription describe(int series, bool ring) {
  ChartDescription d{};
  d.seriesCount = series;
  d.chartType = 26;
  d.valueType = CVT_INT;
  d.xAxis.count = 20;
  d.xAxis.step.i = 1;
  d.xAxis.labelMode = CLM_TEXTS;
  if (ring) {
    d.chartType = 5;
    d.flags = CHF_RING;
    // The ring's size is given in bytes, here 200 records. With a million rows declared, most of
    // them cannot be in memory and have to come from the owner.
    d.ringSize = 200 * RowRecordSize(CVT_INT, series);
    d.initialRowCount = 1000000;
  }
  return d;
}

// Appends rows to a store already holding state.range(0) rows.
void BM_AddRowAt(benchmark::State& state) {
  const int base = static_cast<int>(state.range(0));
  ChartMemHandle h;
  CreateChartRecordBlock(describe(4, false), &h);
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(h));
  QuietHost host;
  std::int32_t x = 0, values[4] = {1, 2, 3, 4};
  ChartRow row{&x, values, const_cast<char*>("label"), 0};
  for (int i = 0; i < base; ++i) ChartAddRow(r, host, &row);
  for (auto _ : state) {
    ChartAddRow(r, host, &row);
    // The row just added is removed again outside the timing, so each pass starts from the same
    // number of rows; its index is rowCount - 1.
    state.PauseTiming();
    ChartRow last{nullptr, nullptr, nullptr, r->rowCount - 1};
    ChartDeleteRow(r, host, 0, &last);
    state.ResumeTiming();
  }
  // The record pointer is valid only while the block is locked, so unlocking and freeing come
  // after its last use.
  chartmem::Unlock(h);
  FreeChartRecordBlock(h);
}
BENCHMARK(BM_AddRowAt)->Arg(0)->Arg(1000)->Arg(4000)->Arg(4998);

void BM_Load5000Rows(benchmark::State& state) {
  for (auto _ : state) {
    ChartMemHandle h;
    CreateChartRecordBlock(describe(4, false), &h);
    auto* r = static_cast<ChartRecord*>(chartmem::Lock(h));
    QuietHost host;
    std::int32_t x = 0, values[4] = {1, 2, 3, 4};
    ChartRow row{&x, values, const_cast<char*>("label"), 0};
    // The row holds the address of x, so the loop counter itself gives each row its own x, 0 to
    // 4999.
    for (x = 0; x < 5000; ++x) ChartAddRow(r, host, &row);
    benchmark::DoNotOptimize(r->rowCount);
    chartmem::Unlock(h);
    FreeChartRecordBlock(h);
  }
  // Counts rows rather than passes, so the reported rate is rows per second; creating and freeing
  // the store are part of it.
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_Load5000Rows);

void BM_RingPageScroll(benchmark::State& state) {
  ChartMemHandle h;
  CreateChartRecordBlock(describe(4, true), &h);
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(h));
  QuietHost host;
  // The axis shows 20 positions, so 999980 is the last start that still fills it.
  host.max = 1000000 - 20;
  r->scrollFlag = 1;
  for (auto _ : state) {
    ScrollChart(r, host, kScrollPageOn, 0);
    // Back to the first row at the end; otherwise later passes would time scrolls that no longer
    // move.
    if (host.pos >= host.max) ScrollChart(r, host, kScrollFirst, 0);
  }
  chartmem::Unlock(h);
  FreeChartRecordBlock(h);
}
BENCHMARK(BM_RingPageScroll);

}  // namespace

BENCHMARK_MAIN();
