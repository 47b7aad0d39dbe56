// Report data of the traffic reports: usage by user or site (kinds 1, 2), per day, per hour and
// the overview (4, 5, 9), the IP table (3) and the timeline of a day (6). Portable.
#pragma once
#include <cstdint>

#include "client/reply_body.h"
#include "client/reply_traffic.h"
#include "client/report_data.h"
#include "client/rows.h"

// The node table of a report data as the grammars see it.
class ReportSiteTable : public NodeTableView {
public:
    explicit ReportSiteTable(const DVGReportData* data) : data_(data) {}
    uint32_t NodeCount() const override;
    int32_t NodeIdAt(uint32_t position) const override;

private:
    const DVGReportData* data_;
};

// A report data whose reply is the common head and then one grammar of its own: the shared
// frame loop of the kinds.
class BodyReportData : public DVGReportData {
public:
    int IsComplete() override;
    void Reset() override;
    int Parse(char* data, unsigned length, int more) override;

protected:
    BodyReportData(bool withNodeTable) : m_withNodeTable(withNodeTable) {}
    virtual ReplyBody& Body() = 0;
    // Called once the head is complete, before the first byte of the kind's own part.
    virtual void BeginBody() = 0;
    // After each frame: the grammar's results become visible (column list, state).
    virtual void AfterFrame() {}

    int m_state = 0;  // 0 to 2 the common head, 3 and up the kind's part
    ReportSiteTable m_siteView{this};

private:
    bool m_withNodeTable;
    bool m_bodyStarted = false;
};

// Kinds 1 to 6 and 9 share "TrafficTypes" and "Rows"; they differ in the rows.
class TrafficKindData : public BodyReportData {
public:
    int IsComplete() override { return m_state == 6; }
    uint32_t GetRowCount() const { return m_body.RowCount(); }

protected:
    explicit TrafficKindData(TrafficReplyBody::Layout layout)
        : BodyReportData(true), m_layout(layout) {}
    ReplyBody& Body() override { return m_body; }
    void BeginBody() override;
    void AfterFrame() override;
    void Reset() override;

    TrafficReplyBody m_body;

private:
    TrafficReplyBody::Layout m_layout;
    bool m_columnsTaken = false;
};

class TTReportData : public TrafficKindData {
    DECLARE_REPORT_DATA_CLASS(TTReportData)
public:
    TTReportData() : TrafficKindData(TrafficReplyBody::Layout::Traffic) {}
    const TrafficRow* GetRows() const { return m_body.trafficRows.data(); }
    // k cells per row, row after row: the row's measure per column.
    const VolumeCount* GetCells() const { return m_body.trafficCells.data(); }
    // The largest measure over all rows, at least 1: the decoded volume when flags A bit 0 is
    // set, else the time.
    uint64_t GetMaxValue() const;
};

class ByXReportData : public TrafficKindData {
    DECLARE_REPORT_DATA_CLASS(ByXReportData)
public:
    ByXReportData() : TrafficKindData(TrafficReplyBody::Layout::Period) {}
    const PeriodRow* GetRows() const { return m_body.periodRows.data(); }
    const PeriodCell* GetCells() const { return m_body.periodCells.data(); }
};

class TLReportData : public TrafficKindData {
    DECLARE_REPORT_DATA_CLASS(TLReportData)
public:
    TLReportData() : TrafficKindData(TrafficReplyBody::Layout::Timeline) {}
    const TimelineRow* GetRows() const { return m_body.timelineRows.data(); }
    // Slot o, column c, node l: cell (o * k + c) * S + l.
    const TimelineCell* GetCells() const { return m_body.timelineCells.data(); }
};

// Kind 3: the node table alone.
class IPReportData : public DVGReportData {
    DECLARE_REPORT_DATA_CLASS(IPReportData)
public:
    int IsComplete() override { return m_state == 3; }
    void Reset() override;
    int Parse(char* data, unsigned length, int more) override;

    int m_state = 0;
};
