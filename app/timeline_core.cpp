/*
 * Turns a timeline report into a ring of 15-minute slots and works out how it is drawn.
 * SlotsOfResult puts the reply's rows in time order, SamplesOfSlot makes one row into samples per
 * site, and FillRing feeds them to SlotRing, which keeps a packed cell per node and slot. The
 * graph's scale comes from the ring's totals, the bars from the cells and a Layout. AddSample only
 * appends, so the ring has to be advanced to its time first.
 */
#include "app/timeline_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "client/report_traffic_data.h"

namespace timeline {

// One level per full 1000 KB, with 1 for anything from 1 to 1999 and 15 as the cap: 2500 gives 2.
int LevelOfVolume(uint32_t kb) {
    if (kb >= 15000) return 15;
    for (int n = 14; n >= 2; --n)
        if (kb >= uint32_t(n) * 1000) return n;
    return kb >= 1 ? 1 : 0;
}

SlotCell MakeCell(const TimelineSample& s) {
    int level[kRatings];
    int sum = 0;
    for (int r = 0; r < kRatings; ++r) {
        level[r] = LevelOfVolume(s.kb[r]);
        sum += level[r];
    }
    // The sum has to fit four bits. Levels 15, 15, 0, 0 go from 30 over 12+12 and 9+9 to 7+7 = 14.
    // Levels of 1 are kept so that small traffic stays visible, and each larger one shrinks on
    // every pass, so the loop ends.
    while (sum >= 16) {
        sum = 0;
        for (int r = 0; r < kRatings; ++r) {
            if (level[r] > 1) level[r] = level[r] * 4 / 5;
            sum += level[r];
        }
    }
    uint32_t minutes = uint32_t(std::clamp(s.minutes, 0, 15));
    // Four bits per field from the lowest up: minutes, sum, then the levels of ratings 0 to 3. No
    // field exceeds 15, so the additions never carry into a neighbour.
    return minutes + (uint32_t(sum) << 4) + (uint32_t(level[0]) << 8) + (uint32_t(level[1]) << 12) +
           (uint32_t(level[2]) << 16) + (uint32_t(level[3]) << 20);
}

uint32_t KbOfVolume(int32_t volume) {
    // Volumes past 4 GB (kept in MiB) would wrap in 32 bits: they are counted in 64.
    uint64_t bytes = DecodeVolume(volume);
    uint32_t kb = uint32_t(std::min<uint64_t>((bytes + 500) / 1000, 0xFFFFFFFFu));
    // Rounding would turn 499 bytes into 0; a volume that is not zero counts as at least 1.
    return kb == 0 && bytes != 0 ? 1 : kb;
}

int MinutesOfSeconds(uint32_t seconds) {
    // Rounds to the nearest minute: 89 s gives 1, 90 s gives 2. Zero seconds would also give 1, so
    // SamplesOfSlot leaves such sites out beforehand.
    int m = int((std::min<uint32_t>(seconds, kSlotLength) + 30) / 60);
    return std::max(m, 1);
}

void SlotRing::AddSample(const TimelineSample* samples, int count, const ColourOf& colourOf) {
    // The slot after the newest; in a full ring this is start_, the oldest one, which is
    // overwritten.
    const int p = (start_ + filled_) % kSlots;
    totals_[p] = 0;
    // The column may hold cells of an earlier turn, and nodes without a sample now must show as
    // idle.
    for (auto& row : rows_) row->cells[p] = 0;
    if (samples && count > 0) {
        for (int i = 0; i < count; ++i) {
            const TimelineSample& s = samples[i];
            TimelineNodeRow* row = FindRow(s.nodeId);
            if (!row) {
                // When no row can be allocated the node is not drawn, but its volume still counts
                // in the slot's total.
                auto fresh = std::unique_ptr<TimelineNodeRow>(new (std::nothrow) TimelineNodeRow);
                if (fresh) {
                    fresh->nodeId = s.nodeId;
                    fresh->colorIndex = colourOf ? colourOf(s.nodeId) : 4;
                    row = fresh.get();
                    // index_ only borrows the pointer. rows_ owns the row through a unique_ptr, so
                    // its address holds when rows_ grows.
                    index_[s.nodeId] = row;
                    rows_.push_back(std::move(fresh));
                    layoutDirty = true;
                }
            }
            if (row) row->cells[p] = MakeCell(s);
            totals_[p] += s.kb[0] + s.kb[1] + s.kb[2] + s.kb[3];
        }
    }
    // A full ring drops its oldest slot: the start and ringTime_, the time of that slot, move on
    // together.
    if (++filled_ > kSlots) {
        filled_ = kSlots;
        start_ = (start_ + 1) % kSlots;
        ringTime_ += kSlotLength;
    }
}

int SlotRing::AdvanceTo(uint32_t time) {
    const uint64_t end = uint64_t(ringTime_) + uint64_t(filled_) * kSlotLength;
    if (end < time) {
        // Only whole slots are appended: a gap of 2000 s gives two slots of 900 s and leaves 200 s
        // open.
        uint64_t n = (time - end) / kSlotLength;
        if (n >= uint64_t(kSlots)) {
            // The whole ring turns over: 96 idle slots that end where the n slots would.
            for (auto& row : rows_) std::memset(row->cells, 0, sizeof row->cells);
            std::memset(totals_, 0, sizeof totals_);
            // With n = 100 the ring starts four slots after the old end and finishes 100 slots
            // after it.
            ringTime_ = uint32_t(end + n * kSlotLength - uint64_t(kSlots) * kSlotLength);
            start_ = 0;
            filled_ = kSlots;
        } else {
            for (uint64_t i = 0; i < n; ++i) AddSample(nullptr, 0);
        }
        return 1;
    }
    // A time not past the ring's end starts it afresh. ClearRows moves ringTime_ itself, so the
    // new time is set after it.
    ClearRows();
    ringTime_ = time;
    return 0;
}

void SlotRing::ClearRows() {
    rows_.clear();
    // The index goes with the rows, as its pointers would dangle.
    index_.clear();
    ringTime_ += uint32_t(filled_) * kSlotLength;
    start_ = 0;
    filled_ = 0;
    std::memset(totals_, 0, sizeof totals_);
    layoutDirty = true;
}

TimelineNodeRow* SlotRing::FindRow(int32_t nodeId) {
    auto it = index_.find(nodeId);
    return it == index_.end() ? nullptr : it->second;
}

ResultSlots SlotsOfResult(const TLReportData& result) {
    ResultSlots out;
    const uint32_t e = const_cast<TLReportData&>(result).GetRowCount();
    const TimelineRow* rows = result.GetRows();
    const bool latestFirst = (result.m_request.flagsA & 0x4) != 0;
    if (e == 0 || !rows) {
        out.firstSlotTime = result.m_request.start;
        // Without rows the requested range stands in; its last slot begins one slot length before
        // the end.
        out.lastSlotTime = result.m_request.end - kSlotLength;
        return out;
    }
    auto byAge = [&](uint32_t i) { return latestFirst ? e - 1 - i : i; };  // i-th earliest
    out.firstSlotTime = rows[byAge(0)].slotTime;
    out.lastSlotTime = rows[byAge(e - 1)].slotTime;
    uint32_t skip = 0;
    if (e > uint32_t(kSlots)) {
        // The earliest rows are dropped: 100 rows skip 4 and move the first time by 3600 s, which
        // counts on one row per consecutive slot.
        skip = e - kSlots;
        out.firstSlotTime += skip * kSlotLength;
    }
    for (uint32_t i = skip; i < e; ++i) out.rows.push_back(byAge(i));
    return out;
}

namespace {

// The reply column of a rating, -1 when the reply has none.
int ColumnOfRating(const TLReportData& result, int rating) {
    const int k = result.m_replyCategoryCount;
    if (!result.m_columns) return -1;
    // The table is read in two directions. From a scheme it is indexed by rating and holds the
    // column; otherwise it is indexed by column and holds the rating, so it is searched. With {2,
    // 0}, rating 0 is column 2 in the first case, given enough reply columns, and column 1 in the
    // second.
    if (result.m_categoriesFromScheme) {
        if (rating >= result.m_columnCount) return -1;
        int c = result.m_columns[rating];
        return c >= 0 && c < k ? c : -1;
    }
    for (int c = 0; c < k && c < result.m_columnCount; ++c)
        if (result.m_columns[c] == rating) return c;
    return -1;
}

}  // namespace

std::vector<TimelineSample> SamplesOfSlot(const TLReportData& result, uint32_t row) {
    std::vector<TimelineSample> samples;
    // Negative counts become 0 here; converted directly they would turn into huge unsigned
    // numbers.
    const uint64_t k = uint64_t(std::max(result.m_replyCategoryCount, 0));
    const uint64_t sites = uint64_t(std::max(result.m_siteCount, 0));
    const TimelineCell* cells = result.GetCells();
    const uint64_t cellCount = uint64_t(k) * sites * const_cast<TLReportData&>(result).GetRowCount();
    if (!cells || !result.m_sites) return samples;
    int column[kRatings];
    for (int r = 0; r < kRatings; ++r) column[r] = ColumnOfRating(result, r);
    for (uint64_t l = 0; l < sites && l < uint64_t(result.m_sitesRead); ++l) {
        TimelineSample s{};
        s.nodeId = result.m_sites[l].id;
        uint32_t most = 0;
        for (int r = 0; r < kRatings; ++r) {
            if (column[r] < 0) continue;
            // Cells run by row, then column, then site: with 4 columns and 10 sites, row 2, column
            // 1, site 3 is cell 93.
            uint64_t at = (uint64_t(row) * k + uint64_t(column[r])) * sites + l;
            if (at >= cellCount) continue;
            const TimelineCell& c = cells[at];
            most = std::max(most, c.seconds);
            s.kb[r] = KbOfVolume(c.volume);
        }
        // The longest time of a single rating counts, not the sum; a site without seconds gives no
        // sample.
        if (most == 0) continue;
        s.minutes = MinutesOfSeconds(most);
        samples.push_back(s);
    }
    return samples;
}

int ColourIndexOf(const TLReportData& result, const int* ratings, int32_t nodeId) {
    // Only negative ids are looked up for a category. An unknown node or a category past the table
    // uses entry 0.
    if (nodeId >= 0) return 4;
    const SiteNode* node = result.FindSiteAlias(nodeId);
    int category = node ? node->category : 0;
    if (category >= kRatingTableSize) category = 0;
    return ratings ? ratings[category] : 0;
}

uint32_t FillRing(SlotRing& ring, const TLReportData& result, const int* ratings,
                  const std::function<void()>& pause) {
    ResultSlots slots = SlotsOfResult(result);
    const uint32_t last = slots.lastSlotTime;
    ring.AdvanceTo(last + 2 * kSlotLength - kSpan);
    // Idle slots go in first, so that kSlots slots are added in all and the newest row ends up
    // last: 90 rows get 6 idle slots.
    for (size_t i = slots.rows.size(); i < size_t(kSlots); ++i) ring.AddSample(nullptr, 0);
    auto colourOf = [&](int32_t id) { return ColourIndexOf(result, ratings, id); };
    for (uint32_t row : slots.rows) {
        std::vector<TimelineSample> samples = SamplesOfSlot(result, row);
        ring.AddSample(samples.data(), int(samples.size()), colourOf);
        // Runs after each row, when the ring may still be partly filled.
        if (pause) pause();
    }
    return last;
}

std::string RangeTitle(const std::string& tmpl, uint32_t lastSlotTime) {
    char from[64] = "", to[64] = "";
    time_t a = time_t(int64_t(lastSlotTime) + kSlotLength - kSpan);
    time_t b = time_t(int64_t(lastSlotTime) + kSlotLength);
    // localtime returns a shared buffer, so the first time is formatted before the second call. A
    // time it cannot convert leaves its text empty.
    if (struct tm* t = localtime(&a)) strftime(from, sizeof from, "%c", t);
    if (struct tm* t = localtime(&b)) strftime(to, sizeof to, "%c", t);
    // The template is ours (a string-table text): two %s and nothing else is filled.
    std::string out;
    const char* args[2] = {from, to};
    int used = 0;
    for (size_t i = 0; i < tmpl.size(); ++i) {
        if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == 's' && used < 2) {
            out += args[used++];
            ++i;
        } else {
            out += tmpl[i];
        }
    }
    if (out.size() > 79) out.resize(79);
    return out;
}

