// CLineGraphWnd: up to four series over a time range as a line graph with title, legend, value
// scale and time labels; FillBandwidthGraph fills it from the Bandwidth report's second result.
//
//   CLineGraphWnd graph;
//   graph.Create(WS_CHILD, &view, 10883);
//   graph.m_document = doc;                    // tells completeness and failure
//   FillBandwidthGraph(&graph, doc->m_secondResult);
//
// It paints its samples only while its document's result (and second result) is complete, else
// only its frame, with "Error during report" after a failed refresh. The data, scale and
// geometry are portable: line_graph_core.h.
#pragma once
#include <winsock2.h>  // before windows.h, as the preferences sheet needs it
#include <windows.h>

#include <string>

#include "app/reports/line_graph_core.h"
#include "framework/wnd.h"

class DVGReportData;
class ReportDocState;

class CLineGraphWnd : public CWnd {
public:
    // A child window with the text "Dvg 2DLine" and an empty rectangle.
    bool Create(DWORD style, CWnd* parent, UINT id);

    bool SetUp(int seriesCount, time_t start, time_t end, int interval, int kind, const char* title) {
        return m_graph.SetUp(seriesCount, int64_t(start), int64_t(end), interval, kind, title);
    }
    bool SetSeriesName(int series, const char* name) { return m_graph.SetSeriesName(series, name ? name : ""); }
    bool AddSample(int index, const double* values) { return m_graph.AddSample(index, values); }
    void ComputeScale() { m_graph.ComputeScale(); }

    // Paints into dc (the window's or any other) over the client rectangle.
    void Paint(HDC dc);

    LineGraphModel m_graph;
    ReportDocState* m_document = nullptr;  // not owned

protected:
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

// The Bandwidth report's volume per 15 minutes from the second result, then the graph is
// invalidated. Without a result the graph is left invalid.
void FillBandwidthGraph(CLineGraphWnd* graph, DVGReportData* second);
