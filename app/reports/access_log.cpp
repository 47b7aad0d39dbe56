/*
 * Builds the access-log table from the result rows. AccessLogLayoutOf chooses columns and grouping
 * levels for a sort order, and FillAccessLog then runs one of three passes: plain rows, detail
 * rows with subtotals, or one summary row per group. GetBreakLevel tells the passes where groups
 * end, and a set of hidden flags leaves repeated key cells blank. The rows must already be sorted
 * by the same order, because a row is compared only with the one before it or with the first of
 * its group.
 */
#include "app/reports/access_log.h"

#include <string>

#include "app/format.h"
#include "app/reports/report_texts.h"
#include "app/reports/table_builders.h"
#include "client/report_event_data.h"

int AccessLogHeaderId(AccessLogColumnKind kind) {
    static const int ids[kLogColumnKinds] = {
        TXT_COL_NAME, TXT_COL_CATEGORY, TXT_COL_SITE, TXT_COL_TIME, TXT_COL_URL,
        TXT_COL_VOLUME, TXT_COL_DURATION, TXT_COL_FIRST_ACCESS, TXT_COL_LAST_ACCESS, TXT_COL_HITS,
    };
    return kind >= 0 && kind < kLogColumnKinds ? ids[kind] : 0;
}

AccessLogLayout AccessLogLayoutOf(uint32_t order, bool detail, int databaseVersion) {
    AccessLogLayout l;
    // Any other database version gets these three columns whatever the order, and is never
    // grouped.
    if (databaseVersion != 3) {
        l.columns = {kLogName, kLogTime, kLogUrl};
        return l;
    }
    if (order == 0 || order == 1) {
        l.columns = {kLogName, kLogTime, kLogUrl, kLogVolume, kLogDuration};
        return l;
    }
    switch (order) {
    case 2:
        l.columns = {kLogName, kLogCategory, kLogSite};
        // The numbers GetBreakLevel returns are indexes into this list, so the two must change
        // together. For order 2 level 0 is the site, 1 the category and 2 the name.
        l.levels = {kLogSite, kLogCategory, kLogName};
        break;
    case 3:
        l.columns = {kLogName, kLogSite, kLogCategory};
        l.levels = {kLogSite, kLogName};
        break;
    case 4:
        l.columns = {kLogSite, kLogCategory, kLogName};
        l.levels = {kLogName, kLogSite};
        break;
    case 5:
        l.columns = {kLogCategory, kLogSite, kLogName};
        l.levels = {kLogName, kLogSite, kLogCategory};
        break;
    default:
        // With no columns Put drops every cell, so Plain adds rows without content.
        return l;  // no columns
    }
    // Each grouped order has three key columns, so in detail the volume lands at index 5 and the
    // duration at 6, where AppendSubtotal writes them.
    if (detail)
        l.columns.insert(l.columns.end(), {kLogTime, kLogUrl, kLogVolume, kLogDuration});
    else
        l.columns.insert(l.columns.end(), {kLogFirstAccess, kLogLastAccess, kLogHits, kLogVolume});
    l.grouped = true;
    l.summary = !detail;
    return l;
}

int GetBreakLevel(uint32_t order, int32_t userA, int32_t siteA, int categoryA, int32_t userB, int32_t siteB,
                  int categoryB) {
    // Keys are tested from the outermost inward, so the first difference is the highest level.
    // Under order 2, rows with the same user but different categories give 1, which ends levels 0
    // and 1 together.
    switch (order) {
    case 1:
        return userA != userB ? 0 : -1;
    case 2:
        if (userA != userB) return 2;
        if (categoryA != categoryB) return 1;
        return siteA != siteB ? 0 : -1;
    // The category is left out because it is looked up from the site: equal sites have equal
    // categories.
    case 3:
        if (userA != userB) return 1;
        return siteA != siteB ? 0 : -1;
    case 4:
        if (siteA != siteB) return 1;
        return userA != userB ? 0 : -1;
    case 5:
        if (categoryA != categoryB) return 2;
        if (siteA != siteB) return 1;
        return userA != userB ? 0 : -1;
    default:
        return -1;
    }
}

