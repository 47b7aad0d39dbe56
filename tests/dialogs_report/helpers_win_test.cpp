// The dialog helpers on real Wine controls, the lists filled from the sample service.
#include "app/dialog_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>

#include "app/clock.h"
#include "client/node_list.h"
#include "framework/ddx.h"
#include "framework/wnd.h"
#include "service_fixture.h"

namespace {

// A plain hidden window holding the controls, as a dialog would; hidden, so that it never
// takes the focus from the dialogs of other test programs on the same display.
class Host {
public:
    Host() {
        wnd = ::CreateWindowExA(0, "STATIC", "host", WS_POPUP, 10, 10, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
    }
    // Destroying the host destroys its children too, so handles from Add need no cleanup.
    ~Host() { ::DestroyWindow(wnd); }
    // The id travels in the menu parameter, as Windows expects for child windows; the helpers find
    // the controls by it. Controls at the default position overlap, which matters only where a
    // test looks at rectangles.
    HWND Add(const char* cls, DWORD style, int id, int x = 5, int y = 5, int w = 150, int h = 120) {
        return ::CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, w, h, wnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }
    HWND wnd;
};

std::vector<std::string> ListTexts(HWND list) {
    std::vector<std::string> texts;
    int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        // LB_GETTEXT takes no buffer size, so test texts must stay below 128 characters.
        char buf[128] = {};
        ::SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
        texts.push_back(buf);
    }
    return texts;
}
// Item data is narrowed to int so that negative ids and the -1 of the extra line compare as
// written.
std::vector<int> ListData(HWND list) {
    std::vector<int> data;
    int n = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) data.push_back(static_cast<int>(::SendMessageA(list, LB_GETITEMDATA, i, 0)));
    return data;
}

// Reads the style bit because IsWindowVisible also asks the parents, and under the hidden host it
// would be false for every control.
bool Shown(HWND wnd) {
    return (::GetWindowLongA(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The address has its first octet in the lowest byte: 0x0401000A is 10.0.1.4. Zeroing the entry
// and copying one byte less than the field keeps the name terminated.
NodeEntry Node(int32_t id, const char* name, uint32_t address = 0) {
    NodeEntry e{};
    e.id = id;
    e.address = address;
    std::strncpy(e.name, name, sizeof e.name - 1);
    return e;
}

class HelpersTest : public DialogServiceTest {};

}  // namespace

TEST_F(HelpersTest, ComboByItemDataBothWays) {
    Host host;
    HWND combo = host.Add("COMBOBOX", CBS_DROPDOWNLIST, 100);
    const char* texts[] = {"a", "b", "c", "d"};
    int data[] = {7, 9, 7, 3};
    // The combo is unsorted, so the string just added is at index i and gets its own data.
    for (int i = 0; i < 4; ++i) {
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
        ::SendMessageA(combo, CB_SETITEMDATA, i, data[i]);
    }
    CWnd wnd;
    wnd.Attach(host.wnd);
    int value = 0;
    {
        CDataExchange save(&wnd, true);
        DDX_CBItemData(&save, 100, value);
        EXPECT_EQ(value, 0) << "nothing selected";
    }
    struct Case {
        int load;
        int selection;
    } cases[] = {{7, 2} /* the last item with the data */, {3, 3}, {5, 3} /* unknown: stays */, {9, 1}};
    // The rows build on each other: 5 is not in the list, so the selection of the row before,
    // index 3, has to remain.
    for (const Case& c : cases) {
        value = c.load;
        CDataExchange load(&wnd, false);
        DDX_CBItemData(&load, 100, value);
        EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), c.selection) << c.load;
        CDataExchange save(&wnd, true);
        int back = -1;
        DDX_CBItemData(&save, 100, back);
        // After loading the unknown 5, saving gives 3, the data of the item that stayed selected,
        // so the value does not survive the round trip.
        EXPECT_EQ(back, data[c.selection]);
    }
    // Host owns the window; the CWnd only borrowed its handle and must let go of it first.
    wnd.Detach();
}

TEST_F(HelpersTest, ComboFromSectionInFileOrder) {
    std::string file = std::string(std::getenv("DVG_RUN_DIR") ? std::getenv("DVG_RUN_DIR") : ".") + "\\helpers.cfg";
    {
        // The inner block closes the stream, so the text is on disk before the helper reads it.
        std::ofstream out(file, std::ios::trunc);
        out << "[Coloring]\n1=x`Rating,1\n3!=Application\n5=Usage,5,9\n[Other]\n9=No\n";
    }
    Host host;
    HWND combo = host.Add("COMBOBOX", CBS_DROPDOWNLIST, 100);
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));
    EXPECT_TRUE(FillComboFromSection(combo, file.c_str(), "Coloring"));
    // "old" is gone, as filling starts by emptying the combo, and "Usage,5,9" is cut at its first
    // comma.
    EXPECT_EQ(ComboTexts(combo), (std::vector<std::string>{"Rating", "Application", "Usage"}));
    EXPECT_EQ(ComboData(combo), (std::vector<int>{1, 3, 5}));
    // The '!' in "3!=" selects the second item.
    EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    // A missing section is not a failure: the combo is emptied and the result is still true.
    EXPECT_TRUE(FillComboFromSection(combo, file.c_str(), "Missing"));
    EXPECT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
    std::remove(file.c_str());
}

