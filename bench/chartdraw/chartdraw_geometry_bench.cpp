// Layout and data preparation of one paint against row count and series count, per family.
#include <benchmark/benchmark.h>

#include <vector>

#include "chart/core/chart_record.h"
#include "chart/core/chart_rows.h"
#include "chart/core/movable_memory.h"
#include "chart/geometry/chart_geometry.h"

namespace {

// Builds one chart record per benchmark run without a window, then times repeated layout and data
// preparation on it. paintGeometry does the whole job: a stub host serves ChartAddRow while the
// rows go in, and a fixed-width text measure serves the layout. Each timed iteration allocates
// three buffers, hangs them on the record, lays out, prepares and frees them again. The record and
// its rows stay the same across iterations.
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
  // Width follows from the length alone, 7 per character, so a 3-character label is 21 wide and
  // the layout doesn't depend on a font.
  int TextWidth(const char*, int length) const override { return 7 * length; }
};

void paintGeometry(benchmark::State& state, int type) {
  const int rows = static_cast<int>(state.range(0));
  const int series = static_cast<int>(state.range(1));
  ChartDescription d{};
  d.seriesCount = series;
  d.chartType = type;
  d.valueType = CVT_INT;
  d.xAxis.count = rows;
  d.xAxis.step.i = 1;
  d.xAxis.labelMode = CLM_NUMBERS;
  d.yAxis.count = 5;
  d.yAxis.step.i = 20;
  d.yAxis.labelMode = CLM_NUMBERS;
  d.zAxis.labelMode = CLM_NUMBERS;
  d.zAxis.step.i = 1;
  ChartMemHandle handle = 0;
  // The return is needed as well as SkipWithError, which doesn't leave the function; the code
  // below would lock a handle that was never made.
  if (CreateChartRecordBlock(d, &handle) != CHART_OK) {
    state.SkipWithError("create");
    return;
  }
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(handle));
  r->labelHeight = 14;
  r->averageCharWidth = 6;
  Host host;
  std::vector<std::int32_t> values(static_cast<std::size_t>(series));
  for (int i = 0; i < rows; ++i) {
    // Values stay in 0 to 99: row 3, series 2 gives 21 + 26 = 47.
    for (int s = 0; s < series; ++s) values[static_cast<std::size_t>(s)] = (i * 7 + s * 13) % 100;
    std::int32_t x = i;
    ChartRow row{&x, values.data(), nullptr, 0};
    ChartAddRow(r, host, &row);
  }
  Measure measure;
  for (auto _ : state) {
    // Set again before each layout, so that every iteration starts from the same values.
    r->plottedPoints = rows;
    r->drawLevel = 0;
    ChartMemHandle h[3];
    // Bytes per item, in the order of w: points, then face vertices and face order, which are both
    // 32-bit integers.
    const std::size_t sizes[3] = {sizeof(ChartPoint3), 4, 4};
    for (int w = 0; w < 3; ++w) h[w] = chartmem::Alloc(static_cast<std::size_t>(PlotItemCount(r, w)) * sizes[w]);
    r->pointBufferHandle = h[0];
    r->pointBuffer = static_cast<ChartPoint3*>(chartmem::Lock(h[0]));
    r->faceVerticesHandle = h[1];
    r->faceVertices = static_cast<std::int32_t*>(chartmem::Lock(h[1]));
    r->faceOrderHandle = h[2];
    r->faceOrder = static_cast<std::int32_t*>(chartmem::Lock(h[2]));
    chartgeo::LayoutChart(nullptr, measure, r, ChartRectI{0, 0, 4000, 1000});
    // Types 5 and 1 of the benchmarks below go the 3D way, 26 and 29 the flat one.
    if (type <= 11) {
      Prepare3DData(r);
    } else {
      PrepareFlatData(r);
    }
    benchmark::DoNotOptimize(r->pointBuffer[0]);
    for (ChartMemHandle x : h) {
      chartmem::Unlock(x);
      chartmem::Free(x);
    }
  }
  // These still point to the buffers freed in the last iteration, so they are cleared while the
  // record is locked.
  r->pointBuffer = nullptr;
  r->faceVertices = r->faceOrder = nullptr;
  state.SetItemsProcessed(state.iterations() * rows * series);
  chartmem::Unlock(handle);
  FreeChartRecordBlock(handle);
}

void Boxes3D(benchmark::State& s) { paintGeometry(s, 5); }
void Ribbons3D(benchmark::State& s) { paintGeometry(s, 1); }
void FlatBars(benchmark::State& s) { paintGeometry(s, 26); }
void FlatLines(benchmark::State& s) { paintGeometry(s, 29); }

void sizes(benchmark::internal::Benchmark* b) {
  // Gives 12 pairs per family; the largest, 10000 rows of 12 series, prepares 120000 values per
  // iteration.
  for (int rows : {10, 100, 1000, 10000})
    for (int series : {1, 4, 12}) b->Args({rows, series});
}

BENCHMARK(Boxes3D)->Apply(sizes);
BENCHMARK(Ribbons3D)->Apply(sizes);
BENCHMARK(FlatBars)->Apply(sizes);
BENCHMARK(FlatLines)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
