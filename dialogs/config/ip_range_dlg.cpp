/*
 * Turns two typed addresses into m_start and m_end, read either as range ends or as subnet address
 * and mask. OnModeClicked empties both fields and changes their labels when that meaning changes.
 * OnOK reads the controls, parses both texts and lets ComputeIpRange put the ends in order;
 * m_start and m_end are set there, so they count after IDOK alone.
 */
#include "dialogs/config/ip_range_dlg.h"

#include "app/ip_address.h"
#include "dialogs/config/config_rules.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CSelectIpRangeDlg, CDialog)
    ON_BN_CLICKED(IDC_RANGE_BY_ENDS, OnModeClicked)
    ON_BN_CLICKED(IDC_RANGE_BY_SUBNET, OnModeClicked)
END_MESSAGE_MAP()

CSelectIpRangeDlg::CSelectIpRangeDlg(CWnd* parent) : CDialog(IDD_SELECT_IP_RANGE, parent) {}

void CSelectIpRangeDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_RANGE_LABEL_FIRST, m_labelFirst);
    DDX_Text(dx, IDC_RANGE_LABEL_SECOND, m_labelSecond);
    DDX_Radio(dx, IDC_RANGE_BY_ENDS, m_mode);
    DDX_Text(dx, IDC_RANGE_FIRST, m_first);
    DDX_Text(dx, IDC_RANGE_SECOND, m_second);
}

BOOL CSelectIpRangeDlg::OnInitDialog() {
    // Presets in m_first and m_second are taken as range ends, whatever m_mode held before.
    m_mode = kRangeByEnds;
    m_labelFirst = LoadResString(IDS_START_ADDRESS);
    m_labelSecond = LoadResString(IDS_END_ADDRESS);
    CDialog::OnInitDialog();
    m_lastMode = m_mode;
    m_firstShow = false;
    ::SetFocus(GetDlgItemHwnd(IDC_RANGE_FIRST));
    // FALSE tells Windows that the focus has been set here.
    return FALSE;
}

void CSelectIpRangeDlg::OnModeClicked() {
    int mode = ::IsDlgButtonChecked(m_hWnd, IDC_RANGE_BY_SUBNET) == BST_CHECKED ? kRangeBySubnet : kRangeByEnds;
    // A click on the mode already chosen mustn't wipe what was typed.
    if (mode != m_lastMode) {
        m_mode = mode;
        m_lastMode = mode;
        m_first.clear();
        m_second.clear();
        m_labelFirst = LoadResString(mode == kRangeBySubnet ? IDS_SUBNET_ADDRESS : IDS_START_ADDRESS);
        m_labelSecond = LoadResString(mode == kRangeBySubnet ? IDS_SUBNET_MASK : IDS_END_ADDRESS);
        UpdateData(false);
    }
    ::SetFocus(GetDlgItemHwnd(IDC_RANGE_FIRST));
}

void CSelectIpRangeDlg::OnOK() {
    if (!UpdateData(true)) return;
    uint8_t first[4], second[4];
    const struct {
        int id;
        std::string* text;
        uint8_t* address;
    } fields[] = {{IDC_RANGE_FIRST, &m_first, first}, {IDC_RANGE_SECOND, &m_second, second}};
    // Stops at the first bad field, empties its member and control alike and keeps the dialog
    // open.
    for (const auto& f : fields) {
        if (!ParseIpAddress(*f.text, f.address)) {
            DvgMessageBox(IDS_INVALID_IP_ADDRESS, MB_OK | MB_ICONEXCLAMATION);
            f.text->clear();
            ::SetDlgItemTextA(m_hWnd, f.id, "");
            ::SetFocus(GetDlgItemHwnd(f.id));
            return;
        }
    }
    ComputeIpRange(m_mode, first, second, m_start, m_end);
    EndDialog(IDOK);
}