GraphScale ScaleOfTotals(uint32_t least, uint32_t most) {
    GraphScale g;
    if (!(most > 0 && most > least)) return g;
    // The step's own "%.0f" text decides: 9.2 shows as "9" and becomes 10, 9.6 as "10" and
    // becomes 20.
    double step = double(most - least) / 5.0;
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", step);
    size_t n = std::strlen(text);
    int lead = text[0] - '0';
    // The step is rounded up to the next leading digit: totals from 120 to 1000 give 176, hence
    // 200, and a scale from 0 to 1200. The added step keeps the largest total below the top.
    step = (lead + 1) * std::pow(10.0, double(n - 1));
    g.top = (std::floor(double(most) / step) + 1) * step;
    g.bottom = std::floor(double(least) / step) * step;
    // Totals 3 and 4 give step 1 and the range 3 to 5, which is widened to 3 to 8.
    if (g.top - g.bottom < 5) g.top = g.bottom + 5;
    return g;
}

GraphScale ScaleOf(const SlotRing& ring) {
    if (ring.filled() == 0) return GraphScale{};
    uint32_t most = 0, least = 0xFFFFFFFFu;
    for (int i = 0; i < ring.filled(); ++i) {
        most = std::max(most, ring.TotalAt(i));
        least = std::min(least, ring.TotalAt(i));
    }
    return ScaleOfTotals(least, most);
}

