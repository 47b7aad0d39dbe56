#include "dialogs/config/node_properties_dlg.h"

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "app/dialog_helpers.h"
#include "app/ip_address.h"
#include "app/lookup_files.h"
#include "client/category_list.h"
#include "client/rename_request.h"
#include "client/write_lock.h"
#include "dialogs/config/config_rules.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "res/resource.h"

namespace {

std::string DottedAddress(uint32_t networkOrder) {
    uint8_t bytes[4];
    std::memcpy(bytes, &networkOrder, 4);
    return FormatIpAddress(bytes);
}

}  // namespace

bool RenameUnderLock(int32_t nodeId, uint32_t category, const std::string& name) {
    if (!theWriteLock.Lock(nullptr)) return false;   // the refusal has been shown
    bool ok = RenameNode(nodeId, category, name.c_str()) != 0;
    theWriteLock.Unlock();
    return ok;
}

bool ConfirmReplaceDiscovered() {
    return DvgMessageBox(IDS_REPLACE_DISCOVERED_NAME, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

// ---- Site properties ----

BEGIN_MESSAGE_MAP(CSitePropertiesDlg, CDialog)
    ON_BN_CLICKED(IDC_GO_TO_WEB, OnGoToWeb)
    ON_BN_CLICKED(IDC_GO_TO_NEWS, OnGoToNews)
    ON_BN_CLICKED(IDC_GO_TO_FTP, OnGoToFtp)
END_MESSAGE_MAP()

CSitePropertiesDlg::CSitePropertiesDlg(CWnd* parent) : CDialog(IDD_SITE_PROPERTIES, parent) {}

void CSitePropertiesDlg::DoDataExchange(CDataExchange* dx) {
    DDX_CBItemData(dx, IDC_SITE_CATEGORY, m_category);
    DDX_Text(dx, IDC_NODE_ADDRESS, m_ipText);
    DDX_Text(dx, IDC_NODE_NAME, m_name);
}

bool CSitePropertiesDlg::WithoutAddress() const {
    return m_node.id < 0 && m_node.ipAddress == 0;
}

bool CSitePropertiesDlg::OpenSite(const std::string& name, const std::string& ipText, const char* scheme) {
    return OpenSiteInBrowser(name.c_str(), ipText.c_str(), scheme);
}

BOOL CSitePropertiesDlg::OnInitDialog() {
    m_readOnly = theWriteLock.GetMode() == WLM_READ_ONLY;
    m_name = m_initialName = BracketedText(m_node.name);
    static const uint8_t kLoopbackNet[4] = {127, 0, 0, 0};
    uint32_t loopbackNet;
    std::memcpy(&loopbackNet, kLoopbackNet, 4);
    m_ipText = WithoutAddress() || m_node.ipAddress == loopbackNet ? "" : DottedAddress(m_node.ipAddress);
    m_category = m_node.category;
    ::EnableWindow(GetDlgItemHwnd(IDC_GO_TO_WEB), !WithoutAddress());
    ::EnableWindow(GetDlgItemHwnd(IDC_GO_TO_FTP), !WithoutAddress());
    ::EnableWindow(GetDlgItemHwnd(IDC_GO_TO_NEWS), WithoutAddress());
    if (m_readOnly) {
        ::EnableWindow(GetDlgItemHwnd(IDC_NODE_NAME), FALSE);
        ::EnableWindow(GetDlgItemHwnd(IDC_SITE_CATEGORY), FALSE);
    }
    FillCategoryCombo(GetDlgItemHwnd(IDC_SITE_CATEGORY));
    return CDialog::OnInitDialog();
}

void CSitePropertiesDlg::OnGoToWeb() { GoTo("http://", IDS_BROWSER_FAILED); }
void CSitePropertiesDlg::OnGoToNews() { GoTo("news://", IDS_NEWSREADER_FAILED); }
void CSitePropertiesDlg::OnGoToFtp() { GoTo("ftp://", IDS_BROWSER_FAILED); }

void CSitePropertiesDlg::GoTo(const char* scheme, UINT failureText) {
    if (!UpdateData(true)) return;
    if (!OpenSite(m_name, m_ipText, scheme)) DvgMessageBox(failureText);
}

void CSitePropertiesDlg::OnOK() {
    if (!UpdateData(true)) return;
    bool nameChange = !m_name.empty() && m_name != m_initialName;
    if (nameChange && IsDiscoveredNodeName(m_initialName) && !ConfirmReplaceDiscovered()) return;
    bool categoryChange = m_category != 0 && m_category != m_node.category;
    if (nameChange || categoryChange) {
        // A new category alone keeps the name exactly as the service has it.
        std::string stored = nameChange ? FormNewNodeName(m_name) : m_initialName;
        if (!RenameUnderLock(m_node.id, uint32_t(categoryChange ? m_category : m_node.category), stored)) return;
        if (m_category) m_node.category = uint8_t(m_category);
        std::string bracketed = "[" + stored + "]";
        std::strncpy(m_node.name, bracketed.c_str(), sizeof m_node.name - 1);
        m_node.name[sizeof m_node.name - 1] = '\0';
    }
    EndDialog(IDOK);
}

// ---- User properties ----

CUserPropertiesDlg::CUserPropertiesDlg(CWnd* parent) : CDialog(IDD_USER_PROPERTIES, parent) {}

void CUserPropertiesDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, IDC_NODE_NAME, m_computer);
    DDX_Text(dx, IDC_NODE_ADDRESS, m_ipText);
    DDX_Text(dx, IDC_NODE_MAC, m_macText);
    DDX_Text(dx, IDC_NODE_CARD_MAKER, m_cardMaker);
    DDX_Text(dx, IDC_NODE_USER_NAME, m_userName);
}

BOOL CUserPropertiesDlg::OnInitDialog() {
    m_readOnly = theWriteLock.GetMode() == WLM_READ_ONLY;
    SplitUserNodeName(m_node.name, m_userName, m_computer);
    m_initialName = m_computer;
    m_ipText = m_node.ipAddress ? DottedAddress(m_node.ipAddress) : "";
    m_macText = FormatMacAddress(m_node.mac);
    m_cardMaker = m_macText.empty() ? "" : GetCardMaker(m_node.mac);
    if (m_readOnly) ::EnableWindow(GetDlgItemHwnd(IDC_NODE_NAME), FALSE);
    return CDialog::OnInitDialog();
}

void CUserPropertiesDlg::OnOK() {
    if (!UpdateData(true)) return;
    if (!m_computer.empty() && m_computer != m_initialName) {
        if (IsDiscoveredNodeName(m_initialName) && !ConfirmReplaceDiscovered()) return;
        // The node in the report keeps its name until the report's next refresh.
        if (!RenameUnderLock(m_node.id, 0, FormNewNodeName(m_computer))) return;
    }
    EndDialog(IDOK);
}
