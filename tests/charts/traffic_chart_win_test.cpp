// The traffic chart in the real chart control under Wine: rows and series read back through the
// chart's messages, the label callback, refills, and pictures of the bar chart and the pie.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/format.h"
#include "app/reports/traffic_chart.h"
#include "chart/chart_control.h"
#include "tests/charts/canvas.h"
#include "tests/charts/traffic_results.h"

namespace {

constexpr UINT kChartId = 10881;

// Registers the chart class and gives each test a visible parent. Destroying the parent also
// destroys chart windows still in it.
class TrafficChartWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The static runs the registration once per process, since a window class can't be
        // registered twice under the same name and instance. Later tests check the stored result,
        // where 0 means success.
        static const int registered = RegisterChartClass(GetModuleHandleA(nullptr), 0);
        ASSERT_EQ(registered, 0);
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "view", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
    }
    void TearDown() override {
        parent.DestroyWindow();
    }
    static int Query(HWND chart, UINT message, WPARAM wParam = 0) {
        // The answer comes back through lParam and the low word of the result is the status. The
        // odd start value makes a query that was accepted but wrote nothing stand out.
        int value = -12345;
        EXPECT_EQ(SendMessageA(chart, message, wParam, reinterpret_cast<LPARAM>(&value)) & 0xFFFF, 0) << message;
        return value;
    }
    int ChartChildren() const {
        int n = 0;
        // Walks the direct children in z-order and counts only those of the chart's class, so
        // other controls in the view don't matter.
        for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char name[64] = {};
            GetClassNameA(w, name, sizeof name);
            n += std::strcmp(name, kChartClassName) == 0;
        }
        return n;
    }
    static void Paint(CMyChart& chart, Canvas& canvas) {
        // The chart is sized to the canvas first, so that the drawing fills it. The draw message
        // paints into the given DC, which works while the window is hidden.
        chart.MoveWindow(0, 0, canvas.width(), canvas.height(), false);
        ASSERT_EQ(SendMessageA(chart, CWM_CHART_DRAW, reinterpret_cast<WPARAM>(canvas.dc()), 0) & 0xFFFF, 0);
    }
    CWnd parent;
};

