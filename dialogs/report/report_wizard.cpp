/*
 * Runs a report wizard, a property sheet whose pages each hold part of a report request as plain
 * members. CWizRep::DoModal spreads the request over the pages, runs the sheet and gathers the
 * members back. The radio pages share one exchange of a radio index, and two of them check their
 * input in OnKillActive, so they cannot be left with no groups to report on or with a bad date
 * range. CwzOptions depends on the report type page and looks it up through the sheet whenever it
 * is shown.
 */
#include "dialogs/report/report_wizard.h"

#include <algorithm>

#include "app/clock.h"
#include "app/dialog_helpers.h"
#include "app/request_rules.h"
#include "client/group_list.h"
#include "dialogs/config/select_groups_dlg.h"
#include "dialogs/report/report_options.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

namespace {

// The sheet's own buttons.
constexpr int kBackButton = 0x3023;
constexpr int kFinishButton = 0x3025;
constexpr int kNextButton = 0x3024;

bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void Enable(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }

// DDX_Check works on an int, so the value goes through one in both directions. Only 1 counts as
// checked; the indeterminate state, 2, becomes false.
void ExchangeBool(CDataExchange* dx, int id, bool& value) {
    int v = value ? 1 : 0;
    DDX_Check(dx, id, v);
    value = v == 1;
}

void Refuse(UINT stringId) {
    DvgMessageBox(LoadResString(stringId).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// Gives the child's place in the parent's client coordinates, which SetWindowPos expects for a
// child window.
RECT ChildRect(HWND parent, HWND child) {
    RECT r;
    ::GetWindowRect(child, &r);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

}  // namespace

IMPLEMENT_DYNCREATE(CwzUsersSites)
IMPLEMENT_DYNCREATE(CwzType)
IMPLEMENT_DYNCREATE(CwzMeasure)
IMPLEMENT_DYNCREATE(CwzColoring)
IMPLEMENT_DYNCREATE(CwzShowUserGroup)
IMPLEMENT_DYNCREATE(CwzTime)
IMPLEMENT_DYNCREATE(CwzOptions)
IMPLEMENT_DYNCREATE(CwzFilter)

// ---------------------------------------------------------------------------------------------
// Radio pages

void CwzRadioPage::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    // m_choice is the zero-based position in the group that starts at m_firstRadio. Other pages
    // rely on these positions: CwzOptions takes 1 on the type page as the table.
    DDX_Radio(dx, m_firstRadio, m_choice);
}

BOOL CwzRadioPage::OnSetActive() {
    if (CPropertySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

CWizRep* CwzRadioPage::Wizard() const { return dynamic_cast<CWizRep*>(GetSheet()); }

CwzUsersSites::CwzUsersSites() : CwzRadioPage(IDD_WZ_USERS_SITES, IDC_WZ_USERS) {}

// The first page has nothing to go back to. It calls CPropertyPage directly, because
// CwzRadioPage::OnSetActive would turn Back on again.
BOOL CwzUsersSites::OnSetActive() {
    if (CPropertySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_NEXT);
    return CPropertyPage::OnSetActive();
}

CwzType::CwzType() : CwzRadioPage(IDD_WZ_TYPE, IDC_VIEW_BAR_CHART) {}
CwzMeasure::CwzMeasure() : CwzRadioPage(IDD_WZ_MEASURE, IDC_MEASURE_TIME) {}
CwzColoring::CwzColoring() : CwzRadioPage(IDD_WZ_COLORING, IDC_COLOR_INOUT) {}
CwzFilter::CwzFilter() : CwzRadioPage(IDD_WZ_FILTER, IDC_FILTER_ALL) {}

// ---------------------------------------------------------------------------------------------
// Show User or Group

BEGIN_MESSAGE_MAP(CwzShowUserGroup, CwzRadioPage)
    ON_BN_CLICKED(IDC_SHOW_ALL_USERS, OnChoice)
    ON_BN_CLICKED(IDC_SHOW_USERS_IN_GROUPS, OnChoice)
    ON_BN_CLICKED(IDC_SHOW_GROUPS, OnChoice)
    ON_BN_CLICKED(IDC_GROUPS_BUTTON, OnGroups)
END_MESSAGE_MAP()

CwzShowUserGroup::CwzShowUserGroup() : CwzRadioPage(IDD_WZ_SHOW_USER_GROUP, IDC_SHOW_ALL_USERS) {}

BOOL CwzShowUserGroup::OnSetActive() {
    Enable(m_hWnd, IDC_GROUPS_BUTTON, m_choice != 0);
    return CwzRadioPage::OnSetActive();
}

void CwzShowUserGroup::OnChoice() {
    // Must come first: m_choice holds the previous radio until the controls are read.
    UpdateData(true);
    Enable(m_hWnd, IDC_GROUPS_BUTTON, m_choice != 0);
}

void CwzShowUserGroup::OnGroups() {
    CSelectGroupsDlg dlg(this);
    dlg.m_ids = m_ids;
    if (dlg.DoModal() == IDOK) m_ids = dlg.m_ids;
}

// Choosing users in groups or groups without picking any takes every group, and the list found
// stays in m_ids for later visits. A failed load or an empty group list leaves m_ids empty, which
// is refused; FALSE keeps the page active.
BOOL CwzShowUserGroup::OnKillActive() {
    if (!UpdateData(true)) return FALSE;
    if (m_choice == 0 || !m_ids.empty()) return TRUE;
    CGroupList groups;
    m_ids.clear();
    if (groups.Load(false)) {
        uint32_t id = 0;
        for (int n = 0; n < groups.GetGroupCount() && groups.GetNextGroupId(id); ++n) m_ids.push_back(id);
    }
    if (m_ids.empty()) {
        Refuse(IDS_NO_GROUPS_FOR_REPORT);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Time Interval

BEGIN_MESSAGE_MAP(CwzTime, CwzRadioPage)
    ON_BN_CLICKED(IDC_LAST_HOUR, OnChoice)
    ON_BN_CLICKED(IDC_LAST_DAY, OnChoice)
    ON_BN_CLICKED(IDC_LAST_WEEK, OnChoice)
    ON_BN_CLICKED(IDC_LAST_MONTH, OnChoice)
    ON_BN_CLICKED(IDC_LAST_QUARTER, OnChoice)
    ON_BN_CLICKED(IDC_LAST_YEAR, OnChoice)
    ON_BN_CLICKED(IDC_SPECIFIC_RANGE, OnChoice)
END_MESSAGE_MAP()

CwzTime::CwzTime() : CwzRadioPage(IDD_WZ_TIME, IDC_LAST_HOUR) {}

BOOL CwzTime::OnInitDialog() {
    CwzRadioPage::OnInitDialog();
    // Both dates show the moment the page was made.
    int32_t now = static_cast<int32_t>(DvgTime());
    // Equal dates fail the check in OnKillActive, so Specific Range is accepted only once the end
    // has been set later than the start.
    SetDateControlTime(GetDlgItemHwnd(IDC_SINCE), now);
    SetDateControlTime(GetDlgItemHwnd(IDC_UNTIL), now);
    return TRUE;
}

BOOL CwzTime::OnSetActive() {
    // A page can open without a click, so the date controls are matched to the radio here as well
    // as in OnChoice.
    EnableByCheck(m_hWnd, IDC_SPECIFIC_RANGE, IDC_SINCE);
    EnableByCheck(m_hWnd, IDC_SPECIFIC_RANGE, IDC_UNTIL);
    return CwzRadioPage::OnSetActive();
}

void CwzTime::OnChoice() {
    EnableByCheck(m_hWnd, IDC_SPECIFIC_RANGE, IDC_SINCE);
    EnableByCheck(m_hWnd, IDC_SPECIFIC_RANGE, IDC_UNTIL);
}

BOOL CwzTime::OnKillActive() {
    if (!UpdateData(true)) return FALSE;
    m_since = GetDateControlTime(GetDlgItemHwnd(IDC_SINCE));
    m_until = GetDateControlTime(GetDlgItemHwnd(IDC_UNTIL));
    // With any other choice the dates are stored unchecked. The comparison is unsigned, as in
    // RangeRefused, and equal times are refused.
    if (m_choice == kWizSpecificRange && static_cast<uint32_t>(m_until) <= static_cast<uint32_t>(m_since)) {
        Refuse(IDS_SINCE_BEFORE_UNTIL);
        return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Report Options

BEGIN_MESSAGE_MAP(CwzOptions, CPropertyPage)
    ON_BN_CLICKED(IDC_INCLUDE_BASELINE, OnIncludeBaseline)
    ON_BN_CLICKED(IDC_INCLUDE_COST, OnIncludeCost)
    ON_BN_CLICKED(IDC_CHOOSE_BASELINE, OnChooseBaseline)
    ON_BN_CLICKED(IDC_SET_COST, OnSetCost)
END_MESSAGE_MAP()

CwzOptions::CwzOptions() : CPropertyPage(IDD_WZ_OPTIONS) { m_baselineDate = static_cast<int32_t>(DvgTime()); }

void CwzOptions::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeBool(dx, IDC_EXCLUDE_INTRANET, m_excludeIntranet);
    ExchangeBool(dx, IDC_MAIN_DESTINATION, m_showMainDestination);
    ExchangeBool(dx, IDC_INCLUDE_BASELINE, m_includeBaseline);
    ExchangeBool(dx, IDC_INCLUDE_COST, m_includeCost);
}

// Baseline and cost need the table type. Only the controls are disabled: the flags keep their
// values, so going back to the table type restores the buttons to match. Without a CWizRep around
// the page all four are disabled.
void CwzOptions::ApplyEnables() {
    auto* wizard = dynamic_cast<CWizRep*>(GetSheet());
    bool table = wizard && wizard->m_type.m_choice == 1;
    Enable(m_hWnd, IDC_INCLUDE_BASELINE, table);
    Enable(m_hWnd, IDC_INCLUDE_COST, table);
    Enable(m_hWnd, IDC_CHOOSE_BASELINE, table && m_includeBaseline);
    Enable(m_hWnd, IDC_SET_COST, table && m_includeCost);
}

BOOL CwzOptions::OnSetActive() {
    // The last page has no Next; Finish is there through PSH_WIZARDHASFINISH.
    if (CPropertySheet* sheet = GetSheet()) sheet->SetWizardButtons(PSWIZB_BACK);
    // Needed on each visit, as the type may have been changed on an earlier page.
    ApplyEnables();
    return CPropertyPage::OnSetActive();
}

void CwzOptions::OnIncludeBaseline() {
    // Turning the box on takes the remembered values, replacing those that came with the request;
    // turning it off leaves the current ones in place.
    m_includeBaseline = IsChecked(m_hWnd, IDC_INCLUDE_BASELINE);
    if (m_includeBaseline) {
        m_baselineCode = ReadDefaultBaseCode();
        m_baselineDate = ReadDefaultBaseDate();
    }
    Enable(m_hWnd, IDC_CHOOSE_BASELINE, m_includeBaseline);
}

void CwzOptions::OnIncludeCost() {
    m_includeCost = IsChecked(m_hWnd, IDC_INCLUDE_COST);
    if (m_includeCost) m_costPerHour = ReadDefaultCost();
    Enable(m_hWnd, IDC_SET_COST, m_includeCost);
}

void CwzOptions::OnChooseBaseline() {
    CChooseBaselineDlg dlg(this);
    dlg.m_baselineCode = m_baselineCode;
    dlg.m_baselineDate = m_baselineDate;
    if (dlg.DoModal() != IDOK) return;
    m_baselineCode = dlg.m_baselineCode;
    m_baselineDate = dlg.m_baselineDate;
    // Remembered as preferences too, because OnIncludeBaseline reads them back when the box is
    // cleared and checked again.
    WriteDefaultBaseCode(m_baselineCode);
    WriteDefaultBaseDate(m_baselineDate);
}

void CwzOptions::OnSetCost() {
    CSetCostDlg dlg(this);
    dlg.m_costPerHour = m_costPerHour;
    if (dlg.DoModal() != IDOK) return;
    m_costPerHour = dlg.m_costPerHour;
    WriteDefaultCost(m_costPerHour);
}

// ---------------------------------------------------------------------------------------------
// The sheet

CWizRep::CWizRep(CWnd* parent) : CPropertySheet("", parent) {
    // The wizard's caption: the short form of its menu command's text.
    std::string command = LoadResString(ID_WIZARD);
    m_caption = ReportPathName(ID_WIZARD, &command, "");
    m_request = ReportRequest();
    // Pages appear in the order added. CwzUsersSites has to stay first and CwzOptions last, as the
    // buttons they ask for suit only those places.
    AddPage(&m_usersSites);
    AddPage(&m_type);
    AddPage(&m_measure);
    AddPage(&m_showUserGroup);
    AddPage(&m_time);
    AddPage(&m_coloring);
    AddPage(&m_options);
    // Finish stays on every page, whatever buttons a page asks for. Help opens the wizard's
    // topic from every page.
    m_extraFlags |= PSH_WIZARDHASFINISH | PSH_HASHELP;
    // Has to follow the AddPage calls, since it reaches only pages already added.
    for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->m_helpContext = 0x10000 | ID_WIZARD;
    SetWizardMode();
}

// Runs before the sheet opens, so that each page's first exchange shows these values. The two
// dates are left out; CwzTime::OnInitDialog fills those controls itself.
void CWizRep::LoadPages() {
    WizardChoices c;
    LoadWizardChoices(m_request, c);
    m_measure.m_choice = c.measure;
    m_usersSites.m_choice = c.usersOrSites;
    m_type.m_choice = c.reportType;
    m_time.m_choice = c.time;
    m_showUserGroup.m_choice = c.userGroup;
    m_options.m_excludeIntranet = c.excludeIntranet;
    m_options.m_showMainDestination = c.showMainDestination;
    m_options.m_includeBaseline = c.includeBaseline;
    m_options.m_includeCost = c.includeCost;
    m_options.m_baselineCode = c.baselineCode;
    m_options.m_baselineDate = c.baselineDate;
    m_options.m_costPerHour = c.costPerHour;
    m_coloring.m_choice = c.coloring;
}

// Starts from fresh choices, so a field not copied here reaches StoreWizardChoices with its
// initial value. The dates are those CwzTime::OnKillActive last read.
void CWizRep::StoreRequest() {
    WizardChoices c;
    c.usersOrSites = m_usersSites.m_choice;
    c.reportType = m_type.m_choice;
    c.measure = m_measure.m_choice;
    c.userGroup = m_showUserGroup.m_choice;
    c.ids = m_showUserGroup.m_ids;
    c.time = m_time.m_choice;
    c.since = m_time.m_since;
    c.until = m_time.m_until;
    c.coloring = m_coloring.m_choice;
    c.excludeIntranet = m_options.m_excludeIntranet;
    c.showMainDestination = m_options.m_showMainDestination;
    c.includeBaseline = m_options.m_includeBaseline;
    c.includeCost = m_options.m_includeCost;
    c.baselineCode = m_options.m_baselineCode;
    c.baselineDate = m_options.m_baselineDate;
    c.costPerHour = m_options.m_costPerHour;
    StoreWizardChoices(c, m_request);
}

// Gives Finish the place of Cancel, puts Cancel left of Back, then shifts Cancel, Back and Next
// into view. Example without Help: Back at 60 to 140, Next ending at 220, Cancel at 300 to 380,
// client width 390. Cancel goes to -30 to 50 and the margin is 10, so the shift is 40; the limit
// of 300 - 10 - 220 = 70 allows it. Cancel ends up at 10 to 90, Back at 100 to 180, and Next ends
// at 260.
void CWizRep::ArrangeButtons() {
    HWND back = ::GetDlgItem(m_hWnd, kBackButton);
    HWND cancel = ::GetDlgItem(m_hWnd, IDCANCEL);
    HWND finish = ::GetDlgItem(m_hWnd, kFinishButton);
    if (!back || !cancel || !finish) return;
    // Both rectangles are taken before anything moves: Finish needs the place Cancel had.
    RECT b = ChildRect(m_hWnd, back), c = ChildRect(m_hWnd, cancel);
    int offset = -((b.right - b.left) * 9 / 8);
    ::SetWindowPos(cancel, nullptr, b.left + offset, b.top, b.right - b.left, b.bottom - b.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(finish, nullptr, c.left, c.top, c.right - c.left, c.bottom - c.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(finish, SW_SHOW);
    ::EnableWindow(finish, TRUE);
    // The sheet lays its buttons out from its right edge, so Cancel can land beyond the left
    // one: Cancel, Back and Next move right together, as far as the margin the sheet keeps at
    // its right edge and no further than Finish.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    HWND next = ::GetDlgItem(m_hWnd, kNextButton);
    RECT moved = ChildRect(m_hWnd, cancel);
    int rightmost = c.right;
    if (HWND help = ::GetDlgItem(m_hWnd, IDHELP); help && ::IsWindowVisible(help))
        rightmost = std::max(rightmost, int(ChildRect(m_hWnd, help).right));
    const int margin = std::max(0, int(client.right) - rightmost);
    const int gap = (b.right - b.left) / 8;  // what the nine eighths leave between Cancel and Back
    int shift = margin - int(moved.left);
    // c still holds Cancel's old place, which is now Finish's, so Next keeps at least the gap
    // before it.
    if (next) shift = std::min(shift, int(c.left) - gap - int(ChildRect(m_hWnd, next).right));
    // Zero or less means that Cancel already clears the margin or Next has no room; the buttons
    // are never moved left.
    if (shift <= 0) return;
    for (HWND button : {cancel, back, next}) {
        if (!button) continue;
        RECT r = ChildRect(m_hWnd, button);
        ::SetWindowPos(button, nullptr, r.left + shift, r.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    }
}

bool CWizRep::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The default handling goes first, because the buttons must exist and have their places before
    // ArrangeButtons measures them.
    if (message == WM_INITDIALOG) {
        *result = Default();
        ArrangeButtons();
        return true;
    }
    return CPropertySheet::OnWndMsg(message, wParam, lParam, result);
}

INT_PTR CWizRep::DoModal() {
    LoadPages();
    INT_PTR r = CPropertySheet::DoModal();
    // Runs after Cancel too, so m_request is rewritten either way and the caller must go by the
    // return value. Finish is reported as IDOK; other results pass through.
    StoreRequest();
    return r == ID_WIZFINISH ? IDOK : r;
}
