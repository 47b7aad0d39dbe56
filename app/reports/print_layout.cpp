/*
 * Computes where a printed report's rows and columns go, without drawing. TablePages or
 * BarListPages first settles the page counts; TablePageBlock then turns a page number into a range
 * of cells, and ColumnExtents places that page's columns.
 */
#include "app/reports/print_layout.h"

#include <algorithm>
#include <cstdio>

FontRecord PrintFontOf(const FontRecord& source, bool bold, bool large) {
    FontRecord f = source;
    int64_t h = source.height, w = source.width;
    if (large) {
        // The factor is chosen by height and applied to the width too, truncating to whole points:
        // 12 becomes 14 and 8 becomes 11.
        if (h > 11) {
            h = h * 12 / 10;
            w = w * 12 / 10;
        } else {
            h = h * 14 / 10;
            w = w * 14 / 10;
        }
    }
    // A point is 20 twips, so 14 points give 280. The 64-bit product is clamped before narrowing.
    f.height = int32_t(std::clamp<int64_t>(h * 1440 / 72, -0x7FFFFFFF, 0x7FFFFFFF));
    f.width = int32_t(std::clamp<int64_t>(w * 1440 / 72, -0x7FFFFFFF, 0x7FFFFFFF));
    if (bold) f.weight = 700;
    return f;
}

int PrintAlignmentOf(int format) {
    // Both bits set (3) falls to the default, left.
    switch (format & 3) {
    case 1: return 1;
    case 2: return 2;
    default: return 0;
    }
}

namespace {
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
}  // namespace

PrintPages TablePages(int contentHeight, int lineHeight, int items, int columns) {
    PrintPages p;
    // A height of 1000 with lines of 100 leaves 850 under the header, so 8 rows. At least one row
    // is assumed, which keeps the divisor above 0.
    p.rowsPerPage = lineHeight > 0 ? std::max((contentHeight - lineHeight * 3 / 2) / lineHeight, 1) : 1;
    // An empty table still prints its header on one page.
    p.pagesDown = std::max(CeilDiv(std::max(items, 0), p.rowsPerPage), 1);
    p.pagesAcross = std::max((columns + 7) / 8, 1);
    p.lastPage = p.pagesAcross * p.pagesDown;
    return p;
}

PrintPages BarListPages(int contentHeight, int barRowHeight, int rows) {
    PrintPages p;
    p.rowsPerPage = barRowHeight > 0 ? std::max(contentHeight / barRowHeight, 1) : 1;
    p.pagesDown = std::max(CeilDiv(std::max(rows, 0), p.rowsPerPage), 1);
    p.pagesAcross = 1;
    p.lastPage = p.pagesDown;
    return p;
}

// Pages run across before down: with 2 across, pages 1 and 2 show the same rows and page 3 starts
// the next rows at column 0.
PageBlock TablePageBlock(const PrintPages& pages, int page, int columnCount, int items) {
    PageBlock b;
    const int across = std::max(pages.pagesAcross, 1);
    b.firstColumn = ((page - 1) % across) * kPrintColumnsPerPage;
    b.columns = std::max(std::min(b.firstColumn + kPrintColumnsPerPage, columnCount) - b.firstColumn, 0);
    b.firstRow = ((page - 1) / across) * pages.rowsPerPage;
    b.endRow = std::max(std::min(b.firstRow + pages.rowsPerPage, items), b.firstRow);
    return b;
}

std::vector<ColumnExtent> ColumnExtents(const std::vector<int>& widths, int contentLeft, int contentRight) {
    std::vector<ColumnExtent> out;
    int64_t total = 0;
    for (int w : widths) total += std::max(w, 0);
    if (total <= 0) total = 1;
    const int n = int(widths.size());
    const int64_t W = int64_t(contentRight) - contentLeft;
    // There is one gap fewer than columns.
    const int64_t usable = W - int64_t(n) * kPrintColumnGap + kPrintColumnGap;
    int previousRight = contentLeft, previousShade = contentLeft;
    for (int i = 0; i < n; ++i) {
        ColumnExtent e{};
        e.left = i == 0 ? contentLeft : previousRight + kPrintColumnGap;
        // Widths 1 and 3 over 0 to 1240 leave 1000 usable: the text spans 0 to 250 and 490 to
        // 1240.
        int64_t right = e.left + usable * std::max(widths[size_t(i)], 0) / total;
        e.left = std::min(e.left, contentRight);
        e.right = int(std::min<int64_t>(right, contentRight));
        e.shadeLeft = previousShade;
        // Shading meets in the middle of the gap, so neighbouring cells leave no white strip.
        e.shadeRight = i + 1 < n ? e.right + kPrintColumnGap / 2 : e.right;
        previousRight = e.right;
        previousShade = e.shadeRight;
        out.push_back(e);
    }
    return out;
}

std::string FooterPageText(int page, int lastPage, uint32_t firstRow, uint32_t endRow) {
    char text[96];
    std::snprintf(text, sizeof text, "Page %d of %d (#%u - #%u)", page, lastPage, unsigned(firstRow), unsigned(endRow));
    return text;
}
