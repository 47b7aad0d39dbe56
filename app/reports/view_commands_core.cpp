/*
 * Rewrites report requests in answer to numeric menu commands, without touching a window or
 * running a report. The display and view commands change the document's request in place, and
 * GetViewCommandState reads the same fields back for the menu's marks. The follow-up builder
 * instead copies a source request and turns the copy towards one node, whose kind is worked out
 * from its id. These functions return false for a command outside their set, so a caller can try
 * one after another; ApplyRatingCell has no such check. The link filter at the end stands apart
 * from the requests.
 */
#include "app/reports/view_commands_core.h"

#include "app/request_rules.h"

// The sign has to be tested first: -2 is 0xFFFFFFFE, whose bits 16 to 30 are all set, so it would
// otherwise pass as a group. 0x7FFF0003 is a group and 0x00010005 a user.
NodeKind KindOfNode(int32_t id) {
    if (id < 0) return NodeKind::Site;
    return (uint32_t(id) & 0x7FFF0000u) == 0x7FFF0000u ? NodeKind::Group : NodeKind::User;
}

namespace {
uint32_t KeptScheme(uint32_t scheme) { return scheme == 2 || scheme == 3 || scheme == 5 ? scheme : 5; }

// FreeIds leaves the count; a dropped list has none.
void DropIds(ReportRequest& r) {
    r.FreeIds();
    r.idCount = 0;
}
}  // namespace

bool ApplyDisplayCommand(uint32_t command, ReportRequest& r, ReportRequest& second, int& hasSecond) {
    if (!((command >= 32866 && command <= 32868) || (command >= 32910 && command <= 32912))) return false;
    hasSecond = 0;
    // A filter left by Bandwidth or Performance, dimension 3 with value 0xFFFFFFFF, goes back to
    // dimension 1 and value 0 here, while dimensions 1 and 5 keep their value across the switch.
    if (r.filterDimension != 1 && r.filterDimension != 5) {
        r.filterDimension = 1;
        r.filterValue = 0;
    }
    // Set for every display; the companion makers called for 32911 and 32912 clear it again.
    r.flagsB |= RQB_MAIN_DESTINATION;
    switch (command) {
    case 32866:
        r.commandId = 32817;
        r.colorScheme = KeptScheme(r.colorScheme);
        r.reportKind = 1;
        r.flagsA &= ~(RQA_BY_SITES | RQA_CLIENT_TREE);
        break;
    case 32867:
        r.commandId = 32818;
        r.colorScheme = KeptScheme(r.colorScheme);
        r.reportKind = 1;
        r.flagsA = (r.flagsA & ~RQA_CLIENT_TREE) | RQA_BY_SITES;
        break;
    case 32868:
        r.commandId = 32848;
        r.colorScheme = 5;
        r.reportKind = 9;
        r.flagsA &= ~(RQA_BY_SITES | RQA_CLIENT_TREE);
        break;
    case 32910:
        r.commandId = 32914;
        r.colorScheme = 12;
        r.reportKind = 12;
        r.flagsA = (r.flagsA & ~RQA_BY_SITES) | RQA_CLIENT_TREE;
        break;
    case 32911:
        r.commandId = 32915;
        r.colorScheme = 13;
        r.reportKind = 1;
        r.flagsA = (r.flagsA & ~RQA_BY_SITES) | 0x10000021u;
        r.filterDimension = 3;
        r.filterValue = 0xFFFFFFFFu;
        // The companion is copied from r, so the filter has to be in place before this call.
        MakeBandwidthCompanion(r, second);
        hasSecond = 1;
        break;
    case 32912:
        r.commandId = 32916;
        r.colorScheme = 11;
        r.reportKind = 10;
        r.flagsA |= RQA_CLIENT_TREE;
        r.filterDimension = 3;
        r.filterValue = 0xFFFFFFFFu;
        MakePerformanceCompanion(r, second);
        break;
    }
    return true;
}

bool ApplyViewCommand(uint32_t command, ReportRequest& r) {
    switch (command) {
    case 32869: r.colorScheme = 2; return true;
    case 32870: r.colorScheme = 3; return true;
    case 32871: r.colorScheme = 5; return true;
    case 32825: r.flagsA &= ~RQA_VOLUME; return true;
    case 32824: r.flagsA |= RQA_VOLUME; return true;
    case 32820: r.arrangement = -1; return true;
    case 32822: r.arrangement = 3; return true;
    case 32821: r.arrangement = 2; return true;
    default: return false;
    }
}

