/*
 * Keeps a report as rows of text cells, describes its columns and sorts its rows, all without a
 * window. Adding a column widens the rows already there, so cells and columns stay in step
 * whichever is added first. A sort goes from the column's header text to a header id, from the id
 * to a rule, and from the rule and the cells to an order of row numbers, which is then applied to
 * the rows. Separators and other special rows stay at the end. The remaining helpers turn shares,
 * times and comparison periods into cell and caption text.
 */
#include "app/reports/report_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <numeric>

#include "app/format.h"
#include "app/reports/report_texts.h"

// Any index may be asked for: one past the row's cells yields a shared empty string. The reference
// to a real cell lasts only as long as the row is left unchanged.
const std::string& TableRow::Cell(size_t column) const {
    static const std::string empty;
    return column < cells.size() ? cells[column] : empty;
}

void ReportTable::Clear() {
    columns.clear();
    rows.clear();
}

void ReportTable::AddCatalogueColumn(int headerId) {
    columns.push_back(CatalogueColumn(headerId));
    // Rows added earlier get an empty cell for the new column.
    for (TableRow& r : rows)
        r.cells.resize(columns.size());
}

void ReportTable::AddColumn(int headerId, std::string header, std::string sample, bool rightAligned, int repeat) {
    TableColumn c;
    c.headerId = headerId;
    c.header = std::move(header);
    c.sample = std::move(sample);
    c.repeat = repeat;
    c.rightAligned = rightAligned;
    columns.push_back(std::move(c));
    for (TableRow& r : rows)
        r.cells.resize(columns.size());
}

// The row gets one cell for each column known now. In a table without columns the first cell's
// text is dropped. The returned index holds until the rows are sorted or cleared.
size_t ReportTable::AppendRow(int32_t itemData, std::string firstCell) {
    TableRow r;
    r.itemData = itemData;
    r.cells.resize(columns.size());
    if (!r.cells.empty())
        r.cells[0] = std::move(firstCell);
    rows.push_back(std::move(r));
    return rows.size() - 1;
}

// A position outside the table is ignored.
void ReportTable::SetCell(size_t row, size_t column, std::string text) {
    if (row < rows.size() && column < rows[row].cells.size())
        rows[row].cells[column] = std::move(text);
}

// Fills the columns first to last, both included, with dots and leaves the others empty. The range
// is clipped to the table: with five columns, 3 to 9 fills columns 3 and 4. The kSpecialRow mark
// keeps the row at the end when sorting.
size_t ReportTable::AppendSeparatorRow(int first, int last) {
    size_t row = AppendRow(kSpecialRow);
    if (first < 0)
        first = 0;
    for (int c = first; c <= last && c < int(columns.size()); ++c)
        rows[row].cells[size_t(c)] = SeparatorText();
    return row;
}

const std::string& SeparatorText() {
    static const std::string text(126, '.');
    return text;
}

// Columns start out right-aligned, and those holding names, addresses or other words switch it
// off; the two mail columns, from and to, do not. The sample is a text of the length a cell may
// typically have.
TableColumn CatalogueColumn(int headerId) {
    TableColumn c;
    c.headerId = headerId;
    c.header = ReportText(headerId);
    c.rightAligned = true;
    switch (headerId) {
    case TXT_COL_NAME:
    case TXT_COL_TOP_TALKER:
        c.sample = "Administrator [COMPUTER_NAME]";
        c.rightAligned = false;
        break;
    case TXT_COL_TIME:
    case TXT_COL_FIRST_ACCESS:
    case TXT_COL_LAST_ACCESS:
        c.sample = "01/11/98 9999:00:00";
        break;
    case TXT_COL_VOLUME:
        c.sample = "999,999,999,999";
        break;
    case TXT_COL_SHARE:
        c.sample = "    Share    ";
        break;
    case TXT_COL_URL:
        c.sample = "http://www.example-site.com/path/to/a/page/index.html/";  // 54 characters
        c.rightAligned = false;
        break;
    case TXT_COL_GROUP:
        c.sample = "A";
        // One letter with a repeat count stands in for a sample of 64 characters.
        c.repeat = 64;
        c.rightAligned = false;
        break;
    case TXT_COL_SITE:
        c.sample = "  www.example-site.com  ";  // a 20-character domain with two blanks each side
        c.rightAligned = false;
        break;
    case TXT_COL_CATEGORY:
        c.sample = " abcdefg.Recreation/Travel ";
        c.rightAligned = false;
        break;
    case TXT_COL_HITS:
        c.sample = "99999";
        break;
    case TXT_COL_SHARE_IP:
    case TXT_COL_SHARE_IPX:
        c.sample = " 100%  99999999KB ";
        break;
    case TXT_COL_FROM:
    case TXT_COL_TO:
        c.sample = "firstname.lastname@compa.com";  // 28 characters
        break;
    default:
        // A header without an entry of its own is its own sample, with two extra letters for room.
        c.sample = c.header;
        c.extraSample = "aa";
        break;
    }
    return c;
}

