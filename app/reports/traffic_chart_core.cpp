/*
 * Turns a traffic-type result into a plan that a chart window can draw, without touching any
 * window. BuildTrafficChart labels one series per category, totals the cells, sorts the series by
 * total and keeps the largest, then writes one row of values per result row. Kinds 2, 4 and 5
 * become 3D bars with a scaled value axis, and kind 9 becomes a pie with shares in its series
 * names. Totals are gathered while a series' position still equals its category, so that step must
 * come before the sort; afterwards categoryIndex links the two.
 */
#include "app/reports/traffic_chart_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "app/reports/report_table.h"
#include "app/reports/table_builders.h"
#include "client/report_traffic_data.h"
#include "app/format.h"

namespace {

// Series labels and row labels share the chart's 50-character buffers.
std::string Cut(std::string text) {
    // The limit counts bytes.
    if (text.size() > size_t(kChartTextMax))
        text.resize(kChartTextMax);
    return text;
}

// Counts the digits of the value rounded to a whole number, leaving out a minus sign: 1234.5 gives
// 4, 0 gives 1 and 999.6 gives 4 because it prints as 1000.
int DigitCount(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    int digits = 0;
    for (const char* p = text; *p; ++p)
        digits += *p >= '0' && *p <= '9';
    return digits;
}

// Drops the fraction. The test is written as a negated range so that NaN, which fails every
// comparison, also ends up as 0 instead of an undefined conversion.
int64_t Truncate(double value) {
    // Outside the 64-bit range the scale is meaningless anyway; keep it defined.
    if (!(value > -9.2e18 && value < 9.2e18))
        return 0;
    return int64_t(value);
}

// The cells of a category in one row, as bytes.
class TrafficCells {
public:
    // The casts find out which kind of result this is; if neither fits, Usable is false. The
    // object keeps references into the result, so it must not outlive it.
    explicit TrafficCells(DVGReportData& result)
        : cells_(result), tt_(dynamic_cast<TTReportData*>(&result)), byx_(dynamic_cast<ByXReportData*>(&result)) {}
    bool Usable() const { return tt_ || byx_; }
    uint32_t RowCount() const { return tt_ ? tt_->GetRowCount() : (byx_ ? byx_->GetRowCount() : 0); }
    int Count() const { return cells_.Count(); }
    int32_t Id(int k) const { return cells_.Id(k); }
    uint64_t Bytes(uint32_t row, int k) const {
        if (tt_)
            return DecodeVolume(cells_.TrafficValue(*tt_, row, k));
        if (byx_)
            return DecodeVolume(cells_.PeriodValue(*byx_, row, k).value);
        return 0;
    }
    const TTReportData* Traffic() const { return tt_; }
    const ByXReportData* Period() const { return byx_; }

private:
    CategoryCells cells_;
    TTReportData* tt_;
    ByXReportData* byx_;
};

// Entries labelled with their port names; false without memory for them.
bool LabelSeries(const TrafficCells& cells, uint32_t scheme, TableSources& sources, TrafficSeriesSet& series) {
    // With no categories Reset succeeds with an empty list, and the chart is built with no series.
    if (!series.Reset(cells.Count()))
        return false;
    for (int i = 0; i < cells.Count(); ++i)
        series.SetSeriesLabel(i, sources.PortName(scheme, cells.Id(i)));
    return true;
}

void ChooseSeries(TrafficSeriesSet& series, TrafficChartPlan& plan) {
    // The stable sort keeps categories with equal totals in their original order. From here on an
    // entry's position no longer tells its category.
    std::stable_sort(series.entries.begin(), series.entries.end(), CompareSeriesTotals);
    int n = std::min(series.Labelled(), kTrafficChartMaxSeries);
    n = std::min(n, series.Count());
    plan.description.seriesCount = n;
    plan.seriesNames.clear();
    for (int s = 0; s < n; ++s)
        plan.seriesNames.push_back(series.entries[size_t(s)].name);
}

void AddRows(const TrafficCells& cells, const TrafficSeriesSet& series, TrafficChartPlan& plan,
             DVGReportData& result, int kind) {
    const int n = plan.description.seriesCount;
    const uint32_t rows = cells.RowCount();
    plan.rows.reserve(rows);
    for (uint32_t r = 0; r < rows; ++r) {
        TrafficChartRow row;
        row.x = double(r);
        row.values.resize(size_t(n));
        // The series are sorted by now, so the cell is looked up by categoryIndex, not by s.
        for (int s = 0; s < n; ++s)
            row.values[size_t(s)] = double(cells.Bytes(r, series.entries[size_t(s)].categoryIndex));
        // The request's kind and the actual result type must both match. Otherwise, and for kind
        // 9, the label stays empty.
        if (kind == 2 && cells.Traffic())
            row.label = Cut(NodeName(result, cells.Traffic()->GetRows()[r].nodeId));
        else if ((kind == 4 || kind == 5) && cells.Period())
            row.label = Cut(FormatDateTime(cells.Period()->GetRows()[r].periodStart));
        plan.rows.push_back(std::move(row));
    }
}

}  // namespace

