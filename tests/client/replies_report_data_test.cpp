// Whole report replies, head included, through the report-data classes of every kind.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/protocol.h"
#include "client/report_data.h"
#include "client/report_event_data.h"
#include "client/report_request.h"
#include "client/report_traffic_data.h"

using namespace std::string_literals;

namespace {
// Codes collected by the completion hook. Run expects exactly one entry afterwards, so a test that
// runs a second reply must clear the list in between.
std::vector<int> g_codes;

void Record(CDvgDoc*, DVGReportData*, int code) {
    g_codes.push_back(code);
}

// Installs the recording hook around each test and offers the pieces of a reply: a request, the
// head that echoes it, and Run, which plays the frames and returns the recorded code.
class ReportReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_codes.clear();
        g_reportCompleteHook = &Record;
        // Runs before each test, so registration is repeated within one process and has to
        // tolerate that. It comes before the CreateReportData calls of the tests.
        RegisterReportReplies();
    }
    // The hook is a global that would otherwise keep pointing at this file's recorder after the
    // suite ends.
    void TearDown() override { g_reportCompleteHook = nullptr; }

    static ReportRequest Request(uint32_t kind, uint32_t flagsB = RQB_DEFAULT, uint32_t scheme = 1) {
        ReportRequest r;
        r.commandId = 32817;
        r.start = -3600;
        r.flagsA = RQA_VOLUME;
        r.flagsB = flagsB;
        r.reportKind = kind;
        r.colorScheme = scheme;
        return r;
    }

    // The echo of the request and a node table of two users and a site.
    static std::string Head(const ReportRequest& r, bool withSites = true) {
        // The s suffix matters: a plain "\0" literal would append nothing, and the echo would lack
        // its terminating NUL.
        std::string s = FormatRequestText(r) + "\0"s;
        // The table order gives the indexes used by the rows: 0 is id 5, 1 is id 7, 2 is id -3.
        // The literals are split after the NUL because "\05" and "\07" would be read as one octal
        // escape each.
        if (withSites)
            s += "Sites:3:alice\0"s "5:10.0.0.5::1:"s "bob\0"s "7:10.0.0.7:00A0C9123456:1:"s
                 "example.test\0"s "FFFFFFFD:192.0.2.1::4:"s;
        return s;
    }

    // Runs the reply through a fresh object of the kind's class: the one result code.
    static int Run(DVGReportData* data, const std::vector<std::string>& frames) {
        // Each frame gets its own writable buffer, which is gone before the next one is parsed, so
        // the report data must not keep pointers into it.
        for (const std::string& f : frames) {
            std::vector<char> b(f.begin(), f.end());
            // The last argument is 0 for an empty frame, the same form as the end call below. A
            // false return stops the feeding.
            if (!data->ParseFrame(b.data(), unsigned(b.size()), b.empty() ? 0 : 1))
                break;
        }
        // A reply that is still open gets an empty end call, which settles whether it was
        // complete. One that has already finished must not get it, since a second completion would
        // break the count checked next.
        if (!data->m_finished)
            data->ParseFrame(nullptr, 0, 0);
        EXPECT_EQ(g_codes.size(), 1u);
        return g_codes.empty() ? -1 : g_codes.back();
    }
};
}  // namespace

TEST_F(ReportReplyTest, EveryKindHasItsClass) {
    // Indexed by report kind; the empty entry 0 is there because kinds start at 1.
    const char* names[] = {"", "TTReportData", "TTReportData", "IPReportData", "ByXReportData",
                           "ByXReportData", "TLReportData", "UrlReportData", "EventReportData",
                           "ByXReportData", "PerfReportData", "PerfReportData", "BNReportData",
                           "BNReportData", "SmtpReportData"};
    for (uint32_t kind = 1; kind <= 14; ++kind) {
        ASSERT_NE(GetReportDataClass(kind), nullptr) << kind;
        EXPECT_STREQ(GetReportDataClass(kind)->name, names[kind]);
    }
}

