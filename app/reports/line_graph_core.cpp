/*
 * Turns timed samples into a small merged table, then into a value scale, pixel positions and
 * label texts. LineGraphModel holds all the state: SetUp sizes it and empties it, names and
 * samples follow, and ComputeScale then derives the fields that the layout and PointY read. The
 * geometry functions keep no state of their own; they work from a LineGraphLayout and the model.
 * FillBandwidthGraph drives the first half of that path from a report result, reading its volumes
 * through SlotVolumes, and leaves ComputeScale and the layout to its caller.
 */
#include "app/reports/line_graph_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "app/report_doc_state.h"
#include "app/reports/report_table.h"
#include "app/settings.h"
#include "client/report_traffic_data.h"

namespace {

// Counts the digits of the value rounded to a whole number, so 0.25 gives 1 and 99.6 gives 3. The
// buffer holds even the largest double, which prints as 309 digits.
int DigitCount(double value) {
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    int digits = 0;
    for (const char* p = text; *p; ++p)
        digits += *p >= '0' && *p <= '9';
    return digits;
}

// Samples are volumes in KB, percentages or milliseconds: far inside the 64-bit range; a value
// outside it gives no scale unit rather than undefined behaviour.
int64_t Truncate(double value) {
    // Written as a negated range test so that NaN, which fails both comparisons, also returns 0.
    if (!(value > -9.2e18 && value < 9.2e18))
        return 0;
    return int64_t(value);
}

}  // namespace