TEST_F(HelpersTest, NodeListBoxFromAGivenList) {
    Host host;
    HWND list = host.Add("LISTBOX", LBS_NOTIFY, 100);
    CNodeList nodes;
    // Id 0 is an unused entry and must not be listed; negative ids are sites, positive ones users.
    nodes.m_data.entries = {Node(5, "Eve"), Node(0, "Nobody"), Node(-3, "site.example"), Node(2, "Bob")};
    ASSERT_TRUE(FillNodeListBox(list, &nodes, 1, true));
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"<< New Users >>", "Eve", "site.example", "Bob"}));
    EXPECT_EQ(ListData(list), (std::vector<int>{-1, 5, -3, 2}));
    // Filling again replaces the lines, so three remain and not seven, and without the last
    // argument the -1 line is left out.
    ASSERT_TRUE(FillNodeListBox(list, &nodes, 1, false));
    EXPECT_EQ(ListData(list), (std::vector<int>{5, -3, 2}));
    EXPECT_TRUE(LinesOf(7).empty()) << "a given list is not fetched";
}

TEST_F(HelpersTest, NodeFillersFetchFromTheService) {
    Host host;
    HWND list = host.Add("LISTBOX", LBS_SORT, 100);
    ASSERT_TRUE(FillNodeListBox(list, nullptr, 0, false));
    // With 0 only the 48 users are listed; the 1 used for the combo below adds the 240 sites.
    EXPECT_EQ(ListData(list).size(), 48u);
    HWND combo = host.Add("COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, 101, 200);
    ASSERT_TRUE(FillNodeCombo(combo, 1));
    std::vector<int> data = ComboData(combo);
    ASSERT_EQ(data.size(), 1u + 48 + 240);
    EXPECT_EQ(data[0], -1);
    EXPECT_EQ(ItemText(combo, 0), "<< New Users >>");
    // One fetch per filler: the second does not reuse the list of the first.
    EXPECT_EQ(LinesOf(7).size(), 2u);

    server_->Stop();  // the fetch fails: the progress dialog's error box, then false
    EXPECT_FALSE(FillNodeCombo(combo, 1));
    EXPECT_FALSE(boxes_.empty());
}

TEST_F(HelpersTest, CategoriesSortedAndGroups) {
    Host host;
    // Without CBS_SORT the order seen below is the work of the filler, not of the control.
    HWND combo = host.Add("COMBOBOX", CBS_DROPDOWNLIST, 100);
    ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("old"));
    ASSERT_TRUE(FillCategoryCombo(combo));
    std::vector<std::string> names = ComboTexts(combo);
    // An ASSERT, because the loops below index the names and ids by this count.
    ASSERT_EQ(names.size(), 24u);
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LE(::lstrcmpiA(names[i - 1].c_str(), names[i].c_str()), 0) << names[i];
    std::vector<int> ids = ComboData(combo);
    // The ids come in the order of the names; sorted, they show that each of 0 to 23 occurs
    // exactly once.
    std::sort(ids.begin(), ids.end());
    for (int i = 0; i < 24; ++i) EXPECT_EQ(ids[i], i);
    EXPECT_TRUE(LinesOf(16).empty()) << "no write lock for the categories";

    HWND list = host.Add("LISTBOX", 0, 101, 200);
    ASSERT_TRUE(FillGroupListBox(list));
    // Groups stay in the order of the service, unlike the categories.
    EXPECT_EQ(ListTexts(list),
              (std::vector<std::string>{"Sales", "Engineering", "Accounting", "Support", "Management"}));
    // Group ids lie high in the int range but are still positive, so they do not collide with the
    // negative ids of sites.
    EXPECT_EQ(ListData(list)[0], 0x7FFF0001);

    server_->Stop();
    EXPECT_FALSE(FillCategoryCombo(combo));
    EXPECT_FALSE(FillGroupListBox(list));
}

