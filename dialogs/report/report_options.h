// The "Report" options dialog of the report commands, the view's Configure and the schedule
// page, with the two small dialogs it and the wizard open ("Choose Baseline", "Set Cost") and
// the preferences that remember their values.
//
//   ReportRequest request = ...;                 // command id and defaults set by the caller
//   if (EditReportOptions(request, 0)) OpenReport(request);
//
// The mapping between the request and the dialog's choices is report_options_core.h.
#pragma once
#include <winsock2.h>  // before windows.h, as the request families need it
#include <cstdint>
#include <string>

#include "client/report_request.h"
#include "dialogs/report/dialog_layout.h"
#include "dialogs/report/report_options_core.h"
#include "framework/dialog.h"

// Runs the dialog for the request with the caller's disable mask; true after OK (the request
// rewritten), false after Cancel (only the command's own changes made before the dialog).
bool EditReportOptions(ReportRequest& request, uint32_t disableMask);

// The report name of a command's string, up to its first newline, in one shared buffer of 256
// characters that the next call overwrites; "" for an id without a string.
const char* LoadReportName(uint32_t commandId);

int ReadDefaultBaseCode();
void WriteDefaultBaseCode(int code);
int32_t ReadDefaultBaseDate();
void WriteDefaultBaseDate(int32_t date);  // 0 or less: now
double ReadDefaultCost();
void WriteDefaultCost(double cost);        // below 0 (or not a number): 0

class CReportDlg : public CDialog {
public:
    explicit CReportDlg(CWnd* parent = nullptr);

    std::string m_title;
    ReportOptions m_options;  // the disable mask, the choices, the ids and the modes

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnDateRange();
    void OnFilterRadio();
    void OnViewRadio();
    void OnIncludeBaseline();
    void OnIncludeCost();
    void OnChooseBaseline();
    void OnSetCost();
    void OnExcludeIntranet();
    void OnMainDestination();
    void OnAllUsers();
    void OnUsersInGroups();
    void OnShowGroups();
    void OnGroupsButton();
    void OnAdvanced();
    DECLARE_MESSAGE_MAP()

private:
    void FillCombos();
    void SetUserGroupChoice(int choice);
    // Enables every control from the mask and the choices now checked.
    void ApplyEnables();
    void ReadChoices();

    CDialogCollapse m_layout;
};

class CChooseBaselineDlg : public CDialog {
public:
    explicit CChooseBaselineDlg(CWnd* parent = nullptr);

    int m_baselineCode = -1;   // 0 previous day, 1 previous week, 2 previous month, 3 a date
    int32_t m_baselineDate = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnCodeRadio();
    DECLARE_MESSAGE_MAP()
};

class CSetCostDlg : public CDialog {
public:
    explicit CSetCostDlg(CWnd* parent = nullptr);

    double m_costPerHour = 0;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
};
