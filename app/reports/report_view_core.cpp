/*
 * Turns a request and a few measurements into what a report view has to draw: the kind of display,
 * the legend's colours and labels, the caption, and the rectangles they go into. BuildCaption
 * brings most of it together: it formats the times, joins group names fetched through a callback
 * and uses LegendLabel for the filter note. LegendLabel keeps its result in one shared string, so
 * a caller copies the text before asking again and must not ask from two threads at once. The
 * layout functions are plain integer arithmetic on the text height and the client size.
 */
#include "app/reports/report_view_core.h"

#include <algorithm>
#include <ctime>

#include "app/log_line.h"
#include "app/reports/report_texts.h"
#include "app/settings.h"

// The order of the tests is the priority: colour scheme first, then command, then report kind.
// With scheme 6, command 32915 and trafficView 0 the answer is 2, and the command is not looked
// at.
int DisplayModeOf(const ReportRequest* request) {
    if (!request)
        return 0;
    if (request->colorScheme == 6 || request->colorScheme == 7)
        return request->trafficView == 1 ? 3 : 2;
    if (request->commandId == 32915)
        return 5;
    if (request->commandId == 32916)
        return 1;
    switch (request->reportKind) {
    case 1: case 10: return 1;
    case 11: return 5;
    case 12: case 13: return 4;
    case 2: case 3: case 4: case 5: case 7: case 8: case 9: case 14: return 2;
    default: return 0;
    }
}

// An index past the listed ones takes the last colour of its scheme, so scheme 8 with i = 7 gives
// green. Scheme 4 has no case and gets black; scheme 3 passes i on unchanged.
uint32_t LegendColor(uint32_t scheme, int i) {
    switch (scheme) {
    case 1:
        return Rgb(192, 192, 192);
    case 2:
        return i == 0 ? Rgb(128, 128, 0) : i == 1 ? Rgb(0, 0, 255) : Rgb(0, 0, 0);
    case 3:
        return theTrafficTypes.GetType(i).color;
    case 5:
        return i == 0 ? Rgb(192, 192, 192) : i == 1 ? Rgb(0, 0, 255) : i == 2 ? Rgb(255, 0, 0) : Rgb(0, 255, 0);
    case 8: case 9: case 10: case 11: case 12:
        return i == 0 ? Rgb(255, 0, 0) : i == 1 ? Rgb(255, 255, 0) : Rgb(0, 255, 0);
    case 13:
        return i == 0 ? Rgb(192, 192, 192) : i == 1 ? Rgb(0, 0, 255) : Rgb(255, 0, 0);
    default:
        return Rgb(0, 0, 0);
    }
}

const std::string& LegendLabel(uint32_t scheme, int i, const CategoryNameFn& categoryName) {
    static std::string label;
    // The string outlives the call, so without this an index or scheme that has no label would
    // show the previous one.
    label.clear();
    // Takes the id at position i of the list. Any other i, -1 included, leaves the label empty: in
    // scheme 2, i = 1 gives the outgoing text and i = 2 nothing.
    auto pick = [&](std::initializer_list<int> ids) {
        int k = 0;
        for (int id : ids)
            if (k++ == i)
                label = ReportText(id);
    };
    switch (scheme) {
    case 1: label = ReportText(TXT_LEGEND_ALL); break;
    case 2: pick({TXT_LEGEND_INCOMING, TXT_LEGEND_OUTGOING}); break;
    case 3:
        label = i == -1 ? ReportText(TXT_ALL_APPLICATIONS) : theTrafficTypes.GetType(i).name;
        break;
    case 4:
        // A callback that fails may already have written part of a name, so the label is emptied
        // again.
        if (categoryName && !categoryName(i, label))
            label.clear();
        if (label.size() > 50)
            label.resize(50);
        break;
    case 5: pick({TXT_RATING_NOT_RATED, TXT_RATING_NEUTRAL, TXT_RATING_UNPRODUCTIVE, TXT_RATING_PRODUCTIVE}); break;
    case 8: case 9: case 10: case 11: case 12:
        pick({TXT_LEGEND_CRITICAL, TXT_LEGEND_ATTENTION, TXT_LEGEND_NORMAL});
        break;
    case 13: pick({TXT_LEGEND_DATA, TXT_LEGEND_NET_OVERHEAD, TXT_LEGEND_ERROR}); break;
    default: break;
    }
    return label;
}

std::string FormatCaptionTime(int64_t time) {
    std::time_t t = static_cast<std::time_t>(time);
    // Where time_t is narrower than 64 bits the cast can lose high bits; converting back and
    // comparing finds that.
    if (static_cast<int64_t>(t) != time)
        return "";
    std::tm local{};
#ifdef _WIN32
    // The two functions take their arguments in opposite order and signal failure differently: a
    // nonzero code here, a null pointer from localtime_r.
    if (localtime_s(&local, &t) != 0)
        return "";
#else
    if (!localtime_r(&t, &local))
        return "";
#endif
    LogTime lt;
    // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    lt.year = local.tm_year + 1900;
    lt.month = local.tm_mon + 1;
    lt.day = local.tm_mday;
    lt.hour = local.tm_hour;
    lt.minute = local.tm_min;
    lt.second = local.tm_sec;
    return FormatLogStamp(lt);
}

