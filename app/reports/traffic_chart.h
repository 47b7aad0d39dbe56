// The traffic chart: a thin wrapper around one "RoduzEze-Chart-32" window (CChartWnd) and the
// chart of a traffic-type result (CMyChart).
//
//   CMyChart* chart = new CMyChart;           // held by the view
//   chart->ShowTrafficChart(10881, view, result, second);   // creates the window at first use
//   if (chart->IsWindow() && chart->m_filled) chart->ShowWindow(SW_SHOW);
//
// The chart class must be registered (RegisterChartClass) before the first chart. The wrapper's
// address sits in the chart window's owner word (offset 4); the chart's label questions reach the
// wrapper's GetLabelText through LabelCallback. Data shaping is portable: traffic_chart_core.h.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

#include "app/reports/traffic_chart_core.h"
#include "chart/chart_records.h"
#include "framework/runtime_class.h"
#include "framework/wnd.h"

class DVGReportData;

class CChartWnd : public CWnd {
    DECLARE_DYNCREATE(CChartWnd)
public:
    CChartWnd();
    // Clears the callback and the owner word first: the chart may still call its owner while
    // the window goes.
    ~CChartWnd() override;

    // The window class becomes "RoduzEze-Chart-32".
    virtual bool PreCreateWindow(CREATESTRUCTA& cs);
    // A chart child window; false when it cannot be made.
    bool Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The description's ChartCallback: the wrapper found through the owner word answers.
    static int CHART_CALLBACK_CONV LabelCallback(ChartHwnd window, int code, std::intptr_t a, std::intptr_t b,
                                                 std::intptr_t c);
    // A label of the chart into text (size bytes): "XLabel-%d", "YLabel-%d", "Key-%d". 0.
    virtual int GetLabelText(HWND chart, int code, std::intptr_t key, char* text, int size);

    // Chart messages (results of the chart control, unused by the console).
    LRESULT SetDescription();
    LRESULT AddRow(ChartRow* row);
    LRESULT SetViewAngle(WPARAM which, int angle);
    LRESULT SetGridStyle(int style);
    LRESULT SetTitle(const char* title);
    LRESULT SetLegendPlacement(int placement);
    LRESULT GetBoxStyle(int box, int* style);
    LRESULT SetBoxStyle(int box, int style);

    ChartDescription m_description{};

protected:
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

class CMyChart : public CChartWnd {
    DECLARE_DYNCREATE(CMyChart)
public:
    CMyChart() = default;
    ~CMyChart() override;

    // Builds and fills the chart of a traffic-type result, creating the window as a child of view
    // with id at the first call. 1. The second result is not used.
    int ShowTrafficChart(UINT id, CWnd* view, DVGReportData& result, DVGReportData* second);
    // "My X Label-%d", the value axis as "%.0f" of the double, "My Legend-%d".
    int GetLabelText(HWND chart, int code, std::intptr_t key, char* text, int size) override;
    void SetSeriesLabel(int index, const std::string& name) { m_series.SetSeriesLabel(index, name); }

    TrafficSeriesSet m_series;
    int m_filled = 0;
    TrafficChartPlan m_plan;  // the last chart built
};