namespace {

// The sums of one grouping level since its last subtotal. Summary uses only the volume of the
// first one.
struct Accumulator {
    uint64_t volume = 0;
    uint64_t duration = 0;
};

class AccessLogBuilder {
public:
    AccessLogBuilder(ReportTable& table, UrlReportData& result, TableSources& sources, const AccessLogLayout& layout)
        : table_(table), result_(result), sources_(sources), layout_(layout) {
        for (size_t i = 0; i < layout.columns.size(); ++i)
            columnOf_[layout.columns[i]] = int(i);
    }

    // The zero hits and the null first row never show, because ungrouped layouts have no columns
    // for them.
    void Plain() {
        for (uint32_t i = 0; i < result_.GetRowCount(); ++i)
            AppendRow(i, nullptr, 0, 0);
    }

    void Detail() {
        uint32_t n = result_.GetRowCount();
        for (uint32_t i = 0; i < n; ++i) {
            if (i > 0) {
                // All keys are hidden first, then AppendSubtotal reveals those of the levels it
                // closes. The next row so prints only the keys of groups that begin with it.
                // Without a break the loop does not run and all keys stay blank.
                ShowGroupKeys(false);
                int d = Break(i - 1, i);
                for (int level = 0; level <= d; ++level)
                    AppendSubtotal(level);
            }
            AppendRow(i, nullptr, 0, 0);
            // Each row counts at every level, and a subtotal resets only its own, so the outer
            // sums run on across inner groups.
            for (Accumulator& a : acc_) {
                a.volume = AddSaturated(a.volume, Row(i).volume);
                a.duration = AddSaturated(a.duration, Row(i).duration);
            }
        }
        if (n == 0)
            return;
        // The last row has no successor to reveal a break, so all levels are closed here.
        for (int level = 0; level < int(layout_.levels.size()); ++level)
            AppendSubtotal(level);
    }

    void Summary() {
        uint32_t n = result_.GetRowCount();
        uint32_t groupFirst = 0;
        uint32_t hits = 0;
        for (uint32_t i = 0; i < n; ++i) {
            // The comparison is with the first row of the running group. Any break, even at level
            // 0, ends it.
            if (i == 0 || Break(groupFirst, i) < 0) {
                ++hits;
                acc_[0].volume = AddSaturated(acc_[0].volume, Row(i).volume);
            } else {
                WriteGroup(groupFirst, i - 1, hits);
                groupFirst = i;
                hits = 1;
                // Set, not added: row i already belongs to the new group.
                acc_[0].volume = Row(i).volume;
            }
        }
        if (n > 0)
            WriteGroup(groupFirst, n - 1, hits);
    }

private:
    const UrlRow& Row(uint32_t i) const { return result_.GetRows()[i]; }

    int CategoryOf(const UrlRow& r) const {
        const SiteNode* site = result_.FindSite(r.siteId);
        // -1 marks a site that is not found; AppendRow then leaves the category name empty.
        return site ? site->category : -1;
    }

    int Break(uint32_t a, uint32_t b) const {
        const UrlRow& ra = Row(a);
        const UrlRow& rb = Row(b);
        return GetBreakLevel(order_, ra.userId, ra.siteId, CategoryOf(ra), rb.userId, rb.siteId, CategoryOf(rb));
    }

    void ShowGroupKeys(bool shown) {
        for (AccessLogColumnKind k : layout_.levels)
            hidden_[k] = !shown;
    }

    void ShowLevelsUpTo(int d) {
        for (int level = 0; level <= d && level < int(layout_.levels.size()); ++level)
            hidden_[layout_.levels[size_t(level)]] = false;
    }

    // A cell is dropped when the layout lacks its column or its key is hidden, so AppendRow can
    // offer every kind without knowing the layout.
    void Put(size_t row, AccessLogColumnKind kind, std::string text) {
        int column = columnOf_[kind];
        if (column >= 0 && !hidden_[kind])
            table_.SetCell(row, size_t(column), std::move(text));
    }

