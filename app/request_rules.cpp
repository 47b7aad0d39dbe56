/*
 * Shapes report requests before they are used: defaults for the main view, the login group's
 * limit, paired requests, and saving and restoring under one key. Saving and restoring hand their
 * values through the callbacks they are given. ReportHandover lets a request travel as a short
 * text path: the constructor enters its address in a map under a token, Find turns the path back
 * into the address, and the destructor removes the entry.
 */
#include "app/request_rules.h"

#include <cstdio>
#include <map>

#include "app/refresh_rules.h"
#include "app/saved_request.h"
#include "app/settings.h"

constexpr char kMainViewKey[] = "MainView";

void SetMainViewDefaults(ReportRequest& r) {
    r.start = -3600;
    r.end = 0;
    r.refreshInterval = 300;
    r.flagsA = RQA_USAGE;
    r.flagsB = RQB_DEFAULT;
    r.filterDimension = 1;
    r.filterValue = 0;
    r.selectedNode = 0;
    r.reportKind = 1;
    r.subMode = 3;
    r.colorScheme = 5;
    r.arrangement = -1;
}

// A request that already names ids or a node is left as it is; false comes only from SetIds.
bool RestrictToLoginGroup(ReportRequest& r) {
    if (g_loginRestriction == 0 || r.ids || r.idCount != 0 || r.selectedNode != 0)
        return true;
    uint32_t group = static_cast<uint32_t>(g_loginRestriction);
    return r.SetIds(&group, 1);
}

void SetOverviewLayout(ReportRequest& r) {
    r.reportKind = 9;
    r.colorScheme = 5;
}

// The first request is brought into shape before the copy, so both share the filter, the time
// range and the cleared flag; only then does second get its own scheme, kind and extra flag.
void MakeBandwidthCompanion(ReportRequest& r, ReportRequest& second) {
    r.flagsA |= RQA_CLIENT_TREE;
    r.colorScheme = 13;
    r.reportKind = 1;
    r.flagsB &= ~RQB_MAIN_DESTINATION;
    second = r;
    second.colorScheme = 3;
    second.reportKind = 6;
    second.flagsA |= RQA_BIT10;
}

void MakePerformanceCompanion(ReportRequest& r, ReportRequest& second) {
    r.flagsA |= RQA_CLIENT_TREE;
    r.colorScheme = 11;
    r.reportKind = 10;
    r.flagsB &= ~RQB_MAIN_DESTINATION;
    second = r;
    second.colorScheme = 11;
    second.reportKind = 11;
}

void RestoreMainViewRequest(const std::function<std::string(const std::string&)>& read,
                            ReportRequest& r, ReportRequest& second) {
    bool parsed = RestoreSavedRequest(kMainViewKey, read, r);
    // FreeIds does not reset the count, and RestrictToLoginGroup passes over a request whose count
    // is not 0.
    if (g_loginRestriction != 0)
        r.FreeIds(), r.idCount = 0;
    if (!parsed) {
        SetMainViewDefaults(r);
        SetMainViewDefaults(second);
    }
    // Only the traffic family is built: the Users display.
    r.commandId = kCmdTopTalker;
    r.reportKind = 1;
    if (r.colorScheme != 2 && r.colorScheme != 3 && r.colorScheme != 5)
        r.colorScheme = 5;
    if (r.filterDimension != 1 && r.filterDimension != 5) {
        r.filterDimension = 1;
        r.filterValue = 0;
    }
    r.flagsA &= ~RQA_BY_SITES;
}

bool SaveMainViewRequest(const ReportRequest& request,
                         const std::function<void(const std::string&, const std::string&)>& write) {
    if (request.commandId != kCmdTopTalker && request.commandId != kCmdTopSites)
        return false;
    ReportRequest copy = request;
    if (g_loginRestriction != 0)
        copy.FreeIds(), copy.idCount = 0;
    for (auto& [key, value] : SplitSavedRequest(kMainViewKey, copy))
        write(key, value);
    return true;
}

// The interval is set for every kind; true tells the caller that this is kind 6, whose start and
// end were rounded up to slots.
bool PrepareReportRequest(ReportRequest& r, long refreshPreference) {
    r.refreshInterval = RefreshIntervalFromPreference(refreshPreference);
    if (r.reportKind != 6)
        return false;
    r.end = static_cast<int32_t>(RoundUpToSlot(static_cast<uint32_t>(r.end)));
    r.start = static_cast<int32_t>(RoundUpToSlot(static_cast<uint32_t>(r.start)));
    return true;
}

std::string ReportNameOf(const std::string& s) {
    return s.substr(0, s.find('\n'));
}

std::string ReportPathName(uint32_t commandId, const std::string* s, const std::string& reportWord) {
    std::string name;
    if (commandId == 0 || !s || s->empty()) {
        name = reportWord;
    } else {
        // Everything after the first line break is the name; text without a break is used whole.
        size_t nl = s->find('\n');
        name = nl == std::string::npos ? *s : s->substr(nl + 1);
    }
    if (name.size() > 259)
        name.resize(259);
    return name;
}

namespace {
std::map<uint32_t, const ReportRequest*>& Handovers() {
    static std::map<uint32_t, const ReportRequest*> map;
    return map;
}
uint32_t g_nextToken = 0x10000;
}  // namespace

ReportHandover::ReportHandover(const ReportRequest& request) {
    // Once the counter wraps round, tokens of handovers still alive are skipped.
    do {
        token_ = g_nextToken++;
    } while (Handovers().count(token_));
    // Only the address is kept, so the request has to outlive this object.
    Handovers()[token_] = &request;
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", static_cast<unsigned>(token_));
    path_ = text;
}

ReportHandover::~ReportHandover() { Handovers().erase(token_); }

const ReportRequest* ReportHandover::Find(const char* path) {
    if (!path || path[0] != '#')
        return nullptr;
    uint32_t token = 0;
    // Each character is checked before the next is read, so a short path ends the loop at its
    // terminator. #00010000 gives 0x10000; capital hex digits are refused.
    for (int i = 1; i <= 8; ++i) {
        char c = path[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else
            return nullptr;
        token = token << 4 | digit;
    }
    if (path[9] != '\0')
        return nullptr;
    auto it = Handovers().find(token);
    return it == Handovers().end() ? nullptr : it->second;
}
