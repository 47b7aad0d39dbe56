// "Group Configuration", "Create New Group" and "Select Multiple IP Addresses" under Wine: real
// dialogs from the console's templates, driven with real messages, against the sample service.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/ip_address.h"
#include "app/node_ids.h"
#include "app/settings.h"
#include "client/group_list.h"
#include "client/write_lock.h"
#include "dialogs/config/config_rules.h"
#include "dialogs/config/create_group_dlg.h"
#include "dialogs/config/group_config_dlg.h"
#include "dialogs/config/ip_range_dlg.h"
#include "dialogs/config/list_box_util.h"
#include "dialogs/config/select_groups_dlg.h"
#include "res/resource.h"
#include "service_fixture.h"

namespace {

// Runs each dialog modally with a script that DoModal plays while the window is open. The script
// clicks and selects in the real controls and copies what it sees into the test's locals, since
// the controls are gone once DoModal returns. The test then checks those locals, the recorded
// message boxes, the lock state and, for stored changes, a freshly loaded CGroupList. Tests
// against the service call LoginAs before they load groups or open a dialog.
constexpr uint32_t kSales = 0x7FFF0001, kEngineering = 0x7FFF0002;

// The count message also tells the kind of control: CB_GETCOUNT reads through the combo box
// messages, and the default reads a list box.
std::vector<std::string> Items(HWND list, UINT countMsg = LB_GETCOUNT) {
    std::vector<std::string> out;
    int n = int(::SendMessageA(list, countMsg, 0, 0));
    for (int i = 0; i < n; ++i) {
        if (countMsg == CB_GETCOUNT) {
            // CB_GETLBTEXT takes no buffer size, so an item must fit in 127 characters. Group
            // names are cut to 63.
            char text[128] = {};
            ::SendMessageA(list, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
            out.push_back(text);
        } else {
            out.push_back(ListBoxText(list, i));
        }
    }
    return out;
}

// The item data holds the id behind a row: a user id in the member lists, a group id in the list
// of "Select Groups".
std::vector<int32_t> Data(HWND list) {
    std::vector<int32_t> out;
    int n = int(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) out.push_back(int32_t(::SendMessageA(list, LB_GETITEMDATA, WPARAM(i), 0)));
    return out;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is sent by hand; without it the dialog
// would go on showing the previous group. A failed ASSERT leaves this helper but not the script
// that called it.
void SelectGroup(CWnd& dlg, const char* name) {
    HWND combo = dlg.GetDlgItemHwnd(IDC_GROUP_COMBO);
    int index = int(::SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(name)));
    ASSERT_GE(index, 0) << name;
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GROUP_COMBO, CBN_SELCHANGE), LPARAM(combo));
}

// LB_SETSEL adds to the selection of a multiple-selection list, so two calls leave two users
// selected. It does not notify the parent either, hence the LBN_SELCHANGE sent afterwards, which
// lets the dialog update its buttons.
void SelectItem(CWnd& dlg, int listId, int32_t data) {
    HWND list = dlg.GetDlgItemHwnd(listId);
    std::vector<int32_t> all = Data(list);
    auto it = std::find(all.begin(), all.end(), data);
    ASSERT_NE(it, all.end()) << data;
    ::SendMessageA(list, LB_SETSEL, TRUE, LPARAM(it - all.begin()));
    ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), LPARAM(list));
}

// The group dialog with its nested dialogs answered by the test.
class TestGroupDlg : public Scripted<CGroupConfigDlg> {
public:
    std::vector<std::string> names;   // answers of "Create New Group" in turn
    struct Range {
        const char* start;
        const char* end;
    };
    // Answers of the range dialog in turn. The texts are kept as bare pointers, so the strings
    // behind them must live until DoModal returns.
    std::vector<Range> ranges;
    // The two texts that came with each AskRange call, recorded even when no answer is left.
    std::vector<std::pair<std::string, std::string>> rangePresets;

