/*
 * Checks, from tables of inputs and expected results, how two node ids compare and how a response
 * time falls into fast, medium or slow. The one-argument ClassifyResponseTime works from the
 * global g_responseLimits, so the test that changes it puts the old limits back at its end.
 */
#include "app/node_ids.h"
#include "app/response_time.h"
#include "app/settings.h"

#include <gtest/gtest.h>

namespace {

// Ids from 0 up match by their low 16 bits, so 0x10005 equals 5. Negative ids need all 32 bits
// equal: -5 and -0x10005 differ though both end in FFFB.
TEST(NodeIdsEqual, UsersByLowBitsSitesExactly) {
    struct Case {
        int32_t a, b;
        bool equal;
    } cases[] = {
        {5, 5, true},
        {0x10005, 5, true},
        {5, 0x10005, true},
        {0x7FFF0005, 0x5, true},
        {0, 0x10000, true},
        {5, 6, false},
        {-5, -5, true},
        {-5, 0xFFFB, false},  // low 16 bits agree, but -5 is a site
        {0xFFFB, -5, false},
        {-5, -0x10005, false},
        {-1, 0xFFFF, false},
    };
    for (const auto& c : cases) EXPECT_EQ(NodeIdsEqual(c.a, c.b), c.equal) << c.a << " " << c.b;
}

TEST(ClassifyResponseTime, ByUpperAndLowerLimit) {
    // The second member is the upper limit and the third the lower: 99 is fast, 100 and 499 are
    // medium, 500 is already slow.
    const ResponseLimits limits = {7, 500, 100};
    struct Case {
        uint32_t ms;
        int cls;
    } cases[] = {
        {0, kResponseFast},   {99, kResponseFast},   {100, kResponseMedium},
        {499, kResponseMedium}, {500, kResponseSlow}, {UINT32_MAX, kResponseSlow},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyResponseTime(c.ms, limits), c.cls) << c.ms;
}

TEST(ClassifyResponseTime, ZeroedLimitsMakeEverythingSlow) {
    // Start-up zeroes the limits; without the client-tree family they stay so.
    ResponseLimits saved = g_responseLimits;
    g_responseLimits = {};
    // With both limits at 0 even 0 ms reaches the upper one, and slow has to win over fast.
    EXPECT_EQ(ClassifyResponseTime(0u), kResponseSlow);
    g_responseLimits = {0, 300, 50};
    EXPECT_EQ(ClassifyResponseTime(10u), kResponseFast);
    EXPECT_EQ(ClassifyResponseTime(300u), kResponseSlow);
    g_responseLimits = saved;
}

}  // namespace
