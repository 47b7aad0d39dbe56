// "Group Configuration": the service's groups of users or of address ranges, their members,
// new and deleted groups. Loaded for editing (full access) it holds the write lock until OK
// stores the changes or Cancel drops them.
//
//   CGroupConfigDlg dlg(this);
//   dlg.m_firstGroupId = id;   // optional: the group shown first
//   dlg.DoModal();
#pragma once
#include <cstdint>
#include <string>

#include "client/group_list.h"
#include "client/node_list.h"
#include "framework/dialog.h"

class CGroupConfigDlg : public CDialog {
public:
    explicit CGroupConfigDlg(CWnd* parent = nullptr);

    int m_kind = 0;             // 0 users, 1 address ranges
    CGroupList m_groups;
    uint32_t m_firstGroupId = 0;
    CNodeList m_nodes;
    bool m_loaded = false;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The nested dialogs, as seams: true after OK.
    virtual bool AskGroupName(std::string& name);
    virtual bool AskRange(const std::string& first, const std::string& second, uint8_t start[4], uint8_t end[4]);

protected:
    void OnGroupChanged() { ShowGroup(); }
    void OnNewGroup();
    void OnDeleteGroup();
    void OnAdd();
    void OnRemove();
    void OnRangeButton();
    void OnKindUsers();
    void OnKindRanges();
    void OnNonMembersDblClk();
    void OnMembersDblClk();
    void UpdateButtons();
    DECLARE_MESSAGE_MAP()

private:
    HWND Item(int id) const { return GetDlgItemHwnd(id); }
    uint32_t SelectedGroup() const;   // 0 for none
    void ShowGroup();
    void WriteBack();
    void MoveItems(HWND from, HWND to, const std::vector<int>& items, bool selectMoved);
};
