// CDvgDoc::OnReportCommand: a report command of the Reports menu opens its report window. The
// options, node, time-range and timeline commands ask their dialog first; the others open with
// their default request.
#include <winsock2.h>

#include "app/clock.h"
#include "app/dvg_doc.h"
#include "app/reports/report_commands.h"
#include "app/settings.h"
#include "dialogs/report/node_dialogs.h"
#include "dialogs/report/report_options.h"
#include "dialogs/report/report_wizard.h"
#include "framework/message_box.h"
#include "res/resource.h"

// Node, time-range and timeline dialogs; false after Cancel.
bool CDvgDoc::RunNodeOrTimeDialog(int dialog, ReportRequest& request, ReportDialogOutcome& outcome) {
    switch (static_cast<ReportDialog>(dialog)) {
    case ReportDialog::Node:
        // This dialog works on the request itself; the others report through outcome, which
        // FinishReportCommand applies later.
        return SelectReportNode(request, m_result);
    case ReportDialog::Range: {
        CSelectTimeRangeDlg range;
        range.m_since = outcome.start;
        range.m_until = outcome.end;
        if (range.DoModal() != IDOK)
            return false;
        outcome.start = range.m_since;
        outcome.end = range.m_until;
        outcome.allData = range.m_allData;
        // Read once the dialog has closed, so Shift has to be held while it is confirmed. A
        // negative value means the key is down.
        outcome.shiftDown = GetKeyState(VK_SHIFT) < 0;
        return true;
    }
    case ReportDialog::Timeline:
    case ReportDialog::TimelineSites: {
        CTimelineReportDlg timeline;
        timeline.m_userList = static_cast<ReportDialog>(dialog) == ReportDialog::TimelineSites;
        if (timeline.DoModal() != IDOK)
            return false;
        // Only a start is taken; FinishReportCommand sets the end one day later.
        outcome.start = timeline.m_start;
        outcome.node = static_cast<uint32_t>(timeline.m_selectedNode);
        return true;
    }
    default:
        return true;
    }
}

bool CDvgDoc::RunReportCommand(UINT id) {
    const ReportCommandInfo* info = FindReportCommand(id);
    if (!info)
        return false;
    // Checked before any dialog opens, so a refused user gets the message and is asked nothing.
    if (!ReportCommandAllowed(*info, g_fullAccess != 0, g_loginRestriction)) {
        DvgMessageBox(IDS_NO_ACCESS, MB_OK | MB_ICONWARNING);
        return false;
    }
    // What the dialogs would start from: the range dialog is preset from the request's times.
    ReportDialogOutcome outcome;
    outcome.start = m_request.start;
    outcome.end = m_request.end;
    // Serves as the end of the range when command 32920 asks for all data.
    outcome.now = int32_t(DvgTime());
    ReportRequest request, second;
    bool hasSecond = false;
    switch (info->dialog) {
    case ReportDialog::Options:
        // The presets go in before the dialog so that it starts from them. FinishReportCommand
        // runs after it because it overwrites fields that the dialog may have changed; Cancel
        // leaves before that and opens nothing.
        BeginReportCommand(id, m_request, request, second);
        if (!EditReportOptions(request, 0))
            return false;
        FinishReportCommand(id, outcome, request, second, hasSecond);
        break;
    case ReportDialog::Node:
    case ReportDialog::Range:
    case ReportDialog::Timeline:
    case ReportDialog::TimelineSites:
        BeginReportCommand(id, m_request, request, second);
        if (!RunNodeOrTimeDialog(static_cast<int>(info->dialog), request, outcome))
            return false;
        FinishReportCommand(id, outcome, request, second, hasSecond);
        break;
    default:
        // Without a dialog, both steps run in one call.
        DefaultReportRequest(id, m_request, outcome, request, second, hasSecond);
        break;
    }
    // The second request is passed on only when FinishReportCommand asked for it;
    // BeginReportCommand resets second in any case, so its contents alone say nothing.
    return OpenReport(request, hasSecond ? &second : nullptr);
}

// The result is dropped: a cancelled or refused command simply opens no report.
void CDvgDoc::OnReportCommand(UINT id) { RunReportCommand(id); }

void CDvgDoc::OnReportWizard() {
    CWizRep wizard;
    if (wizard.DoModal() == IDOK) OpenReport(wizard.m_request);
}
