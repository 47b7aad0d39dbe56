// The line graph's data, scale, geometry and texts, and the Bandwidth report's fill. Portable:
// no Windows header; CLineGraphWnd (line_graph.h) paints what these compute.
//
//   LineGraphModel g;
//   g.SetUp(2, start, end, 900, kGraphVolume, nullptr);
//   g.SetSeriesName(1, "Total");
//   double v[2] = {...};  g.AddSample(0, v);
//   g.ComputeScale();
//   LineGraphLayout l = LayoutLineGraph(g, area, h, nameWidth, topLabelWidth);
//
// Up to four series over a time range of base intervals, merged so that at most 50 points show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class DVGReportData;
class ReportDocState;

enum LineGraphKind { kGraphUtilization = 1, kGraphVolume = 2, kGraphResponseTime = 3 };

inline constexpr int kGraphMaxSeries = 4;
inline constexpr int kGraphMaxPoints = 50;
inline constexpr int kGraphTitleMax = 31;
inline constexpr int kGraphNameMax = 15;
inline constexpr int kGraphDefaultInterval = 900;

class LineGraphModel {
public:
    // Valid only for 1 to 4 series, end after start, start above 0 and kind not 0. An interval
    // of 0 or less is 900 s.
    bool SetUp(int seriesCount, int64_t start, int64_t end, int interval, int kind, const char* title);
    // series 1 to the series count; true when the name fits (longer names are cut to 15).
    bool SetSeriesName(int series, const std::string& name);
    // Base interval 0 to the interval count, one value per series; the point keeps the running
    // mean of its merged intervals. False (ignored) outside the range or before a valid set-up.
    bool AddSample(int64_t index, const double* values);
    // When dirty: minimum, maximum, bottom and top of the scale.
    void ComputeScale();
    double Sample(int point, int series) const;  // series 0-based

    bool valid = false;
    int seriesCount = 0;
    int kind = 0;
    int64_t start = 0;
    int64_t end = 0;
    int64_t pointInterval = 0;  // seconds
    int points = 0;             // P: the last point index
    int divisions = 4;
    int margin = 1;
    int spacing = 1;
    double minimum = 0, maximum = 0, bottom = 0, top = 0;
    int64_t intervalCount = 0;
    int64_t mergeFactor = 1;
    uint32_t colors[kGraphMaxSeries] = {0x000000, 0x0000FF, 0xFF0000, 0x00FF00};  // COLORREF
    std::string title;
    std::vector<double> samples;  // (P + 1) x series count, point-major
    std::string names[kGraphMaxSeries];
    bool scaleDirty = true;
    int longestName = 0;
};

struct GraphRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// Where the parts of a graph go in its area (after the frame and the margin).
struct LineGraphLayout {
    GraphRect area;
    bool hasTitle = false;
    GraphRect titleBand;
    int titleHeight = 0;
    int legendWidth = 0;
    GraphRect legend;
    GraphRect plot;
    int x0 = 0;       // the value axis
    int ytop = 0;
    int ybottom = 0;  // the time axis
    int u = 0;        // x step per point
};

// nameWidth: text width of the longest series name; topLabelWidth: of MeasureLabel.
LineGraphLayout LayoutLineGraph(const LineGraphModel& graph, GraphRect area, int h, int nameWidth, int topLabelWidth);
int DivisionY(const LineGraphLayout& l, const LineGraphModel& g, int j);
int PointX(const LineGraphLayout& l, int j);
int PointY(const LineGraphLayout& l, const LineGraphModel& g, double sample);
// The legend line of series i (0-based): its y.
int LegendY(const LineGraphLayout& l, int h, int series);

// "%3.0f%%" of value x 100 (utilization), else "%6.0f".
std::string ValueLabel(int kind, double value);
// The top label as measured for the axis position: without padding.
std::string MeasureLabel(int kind, double top);
// "%H:%M" up to a day, "%m/%d %H:%M" up to a week, else "%m/%d/%Y".
const char* TimeLabelFormat(int64_t span);
std::string TimeLabel(const LineGraphModel& g, int j);
// "Utilization (%)", "Volume (KB)", "Response Time (ms)"; "" for another kind.
const char* ValueCaption(int kind);
// A label at x may be drawn when it does not overlap the previous one drawn at previousX.
bool TimeLabelFits(int x, int labelWidth, int previousX, bool first);

// The graph paints its samples only while the document's result (and its second result when it
// has one) is complete.
bool GraphResultComplete(const ReportDocState* document);

// The Bandwidth report's graph from its second result: series "Total" and the traffic types, the
// volume in KB per 15 minutes. False when there is no result or the set-up fails.
bool FillBandwidthGraph(LineGraphModel& graph, DVGReportData* second);
