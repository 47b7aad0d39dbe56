#include "dialogs/config/node_properties_dlg.h"

#include <winsock2.h>
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>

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

// Sorted category names with their ids as item data; false when the load fails.
bool FillCategoryCombo(HWND combo) {
    ::SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    ::SetWindowLongA(combo, GWL_STYLE, ::GetWindowLongA(combo, GWL_STYLE) | CBS_SORT);
    CCategoryList categories;
    if (!categories.Load(false)) return false;
    CategoryRecord* position = nullptr;
    while (categories.GetNext(position)) {
        char name[51];
        std::snprintf(name, sizeof name, "%.50s", position->name);
        int index = int(::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name)));
        ::SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(position->id));
    }
    return true;
}

// The combo's selection exchanged by item data: 0 when nothing is selected; loading selects the
// last item with the value and leaves the selection alone when none has it.
void DDX_CBItemData(CDataExchange* dx, int id, int& value) {
    HWND combo = dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate) {
        LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
        value = sel == CB_ERR ? 0 : int(::SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0));
        return;
    }
    int count = int(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = count - 1; i >= 0; --i)
        if (int(::SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0)) == value) {
            ::SendMessageA(combo, CB_SETCURSEL, WPARAM(i), 0);
            return;
        }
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

bool OpenSiteInBrowser(const std::string& name, const std::string& ipText, const char* scheme) {
    bool useAddress = !IsDiscoveredNodeName(name) && !ipText.empty() && ipText[0] != '0';
    std::string target = std::string(scheme) + (useAddress ? ipText : name);
    if (!target.empty() && target.back() == '.') target.pop_back();
    return uintptr_t(::ShellExecuteA(nullptr, "open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL)) > 32;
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
    return OpenSiteInBrowser(name, ipText, scheme);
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