bool CompareSeriesTotals(const TrafficSeries& a, const TrafficSeries& b) { return a.total > b.total; }

void ScaleChartAxis(double origin, double maximum, int divisions, ChartAxis* axis) {
    if (!axis)
        return;
    // A count of 0 would divide by zero; the chart needs at least one division.
    const int n = divisions > 0 ? divisions : 1;
    const double d = (maximum - origin) / n;
    int k = DigitCount(d);
    // At least one digit keeps the unit at 1 or more, and at most 18 keeps it within 64 bits.
    k = std::clamp(k, 1, 18);
    int64_t unit = 1;
    for (int i = 1; i < k; ++i)
        unit *= 10;
    // Rounds the division width up to the next multiple of its leading power of ten, even when it
    // already is one. For 0 to 12345 in 10 divisions, d is 1234.5, unit 1000 and w 2000.
    int64_t w = (Truncate(d) / unit + 1) * unit;
    if (w <= 0)
        w = unit;
    const int64_t bottom = Truncate(origin / double(w)) * w;
    // The extra step puts the top above the maximum: 12345 / 2000 truncates to 6, so the top is
    // 14000 and each of the 10 steps is 1400. A maximum of 0 gives a top of 1 and steps of 0.1,
    // never an empty axis.
    const int64_t top = (Truncate(maximum / double(w)) + 1) * w;
    axis->origin.d = double(bottom);
    axis->step.d = double(top) / n;
    axis->count = n;
}

bool TrafficSeriesSet::Reset(int count) {
    Clear();
    // Checked before the cast, since a negative count would turn into a huge size_t.
    if (count <= 0)
        return true;
    try {
        entries.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        entries.clear();
        return false;
    }
    return true;
}

void TrafficSeriesSet::Clear() {
    entries.clear();
    labelled[0] = labelled[1] = 0;
}

// The index serves as both slot and category, so this belongs before the sort in ChooseSeries. An
// index outside the list is ignored.
void TrafficSeriesSet::SetSeriesLabel(int index, const std::string& name) {
    if (index < 0 || index >= Count())
        return;
    TrafficSeries& e = entries[size_t(index)];
    e.name = Cut(name);
    e.used = true;
    e.categoryIndex = index;
    ++labelled[0];
    ++labelled[1];
}

