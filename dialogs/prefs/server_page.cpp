/*
 * Lets the user choose between a server on this machine and a remote one given by name or address.
 * Opening the page loads the stored choice; edits go through MarkChanged, an exchange validates a
 * remote name, and OnApply writes the result if something was changed. m_location and m_serverName
 * are what gets written, so an exchange from the controls has to come before OnApply.
 */
#include "dialogs/prefs/server_page.h"

#include <cstring>

#include "app/config_file.h"
#include "app/config_names.h"
#include "app/ip_address.h"
#include "app/settings.h"
#include "app/startup_settings.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

namespace {
// A static inside the function exists from the first call on, whatever the order in which other
// global objects are built.
ServerNameResolver& Resolver() {
    static ServerNameResolver resolver;
    return resolver;
}

// Four dotted numbers that the socket layer also takes as an address.
bool IsDottedAddress(const std::string& name) {
    uint8_t bytes[4];
    return ParseIpAddress(name, bytes) && inet_addr(name.c_str()) != INADDR_NONE;
}

bool ResolverKnows(const std::string& name) {
    if (Resolver()) return Resolver()(name.c_str());
    // gethostbyname needs a started Winsock and blocks until the lookup ends.
    return gethostbyname(name.c_str()) != nullptr;
}

// RunService written by the page.
constexpr unsigned kRunServiceRemote = 1;
constexpr unsigned kRunServiceLocal = 4;
// Room in the edit for a name longer than allowed, so that it is refused rather than cut.
constexpr int kEditLimit = 4 * kServerAddressMax;
}  // namespace

ServerNameResolver SetServerNameResolver(ServerNameResolver resolver) {
    ServerNameResolver previous = std::move(Resolver());
    Resolver() = std::move(resolver);
    return previous;
}

BEGIN_MESSAGE_MAP(pgServer, CPropertyPage)
    ON_EN_CHANGE(IDC_SERVER_NAME, OnNameChange)
    ON_BN_CLICKED(IDC_SERVER_LOCAL, OnLocal)
    ON_BN_CLICKED(IDC_SERVER_REMOTE, OnRemote)
END_MESSAGE_MAP()

pgServer::pgServer() : CPropertyPage(IDD_SERVER_PAGE) {}

void pgServer::ReadSettings(const char* file) {
    std::string name;
    ServerAddressStatus status = ReadServerAddress(name, file);
    m_nameTooLong = status == ServerAddressStatus::kTooLong;
    if (m_nameTooLong) {
        m_location = kRemote;
        m_serverName.clear();
    } else if (name.empty() || inet_addr(name.c_str()) == htonl(INADDR_LOOPBACK)) {
        m_location = kLocal;
        m_serverName.clear();
    } else {
        m_location = kRemote;
        m_serverName = name;
    }
    m_changed = false;
}

void pgServer::WriteSettings(const char* file) {
    if (!m_changed) return;
    if (m_location == kRemote) {
        WriteConfigString(kSectionPreferences, kKeyServer, m_serverName.c_str(), file);
        WriteConfigUInt(kSectionPreferences, kKeyRunService, kRunServiceRemote, file);
    } else {
        DeleteConfigKey(kSectionPreferences, kKeyServer, file);
        WriteConfigUInt(kSectionPreferences, kKeyRunService, kRunServiceLocal, file);
    }
    SetModified(false);
    // The settings have been written and Cancel could not take them back; CancelToClose shows that
    // on the sheet.
    CancelToClose();
    DvgMessageBox(IDS_SERVER_RESTART, MB_OK | MB_ICONINFORMATION);
    m_serverWritten = true;
    m_changed = false;
}

BOOL pgServer::OnInitDialog() {
    ReadSettings(CSheetPreferences::s_configFile);
    m_serverWritten = false;
    ::SendMessageA(GetDlgItemHwnd(IDC_SERVER_NAME), EM_LIMITTEXT, kEditLimit, 0);
    // Filling the edit sends EN_CHANGE, which would mark the page as changed before the user
    // touched it.
    m_loading = true;
    CPropertyPage::OnInitDialog();
    m_loading = false;
    ::EnableWindow(GetDlgItemHwnd(IDC_SERVER_LOCAL), (g_appFlags & 1) != 0);
    ::EnableWindow(GetDlgItemHwnd(IDC_SERVER_NAME), m_location == kRemote);
    auto* sheet = dynamic_cast<CSheetPreferences*>(GetSheet());
    if (sheet && sheet->m_serverOnly == this) {
        HWND tabs = reinterpret_cast<HWND>(::SendMessageA(::GetParent(m_hWnd), PSM_GETTABCONTROL, 0, 0));
        if (tabs) ::EnableWindow(tabs, FALSE);
    }
    if (m_nameTooLong) DvgMessageBox(IDS_SERVER_NAME_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
    return TRUE;
}

void pgServer::MarkChanged() {
    if (m_loading) return;
    m_changed = true;
    SetModified(true);
}

void pgServer::OnNameChange() { MarkChanged(); }

// The buttons are checked here: a disabled button of the group would keep its mark otherwise.
void pgServer::OnLocal() {
    CheckRadioButton(m_hWnd, IDC_SERVER_LOCAL, IDC_SERVER_REMOTE, IDC_SERVER_LOCAL);
    MarkChanged();
    ::EnableWindow(GetDlgItemHwnd(IDC_SERVER_NAME), FALSE);
}

// m_location is not touched here; it follows the buttons at the next exchange.
void pgServer::OnRemote() {
    CheckRadioButton(m_hWnd, IDC_SERVER_LOCAL, IDC_SERVER_REMOTE, IDC_SERVER_REMOTE);
    MarkChanged();
    ::EnableWindow(GetDlgItemHwnd(IDC_SERVER_NAME), TRUE);
}

void pgServer::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    DDX_Text(dx, IDC_SERVER_NAME, m_serverName);
    DDX_Radio(dx, IDC_SERVER_LOCAL, m_location);
    // A name left in the box while local is chosen is not checked.
    if (!dx->m_bSaveAndValidate || m_location != kRemote) return;
    dx->PrepareEditCtrl(IDC_SERVER_NAME);
    if (m_serverName.empty()) dx->Fail(LoadResString(IDS_SERVER_NAME_EMPTY).c_str());
    if (int(m_serverName.size()) > kServerAddressMax) dx->Fail(LoadResString(IDS_SERVER_NAME_LIMIT).c_str());
    // A dotted address needs no lookup. An unknown name is a question, not an error: Yes keeps it,
    // while No, the default button, refuses it.
    if (!IsDottedAddress(m_serverName) && !ResolverKnows(m_serverName) &&
        DvgMessageBox(IDS_SERVER_NOT_FOUND, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        dx->Fail();
}

BOOL pgServer::OnApply() {
    WriteSettings(CSheetPreferences::s_configFile);
    return CPropertyPage::OnApply();
}
