/*
 * Shows one schedule record at a time in a single set of controls; m_current names the record they
 * belong to. List rows and m_schedules share their indexes, so the list must keep insertion order.
 * A change of row goes through ShowSelection, which has TakeCurrent carry the controls into the
 * old record before it loads the new one; m_current at -1 skips the first half. LoadSchedules has
 * to run before the dialog opens, since OnInitDialog fills the list from m_schedules, and
 * SaveSchedules stores the records without reading the controls.
 */
#include "dialogs/prefs/schedule_page.h"

#include <ctime>

#include "client/schedule_request.h"
#include "client/write_lock.h"
#include "dialogs/prefs/alert_page.h"
#include "dialogs/prefs/schedule_rules.h"
#include "dialogs/report/naming_dialogs.h"
#include "dialogs/report/node_dialogs.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

bool (*g_scheduleOptionsEditor)(ReportRequest& request, uint32_t disableMask) = nullptr;
const DVGReportData* (*g_mainViewReportHook)() = nullptr;

namespace {
// More schedules than a service ever has: a count beyond it is not believed.
constexpr uint32_t kMaxSchedules = 4096;
// The parts of the report options dialog that a schedule has no use for.
constexpr uint32_t kScheduleOptionsMask = 0x02;

const DVGReportData* MainViewReport() { return g_mainViewReportHook ? g_mainViewReportHook() : nullptr; }
}  // namespace

BEGIN_MESSAGE_MAP(CpgReportSchedule, CPropertyPage)
    ON_LBN_SELCHANGE(IDC_SCHED_LIST, OnSelChange)
    ON_BN_CLICKED(IDC_SCHED_ENABLE, OnEnable)
    ON_BN_CLICKED(IDC_SCHED_DAILY, OnDaily)
    ON_BN_CLICKED(IDC_SCHED_WEEKLY, OnWeekly)
    ON_BN_CLICKED(IDC_SCHED_MONTHLY, OnMonthly)
    ON_BN_CLICKED(IDC_SCHED_BY_EMAIL, OnByEmail)
    ON_BN_CLICKED(IDC_SCHED_AS_FILE, OnAsFile)
    ON_BN_CLICKED(IDC_SCHED_NEW, OnNew)
    ON_BN_CLICKED(IDC_SCHED_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_SCHED_RENAME, OnRename)
    ON_BN_CLICKED(IDC_SCHED_DELETE, OnDelete)
END_MESSAGE_MAP()

CpgReportSchedule::CpgReportSchedule() : CPropertyPage(IDD_SCHEDULE_PAGE) {}

// Walks the service's schedules by id: a record goes in with the id of the one before, 0 for the
// first, and comes back as the next. A failed call ends the walk and keeps what was read.
void CpgReportSchedule::LoadSchedules() {
    m_schedules.clear();
    m_current = -1;
    uint32_t n = CountSchedules();
    if (n > kMaxSchedules) n = kMaxSchedules;
    uint32_t previous = 0;
    for (uint32_t i = 0; i < n; ++i) {
        auto schedule = std::make_unique<ScheduleRecord>();
        ResetScheduleRecord(*schedule);
        // Has to follow the reset, which clears the id; otherwise each call would start from 0
        // again.
        schedule->id = previous;
        if (!GetNextSchedule(*schedule)) break;
        previous = schedule->id;
        m_schedules.push_back(std::move(schedule));
    }
}

// A page that was never opened cannot have altered a record, so nothing is stored then. Otherwise
// every record is stored, changed or not, under one lock; without the lock none is.
void CpgReportSchedule::SaveSchedules() {
    if (!m_shown || m_schedules.empty()) return;
    if (!theWriteLock.Lock(nullptr)) return;
    for (auto& schedule : m_schedules) StoreSchedule(*schedule);
    theWriteLock.Unlock();
}

