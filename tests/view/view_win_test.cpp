// The report view under Wine: which display each report shows, the caption, the header band and
// its legend, the arrow buttons, and the pending and error states.
#include "tests/view/view_fixture.h"

#include <commctrl.h>

#include "app/reports/report_texts.h"
#include "chart/chart_messages.h"
#include "app/request_rules.h"
#include "app/settings.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

namespace {
// Tests the window's own style bit, so a hidden parent does not matter as it would with
// IsWindowVisible. A window not yet created counts as hidden.
bool Visible(CWnd& w) { return w.m_hWnd && (GetWindowLongA(w.m_hWnd, GWL_STYLE) & WS_VISIBLE); }

RECT ChildRect(CWnd& parent, CWnd& child) {
    RECT r;
    GetWindowRect(child.m_hWnd, &r);
    // Passing two points maps both corners of the rectangle from screen to the parent's client
    // coordinates.
    MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

// All cases run in one view, so each report must also hide the display that the case before it
// left showing. A fatal failure ends the loop and skips the remaining cases.
TEST_F(ViewTest, EachReportShowsTheDisplayOfItsMode) {
    enum Shown { kBar, kTable, kBarAndGraph, kTree, kChart };
    struct Case {
        const char* name;
        uint32_t command;
        int scheme;       // -1: the command's own
        int trafficView;  // -1: the command's own
        int mode;
        Shown shown;
    } cases[] = {
        {"top-talker", 32817, 5, -1, 1, kBar},
        {"top-sites", 32818, -1, -1, 1, kBar},
        {"ip-table", 32833, -1, -1, 2, kTable},
        {"overview", 32848, -1, -1, 2, kTable},
        {"daily-overview", 32854, -1, -1, 2, kTable},
        {"per-hour", 32835, -1, -1, 2, kTable},
        {"login", 32920, -1, -1, 2, kTable},
        {"smtp", 32919, -1, -1, 2, kTable},
        {"performance", 32916, -1, -1, 1, kBar},
        {"bandwidth", 32915, -1, -1, 5, kBarAndGraph},
        {"client-tree", 32914, -1, -1, 4, kTree},
        {"traffic-table", 32901, -1, 0, 2, kTable},
        {"traffic-chart", 32901, -1, 1, 3, kChart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportRequest second;
        bool hasSecond = false;
        ReportRequest r = CommandRequest(c.command, &second, &hasSecond);
        if (c.scheme >= 0) r.colorScheme = uint32_t(c.scheme);
        // Command 32901 is listed twice because this value decides its display: 0 gives the table
        // in mode 2, 1 gives the chart in mode 3.
        if (c.trafficView >= 0) r.trafficView = c.trafficView;
        ASSERT_TRUE(Run(r, hasSecond ? &second : nullptr));
        EXPECT_EQ(m_view->GetDisplayMode(), c.mode);
        // The mode stored in the view must agree with the rule applied to the document's own
        // request.
        EXPECT_EQ(m_view->m_displayMode, DisplayModeOf(&m_doc->m_request));
        // The graph, tree and chart are held by pointer and may not exist yet. A null one counts
        // as hidden.
        auto visible = [](CWnd* w) { return w && Visible(*w); };
        EXPECT_EQ(Visible(m_view->m_barList), c.shown == kBar || c.shown == kBarAndGraph);
        EXPECT_EQ(Visible(m_view->m_table), c.shown == kTable);
        EXPECT_EQ(visible(m_view->m_lineGraph), c.shown == kBarAndGraph);
        EXPECT_EQ(visible(m_view->m_clientTree), c.shown == kTree);
        EXPECT_EQ(visible(m_view->m_chart), c.shown == kChart);
        CWnd* shown = &m_view->m_table;
        if (c.shown == kBar || c.shown == kBarAndGraph) shown = &m_view->m_barList;
        if (c.shown == kTree) shown = m_view->m_clientTree;
        if (c.shown == kChart) shown = m_view->m_chart;
        // ChildRect takes a reference, so a missing tree or chart has to stop the test here.
        ASSERT_NE(shown, nullptr);
        RECT client, child;
        m_view->GetClientRect(&client);
        child = ChildRect(*m_view, *shown);
        int h = m_view->m_screenBand.textHeight;
        // The halves are dropped before the multiplication by 3. A text height of 13 gives 32 * 3
        // = 96, where 13 * 15 / 2 would give 97. With a height of 16 the graph takes 120 pixels
        // below a 48 pixel band, and the bar list starts at 168.
        const int graphHeight = c.shown == kBarAndGraph ? (h * 5 / 2) * 3 : 0;
        EXPECT_EQ(child.top, 3 * h + graphHeight) << "the display starts below the band (and the graph)";
        EXPECT_EQ(child.bottom, client.bottom);
        EXPECT_EQ(child.right - child.left, client.right);
        if (c.shown == kBarAndGraph) {
            RECT graph = ChildRect(*m_view, *m_view->m_lineGraph);
            EXPECT_EQ(graph.top, 3 * h);
            EXPECT_EQ(graph.bottom, 3 * h + graphHeight);
            EXPECT_EQ(graph.right - graph.left, client.right);
        }
        if (c.shown == kTree) EXPECT_GT(TreeView_GetCount(m_view->m_clientTree->m_hWnd), 0u);
        if (c.shown == kChart) {
            int rows = 0;
            // The chart writes the count through the pointer before SendMessage returns. If the
            // message went unanswered, rows would stay 0 and the check would fail.
            m_view->m_chart->SendMessage(CWM_CHART_GETROWCOUNT, 0, reinterpret_cast<LPARAM>(&rows));
            EXPECT_GT(rows, 0);
        }
        if (c.shown == kTable && c.mode == 2) EXPECT_GT(m_view->m_table.GetItemCount(), 0);
        if (c.shown == kBar) EXPECT_GT(m_view->m_barList.m_rowCount, 0);
        SaveScreen(std::string("view-mode") + std::to_string(c.mode) + "-" + c.name);
    }
}

// The three runs cover a caption with total and filter notes, one with a node total alone, and the
// text for an empty period.
TEST_F(ViewTest, CaptionCountsRowsAndNodesAndNamesTheFilters) {
    g_showNumRows = 1;
    ReportRequest r = CommandRequest(32817);
    r.filterDimension = 5;
    r.filterValue = 3;
    r.flagsB |= RQB_EXCLUDE_INTRANET;
    ASSERT_TRUE(Run(r));
    auto* tt = dynamic_cast<TTReportData*>(m_doc->m_result);
    ASSERT_NE(tt, nullptr);
    EXPECT_EQ(m_view->m_rowCount, tt->GetRowCount());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The dates that follow are left unchecked.
    EXPECT_EQ(m_view->m_caption.rfind("From  ", 0), 0u) << m_view->m_caption;
    EXPECT_TRUE(EndsWith(m_view->m_caption, " (Total:" + std::to_string(tt->GetRowCount()) +
                                                ") (Traffic Filter:Productive)  (Exclude Intranet traffic) "))
        << m_view->m_caption;

    // The IP table counts nodes and has no filter notes.
    ASSERT_TRUE(Run(CommandRequest(32833)));
    EXPECT_EQ(m_view->m_rowCount, uint32_t(m_doc->m_result->m_siteCount));
    EXPECT_TRUE(EndsWith(m_view->m_caption, " (Total:" + std::to_string(m_doc->m_result->m_siteCount) + ")"))
        << m_view->m_caption;

    // A period without data.
    g_showNumRows = 0;
    // The request is built afresh, so the filter is back to All. The intranet note is still
    // expected although the flag is not set here, so it has to come from the command's defaults.
    r = CommandRequest(32817);
    r.start = int32_t(kNow - 300 * 86400);
    r.end = int32_t(kNow - 299 * 86400);
    // A day with no data still counts as a complete result, so Run returns true.
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(m_view->m_caption, "No usage information available. (Traffic Filter:All)  (Exclude Intranet traffic) ");
}

// One view goes through pending, complete and failed in turn. The order matters, as the later
// parts reuse the request and the band measures taken after the first result.
TEST_F(ViewTest, BandLegendAndPendingAndErrorStates) {
    // Pending: the service answers late; the view paints the pending colour.
    SetScript("code=1 delay=1500\n");
    Pump(50);
    ReportRequest r = CommandRequest(32817);
    r.colorScheme = 2;
    // Start is used because Run would wait for the reply. The 1500 ms delay leaves room to pump
    // for 100 ms and draw while the report is still pending.
    Start(r);
    Pump(100);
    ASSERT_FALSE(m_view->ResultComplete());
    Picture pending = DrawView();
    EXPECT_EQ(pending.Count(RGB(0, 0, 255)), pending.width * pending.height) << "rgbPendingBkg everywhere";
    ASSERT_TRUE(WaitDone());
    ASSERT_TRUE(m_view->ResultComplete());
    SetScript("");

    // A reference, so it follows later layouts, whereas the copied text height below does not.
    const HeaderBand& b = m_view->m_screenBand;
    int h = b.textHeight;
    EXPECT_EQ(b.band.bottom - b.band.top, 3 * h);
    RECT client;
    m_view->GetClientRect(&client);
    EXPECT_EQ(b.band.right, client.right - GetSystemMetrics(SM_CXVSCROLL));
    // The upper arrow ends halfway down the band and the lower one at its foot: 24 and 48 for a
    // text height of 16, 19 and 39 for 13.
    EXPECT_EQ(b.upperArrow.bottom, 3 * h / 2);
    EXPECT_EQ(b.lowerArrow.bottom, 3 * h);
    Picture band = DrawView();
    // Halfway down the band, so the edge checks stay away from the corners, where two edges meet.
    int mid = b.band.top + 3 * h / 2;
    EXPECT_EQ(band.At(0, mid), RGB(255, 255, 255)) << "white left edge";
    EXPECT_EQ(band.At(1, mid), RGB(255, 255, 255));
    EXPECT_EQ(band.At(b.band.right - 1, mid), RGB(128, 128, 128)) << "grey right edge";
    EXPECT_EQ(band.At(b.band.right - 30, b.band.bottom - 1), RGB(128, 128, 128)) << "grey bottom edge";
    EXPECT_EQ(band.At(b.band.right - 30, b.band.top + 2), RGB(192, 192, 192));
    // The legend's first square: incoming traffic.
    int size = b.legend.bottom - b.legend.top;
    EXPECT_EQ(band.At(b.legend.left + size / 2, b.legend.top + size / 2), RGB(128, 128, 0));
    EXPECT_EQ(band.At(b.legend.left, b.legend.top + size / 2), RGB(0, 0, 0)) << "outlined";
    // The arrows: light grey buttons with a black triangle.
    int ax = (b.upperArrow.left + b.upperArrow.right) / 2, ay = (b.upperArrow.top + b.upperArrow.bottom) / 2;
    EXPECT_EQ(band.At(ax, ay), RGB(0, 0, 0));
    EXPECT_EQ(band.At(b.upperArrow.left + 3, b.upperArrow.top + 3), RGB(192, 192, 192));
    EXPECT_EQ(band.At(b.upperArrow.left, b.upperArrow.top + 3), RGB(255, 255, 255));
    SaveScreen("view-band-legend-inout");

    // Scheme 1 has one category: no legend.
    r.colorScheme = 1;
    ASSERT_TRUE(Run(r));
    Picture plain = DrawView();
    // The spot that held the first square must now show the band's own grey.
    EXPECT_EQ(plain.At(b.legend.left + size / 2, b.legend.top + size / 2), RGB(192, 192, 192));

    // A failed report: the error text on the first line, no band, no pending colour.
    SetScript("code=1 error=6\n");
    Pump(50);
    CDvgDoc* failed = m_doc;
    // The document holds the last good result by raw pointer. It is deleted and cleared so that
    // the failed run starts with none and nothing reaches the freed object.
    delete failed->m_result;
    failed->m_result = nullptr;
    Start(r);
    ASSERT_TRUE(WaitDone());
    // WaitDone ends with true on an error as well, so the failure needs its own check.
    ASSERT_TRUE(m_doc->m_errorSeen);
    m_view->OnUpdate(nullptr, 0, nullptr);
    Picture error = DrawView();
    EXPECT_EQ(error.Count(RGB(0, 0, 255)), 0);
    int dark = 0, below = 0;
    for (int y = 0; y < error.height; ++y)
        for (int x = 0; x < error.width; ++x)
            if (error.At(x, y) != GetSysColor(COLOR_WINDOW)) (y < h + 2 ? dark : below)++;
    EXPECT_GT(dark, 20) << "text on the first line";
    EXPECT_EQ(below, 0);
    RECT textRect{0, 0, error.width, h + 2};
    EXPECT_EQ(error.At(1, mid), GetSysColor(COLOR_WINDOW)) << "no band";
    (void)textRect;
    SaveScreen("view-error");
    SetScript("");
}

// One step is two icon widths and the limit is 40, so the expected offsets are multiples of the
// system's icon width. With 32 pixel icons a step is 64 and the limit 1280.
TEST_F(ViewTest, ArrowsScrollTheLegendWithinItsLimits) {
    ReportRequest r = CommandRequest(32817);
    r.colorScheme = 5;
    ASSERT_TRUE(Run(r));
    const HeaderBand& b = m_view->m_screenBand;
    const int icon = GetSystemMetrics(SM_CXICON);
    EXPECT_EQ(m_view->m_legendLimit, 40 * icon);
    auto press = [&](const ViewRect& a, UINT message) {
        LPARAM at = MAKELPARAM((a.left + a.right) / 2, (a.top + a.bottom) / 2);
        m_view->SendMessage(message, MK_LBUTTON, at);
    };
    auto tick = [&](int n) {
        // Timer messages are sent straight to the view. No queue is pumped between the checks, so
        // real timer ticks cannot add steps and the offsets are exact.
        for (int i = 0; i < n; ++i) m_view->SendMessage(WM_TIMER, kArrowTimer, 0);
    };

    press(b.lowerArrow, WM_LBUTTONDOWN);
    EXPECT_TRUE(m_view->m_arrowPressed);
    EXPECT_EQ(GetCapture(), m_view->m_hWnd);
    EXPECT_EQ(m_view->m_arrowSide, 0);
    EXPECT_EQ(m_view->m_legendOffset, 2 * icon) << "one step at the press";
    tick(3);
    EXPECT_EQ(m_view->m_legendOffset, 8 * icon);
    // Forty more steps from 8 would reach 88 icon widths, so this proves the stop at 40.
    tick(40);
    EXPECT_EQ(m_view->m_legendOffset, 40 * icon) << "stops at the limit";
    m_view->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(m_view->m_arrowPressed);
    EXPECT_NE(GetCapture(), m_view->m_hWnd);
    tick(2);
    EXPECT_EQ(m_view->m_legendOffset, 40 * icon) << "no repeat after the release";

    // Windows sends the second press of a quick pair as a double click, so ignoring it would lose
    // a step. Here it moves back from 40 to 38.
    press(b.upperArrow, WM_LBUTTONDBLCLK);  // a double click presses too
    EXPECT_EQ(m_view->m_arrowSide, 1);
    EXPECT_EQ(m_view->m_legendOffset, 38 * icon);
    tick(30);
    EXPECT_EQ(m_view->m_legendOffset, 0) << "stops at the start";
    // Losing the mouse through a cancel must end the press and free the capture just as a release
    // does.
    m_view->SendMessage(WM_CANCELMODE, 0, 0);
    EXPECT_FALSE(m_view->m_arrowPressed);
    EXPECT_NE(GetCapture(), m_view->m_hWnd);

    // A press elsewhere holds nothing; a resize puts the legend back at its start.
    press(b.title, WM_LBUTTONDOWN);
    EXPECT_FALSE(m_view->m_arrowPressed);
    press(b.lowerArrow, WM_LBUTTONDOWN);
    m_view->SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(m_view->m_legendOffset, 2 * icon);
    RECT rc;
    m_view->GetClientRect(&rc);
    // The narrower width makes the view lay itself out again. The size message is handled before
    // MoveWindow returns, so the offset can be checked at once.
    m_view->MoveWindow(0, 0, rc.right - 40, rc.bottom);
    EXPECT_EQ(m_view->m_legendOffset, 0);
    SaveScreen("view-band-legend-rating");
}

TEST_F(ViewTest, MainViewShowsTheUsersBarList) {
    ReportRequest r;
    SetMainViewDefaults(r);
    // The dates follow SetMainViewDefaults so that the defaults cannot replace them. The range is
    // the last day before kNow.
    r.start = int32_t(kNow - 86400);
    r.end = int32_t(kNow);
    m_doc->m_isMainView = 1;
    ASSERT_TRUE(Run(r));
    EXPECT_EQ(m_view->GetDisplayMode(), 1);
    EXPECT_TRUE(Visible(m_view->m_barList));
    SaveScreen("view-main-view");
}

TEST_F(ViewTest, CursorAndBarRowHeight) {
    SetScript("code=1 delay=1000\n");
    Pump(50);
    Start(CommandRequest(32833));
    Pump(50);
    ASSERT_FALSE(m_view->ResultComplete());
    // A true answer means the view has set the cursor itself. After completion the same message
    // must return false, leaving the cursor to others.
    EXPECT_TRUE(m_view->SendMessage(WM_SETCURSOR, WPARAM(m_view->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_WAIT)) << "the hourglass while pending";
    ASSERT_TRUE(WaitDone());
    SetScript("");
    ASSERT_TRUE(m_view->ResultComplete());
    EXPECT_FALSE(m_view->SendMessage(WM_SETCURSOR, WPARAM(m_view->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));

    // The message is sent by hand, as a list control would ask its owner, with only the type and
    // id filled in. A text height of 16 must give rows of 40 pixels.
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = ODT_LISTVIEW;
    mis.CtlID = kBarListId;
    EXPECT_TRUE(m_view->SendMessage(WM_MEASUREITEM, kBarListId, LPARAM(&mis)));
    EXPECT_EQ(int(mis.itemHeight), m_view->m_screenBand.textHeight * 5 / 2);
}
