// The report view's displays that come from their own modules, as the view creates and fills
// them. Each is reached through one function here, so that a module joining the build is
// connected in one place.
//
// The bar list: BarListDisplay is the class the view holds (Create, FillFromReport, Sort,
// HitTest). Until the usage bar list is part of the build, a plain one-column list view of the
// rows' names stands in for it, without regions.
//
// Chart, client tree and line graph: null while their module is not part of the build; the view
// then shows the table (traffic-type reports) or the bar list alone (Bandwidth) instead.
#pragma once
#include <windows.h>

#include "framework/wnd.h"

class CDvgDoc;
class DVGReportData;

class CBarListStandIn : public CWnd {
public:
    bool Create(DWORD style, CWnd* parent, UINT id);
    // Refills from *location (null or a null result: empty).
    void FillFromReport(DVGReportData** location);
    void Sort(UINT command);
    // The region of a point (1 name, 2 second name, 3 bar, 0 none) and the row's item data.
    int HitTest(POINT point, LPARAM* data);
    int m_rowCount = 0;
};
using BarListDisplay = CBarListStandIn;

// Shows a traffic-type result as a chart in the view, creating the chart window at its first
// call (existing: the window made before, or null). Null when no chart can be shown.
CWnd* ShowTrafficChart(CWnd* existing, CWnd* view, UINT id, DVGReportData& result, DVGReportData* second);
// Hidden children of the view; null while their module is not part of the build.
CWnd* CreateClientTree(CWnd* view, UINT id);
CWnd* CreateLineGraph(CWnd* view, UINT id);
void FillClientTree(CWnd* tree, DVGReportData& result);
// The Bandwidth report's graph from the second result; the graph keeps the document to tell
// completeness and failure itself.
void FillBandwidthGraph(CWnd* graph, DVGReportData* second, CDvgDoc* document);
// Destroys and deletes a display made by the functions above.
void DestroyDisplay(CWnd* display);
