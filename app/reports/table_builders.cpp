/*
 * Fills a ReportTable with cell texts from a result, with a separate builder for each table
 * layout. A builder clears the table, adds its columns, then appends rows and writes cells by
 * column index, so the order of the column calls fixes the indexes used further down;
 * FillCategoryShares instead adds lines to a table its caller has begun. Category amounts are read
 * through CategoryCells, which hides how the reply arranges its columns, and go through
 * DecodeVolume before they are summed or shown. Separators, blanks and totals carry kSpecialRow so
 * that sorting leaves them at the end. Names that need a lookup outside the result come from the
 * TableSources object.
 */
#include "app/reports/table_builders.h"

#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "app/format.h"
#include "app/lookup_names.h"
#include "app/money.h"
#include "app/reports/report_texts.h"
#include "app/settings.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

namespace {

constexpr uint32_t kCmdSummaryByDay = 32834;
constexpr uint32_t kCmdDailyOverviewUsers = 32854;
constexpr uint32_t kCmdDailyOverviewSites = 32855;
// These host names only serve to measure a column's width; they are not shown as cells.
constexpr char kHostSample20[] = "www.host-name-20.com";
constexpr char kHostSample36[] = " www.a-rather-long-host-name.com.xx ";  // 34 with a blank each side

// One request flag decides the unit for the whole result: set, the amounts are volumes; clear,
// they are durations.
bool MeasuresVolume(const DVGReportData& data) { return (data.m_request.flagsA & RQA_VOLUME) != 0; }

// The buffer holds the longest case: ten digits, the percent sign and the terminator take 12 of
// the 16 bytes.
std::string ShareWithNode(unsigned share, const std::string& node) {
    char text[16];
    std::snprintf(text, sizeof text, "%u%%", share);
    return node.empty() ? std::string(text) : std::string(text) + " " + node;
}

// Top node of a cell: only a known node gives a name.
std::string TopNodeName(const DVGReportData& data, int32_t id) {
    // Id 0 stands for no node here and gives an empty name without a search.
    return id == 0 ? std::string() : NodeName(data, id);
}

// Columns of the traffic and period tables after the first: Time, Volume, optional Main
// Destination, Cost and comparison. Returns the cost column (-1 when not shown).
struct TrafficColumns {
    int mainDest = -1;
    int cost = -1;
    int comparison = -1;
};

// Expects exactly one column in the table already, because the callers write the time to column 1
// and the volume to column 2. The optional columns move up when one is missing, so their indexes
// are recorded: main destination and comparison without cost gives 3, -1 and 4.
TrafficColumns AddTrafficColumns(ReportTable& table, const ReportRequest& request, bool withMainDest) {
    TrafficColumns c;
    table.AddColumn(TXT_COL_TIME, ReportText(TXT_COL_TIME), "999,999:00:00", true);
    table.AddColumn(TXT_COL_VOLUME, ReportText(TXT_COL_VOLUME), "999,999,999,999", true);
    if (withMainDest && (request.flagsB & RQB_MAIN_DESTINATION)) {
        c.mainDest = int(table.columns.size());
        table.AddColumn(TXT_COL_MAIN_DESTINATION, ReportText(TXT_COL_MAIN_DESTINATION), kHostSample20, false);
    }
    if (request.flagsB & RQB_COST) {
        c.cost = int(table.columns.size());
        table.AddColumn(TXT_COL_COST, ReportText(TXT_COL_COST), " $1,000.00 ", true);
    }
    if (request.flagsB & RQB_COMPARISON) {
        c.comparison = int(table.columns.size());
        table.AddColumn(0, GetComparisonCaption(request), "999,999,999,999", true);
    }
    return c;
}

// Call it after the last data row, since it appends at the end. It adds two rows, the separator
// and the total, which is why the callers reserve n + 2. Without a cost column the table stays as
// it is.
void AddCostTotal(ReportTable& table, const TrafficColumns& c, double total) {
    if (c.cost < 0)
        return;
    table.AppendSeparatorRow(0, int(table.columns.size()) - 1);
    size_t row = table.AppendRow(kSpecialRow, ReportText(TXT_COL_TOTAL));
    table.SetCell(row, size_t(c.cost), FormatMoney(total));
}

// The comparison value is in the unit the request measures, unlike the Time and Volume columns,
// whose units are fixed.
std::string ComparisonText(const DVGReportData& data, VolumeCount value) {
    return MeasuresVolume(data) ? FormatVolumeKB(DecodeVolume(value)) : FormatDuration64(DecodeVolume(value));
}

void AddRatingColumns(ReportTable& table, const char* sample) {
    // Counts down from 2030 to 2027, so Productive lands in column 1 and Not Rated in column 4.
    // The builders rely on this when they write rating k to column 4 - k; the two have to change
    // together.
    for (int id = TXT_RATING_PRODUCTIVE; id >= TXT_RATING_NOT_RATED; --id)
        table.AddColumn(id, ReportText(id), sample, false);
}

// Adds up the categories of one period. Amounts are decoded first, because the sum has to be of
// real values, and the addition stops at the maximum instead of wrapping to a small total.
uint64_t PeriodSum(const CategoryCells& cells, const ByXReportData& data, uint32_t row) {
    uint64_t sum = 0;
    for (int k = 0; k < cells.Count(); ++k)
        sum = AddSaturated(sum, DecodeVolume(cells.PeriodValue(data, row, k).value));
    return sum;
}

}  // namespace

