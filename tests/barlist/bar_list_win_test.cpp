// The usage bar list on a real list view under Wine.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/format.h"
#include "app/reports/report_view_core.h"
#include "app/reports/usage_bar_list.h"
#include "app/response_time.h"
#include "app/settings.h"
#include "client/report_event_data.h"
#include "client/report_socket.h"
#include "client/report_traffic_data.h"
#include "client/request_socket.h"
#include "standins/service_server.h"
#include "tests/chartdraw/screen_png.h"
#include "tests/reports/report_fixture.h"

namespace {

// Fills the usage bar list from built replies and from the sample service, then checks row order,
// planned bars, painted pixels and posted clicks. The fixture makes a parent and a list for each
// test; result owns the report, and the list gets the address of location, so Bind has to run
// between a new result and FillFromReport. The item data of a list row is its row number in the
// reply, so an expected order is a list of reply rows. PlanUsageRow supplies the rectangles at
// which the painted bitmaps are then sampled.
constexpr int kH = 12;  // the default report text height
constexpr UINT kListId = 10880;

// Users alice (5), bob (7) and Zed (9), sites example.test (-3) and news.test (-4).
std::string BarSites() {
    // The s suffix keeps the nulls inside the names; a plain literal would end the string at the
    // first one. Each literal is split after \0 because a following digit would join the escape,
    // "\05" being one character. The ids are 32-bit two's complement, so FFFFFFFD is -3. Rows
    // refer to these entries by position: 0 alice, 1 bob, 2 Zed, 3 example.test, 4 news.test.
    return "Sites:5:alice\0"s "5:10.0.0.5::1:"s "bob\0"s "7:10.0.0.7::1:"s "Zed\0"s "9:10.0.0.9::1:"s
           "example.test\0"s "FFFFFFFD:192.0.2.1::4:"s "news.test\0"s "FFFFFFFC:192.0.2.2::9:"s;
}

// Usage by rating (scheme 5, four categories). Node and destination are node-table positions;
// FFFFFFFF is no node.
std::unique_ptr<DVGReportData> RatingUsage(uint32_t flagsA = RQA_VOLUME) {
    ReportRequest r = MakeRequest(1, 5, RQB_DEFAULT | RQB_MAIN_DESTINATION, flagsA);
    // Each row is node, destination, seconds, volume and the four category volumes, in hex: 3C is
    // 60 seconds and 200000 is 2 MiB. Row numbers are not node positions: Zed is node 2 but row 4,
    // and the tests expect row numbers.
    std::string body = BarSites() + "TrafficTypes:4:0:1:2:3:Rows:6:"s +
                       "0:3:3C:200000:100000:0:100000:0:"s +       // alice 2 MiB, halves in 0 and 2
                       "1:FFFFFFFF:1E:100000:0:80000:0:80000:"s +  // bob 1 MiB, halves in 1 and 3
                       "4:FFFFFFFF:0:0:0:0:0:0:"s +                // news.test: nothing
                       "FF:FFFFFFFF:1E:100000:100000:0:0:0:"s +    // not in the node table, ties bob
                       "2:FFFFFFFF:78:80000:0:0:0:80000:"s +       // Zed, upper case
                       "3:FFFFFFFF:5A:180000:0:180000:0:0:"s;      // example.test
    return MakeResult(r, body, false);
}

// Volumes above 2 GiB: 6 GiB, 3 GiB and just below 2 GiB.
std::unique_ptr<DVGReportData> LargeUsage() {
    ReportRequest r = MakeRequest(1, 5, RQB_DEFAULT, RQA_VOLUME);
    // 7FFFFFFF is one byte below 2 GiB, the largest signed 32-bit value. 3 GiB would turn negative
    // in such a variable and 6 GiB does not fit 32 bits at all, hence the ull constants.
    std::string body = BarSites() + "TrafficTypes:4:0:1:2:3:Rows:3:"s + "0:FFFFFFFF:10:7FFFFFFF:7FFFFFFF:0:0:0:"s +
                       "1:FFFFFFFF:10:"s + Hex(6ull << 30) + ":0:"s + Hex(6ull << 30) + ":0:0:"s +
                       "2:FFFFFFFF:10:"s + Hex(3ull << 30) + ":0:0:"s + Hex(3ull << 30) + ":0:"s;
    return MakeResult(r, body, false);
}

// An owner-drawn list view asks its parent for the row height through WM_MEASUREITEM, so the
// height used in these tests is set here. Other messages go on to the base class.
class Parent : public CWnd {
protected:
    bool OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override {
        if (message == WM_MEASUREITEM) {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // 12 * 5 / 2 = 30 pixels; multiplying first keeps the half that 5 / 2 would lose.
            m->itemHeight = UINT(kH * 5 / 2);
            *result = TRUE;
            return true;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
};

const char* ParentClass() {
    // The static initialiser registers the class on the first call only; a second registration
    // under the same name would fail.
    static ATOM atom = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "BarListTestParent";
        return RegisterClassA(&wc);
    }();
    (void)atom;
    return "BarListTestParent";
}

// Stops when the queue is empty, or after 200 messages so that a window that keeps causing new
// ones cannot hold the test.
void Pump() {
    MSG m;
    for (int i = 0; i < 200 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

class BarListTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        ASSERT_TRUE(parent.CreateEx(0, ParentClass(), "Bars", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 660, 300,
                                    nullptr, nullptr));
        // The parent has to exist first, since it answers the row height question that comes with
        // the list's creation.
        ASSERT_TRUE(list.Create(WS_VISIBLE | WS_TABSTOP, &parent, kListId));
        // Six rows of 30 take 180 of the 240 pixels, which leaves blank space for the click below
        // the last row.
        MoveWindow(list.m_hWnd, 0, 0, 600, 240, TRUE);
    }
    void TearDown() override {
        list.DestroyWindow();
        parent.DestroyWindow();
    }

    // Item data in display order.
    std::vector<int> Order() {
        // Reads back the lParam of each item from top to bottom. Sorting moves the items but not
        // their data, so {3, 4, 0} means that reply row 3 is shown first.
        std::vector<int> v;
        int n = int(list.SendMessage(LVM_GETITEMCOUNT));
        for (int i = 0; i < n; ++i) {
            LVITEMA it{};
            it.mask = LVIF_PARAM;
            it.iItem = i;
            list.SendMessage(LVM_GETITEMA, 0, LPARAM(&it));
            v.push_back(int(it.lParam));
        }
        return v;
    }
    RECT ItemRect(int i) {
        RECT r{};
        // The message reads the wanted part from left before it overwrites the rectangle. The
        // result is in the list's client coordinates, as the click points are.
        r.left = LVIR_BOUNDS;
        list.SendMessage(LVM_GETITEMRECT, WPARAM(i), LPARAM(&r));
        return r;
    }
    // Takes only the named message and leaves others in the queue. It tries 20 times with 5 ms
    // between, so a check that nothing was posted costs at least about 100 ms.
    bool TakePosted(UINT message, MSG& out) {
        for (int i = 0; i < 20; ++i) {
            if (PeekMessageA(&out, parent.m_hWnd, message, message, PM_REMOVE)) return true;
            Sleep(5);
        }
        return false;
    }
    void RightClick(POINT p) {
        // The release is queued before the press is sent, because a list view can wait inside its
        // WM_RBUTTONDOWN handling for the button to come up, and the send would then not return.
        PostMessageA(list.m_hWnd, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        SendMessageA(list.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
        MSG m;
        // Removes a release that the list did not take, so that it cannot reach a later step.
        while (PeekMessageA(&m, list.m_hWnd, WM_RBUTTONUP, WM_RBUTTONUP, PM_REMOVE))
            ;
    }
    void DoubleClick(POINT p) {
        SendMessageA(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(list.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
        // Windows makes a double-click out of real input only, so the message is sent here by
        // hand, between the two releases as in a real one.
        SendMessageA(list.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        SendMessageA(list.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    // The cast is unchecked: result must be set and hold a usage report, not the response times of
    // kind 10.
    TTReportData& Traffic() { return static_cast<TTReportData&>(*result); }

    Parent parent;
    CUsageBarList list;
    std::unique_ptr<DVGReportData> result;
    DVGReportData* location = nullptr;  // stands for the document's result pointer
    // Needed after each assignment to result, which frees the old report while location still
    // points at it.
    void Bind() { location = result.get(); }
};

// A row painted into a white bitmap, as printing does it.
struct Painted {
    std::vector<COLORREF> px;
    int w, h;
    // Pixels are stored row by row from the top; x and y must lie inside the bitmap, as nothing
    // checks them.
    COLORREF At(int x, int y) const { return px[size_t(y) * w + x]; }
};
Painted PaintUsage(const BarRowGeometry& g, DVGReportData* data, int row, int w, int h, bool response = false) {
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a one-pixel monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all{0, 0, w, h};
    // On a white ground, a pixel that is not white was painted by the row code; the tests count on
    // this.
    FillRect(mem, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    if (response)
        CUsageBarList::DrawResponseRow(g, mem, POINT{0, 0}, data, row);
    else
        CUsageBarList::DrawUsageRow(g, mem, POINT{0, 0}, data, row);
    Painted p{std::vector<COLORREF>(size_t(w) * h), w, h};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p.px[size_t(y) * w + x] = GetPixel(mem, x, y);
    // A bitmap cannot be deleted while it is selected, so the old one goes back first.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return p;
}

}  // namespace

TEST_F(BarListTest, RowsFromAGoldenReplyAndTheirGeometry) {
    result = RatingUsage();
    Bind();
    ASSERT_TRUE(result && result->IsComplete());
    list.FillFromReport(&location);
    EXPECT_EQ(list.m_rowCount, 6);
    EXPECT_EQ(list.m_kind, 1);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    RECT c;
    list.GetClientRect(&c);
    EXPECT_EQ(ItemRect(1).top - ItemRect(0).top, kH * 5 / 2) << "the parent's row height";
    EXPECT_EQ(ListView_GetColumnWidth(list.m_hWnd, 0), c.right) << "the column follows the client width";
    const BarRowGeometry& g = list.m_geometry;
    // The value text gets 4 * 12 = 48 pixels plus a margin of 5, so the bar ends 53 pixels before
    // the client edge.
    EXPECT_EQ(g.bar.right, c.right - 5 - 4 * kH);

    TTReportData& tt = Traffic();
    // The largest single row, alice's 2 MiB, not the sum; the bar lengths below are shares of it.
    EXPECT_EQ(tt.GetMaxValue(), 0x200000u);
    struct Case {
        int row;
        const char* name;
        const char* second;
        int barLength;  // of the full bar width
        size_t fills;
        const char* value;
    };
    int full = g.bar.right - g.bar.left;
    // Length is full * volume / maximum: Zed has 512 of 2048 KB, so a quarter, and example.test
    // 1536, so three quarters. Only alice's row names a destination, and row 3 has no node, hence
    // the null names.
    const Case cases[] = {
        {0, "alice", "example.test", full, 2, "2048 KB"},
        {1, "bob", nullptr, full / 2, 2, "1024 KB"},
        {2, "news.test", nullptr, 0, 0, "0 KB"},
        {3, nullptr, nullptr, full / 2, 1, "1024 KB"},
        {4, "Zed", nullptr, full / 4, 1, "512 KB"},
        {5, "example.test", nullptr, full * 3 / 4, 1, "1536 KB"},
    };
    for (const Case& k : cases) {
        // The origin is 100 down to show that the whole plan moves with it: the bar top is 100 + 5
        // * 12 / 4 = 115.
        BarRowPlan p = PlanUsageRow(g, BarPoint{0, 100}, tt, k.row);
        ASSERT_TRUE(p.drawn) << k.row;
        EXPECT_EQ(p.hasName, k.name != nullptr) << k.row;
        if (k.name) EXPECT_EQ(p.name, k.name);
        EXPECT_EQ(p.hasSecondName, k.second != nullptr) << k.row;
        if (k.second) EXPECT_EQ(p.secondName, k.second);
        EXPECT_EQ(p.bar.right - p.bar.left, k.barLength) << k.row;
        EXPECT_EQ(p.bar.top, 100 + 5 * kH / 4) << "moved to the origin";
        ASSERT_EQ(p.fills.size(), k.fills) << k.row;
        EXPECT_EQ(p.frame.empty(), k.fills == 0) << "no frame without segments";
        EXPECT_EQ(p.value, k.value) << k.row;
    }
    // Alice's halves in categories 0 and 2, in their legend colours, end to end.
    BarRowPlan a = PlanUsageRow(g, BarPoint{0, 0}, tt, 0);
    EXPECT_EQ(a.fills[0].rect.left, a.bar.left);
    EXPECT_EQ(a.fills[0].rect.right, a.bar.left + full / 2);
    EXPECT_EQ(a.fills[1].rect.left, a.fills[0].rect.right);
    EXPECT_EQ(a.fills[1].rect.right, a.bar.right);
    EXPECT_EQ(a.fills[0].color, LegendColor(5, 0));
    EXPECT_EQ(a.fills[1].color, LegendColor(5, 2));
    // Valid rows are 0 to 5, so one past the end and -1 both give a plan that is not drawn.
    EXPECT_FALSE(PlanUsageRow(g, BarPoint{0, 0}, tt, 6).drawn);
    EXPECT_FALSE(PlanUsageRow(g, BarPoint{0, 0}, tt, -1).drawn);

    // Time instead of volume: the bars scale by seconds and the value is hours and minutes.
    result = RatingUsage(0);
    // With flags 0 the measure is seconds. Zed has 78 hex = 120, the maximum, and so fills the bar
    // that he filled to a quarter by volume.
    Bind();
    list.FillFromReport(&location);
    BarRowPlan t = PlanUsageRow(g, BarPoint{0, 0}, Traffic(), 4);  // Zed 2:00 of at most 2:00
    EXPECT_EQ(t.bar.right - t.bar.left, full);
    EXPECT_EQ(t.value, FormatDuration(120));
}

TEST_F(BarListTest, ThePainterDrawsSegmentsFrameAndNothingForEmptyRows) {
    result = RatingUsage();
    Bind();
    list.FillFromReport(&location);
    const BarRowGeometry& g = list.m_geometry;
    int w = g.value.right + 4, h = g.rowHeight;
    BarRowPlan plan = PlanUsageRow(g, BarPoint{0, 0}, Traffic(), 0);
    Painted p = PaintUsage(g, result.get(), 0, w, h);
    int mid = (g.bar.top + g.bar.bottom) / 2;
    // Sampled two pixels inside each segment at half the bar's height, clear of the edges.
    EXPECT_EQ(p.At(plan.fills[0].rect.left + 2, mid), LegendColor(5, 0));
    EXPECT_EQ(p.At(plan.fills[1].rect.left + 2, mid), LegendColor(5, 2));
    // The frame (its right end may lie under the value text, which is not clipped).
    int x = plan.bar.left + (plan.bar.right - plan.bar.left) / 3;
    // The bottom of a rectangle is exclusive, so bar.bottom is already the first line below the
    // fill and the frame starts there. Above the bar the frame sits two lines up, with one blank
    // line between.
    EXPECT_EQ(p.At(x, plan.bar.bottom), RGB(128, 128, 128)) << "grey bottom";
    EXPECT_EQ(p.At(x, plan.bar.bottom + 1), RGB(0, 0, 0)) << "black below it";
    EXPECT_EQ(p.At(x, plan.bar.top - 2), RGB(192, 192, 192)) << "light top";
    EXPECT_EQ(p.At(plan.bar.left - 2, mid), RGB(192, 192, 192)) << "light left";
    EXPECT_EQ(p.At(x, plan.bar.top - 1), RGB(255, 255, 255)) << "a gap above the bar";

    // news.test has no traffic: no bar, no frame; only the value text right of the bar.
    Painted empty = PaintUsage(g, result.get(), 2, w, h);
    int inBar = 0, inValue = 0;
    // Covers the lines where a frame would be as well as the bar itself, from two above to one
    // below.
    for (int y = g.bar.top - 2; y <= g.bar.bottom + 1; ++y)
        for (int x = 0; x < w; ++x) {
            if (empty.At(x, y) == RGB(255, 255, 255)) continue;
            (x < g.value.left ? inBar : inValue)++;
        }
    EXPECT_EQ(inBar, 0);
    EXPECT_GT(inValue, 0);

    // A result of another kind or a row outside the result paints nothing.
    Painted none = PaintUsage(g, result.get(), 99, w, h);
    // Row 99 of six: each pixel has to stay white.
    EXPECT_EQ(std::count(none.px.begin(), none.px.end(), RGB(255, 255, 255)), long(w) * h);
}

TEST_F(BarListTest, NameAndMainDestinationStayInTheirOwnParts) {
    // A long user name beside a long site, in a row as narrow as the Main View bar's: each text
    // only in its own rectangle of the row, with the gap between them left blank.
    ReportRequest r = MakeRequest(1, 5, RQB_DEFAULT | RQB_MAIN_DESTINATION, RQA_VOLUME);
    // Node 0 is the user and node 1 the destination; both names are too long for their parts at
    // these widths.
    std::string body = "Sites:2:Theo Dubois [ACC-PC012] Accounting Department\0"s "5:10.0.0.5::1:"s
                       "www.brightnews.co.uk.long-subdomain.example\0"s "FFFFFFFD:192.0.2.1::4:"s
                       "TrafficTypes:4:0:1:2:3:Rows:1:0:1:3C:200000:100000:0:100000:0:"s;
    result = MakeResult(r, body, false);
    Bind();
    ASSERT_TRUE(result && result->IsComplete());
    for (int width : {190, 260}) {
        BarRowGeometry g = BarRowGeometry::Compute(width, kH);
        BarRowPlan plan = PlanUsageRow(g, BarPoint{0, 0}, Traffic(), 0);
        ASSERT_TRUE(plan.hasName && plan.hasSecondName);
        ASSERT_LT(plan.nameRect.right, plan.secondNameRect.left) << "the parts leave a gap";
        Painted p = PaintUsage(g, result.get(), 0, width, g.rowHeight);
        int inName = 0, inSecond = 0, elsewhere = 0;
        // Only the lines down to the end of the names are counted, as the bar further down would
        // count as text elsewhere.
        for (int y = 0; y < g.name.bottom; ++y)
            for (int x = 0; x < width; ++x) {
                if (p.At(x, y) == RGB(255, 255, 255)) continue;
                // Right edges are exclusive, so a pixel in the gap between the two parts falls
                // through to elsewhere.
                if (x >= g.name.left && x < g.name.right) ++inName;
                else if (x >= g.secondName.left && x < g.secondName.right) ++inSecond;
                else ++elsewhere;
            }
        EXPECT_GT(inName, 0) << width;
        EXPECT_GT(inSecond, 0) << width;
        EXPECT_EQ(elsewhere, 0) << "text outside its part of a row " << width << " wide";
    }
}

TEST_F(BarListTest, SortsByNameAndTraffic) {
    result = RatingUsage();
    Bind();
    list.FillFromReport(&location);
    // Names compare by character code, where "Z" (5A hex) comes before "a" (61 hex), and the empty
    // name of row 3 comes before both.
    list.Sort(kSortBarsByName);
    EXPECT_EQ(list.m_sortCommand, kSortBarsByName);
    // "" (no node), "Zed" before the lower-case names.
    EXPECT_EQ(Order(), (std::vector<int>{3, 4, 0, 1, 5, 2}));
    // Largest first: 2048, 1536, 1024, 1024, 512 and 0 KB are rows 0, 5, then 1 and 3, then 4 and
    // 2.
    list.Sort(kSortBarsByTraffic);
    std::vector<int> o = Order();
    ASSERT_EQ(o.size(), 6u);
    EXPECT_EQ(o[0], 0);
    EXPECT_EQ(o[1], 5);
    // bob and the row without a node tie at 1 MiB: next to each other, either way round.
    EXPECT_TRUE((o[2] == 1 && o[3] == 3) || (o[2] == 3 && o[3] == 1));
    EXPECT_EQ(o[4], 4);
    EXPECT_EQ(o[5], 2) << "no traffic last";
    // Equal volumes compare as 0, with no second key, which is why either order of rows 1 and 3 is
    // accepted above.
    EXPECT_EQ(CompareUsageRows(Traffic(), kSortBarsByTraffic, 1, 3), 0);
    list.Sort(32000);  // other commands do nothing
    EXPECT_EQ(list.m_sortCommand, kSortBarsByTraffic);
    EXPECT_EQ(Order(), o);
}

TEST_F(BarListTest, VolumesAboveTwoGigabytesScaleAndSortAsBytes) {
    result = LargeUsage();
    Bind();
    list.FillFromReport(&location);
    TTReportData& tt = Traffic();
    EXPECT_EQ(tt.GetMaxValue(), 6ull << 30);
    const BarRowGeometry& g = list.m_geometry;
    int full = g.bar.right - g.bar.left;
    BarRowPlan six = PlanUsageRow(g, BarPoint{0, 0}, tt, 1), three = PlanUsageRow(g, BarPoint{0, 0}, tt, 2),
               two = PlanUsageRow(g, BarPoint{0, 0}, tt, 0);
    EXPECT_EQ(six.bar.right - six.bar.left, full);
    EXPECT_EQ(three.bar.right - three.bar.left, full / 2);
    // The product is formed in 64 bits, as it passes 32 bits for a bar of a few pixels, and the
    // division rounds down: a full width of 300 would give 99, not 100, because the volume is one
    // byte short of a third.
    EXPECT_EQ(two.bar.right - two.bar.left, int(uint64_t(full) * 0x7FFFFFFF / (6ull << 30)));
    EXPECT_EQ(six.value, FormatVolumeKB(6ull << 30));
    ASSERT_EQ(three.fills.size(), 1u);
    EXPECT_EQ(three.fills[0].color, LegendColor(5, 2));
    EXPECT_EQ(three.fills[0].rect.right, three.bar.right);
    list.Sort(kSortBarsByTraffic);
    // Held in signed 32 bits, 3 GiB and the cut-off 6 GiB would both be negative and sort behind
    // row 0.
    EXPECT_EQ(Order(), (std::vector<int>{1, 2, 0}));
}

TEST_F(BarListTest, ClicksPostTheRowAndRegion) {
    result = RatingUsage();
    Bind();
    list.FillFromReport(&location);
    // Sorted first so that position and item data differ: the second row shown is reply row 4, and
    // a click that reported the position would give 1.
    list.Sort(kSortBarsByName);  // display order 3, 4, 0, 1, 5, 2
    const BarRowGeometry& g = list.m_geometry;
    RECT second = ItemRect(1);  // Zed, item data 4
    struct Case {
        POINT at;
        int region;
    };
    // The points lie a few pixels inside each part, moved down by the top of the clicked row,
    // because the geometry is relative to a row.
    const Case cases[] = {
        {{g.name.left + 3, second.top + g.name.top + 3}, kBarName},
        {{g.secondName.right - 3, second.top + g.secondName.top + 3}, kBarSecondName},
        {{g.bar.left + 3, second.top + g.bar.top + 3}, kBarBar},
        {{g.bar.right + 2 * kH, second.top + g.value.top + 3}, kBarNone},  // the value text
        {{g.name.right + 2, second.top + 2}, kBarNone},                    // between the names
    };
    for (const Case& c : cases) {
        LPARAM data = -1;
        EXPECT_EQ(list.HitTest(c.at, &data), c.region) << c.at.x << "," << c.at.y;
        // The row is reported even where the region is kBarNone, so a caller has to look at the
        // region before using it.
        EXPECT_EQ(data, 4);
        MSG m;
        RightClick(c.at);
        // Relies on kBarNone being zero: the two points outside the regions take the other branch.
        if (c.region) {
            ASSERT_TRUE(TakePosted(CWM_LIST_RIGHTCLICK, m)) << c.region;
            // wParam carries the reply row and lParam the region, for right-clicks and
            // double-clicks alike.
            EXPECT_EQ(m.wParam, 4u);
            EXPECT_EQ(m.lParam, c.region);
        } else {
            EXPECT_FALSE(TakePosted(CWM_LIST_RIGHTCLICK, m)) << "nothing posted outside the regions";
        }
        DoubleClick(c.at);
        if (c.region) {
            ASSERT_TRUE(TakePosted(CWM_LIST_DBLCLICK, m)) << c.region;
            EXPECT_EQ(m.wParam, 4u);
            EXPECT_EQ(m.lParam, c.region);
        } else {
            EXPECT_FALSE(TakePosted(CWM_LIST_DBLCLICK, m));
        }
    }
    // Below the last row: no item.
    LPARAM data = -1;
    EXPECT_EQ(list.HitTest(POINT{g.bar.left + 3, ItemRect(5).bottom + 5}, &data), kBarNone);
    // A miss sets the data to 0, which is also the number of a real row; only the region tells the
    // two apart.
    EXPECT_EQ(data, 0);
}

TEST_F(BarListTest, AReplacedOrMissingResultPaintsNothing) {
    result = RatingUsage();
    Bind();
    list.FillFromReport(&location);
    EXPECT_EQ(list.m_result, result.get());
    DVGReportData* old = location;
    // Has the same contents as the first report, so only the changed pointer can be the reason
    // that nothing is painted.
    auto other = RatingUsage();
    location = other.get();  // the document replaced its result
    ShowWindow(parent.m_hWnd, SW_SHOW);
    UpdateWindow(parent.m_hWnd);
    // DrawItem paints only the background now.
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 600, 30);
    HGDIOBJ o = SelectObject(mem, bmp);
    // Filled in by hand so that DrawItem can be called directly on a bitmap; itemData 0 is alice's
    // row, which has a bar, names and a value to paint.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.hDC = mem;
    dis.rcItem = RECT{0, 0, 600, 30};
    dis.itemData = 0;
    list.DrawItem(&dis);
    int painted = 0;
    // Every second pixel in both directions is enough to find text or a bar: 300 * 15 samples.
    for (int x = 0; x < 600; x += 2)
        for (int y = 0; y < 30; y += 2) painted += GetPixel(mem, x, y) != GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(painted, 0);
    // The first report is still owned by result, so pointing back at it is valid, and the list
    // paints without being filled again.
    location = old;
    list.DrawItem(&dis);
    for (int x = 0; x < 600; x += 2)
        for (int y = 0; y < 30; y += 2) painted += GetPixel(mem, x, y) != GetSysColor(COLOR_WINDOW);
    EXPECT_GT(painted, 0) << "the remembered result paints again";
    SelectObject(mem, o);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);

    // A null location empties the list and drops the remembered result; hit test and sort then
    // have to cope with no report.
    list.FillFromReport(nullptr);
    EXPECT_EQ(list.m_rowCount, 0);
    EXPECT_EQ(list.m_result, nullptr);
    EXPECT_EQ(list.SendMessage(LVM_GETITEMCOUNT), 0);
    LPARAM data = -1;
    EXPECT_EQ(list.HitTest(POINT{20, 5}, &data), kBarNone);
    list.Sort(kSortBarsByName);  // nothing to sort: no crash
}

// --- against the sample service ----------------------------------------------------------------

namespace {
constexpr uint32_t kNow = 1700000000;
// Counts completed reports; FromService sets it to zero and waits for it to change.
int g_calls = 0;
void Record(CDvgDoc*, DVGReportData*, int) { ++g_calls; }

// Points the client at the server, asks for the seven days up to kNow and runs until the
// completion hook fires or 20 seconds pass. Null means that the report could not be created or
// started. After a timeout the unfinished report is returned, so callers check IsComplete as well.
std::unique_ptr<DVGReportData> FromService(SampleServiceServer& server, uint32_t kind, uint32_t scheme) {
    g_serverPort = server.Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    RegisterReportReplies();
    UseReportSockets();
    g_reportCompleteHook = &Record;
    ReportRequest r = MakeRequest(kind, scheme, RQB_DEFAULT | (kind == 1 ? RQB_MAIN_DESTINATION : 0));
    r.start = int32_t(kNow - 7 * 86400);
    r.end = int32_t(kNow);
    // Reset before the start, or the count left by an earlier report would end the wait at once.
    g_calls = 0;
    std::unique_ptr<DVGReportData> data(CreateReportData(r, reinterpret_cast<CDvgDoc*>(1)));
    if (!data || !data->Start()) return nullptr;
    DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to zero.
    while (g_calls == 0 && GetTickCount() - start < 20000) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        data->Poll();
        // Sleeps for at most 20 ms and wakes early for a message, so the loop neither spins nor
        // leaves the queue waiting.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    g_reportCompleteHook = nullptr;
    return data;
}

void SaveScreen(HWND wnd, const std::string& name) {
    SetForegroundWindow(wnd);
    RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // At least 150 ms of pumping, so that the repainted window can reach the screen before it is
    // captured.
    for (int i = 0; i < 10; ++i) {
        Pump();
        Sleep(15);
    }
    EXPECT_TRUE(SaveScreenPng(wnd, name)) << name;
}
}  // namespace

TEST_F(BarListTest, UsersAndResponseTimesFromTheSampleService) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
    ServiceOptions options;
    // The service's clock stands at the end of the requested period, so the rows do not depend on
    // the day of the run.
    options.fixedNow = kNow;
    SampleServiceServer server(options);
    std::string error;
    // Port 0 lets the system pick a free one; FromService asks the server which it got.
    ASSERT_TRUE(server.StartThread("127.0.0.1", 0, &error)) << error;

    result = FromService(server, 1, 5);
    ASSERT_TRUE(result && result->IsComplete());
    Bind();
    list.FillFromReport(&location);
    TTReportData& tt = Traffic();
    // With fewer than two rows the order check below would compare nothing.
    ASSERT_GT(tt.GetRowCount(), 1u);
    EXPECT_EQ(list.m_rowCount, int(tt.GetRowCount()));
    list.Sort(kSortBarsByTraffic);
    std::vector<int> o = Order();
    const BarRowGeometry& g = list.m_geometry;
    // Written as i + 1 < size because size() - 1 would wrap on an empty list.
    for (size_t i = 0; i + 1 < o.size(); ++i)
        EXPECT_GE(UsageMeasure(tt, uint32_t(o[i])), UsageMeasure(tt, uint32_t(o[i + 1])));
    BarRowPlan top = PlanUsageRow(g, BarPoint{0, 0}, tt, o[0]);
    EXPECT_EQ(top.bar.right, g.bar.right) << "the largest row fills the bar";
    EXPECT_TRUE(top.hasName);
    EXPECT_EQ(top.value, FormatVolumeKB(tt.GetMaxValue()));
    for (int row : o) {
        BarRowPlan p = PlanUsageRow(g, BarPoint{0, 0}, tt, row);
        if (!p.fills.empty()) {
            EXPECT_EQ(p.fills.front().rect.left, p.bar.left);
            // The last segment has to end exactly at the bar's edge, whatever the rounding of the
            // single shares.
            EXPECT_EQ(p.fills.back().rect.right, p.bar.right) << "segments fill the bar";
        }
    }
    ShowWindow(parent.m_hWnd, SW_SHOW);
    SaveScreen(parent.m_hWnd, "barlist_users");

    // Response times of the nodes (kind 10).
    result = FromService(server, 10, 11);
    ASSERT_TRUE(result && result->IsComplete());
    // The usage report is gone by now, so tt must not be used from here on; g stays valid because
    // it belongs to the list.
    Bind();
    list.FillFromReport(&location);
    auto& perf = static_cast<PerfReportData&>(*result);
    EXPECT_EQ(list.m_kind, 10);
    EXPECT_EQ(list.m_rowCount, perf.m_sitesRead);
    ASSERT_GT(list.m_rowCount, 0);
    list.Sort(kSortBarsByTraffic);
    o = Order();
    std::vector<uint64_t> totals = ResponseTotals(perf);
    // The totals are indexed by site, which is the item data here, not by display position.
    for (size_t i = 0; i + 1 < o.size(); ++i) EXPECT_GE(totals[size_t(o[i])], totals[size_t(o[i + 1])]);
    BarRowPlan best = PlanResponseRow(g, BarPoint{0, 0}, perf, o[0]);
    EXPECT_EQ(best.bar.right, g.bar.right);
    EXPECT_EQ(best.value, FormatMilliseconds(uint32_t(totals[size_t(o[0])])));
    ASSERT_EQ(best.fills.size(), 1u);
    // The class of a response time counts from 1 and the legend colours from 0, hence the - 1.
    EXPECT_EQ(best.fills[0].color, LegendColor(11, ClassifyResponseTime(uint32_t(totals[size_t(o[0])])) - 1));
    list.Sort(kSortBarsByName);
    o = Order();
    for (size_t i = 0; i + 1 < o.size(); ++i)
        EXPECT_LE(std::strcmp(perf.m_sites[o[i]].name, perf.m_sites[o[i + 1]].name), 0);
    SaveScreen(parent.m_hWnd, "barlist_response");
    server.Stop();
}
