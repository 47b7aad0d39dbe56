// Row messages, scroll range, scrolling and the ring window, against a recording host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chart/core/chart_record.h"
#include "chart/core/chart_rows.h"
#include "chart/core/movable_memory.h"
#include "chart/core/row_store.h"

namespace {

// Runs the row and scroll functions without a window. Chart owns a locked record and a
// RecordingHost, which plays the owner, the scroll bar and the painting. Row calls change the
// record and set the scroll range through the host. A scroll first asks the owner, in ring mode
// fetches the rows it lacks by CCB_NEEDROW, and then moves the position and repaints or shifts the
// picture. Tests compare the record with what the host logged.
struct Call {
  int code;
  std::intptr_t a, b;
};

class RecordingHost : public ChartRowHost {
 public:
  std::vector<Call> calls;
  int max = 0, position = 0;
  int repaints = 0, fastScrolls = 0, lastFastScroll = 0;
  // A nonzero answer to CCB_SCROLL stops the scroll.
  int vetoScroll = 0;
  int refuseRow = -1;  // CCB_NEEDROW for this row answers 1
  // Has to be set before a row is repainted, since RepaintIfVisible reads the visible range from
  // it. Chart does this in its constructor.
  ChartRecord* record = nullptr;
  bool destroyOnNeedRow = false;