std::string TableSources::PortName(uint32_t scheme, int id) { return DefaultPortName(int(scheme), id); }

int TableSources::DatabaseVersion() { return g_dbVersion; }

// Takes two sizes that need not agree: the count is how many categories the table shows, the
// stride how many cells the reply holds per row. Only the stride may be used to find a cell. Both
// are read once, so an object made before the result changes would index with old sizes.
CategoryCells::CategoryCells(DVGReportData& data) : data_(data) {
    count_ = data.GetCategoryCount();
    if (count_ < 0)
        count_ = 0;
    stride_ = data.m_replyCategoryCount;
}

// m_columns has two meanings. With categories from the scheme, the position k is itself the id and
// m_columns says where its cells are; otherwise m_columns lists the ids and the cells lie in the
// same order. For m_columns = {2, 0} and k = 0, the first case gives id 0 in column 2, the second
// id 2 in column 0.
int32_t CategoryCells::Id(int k) const {
    if (data_.m_categoriesFromScheme)
        return k;
    return k >= 0 && k < data_.m_columnCount ? data_.m_columns[k] : -1;
}

int CategoryCells::Column(int k) const {
    if (k < 0)
        return -1;
    int column = k;
    if (data_.m_categoriesFromScheme)
        column = k < data_.m_columnCount ? data_.m_columns[k] : -1;
    // A column outside the reply's row would read a neighbouring row's cell, so it becomes -1,
    // which the value readers answer with zero.
    return column >= 0 && column < stride_ ? column : -1;
}

// Returns the value still encoded; callers pass it through DecodeVolume. A category the reply
// lacks, or a row past the end, gives 0 and so adds nothing to a sum.
VolumeCount CategoryCells::TrafficValue(const TTReportData& data, uint32_t row, int k) const {
    int column = Column(k);
    if (column < 0 || row >= data.GetRowCount())
        return 0;
    // Cells lie row after row: row 2, stride 5, column 3 is cell 13. The factors are widened
    // before multiplying, so a large result does not overflow 32 bits where size_t is wider.
    return data.GetCells()[size_t(row) * size_t(stride_) + size_t(column)];
}

PeriodCell CategoryCells::PeriodValue(const ByXReportData& data, uint32_t row, int k) const {
    int column = Column(k);
    // A missing cell also gets node id 0, which TopNodeName turns into an empty name.
    if (column < 0 || row >= data.GetRowCount())
        return PeriodCell{0, 0};
    return data.GetCells()[size_t(row) * size_t(stride_) + size_t(column)];
}

std::string NodeName(const DVGReportData& data, int32_t id) {
    const SiteNode* node = data.FindSite(id);
    if (!node)
        return std::string();
    // The name may fill its array without a terminator, so the length is limited to the array's
    // size.
    return std::string(node->name, strnlen(node->name, sizeof node->name));
}

// Expects an amount that is already decoded, unlike ComparisonText, which decodes for itself.
std::string MeasureText(const DVGReportData& data, uint64_t value) {
    return MeasuresVolume(data) ? FormatVolumeKB(value) : FormatDuration64(value);
}

