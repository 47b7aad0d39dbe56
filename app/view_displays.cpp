#include "app/view_displays.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/reports/table_builders.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

bool CBarListStandIn::Create(DWORD style, CWnd* parent, UINT id) {
    if (!CreateEx(WS_EX_CLIENTEDGE, WC_LISTVIEWA, "",
                  style | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 0, 0, 0,
                  parent ? parent->m_hWnd : nullptr, nullptr, id))
        return false;
    LVCOLUMNA column{};
    column.mask = LVCF_WIDTH;
    column.cx = 400;
    SendMessage(LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    return true;
}

void CBarListStandIn::FillFromReport(DVGReportData** location) {
    SetRedraw(false);
    SendMessage(LVM_DELETEALLITEMS);
    m_rowCount = 0;
    DVGReportData* result = location ? *location : nullptr;
    if (result) {
        std::vector<std::string> names;
        if (auto* tt = dynamic_cast<TTReportData*>(result)) {
            for (uint32_t i = 0; i < tt->GetRowCount(); ++i)
                names.push_back(NodeName(*tt, tt->GetRows()[i].nodeId));
        } else if (dynamic_cast<PerfReportData*>(result)) {
            for (int i = 0; i < result->m_sitesRead; ++i)
                names.push_back(result->m_sites[i].name);
        }
        for (const std::string& name : names) {
            LVITEMA item{};
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = m_rowCount;
            item.pszText = const_cast<char*>(name.c_str());
            item.lParam = m_rowCount;
            SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
            ++m_rowCount;
        }
    }
    SetRedraw(true);
    Invalidate();
}

void CBarListStandIn::Sort(UINT) {}

int CBarListStandIn::HitTest(POINT, LPARAM* data) {
    if (data) *data = 0;
    return 0;
}

CWnd* ShowTrafficChart(CWnd* existing, CWnd*, UINT, DVGReportData&, DVGReportData*) { return existing; }
CWnd* CreateClientTree(CWnd*, UINT) { return nullptr; }
CWnd* CreateLineGraph(CWnd*, UINT) { return nullptr; }
void FillClientTree(CWnd*, DVGReportData&) {}
void FillBandwidthGraph(CWnd*, DVGReportData*, CDvgDoc*) {}

void DestroyDisplay(CWnd* display) {
    if (!display) return;
    display->DestroyWindow();
    delete display;
}
