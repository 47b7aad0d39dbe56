// The console's dialogs as a person uses them, with real keys and clicks: the blocking page's
// Groups..., the "Type of report" question, the date fields' scroll bar arrows, the Help
// buttons; and the main window's show state and the end of a session.
#include <windows.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "console_process.h"
#include "help_viewer.h"
#include "logged_service.h"
#include "mail/res/feedback_ids.h"
#include "res/resource.h"
#include "standins/sample_data.h"
#include "user_input.h"

namespace {
constexpr const char kTitle[] = "Dorvale Vigilox";
constexpr const char kAddress[] = "127.0.0.7";
constexpr uint32_t kNow = 1700000000;
constexpr const char kProfileKey[] = "Software\\Dorvale\\Vigilox";

ServiceOptions FixedTime() {
    ServiceOptions o;
    o.fixedNow = kNow;
    return o;
}

std::string Config() {
    return std::string("[Preferences]\r\nDVGServer=") + kAddress + "\r\nAutoLogin=1\r\nAutoLoginPassword=admin\r\n";
}

void SetProfileDword(const char* section, const char* name, DWORD value) {
    HKEY key;
    std::string path = std::string(kProfileKey) + "\\" + section;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

DWORD ProfileDword(const char* section, const char* name, DWORD def) {
    HKEY key;
    std::string path = std::string(kProfileKey) + "\\" + section;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return def;
    DWORD value = def, size = sizeof value, type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        value = def;
    RegCloseKey(key);
    return value;
}

void DeleteProfileValue(const char* section, const char* name) {
    HKEY key;
    std::string path = std::string(kProfileKey) + "\\" + section;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueA(key, name);
    RegCloseKey(key);
}

struct ChildSearch {
    int id;
    const char* className;
    HWND found;
};
BOOL CALLBACK FindChild(HWND wnd, LPARAM lp) {
    auto* s = reinterpret_cast<ChildSearch*>(lp);
    if ((s->id == 0 || GetDlgCtrlID(wnd) == s->id) && (!s->className || ClassName(wnd) == s->className) &&
        IsWindowVisible(wnd)) {
        s->found = wnd;
        return FALSE;
    }
    return TRUE;
}
// A visible descendant with this control id (and class, when given).
HWND Descendant(HWND parent, int id, const char* className = nullptr) {
    ChildSearch s{id, className, nullptr};
    EnumChildWindows(parent, FindChild, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// The text of a control of another process (GetWindowText reads only captions there).
std::string ControlText(HWND wnd) {
    char text[256] = "";
    SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 5000, nullptr);
    return text;
}

POINT Center(HWND wnd) {
    RECT rc;
    GetClientRect(wnd, &rc);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A click on the middle of a button or another control.
void ClickControl(HWND control) { MouseClick(control, Center(control)); }

// A click on item index of a list box, at the item's computed place.
void ClickListBoxItem(HWND list, int index) {
    int top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    int height = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    MouseClick(list, POINT{8, (index - top) * height + height / 2});
}

// The Main View's bar list once it shows rows.
HWND MainViewRows(HWND main) {
    HWND list = nullptr;
    WaitUntil(
        [&] {
            list = Descendant(main, 0, "SysListView32");
            return list && ListRowCount(list) > 0;
        },
        30000);
    return list && ListRowCount(list) > 0 ? list : nullptr;
}

class ConsoleUser : public ::testing::Test {
protected:
    void SetUp() override {
        SetProfileDword("Options", "NetworkTip", 0);
        DeleteProfileValue("Options", "ShowWindow");
    }
    void TearDown() override {
        DeleteProfileValue("Options", "ShowWindow");
        DeleteProfileValue("Tip", "StartUp");
    }
    std::string Log(const char* name) {
        std::string path = RunDir() + "/" + name + "-service.log";
        std::remove(path.c_str());
        return path;
    }
    HWND StartConsole(ConsoleProcess& console) {
        console.WriteFile("dvg.cfg", Config());
        if (!console.Start()) return nullptr;
        HWND main = console.WaitForWindow(kTitle);
        if (main) BringToFront(main);
        return main;
    }
    static DWORD Close(ConsoleProcess& console, HWND main) {
        PostMessageA(main, WM_CLOSE, 0, 0);
        return console.Wait();
    }
};

// Tools > Blocking: a rule of users, Groups..., one group chosen: exactly its members are
// checked, and OK sends the rule with them.
TEST_F(ConsoleUser, BlockingGroupsChecksTheMembersOfTheChosenGroups) {
    LoggedService service(kAddress, Log("groups"), FixedTime());
    ConsoleProcess console("groups", false);
    HWND main = StartConsole(console);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(ChooseMenu(main, "tb"));
    ConsoleBox sheet;
    ASSERT_TRUE(console.WaitForDialog("Blocking", sheet, 20000));
    HWND rules = Descendant(sheet.wnd, IDC_RULE_LIST);
    HWND users = Descendant(sheet.wnd, IDC_RULE_USERS);
    ASSERT_TRUE(rules && users);
    ASSERT_TRUE(WaitUntil([&] { return ListRowCount(rules) == 6; }, 20000));
    // "Casino keyword", a rule of users.
    RECT cell{};
    ASSERT_TRUE(ListCellRect(rules, 4, 0, cell));
    ASSERT_TRUE(BringToFront(sheet.wnd));
    MouseClick(rules, POINT{cell.left + 5, (cell.top + cell.bottom) / 2});
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(users, LB_GETSELCOUNT, 0, 0) > 0; }, 10000))
        << "the rule's users are not shown";
    HWND groups = Descendant(sheet.wnd, IDC_RULE_GROUPS);
    ASSERT_TRUE(groups && IsWindowEnabled(groups));
    ClickControl(groups);

    ConsoleBox chooser;
    ASSERT_TRUE(console.WaitForDialog("Select Groups", chooser, 20000));
    HWND list = GetDlgItem(chooser.wnd, IDC_SELECT_GROUPS_LIST);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) > 0; }, 10000));
    int sales = -1;
    for (int i = 0, n = int(SendMessageA(list, LB_GETCOUNT, 0, 0)); i < n; ++i)
        if (uint32_t(SendMessageA(list, LB_GETITEMDATA, i, 0)) == kSampleFirstGroupId) sales = i;
    ASSERT_GE(sales, 0);
    ASSERT_TRUE(BringToFront(chooser.wnd));
    ClickListBoxItem(list, sales);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(list, LB_GETSEL, sales, 0) > 0; }, 10000));
    ClickControl(GetDlgItem(chooser.wnd, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(chooser.wnd); }, 10000));

    // The sample's "Sales" group, as the service holds it.
    SampleData data = SampleData::Generate(kNow);
    std::set<int32_t> members;
    for (const SampleGroup& g : data.groups)
        if (g.id == kSampleFirstGroupId) members.insert(g.members.begin(), g.members.end());
    ASSERT_FALSE(members.empty());
    const int count = int(SendMessageA(users, LB_GETCOUNT, 0, 0));
    size_t checked = 0;
    EXPECT_EQ(SendMessageA(users, LB_GETSEL, 0, 0), 0) << "<< New Users >> stays unchecked";
    for (int i = 1; i < count; ++i) {
        auto id = int32_t(SendMessageA(users, LB_GETITEMDATA, i, 0));
        bool member = members.count(id) > 0;
        bool on = SendMessageA(users, LB_GETSEL, i, 0) > 0;
        EXPECT_EQ(on, member) << "user " << id;
        checked += on ? 1 : 0;
    }
    EXPECT_EQ(checked, members.size());

    ASSERT_TRUE(BringToFront(sheet.wnd));
    ClickControl(GetDlgItem(sheet.wnd, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(sheet.wnd); }, 20000));
    std::string stored;
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (const std::string& line : service.LinesOfCode(4))
                if (line.find("name=\"Casino keyword\"") != std::string::npos) stored = line;
            return !stored.empty();
        },
        20000));
    EXPECT_NE(stored.find(" ids=" + std::to_string(members.size()) + " stored=4"), std::string::npos) << stored;
    EXPECT_EQ(Close(console, main), 0u);
}

