// Prints a chart's data (not its picture) as a paginated table: one column for the X labels,
// one per series. Reads everything back from the chart window through its own messages.
//
// Use: CChartPrintJob job(chart, printerDc); if (job.Layout(nullptr)) for each page
// job.PrintPage(i) between StartPage and EndPage. PrintChartData (CWM_CHART_PRINT) does that.
#pragma once

#include <windows.h>

#include <vector>

#include "chart/chart_records.h"

class CChartPrintJob {
 public:
  CChartPrintJob(HWND chart, HDC printer);
  ~CChartPrintJob();
  CChartPrintJob(const CChartPrintJob&) = delete;
  CChartPrintJob& operator=(const CChartPrintJob&) = delete;

  // 1 when the job can print: at least one row, a known value type, room for one row per page.
  int Layout(const RECT* page);
  // 1 when page `index` (0-based) was drawn completely, footer included.
  int PrintPage(int index);
  int GetPageCount() const { return pageCount_; }
  int GetRowsPerPage() const { return rowsPerPage_; }
  const char* GetTitle() const { return title_; }
  void CleanUp();

 private:
  ChartDescription description_{};
  ChartRow row_{};
  ChartAxis series_{};
  char label_[kChartTextSize] = {};
  char xTitle_[kChartTextSize] = {};
  char title_[kChartTextSize] = {};
  HDC printer_ = nullptr;
  HWND chart_ = nullptr;
  RECT page_{};
  std::vector<RECT> columns_;
  int pageCount_ = 0;
  int rowHeight_ = 0;
  int rowsPerPage_ = 0;
  int rowCount_ = 0;
  int decimals_ = 2;
  int digits_ = 5;
  std::vector<unsigned char> x_;
  std::vector<unsigned char> values_;
};
