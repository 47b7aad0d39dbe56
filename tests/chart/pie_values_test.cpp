// Slice totals, angles and boundary drags on row records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/core/chart_record.h"
#include "chart/core/movable_memory.h"
#include "chart/core/pie_values.h"
#include "chart/core/row_store.h"

namespace {

// Checks slice totals, boundary angles and boundary drags on a single row of integer values.
// PieRow creates a chart record, keeps it locked, encodes the values into row bytes and computes
// the angles from them. A drag needs those angles up to date and changes the row bytes, which
// value() then reads back. The destructor unlocks the block before freeing it.
struct PieRow {
  explicit PieRow(std::vector<std::int32_t> values) {
    ChartDescription d{};
    d.seriesCount = static_cast<int>(values.size());
    d.chartType = CT_PIE;
    d.valueType = CVT_INT;
    d.xAxis.count = 1;
    EXPECT_EQ(CreateChartRecordBlock(d, &handle), CHART_OK);
    r = static_cast<ChartRecord*>(chartmem::Lock(handle));
    // The buffer size comes from the record, because it depends on the series count.
    stored.resize(static_cast<std::size_t>(r->rowRecordSize));
    std::int32_t x = 0;
    ChartRow row{&x, values.data(), nullptr, 0};
    BuildRowRecord(r, row, stored.data());
    angles.resize(values.size());
    ComputeSliceAngles(r, stored.data(), angles.data());
  }
  ~PieRow() {
    chartmem::Unlock(handle);
    FreeChartRecordBlock(handle);
  }
  double value(int k) const { return RowRecordValue(r, stored.data(), k); }
  ChartMemHandle handle = 0;
  ChartRecord* r = nullptr;
  std::vector<unsigned char> stored;
  std::vector<double> angles;
};

TEST(PieValues, AnglesOfAbsoluteValues) {
  PieRow p({1, 1, 2});
  // Each angle is where its slice ends: 1, 2 and 4 quarters of the circle for values 1, 1, 2.
  EXPECT_NEAR(p.angles[0], kPiePi / 2, 1e-9);
  EXPECT_NEAR(p.angles[1], kPiePi, 1e-9);
  EXPECT_NEAR(p.angles[2], 2 * kPiePi, 1e-9);
  PieRow q({3, -1});
  // Absolute values count: 3 / (3 + 1) = 0.75.
  EXPECT_NEAR(q.angles[0], 2 * kPiePi * 0.75, 1e-9);
  PieRow zero({0, 0});
  EXPECT_EQ(ComputeSliceAngles(zero.r, zero.stored.data(), zero.angles.data()), 0);
}

TEST(PieValues, TotalsDoNotOverflow) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  PieRow p({big, big, std::numeric_limits<std::int32_t>::min()});
  // The absolute value of the minimum is big + 1, hence the extra 1. The sum does not fit into 32
  // bits.
  EXPECT_DOUBLE_EQ(PieTotal(p.r, p.stored.data()), 3.0 * big + 1);
  EXPECT_NEAR(p.angles[2], 2 * kPiePi, 1e-9);
}

TEST(PieValues, BoundaryDrags) {
  struct Case {
    std::vector<std::int32_t> values;
    int boundary;
    double to;
    std::vector<double> expected;
  };
  // For 1, 1, 2 one unit is a quarter circle. Moving boundary 0 from a quarter to a half takes one
  // unit from slice 1, giving 2, 0, 2.
  const Case cases[] = {
      {{1, 1, 2}, 0, 3.141592653589793, {2, 0, 2}},   // one unit moved into slice 0
      {{1, 1, 2}, 0, 0.0, {0, 2, 2}},                 // limited to what slice 0 holds
      {{3, -1}, 0, 4.0, {3, 1}},                       // negative values end up positive
      {{1, 1, 2}, 2, 0.5 * kPiePi, {0, 1, 3}},         // last boundary moved on into slice 0
      {{1, 1, 2}, 2, 1.5 * kPiePi, {2, 1, 1}},         // back into the last slice
  };
  for (const Case& c : cases) {
    PieRow p(c.values);
    ASSERT_EQ(MoveSliceBoundary(p.r, p.stored.data(), p.angles.data(), c.boundary, c.to), 1);
    for (std::size_t k = 0; k < c.expected.size(); ++k) {
      EXPECT_EQ(p.value(static_cast<int>(k)), c.expected[k]) << "boundary " << c.boundary << " to " << c.to;
      EXPECT_GE(p.value(static_cast<int>(k)), 0);
    }
  }
  PieRow same({1, 1, 2});
  // A drag to the present angle answers 0.
  EXPECT_EQ(MoveSliceBoundary(same.r, same.stored.data(), same.angles.data(), 0, same.angles[0]), 0);
}

TEST(PieValues, HugeValuesSaturateInsteadOfWrapping) {
  const std::int32_t big = std::numeric_limits<std::int32_t>::max();
  PieRow p({big, big});
  ASSERT_EQ(MoveSliceBoundary(p.r, p.stored.data(), p.angles.data(), 0, 2 * kPiePi - 0.001), 1);
  // Slice 0 would get nearly twice the largest 32-bit value, so it stops at that value.
  EXPECT_EQ(p.value(0), big);
  EXPECT_GE(p.value(1), 0);
}

}  // namespace