// After the Alerts page was shown once, "Type of report" OK stores what the Options sheet's OK
// stores: the preferences in dvg.cfg and the alerts at the service.
TEST_F(ConsoleUser, TypeOfReportOkSavesThePreferencesInFull) {
    LoggedService service(kAddress, Log("report-type"), FixedTime());
    ConsoleProcess console("report_type", false);
    HWND main = StartConsole(console);
    ASSERT_NE(main, nullptr);
    HWND bars = MainViewRows(main);
    ASSERT_NE(bars, nullptr) << "the Main View shows no rows";

    // Tools > Options shows the Alerts page; Cancel.
    ASSERT_TRUE(ChooseMenu(main, "to"));
    ConsoleBox options;
    ASSERT_TRUE(console.WaitForDialog("Options", options, 20000));
    ASSERT_TRUE(BringToFront(options.wnd));
    PressKey(VK_ESCAPE);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(options.wnd) || !IsWindowVisible(options.wnd); }, 10000));
    const size_t alertsBefore = service.LinesOfCode(21).size();
    EXPECT_EQ(console.ReadFile("dvg.cfg").find("DefaultReportType="), std::string::npos);

    // A right-click on the first user's bar, "Set Default Report".
    RECT row{};
    ASSERT_TRUE(ListCellRect(bars, 0, 0, row));
    ASSERT_TRUE(BringToFront(main));
    MouseClick(bars, POINT{row.left + 12, row.top + (row.bottom - row.top) * 7 / 10}, true);
    HWND popup = WaitForPopupMenu(10000, main);
    ASSERT_NE(popup, nullptr) << "no popup on the bar";
    std::vector<std::string> items = PopupMenuItems(popup);
    ASSERT_NE(std::find(items.begin(), items.end(), "Set Default &Report"), items.end());
    TypeText("r");
    ConsoleBox type;
    ASSERT_TRUE(console.WaitForDialog("Type of report", type, 20000));
    ASSERT_TRUE(BringToFront(type.wnd));
    ClickControl(GetDlgItem(type.wnd, IDC_TYPE_DETAIL));
    ClickControl(GetDlgItem(type.wnd, IDC_DO_NOT_ASK));
    ASSERT_TRUE(WaitUntil([&] { return SendMessageA(GetDlgItem(type.wnd, IDC_DO_NOT_ASK), BM_GETCHECK, 0, 0); },
                          5000));
    ClickControl(GetDlgItem(type.wnd, IDOK));
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(type.wnd); }, 10000));

    ASSERT_TRUE(console.WaitForFileText("dvg.cfg", "DefaultReportType=2", 20000)) << console.ReadFile("dvg.cfg");
    const std::string cfg = console.ReadFile("dvg.cfg");
    for (const char* key : {"PrintGridLine=", "rgbReportText=", "ReportFont="})
        EXPECT_NE(cfg.find(key), std::string::npos) << key << " was not saved:\n" << cfg;
    EXPECT_TRUE(WaitUntil([&] { return service.LinesOfCode(21).size() > alertsBefore; }, 20000))
        << "the alerts were not stored";
    EXPECT_EQ(Close(console, main), 0u);
}

