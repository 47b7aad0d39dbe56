/*
 * Turns a table snapshot into CSV or HTML text and hands it to a caller's sink piece by piece: the
 * headings first, then one piece per row. Both writers look cells up through the same bounds check
 * and shorten texts before escaping them, so a cut cannot split an entity or a doubled quote. A
 * false from the sink ends the export at once, leaving whatever was already delivered.
 */
#include "app/reports/report_export.h"

#include <algorithm>

namespace {

std::string Cut(const std::string& text) { return text.size() > kExportCellMax ? text.substr(0, kExportCellMax) : text; }

// A row may hold fewer cells than there are columns; the missing ones read as empty. The static
// string keeps the returned reference valid. The row index itself must be in range.
const std::string& Cell(const ExportTable& t, size_t row, size_t column) {
    static const std::string empty;
    const auto& r = t.rows[row];
    return column < r.size() ? r[column] : empty;
}

}  // namespace

int ExportAlignmentOf(int format) {
    switch (format & 3) {
    case 1: return 1;
    case 2: return 2;
    default: return 0;
    }
}

std::string CsvField(const std::string& text) {
    std::string out = "\"";
    for (char c : Cut(text)) {
        // For example, a"b becomes "a""b" with the outer quotes.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

std::string HtmlText(const std::string& text) {
    std::string out;
    for (char c : Cut(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool WriteCsv(const ExportTable& t, const ExportSink& sink) {
    const size_t n = t.columns.size();
    auto put = [&](const std::string& s) { return sink(s.data(), s.size()); };
    std::string line;
    for (size_t c = 0; c < n; ++c) {
        // An unread title still writes an empty quoted field, so the headings stay in line with
        // the cells below.
        line += t.columns[c].titleRead ? CsvField(t.columns[c].title) : std::string("\"\"");
        line += c + 1 < n ? "," : "\r\n";
    }
    if (!line.empty() && !put(line)) return false;
    if (n == 0) return true;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        line.clear();
        for (size_t c = 0; c < n; ++c) {
            line += CsvField(Cell(t, r, c));
            line += c + 1 < n ? "," : "\r\n";
        }
        if (!put(line)) return false;
    }
    return true;
}

bool WriteHtml(const ExportTable& t, const ExportSink& sink) {
    auto put = [&](const std::string& s) { return sink(s.data(), s.size()); };
    // Counting stops at the first column whose format is unknown, so readable columns after it are
    // left out too.
    size_t n = 0;
    while (n < t.columns.size() && n < size_t(kHtmlExportColumns) && t.columns[n].formatRead) ++n;
    static const char* const open[] = {"<TD VALIGN=CENTER>\r<LEFT><P>", "<TD VALIGN=CENTER>\r<RIGHT><P>",
                                       "<TD VALIGN=CENTER>\r<CENTER><P>"};
    // Both arrays are indexed by ExportAlignmentOf: 0 left, 1 right, 2 centred. Keep their order
    // in step.
    static const char* const close[] = {"</P></LEFT>\r</TD>\r\r", "</P></RIGHT>\r</TD>\r\r",
                                        "</P></CENTER>\r</TD>\r\r"};
    std::string s = "<HTML>\r<HEAD>\r   <TITLE></TITLE>\r</HEAD>\r\r<CENTER><TABLE WIDTH=\"100%\" >\r\r";
    s += "<TR>\r";
    for (size_t c = 0; c < n; ++c) {
        int a = ExportAlignmentOf(t.columns[c].format);
        s += open[a];
        s += HtmlText(t.columns[c].title);
        s += close[a];
    }
    s += "</TR>\r\r";
    if (!put(s)) return false;
    for (size_t r = 0; r < t.rows.size(); ++r) {
        s = "<TR>\r";
        for (size_t c = 0; c < n; ++c) {
            int a = ExportAlignmentOf(t.columns[c].format);
            s += open[a];
            s += HtmlText(Cell(t, r, c));
            s += close[a];
        }
        s += "</TR>\r\r";
        if (!put(s)) return false;
    }
    return put("</TABLE></CENTER>\r\r</BODY></HTML>\r");
}
