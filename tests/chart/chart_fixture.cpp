/*
 * Gives each test a live chart window and records what the chart tells its owner callback and its
 * parent window. SetUp registers the window classes once per process, stores the running test in
 * ChartTest::current and creates the chart; the free functions recordingOwner and parentProc find
 * the test through that pointer. A test then fills a ChartDescription with Describe, hands it to
 * Create and afterwards reads calls and parentMessages. TearDown destroys the chart before it
 * clears current, so the messages of the destruction still reach the test.
 */
#include "tests/chart/chart_fixture.h"

#include <cstring>

#include "chart/chart_messages.h"

ChartTest* ChartTest::current = nullptr;

namespace {

int CHART_CALLBACK_CONV recordingOwner(ChartHwnd window, int code, std::intptr_t a, std::intptr_t b,
                                       std::intptr_t c) {
  ChartTest* t = ChartTest::current;
  if (!t) return 0;
  OwnerCall call{window, code, a, b, c, {}};
  // The record's bytes are copied into the call, so a test can read them after the callback has
  // returned. The size comes from Create; while it is 0 nothing is copied.
  if (code == CCB_CURSORMOVED && b && t->rowRecordSize > 0) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(b);
    call.row.assign(bytes, bytes + t->rowRecordSize);
  }
  t->calls.push_back(call);
  // The call is stored before the hook runs, so the hook already finds it in calls. A hook result
  // of -1 means "go on with the standard answer"; other values go straight back to the chart.
  if (t->onCall) {
    const int r = t->onCall(call);
    if (r != -1) return r;
  }
  // A non-zero answer refuses the fetch. Otherwise the row is made up from its index: row 490 gets
  // x 490 and value 4900. Only one 4-byte value is written, which suits integer charts with one
  // series.
  if (code == CCB_NEEDROW) {
    if (t->answer[CCB_NEEDROW]) return t->answer[CCB_NEEDROW];
    auto* row = reinterpret_cast<ChartRow*>(c);
    const std::int32_t x = static_cast<std::int32_t>(a);
    const std::int32_t v = static_cast<std::int32_t>(a * 10);
    std::memcpy(row->x, &x, 4);
    std::memcpy(row->values, &v, 4);
    return 0;
  }
  return code >= 0 && code < 16 ? t->answer[code] : 0;
}

LRESULT CALLBACK parentProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (ChartTest::current && (m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR || m == WM_LBUTTONDOWN ||
                             m == WM_LBUTTONUP)) {
    ChartTest::current->parentMessages.push_back({m, wp, lp});
    return 0;
  }
  return DefWindowProcA(w, m, wp, lp);
}

void registerClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  ASSERT_EQ(RegisterChartClass(GetModuleHandleA(nullptr), 0), 0);
  WNDCLASSA wc{};
  wc.lpfnWndProc = parentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "ChartTestParent";
  RegisterClassA(&wc);
}

}  // namespace

void ChartTest::SetUp() {
  registerClasses();
  current = this;
  // One parent for the whole run: closing a top-level window waits for the display's window
  // state, children close at once.
  static HWND shared = nullptr;
  static HWND messageOnly = nullptr;
  if (MessageOnly()) {
    // IsWindow is false for the null handle of the first test and for a parent that has been
    // destroyed, so both cases create a new one.
    if (!IsWindow(messageOnly)) {
      messageOnly = CreateWindowA("ChartTestParent", "chart test", 0, 0, 0, 700, 500, HWND_MESSAGE, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    }
  } else if (!IsWindow(shared)) {
    shared = CreateWindowA("ChartTestParent", "chart test", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  }
  parent = MessageOnly() ? messageOnly : shared;
  ASSERT_TRUE(parent) << "CreateWindow: error " << GetLastError();
  chart = CreateWindowA(kChartClassName, "", WS_CHILD | WS_VISIBLE, 10, 10, 600, 400, parent, nullptr,
                        GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(chart);
  Pump();
}

void ChartTest::TearDown() {
  // A test may have destroyed the chart itself, hence the check.
  if (IsWindow(chart)) DestroyWindow(chart);
  Pump();
  current = nullptr;
}

ChartDescription ChartTest::Describe(int type, int series, int xCount, int valueType) {
  ChartDescription d{};
  d.callback = recordingOwner;
  d.seriesCount = series;
  d.chartType = type;
  d.valueType = valueType;
  d.xAxis.count = xCount;
  d.xAxis.labelMode = CLM_TEXTS;
  d.yAxis.count = 5;
  if (valueType == CVT_DOUBLE) {
    d.xAxis.step.d = 1;
    d.yAxis.step.d = 10;
  } else {
    d.xAxis.step.i = 1;
    d.yAxis.step.i = 10;
  }
  return d;
}

int ChartTest::Create(const ChartDescription& d) {
  // Set before the message goes out, because a ring chart calls the owner while it is being
  // created.
  rowRecordSize = RowRecordSize(d.valueType, d.seriesCount);
  return static_cast<int>(Send(CWM_CHART_CREATE, 0, reinterpret_cast<LPARAM>(&d)));
}

int ChartTest::AddRow(std::int32_t x, std::int32_t value, const char* label) {
  // The same value is repeated sixteen times, so every series of a chart with up to sixteen finds
  // one. Both x and values are 32-bit integers: use this with CVT_INT charts only.
  std::int32_t values[16];
  for (auto& v : values) v = value;
  ChartRow row{&x, values, const_cast<char*>(label), 0};
  return static_cast<int>(Send(CWM_CHART_ADDROW, 0, reinterpret_cast<LPARAM>(&row)));
}

int ChartTest::Count(int code) const {
  int n = 0;
  for (const auto& c : calls) n += c.code == code;
  return n;
}

std::vector<INT_PTR> ChartTest::NeededRows() const {
  std::vector<INT_PTR> rows;
  for (const auto& c : calls)
    if (c.code == CCB_NEEDROW) rows.push_back(c.a);
  return rows;
}

ChartRecord* ChartTest::Record() const {
  const auto handle = static_cast<ChartMemHandle>(GetWindowLongA(chart, kChartRecordWord));
  auto* r = static_cast<ChartRecord*>(chartmem::Lock(handle));
  if (r) chartmem::Unlock(handle);
  return r;
}

void ChartTest::Pump() {
  MSG msg;
  // The limit of 1000 messages ends the loop even if a window keeps posting to itself.
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}
