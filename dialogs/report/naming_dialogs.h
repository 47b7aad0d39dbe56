// Single-question report dialogs: which follow-up report a double-click opens, the title and
// kind of a new scheduled report, and a new title.
//
//   CReportTypeDlg ask(prefs.defaultReportType);
//   if (ask.DoModal() == IDOK) prefs.defaultReportType = ask.m_defaultReportType;
//
//   CNewReportDlg add;
//   if (add.DoModal() == IDOK) NewSchedule(add.m_title, add.m_commandId);
#pragma once
#include <winsock2.h>  // before windows.h, as the request families need it
#include <cstdint>
#include <string>

#include "framework/dialog.h"

// The whole preferences save with the chosen DefaultReportType (the preferences sheet sits above
// this library); set at start-up. Null: only the key is written.
extern void (*g_saveReportType)(int defaultReportType, const char* file);

// DefaultReportType: 0 ask each time, 1 Timeline, 2 Detail.
class CReportTypeDlg : public CDialog {
public:
    explicit CReportTypeDlg(int defaultReportType, CWnd* parent = nullptr);

    int m_reportChoice = 0;    // 0 Timeline, 1 Detail
    int m_doNotAsk = 0;
    int m_defaultReportType;   // after OK: what was stored

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The profile file the choice is saved to.
    static const char* s_configFile;

protected:
    void ShowPicture();
    DECLARE_MESSAGE_MAP()
};

class CNewReportDlg : public CDialog {
public:
    explicit CNewReportDlg(CWnd* parent = nullptr);

    std::string m_title;    // at most 31 characters
    uint32_t m_commandId = 0;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    // The report commands offered, in this order.
    static const uint32_t kCommands[8];

protected:
    void OnKindChange();
    DECLARE_MESSAGE_MAP()
};

class CRenameDlg : public CDialog {
public:
    explicit CRenameDlg(CWnd* parent = nullptr);

    std::string m_title;  // at most 32 characters

    void DoDataExchange(CDataExchange* dx) override;
};

// The name of a report command: its string up to the first newline ("Top Sites\nTop Sites"
// gives "Top Sites"); empty for an id without a string.
std::string ReportCommandName(uint32_t commandId);
