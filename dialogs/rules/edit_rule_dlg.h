// "Edit Rule": one blocking rule's action, sites, ports, name, message and (through Advanced...)
// its hours. Works on its own copy of the rule.
//
//   CEditRuleDlg dlg(readOnly, this);
//   CopyRule(entry.rule, dlg.m_rule);
//   if (dlg.DoModal() == IDOK && !readOnly) Send(dlg.m_rule);
#pragma once
#include <cstdint>
#include <vector>

#include "dialogs/rules/rule_form.h"
#include "framework/dialog.h"

class CEditRuleDlg : public CDialog {
public:
    explicit CEditRuleDlg(bool readOnly = false, CWnd* parent = nullptr);
    ~CEditRuleDlg() override;

    RuleRecord m_rule{};  // the dialog's copy, texts owned
    bool m_readOnly;
    RuleForm m_form;
    // The configuration file of the service combo.
    const char* m_configFile = ".\\dvg.cfg";

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;

protected:
    void ApplyEnabling();
    void OnChoiceChanged();
    void OnAdvanced();
    DECLARE_MESSAGE_MAP()

private:
    std::vector<uint32_t> m_services, m_categories;
};
