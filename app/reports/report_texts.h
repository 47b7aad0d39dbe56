// The string-table texts the report displays use, by id. The portable code reads them through
// ReportText, which the Win32 layer points at the program's string table; without it the built-in
// English table answers (the same texts as res/strings.rc, checked by a test).
// Portable: no Windows header.
#pragma once
#include <string>
#include <vector>

enum ReportTextId {
    TXT_NO_ACCESS = 45,
    TXT_PREVIOUS_DAY = 1045,
    TXT_PREVIOUS_WEEK = 1046,
    TXT_PREVIOUS_MONTH = 1047,
    TXT_ERROR_DURING_REPORT = 1048,
    TXT_REPORT_WORD = 2011,
    TXT_COL_TOTAL = 2018,
    TXT_COL_NAME = 2019,
    TXT_COL_TIME = 2020,
    TXT_COL_VOLUME = 2021,
    TXT_COL_MAIN_DESTINATION = 2022,
    TXT_COL_COST = 2023,
    TXT_COL_RATING = 2024,
    TXT_COL_SHARE = 2025,
    TXT_COL_TOP_TALKER = 2026,
    TXT_RATING_NOT_RATED = 2027,
    TXT_RATING_NEUTRAL = 2028,
    TXT_RATING_UNPRODUCTIVE = 2029,
    TXT_RATING_PRODUCTIVE = 2030,
    TXT_COL_IP = 2031,
    TXT_COL_MAC = 2032,
    TXT_COL_COMPUTER = 2033,
    TXT_COL_CARD_MAKER = 2034,
    TXT_COL_DAY = 2035,
    TXT_COL_HOUR = 2036,
    TXT_COL_DATE = 2037,
    TXT_COL_URL = 2038,
    TXT_OPTIONS_TITLE = 2045,
    TXT_FROM_TO = 2050,
    TXT_COL_GROUP = 2058,
    TXT_COL_CATEGORIES = 2064,
    TXT_COL_SITE = 2065,
    TXT_COL_CATEGORY = 2067,
    TXT_COL_FIRST_ACCESS = 2068,
    TXT_COL_LAST_ACCESS = 2069,
    TXT_COL_HITS = 2070,
    TXT_TOTAL_FOR_IP = 2071,
    TXT_TOTAL_FOR_IPX = 2072,
    TXT_GRAND_TOTAL = 2073,
    TXT_COL_SHARE_IP = 2074,
    TXT_COL_SHARE_IPX = 2075,
    TXT_COL_DURATION = 2076,
    TXT_COL_EMAIL_OUT = 2077,
    TXT_COL_EMAIL_IN = 2079,
    TXT_COL_FROM = 2081,
    TXT_COL_TO = 2083,
    TXT_NO_USAGE = 2084,
    TXT_ADMINISTRATOR_RW = 2085,
    TXT_GLOBAL_READ_ONLY = 2086,
    TXT_LEGEND_ALL = 2087,
    TXT_LEGEND_INCOMING = 2088,
    TXT_LEGEND_OUTGOING = 2089,
    TXT_LEGEND_CRITICAL = 2090,
    TXT_LEGEND_ATTENTION = 2091,
    TXT_ALL_APPLICATIONS = 2092,
    TXT_LEGEND_NORMAL = 2093,
    TXT_LEGEND_DATA = 2094,
    TXT_LEGEND_NET_OVERHEAD = 2095,
    TXT_LEGEND_ERROR = 2096,
    TXT_CAPTION_GROUP = 2097,
    TXT_CAPTION_FILTER = 2098,
    TXT_CAPTION_EXCLUDE_INTRANET = 2099,
    TXT_CAPTION_INCLUDE_INTRANET = 2100,
};

// The built-in text of an id; null for an id the table does not have.
const char* DefaultReportText(int id);
// Every id of the built-in table (for the test that compares it with the program's string table).
std::vector<int> ReportTextIds();

// The text of an id: through the loader when one is set, else the built-in table; "" when
// neither has it.
std::string ReportText(int id);
// Set by the Win32 layer to read the string table; null restores the built-in table.
extern bool (*g_reportTextLoader)(int id, std::string& out);