TEST_F(HelpersTest, EnableByCheckAndShowOutside) {
    Host host;
    HWND check = host.Add("BUTTON", BS_AUTOCHECKBOX, 100, 5, 5, 100, 20);
    HWND edit = host.Add("EDIT", 0, 101, 5, 30, 100, 20);
    ::SendMessageA(check, BM_SETCHECK, BST_CHECKED, 0);
    // The check box is read at the moment of the call, so the helper has to be called again after
    // each change, as below.
    EnableByCheck(host.wnd, 100, 101);
    EXPECT_TRUE(::IsWindowEnabled(edit));
    ::SendMessageA(check, BM_SETCHECK, BST_UNCHECKED, 0);
    EnableByCheck(host.wnd, 100, 101);
    EXPECT_FALSE(::IsWindowEnabled(edit));

    HWND low = host.Add("EDIT", 0, 102, 5, 200, 100, 20);
    HWND edge = host.Add("EDIT", 0, 103, 5, 90, 100, 20);
    RECT r;
    ::GetWindowRect(host.wnd, &r);
    // In screen coordinates, with the borderless host's top as 0, the rectangle ends at 100. The
    // check box (5 to 25) and the first edit (30 to 50) lie inside; the edge control (90 to 110)
    // sticks out and counts as outside, like the low one at 200.
    r.bottom = r.top + 100;  // cuts through the edge control
    ShowChildrenOutsideRect(host.wnd, &r, SW_HIDE);
    EXPECT_TRUE(Shown(check));
    EXPECT_TRUE(Shown(edit));
    EXPECT_FALSE(Shown(low));
    EXPECT_FALSE(Shown(edge));
    // At 200 to 220 the low control is inside the 300 high host, so SW_SHOW does not reach it and
    // it stays hidden.
    ShowChildrenOutsideRect(host.wnd, nullptr, SW_SHOW);  // all inside the whole window now
    EXPECT_FALSE(Shown(low));
    ::GetWindowRect(host.wnd, &r);
    // Now only the top ten pixels are inside, so both hidden controls are outside and come back.
    r.bottom = r.top + 10;
    ShowChildrenOutsideRect(host.wnd, &r, SW_SHOW);
    EXPECT_TRUE(Shown(low));
    EXPECT_TRUE(Shown(edge));
}

TEST_F(HelpersTest, DateControlRoundTrip) {
    Host host;
    HWND date = host.Add("RoduzEze-ValidateDate", WS_BORDER, 100, 5, 5, 150, 22);
    ASSERT_NE(date, nullptr);
    time_t now = static_cast<time_t>(DvgTime());
    // Zero and negative values are relative to the current time: -3600 is an hour ago. The clock
    // runs on after now was read, hence the comparison by Near.
    ASSERT_TRUE(SetDateControlTime(date, -3600));
    EXPECT_TRUE(Near(GetDateControlTime(date), now - 3600));
    ASSERT_TRUE(SetDateControlTime(date, 0));
    EXPECT_TRUE(Near(GetDateControlTime(date), now));
    // An absolute time in summer and one in winter: the daylight-saving flag is found.
    for (int32_t t : {1688212800, 1704110400}) {
        ASSERT_TRUE(SetDateControlTime(date, t));
        // A wrong daylight-saving flag would shift the time by 3600 seconds, far beyond the 60
        // allowed here.
        EXPECT_TRUE(Near(GetDateControlTime(date), t, 60)) << t;
    }
}

TEST_F(HelpersTest, BrowserOpensOnlySafeLinks) {
    std::vector<std::string> opened;
    bool accept = true;
    // Links go to this handler instead of the shell, so no browser starts. It refers to locals of
    // this test, so the previous handler must be back before they go out of scope.
    ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& link) {
        opened.push_back(link);
        return accept;
    });
    // The trailing dot makes the name undiscovered, so the address is opened.
    EXPECT_TRUE(OpenSiteInBrowser("www.example.com.", "10.1.2.3", "http://"));
    EXPECT_TRUE(OpenSiteInBrowser("", "10.1.2.3", "ftp://"));
    // Refused before the handler is asked: these links do not appear in the list at the end.
    EXPECT_FALSE(OpenSiteInBrowser("notepad.exe", "", "file:"));
    EXPECT_FALSE(OpenSiteInBrowser("x\" & calc", "", "http://"));
    EXPECT_TRUE(OpenSiteInBrowser("news.example.com", "", "news://"));
    EXPECT_FALSE(OpenSiteInBrowser("news.example.com", "", "news:"));
    NodeEntry user = Node(4, "Ann Lee [SALES-PC004]", 0x0401000A);  // 10.0.1.4
    // The bracketed name is complete, so it is used although the node has an address.
    EXPECT_TRUE(OpenNodeWebPage(user, "http://"));
    // The dot makes even this name undiscovered, but with address 0 it is all there is, so it is
    // opened without the dot.
    NodeEntry bare = Node(-9, "[10.9.9.9.]", 0);  // a site without address: only its name
    EXPECT_TRUE(OpenNodeWebPage(bare, "http://"));
    // Undiscovered with an address: 0x0301000A is read from the low byte up as 10.0.1.3.
    NodeEntry undiscovered = Node(3, "Bob [PC.]", 0x0301000A);
    EXPECT_TRUE(OpenNodeWebPage(undiscovered, "http://"));
    EXPECT_FALSE(OpenNodeWebPage(Node(5, "No Brackets"), "http://"));
    // 40 characters are one more than a bracket text may have, so the node has no name to open.
    EXPECT_FALSE(OpenNodeWebPage(Node(6, ("[" + std::string(40, 'a') + "]").c_str()), "http://"));
    // From here on the handler reports failure: the link is still recorded, but the caller gets
    // false.
    accept = false;
    EXPECT_FALSE(OpenSiteInBrowser("www.example.com", "", "http://"));
    SetShellOpenHandler(previous);
    EXPECT_EQ(opened, (std::vector<std::string>{"http://10.1.2.3", "ftp://10.1.2.3", "news://news.example.com",
                                                "http://SALES-PC004",
                                                "http://10.9.9.9", "http://10.0.1.3", "http://www.example.com"}));
}
