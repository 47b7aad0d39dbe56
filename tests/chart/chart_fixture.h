// A parent window that records what the chart forwards, a recording owner callback and a chart
// child window, for the in-process Win32 tests of the chart control.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "chart/chart_control.h"
#include "chart/core/movable_memory.h"

struct OwnerCall {
  HWND window;
  int code;
  INT_PTR a, b, c;
  std::vector<unsigned char> row;  // CCB_CURSORMOVED: the copy of the row record
};

struct ParentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class ChartTest : public ::testing::Test {
 public:
  static ChartTest* current;
  std::vector<OwnerCall> calls;
  std::vector<ParentMessage> parentMessages;
  // Answers of the owner: return value per code (default 0), and a hook run on each call.
  int answer[16] = {};
  std::function<int(const OwnerCall&)> onCall;
  HWND parent = nullptr;
  HWND chart = nullptr;
  int rowRecordSize = 0;

 protected:
  // Tests that never paint (printing) run under a message-only parent: no display needed.
  virtual bool MessageOnly() const { return false; }
  void SetUp() override;
  void TearDown() override;

  static ChartDescription Describe(int type, int series, int xCount, int valueType = CVT_INT);
  // Creates the chart: the CWM_CHART_CREATE result.
  int Create(const ChartDescription& d);
  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(chart, message, wParam, lParam) & 0xFFFF;
  }
  int Query(UINT message, WPARAM wParam = 0) {
    int value = -12345;
    EXPECT_EQ(Send(message, wParam, reinterpret_cast<LPARAM>(&value)), 0) << "query " << message;
    return value;
  }
  int AddRow(std::int32_t x, std::int32_t value = 0, const char* label = "");
  int Count(int code) const;
  std::vector<INT_PTR> NeededRows() const;
  // The record itself, for what no message reports (read-only use in tests).
  ChartRecord* Record() const;
  void Pump();
  int ScrollPos() const { return GetScrollPos(chart, SB_HORZ); }
  int ScrollMax() const {
    int min = 0, max = 0;
    GetScrollRange(chart, SB_HORZ, &min, &max);
    return max;
  }
};