// The item data of each data row is its index in the result, so a row can still be traced to its
// source after the table is sorted.
void FillNodeTable(ReportTable& table, TTReportData& result) {
    table.Clear();
    const ReportRequest& request = result.m_request;
    table.AddColumn(TXT_COL_NAME, ReportText(TXT_COL_NAME), "Administrator [Computer]", false);
    TrafficColumns c = AddTrafficColumns(table, request, true);
    uint32_t n = result.GetRowCount();
    table.rows.reserve(n + 2);
    double costTotal = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const TrafficRow& r = result.GetRows()[i];
        size_t row = table.AppendRow(int32_t(i), NodeName(result, r.nodeId));
        table.SetCell(row, 1, FormatDuration(r.time));
        table.SetCell(row, 2, FormatVolumeKB(DecodeVolume(r.volume)));
        if (c.mainDest >= 0)
            table.SetCell(row, size_t(c.mainDest), r.mainDestId ? NodeName(result, r.mainDestId) : std::string());
        if (c.cost >= 0) {
            table.SetCell(row, size_t(c.cost), FormatMoney(r.cost));
            // The total adds the costs themselves, not the formatted texts, and only when the
            // column is shown, because AddCostTotal ignores it otherwise.
            costTotal += r.cost;
        }
        if (c.comparison >= 0)
            table.SetCell(row, size_t(c.comparison), ComparisonText(result, r.baseline));
    }
    AddCostTotal(table, c, costTotal);
}

// Shows how each node's amount divides over the ratings. Amounts of 10, 30, 50 and 10 for k = 0 to
// 3 make a total of 100 and appear from column 4 back to column 1 as 10%, 30%, 50% and 10%.
void FillRatingTable(ReportTable& table, TTReportData& result) {
    table.Clear();
    table.AddColumn(TXT_COL_NAME, ReportText(TXT_COL_NAME), "Administrator [Computer]", false);
    AddRatingColumns(table, "Unproductive");
    int mainDest = -1;
    if (result.m_request.flagsB & RQB_MAIN_DESTINATION) {
        mainDest = int(table.columns.size());
        table.AddColumn(TXT_COL_MAIN_DESTINATION, ReportText(TXT_COL_MAIN_DESTINATION), kHostSample20, false);
    }
    CategoryCells cells(result);
    // There are only four rating columns. A fifth category would be written to column 4 - 4 = 0
    // and replace the name.
    int ratings = cells.Count() < 4 ? cells.Count() : 4;
    uint32_t n = result.GetRowCount();
    table.rows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const TrafficRow& r = result.GetRows()[i];
        size_t row = table.AppendRow(int32_t(i), NodeName(result, r.nodeId));
        uint64_t total = 0;
        // The total takes in all categories, also those past the fourth that have no column of
        // their own.
        for (int k = 0; k < cells.Count(); ++k)
            total = AddSaturated(total, DecodeVolume(cells.TrafficValue(result, i, k)));
        // Rating k's share goes under the column headed by its own name.
        for (int k = 0; k < ratings; ++k)
            table.SetCell(row, size_t(4 - k), ShareText(DecodeVolume(cells.TrafficValue(result, i, k)), total));
        if (mainDest >= 0)
            table.SetCell(row, size_t(mainDest), r.mainDestId ? NodeName(result, r.mainDestId) : std::string());
    }
}

// One row per period, with the same columns as the node table except the main destination. The
// command decides both the first header and whether the period start is written as a day or as an
// hour, so the two stay in step.
void FillPeriodTable(ReportTable& table, ByXReportData& result) {
    table.Clear();
    bool byDay = result.m_request.commandId == kCmdSummaryByDay;
    int first = byDay ? TXT_COL_DAY : TXT_COL_HOUR;
    table.AddColumn(first, ReportText(first), " 22/22/22 ", false);
    TrafficColumns c = AddTrafficColumns(table, result.m_request, false);
    uint32_t n = result.GetRowCount();
    table.rows.reserve(n + 2);
    double costTotal = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const PeriodRow& r = result.GetRows()[i];
        size_t row = table.AppendRow(int32_t(i), byDay ? FormatDay(r.periodStart) : FormatHour(r.periodStart));
        table.SetCell(row, 1, FormatDuration(r.time));
        table.SetCell(row, 2, FormatVolumeKB(DecodeVolume(r.volume)));
        if (c.cost >= 0) {
            table.SetCell(row, size_t(c.cost), FormatMoney(r.cost));
            costTotal += r.cost;
        }
        if (c.comparison >= 0)
            table.SetCell(row, size_t(c.comparison), ComparisonText(result, r.baseline));
    }
    AddCostTotal(table, c, costTotal);
}

