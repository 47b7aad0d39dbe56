/*
 * Runs the rules page: it loads the rules under the write lock, shows them in a list view and
 * shows the selected rule's users or groups as check marks. The row in the list, the index in
 * m_entries and the position sent with a request are the same number, so each insertion, move or
 * removal must update list and vector together. New, Edit and Remove send their request at once
 * and change the page only when it succeeds. Check marks are collected by StoreUsers, which marks
 * the entry as changed, and go out in OnApply.
 */
#include "dialogs/rules/rules_sheet.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

#include "client/rule_requests.h"
#include "client/write_lock.h"
#include "dialogs/config/select_groups_dlg.h"
#include "dialogs/rules/check_list.h"
#include "dialogs/rules/edit_rule_dlg.h"
#include "dialogs/rules/id_selection.h"
#include "dialogs/rules/rule_fill.h"
#include "dialogs/rules/rule_form.h"
#include "framework/message_box.h"
#include "framework/res_string.h"
#include "res/resource.h"

namespace {
std::string RuleName(const RuleRecord& r) { return std::string(r.name, strnlen(r.name, sizeof r.name)); }
}  // namespace

// The entry owns its texts. Whoever hands a record over to it must blank the source, or the texts
// would be freed twice.
RuleEntry::~RuleEntry() { FreeRuleTexts(rule); }

BEGIN_MESSAGE_MAP(CPgblockRules, CPropertyPage)
    ON_BN_CLICKED(IDC_RULE_NEW, OnNew)
    ON_BN_CLICKED(IDC_RULE_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_RULE_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_RULE_SELECT_ALL, OnSelectAll)
    ON_BN_CLICKED(IDC_RULE_CLEAR_ALL, OnClearAll)
    ON_BN_CLICKED(IDC_RULE_KIND_USERS, OnKindUsers)
    ON_BN_CLICKED(IDC_RULE_KIND_GROUPS, OnKindGroups)
    ON_BN_CLICKED(IDC_RULE_GROUPS, OnGroups)
    ON_LBN_SELCHANGE(IDC_RULE_USERS, OnUsersChanged)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_RULE_LIST, OnRuleChanged)
    ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
    ON_MESSAGE(WM_DESTROY, OnDestroyPage)
END_MESSAGE_MAP()

CPgblockRules::CPgblockRules() : CPropertyPage(IDD_RULES_PAGE) {}

CPgblockRules::~CPgblockRules() { ReleaseAll(); }

// Runs on WM_DESTROY and again from the destructor. The flag is cleared with the first unlock, so
// the lock is given back once, and only if this page took it.
void CPgblockRules::ReleaseAll() {
    m_entries.clear();
    if (m_holdsLock) {
        m_holdsLock = false;
        theWriteLock.Unlock();
    }
}

LRESULT CPgblockRules::OnDestroyPage(WPARAM, LPARAM) {
    ReleaseAll();
    return Default();
}

