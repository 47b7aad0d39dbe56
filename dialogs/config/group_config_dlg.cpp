/*
 * Edits the groups through a combo box of groups and two list boxes, members and non-members.
 * OnInitDialog loads nodes and groups and takes nodes already used out of the non-members box;
 * ShowGroup then draws the selected group from m_groups. Add, Remove, range editing and a change
 * of kind alter the members box first, and WriteBack copies it into m_groups, so it must run
 * before the selection moves. Changes stay in memory until OnOK saves them. m_kind says how the
 * members box is read: node ids in the item data, or ranges in the text.
 */
#include "dialogs/config/group_config_dlg.h"

#include <cstring>
#include <vector>

#include "app/ip_address.h"
#include "app/node_ids.h"
#include "app/settings.h"
#include "client/list_lock.h"
#include "client/write_lock.h"
#include "dialogs/config/config_rules.h"
#include "dialogs/config/create_group_dlg.h"
#include "dialogs/config/ip_range_dlg.h"
#include "dialogs/config/list_box_util.h"
#include "framework/message_box.h"
#include "res/resource.h"

BEGIN_MESSAGE_MAP(CGroupConfigDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_GROUP_COMBO, OnGroupChanged)
    ON_BN_CLICKED(IDC_NEW_GROUP, OnNewGroup)
    ON_BN_CLICKED(IDC_DELETE_GROUP, OnDeleteGroup)
    ON_BN_CLICKED(IDC_GROUP_ADD, OnAdd)
    ON_BN_CLICKED(IDC_GROUP_REMOVE, OnRemove)
    ON_BN_CLICKED(IDC_GROUP_RANGE, OnRangeButton)
    ON_BN_CLICKED(IDC_KIND_USERS, OnKindUsers)
    ON_BN_CLICKED(IDC_KIND_RANGES, OnKindRanges)
    ON_LBN_SELCHANGE(IDC_MEMBERS, UpdateButtons)
    ON_LBN_SELCHANGE(IDC_NON_MEMBERS, UpdateButtons)
    ON_LBN_DBLCLK(IDC_NON_MEMBERS, OnNonMembersDblClk)
    ON_LBN_DBLCLK(IDC_MEMBERS, OnMembersDblClk)
END_MESSAGE_MAP()

namespace {

// The first call, with no buffer, gives the count; the second fills a vector of that size. A count
// of 0 or less gives an empty vector.
std::vector<int32_t> MembersOf(const CGroupList& groups, uint32_t id) {
    int n = groups.GetMembers(id, nullptr, 0);
    std::vector<int32_t> members(n > 0 ? size_t(n) : 0);
    if (n > 0) groups.GetMembers(id, members.data(), n);
    return members;
}

std::string GroupName(const CGroupList& groups, uint32_t id) {
    char name[64] = {};
    groups.GetName(id, name, sizeof name - 1);
    return name;
}

std::string NodeName(const CNodeList& nodes, int32_t id) {
    const NodeEntry* e = nodes.Find(id);
    // An id the node list doesn't know shows as an empty line, yet its item data still holds the
    // id, so WriteBack keeps the member.
    return e ? e->name : "";
}

}  // namespace

CGroupConfigDlg::CGroupConfigDlg(CWnd* parent) : CDialog(IDD_GROUP_CONFIG, parent) {}

bool CGroupConfigDlg::AskGroupName(std::string& name) {
    CCreateGroupDlg dlg(this);
    if (dlg.DoModal() != IDOK) return false;
    name = dlg.m_name;
    return true;
}

// start and end are written after OK alone, so on Cancel the caller's bytes stay as they were.
bool CGroupConfigDlg::AskRange(const std::string& first, const std::string& second, uint8_t start[4], uint8_t end[4]) {
    CSelectIpRangeDlg dlg(this);
    dlg.m_first = first;
    dlg.m_second = second;
    if (dlg.DoModal() != IDOK) return false;
    std::memcpy(start, dlg.m_start, 4);
    std::memcpy(end, dlg.m_end, 4);
    return true;
}

