#include "dialogs/prefs/prefs_sheet.h"

#include <cstring>

#include "app/config_file.h"
#include "app/config_names.h"
#include "app/settings.h"
#include "framework/app.h"
#include "framework/res_string.h"
#include "res/resource.h"

CSheetPreferences thePreferences;

const char* CSheetPreferences::s_configFile = kConfigFile;

CSheetPreferences::CSheetPreferences() = default;

CSheetPreferences::~CSheetPreferences() {
    for (MadeFont* f : {&m_reportFont, &m_printerFont})
        if (f->font) ::DeleteObject(f->font);
}

void CSheetPreferences::AddPages() {
    if (m_pagesAdded) return;
    m_pagesAdded = true;
    AddPage(&m_alerts);
    AddPage(&m_schedules);
    AddPage(&m_appearance);
    if (!(g_appFlags & kAppFlagStandAlone)) AddPage(&m_server);
}

namespace {
void ReadFont(const char* key, FontRecord& font, const char* file) {
    FontRecord read;
    if (!GetPrivateProfileStructA(kSectionPreferences, key, &read, sizeof read, file)) return;
    read.faceName[sizeof read.faceName - 1] = '\0';
    font = read;
}
}  // namespace

void CSheetPreferences::LoadSettings(const char* file) {
    if (!g_fullAccess) {
        RemovePage(&m_alerts);
        RemovePage(&m_schedules);
    }
    PreferencesRecord& p = Prefs();
    for (const PreferenceKey& k : g_preferenceKeys)
        p.*k.field = uint32_t(ReadConfigLong(k.section, k.key, long(k.defaultValue), file));
    p.rgbReportText = uint32_t(ReadConfigLong(kSectionPreferences, kKeyReportText, 0x800000, file));
    ReadFont(kKeyReportFont, p.reportFont, file);
    ReadFont(kKeyPrinterFont, p.printerFont, file);
    if (g_fullAccess) {
        m_alerts.LoadAlerts();
        m_schedules.LoadSchedules();
    }
    if (!(g_appFlags & kAppFlagStandAlone)) m_server.ReadSettings(file);
}

void CSheetPreferences::SaveSettings(const char* file) {
    PreferencesRecord& p = Prefs();
    for (const PreferenceKey& k : g_preferenceKeys) WriteConfigUInt(k.section, k.key, p.*k.field, file);
    WritePrivateProfileStructA(kSectionPreferences, kKeyReportFont, &p.reportFont, sizeof p.reportFont, file);
    WritePrivateProfileStructA(kSectionPreferences, kKeyPrinterFont, &p.printerFont, sizeof p.printerFont, file);
    WriteConfigUInt(kSectionPreferences, kKeyReportText, p.rgbReportText, file);
    if (g_fullAccess) {
        m_alerts.SaveAlerts();
        m_schedules.SaveSchedules();
    }
}

HFONT CSheetPreferences::Font(MadeFont& made, const FontRecord& record) {
    if (made.font && std::memcmp(&made.from, &record, sizeof record) == 0) return made.font;
    LOGFONTA lf;
    static_assert(sizeof lf == sizeof record);
    std::memcpy(&lf, &record, sizeof lf);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    HFONT font = ::CreateFontIndirectA(&lf);
    if (!font) return made.font;  // keep the last good one
    if (made.font) ::DeleteObject(made.font);
    made.font = font;
    made.from = record;
    return font;
}

HFONT CSheetPreferences::GetReportFont() { return Font(m_reportFont, Prefs().reportFont); }
HFONT CSheetPreferences::GetPrinterFont() { return Font(m_printerFont, Prefs().printerFont); }

int CSheetPreferences::GetReportTextHeight() const { return ReportTextHeight(m_appearance.m_prefs.reportFont.height); }

INT_PTR CSheetPreferences::DoModal() {
    SetTitle(LoadResString(IDS_OPTIONS_TITLE).c_str());
    if (!m_serverOnly) return CPropertySheet::DoModal();
    // One run on the server page alone; the next run starts where it used to.
    UINT startPage = m_startPage;
    int index = GetPageIndex(m_serverOnly);
    INT_PTR result = IDCANCEL;
    if (index >= 0) {
        m_startPage = UINT(index);
        result = CPropertySheet::DoModal();
    }
    m_startPage = startPage;
    m_serverOnly = nullptr;
    return result;
}

bool CSheetPreferences::PreTranslateMessage(MSG* msg) {
    if (m_serverOnly && msg->message == WM_KEYDOWN && (GetKeyState(VK_CONTROL) & 0x8000) &&
        (msg->wParam == VK_TAB || msg->wParam == VK_NEXT || msg->wParam == VK_PRIOR) &&
        (msg->hwnd == m_hWnd || ::IsChild(m_hWnd, msg->hwnd)))
        return true;
    return CPropertySheet::PreTranslateMessage(msg);
}

INT_PTR RunPreferences(CWnd* parent) {
    thePreferences.m_pParentWnd = parent;
    INT_PTR result = thePreferences.DoModal();
    thePreferences.m_pParentWnd = nullptr;
    if (result == IDOK) thePreferences.SaveSettings(CSheetPreferences::s_configFile);
    PreferencesRecord& p = thePreferences.Prefs();
    CWnd* main = AfxGetMainWnd();
    if (p.appearanceChanged && main && main->IsWindow()) {
        RECT r;
        ::GetClientRect(main->m_hWnd, &r);
        ::PostMessageA(main->m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
        p.appearanceChanged = 0;
    }
    return result;
}

void SavePreferencesWithReportType(int defaultReportType, const char* file) {
    thePreferences.Prefs().defaultReport = defaultReportType;
    thePreferences.SaveSettings(file);
}

bool EditServerSettings() {
    if (thePreferences.GetPageIndex(&thePreferences.m_server) < 0) return false;
    thePreferences.m_serverOnly = &thePreferences.m_server;
    INT_PTR result = thePreferences.DoModal();
    return result == IDOK && thePreferences.m_server.m_serverWritten;
}
