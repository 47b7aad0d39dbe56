/*
 * Runs the rule dialog in three stages: m_rule is turned into m_form, m_form is exchanged with the
 * controls, and on OK the form is stored back into m_rule. The two combos work by position, so the
 * ids behind their entries are kept in m_services and m_categories for both conversions. While the
 * dialog is open, each radio click recomputes which inputs are enabled from the controls
 * themselves, not from m_form.
 */
#include "dialogs/rules/rule_fill.h"
#include "dialogs/rules/edit_rule_dlg.h"

#include "dialogs/rules/rule_fill.h"
#include "dialogs/rules/rule_time_dlg.h"
#include "dialogs/rules/week_grid.h"
#include "framework/ddx.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CEditRuleDlg, CDialog)
    ON_BN_CLICKED(IDC_RULE_PERMIT, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_DENY, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_SITE_ALL, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_SITE_ADDRESS, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_SITE_NAME, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_SITE_CATEGORY, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_SITE_KEYWORD, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_PORT_ALL, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_PORT_NUMBER, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_PORT_SERVICE, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_MESSAGE_DEFAULT, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_MESSAGE_CUSTOM, OnChoiceChanged)
    ON_BN_CLICKED(IDC_RULE_ADVANCED, OnAdvanced)
END_MESSAGE_MAP()

CEditRuleDlg::CEditRuleDlg(bool readOnly, CWnd* parent) : CDialog(IDD_EDIT_RULE, parent), m_readOnly(readOnly) {}

// The texts are released however the dialog ended, so a caller must finish with m_rule's texts
// while the dialog object still exists.
CEditRuleDlg::~CEditRuleDlg() { FreeRuleTexts(m_rule); }

// The order matters: the combos are filled, their ids captured, the form built from those ids, and
// only then does the base class move the form into the controls.
BOOL CEditRuleDlg::OnInitDialog() {
    HWND categories = GetDlgItemHwnd(IDC_RULE_CATEGORY_COMBO), services = GetDlgItemHwnd(IDC_RULE_SERVICE_COMBO);
    FillRuleCategoryCombo(categories);
    FillRuleServiceCombo(services, m_configFile);
    // Read back from the combo after filling, so the ids stand in the order the combo shows, even
    // if it sorts its entries.
    m_categories = ComboItemData(categories);
    m_services = ComboItemData(services);
    ::SendMessageA(GetDlgItemHwnd(IDC_RULE_TITLE), EM_LIMITTEXT, kRuleNameMaxChars, 0);
    ::SendMessageA(GetDlgItemHwnd(IDC_RULE_PERMIT_PICTURE), STM_SETICON, WPARAM(LoadIcon(nullptr, IDI_ASTERISK)), 0);
    ::SendMessageA(GetDlgItemHwnd(IDC_RULE_DENY_PICTURE), STM_SETICON, WPARAM(LoadIcon(nullptr, IDI_HAND)), 0);
    m_form = LoadRuleForm(m_rule, m_services, m_categories);
    CDialog::OnInitDialog();  // loads the controls
    // Needs the radios already set, since it reads their state from the window.
    ApplyEnabling();
    if (m_readOnly) {
        // Disables the edits, combos, radios and check boxes one by one instead of the whole
        // dialog, so that OK, Cancel and Advanced still work and the labels keep their normal
        // look.
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            int id = ::GetDlgCtrlID(child);
            if (id == IDOK || id == IDCANCEL || id == IDC_RULE_ADVANCED) continue;
            char cls[16] = {};
            GetClassNameA(child, cls, sizeof cls);
            bool input = lstrcmpiA(cls, "Edit") == 0 || lstrcmpiA(cls, "ComboBox") == 0;
            // The low four bits of a button's style hold its type. Group boxes and push buttons
            // share the class name "Button" with radios and check boxes, so the type has to tell
            // them apart.
            LONG style = GetWindowLongA(child, GWL_STYLE) & 0x0F;
            if (lstrcmpiA(cls, "Button") == 0 && style != BS_GROUPBOX && style != BS_PUSHBUTTON &&
                style != BS_DEFPUSHBUTTON)
                input = true;
            if (input) ::EnableWindow(child, FALSE);
        }
    }
    return TRUE;
}