// Posts the button press instead of sending it, so the sheet closes after the page's
// initialisation has returned.
void CPgblockRules::EndSheetCancelled() {
    if (HWND sheet = ::GetParent(m_hWnd)) ::PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

BOOL CPgblockRules::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_list = GetDlgItemHwnd(IDC_RULE_LIST);
    m_users = GetDlgItemHwnd(IDC_RULE_USERS);
    // Failing to get the lock does not close the page but turns it read-only. A page that was
    // read-only from the start does not ask for the lock.
    if (!m_readOnly) {
        if (theWriteLock.Lock(nullptr))
            m_holdsLock = true;
        else
            m_readOnly = true;
    }

    RECT client;
    ::GetClientRect(m_list, &client);
    std::string title = LoadResString(IDS_COL_RULE_NAME);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = client.right;
    column.pszText = title.data();
    ::SendMessageA(m_list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));

    if (!m_nodes.Fetch(0, 1)) {
        EndSheetCancelled();
        return TRUE;
    }
    CRuleListRequest rules;
    if (!rules.Load()) {
        EndSheetCancelled();
        return TRUE;
    }
    for (int i = 0; i < rules.GetCount(); ++i) {
        auto entry = std::make_unique<RuleEntry>();
        rules.GetRule(i, entry->rule);
        int n = rules.GetUserCount(i);
        // One element more than there are ids keeps the 0 at the end, which IdCount subtracts: 3
        // ids make a vector of 4.
        entry->ids.assign(size_t(n) + 1, 0);
        if (n > 0) rules.GetUsers(i, entry->ids.data());
        // The item is inserted before the entry is moved into the vector, because the move empties
        // the local pointer.
        InsertItem(i, *entry);
        m_entries.push_back(std::move(entry));
    }

    if (m_readOnly) {
        for (int id : {IDC_RULE_NEW, IDC_RULE_REMOVE, IDC_RULE_SELECT_ALL, IDC_RULE_CLEAR_ALL})
            ::EnableWindow(GetDlgItemHwnd(id), FALSE);
        // Edit stays enabled in a read-only page, where it only opens the rule for viewing.
        SetDlgItemText(IDC_RULE_EDIT, LoadResString(IDS_VIEW_BUTTON));
    }
    SelectRule(m_entries.empty() ? -1 : 0);
    return TRUE;
}

