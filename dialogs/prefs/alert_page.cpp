#include "dialogs/prefs/alert_page.h"

#include <cstring>
#include <ctime>

#include "app/settings.h"
#include "client/alert_request.h"
#include "client/write_lock.h"
#include "controls/validate/validate.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "res/resource.h"

namespace {
// More alerts than a service ever has: a count beyond it is not believed.
constexpr uint32_t kMaxAlerts = 4096;
constexpr int kEmailMax = 60;

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }
}  // namespace

bool GetControlMinutes(HWND timeControl, uint32_t& minutes) {
    tm t{};
    if (!timeControl || ::SendMessageA(timeControl, CWM_VALIDATE_GETTIME, 0, reinterpret_cast<LPARAM>(&t)) != 0)
        return false;
    if (t.tm_hour < 0 || t.tm_hour > 23 || t.tm_min < 0 || t.tm_min > 59) return false;
    minutes = uint32_t(t.tm_hour * 60 + t.tm_min);
    return true;
}

void SetControlMinutes(HWND timeControl, uint32_t minutes) {
    if (!timeControl) return;
    minutes %= 24 * 60;
    time_t now = time(nullptr);
    tm t{};
    if (const tm* local = localtime(&now)) t = *local;
    t.tm_hour = int(minutes / 60);
    t.tm_min = int(minutes % 60);
    t.tm_sec = 0;
    ::SendMessageA(timeControl, CWM_VALIDATE_SETTIME, 0, reinterpret_cast<LPARAM>(&t));
}

BEGIN_MESSAGE_MAP(CpgAlert, CPropertyPage)
    ON_LBN_SELCHANGE(IDC_ALERT_LIST, OnSelChange)
    ON_BN_CLICKED(IDC_ALERT_ENABLE, OnEnable)
END_MESSAGE_MAP()

CpgAlert::CpgAlert() : CPropertyPage(IDD_ALERTS_PAGE) {}

void CpgAlert::LoadAlerts() {
    m_alerts.clear();
    m_current = -1;
    uint32_t n = CountAlerts();
    if (n > kMaxAlerts) n = kMaxAlerts;
    uint32_t previous = 0;
    for (uint32_t i = 0; i < n; ++i) {
        AlertRecord alert{};
        alert.id = previous;
        if (!GetNextAlert(alert)) break;
        m_alerts.push_back(alert);
        previous = alert.id;
    }
}

void CpgAlert::SaveAlerts() {
    if (!g_fullAccess || !m_shown || m_alerts.empty()) return;
    if (!theWriteLock.Lock(nullptr)) return;
    for (const AlertRecord& alert : m_alerts) StoreAlert(alert);
    theWriteLock.Unlock();
}

void CpgAlert::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Check(dx, IDC_ALERT_ENABLE, m_enabled);
    DDX_Radio(dx, IDC_ALERT_AT_INTERVAL, m_type);
    // The interval and the threshold count only for an alert checked at an interval: a daily
    // alert keeps whatever the service gave them.
    bool checked = m_type != 1;
    DDX_Text(dx, IDC_ALERT_THRESHOLD, m_threshold);
    if (checked) DDV_MinMaxDouble(dx, m_threshold, 0, 24);
    DDX_Text(dx, IDC_ALERT_EMAIL, m_email);
    DDV_MaxChars(dx, m_email, kEmailMax);
    DDX_Text(dx, IDC_ALERT_INTERVAL, m_interval);
    if (checked) DDV_MinMaxInt(dx, m_interval, 1, 24);
}

BOOL CpgAlert::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    HWND list = GetDlgItemHwnd(IDC_ALERT_LIST);
    for (AlertRecord& alert : m_alerts) {
        std::string text = Text(alert.text, sizeof alert.text);
        LRESULT i = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (i >= 0) ::SendMessageA(list, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(&alert));
    }
    m_current = -1;
    if (!m_alerts.empty()) ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowSelection();
    m_shown = true;
    return TRUE;
}

bool CpgAlert::TakeCurrent() {
    m_refused = false;
    if (m_current < 0 || size_t(m_current) >= m_alerts.size()) return true;
    bool ok = UpdateData(true);
    if (ok && m_email.empty()) {
        DvgMessageBox(IDS_EMAIL_EMPTY, MB_OK | MB_ICONEXCLAMATION);
        ::SetFocus(GetDlgItemHwnd(IDC_ALERT_EMAIL));
        ok = false;
    }
    if (!ok) {
        ::SendMessageA(GetDlgItemHwnd(IDC_ALERT_LIST), LB_SETCURSEL, WPARAM(m_current), 0);
        m_refused = true;
        return false;
    }
    AlertRecord& a = m_alerts[size_t(m_current)];
    a.enabled = m_enabled ? 1 : 0;
    a.type = m_type == 1 ? 1 : 0;
    if (a.type == 0) {
        GetControlMinutes(GetDlgItemHwnd(IDC_ALERT_FROM), a.windowStart);
        GetControlMinutes(GetDlgItemHwnd(IDC_ALERT_TO), a.windowEnd);
        a.interval = uint32_t(m_interval);
        a.threshold = m_threshold;
    } else {
        GetControlMinutes(GetDlgItemHwnd(IDC_ALERT_DAILY_TIME), a.dailyTime);
    }
    std::memset(a.email, 0, sizeof a.email);
    std::memcpy(a.email, m_email.data(), m_email.size() < sizeof a.email ? m_email.size() : sizeof a.email - 1);
    return true;
}

void CpgAlert::ShowSelection() {
    if (!TakeCurrent()) return;
    HWND list = GetDlgItemHwnd(IDC_ALERT_LIST);
    LRESULT sel = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    m_current = sel >= 0 && size_t(sel) < m_alerts.size() ? int(sel) : -1;
    if (m_current < 0) {
        m_enabled = 0;
        ::EnableWindow(GetDlgItemHwnd(IDC_ALERT_ENABLE), FALSE);
        ApplyEnabling();
        return;
    }
    const AlertRecord& a = m_alerts[size_t(m_current)];
    ::EnableWindow(GetDlgItemHwnd(IDC_ALERT_ENABLE), TRUE);
    m_type = a.type == 1 ? 1 : 0;
    m_enabled = a.enabled ? 1 : 0;
    m_interval = int(a.interval);
    m_threshold = a.threshold;
    m_email = Text(a.email, sizeof a.email);
    SetControlMinutes(GetDlgItemHwnd(IDC_ALERT_FROM), a.windowStart);
    SetControlMinutes(GetDlgItemHwnd(IDC_ALERT_TO), a.windowEnd);
    SetControlMinutes(GetDlgItemHwnd(IDC_ALERT_DAILY_TIME), a.dailyTime);
    UpdateData(false);
    ApplyEnabling();
}

void CpgAlert::ApplyEnabling() {
    bool on = m_current >= 0 && m_enabled;
    for (int id : {IDC_ALERT_AT_INTERVAL, IDC_ALERT_FROM, IDC_ALERT_TO, IDC_ALERT_INTERVAL, IDC_ALERT_THRESHOLD,
                   IDC_ALERT_EMAIL})
        ::EnableWindow(GetDlgItemHwnd(id), on);
    bool daily = on && m_type == 1;
    for (int id : {IDC_ALERT_DAILY, IDC_ALERT_DAILY_TIME}) ::EnableWindow(GetDlgItemHwnd(id), daily);
}

void CpgAlert::OnSelChange() { ShowSelection(); }

void CpgAlert::OnEnable() {
    if (UpdateData(true)) ApplyEnabling();
}

BOOL CpgAlert::OnKillActive() { return TakeCurrent(); }
