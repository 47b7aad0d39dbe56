// Report results made from reply texts, as the report connection hands them to the report data.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "client/report_data.h"
#include "client/report_request.h"

using namespace std::string_literals;

inline ReportRequest MakeRequest(uint32_t kind, uint32_t scheme = 1, uint32_t flagsB = RQB_DEFAULT,
                                 uint32_t flagsA = RQA_VOLUME) {
    ReportRequest r;
    r.commandId = 32817;
    r.start = 1000000;
    r.end = 1086400;
    r.flagsA = flagsA;
    r.flagsB = flagsB;
    r.reportKind = kind;
    r.colorScheme = scheme;
    return r;
}

// The node table of most results: users alice (5) and bob (7), sites example.test (-3, category
// 4) and news.test (-4, category 9). Entries are "id:ip:mac:category:" after their name.
inline std::string SitesText() {
    return "Sites:4:alice\0"s "5:10.0.0.5::1:"s "bob\0"s "7:10.0.0.7:00A0C9123456:1:"s
           "example.test\0"s "FFFFFFFD:192.0.2.1::4:"s "news.test\0"s "FFFFFFFC:192.0.2.2::9:"s;
}

// A finished result of the request's kind from the body text that follows the head.
inline std::unique_ptr<DVGReportData> MakeResult(ReportRequest request, const std::string& body,
                                                 bool withSites = true) {
    RegisterReportReplies();
    std::unique_ptr<DVGReportData> data(CreateReportData(request, nullptr));
    if (!data)
        return nullptr;
    std::string text = FormatRequestText(request) + "\0"s + (withSites ? SitesText() : std::string()) + body;
    std::vector<char> b(text.begin(), text.end());
    data->ParseFrame(b.data(), unsigned(b.size()), 1);
    if (!data->m_finished)
        data->ParseFrame(nullptr, 0, 0);
    return data;
}

// Hex text of a number, for reply bodies.
inline std::string Hex(uint64_t v) {
    char t[24];
    snprintf(t, sizeof t, "%llX", static_cast<unsigned long long>(v));
    return t;
}
