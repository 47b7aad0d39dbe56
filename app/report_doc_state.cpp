/*
 * Carries a report document's queries from refresh to accepted result. Refresh creates one or two
 * queries, starts them and sets the next refresh time; Complete matches a finished query by
 * pointer with the document's pending ones and makes it the result. Two containers are shared by
 * all documents: the live documents by key, and the started queries. Through them the completion
 * of a query whose document is gone still lowers the running count but touches no document.
 */
#include "app/report_doc_state.h"

#include <unordered_map>
#include <unordered_set>

#include "app/clock.h"
#include "app/refresh_rules.h"
#include "app/request_rules.h"
#include "app/settings.h"

namespace {
std::unordered_map<CDvgDoc*, ReportDocState*>& LiveDocuments() {
    static std::unordered_map<CDvgDoc*, ReportDocState*> map;
    return map;
}
std::unordered_set<DVGReportData*>& StartedQueries() {
    static std::unordered_set<DVGReportData*> set;
    return set;
}
}  // namespace

int StartedQueryCount() { return static_cast<int>(StartedQueries().size()); }

ReportDocState::ReportDocState(CDvgDoc* self)
    : m_self(self ? self : reinterpret_cast<CDvgDoc*>(this)) {
    LiveDocuments()[m_self] = this;
}

ReportDocState::~ReportDocState() {
    // Gone before the queries are deleted: their completion finds no document.
    LiveDocuments().erase(m_self);
    delete m_result;
    delete m_secondResult;
    DeletePending();
}

ReportDocState* ReportDocState::FromDocument(CDvgDoc* document) {
    auto it = LiveDocuments().find(document);
    return it == LiveDocuments().end() ? nullptr : it->second;
}

// Both members are cleared before either delete, so a completion raised during a delete matches no
// pending query.
void ReportDocState::DeletePending() {
    DVGReportData* first = m_pending;
    DVGReportData* second = m_secondPending;
    m_pending = nullptr;
    m_secondPending = nullptr;
    delete first;
    delete second;
}

void ReportDocState::IdleRefresh() {
    if (RefreshDue(m_nextRefresh, DvgTime()))
        Refresh();
}

void ReportDocState::StartQuery(DVGReportData* data) {
    StartedQueries().insert(data);
    int before = g_runningReports;
    // Complete may run inside this call and delete the query, so afterwards data is used only as a
    // key, never dereferenced.
    data->Start();
    // Start refuses a query of another kind's class without counting it.
    if (StartedQueries().count(data) && g_runningReports == before)
        StartedQueries().erase(data);
}

void ReportDocState::Refresh() {
    if (CloseWaiting())
        return;
    uint32_t now = DvgTime();
    // The Main View skips both checks: it goes on refreshing after an error and does not wait for
    // a free query slot.
    if (!m_isMainView) {
        if (m_errorSeen)
            return;
        if (g_runningReports >= g_maxRunningReports) {
            m_nextRefresh = now + kBusyRetry;
            return;
        }
    }
    if (m_request.reportKind == 6 && m_request.refreshInterval != 0)
        SlideTimelineWindow(m_timelineStart, m_request.refreshInterval, m_request.start, m_request.end);
    if (m_pending || m_secondPending) {
        // A failed query stays in its pending member, so a pending pointer alone does not mean
        // that a query is still running. Only when an error was seen and all answers are in are
        // the leftovers deleted and a new cycle begun; otherwise the refresh is tried again in 3
        // seconds.
        if (!(m_errorSeen && m_allArrived)) {
            m_nextRefresh = now + kPendingRetry;
            return;
        }
        m_errorSeen = 0;
        DeletePending();
    }
    if (m_isMainView && NodeCounterShown()) {
        m_nodeCount = FetchNodeCount();
        // A nested request: the session may have ended inside it.
        if (CloseWaiting())
            return;
    }
    m_stale = 0;
    // Cleared before any query starts, because a completion from inside Start sets these flags for
    // the new cycle.
    m_firstArrived = m_secondArrived = m_allArrived = 0;

    RestrictToLoginGroup(m_request);
    m_pending = CreateReportData(m_request, m_self);
    if (!m_pending)
        return;
    if (m_hasSecond) {
        RestrictToLoginGroup(m_secondRequest);
        m_secondPending = CreateReportData(m_secondRequest, m_self);
        if (!m_secondPending) {
            // The first query has not been started yet, so it can simply be deleted; a document
            // with two requests runs both or neither.
            DVGReportData* first = m_pending;
            m_pending = nullptr;
            delete first;
            return;
        }
        StartQuery(m_secondPending);
    }
    // The second query's completion may have come already and ended this document's cycle;
    // the first is started only while it is still this document's.
    if (m_pending)
        StartQuery(m_pending);
    // Raised before the next time is computed, since NextRefreshTime expects a count that includes
    // this refresh.
    ++m_refreshCount;
    m_nextRefresh = NextRefreshTime(now, m_request.refreshInterval, m_refreshCount);
}

// Start and end are not compared, so a timeline window that slid on while its query was out does
// not make the result stale.
static bool SameShape(const ReportRequest& a, const ReportRequest& b) {
    return a.commandId == b.commandId && a.filterDimension == b.filterDimension &&
           a.reportKind == b.reportKind && a.colorScheme == b.colorScheme && a.idCount == b.idCount;
}

void ReportDocState::Complete(CDvgDoc* document, DVGReportData* data, int code) {
    ReportDocState* doc = document ? FromDocument(document) : nullptr;
    bool first = false, second = false;
    if (doc) {
        if (data && data == doc->m_pending) {
            first = true;
            doc->m_firstArrived = 1;
        } else if (data && doc->m_hasSecond && data == doc->m_secondPending) {
            second = true;
            doc->m_secondArrived = 1;
        } else {
            // A live document that no longer waits for this query is treated like no document: the
            // count is still lowered, but the document's state stays as it is.
            doc = nullptr;
        }
    }
    if (doc)
        doc->m_allArrived = doc->m_hasSecond ? (doc->m_firstArrived && doc->m_secondArrived) : doc->m_firstArrived;

    // Only a query that was counted when it started is taken off the count.
    if (StartedQueries().erase(data))
        --g_runningReports;

    // On an error the pending pointer is kept, and the earlier result stays in place. Refresh or
    // the destructor deletes the failed query later.
    if (code != 0) {
        if (doc) {
            doc->m_errorSeen = 1;
            // The views show the error now, not at their next repaint.
            doc->OnResultsChanged();
        }
        return;
    }
    if (!doc)
        return;
    if (first) {
        // The first query decides for the whole cycle; a second one arriving after it follows the
        // same m_stale.
        doc->m_stale = SameShape(data->m_request, doc->m_request) ? 0 : 1;
        // The query leaves the pending member before it becomes the result, so it has one owner at
        // a time and is not deleted twice.
        doc->m_pending = nullptr;
        if (!doc->m_stale) {
            delete doc->m_result;
            doc->m_result = data;
        } else {
            delete data;
        }
    } else if (second) {
        doc->m_secondPending = nullptr;
        if (!doc->m_stale) {
            delete doc->m_secondResult;
            doc->m_secondResult = data;
        } else {
            delete data;
        }
    }
    if (!doc->m_stale)
        doc->OnResultsChanged();
}
