// The report commands of the Reports menu: which dialog each asks, the fields written before the
// dialog runs and after it returned OK, and who may run it.
// Portable: no Windows header. CDvgDoc::OnReportCommand runs the dialogs and opens the report.
//
//   ReportRequest request, second;
//   bool hasSecond = false;
//   BeginReportCommand(cmd, documentRequest, request, second);
//   ... the dialog of ReportCommandDialog(cmd) edits request ...
//   FinishReportCommand(cmd, outcome, request, second, hasSecond);
#pragma once
#include <cstdint>

#include "client/report_request.h"

enum class ReportDialog { None, Options, Node, Range, Timeline, TimelineSites };

// Who may run a command.
enum class ReportAccess { Everyone, NotGroupRestricted, FullAccessOnly };

// Companion requests that need the document's request rules (client-tree family).
enum class ReportCompanion { None, Bandwidth, Performance };

struct ReportCommandInfo {
    uint32_t command;
    ReportDialog dialog;
    ReportAccess access;
    ReportCompanion companion;
};

// Null for an id that is no report command.
const ReportCommandInfo* FindReportCommand(uint32_t command);
// Every report command, for the command map; count receives their number.
const ReportCommandInfo* ReportCommands(int& count);

// Whether the login may run the command: the IP table is refused to a login restricted to a
// group, the Login report to any login without full access.
bool ReportCommandAllowed(const ReportCommandInfo& info, bool fullAccess, int loginRestriction);

// The "before" fields: request and second start all zero but filter dimension 1, arrangement -1
// and cost per hour 10; User and Site Detail start from the document's request (without ids).
void BeginReportCommand(uint32_t command, const ReportRequest& documentRequest, ReportRequest& request,
                        ReportRequest& second);

// What the command's dialog gave besides the request it edited.
struct ReportDialogOutcome {
    int32_t start = 0;          // Range and Timeline dialogs
    int32_t end = 0;
    bool allData = false;       // Range: the all-available-data choice
    bool shiftDown = false;     // Range: Shift held as the dialog closed (IP table)
    uint32_t node = 0;          // Timeline: the chosen node
    int32_t now = 0;            // the current time (the Login report's all-data end)
};

// The "after" fields, the second request of the commands that send two included.
void FinishReportCommand(uint32_t command, const ReportDialogOutcome& outcome, ReportRequest& request,
                         ReportRequest& second, bool& hasSecond);

// The defaults a command opens with when its dialog does not exist yet: the "before" fields,
// then what the dialog would have left (the report kind of the options dialog's view choice)
// and the "after" fields.
void DefaultReportRequest(uint32_t command, const ReportRequest& documentRequest, const ReportDialogOutcome& outcome,
                          ReportRequest& request, ReportRequest& second, bool& hasSecond);