bool GetViewCommandState(uint32_t command, const ReportRequest& v, ViewCommandState& s) {
    s = {};
    switch (command) {
    case 32869: case 32870: case 32871:
        s.radio = v.colorScheme == (command == 32869 ? 2u : command == 32870 ? 3u : 5u);
        s.enabled = v.reportKind == 1;
        return true;
    case 32825: s.radio = !(v.flagsA & RQA_VOLUME); return true;
    case 32824: s.radio = (v.flagsA & RQA_VOLUME) != 0; return true;
    case 32820: s.radio = v.arrangement == -1; return true;
    case 32822:
        // ApplyViewCommand sets the arrangement whatever the filter is, so the dimension is tested
        // as well; with arrangement 3 and dimension 1 no arrangement item is marked.
        s.radio = v.filterDimension == 5 && v.arrangement == 3;
        s.enabled = v.filterDimension == 5;
        return true;
    case 32821:
        s.radio = v.filterDimension == 5 && v.arrangement == 2;
        s.enabled = v.filterDimension == 5;
        return true;
    default:
        return false;
    }
}

// Starts from a full copy, so whatever a branch does not set, such as the filter, carries over
// from source; on false, r is that plain copy.
bool BuildFollowUpRequest(uint32_t command, int32_t target, const ReportRequest& source, int dbVersion,
                          int32_t now, ReportRequest& r) {
    r = source;
    const NodeKind kind = KindOfNode(target);
    const bool site = kind == NodeKind::Site;
    switch (command) {
    case 32873: case 32876: case 32879:
        r.refreshInterval = 0;
        if (site) {
            r.commandId = 32863;
            r.flagsA &= ~RQA_BY_SITES;
        } else {
            r.commandId = 32862;
            r.flagsA |= RQA_BY_SITES;
            DropIds(r);
        }
        r.flagsA |= RQA_USAGE;
        r.flagsB |= RQB_EXCLUDE_INTRANET;
        // The range is the 86400 seconds before the end: with end 0 and now 1000000, it runs from
        // 913600 to 1000000.
        if (r.end == 0) r.end = now;
        r.start = r.end - 86400;
        r.selectedNode = uint32_t(target);
        if (kind == NodeKind::Group) r.flagsA &= ~RQA_GROUPS;
        r.reportKind = 6;
        r.colorScheme = 5;
        return true;
    case 32874: case 32877: case 32880:
        r.refreshInterval = 0;
        if (site) {
            r.commandId = 32829;
            r.flagsA &= ~RQA_BY_SITES;
        } else {
            r.commandId = 32828;
            r.flagsA |= RQA_BY_SITES;
            DropIds(r);
        }
        r.selectedNode = uint32_t(target);
        if (kind == NodeKind::Group) r.flagsA &= ~RQA_GROUPS;
        if (r.reportKind != 2) r.reportKind = 1;
        r.subMode = 3;
        r.flagsA |= RQA_USAGE;
        r.colorScheme = KeptScheme(r.colorScheme);
        return true;
    case 32889: case 32899:
        DropIds(r);
        r.flagsA = (r.flagsA & ~RQA_GROUPS) | RQA_BY_SITES;
        r.commandId = 32887;
        r.selectedNode = uint32_t(target);
        r.subMode = dbVersion == 3 ? 2 : 0;
        r.colorScheme = 1;
        // Assigned rather than combined, so the source's flagsB settings do not carry over.
        r.flagsB = 0x10000;
        r.reportKind = 7;
        r.comparisonPeriod = command == 32889 ? 1 : 0;
        return true;
    case 32891: case 32900:
        r.commandId = 32890;
        r.selectedNode = uint32_t(target);
        r.subMode = dbVersion == 3 ? 5 : 0;
        r.comparisonPeriod = command == 32891 ? 1 : 0;
        r.colorScheme = 1;
        r.flagsB = 0x10000;
        r.reportKind = 7;
        return true;
    default:
        return false;
    }
}

// Any command other than the two daily ones gives an hour: 32856 with periodStart 7200 saves 7200
// to 10800.
void ApplyRatingCell(uint32_t command, int rating, uint32_t periodStart, ReportRequest& saved) {
    saved.filterDimension = 5;
    saved.filterValue = uint32_t(rating);
    saved.start = int32_t(periodStart);
    saved.end = int32_t(periodStart + (command == 32854 || command == 32855 ? 86400u : 3600u));
}

// Case is ignored only while comparing the scheme; the text is returned unchanged, so a scheme in
// capitals is accepted as written. A scheme with nothing behind its separator gives an empty
// string, as does text without a separator.
std::string SafeUrlToOpen(std::string_view text) {
    size_t sep = text.find("://");
    if (sep == std::string_view::npos || sep + 3 >= text.size()) return {};
    std::string scheme;
    for (char c : text.substr(0, sep)) scheme += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scheme != "http" && scheme != "https" && scheme != "ftp" && scheme != "news") return {};
    for (unsigned char c : text) {
        if (c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '`' || c == '<' || c == '>' || c == '\\' ||
            c == '^' || c == '|')
            return {};
    }
    return std::string(text);
}
