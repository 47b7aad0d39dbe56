/*
 * Works out bar list rows as data instead of painting them: a row becomes texts, rectangles,
 * coloured fills and frame strokes, all shifted to the row's origin. Usage rows scale a traffic
 * row's volume or time against the result's maximum; response rows sum a node's cells over all
 * slices and scale against the largest such sum. The same measures feed the comparisons and the
 * sort, so the traffic order agrees with the drawn lengths. Nothing is kept between calls, and a
 * plan for an index out of range stays undrawn.
 */
#include "app/reports/bar_rows.h"

#include <algorithm>
#include <cstring>

#include "app/format.h"
#include "app/reports/report_view_core.h"
#include "app/reports/table_builders.h"
#include "app/response_time.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

namespace {
// Of a performance cell's four numbers (hits, kilobytes, summed and longest response time in
// ms), the summed response time.
constexpr int kResponseTimeValue = 2;

BarRect Moved(const BarRect& r, BarPoint o) { return BarRect{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y}; }

// strnlen stops at the array's size, so a name that fills it without a closing zero is still read
// within bounds.
std::string SiteName(const SiteNode& node) { return std::string(node.name, strnlen(node.name, sizeof node.name)); }

// Larger sums stop at 0xFFFFFFFF instead of wrapping: a total of 0x100000005 would otherwise turn
// into 5 ms and fall into the wrong class.
uint32_t Clamp32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v); }

// A node must lie below both the nodes read and the site count, since the callers index m_sites
// with it directly.
bool ValidNode(const DVGReportData& data, int node) {
    return node >= 0 && node < data.m_sitesRead && node < data.m_siteCount && data.m_sites;
}

// Gives the bar its full width; the callers shorten its right edge afterwards.
void PlaceTexts(BarRowPlan& plan, const BarRowGeometry& g, BarPoint origin) {
    plan.drawn = true;
    plan.nameRect = Moved(g.name, origin);
    plan.secondNameRect = Moved(g.secondName, origin);
    plan.bar = Moved(g.bar, origin);
    plan.valueRect = Moved(g.value, origin);
}
}  // namespace

uint64_t UsageMeasure(const TTReportData& data, uint32_t row) {
    if (row >= data.GetRowCount())
        return 0;
    const TrafficRow& r = data.GetRows()[row];
    return (data.m_request.flagsA & RQA_VOLUME) ? DecodeVolume(r.volume) : uint64_t(r.time);
}

uint64_t UsageCell(TTReportData& data, uint32_t row, int k) {
    CategoryCells cells(data);
    return DecodeVolume(cells.TrafficValue(data, row, k));
}

uint32_t ResponseCell(const PerfReportData& data, uint32_t slice, int node) {
    // Cells lie slice after slice, m_sitesRead nodes to a slice: with 5 nodes, slice 2 and node 4
    // give index 14. A negative m_sitesRead counts as 0, which puts every node out of range.
    uint32_t nodes = uint32_t(std::max(data.m_sitesRead, 0));
    if (node < 0 || uint32_t(node) >= nodes || slice >= data.GetRowCount())
        return 0;
    return data.GetCells()[size_t(slice) * nodes + size_t(node)].values[kResponseTimeValue];
}

uint64_t ResponseTotal(const PerfReportData& data, int node) {
    // Sums of 32-bit cells over a 32-bit count of slices cannot overflow 64 bits.
    uint64_t sum = 0;
    for (uint32_t s = 0; s < data.GetRowCount(); ++s)
        sum += ResponseCell(data, s, node);
    return sum;
}

std::vector<uint64_t> ResponseTotals(const PerfReportData& data) {
    int nodes = std::max(data.m_sitesRead, 0);
    std::vector<uint64_t> totals(size_t(nodes), 0);
    for (int n = 0; n < nodes; ++n)
        totals[size_t(n)] = ResponseTotal(data, n);
    return totals;
}

uint64_t MaxResponseTotal(const PerfReportData& data) {
    // Starts at 1 so that a result without response times still gives a usable divisor for the bar
    // length.
    uint64_t best = 1;
    for (uint64_t t : ResponseTotals(data))
        best = std::max(best, t);
    return best;
}

