/*
 * Checks that a report request survives the trip to its text form and back, owns its id list, and
 * is cut into payloads without splitting an id. Tests fill a sample request, change a few fields
 * and compare the formatted text or the copied fields. The payload tests go through a helper that
 * calls the builder until its index returns to 0, then hold the joined pieces against the unsplit
 * text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/protocol.h"
#include "client/report_request.h"

namespace {
ReportRequest Sample() {
    ReportRequest r;
    r.commandId = 32817;
    r.start = -3600;
    r.end = 0;
    r.refreshInterval = 300;
    r.flagsA = 0x5;
    r.flagsB = 0xD0000;
    r.filterDimension = 1;
    r.filterValue = 0;
    r.selectedNode = 0;
    r.reportKind = 1;
    r.subMode = 0;
    r.colorScheme = 3;
    r.arrangement = -1;
    r.comparisonPeriod = 0;
    r.comparisonDate = 0;
    r.costPerHour = 10.0;
    return r;
}
}  // namespace

TEST(ReportRequest, BuiltFromNothing) {
    ReportRequest r;
    EXPECT_EQ(r.filterDimension, 1u);
    EXPECT_EQ(r.arrangement, -1);
    EXPECT_EQ(r.costPerHour, 10.0);
    EXPECT_EQ(r.idCount, 0u);
    EXPECT_EQ(r.ids, nullptr);
    // A fresh request is not all zeros: the 1, -1 and 10 are the defaults checked above. The last
    // word is the id count, written even when there are no ids.
    EXPECT_EQ(FormatRequestHead(r), "0 0:0:0 0 0 1 0 0 0:0:0 -1 0 0 10 0 0");
}

TEST(ReportRequest, TextForm) {
    ReportRequest r = Sample();
    // The text mixes number bases: flagsB 0xD0000 appears as d0000, hex without a prefix, while
    // commandId is decimal.
    EXPECT_EQ(FormatRequestText(r), "32817 -3600:0:300 5 d0000 1 0 0 1:0:3 -1 0 0 10 0 0");
    r.costPerHour = 12.5;
    // Ids are printed unsigned: 0xFFFFFFF6 must come out as 4294967286, where a signed format
    // would give -10.
    uint32_t ids[] = {5, 0x7FFF0001, 0xFFFFFFF6};
    ASSERT_TRUE(r.SetIds(ids, 3));
    EXPECT_EQ(FormatRequestText(r),
              "32817 -3600:0:300 5 d0000 1 0 0 1:0:3 -1 0 0 12.5 0 3 5 2147418113 4294967286");
}

TEST(ReportRequest, RoundTripWithZeroAndManyIds) {
    for (uint32_t count : {0u, 1u, 300u, 5000u}) {
        ReportRequest r = Sample();
        r.start = -86400 * 7;
        r.end = 1700000000;
        r.comparisonDate = -5;
        r.costPerHour = 0.125;
        std::vector<uint32_t> ids(count);
        // The product wraps modulo 2^32, which scatters the ids over the unsigned range and varies
        // their digit counts.
        for (uint32_t i = 0; i < count; ++i) ids[i] = i * 2654435761u;
        ASSERT_TRUE(r.SetIds(ids.data(), count));
        std::string text = FormatRequestText(r);
        ReportRequest back;
        ASSERT_TRUE(ParseRequestText(text.c_str(), back)) << count;
        EXPECT_EQ(FormatRequestText(back), text);
        EXPECT_EQ(back.start, r.start);
        EXPECT_EQ(back.end, r.end);
        EXPECT_EQ(back.comparisonDate, -5);
        EXPECT_EQ(back.costPerHour, 0.125);
        ASSERT_EQ(back.idCount, count);
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(back.ids[i], ids[i]);
    }
}

TEST(ReportRequest, ParseRefusesShortTextsAndLeavesTheRequestAlone) {
    ReportRequest r = Sample();
    const char* bad[] = {
        "",
        "32817 -3600:0:300 5 d0000 1 0 0 1:0:3 -1 0 0 10 0",      // 17 words
        "32817 -3600:0:300 5 d0000 1 0 0 1:0:3 -1 0 0 10 0 2 7",  // one id of two
        "32817 -3600 0 300 5 d0000 1 0 0 1:0:3 -1 0 0 10 0 0",    // wrong punctuation
        "32817 -3600:0:300 5 d0000 1 0 0 1:0:3 -1 0 0 10 0 4294967295",  // absurd id count
    };
    for (const char* text : bad) {
        EXPECT_FALSE(ParseRequestText(text, r)) << text;
        EXPECT_EQ(r.commandId, 32817u);
        EXPECT_EQ(r.idCount, 0u);
    }
}

TEST(ReportRequest, CopyHasItsOwnIdList) {
    ReportRequest r = Sample();
    uint32_t ids[] = {1, 2, 3};
    ASSERT_TRUE(r.SetIds(ids, 3));
    ReportRequest copy(r);
    ASSERT_NE(copy.ids, r.ids);
    copy.ids[0] = 99;
    EXPECT_EQ(r.ids[0], 1u);
    ReportRequest assigned;
    assigned = r;
    EXPECT_EQ(assigned.idCount, 3u);
    EXPECT_NE(assigned.ids, r.ids);
    ReportRequest& self = assigned;
    assigned = self;  // self-assignment keeps the list
    EXPECT_EQ(assigned.ids[2], 3u);
}

TEST(ReportRequest, CopyWhoseListCannotBeAllocatedHasNoIds) {
    ReportRequest r = Sample();
    uint32_t ids[] = {1, 2, 3};
    ASSERT_TRUE(r.SetIds(ids, 3));
    // Set only after r has its own list, so the allocation that fails is the one made for the
    // copy.
    FailNextIdBlocks(1);
    ReportRequest copy(r);
    EXPECT_EQ(copy.idCount, 0u);
    EXPECT_EQ(copy.ids, nullptr);
    EXPECT_EQ(copy.commandId, r.commandId);
}

TEST(ReportRequest, FreeKeepsTheOtherWords) {
    ReportRequest r = Sample();
    uint32_t ids[] = {1};
    r.SetIds(ids, 1);
    r.FreeIds();
    EXPECT_EQ(r.ids, nullptr);
    EXPECT_EQ(r.commandId, 32817u);
}

namespace {
// Splits the payloads of a report query the way the request socket sends them.
std::vector<std::string> Payloads(const ReportRequest& r) {
    std::vector<std::string> out;
    unsigned char payload[kMaxPayload];
    uint32_t index = 0;
    bool first = true;
    do {
        // The call moves index past the ids it wrote and leaves it at 0 once the list is done.
        // Since index is also 0 before the first call, the separate first flag has to tell the two
        // apart.
        int n = BuildReportPayload(r, first, index, payload);
        EXPECT_LE(n, kMaxPayload);
        EXPECT_EQ(GetU16BE(payload), REQ_REPORT);
        EXPECT_EQ(payload[n - 1], 0);
        // Drops the 2 bytes of request code in front and the closing zero behind, 3 bytes in all,
        // so that the pieces can be joined directly.
        out.emplace_back(reinterpret_cast<char*>(payload) + 2, size_t(n - 3));
        first = false;
    } while (index != 0);
    return out;
}
}  // namespace

TEST(ReportPayload, FewIdsGoInOneFrame) {
    ReportRequest r = Sample();
    uint32_t ids[] = {4, 5};
    r.SetIds(ids, 2);
    std::vector<std::string> p = Payloads(r);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], FormatRequestText(r));
}

TEST(ReportPayload, HundredsOfIdsContinueInFramesWithAnEmptyText) {
    ReportRequest r = Sample();
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < 600; ++i) ids.push_back(0x7FFF0001u + i);  // 11 bytes each
    r.SetIds(ids.data(), uint32_t(ids.size()));
    std::vector<std::string> p = Payloads(r);
    ASSERT_GE(p.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < p.size(); ++i) {
        EXPECT_LE(p[i].size() + 1, 2028u);
        if (i > 0) {
            EXPECT_EQ(p[i][0], ' ');  // continuation: empty text, then " %u" ids
        }
        joined += p[i];
    }
    EXPECT_EQ(joined, FormatRequestText(r));  // no id was split or lost
    // Each frame is filled: the next id would not have fitted.
    EXPECT_GT(p[0].size() + 11 + 1, 2028u);
}
