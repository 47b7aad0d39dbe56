// CDvgView's export commands (File > Save report As) and the table read-back they use.
#include <winsock2.h>

#include "app/reports/report_print.h"

#include <commctrl.h>

#include <cstring>

#include "app/dvg_view.h"
#include "app/reports/report_list_ctrl.h"
#include "framework/common_dialogs.h"
#include "framework/message_box.h"
#include "res/resource.h"

// Asks the list view itself for its columns and texts, so the rows come out in the order the list
// currently shows. Before the window exists the result has no columns and no rows.
ExportTable ReadBackTable(const CReportListCtrl& table) {
    ExportTable t;
    HWND list = table.m_hWnd;
    if (!list) return t;
    for (int c = 0;; ++c) {
        char title[256] = {};
        LVCOLUMNA col{};
        col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
        col.pszText = title;
        col.cchTextMax = sizeof title;
        // The loop has no column count; the first index the list refuses ends it, so the columns
        // must be numbered from 0 without a gap.
        if (!SendMessageA(list, LVM_GETCOLUMNA, WPARAM(c), LPARAM(&col))) break;
        ExportColumn e;
        e.title = title;
        e.format = col.fmt;
        e.width = col.cx;
        t.columns.push_back(e);
    }
    const int items = table.GetItemCount();
    // A negative count would turn into a huge size_t, so it reserves nothing instead.
    t.rows.reserve(size_t(items > 0 ? items : 0));
    for (int i = 0; i < items; ++i) {
        std::vector<std::string> row;
        for (size_t c = 0; c < t.columns.size(); ++c) row.push_back(table.GetItemText(i, int(c)));
        t.rows.push_back(std::move(row));
    }
    return t;
}

// CREATE_ALWAYS empties an existing file at once, before the writer has produced anything. The
// writers know nothing of files: they hand their output to the sink piece by piece.
bool ExportTableToFile(const ExportTable& table, const char* path, bool html) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    auto sink = [file](const char* data, size_t size) {
        DWORD written = 0;
        // A short write counts as a failure too, as on a full disk, where WriteFile may store
        // fewer bytes than asked.
        return WriteFile(file, data, DWORD(size), &written, nullptr) && written == size;
    };
    bool ok = html ? WriteHtml(table, sink) : WriteCsv(table, sink);
    CloseHandle(file);
    return ok;
}

namespace {

// Reads the window's own style bit, so the answer does not depend on whether its parent is
// visible. Export and printing both use it to tell the table from the bar list.
bool TableShown(const CReportListCtrl& table) {
    return table.m_hWnd && (GetWindowLongA(table.m_hWnd, GWL_STYLE) & WS_VISIBLE);
}

}  // namespace

void CDvgView::SaveTableAs(bool html) {
    if (!TableShown(m_table)) {
        DvgMessageBox(IDS_EXPORT_TABLES_ONLY, MB_OK);
        return;
    }
    char path[MAX_PATH] = {};
    // The buffer carries the suggested name into the dialog and the chosen path out of it.
    std::strcpy(path, html ? "Zivodi.htm" : "Zivodi.csv");
    // The filter must end with two zero characters: the written \0 and the one the literal adds
    // itself.
    static const char csvFilter[] = "Text File (*.csv)\0*.csv\0";
    static const char htmlFilter[] = "HTML File (*.htm)\0*.htm\0";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = html ? htmlFilter : csvFilter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = sizeof path;
    ofn.lpstrDefExt = html ? "htm" : "csv";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!DvgGetSaveFileName(ofn)) return;
    // A file error ends the export without a message; what was written stays.
    ExportTableToFile(ReadBackTable(m_table), path, html);
}

void CDvgView::OnSaveAsCsv() { SaveTableAs(false); }

void CDvgView::OnSaveAsHtml() { SaveTableAs(true); }

// --- printing -----------------------------------------------------------------------------------

#include <algorithm>
#include <cstdio>

#include "app/dvg_doc.h"
#include "app/log_line.h"
#include "app/reports/print_layout.h"
#include "app/setup_key.h"
#include "app/reports/usage_bar_list.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "framework/print.h"