BOOL CGroupConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Nodes come first: if they can't be fetched, the groups aren't loaded and no write lock is
    // taken.
    m_loaded = m_nodes.Fetch(0, 0) && m_groups.Load(g_fullAccess != 0);
    if (m_loaded) {
        FillNodeListBox(Item(IDC_NON_MEMBERS), m_nodes);
        HWND combo = Item(IDC_GROUP_COMBO);
        std::vector<uint32_t> ids;
        uint32_t id = 0;
        for (int n = 0; n < m_groups.GetGroupCount() && m_groups.GetNextGroupId(id); ++n) {
            // Noted before the login restriction is applied, so nodes of groups hidden from the
            // combo box still leave the non-members box.
            ids.push_back(id);
            if (g_loginRestriction && uint32_t(g_loginRestriction) != id) continue;
            int index = int(::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(GroupName(m_groups, id).c_str())));
            ::SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(id));
        }
        // A node in any users group, or in the node filter, belongs to a group already.
        ids.push_back(kGroupReservedId);
        HWND others = Item(IDC_NON_MEMBERS);
        for (uint32_t g : ids) {
            // Address ranges hold address words, which mustn't be matched with node ids. Below,
            // the items are counted down because a deletion shifts those after it.
            if (m_groups.GetKind(g) != 0) continue;
            for (int32_t member : MembersOf(m_groups, g))
                for (int i = int(::SendMessageA(others, LB_GETCOUNT, 0, 0)) - 1; i >= 0; --i)
                    if (NodeIdsEqual(int32_t(::SendMessageA(others, LB_GETITEMDATA, WPARAM(i), 0)), member))
                        ::SendMessageA(others, LB_DELETESTRING, WPARAM(i), 0);
        }
        int select = 0;
        int count = int(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (m_firstGroupId && uint32_t(::SendMessageA(combo, CB_GETITEMDATA, WPARAM(i), 0)) == m_firstGroupId)
                select = i;
        ::SendMessageA(combo, CB_SETCURSEL, WPARAM(select), 0);
    }
    // Also run after a failed load; with an empty combo box it disables the member controls.
    ShowGroup();
    return TRUE;
}

uint32_t CGroupConfigDlg::SelectedGroup() const {
    HWND combo = Item(IDC_GROUP_COMBO);
    LRESULT sel = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    return sel == CB_ERR ? 0 : uint32_t(::SendMessageA(combo, CB_GETITEMDATA, WPARAM(sel), 0));
}

// Redraws from m_groups, so changes made in the members box must have gone through WriteBack
// first, or they disappear.
void CGroupConfigDlg::ShowGroup() {
    uint32_t id = SelectedGroup();
    bool has = id != 0, full = g_fullAccess != 0;
    HWND members = Item(IDC_MEMBERS);
    ::EnableWindow(members, has);
    ::EnableWindow(Item(IDC_DELETE_GROUP), has && full);
    ::EnableWindow(Item(IDC_NEW_GROUP), full);
    ::SendMessageA(members, LB_RESETCONTENT, 0, 0);
    m_kind = has && m_groups.GetKind(id) == 1 ? 1 : 0;
    std::vector<int32_t> list = has ? MembersOf(m_groups, id) : std::vector<int32_t>();
    if (m_kind == 1) {
        // Words go in pairs, start then end; a last word without its partner is passed over, so 5
        // words show 2 ranges.
        for (size_t i = 0; i + 1 < list.size(); i += 2) {
            uint8_t start[4], end[4];
            MemberToIp(uint32_t(list[i]), start);
            MemberToIp(uint32_t(list[i + 1]), end);
            ::SendMessageA(members, LB_ADDSTRING, 0, LPARAM(FormatIpRange(start, end).c_str()));
        }
    } else {
        for (int32_t m : list) AddListItem(members, NodeName(m_nodes, m), LPARAM(m));
    }
    ::EnableWindow(Item(IDC_KIND_USERS), has && full);
    ::EnableWindow(Item(IDC_KIND_RANGES), has && full);
    ::CheckRadioButton(m_hWnd, IDC_KIND_USERS, IDC_KIND_RANGES, m_kind == 1 ? IDC_KIND_RANGES : IDC_KIND_USERS);
    static const char* const captions[2][3] = {{"<- &Add", "&Remove ->", "&IP Range"},
                                               {"Add Range", "Delete Range", "Edit Range"}};
    ::SetDlgItemTextA(m_hWnd, IDC_GROUP_ADD, captions[m_kind][0]);
    ::SetDlgItemTextA(m_hWnd, IDC_GROUP_REMOVE, captions[m_kind][1]);
    ::SetDlgItemTextA(m_hWnd, IDC_GROUP_RANGE, captions[m_kind][2]);
    // Selecting users by range works without full access, since it changes no members. For ranges,
    // UpdateButtons enables the button again when one line is chosen.
    bool users = m_kind == 0;
    ::EnableWindow(Item(IDC_NON_MEMBERS), users && has);
    ::EnableWindow(Item(IDC_GROUP_RANGE), users && has);
    UpdateButtons();
}

