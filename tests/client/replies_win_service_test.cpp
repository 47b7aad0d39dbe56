// Report queries of every kind under Wine: the report data of the kind over the real report
// connection, against the sample service on 127.0.0.1 (in this process, on its own thread).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/settings.h"
#include "client/report_data.h"
#include "client/report_event_data.h"
#include "client/report_socket.h"
#include "client/report_traffic_data.h"
#include "client/request_socket.h"
#include "standins/service_server.h"

namespace {
// Pins the service's clock and also ends the requested periods, so the results do not depend on
// the day the test runs.
constexpr uint32_t kNow = 1700000000;
int g_code = -1;
int g_calls = 0;

// Completion hook. It counts as well as keeping the code, so one call ends PumpUntilDone and a
// second one would still show up in the count.
void Record(CDvgDoc*, DVGReportData*, int code) {
    g_code = code;
    ++g_calls;
}

// Runs this thread's message loop until Record has been called, or returns false after timeoutMs.
// The caller must zero g_calls before Start, or an old completion ends the wait at once.
bool PumpUntilDone(DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (g_calls == 0) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it gives 32 ms.
        if (GetTickCount() - start > timeoutMs)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // New input wakes the wait early; the 20 ms cap lets the timeout be checked even when no
        // message comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}
}  // namespace

TEST(ReportQueryWinTest, EveryKindAgainstTheService) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
    ServiceOptions options;
    options.fixedNow = kNow;
    SampleServiceServer server(options);
    std::string error;
    ASSERT_TRUE(server.StartThread("127.0.0.1", 0, &error)) << error;
    // Port 0 lets the system choose a free port, so the real one can be read only after the thread
    // has started.
    g_serverPort = server.Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    RegisterReportReplies();
    UseReportSockets();
    g_reportCompleteHook = &Record;
    for (uint32_t kind = 1; kind <= 14; ++kind) {
        ReportRequest r;
        r.commandId = 32817;
        // Kinds 6 and 7 ask for one day, starting at 1699913600; the others ask for seven,
        // starting at 1699395200.
        r.start = int32_t(kNow - (kind == 6 || kind == 7 ? 86400 : 7 * 86400));
        r.end = int32_t(kNow);
        r.flagsA = RQA_VOLUME;
        r.flagsB = RQB_DEFAULT;
        r.reportKind = kind;
        r.colorScheme = kind >= 10 ? 11 : 3;
        // -1 keeps the previous kind's success code from passing for this one.
        g_code = -1;
        g_calls = 0;
        std::unique_ptr<DVGReportData> data(CreateReportData(r, reinterpret_cast<CDvgDoc*>(1)));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->Start(), 1) << kind;
        ASSERT_TRUE(PumpUntilDone(20000)) << "kind " << kind;
        EXPECT_EQ(g_code, 0) << "kind " << kind;
        EXPECT_TRUE(data->IsComplete()) << "kind " << kind;
        EXPECT_EQ(g_calls, 1);
    }
    auto check = [&](uint32_t kind) {
        ReportRequest r;
        r.start = int32_t(kNow - 7 * 86400);
        r.end = int32_t(kNow);
        r.flagsA = RQA_VOLUME;
        r.flagsB = RQB_DEFAULT;
        r.reportKind = kind;
        r.colorScheme = 3;
        g_calls = 0;
        std::unique_ptr<DVGReportData> data(CreateReportData(r, reinterpret_cast<CDvgDoc*>(1)));
        data->Start();
        PumpUntilDone(20000);
        return data;
    };
    auto usage = check(1);
    // The cast relies on kind 1 being created as a TTReportData.
    auto* tt = static_cast<TTReportData*>(usage.get());
    EXPECT_GT(tt->GetRowCount(), 0u);
    EXPECT_GT(tt->GetMaxValue(), 1u);
    // usage outlives this line, so the hook is cleared before that object is destroyed.
    g_reportCompleteHook = nullptr;
    server.Stop();
}

// A reply of megabytes is read a slice at a time, the close of the connection included: it
// arrives whole, and the thread's other messages run while it is read.
TEST(ReportQueryWinTest, ALargeReplyArrivesWholeWhileOtherMessagesRun) {
    WSADATA wsa;
    WSAStartup(MAKEWORD(1, 1), &wsa);
    ServiceOptions options;
    options.fixedNow = kNow;
    // Enlarges the sample data, enough for the more than 20000 rows expected below.
    options.scale = 100;
    SampleServiceServer server(options);
    std::string error;
    ASSERT_TRUE(server.StartThread("127.0.0.1", 0, &error)) << error;
    g_serverPort = server.Port();
    std::strcpy(g_serverAddress, "127.0.0.1");
    RegisterReportReplies();
    UseReportSockets();
    g_reportCompleteHook = &Record;
    ReportRequest r;
    r.commandId = 32818;
    r.start = int32_t(kNow - 14 * 86400);
    r.end = int32_t(kNow);
    r.flagsA = RQA_VOLUME | RQA_BY_SITES;
    r.flagsB = RQB_DEFAULT;
    r.reportKind = 2;
    r.colorScheme = 5;
    // Every posted tick that is dispatched while the reply is read posts the next one.
    static int ticks = 0;
    // The counter is static because a window procedure cannot capture locals, so it must be zeroed
    // in case the test is repeated in one process.
    ticks = 0;
    HWND ticker = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(ticker, nullptr);
    auto tickProc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_APP) {
            ++ticks;
            // The chain stops once the completion is recorded, which lets the message queue run
            // empty.
            if (g_calls == 0) PostMessageA(w, WM_APP, 0, 0);
            return 0;
        }
        return DefWindowProcA(w, m, wp, lp);
    };
    // The unary plus turns the captureless lambda into a plain function pointer, which the cast
    // needs.
    SetWindowLongPtrA(ticker, GWLP_WNDPROC, LONG_PTR(+tickProc));
    for (int run = 0; run < 2; ++run) {
        g_code = -1;
        g_calls = 0;
        std::unique_ptr<DVGReportData> data(CreateReportData(r, reinterpret_cast<CDvgDoc*>(1)));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(data->Start(), 1);
        // Each run needs its own first tick, because the previous chain ended with the previous
        // completion.
        PostMessageA(ticker, WM_APP, 0, 0);
        ASSERT_TRUE(PumpUntilDone(120000));
        EXPECT_EQ(g_code, 0);
        ASSERT_TRUE(data->IsComplete());
        auto* tt = static_cast<TTReportData*>(data.get());
        EXPECT_GT(tt->GetRowCount(), 20000u);
        EXPECT_EQ(tt->m_sitesRead, tt->m_siteCount) << "the whole node table";
    }
    // The two runs post one tick each themselves, so a count above 2 needs a tick that was
    // dispatched before a completion and posted another.
    EXPECT_GT(ticks, 2) << "messages ran while the reply was read";
    DestroyWindow(ticker);
    server.Stop();
}
