// The "Blocking" sheet and its "Rules" page: the service's blocking rules, edited one by one,
// with the users or groups of each rule as check marks. The page holds the write lock while it
// is open; without it the page only shows the rules.
//
//   CSheetBlock sheet(mainFrame);
//   sheet.DoModal();
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "client/node_list.h"
#include "client/rule_record.h"
#include "framework/property_sheet.h"

// One rule of the page: the record with its texts, its ids (a 0 behind them) and whether the
// ids still have to reach the service.
struct RuleEntry {
    RuleRecord rule{};
    std::vector<uint32_t> ids{0};
    bool changed = false;

    RuleEntry() = default;
    RuleEntry(const RuleEntry&) = delete;
    RuleEntry& operator=(const RuleEntry&) = delete;
    ~RuleEntry();
    uint32_t IdCount() const { return uint32_t(ids.size() - 1); }
};

class CPgblockRules : public CPropertyPage {
public:
    CPgblockRules();
    ~CPgblockRules() override;

    bool m_readOnly = false;
    bool m_holdsLock = false;
    int m_listKind = -1;  // 0 users, 1 groups, -1 not yet filled
    bool m_store = true;
    CNodeList m_nodes;
    std::vector<std::unique_ptr<RuleEntry>> m_entries;  // in list order: the index is the position

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    int GetSelectedRule() const;
    void SelectRule(int index);

protected:
    void ShowRuleUsers();
    void StoreUsers();
    void FillUsers();
    void FillGroups();
    void EnableUserButtons(bool on);
    void InsertItem(int index, const RuleEntry& entry);
    void EndSheetCancelled();
    void ReleaseAll();

    void OnNew();
    void OnEdit();
    void OnRemove();
    void OnSelectAll();
    void OnClearAll();
    void OnKindUsers();
    void OnKindGroups();
    void OnGroups();
    void OnUsersChanged();
    void OnRuleChanged(NMHDR* header, LRESULT* result);
    LRESULT OnDrawItem(WPARAM, LPARAM lParam);
    LRESULT OnDestroyPage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    HWND m_list = nullptr;   // the rule list view, 1053
    HWND m_users = nullptr;  // the users/groups check list, 1060
};

class CSheetBlock : public CPropertySheet {
public:
    explicit CSheetBlock(CWnd* parent = nullptr);
    CPgblockRules m_rules;
};