// Serves both directions; the block at the end runs only on saving, once the values have reached
// m_form.
void CEditRuleDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Radio(dx, IDC_RULE_PERMIT, m_form.action);
    DDX_Radio(dx, IDC_RULE_SITE_ALL, m_form.site);
    DDX_Radio(dx, IDC_RULE_PORT_ALL, m_form.port);
    DDX_Check(dx, IDC_RULE_EXACT_MATCH, m_form.exactMatch);
    DDX_Text(dx, IDC_RULE_PORT_TEXT, m_form.portNumber);
    DDX_CBIndex(dx, IDC_RULE_SERVICE_COMBO, m_form.serviceIndex);
    DDX_CBIndex(dx, IDC_RULE_CATEGORY_COMBO, m_form.categoryIndex);
    DDX_Text(dx, IDC_RULE_ADDRESS_TEXT, m_form.address);
    DDX_Text(dx, IDC_RULE_NAME_TEXT, m_form.name);
    DDX_Text(dx, IDC_RULE_TITLE, m_form.ruleName);
    DDX_Text(dx, IDC_RULE_KEYWORD_TEXT, m_form.keyword);
    DDX_Radio(dx, IDC_RULE_MESSAGE_DEFAULT, m_form.messageChoice);
    DDX_Text(dx, IDC_RULE_MESSAGE_TEXT, m_form.message);
    DDV_MaxChars(dx, m_form.message, kRuleMessageMaxChars);
    if (dx->m_bSaveAndValidate) {
        // The edit's limit set in OnInitDialog restrains typing only, not text put in by the
        // program, so a longer title can still arrive here and is cut.
        if (m_form.ruleName.size() > size_t(kRuleNameMaxChars)) m_form.ruleName.resize(kRuleNameMaxChars);
        // The id lists give the combo indexes their meaning. A bad address is reported against its
        // own edit.
        if (StoreRuleForm(m_form, m_rule, m_services, m_categories) == RuleFormError::Address) {
            dx->PrepareEditCtrl(IDC_RULE_ADDRESS_TEXT);
            dx->Fail(LoadResString(IDS_INVALID_IP_ADDRESS).c_str());
        }
    }
}

// A failed exchange leaves the dialog open with the user's input.
void CEditRuleDlg::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

// Called once at the start and again after each radio click. An input is enabled only while the
// radio it belongs to is checked.
void CEditRuleDlg::ApplyEnabling() {
    auto checked = [&](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    auto enable = [&](int id, bool on) {
        // Does nothing in read-only mode, where OnInitDialog's loop alone decides what is
        // disabled.
        if (!m_readOnly) ::EnableWindow(GetDlgItemHwnd(id), on);
    };
    // Gives a combo that has just come into use a valid index. A selection already made is kept,
    // and an empty combo stays at -1.
    auto selectFirst = [&](int id) {
        HWND combo = GetDlgItemHwnd(id);
        if (::SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0 && ::SendMessageA(combo, CB_GETCOUNT, 0, 0) > 0)
            ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
    };
    enable(IDC_RULE_PORT_TEXT, checked(IDC_RULE_PORT_NUMBER));
    enable(IDC_RULE_SERVICE_COMBO, checked(IDC_RULE_PORT_SERVICE));
    if (checked(IDC_RULE_PORT_SERVICE)) selectFirst(IDC_RULE_SERVICE_COMBO);
    enable(IDC_RULE_ADDRESS_TEXT, checked(IDC_RULE_SITE_ADDRESS));
    enable(IDC_RULE_NAME_TEXT, checked(IDC_RULE_SITE_NAME));
    enable(IDC_RULE_EXACT_MATCH, checked(IDC_RULE_SITE_NAME));
    enable(IDC_RULE_CATEGORY_COMBO, checked(IDC_RULE_SITE_CATEGORY));
    if (checked(IDC_RULE_SITE_CATEGORY)) selectFirst(IDC_RULE_CATEGORY_COMBO);
    enable(IDC_RULE_KEYWORD_TEXT, checked(IDC_RULE_SITE_KEYWORD));
    enable(IDC_RULE_MESSAGE_TEXT, checked(IDC_RULE_MESSAGE_CUSTOM));
    // The two pictures exclude each other and follow the radio in read-only mode too.
    bool permit = checked(IDC_RULE_PERMIT);
    ::ShowWindow(GetDlgItemHwnd(IDC_RULE_PERMIT_PICTURE), permit ? SW_SHOW : SW_HIDE);
    ::ShowWindow(GetDlgItemHwnd(IDC_RULE_DENY_PICTURE), permit ? SW_HIDE : SW_SHOW);
}

void CEditRuleDlg::OnChoiceChanged() { ApplyEnabling(); }

// The colours follow the radio as it stands on screen, because m_form.action is refreshed only by
// an exchange and may lag behind a click.
void CEditRuleDlg::OnAdvanced() {
    CRuleTimeDlg dlg(m_readOnly, this);
    WeekGridColours colours = WeekGridColoursFor(IsDlgButtonChecked(IDC_RULE_PERMIT) == BST_CHECKED);
    dlg.m_selectedBusiness = colours.selectedBusiness;
    dlg.m_selectedOther = colours.selectedOther;
    dlg.m_grid = m_rule.weekGrid;
    dlg.DoModal();
}