// Like the rating table, but by period, and each cell also names the top node of its rating in
// that period, for example "40% name". A cell with node id 0 shows the percentage alone.
void FillRatingOverview(ReportTable& table, ByXReportData& result) {
    table.Clear();
    uint32_t command = result.m_request.commandId;
    bool daily = command == kCmdDailyOverviewUsers || command == kCmdDailyOverviewSites;
    int first = daily ? TXT_COL_DATE : TXT_COL_HOUR;
    table.AddColumn(first, ReportText(first), " 22/22/22 ", false);
    AddRatingColumns(table, "99% User[MACHINE]");
    CategoryCells cells(result);
    int ratings = cells.Count() < 4 ? cells.Count() : 4;
    uint32_t n = result.GetRowCount();
    table.rows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const PeriodRow& r = result.GetRows()[i];
        size_t row = table.AppendRow(int32_t(i), daily ? FormatDay(r.periodStart) : FormatHour(r.periodStart));
        uint64_t total = 0;
        // Unlike in FillRatingTable, the total covers just the ratings that are shown. It has to
        // be complete before the next loop can work out any share.
        for (int k = 0; k < ratings; ++k)
            total = AddSaturated(total, DecodeVolume(cells.PeriodValue(result, i, k).value));
        for (int k = 0; k < ratings; ++k) {
            PeriodCell cell = cells.PeriodValue(result, i, k);
            table.SetCell(row, size_t(4 - k),
                          ShareWithNode(SharePercent(DecodeVolume(cell.value), total), TopNodeName(result, cell.nodeId)));
        }
    }
}

// Condenses all periods into four lines, one per rating, each with its part of the grand total. An
// empty result leaves the headers without rows.
void FillOverview(ReportTable& table, ByXReportData& result) {
    table.Clear();
    table.AddColumn(TXT_COL_RATING, ReportText(TXT_COL_RATING), " Unproductive ", false);
    table.AddColumn(TXT_COL_SHARE, ReportText(TXT_COL_SHARE), "  Share  ", true);
    table.AddColumn(TXT_COL_TOP_TALKER, ReportText(TXT_COL_TOP_TALKER), kHostSample36, false);
    uint32_t n = result.GetRowCount();
    if (n == 0)
        return;
    CategoryCells cells(result);
    uint64_t sums[4] = {};
    uint64_t total = 0;
    for (uint32_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k) {
            uint64_t v = DecodeVolume(cells.PeriodValue(result, i, k).value);
            sums[k] = AddSaturated(sums[k], v);
            total = AddSaturated(total, v);
        }
    for (int k = 0; k < 4; ++k) {
        // Needs the four rating ids to be consecutive and in category order: k = 2 gives 2029,
        // Unproductive. The item data is the rating, not a result row.
        size_t row = table.AppendRow(k, ReportText(TXT_RATING_NOT_RATED + k));
        table.SetCell(row, 1, ShareText(sums[k], total));
        // The share covers all periods, whereas the node is the one in the first result row.
        table.SetCell(row, 2, TopNodeName(result, cells.PeriodValue(result, 0, k).nodeId));
    }
}

// The same summary as FillOverview, but over however many categories the result has, with names
// from the sources and the lines sorted by share at the end.
void FillCategoryOverview(ReportTable& table, ByXReportData& result, TableSources& sources) {
    sources.PrepareCategories();
    table.Clear();
    table.AddColumn(TXT_COL_CATEGORIES, ReportText(TXT_COL_CATEGORIES), " abcdefg.Recreation/Travel ", false);
    table.AddColumn(TXT_COL_SHARE, ReportText(TXT_COL_SHARE), "  Share  ", true);
    table.AddColumn(TXT_COL_TOP_TALKER, ReportText(TXT_COL_TOP_TALKER), kHostSample36, false);
    uint32_t n = result.GetRowCount();
    if (n == 0)
        return;
    CategoryCells cells(result);
    // Sized by the category count, so a result without categories gives an empty vector and the
    // loops below do nothing.
    std::vector<uint64_t> sums(size_t(cells.Count()), 0);
    uint64_t total = 0;
    for (uint32_t i = 0; i < n; ++i)
        for (int k = 0; k < cells.Count(); ++k) {
            uint64_t v = DecodeVolume(cells.PeriodValue(result, i, k).value);
            sums[size_t(k)] = AddSaturated(sums[size_t(k)], v);
            total = AddSaturated(total, v);
        }
    for (int k = 0; k < cells.Count(); ++k) {
        // Categories without any amount get no line. They added nothing to the total, so the other
        // shares are unaffected.
        if (sums[size_t(k)] == 0)
            continue;
        std::string name;
        sources.CategoryName(cells.Id(k), name);
        // The item data is the position k, not the category id; cells.Id(k) leads from one to the
        // other.
        size_t row = table.AppendRow(k, name);
        table.SetCell(row, 1, ShareText(sums[size_t(k)], total));
        table.SetCell(row, 2, TopNodeName(result, cells.PeriodValue(result, 0, k).nodeId));
    }
    // Sorting comes last, when every share is in place, and also records column 1 as the table's
    // sort column.
    SortTableByColumn(table, 1);
}

