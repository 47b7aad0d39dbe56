#include "dialogs/config/create_group_dlg.h"

#include "dialogs/config/config_rules.h"
#include "framework/ddx.h"
#include "res/resource.h"

CCreateGroupDlg::CCreateGroupDlg(CWnd* parent) : CDialog(IDD_CREATE_GROUP, parent) {}

void CCreateGroupDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_NEW_GROUP_NAME, m_name);
    // The group record keeps 63 characters of a name.
    if (dx->m_bSaveAndValidate) m_name = CutGroupName(m_name);
}
