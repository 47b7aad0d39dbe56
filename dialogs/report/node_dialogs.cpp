#include "dialogs/report/node_dialogs.h"

#include <cstring>
#include <vector>

#include "app/clock.h"
#include "app/dialog_helpers.h"
#include "app/settings.h"
#include "client/group_list.h"
#include "client/node_list.h"
#include "client/report_data.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

namespace {

constexpr uint32_t kReportKindAccessLog = 7;
constexpr uint32_t kReportKindMail = 14;
constexpr int32_t kDay = 86400;

void AddNode(HWND combo, const char* name, int id) {
    LRESULT index = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (index >= 0) ::SendMessageA(combo, CB_SETITEMDATA, index, id);
}

void InsertAllEntry(HWND combo, UINT textId) {
    LRESULT index = ::SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(LoadResString(textId).c_str()));
    if (index >= 0) ::SendMessageA(combo, CB_SETITEMDATA, index, 0);
}

std::string Bounded(const char* text, size_t size) {
    return std::string(text, strnlen(text, size));
}

bool IsChecked(HWND dialog, int id) {
    return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void CheckRadio(HWND dialog, int first, int last, int id) {
    ::CheckRadioButton(dialog, first, last, id);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Select Node

BEGIN_MESSAGE_MAP(CSelectNodeDlg, CDialog)
    ON_BN_CLICKED(IDC_ADVANCED, OnAdvanced)
END_MESSAGE_MAP()

CSelectNodeDlg::CSelectNodeDlg(CWnd* parent) : CDialog(IDD_SELECT_NODE, parent) {}

void CSelectNodeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_CBItemData(dx, IDC_NODE_COMBO, m_selectedNode);
}

void CSelectNodeDlg::FillNodes() {
    HWND combo = GetDlgItemHwnd(IDC_NODE_COMBO);
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    if (m_siteSelection) {
        if (!m_current) return;
        for (int i = 0; i < m_current->m_sitesRead && i < m_current->m_siteCount; ++i) {
            const SiteNode& site = m_current->m_sites[i];
            if (site.id < 0) AddNode(combo, Bounded(site.name, sizeof site.name).c_str(), site.id);
        }
        InsertAllEntry(combo, IDS_ALL_SITES);
        return;
    }
    if (g_loginRestriction != 0) {
        CGroupList groups;
        if (groups.Load(false)) {
            uint32_t group = static_cast<uint32_t>(g_loginRestriction);
            int count = groups.GetMembers(group, nullptr, 0);
            std::vector<int32_t> members(static_cast<size_t>(count > 0 ? count : 0));
            groups.GetMembers(group, members.data(), static_cast<int>(members.size()));
            for (int32_t id : members) {
                const NodeEntry* node = groups.m_nodes.Find(id);
                AddNode(combo, node ? Bounded(node->name, sizeof node->name).c_str() : "", id);
            }
        }
    } else {
        CNodeList nodes;
        if (nodes.Fetch(0, 1)) {
            for (int i = 0; i < nodes.GetCount(); ++i) {
                const NodeEntry* node = nodes.GetEntry(i);
                AddNode(combo, Bounded(node->name, sizeof node->name).c_str(), node->id);
            }
        }
    }
    InsertAllEntry(combo, IDS_ALL_USERS);
}

BOOL CSelectNodeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Both ends shown as "now" would refuse OK at once: without a range of its own the dialog
    // offers the last hour.
    int32_t now = static_cast<int32_t>(DvgTime());
    int32_t since = m_since <= 0 ? now + m_since : m_since;
    int32_t until = m_until <= 0 ? now + m_until : m_until;
    if (static_cast<uint32_t>(until) <= static_cast<uint32_t>(since)) since = until - 3600;
    SetDateControlTime(GetDlgItemHwnd(IDC_SINCE), since);
    SetDateControlTime(GetDlgItemHwnd(IDC_UNTIL), until);

    FillNodes();
    HWND combo = GetDlgItemHwnd(IDC_NODE_COMBO);
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    if (m_selectedNode != 0) {
        CDataExchange dx(this, false);
        DDX_CBItemData(&dx, IDC_NODE_COMBO, m_selectedNode);
    }

    bool withType = m_accessLogMode || m_mailMode;
    m_layout.Collapse(m_hWnd, withType ? IDC_REPORT_TYPE_BOX : IDC_UNTIL, IDC_ADVANCED);

    HWND advanced = GetDlgItemHwnd(IDC_ADVANCED);
    if (m_accessLogMode && g_dbVersion == 3) {
        CheckRadio(m_hWnd, IDC_SUMMARY, IDC_DETAIL, IDC_SUMMARY);
        CheckRadio(m_hWnd, IDC_SORT_TIME, IDC_SORT_CATEGORY_SITE,
                   m_siteSelection ? IDC_SORT_CATEGORY_SITE : IDC_SORT_USER_CATEGORY);
    } else if (m_accessLogMode) {
        ::ShowWindow(advanced, SW_HIDE);
        CheckRadio(m_hWnd, IDC_SUMMARY, IDC_DETAIL, IDC_DETAIL);
        ::EnableWindow(GetDlgItemHwnd(IDC_SUMMARY), FALSE);
        ::EnableWindow(GetDlgItemHwnd(IDC_DETAIL), FALSE);
        CheckRadio(m_hWnd, IDC_SORT_TIME, IDC_SORT_CATEGORY_SITE, IDC_SORT_TIME);
    } else if (m_mailMode) {
        ::ShowWindow(advanced, SW_HIDE);
        ::EnableWindow(GetDlgItemHwnd(IDC_SUMMARY), TRUE);
        ::EnableWindow(GetDlgItemHwnd(IDC_DETAIL), TRUE);
        CheckRadio(m_hWnd, IDC_SUMMARY, IDC_DETAIL, IDC_SUMMARY);
    } else {
        ::ShowWindow(advanced, SW_HIDE);
    }
    return TRUE;
}

