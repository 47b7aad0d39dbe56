// What the report view's commands do to requests, without windows: the display switch, the
// colouring, measure and arrangement commands with their menu states, the follow-up reports of
// the popup menus, and the links the view may hand to the shell.
// Portable: no Windows header.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "client/report_request.h"

// Users 0 and up, sites negative; a non-negative id whose bits 16 to 30 are all set is a group.
enum class NodeKind { User, Site, Group };
NodeKind KindOfNode(int32_t id);

// Display commands 32866-32868 and 32910-32912: rewrites the document's request (and second
// request for Bandwidth and Performance). False for any other id.
bool ApplyDisplayCommand(uint32_t command, ReportRequest& request, ReportRequest& second, int& hasSecond);

// Colouring (32869-32871), measure (32824, 32825) and arrangement (32820-32822) commands on the
// document's request. False for any other id.
bool ApplyViewCommand(uint32_t command, ReportRequest& request);

// The menu state of those commands, read from the view's request.
struct ViewCommandState {
    bool enabled = true;
    bool radio = false;
};
bool GetViewCommandState(uint32_t command, const ReportRequest& view, ViewCommandState& state);

// The follow-up report of a popup command for a node: source is the view's (or the saved)
// request; now replaces an end of 0 for timelines. False for commands that open no report.
bool BuildFollowUpRequest(uint32_t command, int32_t target, const ReportRequest& source, int dbVersion,
                          int32_t now, ReportRequest& out);

// The saved request of a rating cell of a daily (32854, 32855) or hourly (32856, 32857)
// overview: filter dimension 5 with the rating, the cell's day or hour.
void ApplyRatingCell(uint32_t command, int rating, uint32_t periodStart, ReportRequest& saved);

// A URL that may be opened (the access log's, and every link the console hands the shell): an
// http, https, ftp or news link without blanks, quotes, controls or bytes outside ASCII; empty
// otherwise (a local path or a program must never reach the shell).
std::string SafeUrlToOpen(std::string_view text);
