// Reply grammar of the traffic reports after the node table: "TrafficTypes" with the column
// categories, "Rows" with the row count, then the rows of the kind. Portable.
//   traffic (kinds 1, 2): node index, main destination index, time, volume, [cost], [baseline],
//                         k cells
//   period (kinds 4, 5, 9): period start, time, volume, [cost], [baseline], k {value, node id}
//   timeline (kind 6): slot time, second number, volume, k x S {seconds, volume}
#pragma once
#include <cstdint>
#include <vector>

#include "client/reply_body.h"
#include "client/rows.h"

class TrafficReplyBody : public ReplyBody {
public:
    enum class Layout { Traffic, Period, Timeline };
    struct Setup {
        Layout layout = Layout::Traffic;
        uint32_t flagsB = 0;             // cost and baseline columns
        bool categoriesFromScheme = true;
        int schemeCategoryCount = 0;     // entries of the column list when from the scheme
        const NodeTableView* nodes = nullptr;
    };

    // Clears everything and starts before "TrafficTypes".
    void Begin(const Setup& setup);
    int Feed(char*& cursor, int& remaining) override;
    bool IsComplete() const override { return part_ == Part::Complete; }
    // 3 traffic types, 4 rows keyword, 5 rows, 6 complete.
    int State() const;

    uint32_t RowCount() const { return rowCount_; }
    // k: traffic-type columns of the reply.
    int ColumnCount() const { return int(k_); }
    // Column list: by category (from the scheme) or by column position; -1 where unnamed.
    const std::vector<int>& ColumnList() const { return columns_; }

    std::vector<TrafficRow> trafficRows;
    std::vector<VolumeCount> trafficCells;    // k per row
    std::vector<PeriodRow> periodRows;
    std::vector<PeriodCell> periodCells;      // k per row
    std::vector<TimelineRow> timelineRows;
    std::vector<TimelineCell> timelineCells;  // k x S per slot

private:
    enum class Part { TypesKeyword, TypesCount, TypesList, RowsKeyword, RowsCount, Rows, Complete };

    int TakeTypes(char*& cursor, int& remaining);
    int AllocateRows();
    int TakeRowToken(char*& cursor, int& remaining);
    void NextRow();
    int32_t NodeIdOf(uint32_t position) const;
    uint64_t CellsPerRow() const;

    Setup setup_;
    Part part_ = Part::TypesKeyword;
    uint32_t k_ = 0;
    uint32_t counter_ = 0;  // category numbers read, or the current row
    uint32_t rowCount_ = 0;
    uint64_t field_ = 0;    // next token within the row: fixed fields, then cell tokens
    std::vector<int> columns_;
    unsigned char fields_[8] = {};  // the fixed fields of a row, in order
    uint32_t fixed_ = 0;
    uint64_t cells_ = 0;            // cells per row, once the rows are allocated
    uint64_t rowTokens_ = 0;        // tokens per row
};
