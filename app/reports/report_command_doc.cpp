// CDvgDoc::OnReportCommand: a report command of the Reports menu opens its report window. The
// report-definition dialogs do not exist yet, so each command opens with its default request.
#include <winsock2.h>

#include "app/clock.h"
#include "app/dvg_doc.h"
#include "app/reports/report_commands.h"
#include "app/settings.h"
#include "framework/message_box.h"
#include "res/resource.h"

bool CDvgDoc::RunReportCommand(UINT id) {
    const ReportCommandInfo* info = FindReportCommand(id);
    if (!info)
        return false;
    if (!ReportCommandAllowed(*info, g_fullAccess != 0, g_loginRestriction)) {
        DvgMessageBox(IDS_NO_ACCESS, MB_OK | MB_ICONWARNING);
        return false;
    }
    // What the dialogs would start from: the range dialog is preset from the request's times.
    ReportDialogOutcome outcome;
    outcome.start = m_request.start;
    outcome.end = m_request.end;
    outcome.now = int32_t(DvgTime());
    ReportRequest request, second;
    bool hasSecond = false;
    DefaultReportRequest(id, m_request, outcome, request, second, hasSecond);
    return OpenReport(request, hasSecond ? &second : nullptr);
}

void CDvgDoc::OnReportCommand(UINT id) { RunReportCommand(id); }
