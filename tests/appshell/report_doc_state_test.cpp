/*
 * Drives ReportDocState through refreshes, results and failures with no network and no real clock.
 * The fixture hooks in an opener that only records each started query, and g_now stands in for the
 * time. A test fills the document's request, calls Refresh or IdleRefresh, then ends the query
 * itself with Finish, which comes back to the document through the completion hook. The hooks, the
 * running count and its limit are globals, so SetUp sets them again before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/clock.h"
#include "app/report_doc_state.h"
#include "app/request_rules.h"
#include "app/settings.h"

namespace {
uint32_t g_now = 1000000;
uint32_t TestTime() { return g_now; }

// A report query that never touches the network: the test finishes it.
class FakeConnection : public ReportConnection {
public:
    void Drain() override {}
};
std::vector<DVGReportData*> g_opened;
// The recorded pointers are not owned and may outlive their queries, so the tests look only at how
// many there are.
ReportConnection* OpenFake(DVGReportData* owner) {
    g_opened.push_back(owner);
    return new FakeConnection;
}
// Finishes the query before returning, so the completion runs while the document is still inside
// Refresh.
ReportConnection* OpenFailing(DVGReportData* owner) {
    owner->Finish(16);
    return nullptr;
}

class FakeData : public DVGReportData {
    DECLARE_REPORT_DATA_CLASS(FakeData)
};
IMPLEMENT_REPORT_DATA_CLASS(FakeData)

class TestDoc : public ReportDocState {
public:
    int updates = 0;
    bool counterShown = false;
    int fetches = 0;

protected:
    bool NodeCounterShown() override { return counterShown; }
    // Gives 10, then 20 and so on, so a count of 10 proves exactly one fetch.
    int FetchNodeCount() override { return ++fetches * 10; }
    void OnResultsChanged() override { ++updates; }
};

class DocEngine : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t kind : {1u, 6u, 9u}) RegisterReportDataClass(kind, &FakeData::classInfo);
        g_reportCompleteHook = &ReportDocState::Complete;
        g_openReportConnection = &OpenFake;
        SetDvgClockForTests(&TestTime, nullptr);
        g_now = 1000000;
        g_runningReports = 0;
        g_maxRunningReports = 2;
        g_opened.clear();
    }
    // Documents are locals of the test bodies, so they are gone before the hooks are cleared here.
    void TearDown() override {
        SetDvgClockForTests(nullptr, nullptr);
        g_openReportConnection = nullptr;
        g_reportCompleteHook = nullptr;
        g_loginRestriction = 0;
    }
    // The defaults come first because they set the interval to 300 and would overwrite the one
    // asked for.
    static void Report(TestDoc& doc, uint32_t interval) {
        SetMainViewDefaults(doc.m_request);
        doc.m_request.commandId = 32817;
        doc.m_request.refreshInterval = interval;
    }
};
}  // namespace

TEST_F(DocEngine, WarmUpThenInterval) {
    struct Case {
        uint32_t interval;
        // Expected distance from each refresh to the next. An interval of 300 starts with four
        // steps of 60 and 120 starts with one; 119 and 30 are below two minutes and run at their
        // full interval from the start.
        std::vector<uint32_t> steps;
    } cases[] = {
        {300, {60, 60, 60, 60, 300, 300}},
        {30, {30, 30, 30}},
        {119, {119, 119}},
        {120, {60, 120, 120}},
    };
    for (const Case& c : cases) {
        TestDoc doc;
        Report(doc, c.interval);
        doc.IdleRefresh();  // a new document refreshes at its first idle pass
        for (uint32_t step : c.steps) {
            // Checked before Finish: the next time is set when the query starts, not when its
            // result arrives.
            ASSERT_EQ(doc.m_nextRefresh, g_now + step) << c.interval;
            ASSERT_NE(doc.m_pending, nullptr);
            doc.m_pending->Finish(0);
            // One second before the due time nothing may start; at the due time itself the query
            // must.
            g_now += step - 1;
            size_t before = g_opened.size();
            doc.IdleRefresh();
            EXPECT_EQ(g_opened.size(), before) << "not due yet";
            g_now += 1;
            doc.IdleRefresh();
            EXPECT_EQ(g_opened.size(), before + 1);
        }
        // The last pass of the loop left one more query running.
        doc.m_pending->Finish(0);
    }
    EXPECT_EQ(g_runningReports, 0);
}

TEST_F(DocEngine, IntervalZeroNeverRefreshesAgain) {
    TestDoc doc;
    Report(doc, 0);
    doc.IdleRefresh();
    EXPECT_EQ(doc.m_nextRefresh, 0xFFFFFFFFu);
    doc.m_pending->Finish(0);
    EXPECT_EQ(doc.updates, 1);
    EXPECT_NE(doc.m_result, nullptr);
    // Only 15 seconds below the 0xFFFFFFFF that means no further refresh, and still nothing is
    // due.
    g_now = 0xFFFFFFF0u;
    doc.IdleRefresh();
    EXPECT_EQ(g_opened.size(), 1u);
}

TEST_F(DocEngine, BusyLimitHoldsReportWindowsButNotTheMainView) {
    // The limit of 2 is already reached. The report window puts its query off by 60 seconds, while
    // the main view goes over the limit and brings the count to 3.
    g_runningReports = 2;
    TestDoc report;
    Report(report, 300);
    report.Refresh();
    EXPECT_EQ(report.m_pending, nullptr);
    EXPECT_EQ(report.m_nextRefresh, g_now + 60);

    TestDoc main;
    main.m_isMainView = 1;
    Report(main, 300);
    main.Refresh();
    EXPECT_NE(main.m_pending, nullptr);
    EXPECT_EQ(g_runningReports, 3);
    main.m_pending->Finish(0);
    EXPECT_EQ(g_runningReports, 2);
}

TEST_F(DocEngine, OwnPendingQueryRetriesInThreeSeconds) {
    TestDoc doc;
    Report(doc, 300);
    doc.Refresh();
    DVGReportData* first = doc.m_pending;
    g_now += 100;
    doc.Refresh();
    EXPECT_EQ(doc.m_pending, first);
    // The query in flight is kept and not counted as another refresh; the document only looks
    // again 3 seconds later.
    EXPECT_EQ(doc.m_nextRefresh, g_now + 3);
    EXPECT_EQ(doc.m_refreshCount, 1u);
}

TEST_F(DocEngine, ReportWindowStopsAfterAnErrorMainViewRetries) {
    TestDoc report;
    Report(report, 30);
    report.Refresh();
    report.m_pending->Finish(12);
    EXPECT_EQ(report.m_errorSeen, 1);
    EXPECT_EQ(report.updates, 1) << "the views show the error at once";
    // Far past the interval of 30 seconds, yet the error seen keeps a report window from asking
    // again.
    g_now += 1000;
    report.Refresh();
    EXPECT_EQ(g_opened.size(), 1u);

    TestDoc main;
    main.m_isMainView = 1;
    Report(main, 30);
    main.Refresh();
    DVGReportData* failed = main.m_pending;
    failed->Finish(12);
    EXPECT_EQ(g_runningReports, 0);
    g_now += 30;
    main.Refresh();  // the failed query is dropped and a new one sent
    EXPECT_EQ(main.m_errorSeen, 0);
    EXPECT_NE(main.m_pending, nullptr);
    // One query from the report window and two from the main view.
    EXPECT_EQ(g_opened.size(), 3u);
    main.m_pending->Finish(0);
    EXPECT_EQ(main.updates, 2) << "the error, then the new result";
}

TEST_F(DocEngine, StaleResultIsDroppedAndTheNewRequestFollows) {
    TestDoc main;
    main.m_isMainView = 1;
    Report(main, 300);
    main.Refresh();
    main.m_pending->Finish(0);
    DVGReportData* usersResult = main.m_result;
    main.Refresh();
    DVGReportData* usersQuery = main.m_pending;
    // The display switches to Sites while the Users query runs.
    main.m_request.commandId = 32818;
    // The query was sent for command 32817 but the document now asks for 32818. Its result is
    // thrown away without telling the views, and the pending slot is freed so that the next
    // refresh can send the new request.
    usersQuery->Finish(0);
    EXPECT_EQ(main.m_stale, 1);
    EXPECT_EQ(main.m_result, usersResult);  // the old display stays
    EXPECT_EQ(main.m_pending, nullptr);
    EXPECT_EQ(main.updates, 1);
    main.Refresh();
    ASSERT_NE(main.m_pending, nullptr);
    EXPECT_EQ(main.m_pending->m_request.commandId, 32818u);
    main.m_pending->Finish(0);
    EXPECT_EQ(main.updates, 2);
    // The dropped query was taken off the count as well.
    EXPECT_EQ(g_runningReports, 0);
}

TEST_F(DocEngine, SecondRequestArrivesIndependently) {
    TestDoc doc;
    Report(doc, 300);
    doc.m_secondRequest = doc.m_request;
    doc.m_secondRequest.reportKind = 9;
    doc.m_hasSecond = 1;
    doc.Refresh();
    ASSERT_NE(doc.m_secondPending, nullptr);
    // The second query ends first on purpose: its result is stored and shown at once, but
    // m_allArrived waits for both. Each arrival updates the views, hence two updates.
    doc.m_secondPending->Finish(0);
    EXPECT_EQ(doc.m_secondArrived, 1);
    EXPECT_EQ(doc.m_allArrived, 0);
    EXPECT_NE(doc.m_secondResult, nullptr);
    doc.m_pending->Finish(0);
    EXPECT_EQ(doc.m_allArrived, 1);
    EXPECT_EQ(doc.updates, 2);
}

TEST_F(DocEngine, RunningCountNeverDriftsBelowTheTruth) {
    {
        TestDoc doc;
        Report(doc, 300);
        doc.Refresh();
        EXPECT_EQ(g_runningReports, 1);
    }  // the document goes with its query in flight
    EXPECT_EQ(g_runningReports, 0);

    // A query deleted before it was started is not taken off the count.
    g_runningReports = 1;
    ReportRequest r;
    SetMainViewDefaults(r);
    // Creating a query does not count it; only starting does. The count is set to 1 by hand so
    // that a wrong decrement on delete would show as 0.
    DVGReportData* never = CreateReportData(r, nullptr);
    ASSERT_NE(never, nullptr);
    delete never;
    EXPECT_EQ(g_runningReports, 1);
    g_runningReports = 0;

    // A connection that fails at once still balances.
    g_openReportConnection = &OpenFailing;
    TestDoc doc;
    Report(doc, 300);
    // The failure arrives inside this call, so the error is already noted and both counts are back
    // to 0 when it returns.
    doc.Refresh();
    EXPECT_EQ(doc.m_errorSeen, 1);
    EXPECT_EQ(g_runningReports, 0);
    EXPECT_EQ(StartedQueryCount(), 0);
}

TEST_F(DocEngine, UnknownKindCreatesNothingAndRetriesNextIdle) {
    TestDoc doc;
    Report(doc, 300);
    doc.m_request.reportKind = 13;  // no class registered for it
    RegisterReportDataClass(13, nullptr);
    doc.IdleRefresh();
    EXPECT_EQ(doc.m_pending, nullptr);
    // A next time of 0 is already past, so the next idle pass tries again. No place in the running
    // count was taken.
    EXPECT_EQ(doc.m_nextRefresh, 0u);
    EXPECT_EQ(g_runningReports, 0);
}

TEST_F(DocEngine, TimelineWindowSlides) {
    TestDoc doc;
    doc.m_request.reportKind = 6;
    doc.m_request.refreshInterval = 600;
    doc.m_timelineStart = 1000;
    doc.Refresh();
    // The start moves on by the interval even at the first refresh: 1000 + 600 = 1600. The request
    // takes it rounded up to a multiple of 900, which is 1800; the end is 88000 rounded up to
    // 88200.
    EXPECT_EQ(doc.m_timelineStart, 1600);
    EXPECT_EQ(doc.m_request.start, 1800);
    EXPECT_EQ(doc.m_request.end, 88200);  // 1600 + 86400 rounded up to 900
    doc.m_pending->Finish(0);
}

TEST_F(DocEngine, MainViewFetchesNodeCountOnlyWhileItsCounterShows) {
    TestDoc main;
    main.m_isMainView = 1;
    Report(main, 30);
    main.Refresh();
    // -1 means not fetched: the first refresh ran with the counter hidden.
    EXPECT_EQ(main.m_nodeCount, -1);
    main.m_pending->Finish(0);
    main.counterShown = true;
    main.Refresh();
    EXPECT_EQ(main.m_nodeCount, 10);
    main.m_pending->Finish(0);
}

// The node-count fetch runs a nested message loop, inside which the session may end: the close
// then waits for the loop, and the refresh starts nothing for the document that is to close.
TEST_F(DocEngine, CloseWaitingDuringTheNodeCountFetchStartsNoQuery) {
    class ClosedDuringFetch : public TestDoc {
    public:
        bool closeWaiting = false;

    protected:
        // Stands for a close that arrives inside the nested loop: the flag turns on during the
        // fetch, after the refresh has begun. The fetched 42 is still stored.
        int FetchNodeCount() override {
            closeWaiting = true;
            return 42;
        }
        bool CloseWaiting() override { return closeWaiting; }
    };
    for (bool idle : {false, true}) {
        ClosedDuringFetch main;
        main.m_isMainView = 1;
        Report(main, 300);
        main.counterShown = true;
        if (idle)
            main.IdleRefresh();
        else
            main.Refresh();
        EXPECT_EQ(main.m_nodeCount, 42);
        EXPECT_EQ(main.m_pending, nullptr) << "no query for a document that is to close";
        EXPECT_TRUE(g_opened.empty());
        EXPECT_EQ(g_runningReports, 0);
        // Nor at a later refresh while the close still waits.
        main.Refresh();
        EXPECT_TRUE(g_opened.empty());
    }
    // The same set-up with no close waiting does start a query, so it was the waiting close that
    // held back the ones above.
    TestDoc kept;
    kept.m_isMainView = 1;
    Report(kept, 300);
    kept.counterShown = true;
    kept.IdleRefresh();
    EXPECT_EQ(kept.m_nodeCount, 10);
    ASSERT_NE(kept.m_pending, nullptr);
    kept.m_pending->Finish(0);
}

TEST_F(DocEngine, RestrictedLoginSendsTheGroup) {
    g_loginRestriction = 0x7FFF0003;
    TestDoc doc;
    Report(doc, 300);
    doc.Refresh();
    // Read from the query's own request, which is what would be sent.
    ASSERT_EQ(doc.m_pending->m_request.idCount, 1u);
    EXPECT_EQ(doc.m_pending->m_request.ids[0], 0x7FFF0003u);
    doc.m_pending->Finish(0);
}

TEST_F(DocEngine, CompletionForAnotherDocumentOrDeadDocumentIsIgnored) {
    TestDoc a, b;
    Report(a, 300);
    a.Refresh();
    DVGReportData* q = a.m_pending;
    ReportDocState::Complete(b.Self(), q, 0);  // not b's query
    EXPECT_EQ(b.m_result, nullptr);
    // The query comes off the running count although the document named is the wrong one; a still
    // holds it as pending.
    EXPECT_EQ(g_runningReports, 0);
    EXPECT_EQ(a.m_pending, q);
    int dead = 0;
    // The address of a plain int stands for a document that is gone. Complete has to recognise
    // that without using it as a document, and the count must not fall below 0.
    ReportDocState::Complete(reinterpret_cast<CDvgDoc*>(&dead), nullptr, 0);
    EXPECT_EQ(g_runningReports, 0);
}
