// Printing a chart's data into the CUPS PDF printer of the test set-up. The PDFs are checked by
// print_check.sh (pdftotext) after this program ends; the titles come from DVG_PRINT_TITLE.
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/chart_messages.h"
#include "chart/chart_print_job.h"
#include "tests/chart/chart_fixture.h"

#include <winspool.h>

namespace {

// The suffix keeps the documents of the tests apart, for example "chart-print-table" when the
// variable is not set.
std::string titleFor(const char* what) {
  const char* base = std::getenv("DVG_PRINT_TITLE");
  return std::string(base ? base : "chart-print") + "-" + what;
}

// Asking the spooler for its printers first makes Wine pick up the CUPS printers.
HDC printerDc() {
  DWORD needed = 0, count = 0;
  // The first call has no buffer and only reports the size needed; the second fills a buffer of
  // that size. At least one byte is reserved, so data() has storage behind it even when no printer
  // is found.
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &count);
  std::vector<BYTE> buffer(needed ? needed : 1);
  EnumPrintersA(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &count);
  return CreateDCA(nullptr, "PDF", nullptr, nullptr);
}

class ChartPrint : public ChartTest {
 protected:
  bool MessageOnly() const override { return true; }
  // Creates a chart of three named double series and fills it with labelled rows. Painting is off
  // while the rows go in. A second call in the same test replaces the earlier chart.
  void MakeChart(const std::string& title, int rows) {
    static const char* names[] = {"alpha", "beta", "gamma"};
    ChartDescription d = Describe(26, 3, 5, CVT_DOUBLE);
    d.zAxis.labelMode = CLM_TEXTS;
    d.zAxis.names = names;
    ASSERT_EQ(Create(d), 0);
    ASSERT_EQ(Send(CWM_CHART_SETTITLE, 0, reinterpret_cast<LPARAM>(title.c_str())), 0);
    ASSERT_EQ(Send(CWM_CHART_SETAXISTITLE, 0, reinterpret_cast<LPARAM>("Day")), 0);
    SendMessageA(chart, WM_SETREDRAW, 0, 0);
    for (int i = 0; i < rows; ++i) {
      double x = i;
      // Only the middle series changes from row to row: row 7 is labelled "row007" and holds 2.5,
      // 1007 and -7.25.
      double values[3] = {2.5, 1000.0 + i, -7.25};
      char label[kChartTextSize];
      std::snprintf(label, sizeof label, "row%03d", i);
      ChartRow row{&x, values, label, 0};
      ASSERT_EQ(Send(CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row)), 0);
    }
    SendMessageA(chart, WM_SETREDRAW, 1, 0);
  }
};

TEST_F(ChartPrint, FivePagesOfRowsWithHeadersAndFooters) {
  HDC printer = printerDc();
  ASSERT_TRUE(printer) << "no printer PDF (is the test CUPS server up?)";
  MakeChart(titleFor("table"), 1);
  int perPage = 0;
  {
    // Measures how many rows fit on a page of this printer, using a chart with one row. The block
    // ends the probe before the chart it was made for is replaced.
    CChartPrintJob probe(chart, printer);
    ASSERT_EQ(probe.Layout(nullptr), 1);
    perPage = probe.GetRowsPerPage();
  }
  ASSERT_GT(perPage, 1);
  // Four full pages and one row more: at 10 rows a page these are 41 rows, and the fifth page
  // holds a single one.
  MakeChart(titleFor("table"), perPage * 4 + 1);
  CChartPrintJob job(chart, printer);
  ASSERT_EQ(job.Layout(nullptr), 1);
  EXPECT_EQ(job.GetPageCount(), 5);
  EXPECT_STREQ(job.GetTitle(), titleFor("table").c_str());
  EXPECT_EQ(Send(CWM_CHART_PRINT, reinterpret_cast<WPARAM>(printer)), 0);
  DeleteDC(printer);
}

TEST_F(ChartPrint, NoRowsStartsNoDocument) {
  HDC printer = printerDc();
  ASSERT_TRUE(printer);
  MakeChart(titleFor("empty"), 0);
  // With nothing to print the message answers 1.
  EXPECT_EQ(Send(CWM_CHART_PRINT, reinterpret_cast<WPARAM>(printer)), 1);
  DeleteDC(printer);
}

// Turns one private message into an Escape key for the window whose handle comes in lParam.
LRESULT CALLBACK escapePoster(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 1) {
    // Arrives through the abort procedure once the first page is done.
    PostMessageA(reinterpret_cast<HWND>(lp), WM_KEYDOWN, VK_ESCAPE, 0);
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

TEST_F(ChartPrint, EscapeWhileThePagesPrintAbortsTheDocument) {
  HDC printer = printerDc();
  ASSERT_TRUE(printer);
  MakeChart(titleFor("escape"), 400);
  WNDCLASSA wc{};
  wc.lpfnWndProc = escapePoster;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ChartEscapePoster";
  RegisterClassA(&wc);
  HWND poster = CreateWindowA("ChartEscapePoster", "", WS_CHILD, 0, 0, 1, 1, parent, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(poster);
  // Posted, not sent: it waits in the queue until the abort procedure dispatches it during
  // printing. The Escape it posts then makes the abort procedure cancel, and the print message
  // answers 1.
  PostMessageA(poster, WM_USER + 1, 0, reinterpret_cast<LPARAM>(chart));
  EXPECT_EQ(Send(CWM_CHART_PRINT, reinterpret_cast<WPARAM>(printer)), 1);
  DestroyWindow(poster);
  DeleteDC(printer);
}

}  // namespace