// The strokes join up, each starting where the one before ended. For a bar of (10, 5, 60, 15) the
// grey runs (60, 5), (60, 15), (8, 15), the light grey goes on to (8, 3) and (61, 3), and the
// black runs down to (61, 16) and back to (8, 16).
std::vector<BarRowPlan::Stroke> BarFrame(const BarRect& b) {
    return {
        {Rgb(128, 128, 128), {{b.right, b.top}, {b.right, b.bottom}, {b.left - 2, b.bottom}}},
        {Rgb(192, 192, 192), {{b.left - 2, b.bottom}, {b.left - 2, b.top - 2}, {b.right + 1, b.top - 2}}},
        {Rgb(0, 0, 0), {{b.right + 1, b.top - 2}, {b.right + 1, b.bottom + 1}, {b.left - 2, b.bottom + 1}}},
    };
}

BarRowPlan PlanUsageRow(const BarRowGeometry& g, BarPoint origin, TTReportData& data, int row) {
    BarRowPlan plan;
    if (row < 0 || uint32_t(row) >= data.GetRowCount())
        return plan;
    PlaceTexts(plan, g, origin);
    const TrafficRow& r = data.GetRows()[row];
    if (const SiteNode* node = data.FindSite(r.nodeId)) {
        plan.hasName = true;
        plan.name = SiteName(*node);
    }
    // An id of 0 means no second name; an id that FindSite does not find leaves it off as well.
    if (r.mainDestId != 0) {
        if (const SiteNode* node = data.FindSite(r.mainDestId)) {
            plan.hasSecondName = true;
            plan.secondName = SiteName(*node);
        }
    }
    uint64_t measure = UsageMeasure(data, uint32_t(row));
    // Replaces the full width by the scaled one: 200 pixels, a measure of 30 and a maximum of 120
    // give 50. The segments and the frame are taken from this shortened bar, so this step must
    // come first.
    plan.bar.right = BarRight(plan.bar.left, plan.bar.right - plan.bar.left, measure, data.GetMaxValue());

    CategoryCells cells(data);
    std::vector<uint64_t> values(size_t(cells.Count()));
    for (int k = 0; k < cells.Count(); ++k)
        values[size_t(k)] = DecodeVolume(cells.TrafficValue(data, uint32_t(row), k));
    // A row whose cells are all 0 keeps its texts and value but gets neither fills nor frame.
    bool any = std::any_of(values.begin(), values.end(), [](uint64_t v) { return v != 0; });
    if (any) {
        for (const BarSegment& s : BarSegments(plan.bar.right - plan.bar.left, values))
            plan.fills.push_back({BarRect{plan.bar.left + s.start, plan.bar.top, plan.bar.left + s.end, plan.bar.bottom},
                                  LegendColor(data.m_request.colorScheme, s.category)});
        plan.frame = BarFrame(plan.bar);
    }
    plan.value = (data.m_request.flagsA & RQA_VOLUME) ? FormatVolumeKB(measure) : FormatDuration64(measure);
    return plan;
}

BarRowPlan PlanResponseRow(const BarRowGeometry& g, BarPoint origin, PerfReportData& data, int node) {
    BarRowPlan plan;
    if (!ValidNode(data, node))
        return plan;
    PlaceTexts(plan, g, origin);
    plan.hasName = true;
    plan.name = SiteName(data.m_sites[node]);
    uint64_t d = ResponseTotal(data, node);
    // The length is scaled from the full 64-bit sum; only the class and the value text use the
    // clamped one.
    plan.bar.right = BarRight(plan.bar.left, plan.bar.right - plan.bar.left, d, MaxResponseTotal(data));
    if (d != 0) {
        // Classes count from 1 and legend colours from 0, so class 3 takes colour 2. A sum too
        // small for one pixel, such as 3 of 1000 on a 200-pixel bar, has no fill but still gets
        // its frame.
        int cls = ClassifyResponseTime(Clamp32(d));
        if (plan.bar.right > plan.bar.left)
            plan.fills.push_back({plan.bar, LegendColor(data.m_request.colorScheme, cls - 1)});
        plan.frame = BarFrame(plan.bar);
    }
    plan.value = FormatMilliseconds(Clamp32(d));
    return plan;
}

