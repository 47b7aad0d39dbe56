#include "app/view_displays.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/reports/table_builders.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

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
