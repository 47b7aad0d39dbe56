#include "dialogs/report/report_options.h"

#include <cstring>

#include "app/clock.h"
#include "app/config_file.h"
#include "app/config_names.h"
#include "app/dialog_helpers.h"
#include "app/request_rules.h"
#include "app/settings.h"
#include "client/group_list.h"
#include "dialogs/config/select_groups_dlg.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

namespace {

int32_t Now() { return static_cast<int32_t>(DvgTime()); }

void ExchangeBool(CDataExchange* dx, int id, bool& value) {
    int v = value ? 1 : 0;
    DDX_Check(dx, id, v);
    value = v == 1;
}

void Enable(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

void Show(HWND dialog, int id, bool on) { ::ShowWindow(::GetDlgItem(dialog, id), on ? SW_SHOW : SW_HIDE); }

bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void SetText(HWND dialog, int id, UINT stringId) {
    ::SetDlgItemTextA(dialog, id, LoadResString(stringId).c_str());
}

void Refuse(UINT stringId) {
    DvgMessageBox(LoadResString(stringId).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names and remembered values

const char* LoadReportName(uint32_t commandId) {
    static char name[256];
    std::string text = ReportNameOf(LoadResString(commandId));
    size_t n = std::min(text.size(), sizeof name - 1);
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
    return name;
}

int ReadDefaultBaseCode() {
    return static_cast<int>(ReadConfigLong(kSectionPreferences, kKeyDefaultBaseCode, 0, kConfigFile));
}

void WriteDefaultBaseCode(int code) { WriteConfigLong(kSectionPreferences, kKeyDefaultBaseCode, code, kConfigFile); }

int32_t ReadDefaultBaseDate() {
    return static_cast<int32_t>(ReadConfigLong(kSectionPreferences, kKeyDefaultBaseDate, Now(), kConfigFile));
}

void WriteDefaultBaseDate(int32_t date) {
    WriteConfigLong(kSectionPreferences, kKeyDefaultBaseDate, BaseDateToWrite(date, Now()), kConfigFile);
}

double ReadDefaultCost() { return ReadConfigDouble(kSectionPreferences, kKeyDefaultCost, 10.0, kConfigFile); }

void WriteDefaultCost(double cost) {
    WriteConfigDouble(kSectionPreferences, kKeyDefaultCost, CostToWrite(cost), kConfigFile);
}

// ---------------------------------------------------------------------------------------------
// Report

BEGIN_MESSAGE_MAP(CReportDlg, CDialog)
    ON_BN_CLICKED(IDC_LAST_HOUR, OnDateRange)
    ON_BN_CLICKED(IDC_LAST_DAY, OnDateRange)
    ON_BN_CLICKED(IDC_LAST_WEEK, OnDateRange)
    ON_BN_CLICKED(IDC_LAST_MONTH, OnDateRange)
    ON_BN_CLICKED(IDC_SPECIFIC_RANGE, OnDateRange)
    ON_BN_CLICKED(IDC_FILTER_ALL, OnFilterRadio)
    ON_BN_CLICKED(IDC_FILTER_PRODUCTIVE, OnFilterRadio)
    ON_BN_CLICKED(IDC_FILTER_UNPRODUCTIVE, OnFilterRadio)
    ON_BN_CLICKED(IDC_FILTER_NOT_RATED, OnFilterRadio)
    ON_BN_CLICKED(IDC_FILTER_SPECIFIC, OnFilterRadio)
    ON_BN_CLICKED(IDC_VIEW_BAR_CHART, OnViewRadio)
    ON_BN_CLICKED(IDC_VIEW_TABLE, OnViewRadio)
    ON_BN_CLICKED(IDC_INCLUDE_BASELINE, OnIncludeBaseline)
    ON_BN_CLICKED(IDC_INCLUDE_COST, OnIncludeCost)
    ON_BN_CLICKED(IDC_CHOOSE_BASELINE, OnChooseBaseline)
    ON_BN_CLICKED(IDC_SET_COST, OnSetCost)
    ON_BN_CLICKED(IDC_EXCLUDE_INTRANET, OnExcludeIntranet)
    ON_BN_CLICKED(IDC_MAIN_DESTINATION, OnMainDestination)
    ON_BN_CLICKED(IDC_SHOW_ALL_USERS, OnAllUsers)
    ON_BN_CLICKED(IDC_SHOW_USERS_IN_GROUPS, OnUsersInGroups)
    ON_BN_CLICKED(IDC_SHOW_GROUPS, OnShowGroups)
    ON_BN_CLICKED(IDC_GROUPS_BUTTON, OnGroupsButton)
    ON_BN_CLICKED(IDC_ADVANCED, OnAdvanced)
END_MESSAGE_MAP()

CReportDlg::CReportDlg(CWnd* parent) : CDialog(IDD_REPORT_OPTIONS, parent), m_title(LoadResString(IDS_REPORT_WORD)) {
    m_options.baselineDate = Now();
}

void CReportDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    ReportOptions& o = m_options;
    DDX_Radio(dx, IDC_LAST_HOUR, o.timeChoice);
    DDX_Radio(dx, IDC_VIEW_BAR_CHART, o.viewChoice);
    DDX_Radio(dx, IDC_MEASURE_TIME, o.measureChoice);
    DDX_Radio(dx, IDC_SHOW_ALL_USERS, o.userGroupChoice);
    DDX_Radio(dx, IDC_FILTER_ALL, o.filterChoice);
    DDX_CBItemData(dx, IDC_FILTER_COMBO, o.filterValue);
    ExchangeBool(dx, IDC_EXCLUDE_INTRANET, o.excludeIntranet);
    DDX_CBItemData(dx, IDC_COLOR_COMBO, o.colorScheme);
    ExchangeBool(dx, IDC_MAIN_DESTINATION, o.showMainDestination);
    ExchangeBool(dx, IDC_INCLUDE_BASELINE, o.includeBaseline);
    ExchangeBool(dx, IDC_INCLUDE_COST, o.includeCost);
}

void CReportDlg::FillCombos() {
    HWND filter = GetDlgItemHwnd(IDC_FILTER_COMBO);
    if (m_options.applicationMode) {
        FillComboFromSection(filter, kConfigFile, kSectionTraffics);
        if (::SendMessageA(filter, CB_GETCOUNT, 0, 0) > 0) {
            ::SendMessageA(filter, CB_DELETESTRING, 0, 0);
            std::string all = LoadResString(IDS_FILTER_ALL_APPLICATIONS);
            LRESULT index = ::SendMessageA(filter, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(all.c_str()));
            if (index >= 0) ::SendMessageA(filter, CB_SETITEMDATA, index, static_cast<LPARAM>(-1));
        }
    } else {
        FillCategoryCombo(filter);
    }
    FillComboFromSection(GetDlgItemHwnd(IDC_COLOR_COMBO), kConfigFile, kSectionColoring);
}

void CReportDlg::ApplyEnables() {
    const OptionsEnables e = OptionsEnabled(m_options);
    for (int id : {IDC_LAST_HOUR, IDC_LAST_DAY, IDC_LAST_WEEK, IDC_LAST_MONTH, IDC_SPECIFIC_RANGE})
        Enable(m_hWnd, id, e.timeRadios);
    Enable(m_hWnd, IDC_VIEW_BAR_CHART, e.viewRadios);
    Enable(m_hWnd, IDC_VIEW_TABLE, e.viewRadios);
    Enable(m_hWnd, IDC_SINCE, e.dates);
    Enable(m_hWnd, IDC_UNTIL, e.dates);
    for (int id : {IDC_FILTER_ALL, IDC_FILTER_PRODUCTIVE, IDC_FILTER_UNPRODUCTIVE, IDC_FILTER_NOT_RATED})
        Enable(m_hWnd, id, e.ratingRadios);
    Enable(m_hWnd, IDC_FILTER_SPECIFIC, e.fifthFilter);
    Enable(m_hWnd, IDC_FILTER_COMBO, e.filterCombo);
    for (int id : {IDC_SHOW_ALL_USERS, IDC_SHOW_USERS_IN_GROUPS, IDC_SHOW_GROUPS}) Enable(m_hWnd, id, e.userGroupRadios);
    Enable(m_hWnd, IDC_GROUPS_BUTTON, e.groupsButton);
    Enable(m_hWnd, IDC_INCLUDE_BASELINE, e.includeBaseline);
    Enable(m_hWnd, IDC_CHOOSE_BASELINE, e.chooseBaseline);
    Enable(m_hWnd, IDC_INCLUDE_COST, e.includeCost);
    Enable(m_hWnd, IDC_SET_COST, e.setCost);
    Enable(m_hWnd, IDC_COLOR_COMBO, e.colorCombo);
    Enable(m_hWnd, IDC_EXCLUDE_INTRANET, e.excludeIntranet);
    Enable(m_hWnd, IDC_MAIN_DESTINATION, e.mainDestination);
    Enable(m_hWnd, IDC_MEASURE_TIME, e.measure);
    Enable(m_hWnd, IDC_MEASURE_VOLUME, e.measure);
}

void CReportDlg::ReadChoices() { UpdateData(true); }

BOOL CReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SetWindowTextA(m_hWnd, m_title.c_str());
    FillCombos();
    if (m_options.disableMask & kOptTimeRadios) ::SetWindowTextA(m_hWnd, LoadResString(IDS_CONFIGURE).c_str());
    ApplyViewRule(m_options);
    UpdateData(false);
    ApplyEnables();

    const ReportOptions& o = m_options;
    if (o.trafficReport) {
        SetText(m_hWnd, IDC_VIEW_BAR_CHART, IDS_3D_CHART);
        for (int id : {IDC_MEASURE_BOX, IDC_MEASURE_TIME, IDC_MEASURE_VOLUME}) Show(m_hWnd, id, false);
        if (o.trafficOverview) {
            Show(m_hWnd, IDC_TRAFFIC_IP_RADIO, false);
            Show(m_hWnd, IDC_TRAFFIC_IPX_RADIO, false);
            ::CheckDlgButton(m_hWnd, IDC_TRAFFIC_IP_CHECK, BST_CHECKED);
            ::CheckDlgButton(m_hWnd, IDC_TRAFFIC_IPX_CHECK, BST_CHECKED);
        } else {
            Show(m_hWnd, IDC_TRAFFIC_IP_CHECK, false);
            Show(m_hWnd, IDC_TRAFFIC_IPX_CHECK, false);
            ::CheckRadioButton(m_hWnd, IDC_TRAFFIC_IP_RADIO, IDC_TRAFFIC_IPX_RADIO, IDC_TRAFFIC_IP_RADIO);
        }
    } else {
        for (int id : {IDC_TRAFFIC_BOX, IDC_TRAFFIC_IP_RADIO, IDC_TRAFFIC_IPX_RADIO, IDC_TRAFFIC_IP_CHECK,
                       IDC_TRAFFIC_IPX_CHECK})
            Show(m_hWnd, id, false);
    }
    if (o.utilizationMode) SetText(m_hWnd, IDC_MEASURE_TIME, IDS_MEASURE_UTILIZATION);
    if (o.applicationMode) SetText(m_hWnd, IDC_FILTER_SPECIFIC, IDS_FILTER_APPLICATION);

    m_layout.Collapse(m_hWnd, IDC_ADVANCED, IDC_ADVANCED);

    // The range shown runs from one hour ago to now.
    HWND since = GetDlgItemHwnd(IDC_SINCE), until = GetDlgItemHwnd(IDC_UNTIL);
    int32_t shown = GetDateControlTime(until);
    if (shown == -1) {
        shown = Now();
        SetDateControlTime(until, shown);
    }
    int32_t from = GetDateControlTime(since);
    SetDateControlTime(since, (from == -1 ? shown : from) - 3600);
    return TRUE;
}

void CReportDlg::OnDateRange() {
    ReadChoices();
    ApplyEnables();
}

void CReportDlg::OnFilterRadio() {
    ReadChoices();
    ApplyEnables();
}

void CReportDlg::OnViewRadio() {
    ReadChoices();
    ApplyViewRule(m_options);
    UpdateData(false);
    ApplyEnables();
}

void CReportDlg::OnIncludeBaseline() {
    // The box has already flipped; the choice toggles from what it was.
    bool was = m_options.includeBaseline;
    ReadChoices();
    m_options.includeBaseline = was;
    if (!was)
        ToggleIncludeBaseline(m_options, ReadDefaultBaseCode(), ReadDefaultBaseDate());
    else
        ToggleIncludeBaseline(m_options, m_options.baselineCode, m_options.baselineDate);
    UpdateData(false);
    ApplyEnables();
}

void CReportDlg::OnIncludeCost() {
    bool was = m_options.includeCost;
    ReadChoices();
    m_options.includeCost = was;
    ToggleIncludeCost(m_options, was ? m_options.costPerHour : ReadDefaultCost());
    UpdateData(false);
    ApplyEnables();
}

void CReportDlg::OnChooseBaseline() {
    CChooseBaselineDlg dlg(this);
    dlg.m_baselineCode = m_options.baselineCode;
    dlg.m_baselineDate = m_options.baselineDate;
    if (dlg.DoModal() != IDOK) return;
    m_options.baselineCode = dlg.m_baselineCode;
    m_options.baselineDate = dlg.m_baselineDate;
    WriteDefaultBaseCode(dlg.m_baselineCode);
    WriteDefaultBaseDate(dlg.m_baselineDate);
}

void CReportDlg::OnSetCost() {
    CSetCostDlg dlg(this);
    dlg.m_costPerHour = m_options.costPerHour;
    if (dlg.DoModal() != IDOK) return;
    m_options.costPerHour = dlg.m_costPerHour;
    WriteDefaultCost(dlg.m_costPerHour);
}

void CReportDlg::OnExcludeIntranet() {
    ReadChoices();
    bool colorEnabled = ::IsWindowEnabled(GetDlgItemHwnd(IDC_COLOR_COMBO)) != FALSE;
    if (IntranetIncluded(m_options, colorEnabled)) UpdateData(false);
    ApplyEnables();
}

void CReportDlg::OnMainDestination() {
    ReadChoices();
    if (MainDestinationWarning(m_options)) DvgMessageBox(IDS_INTRANET_DESTINATION, MB_OK);
}

void CReportDlg::SetUserGroupChoice(int choice) {
    ReadChoices();
    m_options.userGroupChoice = choice;
    ApplyEnables();
}

void CReportDlg::OnAllUsers() { SetUserGroupChoice(kShowAllUsers); }
void CReportDlg::OnUsersInGroups() { SetUserGroupChoice(kShowUsersInGroups); }
void CReportDlg::OnShowGroups() { SetUserGroupChoice(kShowGroups); }

void CReportDlg::OnGroupsButton() {
    CSelectGroupsDlg dlg(this);
    dlg.m_ids = m_options.ids;
    if (dlg.DoModal() == IDOK) m_options.ids = dlg.m_ids;
}

void CReportDlg::OnAdvanced() { m_layout.Expand(m_hWnd, IDC_SET_COST, IDC_ADVANCED); }

void CReportDlg::OnOK() {
    if (!UpdateData(true)) return;
    ReportOptions& o = m_options;
    o.since = GetDateControlTime(GetDlgItemHwnd(IDC_SINCE));
    o.until = GetDateControlTime(GetDlgItemHwnd(IDC_UNTIL));
    if (RangeRefused(o)) {
        Refuse(IDS_SINCE_BEFORE_UNTIL);
        return;
    }
    if (NeedsEveryGroup(o)) {
        CGroupList groups;
        std::vector<uint32_t> every;
        if (groups.Load(false)) {
            uint32_t id = 0;
            for (int n = 0; n < groups.GetGroupCount() && groups.GetNextGroupId(id); ++n) every.push_back(id);
        }
        if (every.empty()) {
            Refuse(IDS_NO_GROUPS_FOR_REPORT);
            return;
        }
        o.ids = std::move(every);
    }
    if (o.trafficReport) {
        bool ip = IsChecked(m_hWnd, o.trafficOverview ? IDC_TRAFFIC_IP_CHECK : IDC_TRAFFIC_IP_RADIO);
        bool ipx = o.trafficOverview && IsChecked(m_hWnd, IDC_TRAFFIC_IPX_CHECK);
        o.protocolChoice = ProtocolChoiceOf(o.trafficOverview, ip, ipx);
        if (o.trafficOverview && o.protocolChoice == 0) {
            Refuse(IDS_NO_TRAFFIC_TYPE);
            return;
        }
    }
    EndDialog(IDOK);
}

bool EditReportOptions(ReportRequest& request, uint32_t disableMask) {
    CReportDlg dlg;
    const char* name = LoadReportName(request.commandId);
    if (*name) dlg.m_title = name;
    dlg.m_options.disableMask = disableMask;
    PrepareReportOptions(request.commandId, g_loginRestriction, request, dlg.m_options);
    LoadReportOptions(request, dlg.m_options);
    if (dlg.DoModal() != IDOK) return false;
    StoreReportOptions(dlg.m_options, request);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Choose Baseline

BEGIN_MESSAGE_MAP(CChooseBaselineDlg, CDialog)
    ON_BN_CLICKED(IDC_BASE_PREVIOUS_DAY, OnCodeRadio)
    ON_BN_CLICKED(IDC_BASE_PREVIOUS_WEEK, OnCodeRadio)
    ON_BN_CLICKED(IDC_BASE_PREVIOUS_MONTH, OnCodeRadio)
    ON_BN_CLICKED(IDC_BASE_SPECIFY_DATE, OnCodeRadio)
END_MESSAGE_MAP()

CChooseBaselineDlg::CChooseBaselineDlg(CWnd* parent) : CDialog(IDD_CHOOSE_BASELINE, parent) {}

void CChooseBaselineDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_BASE_PREVIOUS_DAY, m_baselineCode);
}

BOOL CChooseBaselineDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDateControlTime(GetDlgItemHwnd(IDC_BASE_DATE), m_baselineDate <= 0 ? Now() : m_baselineDate);
    Enable(m_hWnd, IDC_BASE_DATE, m_baselineCode == 3);
    return TRUE;
}

void CChooseBaselineDlg::OnCodeRadio() {
    UpdateData(true);
    Enable(m_hWnd, IDC_BASE_DATE, m_baselineCode == 3);
}

void CChooseBaselineDlg::OnOK() {
    if (!UpdateData(true)) return;
    m_baselineDate = GetDateControlTime(GetDlgItemHwnd(IDC_BASE_DATE));
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Set Cost

CSetCostDlg::CSetCostDlg(CWnd* parent) : CDialog(IDD_SET_COST, parent) {}

void CSetCostDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_COST_PER_HOUR, m_costPerHour);
}

BOOL CSetCostDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The symbol goes in as text, never as part of a format.
    std::string unit = LoadResString(IDS_PER_HOUR);
    size_t at = unit.find("%s");
    if (at != std::string::npos) unit.replace(at, 2, g_currencySymbol, strnlen(g_currencySymbol, sizeof g_currencySymbol));
    ::SetDlgItemTextA(m_hWnd, IDC_COST_UNIT, unit.c_str());
    return TRUE;
}