// Clears valid first and sets it again only at the end, so a refused set-up leaves a model that
// AddSample ignores. Names, samples and title from an earlier use are replaced, which is why
// SetSeriesName has to come after this call.
bool LineGraphModel::SetUp(int count, int64_t from, int64_t to, int interval, int graphKind, const char* text) {
    valid = false;
    if (count < 1 || count > kGraphMaxSeries || to <= from || from <= 0 || graphKind == 0)
        return false;
    seriesCount = count;
    kind = graphKind;
    start = from;
    end = to;
    if (interval <= 0)
        interval = kGraphDefaultInterval;
    // Whole intervals only: a remainder shorter than one interval at the end of the range is
    // dropped.
    intervalCount = (end - start) / interval;
    mergeFactor = 1;
    int64_t p = intervalCount;
    // Raises the merge factor until the points, counted with both ends, fit in kGraphMaxPoints.
    // One day of 900 s intervals gives 96, which is too many; factor 2 gives p = 48, so 49 points
    // 1800 s apart.
    while (p + 1 > kGraphMaxPoints) {
        ++mergeFactor;
        p = intervalCount / mergeFactor;
    }
    points = int(p);
    pointInterval = int64_t(interval) * mergeFactor;
    divisions = 4;
    samples.clear();
    try {
        // One row more than the last point index, because the start and the end of the range each
        // have a point. Points that never get a sample stay 0 and count in the scale.
        samples.assign(size_t(points + 1) * size_t(seriesCount), 0.0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    colors[0] = 0x000000;
    colors[1] = 0x0000FF;
    colors[2] = 0xFF0000;
    colors[3] = 0x00FF00;
    title = text ? std::string(text).substr(0, kGraphTitleMax) : std::string();
    minimum = maximum = 0;
    for (std::string& name : names)
        name.clear();
    margin = spacing = 1;
    scaleDirty = true;
    valid = true;
    return true;
}

// A name that is too long is still stored, cut, although the result is false; a series number out
// of range stores nothing and also returns false.
bool LineGraphModel::SetSeriesName(int series, const std::string& name) {
    if (series < 1 || series > seriesCount)
        return false;
    names[series - 1] = name.substr(0, kGraphNameMax);
    scaleDirty = true;
    return name.size() <= size_t(kGraphNameMax);
}

// The running mean needs the intervals of one point in ascending order, each once. The position k
// within the group is used as the number of values already averaged, so sending k = 0 again
// restarts the point.
bool LineGraphModel::AddSample(int64_t index, const double* values) {
    if (!valid || !values || index < 0 || index > intervalCount)
        return false;
    const int64_t c = index / mergeFactor;
    const int64_t k = index % mergeFactor;
    if (c > points)
        return false;
    for (int s = 0; s < seriesCount; ++s) {
        double v = values[s];
        // The negated test turns NaN as well as negative values into 0; a NaN let through would
        // stay in the mean of its point.
        if (!(v >= 0))
            v = 0;
        double& point = samples[size_t(c) * size_t(seriesCount) + size_t(s)];
        // With a merge factor of 2, values 10 and 20 give 10 at k = 0, then (1 * 10 + 20) / 2 = 15
        // at k = 1.
        point = (double(k) * point + v) / double(k + 1);
        if (kind == kGraphUtilization && point > 1.0)
            point = 1.0;
    }
    scaleDirty = true;
    return true;
}

double LineGraphModel::Sample(int point, int series) const {
    if (point < 0 || point > points || series < 0 || series >= seriesCount)
        return 0;
    const size_t at = size_t(point) * size_t(seriesCount) + size_t(series);
    // The size check matters when ComputeScale has raised points from 0 to 1: point 1 then passes
    // the range test but has no stored row, and reads as 0.
    return at < samples.size() ? samples[at] : 0;
}

// Recomputes only after SetUp, SetSeriesName or AddSample has marked the scale dirty. Writing to
// divisions, kind or samples directly does not mark it, so such a change must also set scaleDirty.
void LineGraphModel::ComputeScale() {
    if (!scaleDirty)
        return;
    if (!samples.empty()) {
        minimum = maximum = samples[0];
        for (double v : samples) {
            minimum = std::min(minimum, v);
            maximum = std::max(maximum, v);
        }
    } else {
        minimum = maximum = 0;
    }
    const int n = divisions > 0 ? divisions : 1;
    if (kind == kGraphUtilization) {
        bottom = 0;
        top = 1.0;
    } else if (minimum >= 0 && maximum > minimum) {
        // Rounds the scale outwards to multiples of a round unit. With minimum 120, maximum 1000
        // and 4 divisions, step is 220, the power of ten is 100 and unit becomes (2 + 1) * 100 =
        // 300; top is 300 * 4 = 1200 and bottom is 0.
        const double step = (maximum - minimum) / n;
        // At most 18 digits keeps the power of ten at 10^17 or less, well inside int64_t.
        const int d = std::clamp(DigitCount(step), 1, 18);
        int64_t unit = 1;
        for (int i = 1; i < d; ++i)
            unit *= 10;
        unit = (Truncate(step) / unit + 1) * unit;
        // Adding 1 before truncating puts top strictly above the maximum, even when the maximum is
        // an exact multiple of unit.
        top = double(unit * Truncate(maximum / double(unit) + 1));
        bottom = double(unit * Truncate(minimum / double(unit)));
        // Keeps at least 1 between division lines, so that labels without decimals differ. Minimum
        // 0 and maximum 1 give top 2, which is raised to 4 for 4 divisions.
        if (top - bottom < n)
            top = bottom + n;
    } else {
        // Reached when all samples are equal: the scale runs from 0 to that value, or to 1 when
        // they are all 0, so that PointY has a span to divide by.
        top = maximum;
        bottom = 0;
        if (maximum <= 0)
            top = 1.0;
    }
    // A range shorter than one interval has only point 0; one step is still needed as a divisor
    // for the x axis.
    if (points <= 0)
        points = 1;
    if (divisions <= 0)
        divisions = 1;
    longestName = 0;
    for (int s = 1; s < seriesCount; ++s)
        if (names[s].size() > names[size_t(longestName)].size())
            longestName = s;
    scaleDirty = false;
}

// Call after ComputeScale, since the point count is used here and topLabelWidth depends on top.
// The legend takes the right side and the plot the rest; both start below the title band, or half
// a text height down without a title.
LineGraphLayout LayoutLineGraph(const LineGraphModel& g, GraphRect area, int h, int nameWidth, int topLabelWidth) {
    LineGraphLayout l;
    area.left += g.margin;
    area.top += g.margin;
    area.right -= g.margin;
    area.bottom -= g.margin;
    l.area = area;
    l.legendWidth = nameWidth >= 1 ? nameWidth : area.Width() / 5;
    l.hasTitle = !g.title.empty();
    if (l.hasTitle) {
        l.titleHeight = h + 2 * g.spacing;
        l.titleBand = GraphRect{area.left, area.top, area.right, area.top + l.titleHeight};
    } else {
        l.titleHeight = h / 2;
    }
    const int s = g.spacing;
    l.legend = GraphRect{area.right - l.legendWidth + s, area.top + l.titleHeight + s, area.right - s, area.bottom - s};
    l.plot = GraphRect{area.left + s, area.top + l.titleHeight + s, area.right - l.legendWidth - s, area.bottom - s};
    // Leaves room left of the axis for the widest value label, a gap of 4 and one text height.
    l.x0 = l.plot.left + topLabelWidth + 4 + h;
    l.ytop = l.plot.top + h / 2;
    l.ybottom = l.plot.bottom - 5 * h / 4;
    const int p = g.points > 0 ? g.points : 1;
    // Whole pixels per point, so the last point can fall short of the right edge: 430 pixels for
    // 48 steps give 8 each and leave 46 unused.
    l.u = (l.plot.right - l.x0) / p;
    return l;
}

int DivisionY(const LineGraphLayout& l, const LineGraphModel& g, int j) {
    const int n = g.divisions > 0 ? g.divisions : 1;
    return l.ytop + j * (l.ybottom - l.ytop) / n;
}

int PointX(const LineGraphLayout& l, int j) { return l.x0 + j * l.u; }

// Maps top to ytop and bottom to ybottom, linearly between. Without a positive span, as before the
// first ComputeScale, every sample lies on the time axis.
int PointY(const LineGraphLayout& l, const LineGraphModel& g, double sample) {
    const double span = g.top - g.bottom;
    if (!(span > 0))
        return l.ybottom;
    const double y = l.ytop + (l.ybottom - l.ytop) * (g.top - sample) / span;
    // Far outside the window GDI coordinates stop being meaningful.
    return int(std::clamp(y, -1.0e6, 1.0e6));
}

int LegendY(const LineGraphLayout& l, int h, int series) { return l.legend.top + series * (h + 4); }

std::string ValueLabel(int kind, double value) {
    char text[400];
    if (kind == kGraphUtilization)
        std::snprintf(text, sizeof text, "%3.0f%%", value * 100);
    else
        std::snprintf(text, sizeof text, "%6.0f", value);
    return text;
}

std::string MeasureLabel(int kind, double top) {
    char text[400];
    if (kind == kGraphUtilization)
        std::snprintf(text, sizeof text, "%.0f%%", top * 100);
    else
        std::snprintf(text, sizeof text, "%.0f", top);
    return text;
}

const char* TimeLabelFormat(int64_t span) {
    if (span <= 86400)
        return "%H:%M";
    if (span <= 604800)
        return "%m/%d %H:%M";
    return "%m/%d/%Y";
}

std::string TimeLabel(const LineGraphModel& g, int j) {
    return FormatLocalTime(g.start + int64_t(j) * g.pointInterval, TimeLabelFormat(int64_t(g.points) * g.pointInterval));
}

const char* ValueCaption(int kind) {
    switch (kind) {
    case kGraphUtilization: return "Utilization (%)";
    case kGraphVolume: return "Volume (KB)";
    case kGraphResponseTime: return "Response Time (ms)";
    default: return "";
    }
}

// Reserves three fifths of the width on each side of a centred label: for width 60 that is 36, so
// the next label needs x at least 72 further on.
bool TimeLabelFits(int x, int labelWidth, int previousX, bool first) {
    if (first)
        return true;
    return x - labelWidth * 3 / 5 >= previousX + labelWidth * 3 / 5;
}

bool GraphResultComplete(const ReportDocState* document) {
    if (!document || !document->m_result || !document->m_result->IsComplete())
        return false;
    return !document->m_hasSecond || (document->m_secondResult && document->m_secondResult->IsComplete());
}

namespace {

// Volumes of the timeline result per slot: the slot's total and a category's share over all nodes.
class SlotVolumes {
public:
    // A result that is not a TLReportData leaves tl_ null, and the class then reports no rows and
    // zero volumes.
    explicit SlotVolumes(DVGReportData& result)
        : data_(result), tl_(dynamic_cast<TLReportData*>(&result)) {}
    uint32_t RowCount() const { return tl_ ? tl_->GetRowCount() : 0; }
    uint64_t Total(uint32_t row) const { return tl_ ? DecodeVolume(tl_->GetRows()[row].volume) : 0; }
    // The cell column of category c; -1 when the reply has none.
    int Column(int c) const {
        int column = c;
        // With categories from the scheme, m_columns translates a category to its cell column;
        // otherwise the category is the column. FillBandwidthGraph's typeName uses m_columns in
        // the opposite case, to find the type of a column.
        if (data_.m_categoriesFromScheme)
            column = c >= 0 && c < data_.m_columnCount && data_.m_columns ? data_.m_columns[c] : -1;
        return column >= 0 && column < data_.m_replyCategoryCount ? column : -1;
    }
    uint64_t Category(uint32_t row, int c) const {
        const int column = Column(c);
        if (!tl_ || column < 0)
            return 0;
        const uint64_t k = uint64_t(data_.m_replyCategoryCount);
        const uint64_t nodes = data_.m_siteCount > 0 ? uint64_t(data_.m_siteCount) : 0;
        // Cells are ordered by row, then column, then node. With 3 columns and 10 nodes, row 2 and
        // column 1 start at (2 * 3 + 1) * 10 = 70.
        const uint64_t first = (uint64_t(row) * k + uint64_t(column)) * nodes;
        uint64_t sum = 0;
        for (uint64_t l = 0; l < nodes; ++l)
            sum = AddSaturated(sum, DecodeVolume(tl_->GetCells()[first + l].volume));
        return sum;
    }

private:
    DVGReportData& data_;
    TLReportData* tl_;
};

double Kilobytes(uint64_t bytes) { return (double(bytes) + 500) * 0.001; }

}  // namespace

bool FillBandwidthGraph(LineGraphModel& graph, DVGReportData* second) {
    if (!second) {
        graph.valid = false;
        return false;
    }
    const int categories = std::max(second->GetCategoryCount(), 0);
    int series;
    // A filtered request draws one series. Otherwise two or more categories get a total in front,
    // and no category gives 0 series, which SetUp refuses.
    if (second->m_request.filterValue != 0xFFFFFFFFu)
        series = 1;
    else
        series = categories > 1 ? categories + 1 : categories;
    // With more than three categories only the first three are drawn, but Total comes from the
    // row's own volume and is not the sum of the drawn series.
    series = std::min(series, kGraphMaxSeries);
    if (!graph.SetUp(series, second->m_request.start, second->m_request.end, kGraphDefaultInterval,
                     kGraphVolume, nullptr))
        return false;

    auto typeName = [&](int c) {
        int t = -1;
        if (c < categories)
            t = second->m_categoriesFromScheme
                    ? c
                    : (c < second->m_columnCount && second->m_columns ? second->m_columns[c] : -1);
        return t < 0 ? std::string() : theTrafficTypes.GetType(t).name;
    };
    SlotVolumes volumes(*second);
    double values[kGraphMaxSeries] = {};
    if (series > 1) {
        graph.SetSeriesName(1, "Total");
        for (int j = 2; j <= series; ++j)
            graph.SetSeriesName(j, typeName(j - 2));
        for (uint32_t i = 0; i < volumes.RowCount(); ++i) {
            values[0] = Kilobytes(volumes.Total(i));
            for (int j = 2; j <= series; ++j)
                values[j - 1] = Kilobytes(volumes.Category(i, j - 2));
            // The row number serves as the base interval index; rows past the end of the range are
            // refused by AddSample and skipped here.
            graph.AddSample(i, values);
        }
    } else {
        graph.SetSeriesName(1, typeName(0));
        for (uint32_t i = 0; i < volumes.RowCount(); ++i) {
            values[0] = Kilobytes(volumes.Category(i, 0));
            graph.AddSample(i, values);
        }
    }
    return true;
}
