// "Node filter": the nodes left out of every report, kept by the service as the members of the
// reserved group. Each node has a check mark in a list view with check boxes. With full access
// the write lock is held from the load until OK or Cancel.
//
//   CNodeFilterDlg dlg(this);
//   dlg.DoModal();
#pragma once
#include <cstdint>
#include <vector>

#include "client/group_list.h"
#include "client/node_list.h"
#include "framework/dialog.h"

class CNodeFilterDlg : public CDialog {
public:
    explicit CNodeFilterDlg(CWnd* parent = nullptr);

    CGroupList m_groups;
    std::vector<int32_t> m_filter;   // the filter as loaded, a 0 after it
    CNodeList m_nodes;
    bool m_loaded = false;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    std::vector<int32_t> CheckedNodes() const;

protected:
    void OnSelectAll() { CheckAll(true); }
    void OnClearAll() { CheckAll(false); }
    DECLARE_MESSAGE_MAP()

private:
    void CheckAll(bool check);
    void ReleaseLock();
};

// The check box of a list view item.
bool ListViewChecked(HWND list, int index);
void SetListViewChecked(HWND list, int index, bool check);