// Clicks on the up and down arrows of a date field's scroll bar step the field at the caret:
// in the report options dialog and on the wizard's time page.
TEST_F(ConsoleUser, DateScrollBarArrowsStepTheFieldAtTheCaret) {
    LoggedService service(kAddress, Log("date-arrows"), FixedTime());
    ConsoleProcess console("date_arrows", false);
    HWND main = StartConsole(console);
    ASSERT_NE(main, nullptr);
    struct Case {
        const char* keys;
        const char* dialog;
        int nexts;  // wizard pages to go forward by Next
    } cases[] = {
        {"rt", "Top Talker", 0},       // Reports > Top Talker
        {"rw", "Users or Sites", 4},   // Reports > Wizard..., its Time Interval page
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ChooseMenu(main, c.keys)) << c.keys;
        ConsoleBox dlg;
        ASSERT_TRUE(console.WaitForDialog(c.dialog, dlg, 20000)) << c.dialog;
        ASSERT_TRUE(BringToFront(dlg.wnd));
        auto page = [&] { return HWND(SendMessageA(dlg.wnd, PSM_GETCURRENTPAGEHWND, 0, 0)); };
        for (int i = 0; i < c.nexts; ++i) {
            HWND shown = page();
            ClickControl(GetDlgItem(dlg.wnd, 0x3024));  // Next
            ASSERT_TRUE(WaitUntil([&] { return page() != shown; }, 5000)) << "page " << i;
        }
        HWND range = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (range = Descendant(dlg.wnd, IDC_SPECIFIC_RANGE)) != nullptr; }, 5000))
            << c.dialog << ": no Specific Range";
        ClickControl(range);
        HWND since = Descendant(dlg.wnd, IDC_SINCE);
        ASSERT_TRUE(since);
        ASSERT_TRUE(WaitUntil([&] { return IsWindowEnabled(since) != FALSE; }, 5000)) << c.dialog;
        ASSERT_TRUE(GetWindowLongA(since, GWL_STYLE) & WS_VSCROLL) << c.dialog << ": the date field has no scroll bar";

        // The caret into the second field (the day of the default layout), a click on its first
        // character: stepping it carries into no other field except at a month's end.
        const std::string shown = ControlText(since);
        const size_t field = shown.find_first_not_of(" _0123456789") + 1;
        ASSERT_LT(field, shown.size()) << shown;
        LRESULT at = SendMessageA(since, EM_POSFROMCHAR, field, 0);
        MouseClick(since, POINT{short(LOWORD(at)) + 2, short(HIWORD(at)) + 4});
        ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == dlg.wnd; }, 5000));
        const std::string before = ControlText(since);

        // The arrows: the scroll bar lies in the window's right border, up arrow on top.
        RECT window, client;
        GetWindowRect(since, &window);
        GetClientRect(since, &client);
        const int border = ((window.bottom - window.top) - client.bottom) / 2;
        const int bar = GetSystemMetrics(SM_CXVSCROLL);
        const int arrow = std::min(GetSystemMetrics(SM_CYVSCROLL), int(window.bottom - window.top - 2 * border) / 2);
        POINT up{window.right - border - bar / 2, window.top + border + arrow / 2};
        POINT down{up.x, window.bottom - border - arrow / 2 - 1};
        ScreenToClient(since, &up);
        ScreenToClient(since, &down);

        MouseClick(since, up);
        ASSERT_TRUE(WaitUntil([&] { return ControlText(since) != before; }, 5000)) << c.dialog << ": " << before;
        const std::string stepped = ControlText(since);
        auto number = [&](const std::string& t) { return std::atoi(t.c_str() + field); };
        EXPECT_TRUE(number(stepped) == number(before) + 1 || number(stepped) == 1) << before << " -> " << stepped;
        EXPECT_EQ(stepped.substr(0, field), before.substr(0, field)) << "the field before it changed";

        MouseClick(since, down);
        EXPECT_TRUE(WaitUntil([&] { return ControlText(since) == before; }, 5000)) << ControlText(since);
        SaveWindowPicture(dlg.wnd, RunDir() + "/date-" + c.keys + ".bmp");
        ASSERT_TRUE(BringToFront(dlg.wnd));
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg.wnd) || !IsWindowVisible(dlg.wnd); }, 10000)) << c.dialog;
    }
    EXPECT_EQ(Close(console, main), 0u);
}