void CSelectNodeDlg::OnAdvanced() {
    m_layout.Expand(m_hWnd, IDC_SORT_BOX, IDC_ADVANCED);
}

void CSelectNodeDlg::OnOK() {
    m_since = GetDateControlTime(GetDlgItemHwnd(IDC_SINCE));
    m_until = GetDateControlTime(GetDlgItemHwnd(IDC_UNTIL));
    if (m_accessLogMode) {
        m_detail = IsChecked(m_hWnd, IDC_DETAIL);
        m_sortOrder = kOrderCategorySiteUser;
        for (int i = 0; i < 5; ++i)
            if (IsChecked(m_hWnd, IDC_SORT_TIME + i)) {
                m_sortOrder = i;
                break;
            }
    } else if (m_mailMode) {
        m_detail = IsChecked(m_hWnd, IDC_DETAIL);
    }
    if (static_cast<uint32_t>(m_until) > static_cast<uint32_t>(m_since)) {
        CDialog::OnOK();
        return;
    }
    DvgMessageBox(LoadResString(IDS_SINCE_BEFORE_UNTIL).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

bool SelectReportNode(ReportRequest& request, const DVGReportData* current) {
    CSelectNodeDlg dlg;
    dlg.m_accessLogMode = request.reportKind == kReportKindAccessLog;
    dlg.m_mailMode = request.reportKind == kReportKindMail;
    dlg.m_siteSelection = (request.flagsA & RQA_BY_SITES) == 0;
    dlg.m_current = current;
    if (current) {
        dlg.m_since = current->m_request.start;
        dlg.m_until = current->m_request.end;
    }
    dlg.m_selectedNode = static_cast<int>(request.selectedNode);
    if (dlg.DoModal() != IDOK) return false;
    request.selectedNode = static_cast<uint32_t>(dlg.m_selectedNode);
    request.start = dlg.m_since;
    request.end = dlg.m_until;
    if (dlg.m_accessLogMode) {
        request.subMode = static_cast<uint32_t>(dlg.m_sortOrder);
        request.comparisonPeriod = dlg.m_detail ? 1 : 0;
    } else if (dlg.m_mailMode) {
        request.comparisonPeriod = dlg.m_detail ? 1 : 0;
        request.subMode = dlg.m_detail ? 0 : 1;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Timeline

BEGIN_MESSAGE_MAP(CTimelineReportDlg, CDialog)
    ON_BN_CLICKED(IDC_LAST_DAY, OnDayChoice)
    ON_BN_CLICKED(IDC_DAY_STARTING, OnDayChoice)
END_MESSAGE_MAP()

CTimelineReportDlg::CTimelineReportDlg(CWnd* parent) : CDialog(IDD_TIMELINE_REPORT, parent) {}

void CTimelineReportDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_LAST_DAY, m_dayChoice);
}

BOOL CTimelineReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND combo = GetDlgItemHwnd(IDC_NODE_COMBO);
    if (m_userList) {
        if (FillNodeCombo(combo, 1))
            ::SendMessageA(combo, CB_DELETESTRING, 0, 0);  // "<< New Users >>"
        else
            ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        InsertAllEntry(combo, IDS_ALL_USERS);
    } else {
        ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
        InsertAllEntry(combo, IDS_ALL_SITES);
        ::EnableWindow(combo, FALSE);
    }
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    m_start = static_cast<int32_t>(DvgTime()) - kDay;
    SetDateControlTime(GetDlgItemHwnd(IDC_SINCE), m_start);
    EnableByCheck(m_hWnd, IDC_DAY_STARTING, IDC_SINCE);
    return TRUE;
}

void CTimelineReportDlg::OnDayChoice() {
    UpdateData(true);
    EnableByCheck(m_hWnd, IDC_DAY_STARTING, IDC_SINCE);
}

void CTimelineReportDlg::OnOK() {
    if (!UpdateData(true)) return;
    HWND combo = GetDlgItemHwnd(IDC_NODE_COMBO);
    LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    m_selectedNode = sel == CB_ERR ? 0 : static_cast<int>(::SendMessageA(combo, CB_GETITEMDATA, sel, 0));
    uint32_t now = DvgTime();
    m_start = m_dayChoice == 1 ? GetDateControlTime(GetDlgItemHwnd(IDC_SINCE)) : static_cast<int32_t>(now) - kDay;
    if (now < static_cast<uint32_t>(m_start)) {
        DvgMessageBox(LoadResString(IDS_INVALID_START_TIME).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// Time range

BEGIN_MESSAGE_MAP(CSelectTimeRangeDlg, CDialog)
    ON_BN_CLICKED(IDC_USE_ALL_DATA, OnAllData)
END_MESSAGE_MAP()

CSelectTimeRangeDlg::CSelectTimeRangeDlg(CWnd* parent) : CDialog(IDD_SELECT_TIME_RANGE, parent) {}

void CSelectTimeRangeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    int all = m_allData ? 1 : 0;
    DDX_Check(dx, IDC_USE_ALL_DATA, all);
    m_allData = all == 1;
}

BOOL CSelectTimeRangeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_until == 0) m_until = static_cast<int32_t>(DvgTime());
    if (m_since == 0 || m_since >= m_until) m_since = m_until - 3600;
    SetDateControlTime(GetDlgItemHwnd(IDC_SINCE), m_since);
    SetDateControlTime(GetDlgItemHwnd(IDC_UNTIL), m_until);
    OnAllData();
    return TRUE;
}

void CSelectTimeRangeDlg::OnAllData() {
    UpdateData(true);
    ::EnableWindow(GetDlgItemHwnd(IDC_SINCE), !m_allData);
    ::EnableWindow(GetDlgItemHwnd(IDC_UNTIL), !m_allData);
}

void CSelectTimeRangeDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (m_allData) {
        m_since = 0;
        m_until = 0;
    } else {
        m_since = GetDateControlTime(GetDlgItemHwnd(IDC_SINCE));
        m_until = GetDateControlTime(GetDlgItemHwnd(IDC_UNTIL));
        if (static_cast<uint32_t>(m_since) >= static_cast<uint32_t>(m_until)) {
            DvgMessageBox(LoadResString(IDS_SINCE_BEFORE_UNTIL).c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    }
    EndDialog(IDOK);
}
