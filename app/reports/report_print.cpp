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
        if (!SendMessageA(list, LVM_GETCOLUMNA, WPARAM(c), LPARAM(&col))) break;
        ExportColumn e;
        e.title = title;
        e.format = col.fmt;
        e.width = col.cx;
        t.columns.push_back(e);
    }
    const int items = table.GetItemCount();
    t.rows.reserve(size_t(items > 0 ? items : 0));
    for (int i = 0; i < items; ++i) {
        std::vector<std::string> row;
        for (size_t c = 0; c < t.columns.size(); ++c) row.push_back(table.GetItemText(i, int(c)));
        t.rows.push_back(std::move(row));
    }
    return t;
}

bool ExportTableToFile(const ExportTable& table, const char* path, bool html) {
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    auto sink = [file](const char* data, size_t size) {
        DWORD written = 0;
        return WriteFile(file, data, DWORD(size), &written, nullptr) && written == size;
    };
    bool ok = html ? WriteHtml(table, sink) : WriteCsv(table, sink);
    CloseHandle(file);
    return ok;
}

namespace {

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
    std::strcpy(path, html ? "Zivodi.htm" : "Zivodi.csv");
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
