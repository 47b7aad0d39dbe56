// Page arithmetic of a printed report, in twips: printer fonts from the preference font, the
// pages of a table (blocks of at most 8 columns by the rows that fit) or of a bar list, the
// columns' extents on a page and the footer's page text. Portable.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/reports/preferences_core.h"

constexpr int kPrintColumnsPerPage = 8;
constexpr int kPrintColumnGap = 240;

// The printer font from the preference font (height and width in points): twips, bold 700,
// large 12/10 above 11 points, else 14/10.
FontRecord PrintFontOf(const FontRecord& source, bool bold, bool large);
// 1 right, 2 centred, 0 left, from a column format's bits 0 and 1.
int PrintAlignmentOf(int format);

struct PrintPages {
    int rowsPerPage = 1;
    int pagesDown = 1;
    int pagesAcross = 1;
    int lastPage = 1;
};
// A table: rows of one line height under a header row of one and a half.
PrintPages TablePages(int contentHeight, int lineHeight, int items, int columns);
// A bar list: rows of the bar row height.
PrintPages BarListPages(int contentHeight, int barRowHeight, int rows);

// The columns and rows of a table page (page from 1).
struct PageBlock {
    int firstColumn = 0, columns = 0;
    int firstRow = 0, endRow = 0;
};
PageBlock TablePageBlock(const PrintPages& pages, int page, int columnCount, int items);

struct ColumnExtent {
    int left, right;             // the text
    int shadeLeft, shadeRight;   // the shading of its cell
};
// Widths scaled to the content width with 240-twip gaps, capped at the content's right.
std::vector<ColumnExtent> ColumnExtents(const std::vector<int>& widths, int contentLeft, int contentRight);

// "Page %d of %d (#%u - #%u)".
std::string FooterPageText(int page, int lastPage, uint32_t firstRow, uint32_t endRow);
