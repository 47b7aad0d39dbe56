// The records shared with the owner, as the 32-bit build lays them out.
#include <gtest/gtest.h>

#include <cstddef>

#include "chart/chart_control.h"
#include "chart/chart_draw.h"

namespace {

// Pins the layouts and message numbers shared with the owner at compile time, and the row record
// sizes at run time.
static_assert(sizeof(void*) == 4, "the console is 32-bit");
static_assert(sizeof(ChartLogFont) == sizeof(LOGFONTA));
static_assert(offsetof(ChartLogFont, lfFaceName) == offsetof(LOGFONTA, lfFaceName));
static_assert(offsetof(ChartLogFont, lfCharSet) == offsetof(LOGFONTA, lfCharSet));
static_assert(CWM_CHART_CREATE == WM_USER + 10 && CWM_CHART_GETGAPVALUE == WM_USER + 115);

TEST(ChartRecords, RowRecordSizes) {
  EXPECT_EQ(RowRecordSize(CVT_INT, 1), 58);
  EXPECT_EQ(RowRecordSize(CVT_LONG, 3), 66);
  // 8 bytes for x, 3 * 8 for the values and 50 for the label make 82.
  EXPECT_EQ(RowRecordSize(CVT_DOUBLE, 3), 82);
  EXPECT_EQ(RowRecordSize(CVT_DOUBLE, 0), 0);
  EXPECT_EQ(RowRecordSize(4, 3), 0);
  EXPECT_EQ(RowLabelOffset(CVT_DOUBLE, 3), 32);
}

}  // namespace