ScheduleRecord* CpgReportSchedule::Current() const {
    return m_current >= 0 && size_t(m_current) < m_schedules.size() ? m_schedules[size_t(m_current)].get() : nullptr;
}

void CpgReportSchedule::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Radio(dx, IDC_SCHED_DAILY, m_rhythmChoice);
    DDX_Text(dx, IDC_SCHED_TYPE, m_reportType);
    DDX_Check(dx, IDC_SCHED_ENABLE, m_enabled);
    DDX_Text(dx, IDC_SCHED_DESCRIPTION, m_description);
    DDX_Radio(dx, IDC_SCHED_BY_EMAIL, m_deliveryChoice);
    DDX_Text(dx, IDC_SCHED_ADDRESS, m_address);
    // The record holds 63 characters: a longer address is refused, not cut.
    DDV_MaxChars(dx, m_address, kScheduleAddressMax);
    DDX_CBIndex(dx, IDC_SCHED_DAY, m_dayIndex);
    DDX_CBIndex(dx, IDC_SCHED_WEEKDAY, m_weekdayIndex);
    DDX_Text(dx, IDC_SCHED_MEMO, m_memo);
}

BOOL CpgReportSchedule::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_timeControl = GetDlgItemHwnd(IDC_SCHED_TIME);
    HWND weekdays = GetDlgItemHwnd(IDC_SCHED_WEEKDAY);
    // A combo position is what TakeCurrent stores, so the order of filling matters: Sunday at 0
    // goes into the record as 0, while the 1st, also at 0, goes in as 1.
    for (const char* name : kWeekdayNames) ::SendMessageA(weekdays, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    HWND days = GetDlgItemHwnd(IDC_SCHED_DAY);
    for (int day = 1; day <= 31; ++day)
        ::SendMessageA(days, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(DayOfMonthText(day).c_str()));
    HWND list = GetDlgItemHwnd(IDC_SCHED_LIST);
    for (auto& schedule : m_schedules) {
        std::string title = FieldText(schedule->title, sizeof schedule->title);
        LRESULT i = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        if (i >= 0) ::SendMessageA(list, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(schedule.get()));
    }
    // m_current may still hold a row from an earlier opening. At -1 ShowSelection skips the
    // transfer, which would write the freshly made controls over that schedule.
    m_current = -1;
    if (!m_schedules.empty()) ::SendMessageA(list, LB_SETCURSEL, 0, 0);
    ShowSelection();
    m_shown = true;
    return TRUE;
}

// Carries the controls into the current record whole or not at all: the checks come before the
// first assignment. Without a current record there is nothing to take and the answer is true.
bool CpgReportSchedule::TakeCurrent() {
    m_refused = false;
    ScheduleRecord* s = Current();
    if (!s) return true;
    bool ok = UpdateData(true);
    if (ok && m_address.empty()) {
        DvgMessageBox(m_deliveryChoice == 1 ? IDS_FILE_NAME_EMPTY : IDS_EMAIL_EMPTY, MB_OK | MB_ICONEXCLAMATION);
        ::SetFocus(GetDlgItemHwnd(IDC_SCHED_ADDRESS));
        ok = false;
    }
    // The user may already have clicked another row; the highlight returns to m_current so that it
    // matches the controls, which still show the refused input.
    if (!ok) {
        ::SendMessageA(GetDlgItemHwnd(IDC_SCHED_LIST), LB_SETCURSEL, WPARAM(m_current), 0);
        m_refused = true;
        return false;
    }
    s->enabled = m_enabled ? 1 : 0;
    // Position 2 becomes 3, monthly. The day tests below look at the rhythm just set, so the order
    // matters; a daily schedule keeps its old day, and an empty combo (-1) counts as its first
    // entry.
    if (m_rhythmChoice >= 0 && m_rhythmChoice <= 2) s->rhythm = uint32_t(m_rhythmChoice) + kRhythmDaily;
    if (s->rhythm == kRhythmWeekly)
        s->day = uint32_t(m_weekdayIndex < 0 ? 0 : m_weekdayIndex);
    else if (s->rhythm == kRhythmMonthly)
        s->day = uint32_t(m_dayIndex < 0 ? 0 : m_dayIndex) + 1;
    GetControlMinutes(m_timeControl, s->time);
    s->delivery = m_deliveryChoice == 1 ? kDeliverFile : kDeliverEmail;
    CopyField(s->target, sizeof s->target, m_address);
    return true;
}

