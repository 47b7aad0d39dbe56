// The timeline's data without windows: the ring of the last 96 quarter-hour slots with one row
// of packed cells per node, the samples built from a timeline result, the graph's scale, the
// layout measures and the bar geometry of one cell. Portable.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TLReportData;

namespace timeline {

constexpr int kSlots = 96;
constexpr uint32_t kSlotLength = 900;
constexpr uint32_t kSpan = 86400;
constexpr int kDivisions = 4;
constexpr int kVisibleSlots = 24;
constexpr int kLargestFirstSlot = kSlots - kVisibleSlots;
constexpr int kRatings = 4;
constexpr int kRatingTableSize = 128;
constexpr uint32_t kFixedRangeTop = 1000000;

// A slot's packed cell: bits 0-3 minutes, 4-7 total level, 8-11 .. 20-23 the levels of ratings
// 0 to 3. 0 is an idle slot.
using SlotCell = uint32_t;

inline int CellMinutes(SlotCell c) { return int(c & 15); }
inline int CellTotalLevel(SlotCell c) { return int((c >> 4) & 15); }
inline int CellLevel(SlotCell c, int rating) { return int((c >> (8 + 4 * rating)) & 15); }

// One node's input for one slot.
struct TimelineSample {
    int32_t nodeId;
    int32_t minutes;
    uint32_t kb[kRatings];
};

// The level (0 to 15) of a volume in KB.
int LevelOfVolume(uint32_t kb);
// The packed cell of a sample: levels scaled down until they sum to less than 16.
SlotCell MakeCell(const TimelineSample& sample);
// KB of a cell's volume: (bytes + 500) / 1000, at least 1 when there is any volume.
uint32_t KbOfVolume(int32_t volume);
// Minutes of a slot's active seconds: (min(seconds, 900) + 30) / 60, at least 1.
int MinutesOfSeconds(uint32_t seconds);

struct TimelineNodeRow {
    int32_t nodeId = 0;
    int colorIndex = 4;  // 4 users; sites their category's rating
    char name[64] = {};
    SlotCell cells[kSlots] = {};
};

class SlotRing {
public:
    // Rating colour index of a new row's node (called once per new row).
    using ColourOf = std::function<int(int32_t nodeId)>;

    explicit SlotRing(uint32_t ringTime = 0) : ringTime_(ringTime) {}

    // Appends one slot; no samples: an idle slot for every row. The oldest falls out at 96.
    void AddSample(const TimelineSample* samples, int count, const ColourOf& colourOf = nullptr);
    // Idle slots up to time when the ring ends before it (1); otherwise clears and restarts
    // the ring at time (0).
    int AdvanceTo(uint32_t time);
    void ClearRows();
    TimelineNodeRow* FindRow(int32_t nodeId);

    int RowCount() const { return int(rows_.size()); }
    TimelineNodeRow& Row(int i) { return *rows_[size_t(i)]; }
    const TimelineNodeRow& Row(int i) const { return *rows_[size_t(i)]; }
    // Ring position of the i-th oldest slot.
    int Position(int i) const { return (start_ + i) % kSlots; }
    SlotCell CellAt(int row, int i) const { return rows_[size_t(row)]->cells[Position(i)]; }
    uint32_t TotalAt(int i) const { return totals_[Position(i)]; }

    uint32_t ringTime() const { return ringTime_; }
    void setRingTime(uint32_t t) { ringTime_ = t; }
    int start() const { return start_; }
    int filled() const { return filled_; }
    // Set whenever a row was added or the ring cleared; the view clears it after a layout.
    bool layoutDirty = true;

private:
    std::vector<std::unique_ptr<TimelineNodeRow>> rows_;
    // The rows by node id: a slot of 10^5 samples finds each row without walking the list.
    std::unordered_map<int32_t, TimelineNodeRow*> index_;
    uint32_t totals_[kSlots] = {};
    uint32_t ringTime_;
    int start_ = 0;
    int filled_ = 0;
};

// The slots of a result for the ring, earliest first.
struct ResultSlots {
    uint32_t firstSlotTime = 0;
    uint32_t lastSlotTime = 0;
    // Result row indexes of the used slots, earliest first (at most 96).
    std::vector<uint32_t> rows;
};
ResultSlots SlotsOfResult(const TLReportData& result);
// The samples of one result row: one per node that was active in the slot.
std::vector<TimelineSample> SamplesOfSlot(const TLReportData& result, uint32_t row);
// A site's colour index from its category (through the ratings table); users 4.
int ColourIndexOf(const TLReportData& result, const int* ratings, int32_t nodeId);
// Fills the ring from a complete result (steps of an update); pause runs after each slot.
// Returns the last slot time.
uint32_t FillRing(SlotRing& ring, const TLReportData& result, const int* ratings,
                  const std::function<void()>& pause = nullptr);
// "From  %s  to  %s" with the "%c" local times of the day that ends with the last slot.
std::string RangeTitle(const std::string& tmpl, uint32_t lastSlotTime);

// Ratings table entry for a category rating as the service sends it.
inline int RatingOf(uint32_t rating) { return rating > 3 ? 0 : int(rating); }

// The graph's range over the filled slots.
struct GraphScale {
    double bottom = 0;
    double top = kFixedRangeTop;
};
GraphScale ScaleOf(const SlotRing& ring);
// The same from the smallest and largest slot total.
GraphScale ScaleOfTotals(uint32_t least, uint32_t most);

// Layout measures from text height H and the width c of 25 "a".
struct Layout {
    int nameWidth, leftMargin, nameGap, slotGap, rightMargin, topMargin;
    int rowHeight, rowGap, barUnit, axisBand, graphHeight, titleBand;
};
Layout MakeLayout(int textHeight, int nameColumn, bool hasTitle);
// Rows that fit a height (at least 1).
int RowsPerPage(const Layout& l, int height);
// Pages that hold rows at the rows per page of a page height (at least 1).
int PageCount(const Layout& l, int pageHeight, int rows);

// One cell's bar in a slot of width slotWidth, inside a row whose bottom is rowBottom.
struct BarLayer {
    int rating;
    int top, bottom;  // bottom exclusive, top < bottom
};
struct CellBar {
    int width = 0;  // 0: nothing drawn
    int count = 0;
    BarLayer layers[kRatings];
};
CellBar BarOfCell(SlotCell cell, int slotWidth, const Layout& l, int rowBottom);

// "%02d:%02d" of the local time, empty when it cannot be converted.
const char* FormatClockTime(time_t t);
// The local midnight of the time's date (the next day's when the local hour is 23).
time_t GetLocalMidnight(time_t t, int daylight);

}  // namespace timeline
