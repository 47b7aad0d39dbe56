// The report view's export of its table (CSV and HTML files) and what printing needs of the
// table: its columns and cells read back from the list view.
#pragma once
#include <windows.h>

#include "app/reports/report_export.h"

class CReportListCtrl;

// The table's columns (until one cannot be read) and every row's cell texts.
ExportTable ReadBackTable(const CReportListCtrl& table);
// Writes the table to a file as CSV or HTML; false when the file could not be made or written
// (what was written stays).
bool ExportTableToFile(const ExportTable& table, const char* path, bool html);