void CpgReportSchedule::ShowSelection() {
    if (!TakeCurrent()) return;
    LRESULT sel = ::SendMessageA(GetDlgItemHwnd(IDC_SCHED_LIST), LB_GETCURSEL, 0, 0);
    m_current = sel >= 0 && size_t(sel) < m_schedules.size() ? int(sel) : -1;
    ScheduleRecord* s = Current();
    if (!s) {
        m_enabled = 0;
        m_description = LoadResString(IDS_SCHEDULE_NONE);
        m_reportType = LoadResString(IDS_REPORT_TYPE_LABEL) + ": " + m_description;
        UpdateData(false);
        ApplyEnabling(false);
        EnableRowButtons(false);
        return;
    }
    m_enabled = s->enabled ? 1 : 0;
    if (s->rhythm >= kRhythmDaily && s->rhythm <= kRhythmMonthly) m_rhythmChoice = int(s->rhythm - kRhythmDaily);
    // The day means 0 to 6 for weekly and 1 to 31 for monthly. A monthly 15 selects index 14 and
    // leaves the weekday at 0; a day out of range falls back to the first entry.
    m_weekdayIndex = s->rhythm == kRhythmWeekly && s->day <= 6 ? int(s->day) : 0;
    m_dayIndex = s->rhythm == kRhythmMonthly && s->day >= 1 && s->day <= 31 ? int(s->day) - 1 : 0;
    SetControlMinutes(m_timeControl, s->time);
    if (s->delivery == kDeliverEmail)
        ShowEmailDelivery();
    else if (s->delivery == kDeliverFile)
        ShowFileDelivery();
    // Must follow the delivery call, which puts its own proposal into m_address; the stored target
    // replaces it before UpdateData shows it.
    m_address = FieldText(s->target, sizeof s->target);
    m_description = ReportCommandName(s->commandId);
    m_reportType = LoadResString(IDS_REPORT_TYPE_LABEL) + ": " + m_description;
    UpdateData(false);
    ApplyRhythm();
    ApplyEnabling(m_enabled != 0);
    EnableRowButtons(true);
}

// Keeps the row number, not the record, so a caller about to remove the last row moves the
// selection first. Dropping m_current makes ShowSelection load the row afresh instead of writing
// the controls into it.
void CpgReportSchedule::RebuildList() {
    HWND list = GetDlgItemHwnd(IDC_SCHED_LIST);
    LRESULT sel = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (auto& schedule : m_schedules) {
        std::string title = FieldText(schedule->title, sizeof schedule->title);
        LRESULT i = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
        if (i >= 0) ::SendMessageA(list, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(schedule.get()));
    }
    ::SendMessageA(list, LB_SETCURSEL, WPARAM(sel), 0);
    m_current = -1;
    ShowSelection();
}

void CpgReportSchedule::ApplyEnabling(bool enabled) {
    for (int id : {IDC_SCHED_DAILY, IDC_SCHED_WEEKLY, IDC_SCHED_MONTHLY, IDC_SCHED_WEEKDAY, IDC_SCHED_DAY,
                   IDC_SCHED_TIME, IDC_SCHED_BY_EMAIL, IDC_SCHED_AS_FILE, IDC_SCHED_ADDRESS, IDC_SCHED_EDIT})
        ::EnableWindow(GetDlgItemHwnd(id), enabled);
    // With enabled true the loop has switched on both day combos; the rhythm comes after it to
    // leave on just the fitting one, or neither for daily.
    ApplyRhythm();
}