// Appends one line per category and writes only the two columns it is given, so two results can be
// placed in one table with their shares side by side. Returns the total its percentages are based
// on.
uint64_t FillCategoryShares(ReportTable& table, ByXReportData& result, int shareColumn, int topColumn,
                            TableSources& sources) {
    CategoryCells cells(result);
    uint32_t n = result.GetRowCount();
    uint64_t total = 0;
    for (uint32_t i = 0; i < n; ++i)
        total = AddSaturated(total, PeriodSum(cells, result, i));
    // Raised to 1 when there is no amount, and returned that way, so the caller's total is never
    // 0.
    uint64_t counted = total == 0 ? 1 : total;
    for (int k = 0; k < cells.Count(); ++k) {
        size_t row = table.AppendRow(k, sources.PortName(result.m_request.colorScheme, cells.Id(k)));
        if (n == 0)
            continue;  // no rows: neither share nor top node
        PeriodCell cell = cells.PeriodValue(result, 0, k);
        uint64_t amount = DecodeVolume(cell.value);
        char text[96];
        // The measure is padded on the left to 8 characters, so a 5-character text gets three
        // blanks after the dash. snprintf cuts anything beyond the buffer.
        std::snprintf(text, sizeof text, "%u%% - %8s", SharePercent(amount, counted),
                      MeasureText(result, amount).c_str());
        table.SetCell(row, size_t(shareColumn), text);
        table.SetCell(row, size_t(topColumn), TopNodeName(result, cell.nodeId));
    }
    return counted;
}