    // With no answer left the call returns false, as a cancelled dialog would. An empty string in
    // the list is still an answer, which is how the refusal of empty names gets tested.
    bool AskGroupName(std::string& name) override {
        if (names.empty()) return false;
        name = names.front();
        names.erase(names.begin());
        return true;
    }
    bool AskRange(const std::string& first, const std::string& second, uint8_t start[4], uint8_t end[4]) override {
        rangePresets.push_back({first, second});
        if (ranges.empty()) return false;
        EXPECT_TRUE(ParseIpAddress(ranges.front().start, start));
        EXPECT_TRUE(ParseIpAddress(ranges.front().end, end));
        ranges.erase(ranges.begin());
        return true;
    }
};

class GroupsDialogTest : public ServiceFixture {};

TEST_F(GroupsDialogTest, NonMembersExcludeEveryUsersGroupAndTheFilter) {
    LoginAs("admin");
    // Put user 7 (in no group) into the node filter first.
    {
        // Load(true) takes the write lock that the dialog needs for itself later. The inner block
        // ends the life of this list before the dialog opens.
        CGroupList groups;
        ASSERT_TRUE(groups.Load(true));
        int32_t filtered = 7;
        ASSERT_TRUE(groups.SetMembers(kGroupReservedId, &filtered, 1));
        ASSERT_TRUE(groups.Save());
    }
    // Loaded without the lock, so that it does not compete with the dialog.
    CGroupList reference;
    ASSERT_TRUE(reference.Load(false));
    TestGroupDlg dlg;
    std::vector<int32_t> others;
    std::vector<std::string> combo;
    dlg.script = [&](auto& d) {
        others = Data(d.GetDlgItemHwnd(IDC_NON_MEMBERS));
        combo = Items(d.GetDlgItemHwnd(IDC_GROUP_COMBO), CB_GETCOUNT);
        EXPECT_EQ(theWriteLock.GetMode(), WLM_LOCK_HELD);
        d.Click(IDCANCEL);
    };
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    // The names come in alphabetical order, and the node filter, a group with a reserved id, is
    // not among them.
    EXPECT_EQ(combo, (std::vector<std::string>{"Accounting", "Engineering", "Management", "Sales", "Support"}));
    ASSERT_FALSE(others.empty());
    EXPECT_EQ(std::count(others.begin(), others.end(), 7), 0) << "filtered node";
    // Shows that the list really offers users in no group, so that the absence of user 7 is due to
    // the filter.
    EXPECT_NE(std::count(others.begin(), others.end(), 14), 0) << "a node in no group";
    uint32_t id = 0;
    // The walk starts from id 0, and GetNextGroupId moves id on until it returns false.
    while (reference.GetNextGroupId(id)) {
        // A group of another kind holds address words, which must not be compared with user ids.
        if (reference.GetKind(id) != 0) continue;
        // A call with a null buffer returns the number of members, and the second call fills a
        // buffer of that size.
        std::vector<int32_t> members(size_t(reference.GetMembers(id, nullptr, 0)));
        reference.GetMembers(id, members.data(), int(members.size()));
        // NodeIdsEqual is used instead of == because the same node can appear under ids that
        // differ above the low 16 bits.
        for (int32_t m : members)
            for (int32_t o : others) EXPECT_FALSE(NodeIdsEqual(m, o)) << m << " of group " << std::hex << id;
    }
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE) << "Cancel gives the lock back";
}

