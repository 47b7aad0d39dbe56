// The timeline view under Wine: filled from a made-up result and from the sample service, its
// states, scrolling and a picture of the window.
#include "app/timeline_view.h"

#include <cstdlib>
#include <cstring>

#include "client/report_traffic_data.h"
#include "framework/print.h"
#include "tests/reports/report_fixture.h"
#include "tests/view/view_fixture.h"

using namespace timeline;

namespace {

const COLORREF kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

// n slots from slot time first: alice (5) active 600 s with 1500 bytes of rating 1 in every slot,
// example.test (-3) 40 s with 20,000 KB of rating 3 in the last five.
std::string Body(uint32_t n, uint32_t first) {
    std::string b = "TrafficTypes:4:0:1:2:3:Rows:" + Hex(n) + ":";
    for (uint32_t o = 0; o < n; ++o) {
        b += Hex(first + o * 900) + ":0:0:";
        for (int c = 0; c < 4; ++c)
            for (int l = 0; l < 4; ++l) {
                uint32_t s = 0, v = 0;
                if (l == 0 && c == 1) s = 600, v = 1500;
                if (l == 2 && c == 3 && o + 5 >= n) s = 40, v = 20000000;
                b += Hex(s) + ":" + Hex(v) + ":";
            }
    }
    return b;
}

class TimelineViewTest : public ViewTest {
protected:
    void SetUp() override {
        SetScript("");
        CTimeLineView::s_slotPauseMs = 0;
        ASSERT_TRUE(m_host.CreateEx(0, CView::WindowClass(), "Timeline", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                    1000, 640, nullptr, nullptr));
        m_doc = new CDvgDoc;
        m_doc->m_bAutoDelete = false;
        m_doc->SetTitle("Users Timeline");
        m_tl = new CTimeLineView;
        m_view = m_tl;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CTimeLineView);
        context.m_pCurrentDoc = m_doc;
        ASSERT_TRUE(m_view->CreateView(&m_host, &context));
        RECT r;
        m_host.GetClientRect(&r);
        m_view->MoveWindow(r);
        m_view->OnInitialUpdate();
        m_host.ShowWindow(SW_SHOW);
        m_host.UpdateWindow();
    }
    // The document's result from a reply body, then the view's update.
    void Feed(const std::string& body, uint32_t flagsA = RQA_VOLUME) {
        ReportRequest r = MakeRequest(6, 5, RQB_DEFAULT, flagsA);
        delete m_doc->m_result;
        m_doc->m_result = MakeResult(r, body).release();
        m_doc->m_request = r;
        m_tl->OnUpdate(nullptr, 0, nullptr);
    }
    CTimeLineView* m_tl = nullptr;
};

}  // namespace

TEST_F(TimelineViewTest, ConstructionAxisRatingsAndWindow) {
    EXPECT_EQ(m_tl->m_loading, 1);
    EXPECT_EQ(m_tl->m_ring.filled(), 0);
    time_t midnight = GetLocalMidnight(time(nullptr), 1);
    EXPECT_EQ(time_t(m_tl->m_ring.ringTime()), midnight);
    EXPECT_STREQ(m_tl->m_title, "From  %s  to  %s");
    EXPECT_STREQ(m_tl->m_font.lfFaceName, "Arial");
    EXPECT_EQ(m_tl->m_font.lfHeight, -12);
    LONG style = GetWindowLongA(m_tl->m_hWnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_HSCROLL);
    EXPECT_TRUE(style & WS_VSCROLL);
    // The sample service's categories: some are rated.
    int rated = 0;
    for (int v : m_tl->m_ratings) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 3);
        rated += v != 0;
    }
    EXPECT_GT(rated, 0);
    EXPECT_EQ(CTimeLineView::AlignmentToFormat(1), DT_CENTER);
    EXPECT_EQ(CTimeLineView::AlignmentToFormat(2), DT_RIGHT);
    EXPECT_EQ(CTimeLineView::AlignmentToFormat(7), DT_LEFT);
    EXPECT_EQ(m_tl->SetTimeAxis(86400, 0, 60, 900, 0), 1);
    EXPECT_EQ(m_tl->SetTimeAxis(86400, 4, 60, 0, 0), 0);
    EXPECT_EQ(m_tl->SetTimeAxis(86400, 4, 60, 900, 0), 1);
}

