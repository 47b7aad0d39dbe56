// What one row of the usage bar list shows, worked out without windows: the texts, the bar with
// its coloured segments and frame, and the value, all placed at a row origin. The screen and the
// printer paint the same plan; the tests read it back. Also the rows' values and sort orders.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/reports/bar_geometry.h"

class DVGReportData;
class TTReportData;
class PerfReportData;

// Sort commands of the bar list.
constexpr unsigned kSortBarsByName = 32893;
constexpr unsigned kSortBarsByTraffic = 32894;

struct BarPoint {
    int x = 0, y = 0;
};

struct BarRowPlan {
    bool drawn = false;  // false: the row index is outside the result, nothing is painted
    bool hasName = false;
    std::string name;
    BarRect nameRect;
    bool hasSecondName = false;
    std::string secondName;
    BarRect secondNameRect;
    BarRect bar;  // right edge at the scaled length
    struct Fill {
        BarRect rect;
        uint32_t color;  // COLORREF
    };
    std::vector<Fill> fills;
    // The frame round the bar: polylines in grey, light grey and black; empty without segments.
    struct Stroke {
        uint32_t color;
        std::vector<BarPoint> points;
    };
    std::vector<Stroke> frame;
    std::string value;
    BarRect valueRect;
};

// A traffic row's measure: its decoded volume when the request measures volume, else its time.
uint64_t UsageMeasure(const TTReportData& data, uint32_t row);
// The row's cell of category k in bytes (0 when the reply has no column for it).
uint64_t UsageCell(TTReportData& data, uint32_t row, int k);
// The cell of a slice and node (node -1 or out of range: 0), and the node's response time summed
// over all slices; the largest total of all nodes, at least 1.
uint32_t ResponseCell(const PerfReportData& data, uint32_t slice, int node);
uint64_t ResponseTotal(const PerfReportData& data, int node);
uint64_t MaxResponseTotal(const PerfReportData& data);

BarRowPlan PlanUsageRow(const BarRowGeometry& g, BarPoint origin, TTReportData& data, int row);
BarRowPlan PlanResponseRow(const BarRowGeometry& g, BarPoint origin, PerfReportData& data, int node);

// The frame round a bar rectangle.
std::vector<BarRowPlan::Stroke> BarFrame(const BarRect& bar);

// The bar list's comparison of two item data values (negative: a first). Other commands: 0.
int CompareUsageRows(const TTReportData& data, unsigned command, int a, int b);
// totals: ResponseTotals of the result (worked out once per sort).
std::vector<uint64_t> ResponseTotals(const PerfReportData& data);
int CompareResponseNodes(const PerfReportData& data, const std::vector<uint64_t>& totals, unsigned command, int a,
                         int b);
// Sorts the bar list's item data values (rows of kind 1, nodes of kind 10) in the order of the
// comparisons above, equal rows in the order they had; other commands or kinds change nothing.
void SortBarOrder(DVGReportData& result, unsigned command, std::vector<int32_t>& order);