TEST_F(GroupsDialogTest, NewGroupNamesAreCheckedAndUsersMoveBetweenTheLists) {
    LoginAs("admin");
    TestGroupDlg dlg;
    // One answer for each of the three clicks on "New" below. The first two are refused with a
    // message box and create nothing.
    dlg.names = {"", "sALES", "Sal"};
    std::vector<int32_t> membersAfterAdd;
    bool removeEnabledAfterAdd = false, addEnabledBeforeSelection = true;
    dlg.script = [&](auto& d) {
        d.Click(IDC_NEW_GROUP);   // empty
        d.Click(IDC_NEW_GROUP);   // same name as "Sales" but for case
        d.Click(IDC_NEW_GROUP);   // only the beginning of "Sales": accepted and shown
        EXPECT_EQ(d.Text(IDC_GROUP_COMBO), "Sal");
        EXPECT_EQ(::SendMessageA(d.GetDlgItemHwnd(IDC_MEMBERS), LB_GETCOUNT, 0, 0), 0);
        // Read before a user is selected: the Add button has nothing to move yet and must be
        // disabled.
        addEnabledBeforeSelection = d.Enabled(IDC_GROUP_ADD);
        SelectItem(d, IDC_NON_MEMBERS, 14);
        SelectItem(d, IDC_NON_MEMBERS, 21);
        d.Click(IDC_GROUP_ADD);
        membersAfterAdd = Data(d.GetDlgItemHwnd(IDC_MEMBERS));
        removeEnabledAfterAdd = d.Enabled(IDC_GROUP_REMOVE);   // the moved users stay selected
        // A double click on a member sends it back.
        ::SendMessageA(d.GetDlgItemHwnd(IDC_MEMBERS), LB_SETSEL, FALSE, -1);
        // Both moved users were still selected, so the selection is cleared first. User 21 is then
        // the one selected member when the double click comes, and 14 stays in the group.
        SelectItem(d, IDC_MEMBERS, 21);
        ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MEMBERS, LBN_DBLCLK), LPARAM(d.GetDlgItemHwnd(IDC_MEMBERS)));
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, "You must enter an unique name for new group.");
    EXPECT_EQ(boxes_[1].text, "An existing group with the same name found.\nPlease enter an unique new group name.");
    EXPECT_FALSE(addEnabledBeforeSelection);
    EXPECT_TRUE(removeEnabledAfterAdd);
    // Sorted so that the check does not depend on the order in the list box.
    std::sort(membersAfterAdd.begin(), membersAfterAdd.end());
    EXPECT_EQ(membersAfterAdd, (std::vector<int32_t>{14, 21}));
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE) << "OK stores and gives the lock back";

    CGroupList back;
    // A new list loaded from the service shows what was stored, not what the dialog held in
    // memory.
    ASSERT_TRUE(back.Load(false));
    uint32_t id = 0, found = 0;
    while (back.GetNextGroupId(id)) {
        char name[64];
        if (back.GetName(id, name, sizeof name) && std::strcmp(name, "Sal") == 0) found = id;
    }
    // found stays 0 when no group is called "Sal", and this check stops the test before that id is
    // used.
    ASSERT_EQ(found, 0x7FFF0006u);
    int32_t members[4];
    // The buffer has room for four, but one member is expected: 14 and 21 were added and 21 was
    // sent back.
    ASSERT_EQ(back.GetMembers(found, members, 4), 1);
    EXPECT_EQ(members[0], 14);
}

