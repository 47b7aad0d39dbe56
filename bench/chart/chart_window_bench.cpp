// Whole-process timings of the chart window under Wine (not a test; run it by hand):
//   CWM_CHART_ADDROW as the rows grow, with painting on and off; a 5000-row load; scrolling a
//   flat chart (the picture is moved, only new cells repaint) against a full repaint.
// Prints milliseconds and the ratios of each pair.
#include <windows.h>

#include <cstdio>
#include <initializer_list>

#include "chart/chart_control.h"
#include "chart/chart_messages.h"

namespace {

// Milliseconds from the performance counter, useful only as a difference of two calls: at
// 10,000,000 ticks a second, 25,000 ticks are 2.5 ms.
double nowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

HWND makeChart(HWND parent, int type) {
  HWND chart = CreateWindowA(kChartClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 500, parent, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
  ChartDescription d{};
  d.seriesCount = 4;
  d.chartType = type;
  d.valueType = CVT_INT;
  d.xAxis.count = 50;
  d.xAxis.step.i = 1;
  d.yAxis.count = 5;
  d.yAxis.step.i = 20;
  // The window exists before its chart does; this message supplies the description. SendMessage
  // returns after it is handled, so a local structure lasts long enough for the call.
  SendMessageA(chart, CWM_CHART_CREATE, 0, reinterpret_cast<LPARAM>(&d));
  return chart;
}

// Adds one row for each x from from up to, but not including, to: 0 and 5000 give 5000 rows.
void addRows(HWND chart, int from, int to) {
  std::int32_t values[4] = {10, 20, 30, 40};
  for (std::int32_t x = from; x < to; ++x) {
    ChartRow row{&x, values, nullptr, 0};
    SendMessageA(chart, CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row));
  }
}

}  // namespace

int main() {
  // The class has to be registered before makeChart can create a window of it.
  RegisterChartClass(GetModuleHandleA(nullptr), 0);
  HWND parent = CreateWindowA("STATIC", "bench", WS_POPUP | WS_VISIBLE, 0, 0, 820, 520, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  std::printf("%-32s %10s %10s %8s\n", "rows already held", "on (ms)", "off (ms)", "on/off");
  for (int base : {0, 1000, 4000}) {
    double t[2];
    for (int redraw = 1; redraw >= 0; --redraw) {
      HWND chart = makeChart(parent, 26);
      // The rows already held are loaded with painting off in both runs, so the setting under test
      // affects the 200 timed rows alone.
      SendMessageA(chart, WM_SETREDRAW, 0, 0);
      addRows(chart, 0, base);
      SendMessageA(chart, WM_SETREDRAW, redraw, 0);
      const double start = nowMs();
      addRows(chart, base, base + 200);
      // Time per row. redraw runs from 1 to 0, so t[0] is with painting on and t[1] with it off.
      t[1 - redraw] = (nowMs() - start) / 200;
      DestroyWindow(chart);
    }
    std::printf("ADDROW with %-20d %10.4f %10.4f %8.1f\n", base, t[0], t[1], t[1] > 0 ? t[0] / t[1] : 0);
  }
  {
    HWND chart = makeChart(parent, 26);
    SendMessageA(chart, WM_SETREDRAW, 0, 0);
    const double start = nowMs();
    addRows(chart, 0, 5000);
    // Painting is turned on again before the clock is read, so the cost of that message counts as
    // part of the load.
    SendMessageA(chart, WM_SETREDRAW, 1, 0);
    std::printf("5000-row load, painting off: %.1f ms\n", nowMs() - start);
    DestroyWindow(chart);
  }
  double scroll[2];
  int k = 0;
  // The order fixes the slots: type 26, the flat chart, fills scroll[0] and type 5 fills
  // scroll[1], as the last line of output expects.
  for (int type : {26, 5}) {
    HWND chart = makeChart(parent, type);
    SendMessageA(chart, WM_SETREDRAW, 0, 0);
    addRows(chart, 0, 2000);
    SendMessageA(chart, WM_SETREDRAW, 1, 0);
    // Carries out the pending paint now, so that it does not fall into the timed scrolling.
    UpdateWindow(chart);
    const double start = nowMs();
    for (int i = 0; i < 500; ++i) SendMessageA(chart, WM_HSCROLL, SB_LINERIGHT, 0);
    scroll[k++] = (nowMs() - start) / 500;
    DestroyWindow(chart);
  }
  // The ratio is full repaint over fast scroll: 4 ms against 2 ms prints 2.00, and above 1 the
  // flat chart is quicker. A zero time prints 0 instead of dividing.
  std::printf("line scroll: fast (flat) %.4f ms, full repaint (3D) %.4f ms, ratio %.2f\n", scroll[0], scroll[1],
              scroll[0] > 0 ? scroll[1] / scroll[0] : 0);
  DestroyWindow(parent);
  return 0;
}