  int CallOwner(int code, std::intptr_t a, std::intptr_t b, std::intptr_t c) override {
    // Logged before any answer is given, so refused calls appear in the list as well.
    calls.push_back({code, a, b});
    if (code == CCB_SCROLL) return vetoScroll;
    if (code == CCB_NEEDROW) {
      // Imitates an owner that destroys the chart inside the callback: the record is only marked,
      // and its memory stays valid.
      if (destroyOnNeedRow && record) record->freePending = 1;
      if (static_cast<int>(a) == refuseRow) return 1;
      auto* row = reinterpret_cast<ChartRow*>(c);
      // A fetched row carries its own number: row 500 gets x 500, value 5000 and the label "row
      // 500". Both numbers are written as 4 bytes, which fits integer charts with one series.
      const std::int32_t x = static_cast<std::int32_t>(a);
      std::memcpy(row->x, &x, 4);
      const std::int32_t v = static_cast<std::int32_t>(a * 10);
      std::memcpy(row->values, &v, 4);
      std::snprintf(row->label, kChartTextSize, "row %d", static_cast<int>(a));
      return 0;
    }
    return 0;
  }
  int ScrollMax() override { return max; }
  int ScrollPosition() override { return position; }
  void SetScrollMax(int m) override {
    max = m;
    // A smaller range pulls the position back with it. The deletion test relies on this.
    if (position > max) position = max;
  }
  void SetScrollPosition(int p) override { position = p < 0 ? 0 : (p > max ? max : p); }
  void PaintPending() override {}
  void Repaint() override { ++repaints; }
  void RepaintIfVisible(int row) override {
    if (row >= record->firstVisibleRow && row <= record->lastVisibleRow) ++repaints;
  }
  void FastScroll(int d) override {
    ++fastScrolls;
    lastFastScroll = d;
  }
  std::vector<std::intptr_t> neededRows() const {
    std::vector<std::intptr_t> rows;
    for (const Call& c : calls)
      if (c.code == CCB_NEEDROW) rows.push_back(c.a);
    return rows;
  }
};

// Builds a valid description that the tests then alter. Text labels are switched on because row
// labels are dropped in other modes.
ChartDescription describe(int type, int series, int xCount, int valueType = CVT_INT) {
  ChartDescription d{};
  d.seriesCount = series;
  d.chartType = type;
  d.valueType = valueType;
  d.xAxis.count = xCount;
  d.xAxis.step.i = 1;
  d.yAxis.count = 5;
  d.yAxis.step.i = 10;
  if (valueType == CVT_DOUBLE) {
    d.xAxis.step.d = 1.0;
    d.yAxis.step.d = 10.0;
  }
  d.xAxis.labelMode = CLM_TEXTS;
  return d;
}

class Chart {
 public:
  explicit Chart(const ChartDescription& d) {
    EXPECT_EQ(CreateChartRecordBlock(d, &handle), CHART_OK);
    // r is a plain pointer into the block, so the block stays locked until the destructor.
    r = static_cast<ChartRecord*>(chartmem::Lock(handle));
    host.record = r;
  }
  ~Chart() {
    chartmem::Unlock(handle);
    FreeChartRecordBlock(handle);
  }
  // Passes one value, so it suits charts with one series.
  int add(std::int32_t x, std::int32_t v = 0, const char* label = "") {
    ChartRow row{&x, &v, const_cast<char*>(label), 0};
    return ChartAddRow(r, host, &row);
  }
  // Mode 0 inserts at index, mode 1 at the place that x has in ascending order.
  int insert(int mode, int index, std::int32_t x) {
    std::int32_t v = 0;
    ChartRow row{&x, &v, nullptr, index};
    return ChartInsertRow(r, host, mode, &row);
  }
  // index is the row number in the whole chart, also in ring mode, where the store starts at
  // ringOffset.
  std::int32_t xAt(int index) {
    std::vector<unsigned char> b(static_cast<std::size_t>(r->rowRecordSize));
    EXPECT_EQ(ReadChartRowRecord(r, index, b.data()), 1);
    return static_cast<std::int32_t>(RowRecordX(r, b.data()));
  }
  ChartMemHandle handle = 0;
  ChartRecord* r = nullptr;
  RecordingHost host;
};

TEST(ChartCreate, RefusesDescriptionsThatCannotMakeAChart) {
  struct Case {
    const char* what;
    ChartDescription d;
  };
  std::vector<Case> cases;
  auto base = describe(5, 3, 5);
  auto d = base; d.seriesCount = 0; cases.push_back({"no series", d});
  d = base; d.seriesCount = -4; cases.push_back({"negative series", d});
  // 4 + 16400 * 4 + 50 = 65654 bytes, too large for one row record.
  d = base; d.seriesCount = 16400; cases.push_back({"row record over 65535 bytes", d});
  d = base; d.xAxis.count = 0; cases.push_back({"no X count", d});
  d = base; d.chartType = 12; cases.push_back({"unknown type", d});
  d = base; d.chartType = 44; cases.push_back({"unknown type 44", d});
  d = base; d.valueType = 4; cases.push_back({"value type 4", d});
  d = base; d.chartType = CT_XY; d.flags = CHF_RING; cases.push_back({"ring with type 32", d});
  d = base; d.chartType = 9; d.flags = CHF_RING; cases.push_back({"ring with type 9", d});
  const std::size_t before = chartmem::LiveBlocks();
  for (const Case& c : cases) {
    // Starts nonzero, so the check below proves that a refusal clears the handle.
    ChartMemHandle h = 123;
    EXPECT_EQ(CreateChartRecordBlock(c.d, &h), CHART_ERR_ARGUMENT) << c.what;
    EXPECT_EQ(h, 0u);
  }
  EXPECT_EQ(chartmem::LiveBlocks(), before);
  // Largest accepted series counts.
  ChartMemHandle h;
  // 4 + 16370 * 4 + 50 = 65534 bytes. One more series would give 65538.
  auto big = base; big.seriesCount = 16370;
  ASSERT_EQ(CreateChartRecordBlock(big, &h), CHART_OK);
  FreeChartRecordBlock(h);
  // With doubles, 8 + 8185 * 8 + 50 = 65538 bytes, just over the limit.
  big.valueType = CVT_DOUBLE; big.seriesCount = 8185;
  EXPECT_EQ(CreateChartRecordBlock(big, &h), CHART_ERR_ARGUMENT);
}

TEST(ChartCreate, OutOfMemoryLeavesNothing) {
  const std::size_t before = chartmem::LiveBlocks();
  // Lets creation fail at successive allocations. Each round must end in success or
  // CHART_ERR_MEMORY, with no block left over.
  for (long n = 0; n < 4; ++n) {
    chartmem::FailAllocationsAfter(n);
    ChartMemHandle h;
    const int result = CreateChartRecordBlock(describe(5, 3, 5), &h);
    chartmem::FailAllocationsAfter(-1);
    if (result == CHART_OK) FreeChartRecordBlock(h);
    else EXPECT_EQ(result, CHART_ERR_MEMORY);
    EXPECT_EQ(chartmem::LiveBlocks(), before);
  }
}

TEST(ChartCreate, DefaultsAndOwnNames) {
  const char* names[] = {"first", "a name longer than forty-nine characters, cut to fit the buffer", "third"};
  auto d = describe(5, 3, 5);
  d.zAxis.labelMode = CLM_TEXTS;
  d.zAxis.names = names;
  Chart c(d);
  EXPECT_EQ(c.r->cursorRow, -1);
  EXPECT_EQ(c.r->rotationStep, -1);
  // Five rows are visible from row 0 on, even before any exist.
  EXPECT_EQ(c.r->lastVisibleRow, 4);
  EXPECT_EQ(c.r->decimals, 2);
  EXPECT_EQ(c.r->digits, 5);
  EXPECT_EQ(c.r->legendPlacement, 3);
  EXPECT_EQ(c.r->redraw, 1);
  EXPECT_DOUBLE_EQ(c.r->labelDistance, 0.5);
  EXPECT_STREQ(c.r->titleFont.lfFaceName, "Arial");
  EXPECT_EQ(c.r->titleFont.lfWeight, 700);
  EXPECT_EQ(c.r->rowRecordSize, 66);
  // The record keeps its own copy of the names, so it does not point into the owner's array.
  ASSERT_NE(c.r->description.zAxis.names, names);
  EXPECT_STREQ(c.r->description.zAxis.names[0], "first");
  // A name is cut to 49 characters, which leaves room for the terminating zero in 50 bytes.
  EXPECT_EQ(std::strlen(c.r->description.zAxis.names[1]), 49u);
  EXPECT_STREQ(c.r->description.zAxis.names[2], "third");
}

TEST(ChartRows, OutsideRingModeTheStoreHolds5000Rows) {
  Chart c(describe(5, 1, 5));
  for (int i = 0; i < 5000; ++i) ASSERT_EQ(c.add(i), CHART_OK) << i;
  // The refused row must not be counted either, as the next check shows.
  EXPECT_EQ(c.add(5000), CHART_ERR_MEMORY);
  EXPECT_EQ(c.r->rowCount, 5000);
}

TEST(ChartRows, RingLimits) {
  auto d = describe(5, 1, 10);
  d.flags = CHF_RING;
  // The ring size is given in bytes: 5800 / 58 gives room for 100 rows.
  d.ringSize = 100 * 58;
  d.initialRowCount = 100;
  Chart full(d);
  EXPECT_EQ(full.r->ringCapacity, 100u);
  EXPECT_EQ(full.add(1), CHART_ERR_RINGFULL);
  d.initialRowCount = 50;
  Chart half(d);
  // Insert, get and delete by x are refused in ring mode, although this ring has room left.
  EXPECT_EQ(half.insert(1, 0, 3), CHART_ERR_ARGUMENT);
  ChartRow row{};
  std::int32_t x = 0;
  row.x = &x;
  EXPECT_EQ(ChartGetRow(half.r, 1, &row), CHART_ERR_ARGUMENT);
  EXPECT_EQ(ChartDeleteRow(half.r, half.host, 1, &row), CHART_ERR_ARGUMENT);
}

TEST(ChartRows, ScrollRangeFollowsTheRowsAndEndShowsTheLastPage) {
  Chart c(describe(CT_BAR3D, 1, 5));
  for (int i = 0; i < 3; ++i) c.add(i);
  EXPECT_EQ(c.host.max, 0);
  for (int i = 3; i < 8; ++i) c.add(i);
  // The range is the row count less the five visible rows: 8 - 5 = 3.
  EXPECT_EQ(c.host.max, 3);
  c.r->scrollFlag = 1;  // as the layout sets it: 5 of 8 rows plotted
  ScrollChart(c.r, c.host, kScrollLast, 0);
  EXPECT_EQ(c.host.position, 3);
  EXPECT_EQ(c.r->firstVisibleRow, 3);
  EXPECT_EQ(c.r->lastVisibleRow, 7);
  EXPECT_EQ(c.host.repaints, 1);  // a 3D type repaints fully
  ScrollChart(c.r, c.host, kScrollFirst, 0);
  EXPECT_EQ(c.r->firstVisibleRow, 0);
  // Deleting rows pulls the position back to the new maximum.
  ScrollChart(c.r, c.host, kScrollLast, 0);
  ChartRow row{nullptr, nullptr, nullptr, 7};
  ASSERT_EQ(ChartDeleteRow(c.r, c.host, 0, &row), CHART_OK);
  // The first deletion left rows 0 to 6, so the last one is now 6. The range shrinks 3, 2, 1 and
  // takes the position along.
  row.index = 6;
  ASSERT_EQ(ChartDeleteRow(c.r, c.host, 0, &row), CHART_OK);
  EXPECT_EQ(c.host.max, 1);
  EXPECT_EQ(c.host.position, 1);
  EXPECT_EQ(c.r->firstVisibleRow, 1);
  EXPECT_EQ(c.r->lastVisibleRow, 5);
}

TEST(ChartRows, InsertInXOrderAndDeleteByX) {
  Chart c(describe(26, 1, 5));
  for (int x : {1, 3, 3}) c.add(x);
  ASSERT_EQ(c.insert(1, 0, 3), CHART_OK);
  // A row with an equal x goes behind those already there: 1 3 3 3.
  EXPECT_EQ(c.xAt(3), 3);
  ASSERT_EQ(c.insert(1, 0, 2), CHART_OK);
  EXPECT_EQ(c.xAt(1), 2);
  ASSERT_EQ(c.insert(0, 0, 0), CHART_OK);  // by index
  EXPECT_EQ(c.xAt(0), 0);
  // Six rows are stored by now, so 6 is the highest index accepted and 7 is refused.
  EXPECT_EQ(c.insert(0, 7, 9), CHART_ERR_ARGUMENT);
  EXPECT_EQ(c.insert(0, -1, 9), CHART_ERR_ARGUMENT);
  ASSERT_EQ(c.insert(0, 6, 9), CHART_OK);  // index == row count appends
  EXPECT_EQ(c.xAt(6), 9);
  // 0 1 2 3 3 3 9: delete by x removes the first 3.
  std::int32_t x = 3;
  ChartRow row{&x, nullptr, nullptr, 0};
  ASSERT_EQ(ChartDeleteRow(c.r, c.host, 1, &row), CHART_OK);
  EXPECT_EQ(c.r->rowCount, 6);
  x = 4;
  // An x that is not found reports CHART_ERR_MEMORY, while a bad index reports CHART_ERR_ARGUMENT.
  EXPECT_EQ(ChartDeleteRow(c.r, c.host, 1, &row), CHART_ERR_MEMORY);
}

TEST(ChartRows, DeletingRowZeroMovesTheXOrigin) {
  for (int vt : {CVT_INT, CVT_DOUBLE}) {
    auto d = describe(26, 1, 5, vt);
    if (vt == CVT_DOUBLE) d.xAxis.origin.d = 10; else d.xAxis.origin.i = 10;
    Chart c(d);
    // Eight zero bytes serve as one value of either type.
    std::vector<unsigned char> values(8);
    for (int i = 0; i < 3; ++i) {
      double xd = i;
      std::int32_t xi = i;
      ChartRow row{vt == CVT_DOUBLE ? static_cast<void*>(&xd) : &xi, values.data(), nullptr, 0};
      ASSERT_EQ(ChartAddRow(c.r, c.host, &row), CHART_OK);
    }
    ChartRow row{nullptr, nullptr, nullptr, 0};
    ASSERT_EQ(ChartDeleteRow(c.r, c.host, 0, &row), CHART_OK);
    // Removing row 0 moves the origin on by one step, from 10 to 11, so the remaining rows keep
    // their places on the axis.
    EXPECT_EQ(AxisNumber(c.r, c.r->description.xAxis.origin), 11.0) << vt;
    row.index = 1;
    ASSERT_EQ(ChartDeleteRow(c.r, c.host, 0, &row), CHART_OK);
    // Deleting a later row leaves the origin alone.
    EXPECT_EQ(AxisNumber(c.r, c.r->description.xAxis.origin), 11.0) << vt;
  }
}

TEST(ChartRows, GetAndSetByIndexAndByX) {
  Chart c(describe(26, 1, 5));
  c.add(1, 100, "one");
  c.add(3, 300, "three");
  c.add(3, 301, "three again");
  std::int32_t x = 3, v = 0;
  char label[kChartTextSize];
  // Filled without a zero byte, so the terminator has to come from ChartGetRow.
  std::memset(label, 'x', sizeof label);
  ChartRow row{&x, &v, label, 0};
  ASSERT_EQ(ChartGetRow(c.r, 1, &row), CHART_OK);
  // Two rows have x = 3. The search stops at the first, and the second can only be reached by
  // index.
  EXPECT_EQ(v, 300);
  EXPECT_STREQ(label, "three");
  x = 2;
  EXPECT_EQ(ChartGetRow(c.r, 1, &row), CHART_ERR_MEMORY);
  row.index = 3;
  EXPECT_EQ(ChartGetRow(c.r, 0, &row), CHART_ERR_ARGUMENT);
  row.index = 2;
  ASSERT_EQ(ChartGetRow(c.r, 0, &row), CHART_OK);
  EXPECT_EQ(v, 301);
  // A label of 60 characters is stored cut to 49.
  const std::string longLabel(60, 'L');
  x = 3;
  v = 999;
  ChartRow set{&x, &v, const_cast<char*>(longLabel.c_str()), 0};
  // Setting by x changes the first match, which is row 1.
  ASSERT_EQ(ChartSetRow(c.r, c.host, 1, &set), CHART_OK);
  EXPECT_EQ(c.host.repaints, 1);  // row 1 is visible
  row.index = 1;
  ASSERT_EQ(ChartGetRow(c.r, 0, &row), CHART_OK);
  EXPECT_EQ(v, 999);
  EXPECT_EQ(std::string(label), std::string(49, 'L'));
  x = 5;
  EXPECT_EQ(ChartSetRow(c.r, c.host, 1, &set), CHART_ERR_MEMORY);
}

TEST(ChartRows, LabelsAreStoredOnlyForTextLabels) {
  auto d = describe(26, 1, 5);
  d.xAxis.labelMode = CLM_NUMBERS;
  Chart c(d);
  c.add(1, 1, "kept?");
  std::vector<unsigned char> b(static_cast<std::size_t>(c.r->rowRecordSize));
  ASSERT_EQ(ReadChartRowRecord(c.r, 0, b.data()), 1);
  // The record has its label field in any mode, but here it stays empty.
  EXPECT_EQ(RowRecordLabel(c.r, b.data())[0], 0);
}

TEST(ChartScroll, OwnerVetoAndRowsThatAllFit) {
  Chart c(describe(CT_BAR3D, 1, 5));
  for (int i = 0; i < 3; ++i) c.add(i);
  ScrollChart(c.r, c.host, kScrollLineOn, 0);  // q = 1, limited to 0: asked, nothing moves
  ASSERT_EQ(c.host.calls.size(), 1u);
  EXPECT_EQ(c.host.calls[0].code, CCB_SCROLL);
  // The owner is asked even when nothing can move, and is given the position after limiting, 0 and
  // not 1.
  EXPECT_EQ(c.host.calls[0].b, 0);
  EXPECT_EQ(c.host.repaints, 0);
  for (int i = 3; i < 20; ++i) c.add(i);
  c.r->scrollFlag = 1;
  c.host.vetoScroll = 1;
  ScrollChart(c.r, c.host, kScrollPageOn, 0);
  // A veto leaves the scroll bar and the visible rows where they were.
  EXPECT_EQ(c.host.position, 0);
  EXPECT_EQ(c.r->firstVisibleRow, 0);
  c.host.vetoScroll = 0;
  ScrollChart(c.r, c.host, kScrollPageOn, 0);
  EXPECT_EQ(c.host.position, 5);
  ScrollChart(c.r, c.host, kScrollTo, 1000);  // thumb beyond the range
  // 20 rows less 5 visible ones give 15 as the last position.
  EXPECT_EQ(c.host.position, 15);
  ScrollChart(c.r, c.host, 5, 3);  // thumb tracking does nothing
  EXPECT_EQ(c.host.position, 15);
}

TEST(ChartScroll, FlatTypesMoveThePictureForShortScrolls) {
  Chart c(describe(26, 1, 5));
  for (int i = 0; i < 30; ++i) c.add(i);
  c.r->scrollFlag = 1;
  ScrollChart(c.r, c.host, kScrollLineOn, 0);
  EXPECT_EQ(c.host.fastScrolls, 1);
  EXPECT_EQ(c.host.lastFastScroll, 1);
  ScrollChart(c.r, c.host, kScrollPageBack, 0);
  // A page back from position 1 would lead to -4. It is limited to 0, and the picture moves by the
  // real distance of one cell.
  EXPECT_EQ(c.host.lastFastScroll, -1);
  ScrollChart(c.r, c.host, kScrollLast, 0);  // 25 cells: a full repaint
  EXPECT_EQ(c.host.fastScrolls, 2);
  EXPECT_EQ(c.host.repaints, 1);
}

TEST(ChartScroll, XScaledTypesMoveTheOrigin) {
  Chart c(describe(CT_XY, 1, 10));
  for (int x = 0; x <= 20; ++x) c.add(x);
  // x runs from 0 to 20, which is 21 steps. Ten are shown, so 11 remain.
  EXPECT_EQ(c.host.max, 11);
  ScrollChart(c.r, c.host, kScrollTo, 11);
  EXPECT_EQ(c.host.position, 11);
  EXPECT_EQ(c.r->description.xAxis.origin.i, 11);
  // The range keeps counting from the moved origin.
  c.add(25);
  // From the moved origin 11, the rows up to 25 take 15 steps, 5 more than are shown. The 11
  // already scrolled are added, or the way back would be lost.
  EXPECT_EQ(c.host.max, 11 + 5);
}

// A ring of 100 rows over 1000 rows of the owner. At the start the record counts all of them but
// holds none, so any row shown has to be fetched first.
class RingChart : public ::testing::Test {
 protected:
  void SetUp() override {
    auto d = describe(CT_BAR3D, 1, 10);
    d.flags = CHF_RING;
    d.ringSize = 100 * 58;
    d.initialRowCount = 1000;
    d.firstVisibleRow = 500;
    chart = std::make_unique<Chart>(d);
    // As creation does: range, position, then a scroll to it.
    chart->host.max = 990;
    chart->host.position = 500;
    chart->r->firstVisibleRow = 500;
    chart->r->lastVisibleRow = 509;
    // The target equals the present position, yet the scroll must still fetch, because the store
    // is empty.
    ScrollChart(chart->r, chart->host, kScrollTo, 500);
  }
  std::unique_ptr<Chart> chart;
};

TEST_F(RingChart, CreationFetchesAPageAroundTheFirstVisibleRow) {
  std::vector<std::intptr_t> expected;
  // One page before row 500 up to two pages after it, with pages of 10: 490 to 520, which is 31
  // rows.
  for (int i = 490; i <= 520; ++i) expected.push_back(i);
  EXPECT_EQ(chart->host.neededRows(), expected);
  EXPECT_EQ(chart->r->ringOffset, 490);
  EXPECT_EQ(StoredRowCount(chart->r), 31);
  EXPECT_EQ(chart->xAt(500), 500);
  EXPECT_EQ(chart->r->rowCount, 1000);
}

TEST_F(RingChart, HomeRefillsFromTheStart) {
  // Drops the calls made during setup, so only the fetches of this scroll are compared.
  chart->host.calls.clear();
  chart->r->scrollFlag = 1;
  ScrollChart(chart->r, chart->host, kScrollFirst, 0);
  std::vector<std::intptr_t> expected;
  // Going back, rows are asked for in falling order, each one before the row fetched last.
  for (int i = 20; i >= 0; --i) expected.push_back(i);
  EXPECT_EQ(chart->host.neededRows(), expected);
  EXPECT_EQ(chart->r->ringOffset, 0);
  EXPECT_EQ(chart->host.position, 0);
  EXPECT_EQ(chart->r->firstVisibleRow, 0);
  EXPECT_EQ(chart->xAt(20), 20);
}

TEST_F(RingChart, ShortScrollsFetchOnlyTheMissingRows) {
  chart->host.calls.clear();
  chart->r->scrollFlag = 1;
  ScrollChart(chart->r, chart->host, kScrollPageOn, 0);  // 510: rows up to 520 are held
  // Position 510 shows rows 510 to 519, and all of them are held.
  EXPECT_TRUE(chart->host.neededRows().empty());
  EXPECT_EQ(chart->host.position, 510);
  ScrollChart(chart->r, chart->host, kScrollPageOn, 0);  // 520: a page behind it comes in
  std::vector<std::intptr_t> expected;
  // Position 520 needs rows up to 529. The fetch starts behind the last held row and runs to 540,
  // two pages on.
  for (int i = 521; i <= 540; ++i) expected.push_back(i);
  EXPECT_EQ(chart->host.neededRows(), expected);
  EXPECT_EQ(chart->host.position, 520);
  EXPECT_EQ(chart->r->ringOffset, 490);
  // Nothing was dropped: rows 490 to 540 are 51, well below the capacity of 100.
  EXPECT_EQ(StoredRowCount(chart->r), 51);
  chart->host.calls.clear();
  ScrollChart(chart->r, chart->host, kScrollPageBack, 0);
  chart->host.calls.clear();
  ScrollChart(chart->r, chart->host, kScrollPageBack, 0);  // 500 held: nothing asked
  ScrollChart(chart->r, chart->host, kScrollPageBack, 0);  // 490 held
  ScrollChart(chart->r, chart->host, kScrollLineBack, 0);  // 489: 489 down to 479
  expected.clear();
  // Row 489 lies just before the held rows, so it and one page more are fetched, and ringOffset
  // falls to 479.
  for (int i = 489; i >= 479; --i) expected.push_back(i);
  EXPECT_EQ(chart->host.neededRows(), expected);
  EXPECT_EQ(chart->r->ringOffset, 479);
  EXPECT_EQ(chart->host.position, 489);
}

TEST_F(RingChart, ARefusedRowKeepsThePosition) {
  chart->host.calls.clear();
  chart->r->scrollFlag = 1;
  // Row 525 lies within the rows 521 to 540 that this scroll needs, so the fetch breaks off
  // partway.
  chart->host.refuseRow = 525;
  ScrollChart(chart->r, chart->host, kScrollTo, 520);
  EXPECT_EQ(chart->host.position, 500);
  EXPECT_EQ(chart->r->firstVisibleRow, 500);
  // CCB_RINGSCROLL must not be sent for a scroll that did not happen.
  for (const Call& call : chart->host.calls) EXPECT_NE(call.code, CCB_RINGSCROLL);
}

TEST_F(RingChart, AChartDestroyedInsideTheCallbackStopsTheFetch) {
  chart->host.calls.clear();
  chart->r->scrollFlag = 1;
  chart->host.destroyOnNeedRow = true;
  ScrollChart(chart->r, chart->host, kScrollTo, 520);
  // The mark is checked after each callback, so no second row is asked for.
  EXPECT_EQ(chart->host.neededRows().size(), 1u);
  EXPECT_EQ(chart->host.position, 500);
  // Clears the mark before the fixture's teardown really frees the record.
  chart->r->freePending = 0;
}

TEST(ChartRing, RowsAddedToASmallRingAreHeld) {
  auto d = describe(CT_BAR3D, 1, 10);
  d.flags = CHF_RING;
  // 57 extra bytes are one short of another record.
  d.ringSize = 100 * 58 + 57;  // capacity 100 (integer division)
  Chart c(d);
  EXPECT_EQ(c.r->ringCapacity, 100u);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(c.add(i), CHART_OK);
  EXPECT_EQ(StoredRowCount(c.r), 20);
  ASSERT_EQ(c.insert(0, 5, 77), CHART_OK);
  EXPECT_EQ(c.xAt(5), 77);
  EXPECT_EQ(c.r->rowCount, 21);
  ChartRow row{nullptr, nullptr, nullptr, 0};
  ASSERT_EQ(ChartDeleteRow(c.r, c.host, 0, &row), CHART_OK);
  // Removing row 0 moves the row with x 77 from index 5 to 4, while the ring still starts at row
  // 0.
  EXPECT_EQ(c.xAt(4), 77);
  EXPECT_EQ(c.r->ringOffset, 0);
  // Rows that are all held can be added, inserted and deleted without asking the owner for any.
  EXPECT_TRUE(c.host.neededRows().empty());
}

}  // namespace