// The report kind chooses both the layout and the class the result is cast to. The cast is not
// checked at run time, so the kind has to match the object's real class. A kind not handled here
// leaves the table without columns, and second matters only for kind 9.
void FillTrafficTypeTable(ReportTable& table, DVGReportData& result, DVGReportData* second, TableSources& sources) {
    table.Clear();
    uint32_t scheme = result.m_request.colorScheme;
    uint32_t kind = result.m_request.reportKind;
    if (kind == 2) {
        auto& tt = static_cast<TTReportData&>(result);
        CategoryCells cells(tt);
        table.AddCatalogueColumn(TXT_COL_NAME);
        // The captions are port names rather than table texts, hence header id 0. Every category
        // gets a column, in the order the cells are written below.
        for (int k = 0; k < cells.Count(); ++k)
            table.AddColumn(0, sources.PortName(scheme, cells.Id(k)), "      999999.99 ", true);
        uint32_t n = tt.GetRowCount();
        table.rows.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            size_t row = table.AppendRow(int32_t(i), NodeName(tt, tt.GetRows()[i].nodeId));
            // Column 0 holds the name, so category k goes to column k + 1.
            for (int k = 0; k < cells.Count(); ++k)
                table.SetCell(row, size_t(k + 1), MeasureText(tt, DecodeVolume(cells.TrafficValue(tt, i, k))));
        }
    } else if (kind == 4 || kind == 5) {
        auto& bx = static_cast<ByXReportData&>(result);
        CategoryCells cells(bx);
        table.AddCatalogueColumn(TXT_COL_TIME);
        for (int k = 0; k < cells.Count(); ++k)
            table.AddColumn(0, sources.PortName(scheme, cells.Id(k)), "      999999.99 ", true);
        uint32_t n = bx.GetRowCount();
        table.rows.reserve(n);
        for (uint32_t i = 0; i < n; ++i) {
            // These rows keep item data 0: no popup of theirs needs the period back.
            size_t row = table.AppendRow(0, FormatDateTime(bx.GetRows()[i].periodStart));
            // Each period is its own whole: the percentages in a row relate to that period's
            // amount, not to the entire report.
            uint64_t total = PeriodSum(cells, bx, i);
            for (int k = 0; k < cells.Count(); ++k) {
                PeriodCell cell = cells.PeriodValue(bx, i, k);
                table.SetCell(row, size_t(k + 1), ShareWithNode(SharePercent(DecodeVolume(cell.value), total),
                                                                 TopNodeName(bx, cell.nodeId)));
            }
        }
    } else if (kind == 9) {
        auto& bx = static_cast<ByXReportData&>(result);
        // A second result of another kind is ignored, and the table then takes the single layout
        // below.
        if (second && second->m_request.reportKind == 9) {
            auto& bx2 = static_cast<ByXReportData&>(*second);
            table.AddCatalogueColumn(TXT_COL_NAME);
            table.AddCatalogueColumn(TXT_COL_SHARE_IP);
            table.AddCatalogueColumn(TXT_COL_SHARE_IPX);
            table.AddCatalogueColumn(TXT_COL_TOP_TALKER);
            // The first result fills share column 1 and the second, on lines added below, column
            // 2; both put the top node in column 3. Each percentage relates to its own result's
            // total.
            uint64_t ip = FillCategoryShares(table, bx, 1, 3, sources);
            uint64_t ipx = FillCategoryShares(table, bx2, 2, 3, sources);
            // The two totals are compared with their sum: 300 and 100 make 400, shown as 75% and
            // 25%.
            uint64_t sum = AddSaturated(ip, ipx);
            table.AppendSeparatorRow(0, 3);
            // The blank rows are special rows too. An ordinary blank row would be sorted in among
            // the categories.
            table.AppendRow(kSpecialRow);
            size_t r = table.AppendRow(kSpecialRow, ReportText(TXT_TOTAL_FOR_IP));
            table.SetCell(r, 1, MeasureText(bx, ip));
            table.SetCell(r, 2, ShareText(ip, sum));
            r = table.AppendRow(kSpecialRow, ReportText(TXT_TOTAL_FOR_IPX));
            table.SetCell(r, 1, MeasureText(bx, ipx));
            table.SetCell(r, 2, ShareText(ipx, sum));
            table.AppendRow(kSpecialRow);
            r = table.AppendRow(kSpecialRow, ReportText(TXT_GRAND_TOTAL));
            table.SetCell(r, 1, MeasureText(bx, sum));
        } else {
            table.AddCatalogueColumn(TXT_COL_NAME);
            table.AddCatalogueColumn(scheme == 6 ? TXT_COL_SHARE_IP : TXT_COL_SHARE_IPX);
            table.AddCatalogueColumn(TXT_COL_TOP_TALKER);
            uint64_t total = FillCategoryShares(table, bx, 1, 2, sources);
            table.AppendSeparatorRow(0, 2);
            size_t r = table.AppendRow(kSpecialRow, ReportText(scheme == 6 ? TXT_TOTAL_FOR_IP : TXT_TOTAL_FOR_IPX));
            table.SetCell(r, 1, MeasureText(bx, total));
        }
    }
}

// Lists the nodes of the result itself, one row each, with the index in m_sites as item data.
void FillIpTable(ReportTable& table, IPReportData& result, TableSources& sources) {
    table.Clear();
    table.AddColumn(TXT_COL_IP, ReportText(TXT_COL_IP), "255.", false, 5);
    table.AddColumn(TXT_COL_MAC, ReportText(TXT_COL_MAC), "FF-", false, 8);
    table.AddColumn(TXT_COL_COMPUTER, ReportText(TXT_COL_COMPUTER), " VeryLongComputerName ", false);
    table.AddColumn(TXT_COL_CARD_MAKER, ReportText(TXT_COL_CARD_MAKER), " NetworkCardManufacturerName ", false);
    // Without a node array the count is taken as 0, so the loop does not touch a null pointer.
    int n = result.m_sites ? result.m_sitesRead : 0;
    table.rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const SiteNode& node = result.m_sites[i];
        unsigned char ip[4];
        // Copying the bytes prints the address in the order it lies in memory, whatever the
        // machine's byte order: bytes 192, 168, 0, 1 read as 192.168.0.1.
        std::memcpy(ip, &node.ipAddress, 4);
        char text[64];
        std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
        size_t row = table.AppendRow(i, text);
        const unsigned char* m = node.mac;
        // The buffer can be used again because AppendRow took the address as a string of its own.
        std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
        table.SetCell(row, 1, text);
        table.SetCell(row, 2, std::string(node.name, strnlen(node.name, sizeof node.name)));
        std::string vendor = sources.MacVendor(m);
        // Keeps an overlong maker name to 260 bytes.
        if (vendor.size() > 260)
            vendor.resize(260);
        table.SetCell(row, 3, vendor);
    }
}

