// Every report kind against the sample service: the request goes out in frames over a real
// loopback connection, the service's reply frames go through the frame reader into the report
// data of the kind. Native: a small blocking client stands in for the console's socket.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "client/frame_reader.h"
#include "client/protocol.h"
#include "client/report_data.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "standins/service_server.h"

namespace {
// The service is given this as its fixed time and the requests count back from it, so the replies
// do not depend on the real clock.
constexpr uint32_t kNow = 1700000000;
std::vector<int> g_codes;

void Record(CDvgDoc*, DVGReportData*, int code) {
    g_codes.push_back(code);
}

// Gives each test its own service on a loopback port, steered by a script file. Query sends a
// request and drives the reply into the report data; the code comes back through the completion
// hook and g_codes.
class ReportServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterReportReplies();
        g_reportCompleteHook = &Record;
        g_codes.clear();
        ServiceOptions options;
        options.fixedNow = kNow;
        options.doneTimeoutMs = 500;
        const char* dir = std::getenv("DVG_BINARY_DIR");
        script_ = std::string(dir ? dir : "/tmp") + "/replies_service_test.script";
        // Emptied before the service starts, so a script left in the directory by an earlier run
        // has no effect.
        SetScript("");
        options.scriptFile = script_;
        server_ = std::make_unique<SampleServiceServer>(options);
        std::string error;
        // Port 0 lets the system pick a free port, which Query reads back through Port().
        ASSERT_TRUE(server_->StartThread("127.0.0.1", 0, &error)) << error;
    }
    void TearDown() override {
        g_reportCompleteHook = nullptr;
        server_->Stop();
    }

    static ReportRequest Request(uint32_t kind, uint32_t scheme = 3) {
        ReportRequest r;
        r.commandId = 32817;
        r.start = int32_t(kNow - 7 * 86400);
        r.end = int32_t(kNow);
        r.flagsA = RQA_VOLUME;
        r.flagsB = RQB_DEFAULT;
        r.reportKind = kind;
        r.colorScheme = scheme;
        return r;
    }

    // Sends the request and feeds the whole reply to the report data: its result code.
    int Query(DVGReportData* data) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(server_->Port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(fd);
            return -1;
        }
        uint32_t index = 0;
        bool first = true;
        // BuildReportPayload moves index on, and 0 after a call means that nothing is left to
        // send. The test comes at the end of the loop because a request without ids still needs
        // one frame.
        do {
            unsigned char frame[kMaxFrameSize];
            WriteFrameHeader(frame, FRAME_REQUEST);
            int n = BuildReportPayload(data->m_request, first, index, frame + kFrameHeaderSize);
            // The payload size is known only after building, so the length goes into the finished
            // header here.
            SetFramePayloadLength(frame, uint16_t(n));
            send(fd, frame, size_t(n + kFrameHeaderSize), 0);
            first = false;
        } while (index != 0);
        FrameReader reader;
        // TCP keeps no frame boundaries: one recv may bring part of a frame or several. The inner
        // loop therefore takes out the complete frames before more bytes are read.
        while (!data->m_finished) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 10000) <= 0)
                break;  // bounded: the test then fails on the missing result
            ssize_t got = recv(fd, reader.FreeSpace(), size_t(reader.FreeSize()), 0);
            // A closed or failed connection is passed on as an empty end call, so the report data
            // still completes with a code, such as RC_INCOMPLETE for a dropped reply.
            if (got <= 0) {
                data->ParseFrame(nullptr, 0, 0);
                break;
            }
            reader.Commit(int(got));
            while (!data->m_finished && reader.Next() == FrameReader::Frame) {
                // Consume comes after ParseFrame because the payload lies in the reader's own
                // storage. A frame of length 0 is handed over with 0 as the last argument, which
                // marks the end.
                data->ParseFrame(reader.Payload(), unsigned(reader.Length()), reader.Length() != 0);
                reader.Consume();
            }
        }
        close(fd);
        // A missing completion gives -1, and so does a repeated one; callers must clear g_codes
        // before each further query.
        return g_codes.size() == 1 ? g_codes[0] : -1;
    }

    // The temporary stream is closed at the end of the statement, so the text is written out
    // before the next query starts.
    void SetScript(const std::string& text) { std::ofstream(script_, std::ios::trunc) << text; }

    std::unique_ptr<SampleServiceServer> server_;
    std::string script_;
};
}  // namespace

