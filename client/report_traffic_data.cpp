/*
 * Turns reply frames of the traffic reports into rows and a column list. Parse reads the common
 * head, which may span several frames, then hands what follows to the kind's grammar, and
 * AfterFrame takes over the grammar's state and columns. The IP table has no grammar of its own
 * and ends with the head. The parse position lives in the object between frames, so Reset must
 * come before another reply.
 */
#include "client/report_traffic_data.h"

#include <algorithm>
#include <new>

#include "client/protocol.h"

uint32_t ReportSiteTable::NodeCount() const {
    return data_->m_sites ? uint32_t(data_->m_sitesRead) : 0;
}

int32_t ReportSiteTable::NodeIdAt(uint32_t position) const {
    return data_->m_sites[position].id;
}

int BodyReportData::IsComplete() {
    // The grammar is consulted only once BeginBody has set it up; until then the reply counts as
    // incomplete.
    return m_bodyStarted && Body().IsComplete();
}

void BodyReportData::Reset() {
    DVGReportData::Reset();
    m_state = 0;
    m_bodyStarted = false;
}

int BodyReportData::Parse(char* data, unsigned length, int more) {
    char* cursor = data;
    int remaining = int(length);
    if (!m_bodyStarted) {
        switch (ParseHead(cursor, remaining, m_state, m_withNodeTable)) {
        case HeadFinished: return 0;
        case HeadNeedData: return EndOfData(more);
        case HeadComplete: break;
        }
        BeginBody();
        m_bodyStarted = true;
    }
    int rc = Body().Feed(cursor, remaining);
    // Runs even when Feed failed, so the state and any columns already read are taken over before
    // Fail.
    AfterFrame();
    if (rc != RC_OK)
        return Fail(rc);
    if (!more) {
        // The access log builds its rows only now.
        if (int end = Body().End())
            return Fail(end);
    }
    return EndOfData(more);
}

void TrafficKindData::BeginBody() {
    TrafficReplyBody::Setup s;
    s.layout = m_layout;
    s.flagsB = m_request.flagsB;
    s.categoriesFromScheme = m_categoriesFromScheme != 0;
    s.schemeCategoryCount = m_categoriesFromScheme ? GetSchemeCategoryCount(m_request.colorScheme) : 0;
    s.nodes = &m_siteView;
    m_body.Begin(s);
    m_columnsTaken = false;
    m_state = m_body.State();
}

void TrafficKindData::AfterFrame() {
    m_state = m_body.State();
    // The list is copied once per reply, when the state is first seen past 3; later frames only
    // refresh m_state.
    if (!m_columnsTaken && m_state > 3) {
        // The column list belongs to the base, which frees it on Reset.
        const std::vector<int>& list = m_body.ColumnList();
        m_replyCategoryCount = m_body.ColumnCount();
        int* columns = list.empty() ? nullptr : new (std::nothrow) int[list.size()];
        if (columns)
            std::copy(list.begin(), list.end(), columns);
        delete[] m_columns;
        m_columns = columns;
        m_columnCount = columns ? int(list.size()) : 0;
        m_columnsTaken = true;
    }
}

void TrafficKindData::Reset() {
    BodyReportData::Reset();
    m_body.Begin(TrafficReplyBody::Setup{});
    m_columnsTaken = false;
}

uint64_t TTReportData::GetMaxValue() const {
    // Starts at 1, so no rows or only zeros give 1; times 30 and 90 with the volume bit clear give
    // 90.
    uint64_t best = 1;
    bool volume = (m_request.flagsA & RQA_VOLUME) != 0;
    for (const TrafficRow& r : m_body.trafficRows) {
        uint64_t v = volume ? DecodeVolume(r.volume) : r.time;
        best = std::max(best, v);
    }
    return best;
}

void IPReportData::Reset() {
    DVGReportData::Reset();
    m_state = 0;
}

int IPReportData::Parse(char* data, unsigned length, int more) {
    char* cursor = data;
    int remaining = int(length);
    switch (ParseHead(cursor, remaining, m_state, true)) {
    case HeadFinished: return 0;
    case HeadNeedData: return EndOfData(more);
    case HeadComplete: break;
    }
    // The node table ends this reply, so bytes left after the head are an error.
    if (remaining > 0)
        return Fail(RC_EXTRA_DATA);
    return EndOfData(more);
}

IMPLEMENT_REPORT_DATA_CLASS(TTReportData)
IMPLEMENT_REPORT_DATA_CLASS(ByXReportData)
IMPLEMENT_REPORT_DATA_CLASS(TLReportData)
IMPLEMENT_REPORT_DATA_CLASS(IPReportData)