// The Help buttons of the report dialogs and of the feedback dialog ask the help viewer for
// their topics.
TEST_F(ConsoleUser, HelpButtonsOpenTheirTopics) {
    LoggedService service(kAddress, Log("help"), FixedTime());
    HelpViewerStandIn viewer;
    ASSERT_TRUE(viewer.Ready());
    ConsoleProcess console("help", false);
    HWND main = StartConsole(console);
    ASSERT_NE(main, nullptr);
    struct Case {
        const char* keys;
        const char* dialog;
        int button;
        DWORD topic;
    } cases[] = {
        {"rw", "Users or Sites", IDHELP, 11},         // Reports > Wizard...
        {"hf", "Feedback", IDC_FEEDBACK_HELP, 77},     // Help > Send us Feedback
        {"rt", "Top Talker", IDHELP, 9},               // the report options dialog
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ChooseMenu(main, c.keys)) << c.keys;
        ConsoleBox dlg;
        ASSERT_TRUE(console.WaitForDialog(c.dialog, dlg, 20000)) << c.dialog;
        HWND help = GetDlgItem(dlg.wnd, c.button);
        ASSERT_TRUE(help && IsWindowVisible(help) && IsWindowEnabled(help))
            << c.dialog << ": no Help button " << help << (help && IsWindowVisible(help) ? " visible" : "")
            << (help && IsWindowEnabled(help) ? " enabled" : "");
        ASSERT_TRUE(BringToFront(dlg.wnd));
        ClickControl(help);
        HelpRequest r;
        ASSERT_TRUE(viewer.WaitForRequest(r)) << c.dialog << ": no help request";
        EXPECT_EQ(r.command, UINT(HELP_CONTEXT)) << c.dialog;
        EXPECT_EQ(r.data, c.topic) << c.dialog;
        EXPECT_NE(r.file.find("Dvg.hlp"), std::string::npos) << r.file;
        SaveWindowPicture(dlg.wnd, RunDir() + "/help-" + c.keys + ".bmp");
        ASSERT_TRUE(BringToFront(dlg.wnd));
        PressKey(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dlg.wnd) || !IsWindowVisible(dlg.wnd); }, 10000)) << c.dialog;
    }
    EXPECT_EQ(Close(console, main), 0u);
}