// Each event refers to two nodes: firstId gives the name, secondId the site. The category is not
// part of the event; it is found through the site's node.
void FillBlockedTable(ReportTable& table, EventReportData& result, TableSources& sources) {
    sources.PrepareCategories();
    table.Clear();
    table.AddCatalogueColumn(TXT_COL_NAME);
    table.AddCatalogueColumn(TXT_COL_TIME);
    table.AddCatalogueColumn(TXT_COL_SITE);
    table.AddCatalogueColumn(TXT_COL_CATEGORY);
    uint32_t n = result.GetRowCount();
    table.rows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const EventRow& e = result.GetRows()[i];
        size_t row = table.AppendRow(int32_t(i), NodeName(result, e.firstId));
        table.SetCell(row, 1, FormatDateTime(e.time));
        table.SetCell(row, 2, NodeName(result, e.secondId));
        std::string category;
        // A site the result does not hold has no category to ask for, and its cell stays empty.
        if (const SiteNode* site = result.FindSite(e.secondId))
            sources.CategoryName(site->category, category);
        table.SetCell(row, 3, category);
    }
}

void FillLoginTable(ReportTable& table, EventReportData& result) {
    table.Clear();
    table.AddCatalogueColumn(TXT_COL_TIME);
    table.AddCatalogueColumn(TXT_COL_GROUP);
    uint32_t n = result.GetRowCount();
    table.rows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const EventRow& e = result.GetRows()[i];
        size_t row = table.AppendRow(int32_t(i), FormatDateTime(e.time));
        // Ids -1 and 0 are fixed access levels with texts of their own and must be tested before
        // the lookup, which is meant for real group nodes.
        std::string group = e.firstId == -1  ? ReportText(TXT_ADMINISTRATOR_RW)
                            : e.firstId == 0 ? ReportText(TXT_GLOBAL_READ_ONLY)
                                             : NodeName(result, e.firstId);
        table.SetCell(row, 1, group);
    }
}

// Here the request's comparisonPeriod switches between two layouts: 1 gives the detailed columns
// with recipient, time and duration, any other value the counts of mails out and in. Both start
// with the sender, so the first cell is filled before the choice is made.
void FillMailTable(ReportTable& table, SmtpReportData& result) {
    table.Clear();
    bool detail = result.m_request.comparisonPeriod == 1;
    uint32_t n = result.GetRowCount();
    // The fields may lack a terminator. The size is passed in because inside the lambda text is
    // only a pointer, and sizeof would give the pointer's size.
    auto field = [](const char* text, size_t size) { return std::string(text, strnlen(text, size)); };
    if (detail) {
        // The order of this list fixes the cell numbers in the row loop: Time is column 2,
        // Duration column 4.
        for (int id : {TXT_COL_FROM, TXT_COL_TO, TXT_COL_TIME, TXT_COL_VOLUME, TXT_COL_DURATION})
            table.AddCatalogueColumn(id);
    } else {
        for (int id : {TXT_COL_NAME, TXT_COL_EMAIL_OUT, TXT_COL_EMAIL_IN, TXT_COL_VOLUME})
            table.AddCatalogueColumn(id);
    }
    table.rows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        const MailRow& m = result.GetRows()[i];
        size_t row = table.AppendRow(int32_t(i), field(m.sender, sizeof m.sender));
        if (detail) {
            table.SetCell(row, 1, field(m.recipient, sizeof m.recipient));
            table.SetCell(row, 2, FormatDateTime(m.time));
            // Mail volumes are formatted as they stand, without the DecodeVolume step of the
            // traffic rows.
            table.SetCell(row, 3, FormatVolumeKB(m.volume));
            table.SetCell(row, 4, FormatDuration(m.duration));
        } else {
            table.SetCell(row, 1, std::to_string(m.sent));
            table.SetCell(row, 2, std::to_string(m.received));
            table.SetCell(row, 3, FormatVolumeKB(m.volume));
        }
    }
}
