// The report table as plain data: columns and rows of cell texts with their item data, as the
// builders make them and the list control shows them. Also what every builder shares: the column
// catalogue, the special rows, the share rule, cell texts and sorting by a column.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "client/report_request.h"
#include "client/rows.h"

// Item data of separator, blank, subtotal and total rows: they always sort last.
constexpr int32_t kSpecialRow = -1;

struct TableColumn {
    int headerId = 0;        // string id of the header, 0 for a caption not from the table
    std::string header;
    // The width is the measured width of sample, repeat times, plus that of extraSample.
    std::string sample;
    int repeat = 1;
    std::string extraSample;
    bool rightAligned = false;
};

struct TableRow {
    int32_t itemData = 0;
    // The result row an access-log line shows (its item data is -1 like every access-log row);
    // -1 for the other tables and for separator and subtotal lines.
    int32_t logRow = -1;
    std::vector<std::string> cells;  // one per column; short vectors read as empty cells
    const std::string& Cell(size_t column) const;
};

struct ReportTable {
    std::vector<TableColumn> columns;
    std::vector<TableRow> rows;
    int sortColumn = -1;
    int descending = 0;

    // Clears rows and columns (the sort state stays, as the control keeps it).
    void Clear();
    // Appends a column from the catalogue.
    void AddCatalogueColumn(int headerId);
    // Appends a column built by hand.
    void AddColumn(int headerId, std::string header, std::string sample, bool rightAligned, int repeat = 1);
    // Appends a row and returns its index; cells sized to the column count.
    size_t AppendRow(int32_t itemData, std::string firstCell = std::string());
    void SetCell(size_t row, size_t column, std::string text);
    // A separator row: the separator text in columns first to last (inclusive, clamped to the
    // columns), item data -1. An empty range still appends the row.
    size_t AppendSeparatorRow(int first, int last);
};

// 126 full stops.
const std::string& SeparatorText();

// The catalogue entry of a header id (header text, width sample, alignment).
TableColumn CatalogueColumn(int headerId);

// The 24 header ids a column can be sorted by, in their search order.
extern const int g_sortableHeaderIds[24];
// The first sortable id whose text equals header exactly; 0 for none.
int HeaderIdOfText(const std::string& header);

// "%u%%" of (part * 100 + total / 2) / total, unsigned 64-bit, a total of 0 counting as 1; never
// above 100.
unsigned SharePercent(uint64_t part, uint64_t total);
std::string ShareText(uint64_t part, uint64_t total);
// Sum that stops at the largest value instead of wrapping.
uint64_t AddSaturated(uint64_t a, uint64_t b);

// Local-time texts of a time in seconds: "" when the C library cannot convert it.
std::string FormatLocalTime(int64_t time, const char* pattern);
std::string FormatDateTime(int64_t time);  // "%m/%d/%y %X"
std::string FormatDay(int64_t time);       // "%x"
std::string FormatHour(int64_t time);      // "%X"

// The caption of the comparison column from the request's comparison period: "Previous Day",
// "Previous Week", "Previous Month", or the comparison date (period 3); any other period keeps
// the text of the previous call.
const std::string& GetComparisonCaption(const ReportRequest& request);

// How a column sorts, from its header id and the text of row 0 in it.
struct SortRule {
    enum Kind { None, Text, Number } kind = None;
    bool descending = false;
};
SortRule PickSortRule(int headerId, const std::string& row0Text);

// atoi's reading (leading blanks, a sign, digits), saturated instead of overflowing.
int64_t LeadingNumber(const std::string& text);

// One row's key in the sort column, taken out before the sort so that the comparison never reads
// cells while rows move.
struct SortKey {
    bool special = false;  // item data -1: behind every other row
    uint32_t position = 0; // place before the sort: ties keep their order
    int64_t number = 0;
    std::string text;
};
SortKey MakeSortKey(const SortRule& rule, bool special, uint32_t position, const std::string& cell);
// Strict order of two keys under a rule (true: a goes before b).
bool SortKeyLess(const SortRule& rule, const SortKey& a, const SortKey& b);

// The order of the rows after a sort by a column under a rule (the order SortKeyLess gives):
// entry i is the old place of the row that goes to place i. Keys are made once per row.
std::vector<uint32_t> SortedRowOrder(const std::vector<const TableRow*>& rows, size_t column, const SortRule& rule);

// Sorts the rows of a table by a column as the list control does: records the column, picks the
// rule from the column's header; special rows stay last in their order. Returns whether there
// were rows (a column that cannot be sorted by changes nothing but is still recorded).
int SortTableByColumn(ReportTable& table, int column);
