// The report view's displays that come from their own modules, as the view creates and fills
// them. Each is reached through one function here, so that a module joining the build is
// connected in one place.
//
// The bar list: BarListDisplay is the class the view holds (Create, FillFromReport, Sort,
// HitTest).
//
// Chart, client tree and line graph: CMyChart, CClientTreeCtrl and CLineGraphWnd
// (app/reports/traffic_chart.h, client_tree.h, line_graph.h). A display that cannot be made is
// null; the view then shows the table (traffic-type reports) or the bar list alone (Bandwidth).
#pragma once
#include <windows.h>

#include "app/reports/usage_bar_list.h"
#include "framework/wnd.h"

class CDvgDoc;
class DVGReportData;

using BarListDisplay = CUsageBarList;

// Shows a traffic-type result as a chart in the view, creating the chart window at its first
// call (existing: the window made before, or null). Null when no chart can be shown.
CWnd* ShowTrafficChart(CWnd* existing, CWnd* view, UINT id, DVGReportData& result, DVGReportData* second);
// Hidden children of the view; null when they cannot be made.
CWnd* CreateClientTree(CWnd* view, UINT id);
CWnd* CreateLineGraph(CWnd* view, UINT id);
void FillClientTree(CWnd* tree, DVGReportData& result);
// The Bandwidth report's graph from the second result; the graph keeps the document to tell
// completeness and failure itself.
void FillBandwidthGraph(CWnd* graph, DVGReportData* second, CDvgDoc* document);
// Destroys and deletes a display made by the functions above.
void DestroyDisplay(CWnd* display);
