/*
 * Parses the part of a traffic report that follows the node table, one token at a time, into row
 * and cell vectors. Begin chooses the layout and the order of the fixed fields, and must run
 * before the first Feed. Feed then goes through the type list, the row count and the rows, with
 * part_, counter_ and field_ holding the position, so a reply may go on in a later frame between
 * tokens. The vectors get their full size once the row count is known, and the row tokens are
 * written straight into their places.
 */
#include "client/reply_traffic.h"

#include "client/protocol.h"
#include "client/reply_text.h"
#include "client/report_request.h"

namespace {
// Fixed fields of a row in the order they arrive.
enum Field { NodeIndex, DestIndex, PeriodStart, SlotTime, SlotSecond, Time, Volume, Cost, Baseline };

// Writes the order in which a row's leading tokens arrive and returns how many there are;
// TakeRowToken reads by this list. Traffic with RQB_COST alone gives 5 entries, and the longest
// list, Traffic with both flags, gives 6, which fits the 8 bytes of fields_.
int FixedFieldList(TrafficReplyBody::Layout layout, uint32_t flagsB, unsigned char* out) {
    int n = 0;
    switch (layout) {
    case TrafficReplyBody::Layout::Traffic:
        out[n++] = NodeIndex;
        out[n++] = DestIndex;
        out[n++] = Time;
        out[n++] = Volume;
        break;
    case TrafficReplyBody::Layout::Period:
        out[n++] = PeriodStart;
        out[n++] = Time;
        out[n++] = Volume;
        break;
    case TrafficReplyBody::Layout::Timeline:
        out[n++] = SlotTime;
        out[n++] = SlotSecond;
        out[n++] = Volume;
        // Returns before the flags are looked at: timeline rows carry no cost or baseline.
        return n;
    }
    if (flagsB & RQB_COST) out[n++] = Cost;
    if (flagsB & RQB_COMPARISON) out[n++] = Baseline;
    return n;
}
}  // namespace

void TrafficReplyBody::Begin(const Setup& setup) {
    setup_ = setup;
    part_ = Part::TypesKeyword;
    k_ = counter_ = rowCount_ = field_ = 0;
    columns_.clear();
    fixed_ = uint32_t(FixedFieldList(setup.layout, setup.flagsB, fields_));
    cells_ = rowTokens_ = 0;
    trafficRows.clear();
    trafficCells.clear();
    periodRows.clear();
    periodCells.clear();
    timelineRows.clear();
    timelineCells.clear();
}

int TrafficReplyBody::State() const {
    switch (part_) {
    case Part::TypesKeyword:
    case Part::TypesCount:
    case Part::TypesList: return 3;
    case Part::RowsKeyword:
    case Part::RowsCount: return 4;
    case Part::Rows: return 5;
    case Part::Complete: return 6;
    }
    return 6;
}

// A timeline slot has a cell for every pair of type column and node, so 3 columns and 10 nodes
// make 30 cells. Without a node table that is 0, and the row ends after its fixed fields. The
// product is formed in 64 bits.
uint64_t TrafficReplyBody::CellsPerRow() const {
    if (setup_.layout == Layout::Timeline)
        return uint64_t(k_) * (setup_.nodes ? setup_.nodes->NodeCount() : 0);
    return k_;
}

// Turns a position in the node table into a node id. A position past the table, or no table at
// all, gives id 0 and does not fail the reply.
int32_t TrafficReplyBody::NodeIdOf(uint32_t position) const {
    if (!setup_.nodes || position >= setup_.nodes->NodeCount())
        return 0;
    return setup_.nodes->NodeIdAt(position);
}

// Each pass takes one token and may move part_ on. When the frame is used up the result is RC_OK
// even in the middle of a row, and the next call goes on from there; IsComplete tells whether the
// reply is whole. Bytes left after the last row are an error.
int TrafficReplyBody::Feed(char*& cursor, int& remaining) {
    while (remaining > 0) {
        switch (part_) {
        case Part::TypesKeyword:
            if (!TakeKeyword(cursor, remaining, "TrafficTypes"))
                return RC_BAD_RESPONSE;
            part_ = Part::TypesCount;
            break;
        case Part::TypesCount:
        case Part::TypesList:
            if (int rc = TakeTypes(cursor, remaining))
                return rc;
            break;
        case Part::RowsKeyword:
            if (!TakeKeyword(cursor, remaining, "Rows"))
                return RC_BAD_RESPONSE;
            part_ = Part::RowsCount;
            break;
        case Part::RowsCount:
            if (!TakeHex32(cursor, remaining, rowCount_))
                return RC_BAD_RESPONSE;
            // AllocateRows also sets part_, to Rows or, for a count of 0, straight to Complete.
            if (int rc = AllocateRows())
                return rc;
            break;
        case Part::Rows:
            if (int rc = TakeRowToken(cursor, remaining))
                return rc;
            break;
        case Part::Complete:
            return RC_EXTRA_DATA;
        }
    }
    return RC_OK;
}

