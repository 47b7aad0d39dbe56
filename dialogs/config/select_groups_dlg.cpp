#include "dialogs/config/select_groups_dlg.h"

#include <algorithm>

#include "app/node_ids.h"
#include "dialogs/config/list_box_util.h"
#include "framework/message_box.h"
#include "res/resource.h"

CSelectGroupsDlg::CSelectGroupsDlg(CWnd* parent) : CDialog(IDD_SELECT_GROUPS, parent) {}

BOOL CSelectGroupsDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    HWND list = GetDlgItemHwnd(IDC_SELECT_GROUPS_LIST);
    if (m_groups.Load(false)) {
        uint32_t id = 0;
        for (int n = 0; n < m_groups.GetGroupCount() && m_groups.GetNextGroupId(id) && id != kGroupReservedId; ++n) {
            char name[64] = {};
            m_groups.GetName(id, name, sizeof name - 1);
            int index = AddListItem(list, name, LPARAM(id));
            bool chosen = m_target == nullptr && (m_ids.empty() || std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end());
            if (chosen) ::SendMessageA(list, LB_SETSEL, TRUE, index);
        }
    }
    if (::SendMessageA(list, LB_GETCOUNT, 0, 0) <= 0) DvgMessageBox(IDS_NO_GROUP_DEFINED);
    CenterWindow();
    return TRUE;
}

void CSelectGroupsDlg::OnOK() {
    HWND list = GetDlgItemHwnd(IDC_SELECT_GROUPS_LIST);
    m_ids.clear();
    for (int i : SelectedItems(list)) m_ids.push_back(uint32_t(::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
    if (m_target) CheckMembers();
    EndDialog(IDOK);
}

// The target's marks are its selection; its first item, "<< New Users >>", is never a member.
void CSelectGroupsDlg::CheckMembers() {
    std::vector<int32_t> members;
    for (uint32_t id : m_ids) {
        int n = m_groups.GetMembers(id, nullptr, 0);
        if (n <= 0) continue;
        size_t at = members.size();
        members.resize(at + size_t(n));
        m_groups.GetMembers(id, members.data() + at, n);
    }
    int count = int(::SendMessageA(m_target, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        bool checked = false;
        if (i > 0) {
            auto data = int32_t(::SendMessageA(m_target, LB_GETITEMDATA, WPARAM(i), 0));
            checked = std::any_of(members.begin(), members.end(), [&](int32_t m) { return NodeIdsEqual(m, data); });
        }
        ::SendMessageA(m_target, LB_SETSEL, checked, i);
    }
}
