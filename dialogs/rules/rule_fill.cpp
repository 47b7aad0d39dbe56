/*
 * Fills the rule dialogs' list boxes and combos, storing each entry's id as its item data so that
 * code reading the control back needs no names. Each filler empties its control first. The group
 * and category fillers return false and leave it empty when their list cannot be loaded.
 */
#include "dialogs/rules/rule_fill.h"

#include <cstring>
#include <string>

#include "client/category_list.h"
#include "client/group_list.h"
#include "client/node_list.h"
#include "dialogs/rules/id_selection.h"
#include "dialogs/rules/rule_form.h"
#include "framework/res_string.h"

namespace {
constexpr UINT kNewUsersString = 2015;

// The data goes to the position the control reports, since a sorted control may not append. A
// negative result means the text was not added, and it is passed on to the caller.
int AddItem(HWND wnd, bool combo, const std::string& text, uint32_t data) {
    LRESULT at = SendMessageA(wnd, combo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at >= 0) SendMessageA(wnd, combo ? CB_SETITEMDATA : LB_SETITEMDATA, WPARAM(at), LPARAM(data));
    return int(at);
}
}  // namespace

void FillRuleUserList(HWND list, const CNodeList& nodes) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < nodes.GetCount(); ++i) {
        // Id 0 is skipped; it also marks the end of an id list in CIdSelection.
        const NodeEntry* e = nodes.GetEntry(i);
        // The length is bounded by the field, so a name that fills it without a terminator is
        // still read correctly.
        if (e && e->id != 0) AddItem(list, false, std::string(e->name, strnlen(e->name, sizeof e->name)), uint32_t(e->id));
    }
    std::string text = LoadResString(kNewUsersString);
    if (text.empty()) text = "<< New Users >>";
    // Inserting ignores any sort order, and doing it last keeps the entry at index 0, where
    // CIdSelection looks for it.
    SendMessageA(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(list, LB_SETITEMDATA, 0, LPARAM(kNewUsersItemData));
}

bool FillRuleGroupList(HWND list) {
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    CGroupList groups;
    if (!groups.Load(false)) return false;
    uint32_t id = 0;
    // The count bounds the loop and a failed step ends it early. A reserved id still uses up one
    // turn.
    for (int n = 0; n < groups.GetGroupCount() && groups.GetNextGroupId(id); ++n) {
        if (id == kGroupReservedId) continue;
        char name[64] = {};
        groups.GetName(id, name, sizeof name);
        AddItem(list, false, name, id);
    }
    return true;
}

bool FillRuleCategoryCombo(HWND combo) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    CCategoryList categories;
    if (!categories.Load(false)) return false;
    CategoryRecord* at = nullptr;
    while (categories.GetNext(at) && at)
        AddItem(combo, true, std::string(at->name, strnlen(at->name, 50)), at->id);
    return true;
}

void FillRuleServiceCombo(HWND combo, const char* file) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    std::string buffer(32768, '\0');
    DWORD n = GetPrivateProfileSectionA("Services", &buffer[0], DWORD(buffer.size()), file);
    // The section arrives as strings separated by nulls, and n leaves out the final one. "A=1",
    // null, "B=2" splits below at 0 and 4.
    buffer.resize(n);
    int selected = -1;
    for (size_t at = 0; at < buffer.size();) {
        size_t end = buffer.find('\0', at);
        if (end == std::string::npos) end = buffer.size();
        if (end > at) {
            SectionComboItem item = ParseSectionComboItem(buffer.substr(at, end - at));
            int index = AddItem(combo, true, item.text, item.data);
            if (item.selected) selected = index;
        }
        at = end + 1;
    }
    if (selected >= 0) SendMessageA(combo, CB_SETCURSEL, WPARAM(selected), 0);
}

// Position i holds the data of combo entry i, so an index can be turned into an id. An empty combo
// gives an empty vector.
std::vector<uint32_t> ComboItemData(HWND combo) {
    std::vector<uint32_t> data;
    int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) data.push_back(uint32_t(SendMessageA(combo, CB_GETITEMDATA, i, 0)));
    return data;
}