Layout MakeLayout(int h, int c, bool hasTitle) {
    // All sizes follow from h and c in whole numbers: h = 16 and c = 100 give gaps of 4, a bar
    // unit of 10 and, with a title, a graph height of 144.
    Layout l{};
    l.nameWidth = c;
    l.leftMargin = l.nameGap = l.slotGap = c / 25;
    l.rightMargin = 3 * c / 25;
    l.topMargin = h;
    l.rowHeight = h;
    l.rowGap = 2;
    l.barUnit = 2 * h / 3;
    l.axisBand = h + 10;
    l.titleBand = hasTitle ? 3 * h : 0;
    l.graphHeight = 6 * h + l.titleBand;
    return l;
}

int RowsPerPage(const Layout& l, int height) {
    int rows = (height - 2 * l.rowHeight - 2 - l.graphHeight - l.axisBand) / (l.rowHeight + l.rowGap);
    // At least one row even when the page is too low, which also keeps PageCount from dividing by
    // zero.
    return std::max(rows, 1);
}

int PageCount(const Layout& l, int pageHeight, int rows) {
    int per = RowsPerPage(l, pageHeight);
    // Rounds up: 21 rows at 10 per page need 3 pages, and no rows still give one.
    return std::max(1, (rows + per - 1) / per);
}

