/*
 * Checks how BuildClientTree turns reply rows of parent, node and milliseconds into a flat list of
 * items that name their parent by index. ClientTreeReply makes the input, and the fixture pins the
 * global response limits on which the image classes depend. The cases cover nesting, repeated and
 * unknown nodes, missing parents and replies that give no tree.
 */
#include <gtest/gtest.h>

#include "app/reports/client_tree_core.h"
#include "app/settings.h"
#include "tests/charts/graph_results.h"

namespace {

class ClientTree : public ::testing::Test {
protected:
    void SetUp() override {
        // The limits are global, so they are saved here and put back in TearDown to keep other
        // tests unaffected.
        saved = g_responseLimits;
        g_responseLimits.upperMs = 500;
        g_responseLimits.lowerMs = 50;
    }
    void TearDown() override { g_responseLimits = saved; }
    ResponseLimits saved{};
};

TEST_F(ClientTree, RootThenNodesUnderTheirParentsWithClassImages) {
    // alice (5) is the root; bob (7) under her; two sites under bob; an unknown node 99 skipped;
    // bob listed again under alice: later children still go under the first bob.
    auto data = ClientTreeReply({{5, 7, 100}, {7, -3, 900}, {7, 99, 10}, {5, 7, 40}, {7, -4, 20}, {-4, 5, 50}});
    ASSERT_TRUE(data && data->IsComplete());
    std::vector<ClientTreeItem> items = BuildClientTree(*data);
    ASSERT_EQ(items.size(), 6u);
    // The data value is the row's position counted from 1, with 0 for the root. The skipped row
    // still counts, so the second bob has 4, not 3.
    struct Want { int parent; const char* text; int image; intptr_t data; } want[] = {
        {-1, "alice", kTreeImageRoot, 0},
        {0, "bob (100 ms)", kTreeImageMedium, 1},
        {1, "example.test (900 ms)", kTreeImageSlow, 2},
        {0, "bob (40 ms)", kTreeImageFast, 4},
        {1, "news.test (20 ms)", kTreeImageFast, 5},
        {4, "alice (50 ms)", kTreeImageMedium, 6},  // 50 is not below the lower limit
    };
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].parent, want[i].parent) << i;
        EXPECT_EQ(items[i].text, want[i].text) << i;
        EXPECT_EQ(items[i].image, want[i].image) << i;
        EXPECT_EQ(items[i].data, want[i].data) << i;
    }
}

TEST_F(ClientTree, MissingParentsAndEmptyReplies) {
    // Parent 42 of the first row becomes the root though it has no name; 43 matches no item, so
    // its node gets parent -1.
    auto orphan = ClientTreeReply({{42, 7, 600}, {43, -3, 10}}, 13);
    ASSERT_TRUE(orphan && orphan->IsComplete());
    std::vector<ClientTreeItem> items = BuildClientTree(*orphan);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "") << "a root with an empty name";
    EXPECT_EQ(items[1].parent, 0);
    EXPECT_EQ(items[2].parent, -1) << "an unknown parent puts the node at the top level";

    // A complete reply without rows gives no items at all, not even a root.
    auto empty = ClientTreeReply({});
    ASSERT_TRUE(empty && empty->IsComplete());
    EXPECT_TRUE(BuildClientTree(*empty).empty());
    auto other = MakeResult(MakeRequest(3), "");
    EXPECT_TRUE(BuildClientTree(*other).empty());
}

}  // namespace