// The first start shows the shipped tips; closed while minimized, the console starts minimized
// again, without the tip of the day over it.
TEST_F(ConsoleUser, MinimizedExitStartsMinimizedWithoutTheTip) {
    LoggedService service(kAddress, Log("minimized"), FixedTime());
    for (const char* name : {"StartUp", "FilePos", "TimeStamp"})
        DeleteProfileValue("Tip", name);  // tips at start-up, from the first
    ConsoleProcess console("minimized", false);
    console.showLogo = true;
    HWND main = StartConsole(console);
    ASSERT_NE(main, nullptr);
    ConsoleBox tip;
    ASSERT_TRUE(console.WaitForDialog("Tip of the Day", tip, 30000));
    // The shipped tip file: a first start shows its first tip.
    const std::string text = ControlText(GetDlgItem(tip.wnd, 1004));
    EXPECT_EQ(text.find("does not exist"), std::string::npos) << text;
    EXPECT_NE(text.find("Main View"), std::string::npos) << text;
    ASSERT_TRUE(BringToFront(tip.wnd));
    PressKey(VK_RETURN);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(tip.wnd); }, 10000));

    // Alt+Space, Minimize.
    ASSERT_TRUE(ChooseMenu(main, " n"));
    ASSERT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }, 10000));
    EXPECT_EQ(Close(console, main), 0u);  // as the task bar's Close does
    EXPECT_EQ(ProfileDword("Options", "ShowWindow", 0), DWORD(SW_MINIMIZE));

    ASSERT_TRUE(console.Start());
    main = console.WaitForWindow(kTitle);
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(WaitUntil([&] { return IsIconic(main) != FALSE; }, 10000));
    ASSERT_TRUE(console.WaitForFileText("dvg.log", "DVG started", 30000));
    // The tip would be shown right after the start is logged.
    EXPECT_FALSE(console.WaitForDialog("Tip of the Day", tip, 3000)) << "the tip came up over a minimized console";
    EXPECT_EQ(Close(console, main), 0u);
}

// A session end that another program cancels leaves the console as it was: the Main View stays
// and answers F5.
TEST_F(ConsoleUser, CancelledSessionEndKeepsTheMainView) {
    LoggedService service(kAddress, Log("session"), FixedTime());
    ConsoleProcess console("session", false);
    HWND main = StartConsole(console);
    ASSERT_NE(main, nullptr);
    HWND bars = MainViewRows(main);
    ASSERT_NE(bars, nullptr);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(SendMessageTimeoutA(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer));
    EXPECT_EQ(answer, 1u);
    ASSERT_TRUE(SendMessageTimeoutA(main, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF, SMTO_NORMAL, 30000, &answer));
    ASSERT_TRUE(console.Running());
    EXPECT_TRUE(IsWindow(bars) && IsWindowVisible(bars)) << "the Main View was closed";

    const size_t before = service.ReportTexts().size();
    ASSERT_TRUE(BringToFront(main));
    PressKey(VK_F5);
    EXPECT_TRUE(WaitUntil([&] { return service.ReportTexts().size() > before; }, 20000))
        << "F5 refreshed nothing";
    EXPECT_EQ(Close(console, main), 0u);
}

}  // namespace