TEST_F(GroupsDialogTest, SwitchingKindMovesUsersBackAndRangesAreStoredAsWordPairs) {
    LoginAs("admin");
    TestGroupDlg dlg;
    // The first three answers go to the clicks on Add, the fourth to the click on Edit.
    dlg.ranges = {{"10.0.0.1", "10.0.0.20"}, {"10.0.5.5", "10.0.5.5"}, {"10.0.7.0", "10.0.7.9"},
                  {"192.168.1.0", "192.168.1.255"}};
    size_t salesMembers = 0, othersBefore = 0, othersAfter = 0;
    std::vector<std::string> rangeTexts, captions;
    bool editEnabledWithTwo = true;
    dlg.script = [&](auto& d) {
        SelectGroup(d, "Sales");
        salesMembers = Data(d.GetDlgItemHwnd(IDC_MEMBERS)).size();
        othersBefore = Data(d.GetDlgItemHwnd(IDC_NON_MEMBERS)).size();
        d.Click(IDC_KIND_RANGES);
        // The users of "Sales" become free when the group turns to ranges, so this count must grow
        // by exactly salesMembers.
        othersAfter = Data(d.GetDlgItemHwnd(IDC_NON_MEMBERS)).size();
        captions = {d.Text(IDC_GROUP_ADD), d.Text(IDC_GROUP_REMOVE), d.Text(IDC_GROUP_RANGE)};
        EXPECT_FALSE(d.Enabled(IDC_NON_MEMBERS));
        d.Click(IDC_GROUP_ADD);   // 10.0.0.1 - 10.0.0.20
        d.Click(IDC_GROUP_ADD);   // a single address: not added
        d.Click(IDC_GROUP_ADD);   // 10.0.7.0 - 10.0.7.9
        HWND members = d.GetDlgItemHwnd(IDC_MEMBERS);
        // Three ranges were answered but two are listed, since the one with equal ends is dropped.
        EXPECT_EQ(::SendMessageA(members, LB_GETCOUNT, 0, 0), 2);
        ::SendMessageA(members, LB_SETSEL, TRUE, -1);
        ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MEMBERS, LBN_SELCHANGE), LPARAM(members));
        // Editing needs exactly one selected range. With both selected the button must be
        // disabled, so the selection is then reduced to the first row.
        editEnabledWithTwo = d.Enabled(IDC_GROUP_RANGE);
        ::SendMessageA(members, LB_SETSEL, FALSE, -1);
        ::SendMessageA(members, LB_SETSEL, TRUE, 0);
        ::SendMessageA(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_MEMBERS, LBN_SELCHANGE), LPARAM(members));
        d.Click(IDC_GROUP_RANGE);   // edit: replaced in place by 192.168.1.0 - .255
        rangeTexts = Items(members);
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_GT(salesMembers, 0u);
    EXPECT_EQ(othersAfter, othersBefore + salesMembers);
    EXPECT_EQ(captions, (std::vector<std::string>{"Add Range", "Delete Range", "Edit Range"}));
    EXPECT_FALSE(editEnabledWithTwo);
    ASSERT_EQ(dlg.rangePresets.size(), 4u);
    // Entry 3 belongs to the edit: the dialog passes the ends of the selected range on as presets.
    EXPECT_EQ(dlg.rangePresets[3], (std::pair<std::string, std::string>{"10.0.0.1", "10.0.0.20"}));
    EXPECT_EQ(rangeTexts, (std::vector<std::string>{"10.0.7.0 - 10.0.7.9", "192.168.1.0 - 192.168.1.255"}));

    CGroupList back;
    ASSERT_TRUE(back.Load(false));
    EXPECT_EQ(back.GetKind(kSales), 1u);
    int32_t words[4];
    // Two ranges take four words, a start and an end for each, so words 2 and 3 are the second
    // range.
    ASSERT_EQ(back.GetMembers(kSales, words, 4), 4);
    uint8_t start[4], end[4];
    MemberToIp(uint32_t(words[2]), start);
    MemberToIp(uint32_t(words[3]), end);
    EXPECT_EQ(FormatIpRange(start, end), "192.168.1.0 - 192.168.1.255") << "members in list order";
}