TEST_F(ReportReplyTest, UsageReplyOverFramesWithLargeVolumes) {
    ReportRequest r = Request(1);
    DVGReportData* data = CreateReportData(r, nullptr);
    ASSERT_NE(data, nullptr);
    // The head in the first frame, the rows split over two more; a volume above 2^32.
    int rc = Run(data, {Head(r), "TrafficTypes:1:0:Rows:2:0:2:3C:1F4:1F4:"s,
                        "1:1:78:123456789:123456789:"s});
    EXPECT_EQ(rc, RC_OK);
    auto* tt = static_cast<TTReportData*>(data);
    // A row is node index, main destination index, time and volume, then one cell for the single
    // column. In the first row, 0 and 2 lead through the node table to ids 5 and -3.
    ASSERT_EQ(tt->GetRowCount(), 2u);
    EXPECT_EQ(tt->GetRows()[0].nodeId, 5);
    EXPECT_EQ(tt->GetRows()[0].mainDestId, -3);
    EXPECT_EQ(tt->GetRows()[1].nodeId, 7);
    // A volume too large for a signed 32-bit value is kept as a negative number of mebibytes:
    // 0x123456789 >> 20 is 0x1234, so the row holds -4660.
    EXPECT_EQ(tt->GetRows()[1].volume, -(0x123456789ll >> 20));
    // The maximum is back in bytes but has lost its low 20 bits: 0x123400000 instead of
    // 0x123456789.
    EXPECT_EQ(tt->GetMaxValue(), uint64_t(0x123456789ull >> 20) << 20);
    EXPECT_EQ(tt->m_replyCategoryCount, 1);
    EXPECT_EQ(tt->GetCategoryCount(), 1) << "scheme 1 has one category";
    delete data;
}

TEST_F(ReportReplyTest, TrafficTypesFromTheReplyFillTheColumnList) {
    ReportRequest r = Request(2, RQB_DEFAULT, 6);  // IP ports: categories named by the reply
    DVGReportData* data = CreateReportData(r, nullptr);
    ASSERT_EQ(Run(data, {Head(r) + "TrafficTypes:2:50:1BB:Rows:0:"s}), RC_OK);
    // Both the count and the list come from the reply here. The tokens are hexadecimal, so 50 is
    // category 80 and 1BB is 443.
    EXPECT_EQ(data->GetCategoryCount(), 2);
    ASSERT_EQ(data->m_columnCount, 2);
    EXPECT_EQ(data->m_columns[0], 80);
    EXPECT_EQ(data->m_columns[1], 443);
    delete data;
}

TEST_F(ReportReplyTest, GetMaxValueByTime) {
    ReportRequest r = Request(1);
    // Without RQA_VOLUME the rows are measured by time. The second row wins with 0x78 although the
    // first has the far larger volume FFFFFF.
    r.flagsA = 0;
    DVGReportData* data = CreateReportData(r, nullptr);
    ASSERT_EQ(Run(data, {Head(r) + "TrafficTypes:0:Rows:2:0:0:3C:FFFFFF:1:1:78:0:"s}), RC_OK);
    EXPECT_EQ(static_cast<TTReportData*>(data)->GetMaxValue(), 0x78u);
    delete data;
    g_codes.clear();
    data = CreateReportData(r, nullptr);
    ASSERT_EQ(Run(data, {Head(r) + "TrafficTypes:0:Rows:0:"s}), RC_OK);
    EXPECT_EQ(static_cast<TTReportData*>(data)->GetMaxValue(), 1u) << "at least 1";
    delete data;
}