// A range can be added with nothing selected, as its ends are asked for; editing needs exactly one
// line. For users the range button keeps the state ShowGroup gave it.
void CGroupConfigDlg::UpdateButtons() {
    bool has = SelectedGroup() != 0, full = g_fullAccess != 0;
    size_t others = SelectedItems(Item(IDC_NON_MEMBERS)).size();
    size_t chosen = SelectedItems(Item(IDC_MEMBERS)).size();
    ::EnableWindow(Item(IDC_GROUP_ADD), has && full && (m_kind == 1 || others > 0));
    ::EnableWindow(Item(IDC_GROUP_REMOVE), chosen > 0 && full);
    if (m_kind == 1) ::EnableWindow(Item(IDC_GROUP_RANGE), chosen == 1 && full);
}

// Rebuilds the whole member list from the box as m_kind says, so kind and box must agree when it
// is called.
void CGroupConfigDlg::WriteBack() {
    uint32_t id = SelectedGroup();
    if (!id) return;
    m_groups.SetKind(id, uint32_t(m_kind));
    HWND members = Item(IDC_MEMBERS);
    std::vector<int32_t> words;
    int count = int(::SendMessageA(members, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (m_kind == 0) {
            words.push_back(int32_t(::SendMessageA(members, LB_GETITEMDATA, WPARAM(i), 0)));
        } else {
            uint8_t start[4], end[4];
            ParseIpRange(ListBoxText(members, i), start, end);
            words.push_back(int32_t(IpToMember(start)));
            words.push_back(int32_t(IpToMember(end)));
        }
    }
    m_groups.SetMembers(id, words.data(), int(words.size()));
}

// items must be ascending. They are taken from the last: with {1, 3}, moving 3 first leaves 1
// valid, whereas the other way round the old 3 would have become 2. The target's old selection is
// cleared first.
void CGroupConfigDlg::MoveItems(HWND from, HWND to, const std::vector<int>& items, bool selectMoved) {
    ::SendMessageA(to, LB_SETSEL, FALSE, -1);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        std::string text = ListBoxText(from, *it);
        LPARAM data = ::SendMessageA(from, LB_GETITEMDATA, WPARAM(*it), 0);
        int index = AddListItem(to, text, data);
        if (selectMoved) ::SendMessageA(to, LB_SETSEL, TRUE, index);
        ::SendMessageA(from, LB_DELETESTRING, WPARAM(*it), 0);
    }
}

