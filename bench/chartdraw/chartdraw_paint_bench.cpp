// Paint time of the chart control into a memory DIB against row count and series count for
// each family (3D boxes and ribbons, flat bars and lines, pies), beside a bare GDI loop drawing
// the same number of polygons and lines, so the ratio shows the chart's own cost. Whole-process
// timing under Wine: prints one line per case.
#include <windows.h>

#include <cstdio>
#include <vector>

#include "chart/chart_control.h"
#include "chart/chart_messages.h"

namespace {

double now() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

// Polygons a paint of the family draws: items times visible faces.
long polygonsOf(int type, int rows, int series) {
  const long items = static_cast<long>(rows) * series;
  if (type == 5 || type == 1) return items * 3;
  if (type == 29) return 0;
  return type == CT_PIE ? series : items;
}

double bareLoop(HDC dc, long polygons, int lines) {
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  HGDIOBJ old = SelectObject(dc, brush);
  const double start = now();
  for (long i = 0; i < polygons; ++i) {
    const int x = static_cast<int>(i % 900), y = static_cast<int>((i / 900) % 500);
    POINT p[4] = {{x, y}, {x + 20, y}, {x + 20, y + 30}, {x, y + 30}};
    Polygon(dc, p, 4);
  }
  for (int i = 0; i < lines; ++i) {
    MoveToEx(dc, i % 900, 10, nullptr);
    LineTo(dc, i % 900 + 3, 300);
  }
  GdiFlush();
  const double t = now() - start;
  SelectObject(dc, old);
  DeleteObject(brush);
  return t;
}

HWND makeChart() {
  return CreateWindowA(kChartClassName, "", WS_POPUP, 0, 0, 1000, 600, nullptr, nullptr, GetModuleHandleA(nullptr),
                       nullptr);
}

}  // namespace

int main() {
  RegisterChartClass(GetModuleHandleA(nullptr), 0);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = 1000;
  bi.bmiHeader.biHeight = -600;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(dc, bitmap);
  std::printf("%-10s %6s %6s %12s %12s %8s\n", "family", "rows", "series", "chart ms", "bare GDI ms", "ratio");
  const struct {
    const char* name;
    int type;
  } families[] = {{"boxes3d", 5}, {"ribbons3d", 1}, {"flatbars", 26}, {"flatlines", 29}, {"pie", CT_PIE}};
  for (const auto& f : families) {
    for (int rows : {10, 100, 300}) {  // a 1000-pixel plot holds at most 500 rows
      for (int series : {1, 4, 12}) {
        if (f.type == CT_PIE && rows > 10) continue;
        const int n = (f.type == CT_PIE && series < 2) ? 2 : series;
        HWND chart = makeChart();
        ChartDescription d{};
        d.seriesCount = n;
        d.chartType = f.type;
        d.valueType = CVT_INT;
        d.xAxis.count = rows;
        d.xAxis.step.i = 1;
        d.xAxis.labelMode = CLM_NUMBERS;
        d.yAxis.count = 5;
        d.yAxis.step.i = 20;
        d.yAxis.labelMode = CLM_NUMBERS;
        d.zAxis.labelMode = CLM_NUMBERS;
        d.zAxis.step.i = 1;
        SendMessageA(chart, CWM_CHART_CREATE, 0, reinterpret_cast<LPARAM>(&d));
        std::vector<std::int32_t> values(static_cast<std::size_t>(n));
        for (int i = 0; i < rows; ++i) {
          for (int s = 0; s < n; ++s) values[static_cast<std::size_t>(s)] = 1 + (i * 7 + s * 13) % 100;
          std::int32_t x = i;
          ChartRow row{&x, values.data(), nullptr, 0};
          SendMessageA(chart, CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row));
        }
        const int repeats = rows >= 300 ? 5 : 20;
        const double start = now();
        for (int i = 0; i < repeats; ++i) SendMessageA(chart, CWM_CHART_DRAW, reinterpret_cast<WPARAM>(dc), 0);
        GdiFlush();
        const double chartTime = (now() - start) / repeats;
        const double bare = bareLoop(dc, polygonsOf(f.type, rows, n), f.type == 29 ? rows * n : 0);
        std::printf("%-10s %6d %6d %12.3f %12.3f %8.1f\n", f.name, rows, n, chartTime * 1000, bare * 1000,
                    bare > 0 ? chartTime / bare : 0.0);
        DestroyWindow(chart);
      }
    }
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
  ReleaseChartClass();
  return 0;
}