void CpgReportSchedule::ApplyRhythm() {
    ::EnableWindow(GetDlgItemHwnd(IDC_SCHED_WEEKDAY), m_rhythmChoice == 1);
    ::EnableWindow(GetDlgItemHwnd(IDC_SCHED_DAY), m_rhythmChoice == 2);
}

void CpgReportSchedule::EnableRowButtons(bool on) {
    for (int id : {IDC_SCHED_ENABLE, IDC_SCHED_DELETE, IDC_SCHED_RENAME}) ::EnableWindow(GetDlgItemHwnd(id), on);
}

// The delivery handlers load only the controls they change, so that what was typed elsewhere
// for the schedule stays until it is taken over.
void CpgReportSchedule::ShowEmailDelivery() {
    m_deliveryChoice = 0;
    m_address.clear();
    m_memo = LoadResString(IDS_SMTP_MEMO);
    SetDlgItemText(IDC_SCHED_ADDRESS_LABEL, LoadResString(IDS_EMAIL_LABEL) + ":");
    CheckRadioButton(m_hWnd, IDC_SCHED_BY_EMAIL, IDC_SCHED_AS_FILE, IDC_SCHED_BY_EMAIL);
    SetDlgItemText(IDC_SCHED_ADDRESS, m_address);
    SetDlgItemText(IDC_SCHED_MEMO, m_memo);
}

void CpgReportSchedule::ShowFileDelivery() {
    m_deliveryChoice = 1;
    ScheduleRecord* s = Current();
    // ShowSelection has set m_current by now, so the proposal fits the new row: top sites give
    // c:\TopSite.txt. With no record, command 0 gives c:\Report.txt.
    m_address = ScheduleFileName(s ? s->commandId : 0);
    m_memo = LoadResString(IDS_FILE_MEMO);
    SetDlgItemText(IDC_SCHED_ADDRESS_LABEL, LoadResString(IDS_FILE_LABEL) + ":");
    CheckRadioButton(m_hWnd, IDC_SCHED_BY_EMAIL, IDC_SCHED_AS_FILE, IDC_SCHED_AS_FILE);
    SetDlgItemText(IDC_SCHED_ADDRESS, m_address);
    SetDlgItemText(IDC_SCHED_MEMO, m_memo);
}

void CpgReportSchedule::OnSelChange() { ShowSelection(); }

void CpgReportSchedule::OnEnable() {
    if (UpdateData(true)) ApplyEnabling(m_enabled != 0);
}

void CpgReportSchedule::OnDaily() {
    m_rhythmChoice = 0;
    ApplyRhythm();
}

void CpgReportSchedule::OnWeekly() {
    m_rhythmChoice = 1;
    ApplyRhythm();
}

void CpgReportSchedule::OnMonthly() {
    m_rhythmChoice = 2;
    ApplyRhythm();
}

void CpgReportSchedule::OnByEmail() { ShowEmailDelivery(); }
void CpgReportSchedule::OnAsFile() { ShowFileDelivery(); }

void CpgReportSchedule::OnNew() {
    CNewReportDlg dlg(this);
    if (dlg.DoModal() != IDOK) return;
    auto schedule = std::make_unique<ScheduleRecord>();
    bool known = MakeNewSchedule(*schedule, dlg.m_commandId, dlg.m_title, int32_t(time(nullptr)));
    if (!known) {
        DvgMessageBox(IDS_UNRECOGNIZED_COMMAND, MB_OK | MB_ICONSTOP);
    } else if (IsBlockedListCommand(dlg.m_commandId)) {
        SelectReportNode(schedule->request, MainViewReport());
        MakeBlockedListRange(schedule->request);
    }
    // Taken before the move empties schedule; the record is on the heap, so the pointer survives
    // growth of the vector.
    ScheduleRecord* added = schedule.get();
    m_schedules.push_back(std::move(schedule));
    HWND list = GetDlgItemHwnd(IDC_SCHED_LIST);
    std::string title = FieldText(added->title, sizeof added->title);
    LRESULT i = ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title.c_str()));
    if (i >= 0) {
        ::SendMessageA(list, LB_SETITEMDATA, WPARAM(i), reinterpret_cast<LPARAM>(added));
        ::SendMessageA(list, LB_SETCURSEL, WPARAM(i), 0);
    }
    // LB_SETCURSEL sends no LBN_SELCHANGE, hence the direct call. If the old row's input is
    // refused, the highlight goes back there and the new schedule stays in the list.
    ShowSelection();
}

