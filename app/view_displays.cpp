/*
 * Makes, fills and destroys the report view's child displays, handing them out as plain CWnd
 * pointers so that the view need not know their classes. The fill functions cast back to the real
 * class and do nothing for null or a window of another class. The caller keeps each pointer until
 * it passes it to DestroyDisplay.
 */
#include "app/view_displays.h"

#include <commctrl.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/dvg_doc.h"
#include "app/reports/client_tree.h"
#include "app/reports/line_graph.h"
#include "app/reports/table_builders.h"
#include "app/reports/traffic_chart.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

CWnd* ShowTrafficChart(CWnd* existing, CWnd* view, UINT id, DVGReportData& result, DVGReportData* second) {
    auto* chart = dynamic_cast<CMyChart*>(existing);
    const bool made = chart == nullptr;
    if (made)
        chart = new (std::nothrow) CMyChart;
    if (!chart)
        return existing;
    chart->ShowTrafficChart(id, view, result, second);
    if (chart->IsWindow() && chart->m_filled)
        return chart;
    // Only a chart made in this call is deleted here. One passed in is still held by the caller,
    // so it is returned even when it was not filled.
    if (made) {
        delete chart;
        return nullptr;
    }
    return chart;
}

CWnd* CreateClientTree(CWnd* view, UINT id) {
    auto* tree = new (std::nothrow) CClientTreeCtrl;
    if (tree && !tree->Create(WS_CHILD | WS_BORDER | WS_TABSTOP, view, id)) {
        delete tree;
        tree = nullptr;
    }
    return tree;
}

CWnd* CreateLineGraph(CWnd* view, UINT id) {
    auto* graph = new (std::nothrow) CLineGraphWnd;
    if (graph && !graph->Create(WS_CHILD, view, id)) {
        delete graph;
        graph = nullptr;
    }
    return graph;
}

void FillClientTree(CWnd* tree, DVGReportData& result) {
    if (auto* t = dynamic_cast<CClientTreeCtrl*>(tree))
        t->FillFromReply(result);
}

void FillBandwidthGraph(CWnd* graph, DVGReportData* second, CDvgDoc* document) {
    auto* g = dynamic_cast<CLineGraphWnd*>(graph);
    if (!g)
        return;
    g->m_document = document;
    // Two arguments select the overload for CLineGraphWnd, not this function again.
    FillBandwidthGraph(g, second);
}

void DestroyDisplay(CWnd* display) {
    if (!display) return;
    // The window goes first, while the object that handles its messages is still whole.
    display->DestroyWindow();
    delete display;
}