// These are the same 24 ids that PickSortRule handles. An id missing here is not found by its
// header, and one missing there gets the default rule, so both must change together.
const int g_sortableHeaderIds[24] = {
    TXT_PREVIOUS_DAY, TXT_PREVIOUS_WEEK, TXT_PREVIOUS_MONTH, TXT_COL_TOTAL, TXT_COL_NAME,
    TXT_COL_TIME, TXT_COL_VOLUME, TXT_COL_MAIN_DESTINATION, TXT_COL_COST, TXT_COL_RATING,
    TXT_COL_SHARE, TXT_COL_TOP_TALKER, TXT_RATING_NOT_RATED, TXT_RATING_NEUTRAL,
    TXT_RATING_UNPRODUCTIVE, TXT_RATING_PRODUCTIVE, TXT_COL_IP, TXT_COL_MAC, TXT_COL_COMPUTER,
    TXT_COL_CARD_MAKER, TXT_COL_DAY, TXT_COL_HOUR, TXT_COL_DATE, TXT_COL_URL,
};

// The column is recognised by its displayed text, which must match exactly. If two ids had the
// same text, the earlier one in the list would win. 0 means not found.
int HeaderIdOfText(const std::string& header) {
    for (int id : g_sortableHeaderIds) {
        std::string text = ReportText(id);
        if (text.empty())
            return 0;  // the table is incomplete: stop searching
        if (text == header)
            return id;
    }
    return 0;
}

uint64_t AddSaturated(uint64_t a, uint64_t b) {
    uint64_t s = a + b;
    // Unsigned addition wraps around, so a sum smaller than one of its parts shows an overflow;
    // the largest value is returned then.
    return s < a ? std::numeric_limits<uint64_t>::max() : s;
}

// Rounds to the nearest whole percent: 2 of 3 gives (200 + 1) / 3 = 67. A total of 0 counts as 1,
// so 0 of 0 is 0 percent, and a part above the total stays at 100.
unsigned SharePercent(uint64_t part, uint64_t total) {
    if (total == 0)
        total = 1;
    if (part >= total)
        return 100;
    // Keep part * 100 within 64 bits; the lost low bits do not change a whole percent.
    while (total > (uint64_t(1) << 56)) {
        total >>= 1;
        part >>= 1;
    }
    return unsigned((part * 100 + total / 2) / total);
}

std::string ShareText(uint64_t part, uint64_t total) {
    char text[16];
    std::snprintf(text, sizeof text, "%u%%", SharePercent(part, total));
    return text;
}

// Returns an empty string when the time cannot be converted or the result does not fit the buffer,
// where strftime reports a length of 0.
std::string FormatLocalTime(int64_t time, const char* pattern) {
    std::time_t t = static_cast<std::time_t>(time);
    // Catches a time that does not fit a narrower time_t, which would otherwise come out as a
    // wrong date.
    if (static_cast<int64_t>(t) != time)
        return "";
    std::tm local{};
#ifdef _WIN32
    if (localtime_s(&local, &t) != 0)
        return "";
#else
    if (!localtime_r(&t, &local))
        return "";
#endif
    char text[128];
    size_t n = std::strftime(text, sizeof text, pattern, &local);
    return std::string(text, n);
}

std::string FormatDateTime(int64_t time) { return FormatLocalTime(time, "%m/%d/%y %X"); }
std::string FormatDay(int64_t time) { return FormatLocalTime(time, "%x"); }
std::string FormatHour(int64_t time) { return FormatLocalTime(time, "%X"); }

// The caption lives in one static string: the next call changes what an earlier reference shows,
// so copy it to keep it. An unlisted period leaves the previous text in place.
const std::string& GetComparisonCaption(const ReportRequest& request) {
    static std::string caption;
    switch (request.comparisonPeriod) {
    case 0: caption = ReportText(TXT_PREVIOUS_DAY); break;
    case 1: caption = ReportText(TXT_PREVIOUS_WEEK); break;
    case 2: caption = ReportText(TXT_PREVIOUS_MONTH); break;
    case 3: caption = FormatShortDate(request.comparisonDate); break;
    default: break;
    }
    return caption;
}

SortRule PickSortRule(int headerId, const std::string& row0Text) {
    SortRule r;
    switch (headerId) {
    case TXT_PREVIOUS_DAY:
    case TXT_PREVIOUS_WEEK:
    case TXT_PREVIOUS_MONTH:
        r.descending = true;
        // A comparison column holds either times or plain numbers, and the first row decides:
        // "12:30:00" has a colon and sorts as text, "1500" as a number.
        r.kind = row0Text.find(':') == std::string::npos ? SortRule::Number : SortRule::Text;
        break;
    case TXT_COL_TOTAL:
    case TXT_COL_NAME:
    case TXT_COL_MAIN_DESTINATION:
    case TXT_COL_COST:
    case TXT_COL_RATING:
    case TXT_COL_TOP_TALKER:
    case TXT_COL_IP:
    case TXT_COL_MAC:
    case TXT_COL_COMPUTER:
    case TXT_COL_CARD_MAKER:
    case TXT_COL_DAY:
    case TXT_COL_HOUR:
    case TXT_COL_DATE:
    case TXT_COL_URL:
        r.kind = SortRule::Text;
        break;
    case TXT_COL_TIME:
        r.kind = SortRule::Text;
        r.descending = true;
        break;
    case TXT_COL_VOLUME:
    case TXT_COL_SHARE:
    case TXT_RATING_NOT_RATED:
    case TXT_RATING_NEUTRAL:
    case TXT_RATING_UNPRODUCTIVE:
    case TXT_RATING_PRODUCTIVE:
        r.kind = SortRule::Number;
        r.descending = true;
        break;
    default:
        break;
    }
    return r;
}

