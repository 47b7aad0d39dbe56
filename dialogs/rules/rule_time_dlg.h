// "Rule time restriction": the hours of the week that a rule covers, one list item an hour,
// one column a day. Edits the caller's 84-byte week grid in place on OK.
//
//   CRuleTimeDlg dlg(readOnly, this);
//   dlg.m_selectedBusiness = 0x00FF00; dlg.m_selectedOther = 0x008000; dlg.m_grid = rule.weekGrid;
//   dlg.DoModal();
#pragma once
#include <windows.h>

#include "framework/dialog.h"

class CRuleTimeDlg : public CDialog {
public:
    explicit CRuleTimeDlg(bool readOnly = false, CWnd* parent = nullptr);

    COLORREF m_selectedBusiness = 0x00FF00;
    COLORREF m_selectedOther = 0x008000;
    unsigned char* m_grid = nullptr;  // the caller's 84 bytes
    HWND m_list = nullptr;            // control 1165
    bool m_readOnly;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    LRESULT OnDrawItem(WPARAM, LPARAM lParam);
    void OnSelectAll();
    void OnClearAll();
    DECLARE_MESSAGE_MAP()
};