int CompareUsageRows(const TTReportData& data, unsigned command, int a, int b) {
    uint32_t n = data.GetRowCount();
    if (a < 0 || b < 0 || uint32_t(a) >= n || uint32_t(b) >= n)
        return 0;
    if (command == kSortBarsByName)
        return CompareByName(NodeName(data, data.GetRows()[a].nodeId).c_str(),
                             NodeName(data, data.GetRows()[b].nodeId).c_str());
    if (command == kSortBarsByTraffic)
        return CompareByTraffic(UsageMeasure(data, uint32_t(a)), UsageMeasure(data, uint32_t(b)));
    return 0;
}

int CompareResponseNodes(const PerfReportData& data, const std::vector<uint64_t>& totals, unsigned command, int a,
                         int b) {
    if (!ValidNode(data, a) || !ValidNode(data, b))
        return 0;
    if (command == kSortBarsByName)
        return CompareByName(SiteName(data.m_sites[a]).c_str(), SiteName(data.m_sites[b]).c_str());
    if (command == kSortBarsByTraffic) {
        // A node beyond the totals handed in counts as 0.
        uint64_t ta = size_t(a) < totals.size() ? totals[size_t(a)] : 0;
        uint64_t tb = size_t(b) < totals.size() ? totals[size_t(b)] : 0;
        return CompareByTraffic(ta, tb);
    }
    return 0;
}

void SortBarOrder(DVGReportData& result, unsigned command, std::vector<int32_t>& order) {
    if (command != kSortBarsByName && command != kSortBarsByTraffic)
        return;
    auto* tt = dynamic_cast<TTReportData*>(&result);
    auto* perf = dynamic_cast<PerfReportData*>(&result);
    // Both the report kind and the object's class must fit, because the item values mean rows or
    // nodes and the keys are read through the class.
    const int kind = int(result.m_request.reportKind);
    if (!(kind == 1 && tt) && !(kind == 10 && perf))
        return;
    // Keys made once per row; a sort then compares names or numbers only.
    const size_t n = order.size();
    std::vector<std::string> names;
    std::vector<uint64_t> measures;
    std::vector<uint64_t> totals;
    if (perf && command == kSortBarsByTraffic)
        totals = ResponseTotals(*perf);
    // Entries out of range stay in the list with a default key: an empty name, which sorts to the
    // front, or a measure of 0, which sorts to the end.
    auto valid = [&](int32_t d) {
        return tt ? d >= 0 && uint32_t(d) < tt->GetRowCount() : ValidNode(result, d);
    };
    if (command == kSortBarsByName) {
        names.resize(n);
        for (size_t i = 0; i < n; ++i) {
            int32_t d = order[i];
            if (!valid(d))
                continue;
            names[i] = tt ? NodeName(*tt, tt->GetRows()[d].nodeId) : SiteName(result.m_sites[d]);
        }
    } else {
        measures.resize(n);
        for (size_t i = 0; i < n; ++i) {
            int32_t d = order[i];
            if (!valid(d))
                continue;
            measures[i] = tt ? UsageMeasure(*tt, uint32_t(d)) : size_t(d) < totals.size() ? totals[size_t(d)] : 0;
        }
    }
    // Positions are sorted rather than the values, as the keys are indexed by original position.
    // With order {7, 3, 5} and measures {10, 40, 20}, place becomes {1, 2, 0} and the result {3,
    // 5, 7}.
    std::vector<uint32_t> place(n);
    for (size_t i = 0; i < n; ++i)
        place[i] = uint32_t(i);
    // Equal keys keep their order, as the list's own sort keeps them.
    if (command == kSortBarsByName)
        std::stable_sort(place.begin(), place.end(),
                         [&](uint32_t a, uint32_t b) { return CompareByName(names[a].c_str(), names[b].c_str()) < 0; });
    else
        std::stable_sort(place.begin(), place.end(),
                         [&](uint32_t a, uint32_t b) { return CompareByTraffic(measures[a], measures[b]) < 0; });
    std::vector<int32_t> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = order[place[i]];
    order = std::move(sorted);
}
