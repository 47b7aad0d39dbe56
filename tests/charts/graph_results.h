// Results of the line graph and client tree tests: a Bandwidth report's timeline (kind 6, the
// application scheme) and client-tree replies (kind 12).
#pragma once
#include <string>
#include <vector>

#include "client/report_event_data.h"
#include "client/report_traffic_data.h"
#include "tests/reports/report_fixture.h"

struct SlotText {
    uint64_t total;
    std::vector<uint64_t> perColumnNode;  // k x 4 volumes (column-major by node)
};

// A timeline reply with the given type numbers and slots; every node of the table has a cell.
inline std::unique_ptr<DVGReportData> BandwidthSecond(const std::vector<int>& types, const std::vector<SlotText>& slots,
                                                      uint32_t filterValue = 0xFFFFFFFFu) {
    std::string body = "TrafficTypes:" + Hex(types.size()) + ":";
    for (int t : types) body += Hex(unsigned(t)) + ":";
    body += "Rows:" + Hex(slots.size()) + ":";
    uint32_t time = 1000000;
    for (const SlotText& s : slots) {
        body += Hex(time) + ":0:" + Hex(s.total) + ":";
        for (uint64_t v : s.perColumnNode) body += "1:" + Hex(v) + ":";
        time += 900;
    }
    ReportRequest r = MakeRequest(6, 3);
    r.filterValue = filterValue;
    return MakeResult(r, body);
}

struct TreeRow {
    int32_t parent, node;
    uint16_t ms;
};

inline std::unique_ptr<DVGReportData> ClientTreeReply(const std::vector<TreeRow>& rows, uint32_t kind = 12) {
    std::string body = "Count:" + Hex(rows.size()) + ":";
    for (const TreeRow& t : rows)
        body += Hex(uint32_t(t.parent)) + ":" + Hex(uint32_t(t.node)) + ":0:" + Hex(t.ms) + ":";
    return MakeResult(MakeRequest(kind, 8), body);
}