TEST_F(TrafficChartWinTest, BarChartOfTheEightLargestTypesReadsBack) {
    auto data = UsageByPort();
    ASSERT_TRUE(data && data->IsComplete());
    CMyChart chart;
    EXPECT_EQ(chart.ShowTrafficChart(kChartId, &parent, *data, nullptr), 1);
    ASSERT_TRUE(chart.IsWindow());
    EXPECT_EQ(chart.m_filled, 1);
    EXPECT_EQ(GetParent(chart), parent.m_hWnd);
    EXPECT_EQ(GetDlgCtrlID(chart), int(kChartId));
    const DWORD style = chart.GetStyle();
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_CLIPSIBLINGS);
    EXPECT_FALSE(style & WS_VISIBLE) << "the view shows it";
    // The window keeps a pointer to its wrapper as a CChartWnd, so the test converts to that base
    // before comparing. The pointer has to fit in a LONG, which holds for a 32-bit build.
    EXPECT_EQ(GetWindowLongA(chart, kChartOwnerWord), reinterpret_cast<LONG>(static_cast<CChartWnd*>(&chart)));

    EXPECT_EQ(Query(chart, CWM_CHART_GETSERIESCOUNT), 8);
    EXPECT_EQ(Query(chart, CWM_CHART_GETROWCOUNT), 3);
    EXPECT_EQ(Query(chart, CWM_CHART_GETGRID), 4);
    EXPECT_EQ(Query(chart, CWM_CHART_GETLEGENDPOS), 2);
    EXPECT_TRUE(Query(chart, CWM_CHART_GETBOXSTYLE, 2) & 8) << "legend with drop shadow";
    ChartDescription d{};
    ASSERT_EQ(SendMessageA(chart, CWM_CHART_GETDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d)) & 0xFFFF, 0);
    EXPECT_EQ(d.chartType, CT_BAR3D);
    EXPECT_EQ(d.valueType, CVT_DOUBLE);
    EXPECT_DOUBLE_EQ(d.yAxis.step.d, 1400);
    EXPECT_EQ(d.yAxis.count, 10);
    // The control calls a plain function, so the static LabelCallback is what it holds; that
    // function finds the wrapper from the window.
    EXPECT_EQ(reinterpret_cast<void*>(d.callback), reinterpret_cast<void*>(&CChartWnd::LabelCallback));

    for (int r = 0; r < 3; ++r) {
        // The caller provides the buffers: values needs a place for each of the eight series, and
        // label needs kChartTextSize bytes. The last field of ChartRow selects the row to read.
        double x = -1, values[8] = {};
        char label[kChartTextSize] = {};
        ChartRow row{&x, values, label, r};
        ASSERT_EQ(SendMessageA(chart, CWM_CHART_GETROW, 0, reinterpret_cast<LPARAM>(&row)) & 0xFFFF, 0) << r;
        const TrafficChartRow& want = chart.m_plan.rows[size_t(r)];
        EXPECT_DOUBLE_EQ(x, r);
        EXPECT_STREQ(label, want.label.c_str());
        for (int s = 0; s < 8; ++s) EXPECT_DOUBLE_EQ(values[s], want.values[size_t(s)]) << r << "/" << s;
    }
    // The loop compares the control only with the plan it was filled from. These two fixed values
    // tie the result to the reply itself.
    double first[8] = {};
    double x = 0;
    char label[kChartTextSize] = {};
    ChartRow row{&x, first, label, 0};
    SendMessageA(chart, CWM_CHART_GETROW, 0, reinterpret_cast<LPARAM>(&row));
    EXPECT_STREQ(label, "alice");
    EXPECT_DOUBLE_EQ(first[0], 12000);

    // The control's label questions reach the derived class.
    char text[kChartTextSize] = {};
    // For a Y label the key is the address of a double, while the X and legend labels pass the
    // number itself in the same argument. The value is printed without decimals: 2800.4 becomes
    // 2800.
    double value = 2800.4;
    EXPECT_EQ(CChartWnd::LabelCallback(chart, CCB_YLABEL, reinterpret_cast<intptr_t>(&value),
                                       reinterpret_cast<intptr_t>(text), sizeof text), 0);
    EXPECT_STREQ(text, "2800");
    CChartWnd::LabelCallback(chart, CCB_XLABEL, 3, reinterpret_cast<intptr_t>(text), sizeof text);
    EXPECT_STREQ(text, "My X Label-3");
    CChartWnd::LabelCallback(chart, CCB_LEGENDLABEL, 2, reinterpret_cast<intptr_t>(text), sizeof text);
    EXPECT_STREQ(text, "My Legend-2");

    Canvas canvas(640, 420);
    Paint(chart, canvas);
    // More than eight colours means that there is at least one besides the eight the series need,
    // such as the background.
    EXPECT_GT(canvas.Colours(0, 0, canvas.width(), canvas.height()).size(), 8u) << "boxes in their series colours";
    const std::string path = canvas.Save("traffic-bars.png");
    EXPECT_FALSE(path.empty());
    std::printf("bar chart: %s\n", path.c_str());
}

TEST_F(TrafficChartWinTest, RefillingKeepsOneChartWindow) {
    auto data = UsageByPort();
    auto days = PerDay(4, 1000000, 3000, 70);
    CMyChart chart;
    chart.ShowTrafficChart(kChartId, &parent, *data, nullptr);
    // The handle is kept from the first call, because the next line must fill the same window and
    // not make a second one.
    HWND first = chart;
    chart.ShowTrafficChart(kChartId, &parent, *data, nullptr);
    EXPECT_EQ(chart.m_hWnd, first);
    EXPECT_EQ(ChartChildren(), 1);
    // Three rows and not six: the old rows are cleared before the new ones go in.
    EXPECT_EQ(Query(chart, CWM_CHART_GETROWCOUNT), 3) << "the new chart replaces the rows";
    chart.ShowTrafficChart(kChartId, &parent, *days, nullptr);
    EXPECT_EQ(ChartChildren(), 1);
    // Going from eight series to two shows that the series count is set anew too, and not only the
    // rows.
    EXPECT_EQ(Query(chart, CWM_CHART_GETSERIESCOUNT), 2);
    EXPECT_EQ(Query(chart, CWM_CHART_GETROWCOUNT), 2);
}