// Skips leading white space, takes one sign and stops at the first character that is not a digit:
// " 45%" gives 45, and a text without a leading number gives 0.
int64_t LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int d = text[i] - '0';
        // The limit is tested before multiplying, so a very long number stays at the largest value
        // instead of overflowing. Negating that value still fits.
        value = value > (kMax - d) / 10 ? kMax : value * 10 + d;
    }
    return negative ? -value : value;
}

// Fills only the field the rule compares. Special rows need none, since their position alone
// orders them among themselves.
SortKey MakeSortKey(const SortRule& rule, bool special, uint32_t position, const std::string& cell) {
    SortKey k;
    k.special = special;
    k.position = position;
    if (special)
        return k;
    if (rule.kind == SortRule::Number)
        k.number = LeadingNumber(cell);
    else if (rule.kind == SortRule::Text)
        k.text = cell;
    return k;
}

// Descending reverses the comparison of the cells only; special rows still come last and equal
// cells still keep their earlier order.
bool SortKeyLess(const SortRule& rule, const SortKey& a, const SortKey& b) {
    if (a.special != b.special)
        return b.special;
    if (!a.special) {
        int c = 0;
        if (rule.kind == SortRule::Number)
            c = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
        else if (rule.kind == SortRule::Text)
            c = std::strcmp(a.text.c_str(), b.text.c_str());
        if (rule.descending)
            c = -c;
        if (c != 0)
            return c < 0;
    }
    return a.position < b.position;
}

namespace {
// A row's key made once: its cell is read in place, never copied.
struct RowKey {
    const char* text;
    int64_t number;
    bool special;
};
}  // namespace

// Entry i of the result is the old index of the row that belongs at i. Descending numbers 5, 9,
// separator, 9 give 1, 3, 0, 2. The rows themselves are not moved.
std::vector<uint32_t> SortedRowOrder(const std::vector<const TableRow*>& rows, size_t column, const SortRule& rule) {
    std::vector<uint32_t> order(rows.size());
    std::iota(order.begin(), order.end(), 0u);
    if (rule.kind == SortRule::None)
        return order;
    std::vector<RowKey> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string& cell = rows[i]->Cell(column);
        keys[i].special = rows[i]->itemData == kSpecialRow;
        // Borrowed from the cell, so the rows must stay unchanged until the sort is done.
        keys[i].text = cell.c_str();
        keys[i].number = rule.kind == SortRule::Number && !keys[i].special ? LeadingNumber(cell) : 0;
    }
    const bool numbers = rule.kind == SortRule::Number, descending = rule.descending;
    // The same order as SortKeyLess: special rows last, ties by their place before the sort.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const RowKey& x = keys[a];
        const RowKey& y = keys[b];
        if (x.special != y.special)
            return y.special;
        if (!x.special) {
            int c = numbers ? (x.number < y.number ? -1 : x.number > y.number ? 1 : 0) : std::strcmp(x.text, y.text);
            if (descending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        // std::sort does not keep equal elements in order, so the old index settles ties.
        return a < b;
    });
    return order;
}

// Returns 0 only for a table without rows, whose sort state is left alone. Otherwise the column
// and direction are recorded and the result is 1, even when the rule calls for no sorting.
int SortTableByColumn(ReportTable& table, int column) {
    if (table.rows.empty())
        return 0;
    table.sortColumn = column;
    table.descending = 0;
    int headerId = 0;
    if (column >= 0 && size_t(column) < table.columns.size())
        headerId = HeaderIdOfText(table.columns[size_t(column)].header);
    // Must be read before the rows move, because the rule may depend on the text of the first one.
    SortRule rule = PickSortRule(headerId, table.rows[0].Cell(size_t(column < 0 ? 0 : column)));
    table.descending = rule.descending ? 1 : 0;
    if (rule.kind == SortRule::None)
        return 1;
    std::vector<const TableRow*> rows;
    rows.reserve(table.rows.size());
    for (const TableRow& r : table.rows)
        rows.push_back(&r);
    std::vector<uint32_t> order = SortedRowOrder(rows, size_t(column), rule);
    std::vector<TableRow> sorted;
    sorted.reserve(order.size());
    // Each old index occurs once in the order, so no row is moved from twice.
    for (uint32_t i : order)
        sorted.push_back(std::move(table.rows[i]));
    table.rows = std::move(sorted);
    return 1;
}
