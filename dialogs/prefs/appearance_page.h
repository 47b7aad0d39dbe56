// The "Preferences" page of the Options sheet: the follow-up report of a double-click, the
// screen and printer report fonts, and the print options. It keeps the console's preferences
// record for the whole run.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include "app/reports/preferences_core.h"
#include "framework/property_sheet.h"

class CPgprefAppearance : public CPropertyPage {
public:
    CPgprefAppearance();

    PreferencesRecord m_prefs;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

protected:
    void ShowPicture();
    void OnScreenFont();
    void OnPrinterFont();
    // The font dialog preset with font and colour; true after OK with both taken.
    bool ChooseFont(FontRecord& font, uint32_t& colour);
    DECLARE_MESSAGE_MAP()
};
