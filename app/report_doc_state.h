// The report document's state and refresh engine, apart from the framework's document class:
// its requests, the queries in flight and the accepted results, the schedule of refreshes and
// the completion of queries. CDvgDoc derives from it; tests drive it with a controlled clock.
// Portable: no Windows header.
#pragma once
#include <cstdint>

#include "client/report_data.h"
#include "client/report_request.h"

class ReportDocState {
public:
    // self is the key the report data names its owner by (the CDvgDoc); null: this object.
    explicit ReportDocState(CDvgDoc* self = nullptr);
    virtual ~ReportDocState();
    ReportDocState(const ReportDocState&) = delete;
    ReportDocState& operator=(const ReportDocState&) = delete;

    // Refreshes when the next refresh time has come.
    void IdleRefresh();
    // The refresh engine (View > Refresh, the Main View bar's Refresh button, the idle step).
    // Nothing starts while the document's close waits for a nested message loop: the node-count
    // fetch runs one, inside which the session may end.
    void Refresh();
    // Completion of a query (g_reportCompleteHook): document null or not a live document counts
    // as none. The running count is lowered only for queries that this engine started.
    static void Complete(CDvgDoc* document, DVGReportData* data, int code);
    // The live state behind a document key, or null.
    static ReportDocState* FromDocument(CDvgDoc* document);

    DVGReportData* m_result = nullptr;         // owned
    DVGReportData* m_pending = nullptr;        // owned
    ReportRequest m_request;
    DVGReportData* m_secondResult = nullptr;   // owned
    DVGReportData* m_secondPending = nullptr;  // owned
    ReportRequest m_secondRequest;
    int m_hasSecond = 0;
    int m_stale = 0;
    int m_firstArrived = 0;
    int m_secondArrived = 0;
    int m_allArrived = 0;
    uint32_t m_nextRefresh = 0;   // 0 at once, 0xFFFFFFFF never
    uint32_t m_refreshCount = 0;
    int32_t m_timelineStart = 0;
    int m_isMainView = 0;
    int m_errorSeen = 0;
    int m_nodeCount = -1;

    CDvgDoc* Self() const { return m_self; }

protected:
    // The Main View's node counter is shown: the node count is fetched at each refresh.
    virtual bool NodeCounterShown() { return false; }
    // The number of nodes the service knows, -1 when the fetch failed.
    virtual int FetchNodeCount() { return -1; }
    // A new result was accepted: the views are updated.
    virtual void OnResultsChanged() {}
    // The document is to close once the nested message loops have returned.
    virtual bool CloseWaiting() { return false; }

private:
    // Starts a query, counting it as started before the call (its completion may come from
    // inside Start).
    static void StartQuery(DVGReportData* data);
    void DeletePending();
    CDvgDoc* m_self;
};

// Report queries started by the engine and not yet completed (tests).
int StartedQueryCount();
