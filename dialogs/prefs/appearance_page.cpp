#include "dialogs/prefs/appearance_page.h"

#include <commdlg.h>

#include <cstring>

#include "framework/common_dialogs.h"
#include "framework/ddx.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CPgprefAppearance, CPropertyPage)
    ON_BN_CLICKED(IDC_PREF_ASK, ShowPicture)
    ON_BN_CLICKED(IDC_PREF_TIMELINE, ShowPicture)
    ON_BN_CLICKED(IDC_PREF_DETAIL, ShowPicture)
    ON_BN_CLICKED(IDC_PREF_SCREEN_FONT, OnScreenFont)
    ON_BN_CLICKED(IDC_PREF_PRINTER_FONT, OnPrinterFont)
END_MESSAGE_MAP()

CPgprefAppearance::CPgprefAppearance() : CPropertyPage(IDD_PREFERENCES_PAGE) {}

void CPgprefAppearance::DoDataExchange(CDataExchange* dx) {
    CPropertyPage::DoDataExchange(dx);
    // A value beyond the three choices (from the file) stays until one is chosen.
    int choice = m_prefs.defaultReport;
    DDX_Radio(dx, IDC_PREF_ASK, choice);
    if (dx->m_bSaveAndValidate && choice >= 0) m_prefs.defaultReport = choice;
    DDX_Check(dx, IDC_PREF_3D_BORDER, m_prefs.print3dBorder);
    DDX_Check(dx, IDC_PREF_FOOTER, m_prefs.printFooter);
    DDX_Check(dx, IDC_PREF_GRIDLINES, m_prefs.printGridLine);
}

BOOL CPgprefAppearance::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ShowPicture();
    return TRUE;
}

void CPgprefAppearance::ShowPicture() {
    const struct { int radio, picture; } pairs[] = {
        {IDC_PREF_ASK, IDC_PREF_PICTURE_ASK},
        {IDC_PREF_TIMELINE, IDC_PREF_PICTURE_TIMELINE},
        {IDC_PREF_DETAIL, IDC_PREF_PICTURE_DETAIL},
    };
    for (const auto& p : pairs)
        ::ShowWindow(GetDlgItemHwnd(p.picture), IsDlgButtonChecked(p.radio) == BST_CHECKED ? SW_SHOWNA : SW_HIDE);
}

bool CPgprefAppearance::ChooseFont(FontRecord& font, uint32_t& colour) {
    LOGFONTA lf;
    std::memcpy(&lf, &font, sizeof lf);
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    CHOOSEFONTA cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = ::GetParent(m_hWnd) ? ::GetParent(m_hWnd) : m_hWnd;
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = colour;
    if (!DvgChooseFont(cf)) return false;
    lf.lfFaceName[LF_FACESIZE - 1] = '\0';
    std::memcpy(static_cast<void*>(&font), &lf, sizeof font);
    colour = cf.rgbColors;
    return true;
}

void CPgprefAppearance::OnScreenFont() {
    uint32_t colour = m_prefs.rgbReportText;
    if (!ChooseFont(m_prefs.reportFont, colour)) return;
    m_prefs.rgbReportText = colour;
    m_prefs.appearanceChanged = 1;
}

void CPgprefAppearance::OnPrinterFont() {
    uint32_t black = 0;
    if (!ChooseFont(m_prefs.printerFont, black)) return;
    m_prefs.appearanceChanged = 1;
}
