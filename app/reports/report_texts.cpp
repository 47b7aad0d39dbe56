/*
 * Answers text lookups by id from one of two sources: a loader installed through a global function
 * pointer, or a constant table compiled into the program. ReportText looks at the pointer on each
 * call, so setting or clearing it takes effect with the next lookup. The two sources are not
 * mixed: while a loader is set, the built-in table is not consulted through ReportText. The
 * pointer is a plain global without a lock, so it should be set before other threads ask for
 * texts.
 */
#include "app/reports/report_texts.h"

#include <vector>

namespace {
// text points to a string literal, so an entry owns nothing and the pointer stays valid for the
// whole run.
struct Entry {
    int id;
    const char* text;
};
// Sorted by id, like the string table.
constexpr Entry kTexts[] = {
    {TXT_NO_ACCESS, "You don't have access right to the information."},
    {TXT_PREVIOUS_DAY, "Previous Day"},
    {TXT_PREVIOUS_WEEK, "Previous Week"},
    {TXT_PREVIOUS_MONTH, "Previous Month"},
    {TXT_ERROR_DURING_REPORT, "Error during report"},
    {TXT_REPORT_WORD, "Report"},
    {TXT_COL_TOTAL, "Total"},
    {TXT_COL_NAME, "Name"},
    {TXT_COL_TIME, "Time"},
    {TXT_COL_VOLUME, "Volume"},
    {TXT_COL_MAIN_DESTINATION, "Main Destination"},
    {TXT_COL_COST, "Cost"},
    {TXT_COL_RATING, "Rating"},
    {TXT_COL_SHARE, "Share"},
    {TXT_COL_TOP_TALKER, "Top Talker"},
    {TXT_RATING_NOT_RATED, "Not Rated"},
    {TXT_RATING_NEUTRAL, "Neutral"},
    {TXT_RATING_UNPRODUCTIVE, "Unproductive"},
    {TXT_RATING_PRODUCTIVE, "Productive"},
    {TXT_COL_IP, "IP"},
    {TXT_COL_MAC, "MAC"},
    {TXT_COL_COMPUTER, "Computer"},
    {TXT_COL_CARD_MAKER, "Card Maker"},
    {TXT_COL_DAY, "Day"},
    {TXT_COL_HOUR, "Hour"},
    {TXT_COL_DATE, "Date"},
    {TXT_COL_URL, "URL"},
    {TXT_OPTIONS_TITLE, "Options"},
    {TXT_FROM_TO, "From  %s  to  %s"},
    {TXT_COL_GROUP, "Group"},
    {TXT_COL_CATEGORIES, "Categories"},
    {TXT_COL_SITE, "Site"},
    {TXT_COL_CATEGORY, "Category"},
    {TXT_COL_FIRST_ACCESS, "First Access"},
    {TXT_COL_LAST_ACCESS, "Last Access"},
    {TXT_COL_HITS, "Hits"},
    {TXT_TOTAL_FOR_IP, "Total for IP"},
    {TXT_TOTAL_FOR_IPX, "Total for IPX"},
    {TXT_GRAND_TOTAL, "Grand Total"},
    {TXT_COL_SHARE_IP, "Share - IP"},
    {TXT_COL_SHARE_IPX, "Share - IPX"},
    {TXT_COL_DURATION, "Duration"},
    {TXT_COL_EMAIL_OUT, "Email Out"},
    {TXT_COL_EMAIL_IN, "Email In"},
    {TXT_COL_FROM, "From"},
    {TXT_COL_TO, "To"},
    {TXT_NO_USAGE, "No usage information available."},
    {TXT_ADMINISTRATOR_RW, "Administrator (read/write)"},
    {TXT_GLOBAL_READ_ONLY, "Global read only"},
    {TXT_LEGEND_ALL, "All"},
    {TXT_LEGEND_INCOMING, "Incoming Traffic"},
    {TXT_LEGEND_OUTGOING, "Outgoing Traffic"},
    {TXT_LEGEND_CRITICAL, "Critical"},
    {TXT_LEGEND_ATTENTION, "Attention"},
    {TXT_ALL_APPLICATIONS, "All Applications"},
    {TXT_LEGEND_NORMAL, "Normal"},
    {TXT_LEGEND_DATA, "Data"},
    {TXT_LEGEND_NET_OVERHEAD, "Net Overhead"},
    {TXT_LEGEND_ERROR, "Error"},
    {TXT_CAPTION_GROUP, " Group"},
    {TXT_CAPTION_FILTER, " (Traffic Filter:%s) "},
    {TXT_CAPTION_EXCLUDE_INTRANET, " (Exclude Intranet traffic) "},
    {TXT_CAPTION_INCLUDE_INTRANET, " (Include Intranet traffic) "},
};

}  // namespace

std::vector<int> ReportTextIds() {
    std::vector<int> ids;
    for (const Entry& e : kTexts)
        ids.push_back(e.id);
    return ids;
}

bool (*g_reportTextLoader)(int id, std::string& out) = nullptr;

// A linear scan, so a lookup does not depend on the order of the table. The result points into the
// table's literals and must not be freed.
const char* DefaultReportText(int id) {
    for (const Entry& e : kTexts)
        if (e.id == id)
            return e.text;
    return nullptr;
}

std::string ReportText(int id) {
    std::string out;
    if (g_reportTextLoader) {
        // A loader that returns false ends the lookup with an empty text, and whatever it wrote to
        // out is dropped.
        if (g_reportTextLoader(id, out))
            return out;
        return std::string();
    }
    // The null test has to stay: building a std::string from a null pointer is undefined.
    if (const char* t = DefaultReportText(id))
        return t;
    return out;
}