TEST_F(ReportReplyTest, HeadAndEndCases) {
    struct Case {
        const char* name;
        uint32_t kind;
        std::vector<std::string> frames;  // "%HEAD%" stands for the head
        int result;
    };
    // The echo and node table give three nodes, which fixes the later lengths: a timeline slot
    // with one column needs three pairs after its three leading tokens, and a performance slice
    // needs 3 * 4 numbers after its time. An IP table reply ends with the node table, so a further
    // "x" is extra data.
    const Case cases[] = {
        {"error in the first frame", 1, {"Error:6:"s}, RC_BUSY},
        {"IP table: node table alone", 3, {"%HEAD%"}, RC_OK},
        {"IP table with extra data", 3, {"%HEAD%", "x"s}, RC_EXTRA_DATA},
        {"cut inside the node table", 3, {FormatRequestText(Request(3)) + "\0Sites:3:alice\0"s "5:10.0.0.5::1:"s}, RC_INCOMPLETE},
        {"node entry cut at a frame end", 3,
         {FormatRequestText(Request(3)) + "\0Sites:3:alice\0"s, "5:10.0.0.5::1:"s}, RC_BAD_RESPONSE},
        {"usage: ends before the rows", 1, {"%HEAD%", "TrafficTypes:0:Rows:1:"s}, RC_INCOMPLETE},
        {"usage: extra after the rows", 1, {"%HEAD%", "TrafficTypes:0:Rows:0:"s, "1:"s}, RC_EXTRA_DATA},
        {"period: zero rows", 4, {"%HEAD%", "TrafficTypes:0:Rows:0:"s}, RC_OK},
        {"timeline: one slot", 6, {"%HEAD%", "TrafficTypes:1:0:Rows:1:0:0:0:1:1:2:2:3:3:"s}, RC_OK},
        {"events", 8, {"%HEAD%", "Rows:1:5F5E1000:5:FFFFFFFD:"s}, RC_OK},
        {"access log", 7, {"%HEAD%", "1,5,FFFFFFFD,10,2,http://a.test/?x=1,2\n"s, "\n"s}, RC_OK},
        {"access log without its empty line", 7, {"%HEAD%", "1,5,FFFFFFFD,10,2,u\n"s}, RC_INCOMPLETE},
        {"performance", 10, {"%HEAD%", "Slices:1:10:1:2:3:4:5:6:7:8:9:A:B:C:"s}, RC_OK},
        {"performance cut", 10, {"%HEAD%", "Slices:1:10:1:2:3:4:"s}, RC_INCOMPLETE},
        {"client tree", 12, {"%HEAD%", "Count:1:0:5:1:64:"s}, RC_OK},
        {"mail has no node table", 14, {"%ECHO%", "Count:1:a@x.test:b@y.test:1:2:3:1:0:"s}, RC_OK},
        {"mail with a node table is malformed", 14, {"%HEAD%", "Count:0:"s}, RC_BAD_RESPONSE},
    };
    for (const Case& c : cases) {
        g_codes.clear();
        ReportRequest r = Request(c.kind);
        DVGReportData* data = CreateReportData(r, nullptr);
        ASSERT_NE(data, nullptr) << c.name;
        std::vector<std::string> frames;
        // A placeholder is replaced when it is the whole frame. The head has to be built from the
        // request of this case, because the reply echoes that request.
        for (const std::string& f : c.frames)
            frames.push_back(f == "%HEAD%" ? Head(r) : f == "%ECHO%" ? Head(r, false) : f);
        EXPECT_EQ(Run(data, frames), c.result) << c.name;
        delete data;
    }
}

TEST_F(ReportReplyTest, SameTextDiffersByFlagsB) {
    // The text does not tell whether 2.5 belongs to the row; the request's flags decide. With
    // RQB_COST it is the cost, otherwise the row ends at 64 and the rest is extra data.
    const std::string rows = "TrafficTypes:0:Rows:1:0:0:3C:64:2.5:"s;
    ReportRequest withCost = Request(1, RQB_DEFAULT | RQB_COST);
    DVGReportData* a = CreateReportData(withCost, nullptr);
    EXPECT_EQ(Run(a, {Head(withCost), rows}), RC_OK);
    EXPECT_DOUBLE_EQ(static_cast<TTReportData*>(a)->GetRows()[0].cost, 2.5);
    delete a;
    g_codes.clear();
    ReportRequest plain = Request(1);
    DVGReportData* b = CreateReportData(plain, nullptr);
    EXPECT_EQ(Run(b, {Head(plain), rows}), RC_EXTRA_DATA);
    delete b;
}

TEST_F(ReportReplyTest, AccessLogRowsAndReset) {
    ReportRequest r = Request(7);
    DVGReportData* data = CreateReportData(r, nullptr);
    ASSERT_EQ(Run(data, {Head(r), "1,5,FFFFFFFD,10,2,http://a.test/?x=1,2\n\n"s}), RC_OK);
    auto* url = static_cast<UrlReportData*>(data);
    ASSERT_EQ(url->GetRowCount(), 1u);
    EXPECT_STREQ(url->GetRows()[0].url, "http://a.test/?x=1,2");
    EXPECT_EQ(url->GetRows()[0].siteId, -3);
    // Reset empties the rows but keeps the object, so the url pointer stays valid until the
    // delete.
    data->Reset();
    EXPECT_EQ(url->GetRowCount(), 0u);
    delete data;
}

TEST_F(ReportReplyTest, PerformanceCellsFollowTheNodeTable) {
    ReportRequest r = Request(11);
    DVGReportData* data = CreateReportData(r, nullptr);
    std::string cells;
    // Twelve numbers serve three nodes with four values each. They are written in decimal but
    // parsed as hexadecimal, so the last one, "11", arrives as 0x11 in cell 2, value 3.
    for (int i = 0; i < 12; ++i)
        cells += std::to_string(i) + ":";
    ASSERT_EQ(Run(data, {Head(r), "Slices:1:10:"s + cells}), RC_OK);
    auto* perf = static_cast<PerfReportData*>(data);
    EXPECT_EQ(perf->GetCells()[2].values[3], 0x11u) << "numbers are hexadecimal";
    delete data;
}