    // In a summary, index is the group's last row and first its first row. They supply the last
    // and first access times, while the keys are the same in both.
    void AppendRow(uint32_t index, const UrlRow* first, uint32_t hits, uint64_t groupVolume) {
        const UrlRow& r = Row(index);
        size_t row = table_.AppendRow(kSpecialRow);
        table_.rows[row].logRow = int32_t(index);
        Put(row, kLogName, NodeName(result_, r.userId));
        Put(row, kLogSite, NodeName(result_, r.siteId));
        // Tested here as well as in Put, to spare the category lookup when the cell would be
        // dropped.
        if (columnOf_[kLogCategory] >= 0 && !hidden_[kLogCategory]) {
            std::string name;
            int category = CategoryOf(r);
            if (category >= 0)
                sources_.CategoryName(category, name);
            Put(row, kLogCategory, name);
        }
        Put(row, kLogTime, FormatDateTime(r.time));
        if (r.url)
            Put(row, kLogUrl, r.url);
        Put(row, kLogDuration, FormatDuration(r.duration));
        Put(row, kLogVolume, FormatVolumeKB(layout_.summary ? groupVolume : r.volume));
        if (first)
            Put(row, kLogFirstAccess, FormatDateTime(first->time));
        Put(row, kLogLastAccess, FormatDateTime(r.time));
        Put(row, kLogHits, std::to_string(hits));
    }

    void AppendSubtotal(int level) {
        int column = columnOf_[layout_.levels[size_t(level)]];
        // The line starts just right of the level's key column. Under order 2, level 0 is the site
        // in column 2, so it spans columns 3 to 6.
        table_.AppendSeparatorRow(column + 1, int(layout_.columns.size()) - 1);
        size_t row = table_.AppendRow(kSpecialRow);
        table_.SetCell(row, 5, FormatVolumeKB(acc_[level].volume));
        table_.SetCell(row, 6, FormatDuration64(acc_[level].duration));
        acc_[level] = Accumulator{};
        // The next data row begins a new group at this level and has to name it.
        hidden_[layout_.levels[size_t(level)]] = false;
    }

    void WriteGroup(uint32_t first, uint32_t last, uint32_t hits) {
        if (written_) {
            ShowGroupKeys(false);
            // Only keys up to the break level are shown. Under order 2, a new site with the same
            // user and category shows the site alone.
            ShowLevelsUpTo(Break(earlierFirst_, first));
        } else {
            ShowGroupKeys(true);
        }
        AppendRow(last, &Row(first), hits, acc_[0].volume);
        written_ = true;
        earlierFirst_ = first;
    }

public:
    // Has to be set before Detail or Summary runs: with 0, GetBreakLevel finds no breaks and all
    // rows fall into one group.
    uint32_t order_ = 0;

private:
    ReportTable& table_;
    UrlReportData& result_;
    TableSources& sources_;
    // Held by reference, so the layout must outlive the builder.
    const AccessLogLayout& layout_;
    int columnOf_[kLogColumnKinds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool hidden_[kLogColumnKinds] = {};
    // One for each level; the deepest layouts have three.
    Accumulator acc_[3];
    bool written_ = false;
    uint32_t earlierFirst_ = 0;
};

}  // namespace

void FillAccessLog(ReportTable& table, UrlReportData& result, const ReportRequest& viewRequest,
                   TableSources& sources) {
    int version = sources.DatabaseVersion();
    uint32_t order = viewRequest.subMode;
    bool detail = viewRequest.comparisonPeriod != 0;
    AccessLogLayout layout = AccessLogLayoutOf(order, detail, version);
    // Every grouped layout has a category column, so the categories are prepared before
    // CategoryName is called for the rows.
    if (layout.grouped || (version == 3 && order > 5))
        sources.PrepareCategories();
    table.Clear();
    for (AccessLogColumnKind k : layout.columns)
        table.AddCatalogueColumn(AccessLogHeaderId(k));
    table.rows.reserve(result.GetRowCount());
    AccessLogBuilder builder(table, result, sources, layout);
    builder.order_ = order;
    if (!layout.grouped)
        builder.Plain();
    else if (layout.summary)
        builder.Summary();
    else
        builder.Detail();
}
