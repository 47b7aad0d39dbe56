// What the report view decides without windows: the display mode of a request, the legend's
// colours and labels, and the band's caption.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "client/report_request.h"

// 0 none (timeline), 1 bar list, 2 table, 3 traffic chart, 4 client tree, 5 bar list under a
// line graph. Null: 0.
int DisplayModeOf(const ReportRequest* request);

// Red, green, blue as a COLORREF (0x00BBGGRR).
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
uint32_t LegendColor(uint32_t scheme, int category);

// The label of a category; names of site categories (scheme 4) come through categoryName,
// which may run a service request. Valid until the next call.
using CategoryNameFn = std::function<bool(int id, std::string& name)>;
const std::string& LegendLabel(uint32_t scheme, int category, const CategoryNameFn& categoryName = {});

// "M/d/yy H:mm:ss" of a time in local time; "" when it cannot be converted.
std::string FormatCaptionTime(int64_t time);

// The band's title: the time range (or "No usage information available."), the group names, the
// row count when showNumRows, and the filter notes. groupName gives the name of a group id
// (false: none); it is asked only when the request has ids.
struct CaptionInputs {
    uint32_t rows = 0;
    int64_t start = 0;
    int64_t end = 0;
    bool showNumRows = false;
    std::function<bool(uint32_t id, std::string& name)> groupName;
    CategoryNameFn categoryName;
};
std::string BuildCaption(const ReportRequest& request, const CaptionInputs& in);

// The view's rows: the node count for kinds 3, 10 and 11, else the row count.
uint32_t CaptionRowCount(uint32_t kind, uint32_t nodeCount, uint32_t rowCount);

// Child layout of the view, from the report text height h and the client size: the rectangles of
// the displays below the band (3h); in mode 5 the line graph is (h*5/2)*3 high above the bar list.
struct ViewRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
struct ViewLayout {
    ViewRect main;   // the display of the mode (the bar list in mode 5)
    ViewRect graph;  // the line graph in mode 5, empty otherwise
};
ViewLayout LayoutDisplays(int mode, int width, int height, int textHeight);

// The header band's rectangles.
struct HeaderBand {
    ViewRect bounds, band, inner, outer, content, legend, title, upperArrow, lowerArrow;
    int textHeight = 0;
    uint32_t legendScheme = 0;
    void Layout(int left, int top, int right, int bottom, int textHeight, bool arrows, int clientRight = 0);
};

// Half size of an arrow button's triangle: (3 * min(w, h) * 8) / 100.
int ArrowHalfSize(int width, int height);
