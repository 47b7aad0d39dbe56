#include "dialogs/report/naming_dialogs.h"

#include "app/config_file.h"
#include "app/config_names.h"
#include "framework/ddx.h"
#include "framework/res_string.h"
#include "res/resource.h"

// ---------------------------------------------------------------------------------------------
// Type of report

const char* CReportTypeDlg::s_configFile = ".\\dvg.cfg";

void (*g_saveReportType)(int defaultReportType, const char* file) = nullptr;

BEGIN_MESSAGE_MAP(CReportTypeDlg, CDialog)
    ON_BN_CLICKED(IDC_TYPE_TIMELINE, ShowPicture)
    ON_BN_CLICKED(IDC_TYPE_DETAIL, ShowPicture)
END_MESSAGE_MAP()

CReportTypeDlg::CReportTypeDlg(int defaultReportType, CWnd* parent)
    : CDialog(IDD_REPORT_TYPE, parent),
      m_reportChoice(defaultReportType == 2 ? 1 : 0),
      m_doNotAsk(defaultReportType != 0 ? 1 : 0),
      m_defaultReportType(defaultReportType) {}

void CReportTypeDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Radio(dx, IDC_TYPE_TIMELINE, m_reportChoice);
    DDX_Check(dx, IDC_DO_NOT_ASK, m_doNotAsk);
}

BOOL CReportTypeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ShowPicture();
    return TRUE;
}

void CReportTypeDlg::ShowPicture() {
    bool timeline = IsDlgButtonChecked(IDC_TYPE_TIMELINE) == BST_CHECKED;
    bool detail = IsDlgButtonChecked(IDC_TYPE_DETAIL) == BST_CHECKED;
    ::ShowWindow(GetDlgItemHwnd(IDC_TYPE_PICTURE_TIMELINE), timeline ? SW_SHOWNA : SW_HIDE);
    ::ShowWindow(GetDlgItemHwnd(IDC_TYPE_PICTURE_DETAIL), detail ? SW_SHOWNA : SW_HIDE);
}

void CReportTypeDlg::OnOK() {
    if (!UpdateData(true)) return;
    m_defaultReportType = m_doNotAsk != 1 ? 0 : (m_reportChoice == 1 ? 2 : 1);
    if (g_saveReportType)
        g_saveReportType(m_defaultReportType, s_configFile);
    else
        WriteConfigUInt(kSectionPreferences, kKeyDefaultReportType, static_cast<unsigned>(m_defaultReportType),
                        s_configFile);
    EndDialog(IDOK);
}

// ---------------------------------------------------------------------------------------------
// New report

const uint32_t CNewReportDlg::kCommands[8] = {32817, 32818, 32834, 32854, 32855, 32833, 32896, 32897};

BEGIN_MESSAGE_MAP(CNewReportDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_REPORT_KIND, OnKindChange)
END_MESSAGE_MAP()

CNewReportDlg::CNewReportDlg(CWnd* parent) : CDialog(IDD_NEW_REPORT, parent), m_title(LoadResString(IDS_NEW_REPORT)) {}

void CNewReportDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_REPORT_TITLE, m_title);
    DDV_MaxChars(dx, m_title, 31);
}

BOOL CNewReportDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SendMessageA(GetDlgItemHwnd(IDC_REPORT_TITLE), EM_LIMITTEXT, 31, 0);
    HWND combo = GetDlgItemHwnd(IDC_REPORT_KIND);
    for (uint32_t command : kCommands) {
        std::string name = ReportCommandName(command);
        if (name.empty()) continue;
        LRESULT index = ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (index >= 0) ::SendMessageA(combo, CB_SETITEMDATA, index, command);
    }
    ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    OnKindChange();
    return TRUE;
}

void CNewReportDlg::OnKindChange() {
    HWND combo = GetDlgItemHwnd(IDC_REPORT_KIND);
    LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel == CB_ERR) return;
    LRESULT n = ::SendMessageA(combo, CB_GETLBTEXTLEN, sel, 0);
    if (n < 0) return;
    std::string text(static_cast<size_t>(n) + 1, '\0');
    ::SendMessageA(combo, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(n));
    m_title = text;
    SetDlgItemText(IDC_REPORT_TITLE, m_title);
}

void CNewReportDlg::OnOK() {
    HWND combo = GetDlgItemHwnd(IDC_REPORT_KIND);
    LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (sel != CB_ERR) m_commandId = static_cast<uint32_t>(::SendMessageA(combo, CB_GETITEMDATA, sel, 0));
    CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------------
// Rename

CRenameDlg::CRenameDlg(CWnd* parent) : CDialog(IDD_RENAME_REPORT, parent) {}

void CRenameDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_REPORT_TITLE, m_title);
    DDV_MaxChars(dx, m_title, 32);
}

std::string ReportCommandName(uint32_t commandId) {
    std::string text = LoadResString(commandId);
    return text.substr(0, text.find('\n'));
}