CellBar BarOfCell(SlotCell cell, int slotWidth, const Layout& l, int rowBottom) {
    CellBar bar;
    int m = CellMinutes(cell);
    if (m <= 0) return bar;
    bar.width = std::max(1, m * slotWidth / 15);
    int total = CellTotalLevel(cell);
    // Centres the bar in its row. With a row height of 16 and a bar unit of 10, total 15 is lifted
    // by 3 and total 7 by 3 + 2 = 5.
    int lift = (l.rowHeight - l.barUnit) / 2 + (l.barUnit - l.barUnit * (total + 1) / 16) / 2;
    int y = rowBottom - lift;
    for (int r = 0; r < kRatings; ++r) {
        int v = CellLevel(cell, r);
        if (v <= 0) continue;
        // Layers stack upwards from rating 0, each at least one pixel high; level 7 with a bar
        // unit of 10 gives 4.
        int height = std::max(1, v * l.barUnit / 15);
        bar.layers[bar.count++] = BarLayer{r, y - height, y};
        y -= height;
    }
    return bar;
}

// The result lies in a static buffer that the next call overwrites.
const char* FormatClockTime(time_t t) {
    static char text[16];
    text[0] = 0;
    if (struct tm* lt = localtime(&t)) std::snprintf(text, sizeof text, "%02d:%02d", lt->tm_hour, lt->tm_min);
    return text;
}

time_t GetLocalMidnight(time_t t, int daylight) {
    struct tm* lt = localtime(&t);
    if (!lt) return t;
    // A copy is changed, because localtime's own buffer is shared with other time functions.
    struct tm day = *lt;
    // From 23:00 on, the coming midnight is meant. mktime carries the day over a month's end, so
    // 23:10 on the 31st gives the 1st.
    if (day.tm_hour == 23) day.tm_mday += 1;
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    // -1 lets mktime decide about daylight saving for that day, 0 states standard time.
    day.tm_isdst = daylight ? -1 : 0;
    return mktime(&day);
}

}  // namespace timeline
