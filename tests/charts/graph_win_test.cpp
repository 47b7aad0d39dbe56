// The line graph and the client tree as real windows under Wine: what they paint and hold, with
// pictures of both.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/report_doc_state.h"
#include "app/reports/client_tree.h"
#include "app/reports/line_graph.h"
#include "app/settings.h"
#include "tests/charts/canvas.h"
#include "tests/charts/graph_results.h"

namespace {

// Gives the tests a visible parent window and three named traffic types. The types go into the
// global theTrafficTypes, which outlives a test, so TearDown loads the defaults again.
class GraphWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&icc);
        ASSERT_TRUE(parent.CreateEx(0, "STATIC", "view", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
        // Each entry ends in an explicit NUL and the literal adds one more, which sizeof takes in.
        // The literals are split after \0 because \01 or \02 in one literal would be read as a
        // single octal escape and swallow the key digit.
        static const char section[] = "0=Web, 0000FF,0,50:0\0" "1=Mail, 00FF00,1,19:0\0" "2=News, FF00FF,2,77:0\0";
        theTrafficTypes.LoadSection(std::string_view(section, sizeof section));
    }
    void TearDown() override {
        parent.DestroyWindow();
        theTrafficTypes.LoadDefault();
    }
    // A Bandwidth document: a bar-list result and the timeline of 96 slots.
    void MakeDocument() {
        std::vector<SlotText> slots;
        // Cells run node by node within a column, four to a column, so indexes 0, 4 and 8 are the
        // first node of types 0, 1 and 2. Slot 1 has web 20000 + 37 * 1000 = 57000 and mail 5000 +
        // 11 * 500 = 10500; with the fixed 3000 the total is 70500, the sum of the cells.
        for (int i = 0; i < 96; ++i) {
            const uint64_t web = 20000 + uint64_t((i * 37) % 50) * 1000;
            const uint64_t mail = 5000 + uint64_t((i * 11) % 20) * 500;
            slots.push_back({web + mail + 3000, {web, 0, 0, 0, mail, 0, 0, 0, 3000, 0, 0, 0}});
        }
        // release() leaves the document with raw pointers, so code that drops a result has to
        // delete it and clear the pointer, as the line graph test does. The first result has no
        // types and no rows, yet the graph is painted with it.
        document.m_result = MakeResult(MakeRequest(1), "TrafficTypes:0:Rows:0:").release();
        document.m_secondResult = BandwidthSecond({0, 1, 2}, slots).release();
        document.m_hasSecond = 1;
    }
    CWnd parent;
    ReportDocState document;
};

// Takes one window through four states: no result, a complete document, a result taken away, and
// an error. Paint draws into a canvas DC each time, so the window itself can stay hidden.
TEST_F(GraphWinTest, LineGraphPaintsItsSeriesOnlyWithACompleteResult) {
    CLineGraphWnd graph;
    ASSERT_TRUE(graph.Create(WS_CHILD, &parent, 10883));
    EXPECT_EQ(graph.GetWindowText(), "Dvg 2DLine");
    RECT r;
    graph.GetClientRect(&r);
    EXPECT_TRUE(IsRectEmpty(&r));
    // The window is created without a size. It gets the size of the canvas here, so that the pixel
    // positions checked below are client positions too.
    graph.MoveWindow(0, 0, 640, 240, false);

    FillBandwidthGraph(&graph, nullptr);
    EXPECT_FALSE(graph.m_graph.valid);
    {
        Canvas canvas(640, 240);
        graph.Paint(canvas.dc());
        EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255)) << "the white edge";
        EXPECT_EQ(canvas.at(639, 239), RGB(128, 128, 128)) << "the grey edge";
        // The end coordinates are exclusive: columns 2 to 637 and rows 1 to 238 make 636 * 238
        // pixels, so one stray pixel fails the check.
        EXPECT_EQ(canvas.Count(RGB(255, 255, 255), 2, 1, 638, 239), 636 * 238) << "nothing inside";
    }

    MakeDocument();
    graph.m_document = &document;
    FillBandwidthGraph(&graph, document.m_secondResult);
    ASSERT_TRUE(graph.m_graph.valid);
    // The total and three types make four series, and the slots of 900 seconds are merged in
    // pairs, which turns 96 into 48 points.
    EXPECT_EQ(graph.m_graph.seriesCount, 4);
    EXPECT_EQ(graph.m_graph.points, 48);
    Canvas canvas(640, 240);
    graph.Paint(canvas.dc());
    EXPECT_GT(canvas.Count(RGB(255, 0, 0), 0, 0, 640, 240), 100) << "series 2 in red";
    EXPECT_GT(canvas.Count(RGB(0, 0, 255), 0, 0, 640, 240), 100) << "series 3 in blue";
    EXPECT_GT(canvas.Count(RGB(0, 255, 0), 0, 0, 640, 240), 20) << "series 4 in green";
    EXPECT_GT(canvas.Count(RGB(128, 128, 128), 0, 0, 640, 240), 500) << "grid and shadow";
    const std::string path = canvas.Save("line-graph.png");
    EXPECT_FALSE(path.empty());
    std::printf("line graph: %s\n", path.c_str());

    // A refresh under way: the frame alone; a failed one: the error text.
    delete document.m_secondResult;
    // m_graph still holds the series filled above, yet no red may appear below: Paint also goes by
    // the document's results. The pointer is cleared because Paint would otherwise reach the
    // deleted result through m_document.
    document.m_secondResult = nullptr;
    Canvas pending(640, 240);
    graph.Paint(pending.dc());
    EXPECT_EQ(pending.Count(RGB(255, 0, 0), 0, 0, 640, 240), 0);
    EXPECT_EQ(pending.Count(RGB(255, 255, 255), 2, 1, 638, 239), 636 * 238);
    document.m_errorSeen = 1;
    Canvas failed(640, 240);
    graph.Paint(failed.dc());
    EXPECT_LT(failed.Count(RGB(255, 255, 255), 2, 1, 638, 30), 636 * 29) << "Error during report";
    EXPECT_EQ(failed.Count(RGB(255, 255, 255), 2, 60, 638, 239), 636 * 179) << "on the first line only";
}