TEST_F(ReportServiceTest, EveryKindParsesTheServicesReply) {
    for (uint32_t kind = 1; kind <= 14; ++kind) {
        g_codes.clear();
        // Kinds from 10 up are requested with color scheme 11, the lower ones with 3.
        ReportRequest r = Request(kind, kind == 6 ? 3 : kind >= 10 ? 11 : 3);
        // These two kinds ask for one day instead of the seven that Request sets.
        if (kind == 6 || kind == 7)
            r.start = int32_t(kNow - 86400);
        std::unique_ptr<DVGReportData> data(CreateReportData(r, nullptr));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(Query(data.get()), RC_OK) << "kind " << kind;
        EXPECT_TRUE(data->IsComplete()) << "kind " << kind;
        // The reply for kind 14 carries no node table, so there is no site count to expect.
        if (kind != 14)
            EXPECT_GT(data->m_siteCount, 0) << "kind " << kind;
    }
}

TEST_F(ReportServiceTest, UsageRowsAndAccessLogCarryData) {
    ReportRequest r = Request(1);
    std::unique_ptr<DVGReportData> data(CreateReportData(r, nullptr));
    ASSERT_EQ(Query(data.get()), RC_OK);
    auto* tt = static_cast<TTReportData*>(data.get());
    ASSERT_GT(tt->GetRowCount(), 0u);
    // The maximum is 1 even for a report without rows, so only a larger value shows that real
    // measures arrived.
    EXPECT_GT(tt->GetMaxValue(), 1u);
    EXPECT_GT(tt->m_replyCategoryCount, 0);
    EXPECT_NE(tt->GetRows()[0].nodeId, 0);

    g_codes.clear();
    ReportRequest log = Request(7);
    log.start = int32_t(kNow - 86400);
    std::unique_ptr<DVGReportData> urls(CreateReportData(log, nullptr));
    ASSERT_EQ(Query(urls.get()), RC_OK);
    auto* u = static_cast<UrlReportData*>(urls.get());
    ASSERT_GT(u->GetRowCount(), 0u);
    EXPECT_NE(u->GetRows()[0].url[0], 0);
}

TEST_F(ReportServiceTest, ManyIdsGoOutInSeveralFramesAndComeBackInTheEcho) {
    ReportRequest r = Request(1);
    std::vector<uint32_t> ids(300);
    // Gives 300 distinct ids: the low part runs from 1 to 48 and the high 16 bits count the
    // rounds. Index 47 gives 48, index 48 gives 0x10001, and index 299 gives 0x6000C.
    for (uint32_t i = 0; i < 300; ++i)
        ids[i] = 1 + i % 48 + (i / 48 << 16);
    r.SetIds(ids.data(), 300);
    std::unique_ptr<DVGReportData> data(CreateReportData(r, nullptr));
    EXPECT_EQ(Query(data.get()), RC_OK);
}

TEST_F(ReportServiceTest, FaultScriptReplies) {
    struct Case {
        const char* script;
        int result;
    };
    // The two cuts differ as in the grammar tests: inside an entry the reply is malformed, between
    // frames it is incomplete.
    const Case cases[] = {
        {"code=1 cut=entry\n", RC_BAD_RESPONSE},
        {"code=1 cut=frame\n", RC_INCOMPLETE},
        {"code=1 extra\n", RC_EXTRA_DATA},
        {"code=1 error=6\n", RC_BUSY},
        {"code=1 drop\n", RC_INCOMPLETE},
        {"code=1 bad-magic\n", -2},  // the frame reader refuses it before the parser
    };
    for (const Case& c : cases) {
        SetScript(c.script);
        g_codes.clear();
        ReportRequest r = Request(1);
        std::unique_ptr<DVGReportData> data(CreateReportData(r, nullptr));
        int rc = Query(data.get());
        // -2 is a mark in the table, not a code from Query. A refused frame never reaches
        // ParseFrame, so the result depends on how the wait ends: -1 on a timeout, or the code of
        // the end call if the connection closes.
        if (c.result == -2)
            EXPECT_NE(rc, RC_OK) << c.script;
        else
            EXPECT_EQ(rc, c.result) << c.script;
    }
}
