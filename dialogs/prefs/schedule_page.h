// The "Report Schedule" page of the Options sheet: the reports the service produces on its own,
// each with its report request, rhythm, time and delivery. Loaded once after the login;
// deletions reach the service at once, everything else at the next save of the preferences.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "client/schedule_record.h"
#include "framework/property_sheet.h"

class DVGReportData;

// The report options dialog that Edit... runs for most report kinds (request, disabled parts);
// true after OK. Null: the request is left as it is.
extern bool (*g_scheduleOptionsEditor)(ReportRequest& request, uint32_t disableMask);
// The Main View's current report for the node dialog of the blocked lists; null or a null
// answer: none.
extern const DVGReportData* (*g_mainViewReportHook)();

class CpgReportSchedule : public CPropertyPage {
public:
    CpgReportSchedule();

    std::vector<std::unique_ptr<ScheduleRecord>> m_schedules;  // in the service's order
    int m_current = -1;
    HWND m_timeControl = nullptr;
    bool m_shown = false;

    // Exchanged values.
    int m_rhythmChoice = 0;  // 0 daily, 1 weekly, 2 monthly
    std::string m_reportType;
    int m_enabled = 0;
    std::string m_description;
    int m_deliveryChoice = 0;  // 0 e-mail, 1 file
    std::string m_address;
    int m_dayIndex = 0;
    int m_weekdayIndex = 0;
    std::string m_memo;
    bool m_refused = false;

    void LoadSchedules();
    void SaveSchedules();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* dx) override;

    ScheduleRecord* Current() const;

protected:
    void ShowSelection();
    bool TakeCurrent();
    void RebuildList();
    void ApplyEnabling(bool enabled);
    void ApplyRhythm();
    void ShowEmailDelivery();
    void ShowFileDelivery();
    void EnableRowButtons(bool on);

    void OnSelChange();
    void OnEnable();
    void OnDaily();
    void OnWeekly();
    void OnMonthly();
    void OnByEmail();
    void OnAsFile();
    void OnNew();
    void OnEdit();
    void OnRename();
    void OnDelete();
    DECLARE_MESSAGE_MAP()
};