TEST_F(TimelineViewTest, LoadingErrorAndDrawnResult) {
    Picture loading = DrawView();
    EXPECT_EQ(loading.Count(kBlue), loading.width * loading.height);

    Feed(Body(10, 1000000));
    EXPECT_EQ(m_tl->m_loading, 0);
    ASSERT_EQ(m_tl->m_ring.RowCount(), 2);
    EXPECT_EQ(m_tl->m_ring.filled(), 96);
    EXPECT_EQ(m_tl->m_lastSlotTime, 1000000u + 9 * 900);
    EXPECT_EQ(std::strncmp(m_tl->m_title, "From  ", 6), 0);
    EXPECT_EQ(std::strstr(m_tl->m_title, "%s"), nullptr);

    // The data sit in the last 10 slots: scrolled to the end, alice's bars are blue (rating 1),
    // example.test's green layers and name (its category is rated by the service's table).
    m_tl->OnHScroll(SB_BOTTOM, 0);
    EXPECT_EQ(m_tl->m_firstSlot, 72);
    Picture p = DrawView();
    EXPECT_GT(p.Count(kBlue), 50);
    EXPECT_GT(p.Count(kGreen), 20);
    EXPECT_GT(p.Count(kRed), 20);  // the volume line
    EXPECT_STREQ(m_tl->m_ring.Row(0).name, "alice");
    EXPECT_STREQ(m_tl->m_ring.Row(1).name, "example.test");
    SaveScreen("timeline_result");

    // At the start of the ring everything is idle: no bars.
    m_tl->OnHScroll(SB_TOP, 0);
    Picture idle = DrawView();
    EXPECT_EQ(idle.Count(kGreen), 0);

    // A slot area of 96 pixels or less: names and graph, no bars or labels.
    m_tl->OnHScroll(SB_BOTTOM, 0);
    m_tl->MoveWindow(RECT{0, 0, 240, 400});
    Picture narrow = DrawView();
    EXPECT_EQ(narrow.Count(kGreen), 0);

    m_doc->m_errorSeen = 1;
    Picture error = DrawView();
    EXPECT_EQ(error.Count(kBlue), 0);
    EXPECT_EQ(error.Count(kRed), 0);
    m_doc->m_errorSeen = 0;
}

TEST_F(TimelineViewTest, Scrolling) {
    std::string body = "TrafficTypes:4:0:1:2:3:Rows:1:" + Hex(1000000) + ":0:0:";
    // One slot where all four nodes are active.
    for (int c = 0; c < 4; ++c)
        for (int l = 0; l < 4; ++l) body += c == 0 ? "64:3E8:" : "0:0:";
    Feed(body);
    ASSERT_EQ(m_tl->m_ring.RowCount(), 4);
    struct Step {
        UINT code, pos;
        int slot;
    } h[] = {{SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 25}, {SB_THUMBPOSITION, 70, 70}, {SB_PAGEDOWN, 0, 72},
             {SB_LINEDOWN, 0, 72}, {SB_THUMBTRACK, 3, 72}, {SB_LINEUP, 0, 71}, {SB_TOP, 0, 0},
             {SB_LINEUP, 0, 0}, {SB_PAGEUP, 0, 0}, {SB_BOTTOM, 0, 72}};
    for (const Step& s : h) {
        m_tl->OnHScroll(s.code, s.pos);
        EXPECT_EQ(m_tl->m_firstSlot, s.slot) << s.code;
        EXPECT_EQ(GetScrollPos(m_tl->m_hWnd, SB_HORZ), s.slot);
    }
    // Four rows in a window for 2: rows scroll from 0 to 2.
    m_tl->m_rowsPerPage = 2;
    m_tl->OnVScroll(SB_BOTTOM, 0);
    EXPECT_EQ(m_tl->m_firstRow, 2);
    m_tl->OnVScroll(SB_LINEDOWN, 0);
    EXPECT_EQ(m_tl->m_firstRow, 2);
    m_tl->OnVScroll(SB_PAGEUP, 0);
    EXPECT_EQ(m_tl->m_firstRow, 0);
    // An update keeps the scroll positions.
    m_tl->OnVScroll(SB_LINEDOWN, 0);
    m_tl->OnHScroll(SB_THUMBPOSITION, 30);
    m_tl->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(m_tl->m_firstSlot, 30);
    EXPECT_EQ(m_tl->m_firstRow, 1);
}

TEST_F(TimelineViewTest, FilledFromTheSampleService) {
    ReportRequest r = CommandRequest(32862);
    r.start = int32_t(kNow - 86400);
    r.end = int32_t(kNow);
    ASSERT_TRUE(Run(r)) << m_doc->m_errorSeen;
    Pump(50);
    EXPECT_EQ(m_tl->m_loading, 0);
    EXPECT_EQ(m_tl->m_ring.filled(), 96);
    ASSERT_GT(m_tl->m_ring.RowCount(), 0);
    EXPECT_GT(m_tl->m_lastSlotTime, kNow - 86400);
    EXPECT_LE(m_tl->m_lastSlotTime, kNow);
    m_tl->OnHScroll(SB_BOTTOM, 0);
    Picture p = DrawView();
    EXPECT_GT(p.Count(kRed), 20);
    int named = 0;
    for (int i = 0; i < m_tl->m_ring.RowCount(); ++i) named += m_tl->m_ring.Row(i).name[0] != 0;
    EXPECT_GT(named, 0);
    SaveScreen("timeline_service");
}