void CGroupConfigDlg::OnNewGroup() {
    if (!g_fullAccess || !m_loaded) return;
    std::string name;
    if (!AskGroupName(name)) return;
    // AskGroupName can be overridden, so its answer is cut here too; the combo box and the group
    // list then get the same name.
    name = CutGroupName(name);
    HWND combo = Item(IDC_GROUP_COMBO);
    std::vector<std::string> existing;
    int count = int(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        if (::SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) < LRESULT(sizeof text))
            ::SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
        existing.push_back(text);
    }
    if (int refusal = CheckNewGroupName(name, existing)) {
        DvgMessageBox(UINT(refusal), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    int index = int(::SendMessageA(combo, CB_ADDSTRING, 0, LPARAM(name.c_str())));
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    // The new id has to be in the item data before ShowGroup runs, which finds the group through
    // it.
    uint32_t id = m_groups.AddGroup(name.c_str());
    ::SendMessageA(combo, CB_SETITEMDATA, WPARAM(index), LPARAM(id));
    ShowGroup();
}

void CGroupConfigDlg::OnDeleteGroup() {
    // Read first, because the combo box entry that carries it is deleted below.
    uint32_t id = SelectedGroup();
    if (!g_fullAccess || !id) return;
    HWND members = Item(IDC_MEMBERS);
    // Users go back to the non-members box, free for other groups; range lines are no nodes and go
    // with the group.
    if (m_kind == 0) {
        std::vector<int> all(size_t(::SendMessageA(members, LB_GETCOUNT, 0, 0)));
        for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
        MoveItems(members, Item(IDC_NON_MEMBERS), all, false);
    }
    HWND combo = Item(IDC_GROUP_COMBO);
    int sel = int(::SendMessageA(combo, CB_GETCURSEL, 0, 0));
    ::SendMessageA(combo, CB_DELETESTRING, WPARAM(sel), 0);
    // The next group moves up into the old place. Deleting index 2 of three entries leaves two and
    // selects index 1; after the last group the index is -1, which clears the selection.
    int count = int(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(sel < count ? sel : count - 1), 0);
    m_groups.DeleteGroup(id);
    ShowGroup();
}

void CGroupConfigDlg::OnAdd() {
    if (!g_fullAccess || !SelectedGroup()) return;
    if (m_kind == 0) {
        HWND others = Item(IDC_NON_MEMBERS);
        std::vector<int> items = SelectedItems(others);
        if (items.empty()) return;
        MoveItems(others, Item(IDC_MEMBERS), items, true);
        // The item after the moved one now has its index, so repeated Add walks down the list;
        // past the end the last item is taken.
        if (items.size() == 1) {
            int count = int(::SendMessageA(others, LB_GETCOUNT, 0, 0));
            if (count > 0) ::SendMessageA(others, LB_SETSEL, TRUE, items[0] < count ? items[0] : count - 1);
        }
    } else {
        uint8_t start[4], end[4];
        if (!AskRange("", "", start, end)) return;
        if (IpRangeSize(start, end) == 0) return;
        ::SendMessageA(Item(IDC_MEMBERS), LB_ADDSTRING, 0, LPARAM(FormatIpRange(start, end).c_str()));
    }
    WriteBack();
    UpdateButtons();
}

void CGroupConfigDlg::OnRemove() {
    if (!g_fullAccess || !SelectedGroup()) return;
    HWND members = Item(IDC_MEMBERS);
    std::vector<int> items = SelectedItems(members);
    if (items.empty()) return;
    if (m_kind == 0) {
        MoveItems(members, Item(IDC_NON_MEMBERS), items, false);
    } else {
        for (auto it = items.rbegin(); it != items.rend(); ++it) ::SendMessageA(members, LB_DELETESTRING, WPARAM(*it), 0);
    }
    WriteBack();
    UpdateButtons();
}

void CGroupConfigDlg::OnRangeButton() {
    if (!SelectedGroup()) return;
    HWND members = Item(IDC_MEMBERS);
    if (m_kind == 0) {
        uint8_t start[4], end[4];
        if (!AskRange("", "", start, end)) return;
        // Sets the selection in both boxes afresh, clearing items outside the range; a node that
        // isn't found is tested as 0.0.0.0.
        for (HWND list : {members, Item(IDC_NON_MEMBERS)}) {
            int count = int(::SendMessageA(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                const NodeEntry* e = m_nodes.Find(int32_t(::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
                uint8_t address[4] = {};
                if (e) std::memcpy(address, &e->address, 4);
                ::SendMessageA(list, LB_SETSEL, IpInRange(address, start, end), i);
            }
        }
        UpdateButtons();
        return;
    }
    std::vector<int> items = SelectedItems(members);
    if (!g_fullAccess || items.size() != 1) return;
    uint8_t start[4], end[4];
    ParseIpRange(ListBoxText(members, items[0]), start, end);
    if (!AskRange(FormatIpAddress(start), FormatIpAddress(end), start, end)) return;
    ::SendMessageA(members, LB_DELETESTRING, WPARAM(items[0]), 0);
    int index = int(::SendMessageA(members, LB_ADDSTRING, 0, LPARAM(FormatIpRange(start, end).c_str())));
    ::SendMessageA(members, LB_SETSEL, TRUE, index);
    WriteBack();
    UpdateButtons();
}

// The box is emptied before WriteBack, or the item data of range lines would be stored as node
// ids. The group's ranges are dropped.
void CGroupConfigDlg::OnKindUsers() {
    if (!g_fullAccess || !SelectedGroup() || m_kind == 0) return;
    ::SendMessageA(Item(IDC_MEMBERS), LB_RESETCONTENT, 0, 0);
    m_kind = 0;
    WriteBack();
    ShowGroup();
}

void CGroupConfigDlg::OnKindRanges() {
    if (!g_fullAccess || !SelectedGroup() || m_kind == 1) return;
    HWND members = Item(IDC_MEMBERS);
    std::vector<int> all(size_t(::SendMessageA(members, LB_GETCOUNT, 0, 0)));
    for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
    // The nodes go back before the kind changes, so WriteBack finds an empty box and has no node
    // names to parse as ranges.
    MoveItems(members, Item(IDC_NON_MEMBERS), all, false);
    m_kind = 1;
    WriteBack();
    ShowGroup();
}

void CGroupConfigDlg::OnNonMembersDblClk() {
    if (m_kind == 0) OnAdd();
}

void CGroupConfigDlg::OnMembersDblClk() {
    OnRemove();
}

// Saving needs both loads to have succeeded, so a dialog that failed to load stores nothing.
void CGroupConfigDlg::OnOK() {
    // A failed store has been reported by the group list; the dialog closes all the same.
    if (g_fullAccess && m_loaded) m_groups.Save();
    EndDialog(IDOK);
}

void CGroupConfigDlg::OnCancel() {
    // Nothing is stored; the lock the load took goes back at once.
    ReleaseListLock(m_groups.m_lockNotHeld);
    EndDialog(IDCANCEL);
}
