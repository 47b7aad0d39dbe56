// Small report dialogs that complete a ReportRequest: the node of a detail, access-log or block
// report with its time range ("Select Node"), the day and node of a timeline, a time range.
// Each is built on the caller's stack, run modally and read back.
//
//   ReportRequest request = ...;                       // the command's defaults
//   if (SelectReportNode(request, currentData)) OpenReport(request);
//
//   CSelectTimeRangeDlg range;
//   range.m_since = request.start; range.m_until = request.end;
//   if (range.DoModal() == IDOK) ... range.m_since, range.m_until, range.m_allData
#pragma once
#include <winsock2.h>  // before windows.h, as the request families need it
#include <cstdint>

#include "client/report_request.h"
#include "dialogs/report/dialog_layout.h"
#include "framework/dialog.h"

class DVGReportData;

// Sort orders of the access log, as its sub-mode.
enum AccessLogOrder { kOrderTime, kOrderUserTime, kOrderUserCategorySite, kOrderUserSite, kOrderSiteUser,
                      kOrderCategorySiteUser };

class CSelectNodeDlg : public CDialog {
public:
    explicit CSelectNodeDlg(CWnd* parent = nullptr);

    bool m_accessLogMode = false;  // report kind 7
    bool m_mailMode = false;       // report kind 14
    bool m_detail = false;
    int m_sortOrder = kOrderTime;
    bool m_siteSelection = false;  // the node to choose is a site
    int32_t m_since = 0, m_until = 0;  // 0 or less: relative to now
    const DVGReportData* m_current = nullptr;  // the report now shown, or none
    int m_selectedNode = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnAdvanced();
    void FillNodes();
    DECLARE_MESSAGE_MAP()

private:
    CDialogCollapse m_layout;
};

// Runs "Select Node" for the request; after OK the request carries the node, the range and, for
// access logs and mail reports, the detail and order choices. False after Cancel.
bool SelectReportNode(ReportRequest& request, const DVGReportData* current);

class CTimelineReportDlg : public CDialog {
public:
    explicit CTimelineReportDlg(CWnd* parent = nullptr);

    int m_dayChoice = 0;        // 0 last 24 hours, 1 day starting
    int32_t m_start = 0;
    bool m_userList = false;    // the sites timeline: choose the user
    int m_selectedNode = 0;     // 0 for the all-entry

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnDayChoice();
    DECLARE_MESSAGE_MAP()
};

class CSelectTimeRangeDlg : public CDialog {
public:
    explicit CSelectTimeRangeDlg(CWnd* parent = nullptr);

    int32_t m_since = 0, m_until = 0;
    bool m_allData = false;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnAllData();
    DECLARE_MESSAGE_MAP()
};