// Common starting values for bars and pie. Bars get a new value axis from ScaleChartAxis, which
// leaves labelMode and gap alone, while the pie keeps this one. The series count stays 0 until
// ChooseSeries sets it.
ChartDescription BaseTrafficDescription() {
    ChartDescription d{};
    d.chartType = CT_BAR3D;
    d.xAxis.origin.d = 0.0;
    d.xAxis.step.d = 1.0;
    d.xAxis.count = 5;
    d.xAxis.labelMode = CLM_TEXTS;
    d.xAxis.gap = 4;
    d.yAxis.origin.d = -0.5;
    d.yAxis.step.d = 0.5;
    d.yAxis.count = 10;
    d.yAxis.labelMode = CLM_CALLBACK;
    d.yAxis.gap = 0;
    d.zAxis.origin.d = 0.0;
    d.zAxis.step.d = 1.0;
    d.zAxis.count = 10;
    d.zAxis.labelMode = CLM_TEXTS;
    d.zAxis.gap = 4;
    d.valueType = CVT_DOUBLE;
    d.flags = CHF_VIEWGRID | CHF_VERTICALXLABELS;
    d.animationMode = 1;
    return d;
}

bool BuildTrafficChart(DVGReportData& result, TableSources& sources, TrafficSeriesSet& series,
                       TrafficChartPlan& plan) {
    // Both outputs are reset before anything can fail, so a false return leaves no rows or series
    // of an earlier chart behind.
    plan = TrafficChartPlan{};
    plan.description = BaseTrafficDescription();
    series.Clear();
    const uint32_t kind = result.m_request.reportKind;
    const uint32_t scheme = result.m_request.colorScheme;
    TrafficCells cells(result);
    if (!cells.Usable())
        return false;
    const uint32_t rows = cells.RowCount();

    if (kind == 2 || kind == 4 || kind == 5) {
        if (!LabelSeries(cells, scheme, sources, series))
            return false;
        uint64_t largest = 0;
        for (uint32_t r = 0; r < rows; ++r)
            for (int i = 0; i < series.Count(); ++i) {
                // Here i is still both the entry's position and its category. The largest single
                // cell, not the largest total, sets the axis, because each bar shows one cell.
                uint64_t v = cells.Bytes(r, i);
                series.entries[size_t(i)].total = AddSaturated(series.entries[size_t(i)].total, v);
                largest = std::max(largest, v);
            }
        ScaleChartAxis(0, double(largest), 10, &plan.description.yAxis);
        ChooseSeries(series, plan);
        AddRows(cells, series, plan, result, int(kind));
        plan.hasChart = true;
        plan.rotate = true;
        plan.legendPlacement = kLegendRight;
        return true;
    }
    if (kind == 9) {
        if (!LabelSeries(cells, scheme, sources, series))
            return false;
        uint64_t grand = 0;
        for (uint32_t r = 0; r < rows; ++r)
            for (int i = 0; i < series.Count(); ++i) {
                uint64_t v = cells.Bytes(r, i);
                series.entries[size_t(i)].total = AddSaturated(series.entries[size_t(i)].total, v);
                grand = AddSaturated(grand, v);
            }
        // Without any traffic the whole would be 0; 1 gives the shares a usable whole, and the
        // title is then made from 1 too.
        if (grand < 1)
            grand = 1;
        for (TrafficSeries& e : series.entries) {
            char text[160];
            // The total is in bytes and the division drops the remainder, so 3072 shows as 3 KB
            // and 1023 as 0 KB. Names must be rewritten before ChooseSeries copies them into the
            // plan.
            std::snprintf(text, sizeof text, "%s - %u%% - %llu KB", e.name.c_str(), SharePercent(e.total, grand),
                          static_cast<unsigned long long>(e.total / 1024));
            e.name = Cut(text);
        }
        ChooseSeries(series, plan);
        plan.description.chartType = CT_PIE3D;
        AddRows(cells, series, plan, result, int(kind));
        plan.hasChart = true;
        plan.hasTitle = true;
        plan.title = std::string(scheme == 6 ? "Total for IP" : "Total for IPX") + " - " + FormatVolumeKB(grand);
        plan.legendPlacement = kLegendAuto;
        return true;
    }
    return false;
}