TEST_F(TrafficChartWinTest, OverviewPieWithTitleAndAutomaticLegend) {
    // The ten values add up to 23652. The pie shows eight of them and leaves out 512 and 100, but
    // the title checked below still counts them.
    std::vector<uint64_t> bytes = {9216, 4096, 3072, 2048, 2048, 1024, 1024, 512, 512, 100};
    auto data = Overview(6, bytes);
    ASSERT_TRUE(data && data->IsComplete());
    CMyChart chart;
    chart.ShowTrafficChart(kChartId, &parent, *data, nullptr);
    ASSERT_TRUE(chart.IsWindow());
    ChartDescription d{};
    SendMessageA(chart, CWM_CHART_GETDESCRIPTION, 0, reinterpret_cast<LPARAM>(&d));
    EXPECT_EQ(d.chartType, CT_PIE3D);
    EXPECT_EQ(Query(chart, CWM_CHART_GETSERIESCOUNT), 8);
    EXPECT_EQ(Query(chart, CWM_CHART_GETLEGENDPOS), 3);
    // The control writes the title into the caller's buffer, which therefore has the full text
    // size.
    char title[kChartTextSize] = {};
    SendMessageA(chart, CWM_CHART_GETTITLE, 0, reinterpret_cast<LPARAM>(title));
    EXPECT_EQ(std::string(title), "Total for IP - " + FormatVolumeKB(23652));

    Canvas canvas(640, 420);
    Paint(chart, canvas);
    EXPECT_GT(canvas.Colours(0, 0, canvas.width(), canvas.height()).size(), 8u);
    const std::string path = canvas.Save("traffic-pie.png");
    EXPECT_FALSE(path.empty());
    std::printf("pie: %s\n", path.c_str());
}

TEST_F(TrafficChartWinTest, WrapperAndWindowGoTogether) {
    auto data = UsageByPort();
    // Allocated on the heap so that the test decides when the wrapper goes. The window handle is
    // copied first, because it can't be asked from a deleted wrapper.
    auto* chart = new CMyChart;
    chart->ShowTrafficChart(kChartId, &parent, *data, nullptr);
    HWND window = *chart;
    ASSERT_TRUE(IsWindow(window));
    delete chart;  // the chart may call its owner while it goes
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(ChartChildren(), 0);

    // The base wrapper's own texts.
    CChartWnd base;
    char text[kChartTextSize] = {};
    // The base class reads the Y key as the address of an int, where CMyChart reads a double, so
    // the pointer passed has to match the class that answers. No window is needed for these texts.
    int key = 7;
    base.GetLabelText(nullptr, CCB_YLABEL, reinterpret_cast<intptr_t>(&key), text, sizeof text);
    EXPECT_STREQ(text, "YLabel-7");
    base.GetLabelText(nullptr, CCB_XLABEL, 4, text, sizeof text);
    EXPECT_STREQ(text, "XLabel-4");
    base.GetLabelText(nullptr, CCB_LEGENDLABEL, 1, text, sizeof text);
    EXPECT_STREQ(text, "Key-1");
}

// ShowTrafficChart returns 1 here as well, so its result does not tell whether a chart was made.
// IsWindow and m_filled do, and the plan stays empty.
TEST_F(TrafficChartWinTest, NothingIsFilledWhenTheWindowCannotBeMade) {
    auto data = UsageByPort();
    CWnd noView;  // a child window needs a parent
    CMyChart chart;
    EXPECT_EQ(chart.ShowTrafficChart(kChartId, &noView, *data, nullptr), 1);
    EXPECT_FALSE(chart.IsWindow());
    EXPECT_EQ(chart.m_filled, 0);
    EXPECT_TRUE(chart.m_plan.rows.empty());
}

}  // namespace