void CpgReportSchedule::OnEdit() {
    ScheduleRecord* s = Current();
    if (!s) return;
    ReportRequest& r = s->request;
    // The fixed words are set before the dialog and stay after Cancel; the range and the all-data
    // bit wait for OK.
    if (s->commandId == kCmdIpTable) {
        r.colorScheme = 1;
        r.flagsB = 0x10000 | (r.flagsB & RQB_ALL_DATA);
        r.reportKind = 3;
        r.subMode = 1;
        CSelectTimeRangeDlg range(this);
        range.m_since = r.start;
        range.m_until = r.end;
        range.m_allData = (r.flagsB & RQB_ALL_DATA) != 0;
        if (range.DoModal() == IDOK) {
            r.start = range.m_since;
            r.end = range.m_until;
            r.flagsB = 0x10000 | (range.m_allData ? RQB_ALL_DATA : 0);
        }
    } else if (IsBlockedListCommand(s->commandId)) {
        r.flagsA = s->commandId == kCmdBlockedUsers ? 0x6 : 0x4;
        r.flagsB = 0x40000;
        r.colorScheme = 1;
        r.subMode = 1;
        SelectReportNode(r, MainViewReport());
        r.reportKind = 8;
        // Gives the same result when repeated at a later edit: end is 0 afterwards, so a start of
        // -86400 stays -86400.
        MakeBlockedListRange(r);
    } else if (g_scheduleOptionsEditor) {
        g_scheduleOptionsEditor(r, kScheduleOptionsMask);
    }
    NormaliseScheduleRequest(s->commandId, r);
}

void CpgReportSchedule::OnRename() {
    ScheduleRecord* s = Current();
    if (!s) return;
    CRenameDlg dlg(this);
    std::string title = FieldText(s->title, sizeof s->title);
    dlg.m_title = title;
    if (dlg.DoModal() != IDOK || dlg.m_title == title) return;
    CopyField(s->title, sizeof s->title, dlg.m_title);
    RebuildList();
}

void CpgReportSchedule::OnDelete() {
    ScheduleRecord* s = Current();
    if (!s) return;
    // A schedule made here and never stored is not known to the service.
    bool stored = s->id != 0;
    // Without the lock nothing is removed. If DeleteSchedule fails, the row stays and the lock is
    // still released at the end.
    if (stored && !theWriteLock.Lock(nullptr)) return;
    if (!stored || DeleteSchedule(s->id)) {
        HWND list = GetDlgItemHwnd(IDC_SCHED_LIST);
        size_t index = size_t(m_current);
        // RebuildList restores the row number: deleting index 2 of three first moves the selection
        // to 1, while deleting index 0 lets the next schedule slide into the selected row.
        if (index + 1 == m_schedules.size() && index > 0)
            ::SendMessageA(list, LB_SETCURSEL, WPARAM(index - 1), 0);
        // Frees the record, so s is dead from here on.
        m_schedules.erase(m_schedules.begin() + std::ptrdiff_t(index));
        m_current = -1;
        RebuildList();
    }
    if (stored) theWriteLock.Unlock();
}

// Brings the last edits into the record when the page is left; FALSE makes a property sheet stay
// on the page until the input is accepted.
BOOL CpgReportSchedule::OnKillActive() { return TakeCurrent(); }
