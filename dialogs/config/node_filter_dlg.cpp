/*
 * Shows the nodes in a list view with check boxes, checked where the reserved group holds them,
 * and on OK turns the checks into that group's new members. OnInitDialog loads nodes and groups
 * and keeps the old filter in m_filter. OnOK gathers checks and groups, lets PlanNodeFilter
 * decide, then writes the result and saves. Loading can take the write lock, so OnOK, OnCancel and
 * the out-of-memory exit call ReleaseLock before the dialog ends.
 */
#include "dialogs/config/node_filter_dlg.h"

#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <new>

#include "app/node_ids.h"
#include "app/settings.h"
#include "client/list_lock.h"
#include "client/write_lock.h"
#include "dialogs/config/config_rules.h"
#include "framework/message_box.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CNodeFilterDlg, CDialog)
    ON_BN_CLICKED(IDC_FILTER_SELECT_ALL, OnSelectAll)
    ON_BN_CLICKED(IDC_FILTER_CLEAR_ALL, OnClearAll)
END_MESSAGE_MAP()

bool ListViewChecked(HWND list, int index) {
    // The check box is a state image whose number lies from bit 12 up: 0x1000 is unchecked, 0x2000
    // checked.
    UINT state = UINT(::SendMessageA(list, LVM_GETITEMSTATE, WPARAM(index), LVIS_STATEIMAGEMASK));
    return (state >> 12) == 2;
}

void SetListViewChecked(HWND list, int index, bool check) {
    LVITEMA item = {};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(check ? 2 : 1);
    ::SendMessageA(list, LVM_SETITEMSTATE, WPARAM(index), LPARAM(&item));
}

CNodeFilterDlg::CNodeFilterDlg(CWnd* parent) : CDialog(IDD_NODE_FILTER, parent) {
    // The template's list view needs its class registered before the dialog is made.
    INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_LISTVIEW_CLASSES};
    ::InitCommonControlsEx(&icc);
}

BOOL CNodeFilterDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = GetDlgItemHwnd(IDC_NON_MEMBERS);
    ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    RECT client;
    ::GetClientRect(list, &client);
    LVCOLUMNA column = {};
    column.mask = LVCF_WIDTH;
    column.cx = client.right - client.left - 16;
    ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, LPARAM(&column));
    // On a failed load the dialog stays open with m_loaded false, and OnOK then stores nothing.
    if (!m_nodes.Fetch(0, 0)) return TRUE;
    for (int i = 0; i < m_nodes.GetCount(); ++i) {
        const NodeEntry* e = m_nodes.GetEntry(i);
        LVITEMA item = {};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        item.iItem = i;
        item.pszText = const_cast<char*>(e->name);
        // The id travels with the row, so later steps needn't rely on the row order.
        item.lParam = LPARAM(e->id);
        ::SendMessageA(list, LVM_INSERTITEMA, 0, LPARAM(&item));
    }
    if (!m_groups.Load(g_fullAccess != 0)) return TRUE;
    int n = m_groups.GetMembers(kGroupReservedId, nullptr, 0);
    try {
        // One spare element keeps data() usable when the filter is empty; OnOK leaves it off
        // again. n comes from the call without a buffer.
        m_filter.assign(size_t(n) + 1, 0);
    } catch (const std::bad_alloc&) {
        DvgMessageBox(IDS_OUT_OF_MEMORY);
        ReleaseLock();
        EndDialog(IDCANCEL);
        return TRUE;
    }
    m_groups.GetMembers(kGroupReservedId, m_filter.data(), n);
    m_loaded = true;
    int count = int(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        ::SendMessageA(list, LVM_GETITEMA, 0, LPARAM(&item));
        bool filtered = false;
        for (int k = 0; k < n; ++k)
            if (NodeIdsEqual(m_filter[size_t(k)], int32_t(item.lParam))) filtered = true;
        SetListViewChecked(list, i, filtered);
    }
    return TRUE;
}

void CNodeFilterDlg::CheckAll(bool check) {
    HWND list = GetDlgItemHwnd(IDC_NON_MEMBERS);
    int count = int(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) SetListViewChecked(list, i, check);
}

std::vector<int32_t> CNodeFilterDlg::CheckedNodes() const {
    std::vector<int32_t> out;
    HWND list = GetDlgItemHwnd(IDC_NON_MEMBERS);
    int count = int(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (!ListViewChecked(list, i)) continue;
        LVITEMA item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        ::SendMessageA(list, LVM_GETITEMA, 0, LPARAM(&item));
        out.push_back(int32_t(item.lParam));
    }
    return out;
}

void CNodeFilterDlg::OnOK() {
    // Without the lock nothing is written, so checks changed in a dialog opened without full
    // access are dropped.
    if (m_loaded && m_groups.HoldsLock()) {
        std::vector<int32_t> checked = CheckedNodes();
        std::vector<FilterGroup> groups;
        uint32_t id = 0;
        // Copies the groups, since PlanNodeFilter works on plain data and leaves m_groups alone.
        for (int k = 0; k < m_groups.GetGroupCount() && m_groups.GetNextGroupId(id); ++k) {
            FilterGroup g{id, m_groups.GetKind(id), {}};
            g.members.resize(size_t(m_groups.GetMembers(id, nullptr, 0)));
            m_groups.GetMembers(id, g.members.data(), int(g.members.size()));
            groups.push_back(std::move(g));
        }
        // Leaves off the spare element, which would otherwise count as a filter node 0 and make
        // the sizes differ.
        std::vector<int32_t> old(m_filter.begin(), m_filter.end() - 1);
        NodeFilterPlan plan = PlanNodeFilter(old, checked, groups);
        for (const FilterGroup& g : plan.changedGroups)
            m_groups.SetMembers(g.id, g.members.data(), int(g.members.size()));
        // A changed group sets replaceFilter too, so the SetMembers calls above are saved as well.
        // With no change Save isn't called.
        if (plan.replaceFilter) {
            m_groups.SetMembers(kGroupReservedId, checked.data(), int(checked.size()));
            m_groups.Save();   // reports its own failure
        }
    }
    ReleaseLock();
    EndDialog(IDOK);
}

void CNodeFilterDlg::OnCancel() {
    ReleaseLock();
    EndDialog(IDCANCEL);
}

void CNodeFilterDlg::ReleaseLock() {
    ReleaseListLock(m_groups.m_lockNotHeld);
}
