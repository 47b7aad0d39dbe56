// The "Alerts" page of the Options sheet: the service's fixed alerts, enabled and configured one
// at a time. Loaded once after the login, stored in full under the write lock at every save of
// the preferences once the page has been shown.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

#include "client/alert_record.h"
#include "framework/property_sheet.h"

// The minutes after midnight a time control shows, and showing them on today's date.
bool GetControlMinutes(HWND timeControl, uint32_t& minutes);
void SetControlMinutes(HWND timeControl, uint32_t minutes);

class CpgAlert : public CPropertyPage {
public:
    CpgAlert();

    std::vector<AlertRecord> m_alerts;  // in the service's order
    int m_current = -1;                 // the alert whose values the controls hold
    bool m_shown = false;
    bool m_refused = false;

    // Exchanged values.
    int m_enabled = 0;
    int m_type = 0;  // 0 at an interval, 1 every day
    double m_threshold = 0;
    std::string m_email;
    int m_interval = 1;

    void LoadAlerts();
    void SaveAlerts();

    BOOL OnInitDialog() override;
    BOOL OnKillActive() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void ShowSelection();
    // Reads the controls into the current alert; false (and the alert selected again) when a
    // check refused.
    bool TakeCurrent();
    void ApplyEnabling();
    void OnSelChange();
    void OnEnable();
    DECLARE_MESSAGE_MAP()
};
