// Export of a report table as comma-separated text ("Zivodi.csv") or as an HTML page
// ("Zivodi.htm"), over a snapshot of the table's columns and cell texts. Portable.
//
//   ExportTable t = SnapshotOf(listCtrl);
//   WriteCsv(t, [&](const char* p, size_t n) { return fwrite(p, 1, n, f) == n; });
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct ExportColumn {
    std::string title;
    bool titleRead = true;  // false: the title could not be read
    int format = 0;         // list-view column format: bits 0-1 alignment (1 right, 2 centred)
    int width = 0;
    bool formatRead = true; // false: the column's format and width could not be read
};

struct ExportTable {
    std::vector<ExportColumn> columns;           // the columns that could be read
    std::vector<std::vector<std::string>> rows;  // cell texts, row by row
};

// Returns false on a write error; the writers then stop at once.
using ExportSink = std::function<bool(const char* data, size_t size)>;

constexpr size_t kExportCellMax = 127;
constexpr int kHtmlExportColumns = 10;

// Print and export alignment of a column format: 1 right, 2 centred, 0 left.
int ExportAlignmentOf(int format);
// One CSV field: the text (cut at 127 characters) in double quotes, quotes doubled.
std::string CsvField(const std::string& text);
// Text for an HTML cell: &, <, > and " written as entities, cut at 127 characters first.
std::string HtmlText(const std::string& text);

bool WriteCsv(const ExportTable& table, const ExportSink& sink);
bool WriteHtml(const ExportTable& table, const ExportSink& sink);
