// Report data of the access log (kind 7), the event reports (8), the performance slices (10, 11),
// the client tree (12, 13) and the mail report (14). Portable.
#pragma once
#include <cstdint>

#include "client/reply_events.h"
#include "client/report_traffic_data.h"

// Couples the common reply handling of BodyReportData to one kind of row. The base gets the row
// parser through Body and has it emptied through BeginBody, while callers read the parsed rows
// through the getters. The other classes here follow the same pattern with their own body type.
class EventReportData : public BodyReportData {
    DECLARE_REPORT_DATA_CLASS(EventReportData)
public:
    EventReportData() : BodyReportData(true) {}
    uint32_t GetRowCount() const { return m_body.RowCount(); }
    const EventRow* GetRows() const { return m_body.rows.data(); }

protected:
    ReplyBody& Body() override { return m_body; }
    void BeginBody() override { m_body.Begin(); }
    EventReplyBody m_body;
};

class UrlReportData : public BodyReportData {
    DECLARE_REPORT_DATA_CLASS(UrlReportData)
public:
    UrlReportData() : BodyReportData(true) {}
    // Empties the body as well as the base state, so a pointer taken from GetRows must not be used
    // after it.
    void Reset() override;
    uint32_t GetRowCount() const { return uint32_t(m_body.rows.size()); }
    const UrlRow* GetRows() const { return m_body.rows.data(); }

protected:
    ReplyBody& Body() override { return m_body; }
    void BeginBody() override { m_body.Begin(); }
    UrlReplyBody m_body;
};

class PerfReportData : public BodyReportData {
    DECLARE_REPORT_DATA_CLASS(PerfReportData)
public:
    PerfReportData() : BodyReportData(true) {}
    uint32_t GetRowCount() const { return m_body.RowCount(); }
    // A slice's position also finds its cells: with 5 nodes, slice 2 starts at cell 10.
    const PerfSlice* GetSlices() const { return m_body.slices.data(); }
    // One cell per node of the node table for each slice, slice after slice.
    const PerfCell* GetCells() const { return m_body.cells.data(); }

protected:
    ReplyBody& Body() override { return m_body; }
    // The node count fixes how many cells each slice takes, so m_siteView must already describe
    // the reply's node table when this runs.
    void BeginBody() override { m_body.Begin(m_siteView.NodeCount()); }
    PerfReplyBody m_body;
};

// Serves kinds 12 and 13 alike; the request's kind tells them apart.
class BNReportData : public BodyReportData {
    DECLARE_REPORT_DATA_CLASS(BNReportData)
public:
    BNReportData() : BodyReportData(true) {}
    uint32_t GetRowCount() const { return m_body.RowCount(); }
    const ResponseRow* GetRows() const { return m_body.rows.data(); }

protected:
    ReplyBody& Body() override { return m_body; }
    void BeginBody() override { m_body.Begin(); }
    ResponseReplyBody m_body;
};

// No node table: the rows follow the echo.
class SmtpReportData : public BodyReportData {
    DECLARE_REPORT_DATA_CLASS(SmtpReportData)
public:
    SmtpReportData() : BodyReportData(false) {}
    uint32_t GetRowCount() const { return m_body.RowCount(); }
    const MailRow* GetRows() const { return m_body.rows.data(); }

protected:
    ReplyBody& Body() override { return m_body; }
    void BeginBody() override { m_body.Begin(); }
    MailReplyBody m_body;
};