TEST_F(GroupsDialogTest, BackToUsersDiscardsRangesAndDeleteReturnsMembers) {
    LoginAs("admin");
    TestGroupDlg dlg;
    dlg.ranges = {{"10.0.0.1", "10.0.0.20"}};
    // 99 cannot be mistaken for the expected 0, so the check fails if the script never sets the
    // value.
    size_t membersAfterSwitch = 99, othersBefore = 0, othersAfterDelete = 0, engineering = 0;
    std::string shownAfterDelete;
    dlg.script = [&](auto& d) {
        SelectGroup(d, "Support");
        d.Click(IDC_KIND_RANGES);
        d.Click(IDC_GROUP_ADD);
        d.Click(IDC_KIND_USERS);
        // Neither the range nor the former users are left: the users moved to the other list with
        // the switch to ranges and do not come back with the switch to users.
        membersAfterSwitch = Data(d.GetDlgItemHwnd(IDC_MEMBERS)).size();
        EXPECT_EQ(d.Text(IDC_GROUP_ADD), "<- &Add");
        SelectGroup(d, "Engineering");
        engineering = Data(d.GetDlgItemHwnd(IDC_MEMBERS)).size();
        // Read after "Support" has given up its users, so the growth measured after the deletion
        // comes from "Engineering" alone.
        othersBefore = Data(d.GetDlgItemHwnd(IDC_NON_MEMBERS)).size();
        d.Click(IDC_DELETE_GROUP);
        othersAfterDelete = Data(d.GetDlgItemHwnd(IDC_NON_MEMBERS)).size();
        shownAfterDelete = d.Text(IDC_GROUP_COMBO);
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(membersAfterSwitch, 0u);
    EXPECT_EQ(othersAfterDelete, othersBefore + engineering);
    EXPECT_EQ(shownAfterDelete, "Management") << "the next group in the list";
    EXPECT_TRUE(boxes_.empty()) << "no question before deleting";
    CGroupList back;
    ASSERT_TRUE(back.Load(false));
    char name[64];
    EXPECT_FALSE(back.GetName(kEngineering, name, sizeof name));
    // The group switched to ranges and back is stored with kind 0 and without members.
    EXPECT_EQ(back.GetKind(0x7FFF0004), 0u);
    EXPECT_EQ(back.GetMembers(0x7FFF0004, nullptr, 0), 0);
}

TEST_F(GroupsDialogTest, IpRangeButtonSelectsUsersWhoseAddressLiesInTheRange) {
    LoginAs("admin");
    CNodeList nodes;
    ASSERT_TRUE(nodes.Fetch(0, 0));
    const NodeEntry* first = nodes.Find(1);
    ASSERT_NE(first, nullptr);
    uint8_t address[4];
    // The address is copied byte by byte in memory order, which puts its first number first, as
    // the text functions expect.
    std::memcpy(address, &first->address, 4);
    std::string text = FormatIpAddress(address);
    TestGroupDlg dlg;
    // Equal ends are accepted here, unlike for Add Range: for a group of users the range merely
    // selects rows.
    dlg.ranges = {{text.c_str(), text.c_str()}};
    std::vector<int32_t> selected;
    dlg.script = [&](auto& d) {
        SelectGroup(d, "Sales");
        d.Click(IDC_GROUP_RANGE);
        // The range applies to both lists, so the selected users are gathered from members and
        // non-members alike.
        for (int list : {IDC_MEMBERS, IDC_NON_MEMBERS}) {
            HWND h = d.GetDlgItemHwnd(list);
            for (int i : SelectedItems(h)) selected.push_back(int32_t(::SendMessageA(h, LB_GETITEMDATA, WPARAM(i), 0)));
        }
        d.Click(IDCANCEL);
    };
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    // Without this check an empty selection would pass the loop below unnoticed.
    ASSERT_FALSE(selected.empty());
    for (int32_t id : selected) {
        const NodeEntry* e = nodes.Find(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->address, first->address) << id;
    }
    EXPECT_NE(std::find(selected.begin(), selected.end(), 1), selected.end());
}

TEST_F(GroupsDialogTest, ReadOnlyAndRestrictedLoginsChangeNothing) {
    LoginAs("sales");
    ASSERT_EQ(g_fullAccess, 0);
    // Set by hand after the login; it limits the dialog to this one group, as the combo box
    // content shows.
    g_loginRestriction = int(kSales);
    TestGroupDlg dlg;
    std::vector<std::string> combo;
    // These start as true so that the checks for disabled buttons fail if the script does not run.
    bool newEnabled = true, deleteEnabled = true, kindEnabled = true;
    dlg.script = [&](auto& d) {
        combo = Items(d.GetDlgItemHwnd(IDC_GROUP_COMBO), CB_GETCOUNT);
        newEnabled = d.Enabled(IDC_NEW_GROUP);
        deleteEnabled = d.Enabled(IDC_DELETE_GROUP);
        kindEnabled = d.Enabled(IDC_KIND_RANGES);
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(combo, (std::vector<std::string>{"Sales"}));
    EXPECT_FALSE(newEnabled);
    EXPECT_FALSE(deleteEnabled);
    EXPECT_FALSE(kindEnabled);
    // The log line codes tell what reached the service: 16 for a request for the write lock, 15
    // for a store of the groups.
    EXPECT_TRUE(LogLinesOfCode(16).empty()) << "no write lock asked";
    EXPECT_TRUE(LogLinesOfCode(15).empty()) << "nothing stored";
}

TEST_F(GroupsDialogTest, CancelLeavesGroupsUnchangedAndTheLockFree) {
    LoginAs("admin");
    TestGroupDlg dlg;
    dlg.names = {"Temporary"};
    dlg.script = [&](auto& d) {
        // A group is created and another deleted, both just in the dialog's own copy. Cancel must
        // drop the two changes together.
        d.Click(IDC_NEW_GROUP);
        SelectGroup(d, "Sales");
        d.Click(IDC_DELETE_GROUP);
        d.Click(IDCANCEL);
    };
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(LogLinesOfCode(15).empty());
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    CGroupList other;
    ASSERT_TRUE(other.Load(true)) << "the lock can be taken again";
    char name[64];
    EXPECT_TRUE(other.GetName(kSales, name, sizeof name));
}

// ---- Select Multiple IP Addresses ----

class RangeDialogTest : public ::testing::Test {
protected:
    std::vector<MessageBoxCall> boxes;
    // Declared after boxes, so it is destroyed before the vector that its lambda fills. IDOK
    // answers each message box at once, which keeps the test from waiting for a user.
    ScopedMessageBoxHandler handler{[this](const MessageBoxCall& c) {
        boxes.push_back(c);
        return IDOK;
    }};
};

TEST_F(RangeDialogTest, RangesBySubnetOrEndsAndRefusedAddresses) {
    struct Case {
        bool subnet;
        const char* first;
        const char* second;
        const char* range;
    } cases[] = {
        {true, "192.168.1.77", "255.255.255.0", "192.168.1.0 - 192.168.1.255"},
        {false, "10.0.0.9", "9.255.255.0", "9.255.255.0 - 10.0.0.9"},
    };
    for (const Case& c : cases) {
        Scripted<CSelectIpRangeDlg> dlg;
        std::string labels;
        dlg.script = [&](Scripted<CSelectIpRangeDlg>& d) {
            // The dialog opens in the mode with two ends. The mode is clicked before the addresses
            // are typed because a change of mode clears both fields.
            if (c.subnet) d.Click(IDC_RANGE_BY_SUBNET);
            labels = d.Text(IDC_RANGE_LABEL_FIRST) + "/" + d.Text(IDC_RANGE_LABEL_SECOND);
            d.SetText(IDC_RANGE_FIRST, c.first);
            d.SetText(IDC_RANGE_SECOND, c.second);
            d.Click(IDOK);
        };
        ASSERT_EQ(dlg.DoModal(), IDOK) << c.first;
        EXPECT_EQ(labels, c.subnet ? "Subnet Address/Subnet Mask" : "Start Address/End Address");
        EXPECT_EQ(FormatIpRange(dlg.m_start, dlg.m_end), c.range);
    }
    EXPECT_TRUE(boxes.empty());

    Scripted<CSelectIpRangeDlg> dlg;
    dlg.m_first = "1.2.3.4";
    // 300 does not fit in a byte, so the preset second address must be refused on OK while the
    // first is valid.
    dlg.m_second = "1.2.3.300";
    std::string presetFirst, secondAfterOk, firstAfterSwitch;
    bool stillOpen = false;
    dlg.script = [&](Scripted<CSelectIpRangeDlg>& d) {
        presetFirst = d.Text(IDC_RANGE_FIRST);
        // This OK must not close the dialog: it shows the message, empties the bad field and puts
        // the focus there for another try.
        d.Click(IDOK);
        stillOpen = ::IsWindow(d.m_hWnd) && ::IsWindowVisible(d.m_hWnd);
        secondAfterOk = d.Text(IDC_RANGE_SECOND);
        EXPECT_EQ(::GetFocus(), d.GetDlgItemHwnd(IDC_RANGE_SECOND));
        d.Click(IDC_RANGE_BY_SUBNET);
        firstAfterSwitch = d.Text(IDC_RANGE_FIRST);
        d.Click(IDCANCEL);
    };
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(presetFirst, "1.2.3.4");
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(secondAfterOk, "") << "the bad address is cleared";
    EXPECT_EQ(firstAfterSwitch, "") << "a change of mode clears both";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Please enter a valid IP address.");
}

TEST_F(RangeDialogTest, CreateGroupCutsLongNames) {
    Scripted<CCreateGroupDlg> dlg;
    dlg.script = [](Scripted<CCreateGroupDlg>& d) {
        d.SetText(IDC_NEW_GROUP_NAME, std::string(70, 'n').c_str());
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // 70 characters are typed and 63 remain, the same limit that CutGroupName keeps.
    EXPECT_EQ(dlg.m_name, std::string(63, 'n'));
}

}  // namespace

namespace {

// ---- Select Groups ----

class SelectGroupsTest : public ServiceFixture {};

TEST_F(SelectGroupsTest, PreselectedIdsOrEveryGroupAndChosenIdsInListOrder) {
    LoginAs("viewer");
    struct Case {
        std::vector<uint32_t> given;
        size_t selected;
    } cases[] = {{{}, 5}, {{0x7FFF0003, 0x7FFF0001}, 2}};
    // With no ids given all five groups start selected; with two given, just those two do.
    for (const Case& c : cases) {
        Scripted<CSelectGroupsDlg> dlg;
        dlg.m_ids = c.given;
        size_t selected = 0;
        dlg.script = [&](auto& d) {
            selected = SelectedItems(d.GetDlgItemHwnd(IDC_SELECT_GROUPS_LIST)).size();
            d.Click(IDOK);
        };
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(selected, c.selected);
        // For the empty case the number of selected rows is enough; the ids are compared for the
        // given pair.
        if (c.given.empty()) continue;
        // Sorted by name: "Accounting" before "Sales".
        EXPECT_EQ(dlg.m_ids, (std::vector<uint32_t>{0x7FFF0003, 0x7FFF0001}));
    }
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(LogLinesOfCode(16).empty()) << "loaded without the write lock";
}

// With a target check list, OK checks there exactly the members of the chosen groups and
// unchecks "<< New Users >>"; nothing is preselected.
TEST_F(SelectGroupsTest, TargetListGetsTheMembersOfTheChosenGroups) {
    LoginAs("viewer");
    CGroupList groups;
    ASSERT_TRUE(groups.Load(false));
    std::vector<int32_t> sales(size_t(groups.GetMembers(kSales, nullptr, 0)));
    groups.GetMembers(kSales, sales.data(), int(sales.size()));
    std::vector<int32_t> engineering(size_t(groups.GetMembers(kEngineering, nullptr, 0)));
    groups.GetMembers(kEngineering, engineering.data(), int(engineering.size()));
    ASSERT_FALSE(sales.empty());
    ASSERT_FALSE(engineering.empty());

    // A hidden list without a parent or LBS_SORT, so the items keep the order in which they are
    // added and can be checked by index.
    HWND target = ::CreateWindowA("LISTBOX", "", LBS_MULTIPLESEL, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(target);
    AddListItem(target, "<< New Users >>", LPARAM(-1));
    // One member of each group, a user of neither, and the first member again under another
    // id with the same low 16 bits (the same node).
    const int32_t other = 0x00430000 | (sales[0] & 0xFFFF);
    // Rows 1 to 4 become the "Sales" member, the "Engineering" member, the user of neither group,
    // and the second id of the "Sales" member.
    for (int32_t id : {sales[0], engineering[0], int32_t(0x5FFF), other}) AddListItem(target, "user", LPARAM(id));
    // All five rows start checked, so that rows the dialog has to uncheck can be told from rows it
    // never touched.
    for (int i = 0; i < 5; ++i) ::SendMessageA(target, LB_SETSEL, TRUE, i);

    Scripted<CSelectGroupsDlg> dlg;
    dlg.m_target = target;
    size_t preselected = 1;
    dlg.script = [&](auto& d) {
        HWND list = d.GetDlgItemHwnd(IDC_SELECT_GROUPS_LIST);
        preselected = SelectedItems(list).size();
        // The row of "Sales" is found by the group id in its item data, not by its name or
        // position.
        std::vector<int32_t> data = Data(list);
        ::SendMessageA(list, LB_SETSEL, TRUE, std::find(data.begin(), data.end(), int32_t(kSales)) - data.begin());
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(preselected, 0u);
    std::vector<bool> checked;
    // LB_GETSEL returns a negative value on an error, so just a positive result counts as checked.
    for (int i = 0; i < 5; ++i) checked.push_back(::SendMessageA(target, LB_GETSEL, i, 0) > 0);
    // Rows 1 and 4 stay checked: row 4 matches by its low 16 bits. "Engineering" was not chosen,
    // so its member in row 2 is unchecked.
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false, false, true}));
    EXPECT_EQ(dlg.m_ids, (std::vector<uint32_t>{kSales}));
    ::DestroyWindow(target);
}

}  // namespace