// The first call reads the count and sizes the list; each later call reads one category number.
int TrafficReplyBody::TakeTypes(char*& cursor, int& remaining) {
    if (part_ == Part::TypesCount) {
        uint32_t k;
        if (!TakeHex32(cursor, remaining, k))
            return RC_BAD_RESPONSE;
        if (int rc = CheckReplyCount(k, sizeof(int)))
            return rc;
        // The list has one entry per category of the scheme, or one per announced column when the
        // reply itself names the categories. A negative scheme count is made 0 before it is used
        // as a size.
        uint64_t entries = setup_.categoriesFromScheme ? uint64_t(setup_.schemeCategoryCount) : k;
        if (setup_.categoriesFromScheme && setup_.schemeCategoryCount < 0)
            entries = 0;
        k_ = k;
        columns_.assign(size_t(entries), -1);
        counter_ = 0;
        // With no columns there are no numbers to read, so waiting in TypesList would take "Rows"
        // for a number.
        part_ = k_ == 0 ? Part::RowsKeyword : Part::TypesList;
        return RC_OK;
    }
    uint32_t number;
    if (!TakeHex32(cursor, remaining, number))
        return RC_BAD_RESPONSE;
    // Numbers are checked as unsigned: one outside the list is ignored.
    if (setup_.categoriesFromScheme) {
        // Here the list maps category to column. With 3 scheme categories and the numbers 2 and 0,
        // columns_ becomes {1, -1, 0}: category 2 is column 0, category 0 is column 1, and
        // category 1 is absent.
        if (number < columns_.size())
            columns_[number] = int(counter_);
    } else if (counter_ < columns_.size()) {
        columns_[counter_] = int(number);
    }
    // Ignored numbers count too, because the reply announced k_ tokens, whatever they hold.
    if (++counter_ == k_)
        part_ = Part::RowsKeyword;
    return RC_OK;
}

// Checks the sizes, allocates rows and cells for the layout in use and prepares the counters for
// TakeRowToken. All checks come before the first allocation, since the row count is taken from the
// reply.
int TrafficReplyBody::AllocateRows() {
    uint64_t cells = CellsPerRow();
    size_t rowSize = setup_.layout == Layout::Traffic  ? sizeof(TrafficRow)
                     : setup_.layout == Layout::Period ? sizeof(PeriodRow)
                                                       : sizeof(TimelineRow);
    size_t cellSize = setup_.layout == Layout::Traffic  ? sizeof(VolumeCount)
                      : setup_.layout == Layout::Period ? sizeof(PeriodCell)
                                                        : sizeof(TimelineCell);
    if (int rc = CheckReplyCount(rowCount_, rowSize))
        return rc;
    // Keeping cells within 32 bits means that the row count times cells fits in 64 bits.
    if (cells > 0xFFFFFFFFull)
        return RC_NO_MEMORY;
    if (int rc = CheckReplyCount(rowCount_, cellSize, cells))
        return rc;
    size_t n = rowCount_;
    size_t total = size_t(uint64_t(n) * cells);
    // A failed assign throws; it is turned into a result code here so that no exception leaves
    // Feed.
    try {
        switch (setup_.layout) {
        case Layout::Traffic:
            trafficRows.assign(n, TrafficRow{});
            trafficCells.assign(total, 0);
            break;
        case Layout::Period:
            periodRows.assign(n, PeriodRow{});
            periodCells.assign(total, PeriodCell{});
            break;
        case Layout::Timeline:
            timelineRows.assign(n, TimelineRow{});
            timelineCells.assign(total, TimelineCell{});
            break;
        }
    } catch (...) {
        return RC_NO_MEMORY;
    }
    cells_ = cells;
    // A traffic cell is one token, a period or timeline cell two. A period row with cost and 2
    // columns has 4 fixed tokens and 2 x 2 cell tokens, 8 in all.
    rowTokens_ = fixed_ + cells * (setup_.layout == Layout::Traffic ? 1 : 2);
    counter_ = 0;
    field_ = 0;
    part_ = n == 0 ? Part::Complete : Part::Rows;
    if (n != 0) {
        // Row indexes are the row positions.
        for (size_t i = 0; i < n; ++i) {
            switch (setup_.layout) {
            case Layout::Traffic: trafficRows[i].rowIndex = uint32_t(i); break;
            case Layout::Period: periodRows[i].rowIndex = uint32_t(i); break;
            case Layout::Timeline: timelineRows[i].rowIndex = uint32_t(i); break;
            }
        }
    }
    return RC_OK;
}

