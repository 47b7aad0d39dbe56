// The access-log layout: the columns of a sort order and the break levels between two rows.
// Portable: no Windows header. FillAccessLog (table_builders.h) builds the table with these.
#pragma once
#include <cstdint>
#include <vector>

enum AccessLogColumnKind {
    kLogName, kLogCategory, kLogSite, kLogTime, kLogUrl, kLogVolume, kLogDuration,
    kLogFirstAccess, kLogLastAccess, kLogHits, kLogColumnKinds
};

struct AccessLogLayout {
    std::vector<AccessLogColumnKind> columns;  // in table order
    std::vector<AccessLogColumnKind> levels;   // grouping levels, innermost first
    bool grouped = false;                      // orders 2 to 5 with database version 3
    bool summary = false;                      // grouped and the detail flag clear
};

// The layout of a sort order (0 to 5; another order with database version 3 has no columns).
AccessLogLayout AccessLogLayoutOf(uint32_t order, bool detail, int databaseVersion);

// The outermost level whose key differs between rows a and b under a sort order; -1 when the
// keys that matter are all equal.
int GetBreakLevel(uint32_t order, int32_t userA, int32_t siteA, int categoryA, int32_t userB, int32_t siteB,
                  int categoryB);

// The header id of a column kind.
int AccessLogHeaderId(AccessLogColumnKind kind);
