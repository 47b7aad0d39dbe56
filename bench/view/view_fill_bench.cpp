// Report view at scale: query to filled displays, table sort, and a bare list view with the same
// rows for reference. Prints milliseconds and the ratios to the bare list view.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/dvg_doc.h"
#include "app/dvg_view.h"
#include "app/reports/report_commands.h"
#include "app/settings.h"
#include "client/report_socket.h"
#include "client/report_traffic_data.h"
#include "client/request_socket.h"
#include "standins/service_server.h"

namespace {
constexpr uint32_t kNow = 1700000000;

double Ms() {
    static LARGE_INTEGER f = [] {
        LARGE_INTEGER v;
        QueryPerformanceFrequency(&v);
        return v;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) * 1000.0 / double(f.QuadPart);
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
}

bool RunQuery(CDvgDoc& doc, const ReportRequest& r) {
    doc.m_request = r;
    doc.m_hasSecond = 0;
    doc.Refresh();
    double start = Ms();
    while (doc.m_pending && !doc.m_errorSeen) {
        if (Ms() - start > 600000) return false;
        Pump();
    }
    return doc.m_result && doc.m_result->IsComplete();
}

// The sort keys the table compares: the column's numbers where it has them, else its texts.
struct BareRows {
    std::vector<std::vector<std::string>> cells;
};

int CALLBACK CompareText(LPARAM a, LPARAM b, LPARAM rows) {
    auto* r = reinterpret_cast<BareRows*>(rows);
    return std::strcmp(r->cells[size_t(a)][1].c_str(), r->cells[size_t(b)][1].c_str());
}

double BareListView(HWND parent, const ReportTable& table, double* sortMs) {
    BareRows rows;
    for (const TableRow& row : table.rows) rows.cells.push_back(row.cells);
    double t0 = Ms();
    HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 800, 500, parent,
                                nullptr, nullptr, nullptr);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (size_t c = 0; c < table.columns.size(); ++c) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = 120;
        col.pszText = const_cast<char*>(table.columns[c].header.c_str());
        SendMessageA(list, LVM_INSERTCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
    }
    for (size_t i = 0; i < rows.cells.size(); ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = int(i);
        item.lParam = LPARAM(i);
        item.pszText = const_cast<char*>(rows.cells[i][0].c_str());
        int at = int(SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (size_t c = 1; c < rows.cells[i].size(); ++c) {
            LVITEMA sub{};
            sub.iSubItem = int(c);
            sub.pszText = const_cast<char*>(rows.cells[i][c].c_str());
            SendMessageA(list, LVM_SETITEMTEXTA, at, reinterpret_cast<LPARAM>(&sub));
        }
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    double filled = Ms() - t0;
    double s0 = Ms();
    SendMessageA(list, LVM_SORTITEMS, reinterpret_cast<WPARAM>(&rows), reinterpret_cast<LPARAM>(&CompareText));
    *sortMs = Ms() - s0;
    DestroyWindow(list);
    return filled;
}
}  // namespace

int main(int argc, char** argv) {
    int scale = argc > 1 ? std::atoi(argv[1]) : 420;
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    ServiceOptions options;
    options.fixedNow = kNow;
    options.scale = scale;
    SampleServiceServer server(options);
    std::string error;
    double g0 = Ms();
    if (!server.StartThread("127.0.0.1", 0, &error)) {
        std::printf("service: %s\n", error.c_str());
        return 1;
    }
    std::printf("sample data at scale %d: %.0f ms\n", scale, Ms() - g0);
    g_serverPort = server.Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    g_maxRunningReports = 16;
    RegisterReportReplies();
    UseReportSockets();
    UseStringTableForReportTexts();
    g_reportCompleteHook = &CDvgDoc::OnRequestComplete;

    CWnd host;
    host.CreateEx(0, CView::WindowClass(), "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 900, 600, nullptr, nullptr);
    auto* doc = new CDvgDoc;
    doc->m_bAutoDelete = false;
    auto* view = new CDvgView;
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    view->CreateView(&host, &context);
    view->MoveWindow(0, 0, 880, 560);

    ReportRequest doc0, r, second;
    bool two = false;
    ReportDialogOutcome outcome;
    DefaultReportRequest(32818, doc0, outcome, r, second, two);  // Top Sites: one row per site
    r.start = int32_t(kNow - 14 * 86400);
    r.end = int32_t(kNow);
    r.refreshInterval = 0;

    double t0 = Ms();
    if (!RunQuery(*doc, r)) {
        std::printf("bar list query failed\n");
        return 1;
    }
    double barQuery = Ms() - t0;
    auto* tt = dynamic_cast<TTReportData*>(doc->m_result);
    uint32_t rows = tt ? tt->GetRowCount() : 0;
    double b0 = Ms();
    view->OnUpdate(nullptr, 0, nullptr);
    double barFill = Ms() - b0;
    double bs0 = Ms();
    view->m_barList.Sort(32894);
    double barSort = Ms() - bs0;

    r.reportKind = 2;  // the same rows as a table
    t0 = Ms();
    if (!RunQuery(*doc, r)) {
        std::printf("table query failed\n");
        return 1;
    }
    double tableQuery = Ms() - t0;
    double f0 = Ms();
    view->OnUpdate(nullptr, 0, nullptr);
    double tableFill = Ms() - f0;
    double s0 = Ms();
    view->m_table.SortByColumn(1);
    double tableSort = Ms() - s0;
    double s1 = Ms();
    view->m_table.SortByColumn(0);
    double tableSortName = Ms() - s1;

    double bareSort = 0;
    double bareFill = BareListView(host.m_hWnd, view->m_table.m_table, &bareSort);

    std::printf("rows: %u (table items %d)\n", rows, view->m_table.GetItemCount());
    std::printf("bar list: query to filled %.0f ms (fill alone %.0f ms), sort by traffic %.0f ms\n", barQuery,
                barFill, barSort);
    std::printf("table: query to filled %.0f ms (fill alone %.0f ms), sort by column 1 %.0f ms, by name %.0f ms\n",
                tableQuery, tableFill, tableSort, tableSortName);
    std::printf("bare list view: fill %.0f ms, sort by column 1 text %.0f ms\n", bareFill, bareSort);
    std::printf("ratios to the bare list view: table fill %.2f, bar list fill %.2f, table sort %.2f\n",
                tableFill / std::max(bareFill, 0.001), barFill / std::max(bareFill, 0.001),
                tableSort / std::max(bareSort, 0.001));
    view->DestroyWindow();
    delete doc;
    host.DestroyWindow();
    server.Stop();
    return 0;
}
