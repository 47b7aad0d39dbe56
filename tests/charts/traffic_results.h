// Traffic-type results of the chart tests: usage by user over twelve IP ports, a per-day report
// and overviews, made from reply texts.
#pragma once
#include <string>

#include "client/report_traffic_data.h"
#include "tests/reports/report_fixture.h"

// Twelve ports 1..12 (80, 21, ...): alice's row carries port j with j * 1000 bytes, bob's row with
// (13 - j) * 10 bytes; a third row names a node that is not in the table.
inline const int kTwelvePorts[12] = {80, 21, 25, 110, 443, 53, 23, 119, 143, 8080, 22, 3128};

inline std::string TwelvePortTypes() {
    std::string s = "TrafficTypes:C:";
    for (int p : kTwelvePorts) s += Hex(unsigned(p)) + ":";
    return s;
}

inline std::unique_ptr<DVGReportData> UsageByPort(uint32_t scheme = 6) {
    std::string body = TwelvePortTypes() + "Rows:3:";
    // node index, main destination index, time, volume, then the cells.
    body += "0:FFFFFFFF:10:100:";
    for (int j = 1; j <= 12; ++j) body += Hex(uint64_t(j) * 1000) + ":";
    body += "1:FFFFFFFF:10:100:";
    for (int j = 1; j <= 12; ++j) body += Hex(uint64_t(13 - j) * 10) + ":";
    body += "9:FFFFFFFF:10:100:";
    for (int j = 1; j <= 12; ++j) body += "1:";
    return MakeResult(MakeRequest(2, scheme), body);
}

// Per-day rows at the given starts, two ports (80 and 25) with the given cells.
inline std::unique_ptr<DVGReportData> PerDay(uint32_t kind, uint32_t start, uint64_t a, uint64_t b) {
    std::string body = "TrafficTypes:2:50:19:Rows:2:";
    body += Hex(start) + ":10:100:" + Hex(a) + ":5:" + Hex(b) + ":7:";
    body += Hex(start + 86400) + ":10:100:" + Hex(b) + ":5:" + Hex(a) + ":7:";
    return MakeResult(MakeRequest(kind, 6), body);
}

// An overview (one row) over n ports with the given byte counts.
inline std::unique_ptr<DVGReportData> Overview(uint32_t scheme, const std::vector<uint64_t>& bytes) {
    std::string body = "TrafficTypes:" + Hex(bytes.size()) + ":";
    for (size_t i = 0; i < bytes.size(); ++i) body += Hex(100 + i) + ":";
    body += "Rows:1:F4240:10:100:";
    for (uint64_t v : bytes) body += Hex(v) + ":5:";
    ReportRequest r = MakeRequest(9, scheme);
    r.commandId = 32848;
    return MakeResult(r, body);
}