void TrafficReplyBody::NextRow() {
    field_ = 0;
    if (++counter_ == rowCount_)
        part_ = Part::Complete;
}

// Reads one token and stores it by its place in the row: below fixed_ it is a fixed field, from
// there on a cell token. counter_ is the row. A bad token returns before field_ moves.
int TrafficReplyBody::TakeRowToken(char*& cursor, int& remaining) {
    uint32_t fixed = fixed_;
    uint32_t row = counter_;
    if (field_ < fixed) {
        Field f = Field(fields_[field_]);
        uint32_t v32 = 0;
        uint64_t v64 = 0;
        double d = 0;
        bool ok;
        // The token's format follows from the field: 64-bit hexadecimal for counts, floating point
        // for the cost, 32-bit hexadecimal for the rest.
        if (f == Volume || f == Baseline)
            ok = TakeHex64(cursor, remaining, v64);
        else if (f == Cost)
            ok = TakeDouble(cursor, remaining, d);
        else
            ok = TakeHex32(cursor, remaining, v32);
        if (!ok)
            return RC_BAD_RESPONSE;
        switch (setup_.layout) {
        case Layout::Traffic: {
            TrafficRow& r = trafficRows[row];
            // The reply names nodes by their position in its own node table; the row keeps the id.
            if (f == NodeIndex) r.nodeId = NodeIdOf(v32);
            else if (f == DestIndex) r.mainDestId = NodeIdOf(v32);
            else if (f == Time) r.time = v32;
            else if (f == Volume) r.volume = MakeVolumeCount(v64);
            else if (f == Cost) r.cost = d;
            else if (f == Baseline) r.baseline = MakeVolumeCount(v64);
            break;
        }
        case Layout::Period: {
            PeriodRow& r = periodRows[row];
            if (f == PeriodStart) r.periodStart = v32;
            else if (f == Time) r.time = v32;
            else if (f == Volume) r.volume = MakeVolumeCount(v64);
            else if (f == Cost) r.cost = d;
            else if (f == Baseline) r.baseline = MakeVolumeCount(v64);
            break;
        }
        case Layout::Timeline: {
            TimelineRow& r = timelineRows[row];
            if (f == SlotTime) r.slotTime = v32;
            else if (f == SlotSecond) r.second = v32;
            else if (f == Volume) r.volume = MakeVolumeCount(v64);
            break;
        }
        }
        ++field_;
    } else {
        uint64_t cells = cells_;
        uint64_t t = field_ - fixed;
        switch (setup_.layout) {
        case Layout::Traffic: {
            uint64_t v;
            if (!TakeHex64(cursor, remaining, v))
                return RC_BAD_RESPONSE;
            // The cells of all rows lie in one vector, row after row: with 4 cells per row, cell 1
            // of row 2 is at 2 x 4 + 1 = 9.
            trafficCells[size_t(uint64_t(row) * cells + t)] = MakeVolumeCount(v);
            break;
        }
        case Layout::Period: {
            // Two tokens share a cell: t = 0 and 1 fill cell 0, t = 2 and 3 fill cell 1. The even
            // one is the value, the odd one the node id.
            PeriodCell& c = periodCells[size_t(uint64_t(row) * cells + t / 2)];
            if (t % 2 == 0) {
                uint64_t v;
                if (!TakeHex64(cursor, remaining, v))
                    return RC_BAD_RESPONSE;
                c.value = MakeVolumeCount(v);
            } else {
                uint32_t id;
                if (!TakeHex32(cursor, remaining, id))
                    return RC_BAD_RESPONSE;
                c.nodeId = int32_t(id);
            }
            break;
        }
        case Layout::Timeline: {
            TimelineCell& c = timelineCells[size_t(uint64_t(row) * cells + t / 2)];
            // The order inside the pair is seconds first, then volume.
            if (t % 2 == 0) {
                uint32_t s;
                if (!TakeHex32(cursor, remaining, s))
                    return RC_BAD_RESPONSE;
                c.seconds = s;
            } else {
                uint64_t v;
                if (!TakeHex64(cursor, remaining, v))
                    return RC_BAD_RESPONSE;
                c.volume = MakeVolumeCount(v);
            }
            break;
        }
        }
        ++field_;
    }
    // Tested after fixed fields as well, so a row without cells ends at its last fixed field.
    if (field_ >= rowTokens_)
        NextRow();
    return RC_OK;
}
