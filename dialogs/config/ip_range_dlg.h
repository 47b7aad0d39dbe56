// "Select Multiple IP Addresses": an address range by its two ends or by a subnet and its mask.
//
//   CSelectIpRangeDlg dlg(this);
//   dlg.m_first = "10.0.0.1"; dlg.m_second = "10.0.0.9";   // optional preset (range mode)
//   if (dlg.DoModal() == IDOK) Use(dlg.m_start, dlg.m_end);
#pragma once
#include <cstdint>
#include <string>

#include "framework/dialog.h"

class CSelectIpRangeDlg : public CDialog {
public:
    explicit CSelectIpRangeDlg(CWnd* parent = nullptr);

    std::string m_labelFirst, m_labelSecond;
    int m_mode = 0;                 // 0 by range, 1 by subnet
    std::string m_first, m_second;
    int m_lastMode = -1;
    bool m_firstShow = true;
    uint8_t m_start[4] = {};        // first number in the first byte
    uint8_t m_end[4] = {};

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void OnModeClicked();
    DECLARE_MESSAGE_MAP()
};