namespace {
// The text of a "%s" pattern with one or two arguments, without passing it to printf.
std::string Fill(std::string pattern, const std::string& a, const std::string* b = nullptr) {
    size_t p = pattern.find("%s");
    if (p != std::string::npos) {
        pattern.replace(p, 2, a);
        if (b) {
            // The search resumes behind the inserted text, so a "%s" inside a is not mistaken for
            // the second marker.
            size_t q = pattern.find("%s", p + a.size());
            if (q != std::string::npos)
                pattern.replace(q, 2, *b);
        }
    }
    return pattern;
}
}  // namespace

std::string BuildCaption(const ReportRequest& request, const CaptionInputs& in) {
    std::string caption;
    if (in.rows == 0) {
        caption = ReportText(TXT_NO_USAGE);
    } else {
        std::string end = FormatCaptionTime(in.end);
        caption = Fill(ReportText(TXT_FROM_TO), FormatCaptionTime(in.start), &end);
    }
    // Only the time range or the no-usage text is dropped for these kinds; the notes below are
    // still appended.
    if (request.reportKind == 12 || request.reportKind == 13)
        caption.clear();
    if (request.idCount > 0 && request.ids) {
        caption += ReportText(TXT_CAPTION_GROUP);
        for (uint32_t i = 0; i < request.idCount; ++i) {
            caption += i == 0 ? ": " : ", ";
            std::string name;
            if (in.groupName && in.groupName(request.ids[i], name)) {
                if (name.size() > 127)
                    name.resize(127);
                caption += name;
            }
        }
    }
    if (in.showNumRows)
        caption += " (" + ReportText(TXT_COL_TOTAL) + ":" + std::to_string(in.rows) + ")";
    uint32_t kind = request.reportKind;
    if (kind != 3 && kind != 8 && kind != 14) {
        // The filter dimension doubles as the legend scheme and the filter value as its index. A
        // value of -1 in dimension 3 therefore reads as all applications.
        if (request.filterDimension >= 1 && request.filterDimension <= 5)
            caption += Fill(ReportText(TXT_CAPTION_FILTER),
                            LegendLabel(request.filterDimension, int(request.filterValue), in.categoryName));
        caption += ReportText((request.flagsB & RQB_EXCLUDE_INTRANET) ? TXT_CAPTION_EXCLUDE_INTRANET
                                                                        : TXT_CAPTION_INCLUDE_INTRANET);
    }
    return caption;
}

uint32_t CaptionRowCount(uint32_t kind, uint32_t nodeCount, uint32_t rowCount) {
    return kind == 3 || kind == 10 || kind == 11 ? nodeCount : rowCount;
}

ViewLayout LayoutDisplays(int mode, int width, int height, int h) {
    ViewLayout l;
    int top = 3 * h;
    switch (mode) {
    case 1: case 2: case 3: case 4:
        l.main = {0, top, width, height};
        break;
    case 5: {
        // The division comes before the multiplication by 3 and rounds down. For h = 13 that is 65
        // / 2 = 32, then 96, so the graph runs from 39 to 135 and the list starts at 135, unless
        // the client height is smaller.
        int graph = (h * 5 / 2) * 3;
        l.graph = {0, top, width, std::min(height, top + graph)};
        l.main = {0, std::min(height, top + graph), width, height};
        break;
    }
    default:
        break;
    }
    return l;
}

void HeaderBand::Layout(int left, int top, int right, int bottom, int h, bool arrows, int clientRight) {
    textHeight = h;
    band = {left, top, right, top + 3 * h};
    inner = {band.left + 2, band.top + 1, band.right - 2 - 3, band.bottom - 1};
    // Limiting the inset to half the width keeps the left edge from passing the right one: a width
    // of 6 gives 3, not 5.
    int shrink = std::min((right - left) / 2, 5);
    outer = {left + shrink, top, right - shrink, bottom};
    content = {left, band.bottom, right, bottom};
    int legendRight = arrows ? 1000000 : band.right;
    legend = {band.left + 5, band.bottom - h - 3, legendRight, band.bottom - 3};
    title = {band.left + 5, band.top + 1, legendRight, band.bottom};
    if (arrows) {
        // Both arrows use the same expression for their common edge, so rounding leaves neither
        // gap nor overlap. For h = 13 and top = 0 they meet at 19.
        upperArrow = {band.right, top, clientRight, top + 3 * h / 2};
        lowerArrow = {band.right, top + 3 * h / 2, clientRight, top + 3 * h};
    } else {
        // The object can be laid out again, so arrows from an earlier call have to be emptied.
        upperArrow = lowerArrow = ViewRect{};
    }
    // Must follow the arrow rectangles, since it reads upperArrow.right.
    bounds = {std::min(band.left, outer.left), top, std::max({band.right, outer.right, upperArrow.right}), bottom};
}

// Multiplying before dividing keeps the precision: a smaller side of 16 gives 384 / 100 = 3.
int ArrowHalfSize(int width, int height) { return (3 * std::min(width, height) * 8) / 100; }
