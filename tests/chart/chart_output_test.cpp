// The chart's picture on the clipboard and in a given device context.
#include "chart/chart_messages.h"
#include "tests/chart/chart_fixture.h"

namespace {

using ChartOutput = ChartTest;

// Reads one pixel through a temporary memory context. The old object is selected back before the
// context is deleted, which leaves the bitmap free for its owner to use again.
COLORREF pixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF c = GetPixel(dc, x, y);
  SelectObject(dc, old);
  DeleteDC(dc);
  return c;
}

TEST_F(ChartOutput, CopyPutsThePictureOnTheClipboard) {
  ASSERT_EQ(Create(Describe(26, 1, 5)), 0);
  AddRow(1, 5);
  ASSERT_EQ(Send(CWM_CHART_SETBKCOLOR, 0, RGB(0, 0, 255)), 0);
  // Only the low 16 bits of the answer count, as in ChartTest::Send.
  ASSERT_EQ(SendMessageA(chart, WM_COPY, 0, 0) & 0xFFFF, 0);
  ASSERT_TRUE(OpenClipboard(parent));
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  ASSERT_TRUE(bitmap);
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(bitmap, sizeof info, &info));
  RECT rc;
  GetClientRect(chart, &rc);
  EXPECT_EQ(info.bmWidth, rc.right);
  EXPECT_EQ(info.bmHeight, rc.bottom);
  EXPECT_EQ(pixelOf(bitmap, 2, 2), RGB(0, 0, 255));  // painted with the chart's background
  // Emptying the clipboard frees the bitmap, which belongs to the clipboard and not to the test.
  // It also means that the bitmap found further down can only come from Ctrl+Insert.
  EmptyClipboard();
  CloseClipboard();
  // Ctrl+Insert copies too.
  BYTE keys[256];
  // A sent key message does not change the thread's key state, so Ctrl has to be set by hand. 0x80
  // is the high bit that marks a key as down; it is cleared again so that later key messages are
  // seen without Ctrl.
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  SendMessageA(chart, WM_KEYDOWN, VK_INSERT, 0);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  ASSERT_TRUE(OpenClipboard(parent));
  EXPECT_TRUE(GetClipboardData(CF_BITMAP));
  EmptyClipboard();
  CloseClipboard();
}

TEST_F(ChartOutput, CopyFailsWhileAnotherWindowHoldsTheClipboard) {
  ASSERT_EQ(Create(Describe(26, 1, 5)), 0);
  ASSERT_TRUE(OpenClipboard(parent));
  // Counted with the clipboard already open, so that the difference covers only the refused copy.
  const std::size_t gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  EXPECT_EQ(SendMessageA(chart, WM_COPY, 0, 0) & 0xFFFF, 3);
  CloseClipboard();
  // Nothing left behind (the bitmap, the brush and the memory context are gone).
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
}

TEST_F(ChartOutput, DrawFollowsTheCallersMapping) {
  ASSERT_EQ(Create(Describe(26, 1, 5)), 0);
  AddRow(1, 5);
  ASSERT_EQ(Send(CWM_CHART_SETBKCOLOR, 0, RGB(255, 0, 0)), 0);
  RECT rc;
  GetClientRect(chart, &rc);
  HDC screen = GetDC(chart);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, rc.right, rc.bottom);
  ReleaseDC(chart, screen);
  HGDIOBJ old = SelectObject(memory, bitmap);
  // White marks what the chart leaves untouched; its own background is red.
  FillRect(memory, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetMapMode(memory, MM_ANISOTROPIC);
  // The viewport covers only the top left quarter of the bitmap, so the picture has to shrink to
  // half its width and height.
  SetViewportExtEx(memory, rc.right / 2, rc.bottom / 2, nullptr);
  const int labelHeight = Record()->labelHeight;
  ASSERT_EQ(Send(CWM_CHART_DRAW, reinterpret_cast<WPARAM>(memory), 0), 0);
  EXPECT_EQ(GetMapMode(memory), MM_ANISOTROPIC);  // the caller's state is restored
  SetMapMode(memory, MM_TEXT);
  // With a client area of 600 by 400 the samples lie at (150, 100), inside the quarter and red,
  // and at (450, 300), outside it and still white.
  EXPECT_EQ(GetPixel(memory, rc.right / 4, rc.bottom / 4), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(memory, rc.right * 3 / 4, rc.bottom * 3 / 4), RGB(255, 255, 255));
  EXPECT_EQ(Record()->labelHeight, labelHeight);  // the window's own metrics are kept
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  // Without a device context the message is refused with 1.
  EXPECT_EQ(Send(CWM_CHART_DRAW, 0, 0), 1);
}

int g_posted = 0;
// Counts the two kinds of message that the abort procedure has to pass on; the test resets the
// counter before it posts.
LRESULT CALLBACK countingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_USER + 7 || m == WM_TIMER) ++g_posted;
  return DefWindowProcA(w, m, wp, lp);
}

TEST_F(ChartOutput, AbortProcKeepsMessagesFlowingAndOnlyEscapeCancels) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = countingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ChartAbortCounter";
  RegisterClassA(&wc);
  HWND counter = CreateWindowA("ChartAbortCounter", "", WS_CHILD, 0, 0, 1, 1, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_TRUE(counter);
  // Clears the queue of messages from the window creation, so that AbortProc meets only those
  // posted below.
  Pump();
  g_posted = 0;
  parentMessages.clear();
  PostMessageA(counter, WM_USER + 7, 0, 0);                  // posted: dispatched
  PostMessageA(counter, WM_TIMER, 1, 0);                     // timer: dispatched
  PostMessageA(chart, WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));  // mouse input: dropped
  PostMessageA(chart, WM_KEYDOWN, 'A', 0);                   // other keys: dropped
  PostQuitMessage(3);
  // One call has to empty the queue: it dispatches two messages, drops two, meets the quit message
  // and still returns TRUE, which lets printing go on.
  EXPECT_TRUE(AbortProc(nullptr, 0));
  EXPECT_EQ(g_posted, 2);
  EXPECT_TRUE(parentMessages.empty());
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // put back
  EXPECT_EQ(msg.wParam, 3u);
  // Escape for the chart window is the one key that turns the result to FALSE, the value by which
  // GDI cancels a print job.
  PostMessageA(chart, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(AbortProc(nullptr, 0));
  DestroyWindow(counter);
}

}  // namespace