namespace {

// Read at every print: the preferences' printing settings.
const PreferencesRecord& PrintPrefs() { return thePreferences.Prefs(); }

// Makes 1440 logical units one inch on the device: at 600 dpi, 1440 units cover 600 pixels and 720
// units half an inch. The mode has to be set first, because the fixed mapping modes ignore the
// extents.
void SetTwips(HDC dc) {
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 1440, 1440, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
}

// The FontRecord is copied byte for byte into a LOGFONTA, which the size assertion guards. The
// caller owns the font and must delete it; null means it could not be made.
HFONT CreatePrintFont(bool bold, bool large) {
    FontRecord f = PrintFontOf(PrintPrefs().printerFont, bold, large);
    LOGFONTA lf;
    static_assert(sizeof lf == sizeof f);
    std::memcpy(&lf, &f, sizeof lf);
    return CreateFontIndirectA(&lf);
}

UINT AlignFormat(int format) {
    switch (PrintAlignmentOf(format)) {
    case 1: return DT_RIGHT;
    case 2: return DT_CENTER;
    default: return DT_LEFT;
    }
}

// DT_SINGLELINE is what makes the callers' DT_VCENTER and DT_BOTTOM work, and DT_NOPREFIX prints
// an ampersand as it is. Text beyond 255 characters is dropped.
void PrintText(HDC dc, const std::string& text, RECT r, UINT format) {
    std::string cut = text.size() > 255 ? text.substr(0, 255) : text;
    DrawTextA(dc, cut.c_str(), -1, &r, format | DT_SINGLELINE | DT_NOPREFIX);
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void PrintLine(HDC dc, int x0, int y0, int x1, int y1) {
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
}

LogTime Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    return LogTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

}  // namespace

bool CDvgView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

// Measures the page and splits the report into pages, leaving the results in members that OnPrint
// reads for each page. The one-page defaults come first, so a missing font or an incomplete result
// still leaves a valid page range.
void CDvgView::OnBeginPrinting(HDC dc, CPrintInfo* info) {
    info->SetMaxPage(1);
    m_rowsPerPage = 1;
    m_pagesDown = m_pagesAcross = 1;
    SetTwips(dc);
    HFONT font = CreatePrintFont(false, false);
    if (!font) return;
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    const bool table = TableShown(m_table);
    // Grid lines in a table need more air: 36 units are added to the font height instead of 18.
    m_printLineHeight = tm.tmHeight + (PrintPrefs().printGridLine && table ? 36 : 18);
    const int lh = m_printLineHeight;
    // Device pixels become 1440ths of an inch, less 180 units. A printable width of 4800 pixels at
    // 600 dpi gives 11520 - 180 = 11340.
    const int width = MulDiv(GetDeviceCaps(dc, HORZRES), 1440, GetDeviceCaps(dc, LOGPIXELSX)) - 180;
    const int height = MulDiv(GetDeviceCaps(dc, VERTRES), 1440, GetDeviceCaps(dc, LOGPIXELSY)) - 180;
    m_printArea = RECT{0, 0, width, height};
    if (ResultComplete()) {
        // 480 of the 720 units held back are used by OnPrint when it shifts the origin. The extra
        // line taken off the height equals the height of the footer.
        m_printBand.Layout(0, 0, width - 720, height - lh - 720, lh, false);
        m_printBarRow = BarRowGeometry::Compute(width - 720, tm.tmHeight);
        if (!table) {
            // The bar list gets a band one line taller and content that starts two lines lower.
            m_printBand.band.bottom += lh;
            m_printBand.content.top += 2 * lh;
        }
        m_printBand.title.top += lh / 2;
        m_printBand.title.bottom += lh / 2;
        // Taken only after the content top has moved, or the bar list would be given more rows
        // than fit on the page.
        const int contentHeight = m_printBand.content.bottom - m_printBand.content.top;
        ::PrintPages pages = table ? TablePages(contentHeight, lh, m_table.GetItemCount(), m_table.GetColumnCount())
                                 : BarListPages(contentHeight, m_printBarRow.rowHeight,
                                                int(::SendMessageA(m_barList.m_hWnd, LVM_GETITEMCOUNT, 0, 0)));
        // OnPrint puts the page split together again from these members, so the pages drawn match
        // the number announced here.
        m_rowsPerPage = pages.rowsPerPage;
        m_pagesDown = pages.pagesDown;
        m_pagesAcross = pages.pagesAcross;
        info->SetMaxPage(UINT(pages.lastPage));
    }
    // A font still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(font);
}

// Draws one page from the inside out: rows, frame and shadow, footer, band title, report title. It
// relies on OnBeginPrinting having filled the line height, the band and the page split, and makes
// its own fonts for each page.
void CDvgView::OnPrint(HDC dc, CPrintInfo* info) {
    SetTwips(dc);
    HFONT normal = CreatePrintFont(false, false), bold = CreatePrintFont(true, false), large = CreatePrintFont(true, true);
    HGDIOBJ old = normal ? SelectObject(dc, normal) : nullptr;
    // Each way out of the function goes through here. The first SelectObject returned the font the
    // context came with, so restoring that one frees all three for deletion.
    auto done = [&] {
        if (old) SelectObject(dc, old);
        for (HFONT f : {normal, bold, large})
            if (f) DeleteObject(f);
    };
    if (!normal || !bold || !large || !ResultComplete()) {
        done();
        return;
    }
    const PreferencesRecord& prefs = PrintPrefs();
    const int page = int(info->m_nCurPage);
    const int lh = m_printLineHeight;
    const ViewRect& c = m_printBand.content;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    // Moves logical (0, 0) 480 units, a third of an inch, right and down. That leaves room for
    // negative coordinates: the frame's top at -384 lands 96 units below the edge.
    SetWindowOrgEx(dc, -480, -480, nullptr);

    ::PrintPages pages;
    pages.rowsPerPage = m_rowsPerPage;
    pages.pagesAcross = m_pagesAcross;
    pages.pagesDown = m_pagesDown;
    pages.lastPage = int(info->GetMaxPage());
    // A half-open range counted from 0, filled by either branch below and printed in the footer.
    uint32_t firstRow = 0, endRow = 0;
    if (TableShown(m_table)) {
        const int items = m_table.GetItemCount();
        PageBlock block = TablePageBlock(pages, page, m_table.GetColumnCount(), items);
        firstRow = uint32_t(block.firstRow);
        endRow = uint32_t(block.endRow);
        std::vector<int> widths, formats;
        std::vector<std::string> titles;
        for (int i = 0; i < block.columns; ++i) {
            char title[256] = {};
            LVCOLUMNA col{};
            col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
            col.pszText = title;
            col.cchTextMax = sizeof title;
            // The three lists grow only after a successful read, so one index means the same
            // column in each of them.
            if (!::SendMessageA(m_table.m_hWnd, LVM_GETCOLUMNA, WPARAM(block.firstColumn + i), LPARAM(&col))) break;
            widths.push_back(col.cx);
            formats.push_back(col.fmt);
            titles.push_back(title);
        }
        std::vector<ColumnExtent> x = ColumnExtents(widths, c.left, c.right);
        const int headerTop = c.top + lh / 2;
        SelectObject(dc, bold);
        for (size_t i = 0; i < x.size(); ++i)
            PrintText(dc, titles[i], RECT{x[i].left, headerTop, x[i].right, headerTop + lh}, AlignFormat(formats[i]) | DT_VCENTER);
        if (prefs.printGridLine)
            for (size_t i = 0; i + 1 < x.size(); ++i)
                PrintLine(dc, x[i].right + kPrintColumnGap / 2, c.top, x[i].right + kPrintColumnGap / 2, c.bottom);
        PrintLine(dc, c.left, headerTop + lh, c.right, headerTop + lh);
        SelectObject(dc, normal);
        const bool accessLog = m_viewRequest.reportKind == 7;
        for (int r = block.firstRow; r < block.endRow; ++r) {
            // The header takes the first line, hence the 1: the third row of a page starts at
            // headerTop + 3 * lh.
            const int top = headerTop + lh * (1 + r - block.firstRow);
            std::vector<std::string> cells;
            // All cells are fetched before drawing starts, because the access log's shading
            // depends on which of them are empty.
            for (size_t i = 0; i < x.size(); ++i) cells.push_back(m_table.GetItemText(r, block.firstColumn + int(i)));
            // Counting from the page's first row makes each page start unshaded. The shading must
            // come before the text, which it would otherwise cover.
            if (prefs.printGridLine && (r - block.firstRow) % 2 == 1) {
                if (!accessLog) {
                    Fill(dc, RECT{c.left, top, c.right, top + lh}, RGB(235, 225, 225));
                } else {
                    // The access log shades only the cells that hold text, each over its own
                    // column's width.
                    for (size_t i = 0; i < x.size(); ++i)
                        if (!cells[i].empty()) Fill(dc, RECT{x[i].shadeLeft, top, x[i].shadeRight, top + lh}, RGB(235, 225, 225));
                }
            }
            for (size_t i = 0; i < x.size(); ++i)
                PrintText(dc, cells[i], RECT{x[i].left, top, x[i].right, top + lh}, AlignFormat(formats[i]) | DT_VCENTER);
        }
    } else {
        // The bar list's rows through its row painters, each for the result row of its item.
        const int rows = int(::SendMessageA(m_barList.m_hWnd, LVM_GETITEMCOUNT, 0, 0));
        firstRow = uint32_t((page - 1) * pages.rowsPerPage);
        // With 40 rows a page and 95 items, page 3 starts at row 80 and ends at 95 instead of 120.
        // The sum is made in 64 bits so that it cannot overflow.
        endRow = uint32_t(std::min<int64_t>(int64_t(firstRow) + pages.rowsPerPage, rows));
        const BarRowGeometry& g = m_printBarRow;
        DVGReportData* result = GetDvgDocument() ? GetDvgDocument()->m_result : nullptr;
        for (uint32_t r = firstRow; r < endRow; ++r) {
            const int top = c.top + int(r - firstRow) * g.rowHeight;
            LVITEMA it{};
            it.mask = LVIF_PARAM;
            it.iItem = int(r);
            // An item that cannot be read leaves its place blank; the rows after it keep their
            // positions, since top follows from r.
            if (!::SendMessageA(m_barList.m_hWnd, LVM_GETITEMA, 0, LPARAM(&it))) continue;
            POINT origin{m_printBand.outer.left, top};
            if (m_viewRequest.reportKind == 10)
                CUsageBarList::DrawResponseRow(g, dc, origin, result, int(it.lParam));
            else
                CUsageBarList::DrawUsageRow(g, dc, origin, result, int(it.lParam));
            if (prefs.printGridLine) PrintLine(dc, c.left, top + g.bar.bottom, c.right, top + g.bar.bottom);
        }
    }

    // Frame, the bar under the band, the shadow.
    const RECT frame{c.left - 240, -384, c.right + 240, c.bottom};
    // Rectangle also fills its inside with the current brush, so the null brush is what keeps the
    // rows already printed.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    Fill(dc, RECT{frame.left, m_printBand.band.bottom, frame.right, m_printBand.band.bottom + 26}, RGB(0, 0, 0));
    if (prefs.print3dBorder) {
        // Two strips, 80 units wide, start 80 units in from the frame's corners, which makes the
        // shadow look shifted right and down.
        Fill(dc, RECT{frame.right, frame.top + 80, frame.right + 80, frame.bottom + 80}, RGB(0, 0, 0));
        Fill(dc, RECT{frame.left + 80, frame.bottom, frame.right + 80, frame.bottom + 80}, RGB(0, 0, 0));
    }

    if (prefs.printFooter) {
        // The three footer texts share this rectangle and differ only in alignment. Its right edge
        // is the outer edge of the shadow.
        RECT footer{c.left - 240, c.bottom + 240, c.right + 320, c.bottom + 240 + lh};
        PrintText(dc, FormatLogStamp(Now()), footer, DT_CENTER | DT_BOTTOM);
        std::string user, company;
        if (ReadSetupString("UserName", user) && ReadSetupString("CompanyName", company)) {
            std::string by = "By: " + user + ", " + company;
            // A line of 256 characters or more is left out whole, not cut.
            if (by.size() < 256) PrintText(dc, by, footer, DT_LEFT | DT_BOTTOM);
        }
        // People count from 1: rows 80 up to but not including 95 are passed as 81 and 95.
        PrintText(dc, FooterPageText(page, pages.lastPage, firstRow + 1, endRow), footer, DT_RIGHT | DT_BOTTOM);
    }

    DrawBandTitle(dc, m_printBand, m_caption, m_viewRequest, int(m_viewRequest.colorScheme));

    SelectObject(dc, large);
    std::string title;
    // The document's title comes first; the frame window's caption serves only when there is no
    // document.
    if (CDvgDoc* doc = GetDvgDocument()) {
        title = doc->GetTitle();
    } else if (CFrameWnd* frameWnd = GetParentFrame()) {
        char text[256] = {};
        ::GetWindowTextA(frameWnd->m_hWnd, text, sizeof text);
        title = text;
    }
    const ViewRect& t = m_printBand.title;
    // The title gets 1.8 lines directly above the band's title: 360 units for a line height of
    // 200.
    const int up = 18 * lh / 10;
    PrintText(dc, title, RECT{t.left, t.top - up, t.right, t.top}, DT_LEFT | DT_VCENTER);
    done();
}
