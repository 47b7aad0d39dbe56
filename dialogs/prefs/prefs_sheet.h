// thePreferences: the console's Options sheet for the whole run. It keeps the appearance and
// printing preferences, loads them from and saves them to ".\dvg.cfg", and offers the alerts and
// report schedule pages (full access only), the appearance page and the server location page.
//
//   thePreferences.AddPages();                     // once at start-up
//   thePreferences.LoadSettings(kConfigFile);      // once after the login
//   RunPreferences(mainFrame);                     // Tools > Options
//   HFONT font = thePreferences.GetReportFont();   // each time a view draws
//   COLORREF text = thePreferences.Prefs().rgbReportText;
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "dialogs/prefs/alert_page.h"
#include "dialogs/prefs/appearance_page.h"
#include "dialogs/prefs/schedule_page.h"
#include "dialogs/prefs/server_page.h"

class CSheetPreferences : public CPropertySheet {
public:
    CSheetPreferences();
    ~CSheetPreferences() override;

    CpgAlert m_alerts;
    CPgprefAppearance m_appearance;
    CpgReportSchedule m_schedules;
    pgServer m_server;
    CPropertyPage* m_serverOnly = nullptr;  // the page to show alone for one run, or none

    // Adds the pages once: Alerts, Report Schedule, Preferences and, unless the installation is
    // stand-alone, Server Location.
    void AddPages();
    void LoadSettings(const char* file);
    void SaveSettings(const char* file);

    PreferencesRecord& Prefs() { return m_appearance.m_prefs; }
    // One font each for the whole run, made again only when the record's font changed.
    HFONT GetReportFont();
    HFONT GetPrinterFont();
    int GetReportTextHeight() const;

    INT_PTR DoModal() override;
    // Alone on the server page, the keyboard's page switches are swallowed too.
    bool PreTranslateMessage(MSG* msg) override;

    // The profile file the pages read and write themselves (the server page); ".\dvg.cfg".
    static const char* s_configFile;

private:
    struct MadeFont {
        HFONT font = nullptr;
        FontRecord from{};
    };
    static HFONT Font(MadeFont& made, const FontRecord& record);
    MadeFont m_reportFont, m_printerFont;
    bool m_pagesAdded = false;
};

extern CSheetPreferences thePreferences;

// Tools > Options: runs the sheet; after OK saves the preferences. Returns the sheet's result.
INT_PTR RunPreferences(CWnd* parent);
// "Type of report" OK: the record takes the choice and the whole preferences are saved.
void SavePreferencesWithReportType(int defaultReportType, const char* file);
// The login prompt's Server button: the sheet on its server page alone; true when it was closed
// with OK and the server settings were written.
bool EditServerSettings();