// The limits are set before the fill because they decide the images: 900 ms is above 500 and gets
// image 1, 100 ms lies between and gets 2, 20 ms is below 50 and gets 3. The root has image 0.
TEST_F(GraphWinTest, ClientTreeHoldsTheNodesWithTheirImages) {
    g_responseLimits.upperMs = 500;
    g_responseLimits.lowerMs = 50;
    CClientTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, &parent, 10882));
    const DWORD style = tree.GetStyle();
    EXPECT_EQ(style & (TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP),
              DWORD(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_DISABLEDRAGDROP));
    tree.MoveWindow(0, 0, 300, 200, false);
    // Five rows give five items, but not one each: node 99 adds no item, and node 5, named only as
    // a parent, becomes the root.
    auto data = ClientTreeReply({{5, 7, 100}, {7, -3, 900}, {7, 99, 10}, {5, 7, 40}, {7, -4, 20}});
    ASSERT_TRUE(data && data->IsComplete());
    tree.FillFromReply(*data);
    EXPECT_EQ(tree.GetCount(), 5);
    tree.FillFromReply(*data);
    EXPECT_EQ(tree.GetCount(), 5) << "rebuilt, not added";

    HIMAGELIST images = TreeView_GetImageList(tree, TVSIL_NORMAL);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), 4);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(images, &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    auto item = [&](HTREEITEM h, std::string* text, int* image, LPARAM* param) {
        char buffer[128] = {};
        TVITEMA it{};
        it.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE;
        it.hItem = h;
        it.pszText = buffer;
        it.cchTextMax = sizeof buffer;
        it.stateMask = TVIS_EXPANDED;
        // An ASSERT in a lambda leaves only the lambda. If it fails, the caller goes on with the
        // values of the item read before.
        ASSERT_TRUE(tree.SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&it)));
        *text = buffer;
        *image = it.iImage;
        *param = it.lParam;
        EXPECT_EQ(it.iSelectedImage, it.iImage);
        if (it.lParam == 0) {
            EXPECT_TRUE(it.state & TVIS_EXPANDED) << "the root is expanded";
        }
    };
    std::string text;
    int image = -1;
    LPARAM param = -1;
    HTREEITEM root = tree.GetRootItem();
    item(root, &text, &image, &param);
    EXPECT_EQ(text, "alice");
    EXPECT_EQ(image, 0);
    EXPECT_EQ(param, 0);
    EXPECT_EQ(TreeView_GetNextSibling(tree, root), nullptr);
    HTREEITEM bob = TreeView_GetChild(tree, root);
    item(bob, &text, &image, &param);
    EXPECT_EQ(text, "bob (100 ms)");
    EXPECT_EQ(image, 2);
    // The item's parameter is its row number counted from 1, which leaves 0 for the root.
    EXPECT_EQ(param, 1);
    HTREEITEM site = TreeView_GetChild(tree, bob);
    item(site, &text, &image, &param);
    EXPECT_EQ(text, "example.test (900 ms)");
    EXPECT_EQ(image, 1);
    // Row 5 names parent 7, which two items carry by then; it lands under the first bob, not the
    // later one of 40 ms. Its parameter is 5 although row 3 made no item, so skipped rows are
    // counted too.
    item(TreeView_GetNextSibling(tree, site), &text, &image, &param);
    EXPECT_EQ(text, "news.test (20 ms)");
    EXPECT_EQ(image, 3);
    EXPECT_EQ(param, 5);
    item(TreeView_GetNextSibling(tree, bob), &text, &image, &param);
    EXPECT_EQ(text, "bob (40 ms)");

    // The slow item is a child of bob, so bob has to be open before the picture is taken or its
    // image would not be drawn.
    TreeView_Expand(tree, bob, TVE_EXPAND);
    UpdateWindow(tree);
    Canvas canvas(300, 200);
    tree.SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), PRF_CLIENT | PRF_ERASEBKGND);
    EXPECT_GT(canvas.Count(RGB(200, 0, 0), 0, 0, 300, 200), 10) << "the slow image";
    const std::string path = canvas.Save("client-tree.png");
    EXPECT_FALSE(path.empty());
    std::printf("client tree: %s\n", path.c_str());

    // Without rows there is not even a root, and the items of the earlier reply have to go.
    auto empty = ClientTreeReply({});
    tree.FillFromReply(*empty);
    EXPECT_EQ(tree.GetCount(), 0);
    tree.DestroyWindow();
    EXPECT_FALSE(tree.IsWindow());
}

}  // namespace