void CPgblockRules::InsertItem(int index, const RuleEntry& entry) {
    std::string name = RuleName(entry.rule);
    LVITEMA item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = name.data();
    // The pointer stays valid while the vector grows or is reordered, because the entries live on
    // the heap behind unique_ptr.
    item.lParam = reinterpret_cast<LPARAM>(&entry);
    ::SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Returns -1 when no rule is selected; callers check for it before they index m_entries.
int CPgblockRules::GetSelectedRule() const {
    return int(::SendMessageA(m_list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED));
}

// Item index -1 addresses the whole list, so the old selection is cleared first. An index of -1
// leaves nothing selected. ShowRuleUsers is called directly because no notification comes when the
// selection state does not change, as in an empty list.
void CPgblockRules::SelectRule(int index) {
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = 0;
    ::SendMessageA(m_list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
    if (index >= 0) {
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendMessageA(m_list, LVM_SETITEMSTATE, WPARAM(index), reinterpret_cast<LPARAM>(&state));
        ::SendMessageA(m_list, LVM_ENSUREVISIBLE, WPARAM(index), FALSE);
    }
    ShowRuleUsers();
}

void CPgblockRules::OnRuleChanged(NMHDR* header, LRESULT* result) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(header);
    // Reacts only when the selected bit differs between the old and the new state; a mere change
    // of focus does not reload the check marks.
    if ((nm->uChanged & LVIF_STATE) && ((nm->uOldState ^ nm->uNewState) & LVIS_SELECTED)) ShowRuleUsers();
    *result = 0;
}

void CPgblockRules::EnableUserButtons(bool on) {
    for (int id : {IDC_RULE_SELECT_ALL, IDC_RULE_CLEAR_ALL, IDC_RULE_GROUPS})
        ::EnableWindow(GetDlgItemHwnd(id), on);
}

// The list is refilled only when it shows the other kind or nothing yet, as m_listKind starts at
// -1. The buttons are set on each call, since they depend on the kind and on m_readOnly.
void CPgblockRules::FillUsers() {
    if (m_listKind != 0) FillRuleUserList(m_users, m_nodes);
    m_listKind = 0;
    EnableUserButtons(!m_readOnly);
}

void CPgblockRules::FillGroups() {
    if (m_listKind != 1) FillRuleGroupList(m_users);
    m_listKind = 1;
    EnableUserButtons(false);
}

// Brings the check list in line with the selected rule. The kind of its ids decides whether users
// or groups are listed, and the list must be filled before ToListBox can mark its items.
void CPgblockRules::ShowRuleUsers() {
    int sel = GetSelectedRule();
    ::EnableWindow(m_users, sel >= 0);
    if (sel < 0 || size_t(sel) >= m_entries.size()) {
        SetAllChecked(m_users, false);
        return;
    }
    const RuleEntry& entry = *m_entries[size_t(sel)];
    // While m_store is false StoreUsers returns at once, so marking the items here cannot be taken
    // for a change by the user.
    m_store = false;
    CIdSelection selection;
    selection.FromIdList(entry.ids.data());
    selection.m_allExcept = entry.rule.allExcept != 0;
    if (selection.m_groupIds)
        FillGroups();
    else
        FillUsers();
    selection.ToListBox(m_users);
    CheckRadioButton(m_hWnd, IDC_RULE_KIND_USERS, IDC_RULE_KIND_GROUPS,
                     m_listKind == 1 ? IDC_RULE_KIND_GROUPS : IDC_RULE_KIND_USERS);
    m_store = true;
}

// Rebuilds the selected rule's ids from the check list. Nothing is sent here; changed makes
// OnApply do it.
void CPgblockRules::StoreUsers() {
    if (m_readOnly || !m_store) return;
    int sel = GetSelectedRule();
    if (sel < 0 || size_t(sel) >= m_entries.size()) return;
    RuleEntry& entry = *m_entries[size_t(sel)];
    CIdSelection selection;
    selection.FromListBox(m_users);
    size_t items = size_t(::SendMessageA(m_users, LB_GETCOUNT, 0, 0));
    // The vector has one element more than ToIdList is allowed to use, so a 0 remains even behind
    // a full result. If it reports 2 ids, the vector is cut to 3 elements and IdCount gives 2.
    std::vector<uint32_t> ids(items + 2, 0);
    size_t n = selection.ToIdList(ids.data(), items + 1);
    ids.resize(n + 1);
    entry.ids = std::move(ids);
    entry.rule.allExcept = selection.m_allExcept ? 1 : 0;
    entry.changed = true;
    SetModified(true);
}

void CPgblockRules::OnUsersChanged() { StoreUsers(); }

void CPgblockRules::OnSelectAll() {
    SetAllChecked(m_users, true);
    StoreUsers();
}

void CPgblockRules::OnClearAll() {
    SetAllChecked(m_users, false);
    StoreUsers();
}

// Switching the kind changes the rule at once: StoreUsers reads the list as it stands after the
// refill. Choosing the kind already shown keeps its marks.
void CPgblockRules::OnKindUsers() {
    FillUsers();
    StoreUsers();
}

void CPgblockRules::OnKindGroups() {
    FillGroups();
    StoreUsers();
}

void CPgblockRules::OnGroups() {
    if (m_readOnly) return;
    CSelectGroupsDlg dlg(this);
    dlg.m_target = m_users;
    // The dialog works on the check list itself through m_target, so after OK the marks are read
    // back from there.
    if (dlg.DoModal() == IDOK) StoreUsers();
}

void CPgblockRules::OnNew() {
    if (m_readOnly) return;
    CEditRuleDlg dlg(false, this);
    std::string name = LoadResString(IDS_NEW_RULE);
    // The literal is used when the string resource gives no text.
    dlg.m_rule = NewRule(name.empty() ? "New Rule" : name.c_str());
    if (dlg.DoModal() != IDOK) return;
    auto entry = std::make_unique<RuleEntry>();
    entry->rule = dlg.m_rule;
    dlg.m_rule = RuleRecord{};  // the entry owns the texts now
    entry->rule.reserved = 0;
    entry->rule.allExcept = 0;
    int position = AddRule(entry->rule, entry->ids.data(), 0);
    // When the request fails, the entry goes out of scope and frees the texts it has just taken
    // over.
    if (position < 0) return;
    entry->changed = true;
    // The service decides the position. It is limited to the current count, which stands for
    // appending at the end.
    int at = std::min(position, int(m_entries.size()));
    InsertItem(at, *entry);
    m_entries.insert(m_entries.begin() + at, std::move(entry));
    SelectRule(at);
    // The rule has already been sent, so Cancel could no longer take it back.
    CancelToClose();
}

void CPgblockRules::OnEdit() {
    int sel = GetSelectedRule();
    if (sel < 0 || size_t(sel) >= m_entries.size()) return;
    RuleEntry& entry = *m_entries[size_t(sel)];
    if (entry.rule.reserved) {
        DvgMessageBox(IDS_RULE_RESERVED_EDIT);
        return;
    }
    CEditRuleDlg dlg(m_readOnly, this);
    // The dialog edits a copy with its own texts, so cancelling it or a failed request leaves the
    // entry as it was.
    CopyRule(entry.rule, dlg.m_rule);
    if (dlg.DoModal() != IDOK || m_readOnly) return;
    // Sends the ids together with the record, check marks not yet applied included, which is why
    // changed can be cleared below.
    int position = ModifyRule(uint32_t(sel), dlg.m_rule, entry.ids.data(), entry.IdCount());
    if (position < 0) return;
    // The old texts are freed before the record is overwritten; afterwards their pointers would be
    // lost.
    FreeRuleTexts(entry.rule);
    entry.rule = dlg.m_rule;
    dlg.m_rule = RuleRecord{};
    entry.changed = false;
    // The limit is one less than the count because the entry itself is taken out before it is put
    // back. With 3 rules, moving rule 0 to position 2 leaves 2 entries and inserts at their end.
    int at = std::min(position, int(m_entries.size()) - 1);
    if (at != sel) {
        std::unique_ptr<RuleEntry> moved = std::move(m_entries[size_t(sel)]);
        m_entries.erase(m_entries.begin() + sel);
        ::SendMessageA(m_list, LVM_DELETEITEM, WPARAM(sel), 0);
        InsertItem(at, *moved);
        m_entries.insert(m_entries.begin() + at, std::move(moved));
        SelectRule(at);
    } else {
        std::string name = RuleName(entry.rule);
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = name.data();
        ::SendMessageA(m_list, LVM_SETITEMTEXTA, WPARAM(sel), reinterpret_cast<LPARAM>(&item));
    }
    CancelToClose();
}

void CPgblockRules::OnRemove() {
    if (m_readOnly) return;
    int sel = GetSelectedRule();
    if (sel < 0 || size_t(sel) >= m_entries.size()) return;
    if (m_entries[size_t(sel)]->rule.reserved) {
        DvgMessageBox(IDS_RULE_RESERVED_DELETE);
        return;
    }
    // The row and the entry are removed only after the request has succeeded, so a failure leaves
    // the page as it was.
    if (!DeleteRule(uint32_t(sel))) return;
    ::SendMessageA(m_list, LVM_DELETEITEM, WPARAM(sel), 0);
    m_entries.erase(m_entries.begin() + sel);
    // The rule that moves up into the gap is selected, or the new last one: removing rule 2 of
    // rules 0 to 2 selects rule 1.
    SelectRule(m_entries.empty() ? -1 : std::min(sel, int(m_entries.size()) - 1));
}

// An entry whose request fails keeps its changed mark, so the next Apply sends it again.
BOOL CPgblockRules::OnApply() {
    if (m_readOnly) return TRUE;
    for (size_t i = m_entries.size(); i-- > 0;) {
        RuleEntry& entry = *m_entries[i];
        if (entry.changed && ModifyRule(uint32_t(i), entry.rule, entry.ids.data(), entry.IdCount()) >= 0)
            entry.changed = false;
    }
    return TRUE;
}

LRESULT CPgblockRules::OnDrawItem(WPARAM, LPARAM lParam) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    if (!dis || dis->CtlID != IDC_RULE_USERS) return Default();
    DrawCheckListItem(dis);
    return TRUE;
}

// "Blocking" remains the caption when the resource string is empty.
CSheetBlock::CSheetBlock(CWnd* parent) : CPropertySheet("Blocking", parent) {
    std::string title = LoadResString(IDS_BLOCKING_TITLE);
    if (!title.empty()) m_caption = title;
    AddPage(&m_rules);
}
