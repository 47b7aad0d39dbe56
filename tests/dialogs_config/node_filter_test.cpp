// "Node filter" under Wine against the sample service: check marks in a real list view.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/node_ids.h"
#include "app/settings.h"
#include "client/group_list.h"
#include "client/write_lock.h"
#include "dialogs/config/node_filter_dlg.h"
#include "res/resource.h"
#include "service_fixture.h"

namespace {

// Drives the node filter dialog by setting check marks in its list view and closing it with OK or
// Cancel. The results are read back through a new CGroupList, where the filter is the member list
// of the group kGroupReservedId. The tests also watch the write lock and the log lines of code 15,
// which appear when groups are stored. A login must come before a list is loaded or the dialog is
// opened.
constexpr uint32_t kSales = 0x7FFF0001;

// The row is found by the node id in its lParam, and the search with -1 starts at the first row. A
// missing node fails in this helper, but the calling script goes on.
void CheckNode(CWnd& dlg, int32_t id, bool check) {
    HWND list = dlg.GetDlgItemHwnd(IDC_NON_MEMBERS);
    LVFINDINFOA find = {};
    find.flags = LVFI_PARAM;
    find.lParam = LPARAM(id);
    int index = int(::SendMessageA(list, LVM_FINDITEMA, WPARAM(-1), LPARAM(&find)));
    ASSERT_GE(index, 0) << id;
    SetListViewChecked(list, index, check);
}

// Asks for the count with a null buffer, then fills one of that size. Sorting lets callers compare
// members whatever order they are stored in.
std::vector<int32_t> Members(const CGroupList& groups, uint32_t id) {
    std::vector<int32_t> m(size_t(groups.GetMembers(id, nullptr, 0)));
    groups.GetMembers(id, m.data(), int(m.size()));
    std::sort(m.begin(), m.end());
    return m;
}

bool Has(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

class NodeFilterTest : public ServiceFixture {};

TEST_F(NodeFilterTest, CheckedNodesFormTheFilterAndLeaveTheirGroups) {
    LoginAs("admin");
    CGroupList before;
    ASSERT_TRUE(before.Load(false));
    std::vector<int32_t> sales = Members(before, kSales);
    ASSERT_FALSE(sales.empty());
    int32_t salesUser = sales.front();

    Scripted<CNodeFilterDlg> dlg;
    int items = 0;
    dlg.script = [&](Scripted<CNodeFilterDlg>& d) {
        items = int(::SendMessageA(d.GetDlgItemHwnd(IDC_NON_MEMBERS), LVM_GETITEMCOUNT, 0, 0));
        EXPECT_TRUE(d.CheckedNodes().empty());
        EXPECT_EQ(theWriteLock.GetMode(), WLM_LOCK_HELD);
        CheckNode(d, salesUser, true);
        // Node 14 is in no group, so the filter gets one node that must leave a group and one that
        // has none to leave.
        CheckNode(d, 14, true);
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(items, 48);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);

    CGroupList after;
    ASSERT_TRUE(after.Load(false));
    std::vector<int32_t> filter = Members(after, kGroupReservedId);
    // Built in ascending order because Members returns sorted ids and salesUser may be below or
    // above 14.
    std::vector<int32_t> expected = {std::min(salesUser, 14), std::max(salesUser, 14)};
    EXPECT_EQ(filter, expected);
    EXPECT_FALSE(Has(Members(after, kSales), salesUser)) << "a filtered node leaves its group";
    // Just the filtered node is gone; the other members of the group stay.
    EXPECT_EQ(Members(after, kSales).size(), sales.size() - 1);

    // Opened again: the filter shows as check marks; Clear All then OK empties it.
    Scripted<CNodeFilterDlg> again;
    std::vector<int32_t> shown;
    again.script = [&](Scripted<CNodeFilterDlg>& d) {
        shown = d.CheckedNodes();
        d.Click(IDC_FILTER_SELECT_ALL);
        EXPECT_EQ(d.CheckedNodes().size(), 48u);
        d.Click(IDC_FILTER_CLEAR_ALL);
        d.Click(IDOK);
    };
    ASSERT_EQ(again.DoModal(), IDOK);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, expected);
    CGroupList cleared;
    ASSERT_TRUE(cleared.Load(false));
    EXPECT_TRUE(Members(cleared, kGroupReservedId).empty());
}

TEST_F(NodeFilterTest, UnchangedFilterStoresNothingAndCancelFreesTheLock) {
    LoginAs("admin");
    // The first round presses OK without a change, the second makes a change and cancels. Neither
    // may store anything or keep the lock.
    for (bool ok : {true, false}) {
        Scripted<CNodeFilterDlg> dlg;
        dlg.script = [&](Scripted<CNodeFilterDlg>& d) {
            if (!ok) CheckNode(d, 14, true);   // changed, then dropped by Cancel
            d.Click(ok ? IDOK : IDCANCEL);
        };
        dlg.DoModal();
        EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE) << ok;
    }
    EXPECT_TRUE(LogLinesOfCode(15).empty());
    CGroupList other;
    ASSERT_TRUE(other.Load(true)) << "another editor can take the lock";
}

TEST_F(NodeFilterTest, ReadOnlyLoginShowsTheFilterAndStoresNothing) {
    LoginAs("admin");
    {
        // The filter is stored by the administrator first, since the read-only login used
        // afterwards could not do it.
        CGroupList groups;
        ASSERT_TRUE(groups.Load(true));
        int32_t filtered = 21;
        ASSERT_TRUE(groups.SetMembers(kGroupReservedId, &filtered, 1));
        ASSERT_TRUE(groups.Save());
    }
    LoginAs("viewer");
    ASSERT_EQ(g_fullAccess, 0);
    // Saving the filter above has already logged a store, so the counts are compared instead of
    // expecting none.
    size_t storesBefore = LogLinesOfCode(15).size();
    Scripted<CNodeFilterDlg> dlg;
    std::vector<int32_t> shown;
    dlg.script = [&](Scripted<CNodeFilterDlg>& d) {
        shown = d.CheckedNodes();
        // The mark can be set in the list, but OK must drop it for this login.
        CheckNode(d, 14, true);
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<int32_t>{21}));
    EXPECT_EQ(LogLinesOfCode(15).size(), storesBefore);
}

}  // namespace
