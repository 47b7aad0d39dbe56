// "Select Groups": a multi-select list of the service's groups.
//
//   CSelectGroupsDlg dlg(this);
//   dlg.m_ids = current;            // preselected; empty selects every group
//   if (dlg.DoModal() == IDOK) current = dlg.m_ids;
//
// With a target check list of users ("<< New Users >>" first), OK checks exactly the members
// of the chosen groups there instead.
#pragma once
#include <cstdint>
#include <vector>

#include "client/group_list.h"
#include "framework/dialog.h"

class CSelectGroupsDlg : public CDialog {
public:
    explicit CSelectGroupsDlg(CWnd* parent = nullptr);

    CGroupList m_groups;
    std::vector<uint32_t> m_ids;   // preselected before, chosen after OK (list order)
    HWND m_target = nullptr;       // check list whose marks OK sets, or none

    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void CheckMembers();
};
