// The table builders: each turns one kind of report result into the table's columns and rows.
// Portable: no Windows header. What needs the service or a file (site-category names, port names,
// card makers) comes through TableSources, which the Win32 control provides.
//
//   TableSources sources;            // or the control's own
//   ReportTable table;
//   FillNodeTable(table, *tt, sources);
#pragma once
#include <cstdint>
#include <string>

#include "app/reports/report_table.h"

class DVGReportData;
class TTReportData;
class ByXReportData;
class IPReportData;
class EventReportData;
class SmtpReportData;
class UrlReportData;
struct ReportRequest;

class TableSources {
public:
    virtual ~TableSources() = default;
    // Called once at the start of a build that shows site categories, before the table is
    // cleared: the place to load the category list (at most once per build).
    virtual void PrepareCategories() {}
    // The name of a site category; false (and an empty name) when it is not known.
    virtual bool CategoryName(int id, std::string& name) { (void)id; name.clear(); return false; }
    // The name of an IP port (scheme 6) or IPX socket (scheme 7).
    virtual std::string PortName(uint32_t scheme, int id);
    // The maker of a network card from its address (its first three bytes).
    virtual std::string MacVendor(const unsigned char mac[6]) { (void)mac; return std::string(); }
    // The database version (g_dbVersion by default).
    virtual int DatabaseVersion();
};

// Category values of a result whose values are split by category, as the builders read them.
class CategoryCells {
public:
    explicit CategoryCells(DVGReportData& data);
    int Count() const { return count_; }
    // The id of category k: k itself for categories from the colour scheme, else the id the reply
    // named (-1 beyond its list).
    int32_t Id(int k) const;
    // The reply column of category k, -1 when the reply has none.
    int Column(int k) const;
    // Kinds 1 and 2.
    VolumeCount TrafficValue(const TTReportData& data, uint32_t row, int k) const;
    // Kinds 4, 5 and 9: value and top node (0 for none).
    PeriodCell PeriodValue(const ByXReportData& data, uint32_t row, int k) const;

private:
    const DVGReportData& data_;
    int count_ = 0;
    int stride_ = 0;
};

void FillNodeTable(ReportTable& table, TTReportData& result);
void FillRatingTable(ReportTable& table, TTReportData& result);
void FillPeriodTable(ReportTable& table, ByXReportData& result);
void FillRatingOverview(ReportTable& table, ByXReportData& result);
void FillOverview(ReportTable& table, ByXReportData& result);
void FillCategoryOverview(ReportTable& table, ByXReportData& result, TableSources& sources);
// result is a TTReportData for kind 2, a ByXReportData for kinds 4, 5 and 9; second may be null.
void FillTrafficTypeTable(ReportTable& table, DVGReportData& result, DVGReportData* second, TableSources& sources);
// Appends the category rows of a kind-9 result; returns the total of every row and category.
uint64_t FillCategoryShares(ReportTable& table, ByXReportData& result, int shareColumn, int topColumn,
                            TableSources& sources);
void FillIpTable(ReportTable& table, IPReportData& result, TableSources& sources);
void FillBlockedTable(ReportTable& table, EventReportData& result, TableSources& sources);
void FillLoginTable(ReportTable& table, EventReportData& result);
void FillMailTable(ReportTable& table, SmtpReportData& result);
// The access log: grouping by the view request's sort order (sub-mode) and its detail flag
// (comparison period not 0).
void FillAccessLog(ReportTable& table, UrlReportData& result, const ReportRequest& viewRequest,
                   TableSources& sources);

// The name of a node of the result's site map; "" when the id is not in it.
std::string NodeName(const DVGReportData& data, int32_t id);
// The measure of a cell: FormatVolumeKB when the report measures volume, else FormatDuration64.
std::string MeasureText(const DVGReportData& data, uint64_t value);
