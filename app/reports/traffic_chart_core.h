// The traffic chart's data shaping: a traffic-type result (colour scheme 6 or 7) turned into the
// chart control's description, series names and rows. Portable: no Windows header; the Win32
// wrapper (traffic_chart.h) sends the plan to the chart window.
//
//   TrafficSeriesSet series;
//   TrafficChartPlan plan;
//   if (BuildTrafficChart(result, sources, series, plan)) { ... plan.description, plan.rows ... }
//
// Kinds 2, 4 and 5 become a rotated 3D bar chart of the eight traffic types with the largest
// totals; kind 9 (the overview) a pie with a share and volume in every series label.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "chart/chart_records.h"

class DVGReportData;
class TableSources;

// One category of the result.
struct TrafficSeries {
    bool used = true;
    uint64_t total = 0;      // bytes
    std::string name;        // the series label, at most 49 characters
    int categoryIndex = 999999;  // until labelled
};

// Larger total first; equal totals compare equal.
bool CompareSeriesTotals(const TrafficSeries& a, const TrafficSeries& b);

// The value-axis scale from origin to maximum over `divisions`: origin, step (doubles) and count.
void ScaleChartAxis(double origin, double maximum, int divisions, ChartAxis* axis);

// The series entries of one chart, with the count of entries labelled so far.
class TrafficSeriesSet {
public:
    // count zeroed entries; false when they cannot be had (the set is then empty).
    bool Reset(int count);
    void Clear();
    void SetSeriesLabel(int index, const std::string& name);
    int Count() const { return int(entries.size()); }
    int Labelled() const { return labelled[0]; }

    std::vector<TrafficSeries> entries;
    int labelled[2] = {0, 0};  // both raised by every label
};

struct TrafficChartRow {
    double x = 0;
    std::vector<double> values;  // one per chosen series
    std::string label;           // empty: no label
};

enum TrafficLegendPlacement { kLegendRight = 2, kLegendAuto = 3 };
inline constexpr int kTrafficChartMaxSeries = 8;
inline constexpr int kTrafficViewAngle = 315;
inline constexpr int kTrafficGridStyle = 4;
inline constexpr int kLegendBox = 2;
inline constexpr int kBoxDropShadow = 8;

struct TrafficChartPlan {
    // The description without callback and Z names (the wrapper supplies both).
    ChartDescription description{};
    std::vector<std::string> seriesNames;  // the Z-axis names, in chart order
    std::vector<TrafficChartRow> rows;
    bool hasChart = false;   // a description to send (kinds 2, 4, 5, 9)
    bool rotate = false;     // the bar chart: view angle 315
    bool hasTitle = false;
    std::string title;
    int legendPlacement = kLegendRight;
};

// The description of the table every traffic chart starts from (no callback, no names).
ChartDescription BaseTrafficDescription();

// Fills series and plan from a traffic-type result. False (and no chart) for other kinds or
// when the series entries cannot be had.
bool BuildTrafficChart(DVGReportData& result, TableSources& sources, TrafficSeriesSet& series,
                       TrafficChartPlan& plan);
