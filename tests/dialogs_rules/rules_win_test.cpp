// The blocking rules sheet, rule editor and time grid under Wine, against the sample service on
// 127.0.0.1 (on a thread of this process), driven with real messages and checked through the
// controls and the service's request log.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/settings.h"
#include "client/login_request.h"
#include "client/write_lock.h"
#include "dialogs/rules/check_list.h"
#include "dialogs/rules/edit_rule_dlg.h"
#include "dialogs/rules/rule_time_dlg.h"
#include "dialogs/rules/rules_sheet.h"
#include "dialogs/rules/week_grid.h"
#include "framework/message_box.h"
#include "res/resource.h"
#include "standins/service_server.h"

namespace {
std::string RunDir() {
    const char* d = std::getenv("DVG_RUN_DIR");
    return d ? d : ".";
}

// Runs the steps one after another from a timer, inside whatever loop is dispatching. A step
// returns false while what it waits for has not happened yet; it is tried again later.
class Script {
public:
    // The timer belongs to no window, so the script can be made before DoModal and starts once the
    // modal loop dispatches messages. The callback gets no pointer of ours, hence current_, which
    // allows one script at a time.
    explicit Script(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 40, &Script::Tick);
    }
    ~Script() {
        KillTimer(nullptr, timer_);
        // A tick that still comes after this finds no script and returns.
        current_ = nullptr;
    }
    bool Done() const { return next_ >= steps_.size(); }
    size_t Step() const { return next_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        Script* s = current_;
        // A step may dispatch messages itself, for instance through a sent click; without running_
        // a tick arriving meanwhile would start the same step a second time.
        if (!s || s->Done() || s->running_) return;
        // 1500 ticks of 40 ms make 60 seconds. The count covers the whole script, not a single
        // step.
        if (++s->ticks_ > 1500) {  // about a minute: give up rather than hang the run
            ADD_FAILURE() << "script stuck at step " << s->next_;
            // Ends the script, so Done() is true after giving up as well; it is the failure added
            // above that marks the test.
            s->next_ = s->steps_.size();
            // The inner dialogs are told to close before the sheet that may have opened them. The
            // messages are posted, so this callback returns and the modal loops can act on them.
            for (HWND w : {FindWindowA(nullptr, "Edit Rule"), FindWindowA(nullptr, "Rule time restriction")})
                if (w) PostMessageA(w, WM_COMMAND, IDCANCEL, 0);
            if (HWND sheet = FindWindowA(nullptr, "Blocking")) PostMessageA(sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
            return;
        }
        s->running_ = true;
        // A step that returns false runs again from its start, so it must do its waiting first and
        // click or change nothing before that.
        if (s->steps_[s->next_]()) ++s->next_;
        s->running_ = false;
    }
    static inline Script* current_ = nullptr;
    std::vector<std::function<bool()>> steps_;
    size_t next_ = 0;
    int ticks_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

// A click as the mouse gives it: posted, so that a control's own drag loop finds the release.
void Click(HWND wnd, POINT at, WPARAM keys = 0) {
    // The point is in client coordinates. The button flag goes with the press and is absent from
    // the release, while keys such as MK_SHIFT go with all three messages.
    PostMessageA(wnd, WM_MOUSEMOVE, keys, MAKELPARAM(at.x, at.y));
    PostMessageA(wnd, WM_LBUTTONDOWN, keys | MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageA(wnd, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// The item has to be in view: for one scrolled out the rectangle lies outside the client area and
// the click would miss.
void ClickListBoxItem(HWND list, int index, WPARAM keys = 0) {
    RECT r;
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    Click(list, Centre(r), keys);
}

void ClickListViewItem(HWND list, int index) {
    RECT r{};
    // LVM_GETITEMRECT reads from left which part of the item is wanted, and then overwrites the
    // field with the result.
    r.left = LVIR_LABEL;
    SendMessageA(list, LVM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    Click(list, Centre(r));
}

// Posted, not sent: a button that opens a modal dialog would keep a sent click from returning, and
// with the step still running no later step could drive that dialog.
void PressButton(HWND dialog, int id) { PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// Compares as 32 bits, since item data comes back as a wider signed type on 64-bit Windows.
// Callers must allow for -1 when no item has the data.
int FindItemData(HWND list, uint32_t data) {
    int n = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (uint32_t(SendMessageA(list, LB_GETITEMDATA, i, 0)) == data) return i;
    return -1;
}

std::string Text(HWND wnd) {
    char buffer[256] = {};
    GetWindowTextA(wnd, buffer, sizeof buffer);
    return buffer;
}

// The editor once it is shown: its start loads the categories in a loop of its own, during
// which the script may already run.
HWND EditorWindow() {
    HWND wnd = FindWindowA(nullptr, "Edit Rule");
    return wnd && IsWindowVisible(wnd) ? wnd : nullptr;
}

// Gives each test its own service and log. A test makes its dialog, then a Script, and calls
// DoModal; the steps act while that call runs, and the log is read after it returns.
class RulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(1, 1), &wsa);
        // The list view and tab classes must be registered before a sheet or page that uses them
        // is created.
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&icc);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before any dialog can read it. The entry for 21 has a backtick and a comma on
        // purpose: the editor must show it as plain "FTP".
        std::ofstream(RunDir() + "/dvg.cfg") << "[Services]\n80=HTTP\n21=x`FTP,file transfer\n25=SMTP\n";
    }

    void SetUp() override {
        static int instance = 0;
        log_ = RunDir() + "/rules" + std::to_string(++instance) + ".log";
        // The counter starts again in every run, so rules1.log may still hold the lines of an
        // earlier one.
        std::remove(log_.c_str());
        ServiceOptions options;
        options.fixedNow = 1700000000;
        options.logFile = log_;
        options.doneTimeoutMs = 2000;
        server_ = std::make_unique<SampleServiceServer>(options);
        std::string error;
        ASSERT_TRUE(server_->StartThread("127.0.0.1", 0, &error)) << error;
        // Port 0 lets the system choose, so the client can be pointed at the service only after
        // the start.
        g_serverPort = server_->Port();
        std::strcpy(g_serverAddress, "127.0.0.1");
        // Answers at once with IDOK, so no box waits for a user; the steps look at boxes_ to learn
        // that one came up.
        handler_ = std::make_unique<ScopedMessageBoxHandler>([this](const MessageBoxCall& c) {
            boxes_.push_back(c.text);
            return IDOK;
        });
        // The lock state is global and would otherwise carry over from the test before.
        theWriteLock.m_mode = WLM_NOT_LOGGED_IN;
    }

    // The lock is released while the service still runs, because giving it back is a request to
    // the service.
    void TearDown() override {
        while (theWriteLock.GetMode() == WLM_LOCK_HELD) theWriteLock.Unlock();
        handler_.reset();
        server_->Stop();
        server_.reset();
    }

    void Login(const char* password) {
        CLoginRequest login;
        ASSERT_EQ(login.Login(password), 1);
    }

    // Log lines of a request code.
    std::vector<std::string> LinesOf(int code) const {
        // With the spaces on both sides, code 4 does not also find 40 or 41.
        std::string key = " code=" + std::to_string(code) + " ";
        std::vector<std::string> found;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            if (line.find(key) != std::string::npos) found.push_back(line);
        return found;
    }

    // The leading space and the "=" make the whole name match. For " ids=2" the value starts 5
    // characters on, past the space, the name and the sign. A value at the end of the line is
    // taken to its end, one with spaces is cut at the first, and a missing field gives an empty
    // string.
    static std::string Field(const std::string& line, const std::string& name) {
        size_t at = line.find(" " + name + "=");
        if (at == std::string::npos) return "";
        at += name.size() + 2;
        return line.substr(at, line.find(' ', at) - at);
    }

    // The page has loaded its rules and waits for the user.
    static bool PageReady(CSheetBlock& sheet, size_t rules) {
        // The window handle is tested first, as the steps already run while the sheet is still
        // being built.
        return sheet.m_rules.m_hWnd && sheet.m_rules.m_entries.size() == rules && sheet.m_rules.m_listKind >= 0;
    }

    std::string log_;
    std::unique_ptr<SampleServiceServer> server_;
    std::vector<std::string> boxes_;
    std::unique_ptr<ScopedMessageBoxHandler> handler_;
};
}  // namespace

TEST_F(RulesTest, AllExceptRuleShownAndItsExceptionsStoredOnApply) {
    Login("admin");
    CSheetBlock sheet;
    // Kept outside the steps because later ones reuse what earlier ones found.
    HWND users = nullptr, list = nullptr;
    int five = -1, six = -1;
    Script script({
        [&] {
            if (!PageReady(sheet, 6)) return false;
            EXPECT_EQ(Text(sheet.m_hWnd), "Blocking");
            EXPECT_EQ(theWriteLock.GetMode(), WLM_LOCK_HELD);
            users = GetDlgItem(sheet.m_rules.m_hWnd, IDC_RULE_USERS);
            list = GetDlgItem(sheet.m_rules.m_hWnd, IDC_RULE_LIST);
            EXPECT_EQ(sheet.m_rules.GetSelectedRule(), 0) << "the first rule is selected";
            EXPECT_EQ(uint32_t(SendMessageA(users, LB_GETITEMDATA, 0, 0)), kNewUsersItemData);
            // The click is posted, so the selection changes only after this step has returned; the
            // next step waits for it.
            ClickListViewItem(list, 3);  // "Adult content": every user except one
            return true;
        },
        [&] {
            if (sheet.m_rules.GetSelectedRule() != 3) return false;
            EXPECT_TRUE(IsItemChecked(users, 0)) << "<< New Users >> stands for all-except";
            five = FindItemData(users, 5);
            six = FindItemData(users, 6);
            // Above 0 rules out both -1 for a missing user and item 0, which is "<< New Users >>".
            EXPECT_GT(five, 0);
            EXPECT_FALSE(IsItemChecked(users, five)) << "the exception";
            EXPECT_TRUE(IsItemChecked(users, six));
            EXPECT_EQ(IsDlgButtonChecked(sheet.m_rules.m_hWnd, IDC_RULE_KIND_USERS), UINT(BST_CHECKED));
            // Brings the user into view so that the click lands on the item.
            SendMessageA(users, LB_SETTOPINDEX, six, 0);
            ClickListBoxItem(users, six);
            return true;
        },
        [&] {
            // Unchecking a user in an all-except rule makes that user one more exception and marks
            // the entry as changed.
            if (!sheet.m_rules.m_entries[3]->changed) return false;
            EXPECT_FALSE(IsItemChecked(users, six));
            sheet.PressButton(PSBTN_APPLYNOW);
            return true;
        },
        [&] {
            // The service may log the request before the page has finished with the answer.
            // Pressing OK while the entry still counts as changed could send it a second time.
            if (LinesOf(4).empty() || sheet.m_rules.m_entries[3]->changed) return false;
            sheet.PressButton(PSBTN_OK);
            return true;
        },
    });
    sheet.DoModal();
    EXPECT_TRUE(script.Done());
    std::vector<std::string> modified = LinesOf(4);
    ASSERT_EQ(modified.size(), 1u) << "OK sends nothing that Apply already sent";
    EXPECT_EQ(Field(modified[0], "rule"), "3") << "the rule goes by its position";
    // User 5 was the exception from the start and user 6 has joined it.
    EXPECT_EQ(Field(modified[0], "ids"), "2");
    EXPECT_EQ(LinesOf(17).size(), 1u) << "the lock is given back when the page goes";
    // Writing is still allowed for this login, but the lock itself is no longer held.
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(RulesTest, ReadOnlyWithoutTheLockViewsAndSendsNothing) {
    Login("viewer");
    CSheetBlock sheet;
    Script script({
        [&] {
            if (!PageReady(sheet, 6)) return false;
            HWND page = sheet.m_rules.m_hWnd;
            EXPECT_TRUE(sheet.m_rules.m_readOnly);
            EXPECT_EQ(Text(GetDlgItem(page, IDC_RULE_EDIT)), "View...");
            for (int id : {IDC_RULE_NEW, IDC_RULE_REMOVE, IDC_RULE_SELECT_ALL, IDC_RULE_CLEAR_ALL})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page, id))) << id;
            ClickListViewItem(GetDlgItem(page, IDC_RULE_LIST), 2);
            return true;
        },
        [&] {
            if (sheet.m_rules.GetSelectedRule() != 2) return false;
            // Edit opens the editor in a modal loop of its own; the script goes on from there.
            PressButton(sheet.m_rules.m_hWnd, IDC_RULE_EDIT);
            return true;
        },
        [&] {
            HWND editor = EditorWindow();
            if (!editor) return false;
            EXPECT_EQ(Text(GetDlgItem(editor, IDC_RULE_TITLE)), "No shopping sites");
            for (int id : {IDC_RULE_TITLE, IDC_RULE_PERMIT, IDC_RULE_SITE_NAME, IDC_RULE_EXACT_MATCH,
                           IDC_RULE_SERVICE_COMBO, IDC_RULE_MESSAGE_TEXT})
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, id))) << id;
            // OK and Advanced stay usable, so a viewer can still open the hours and leave the
            // editor.
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, IDOK)));
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, IDC_RULE_ADVANCED)));
            EXPECT_EQ(Text(GetDlgItem(editor, IDC_RULE_MESSAGE_TEXT)), "Shopping is not allowed during work hours.");
            PressButton(editor, IDOK);
            return true;
        },
        [&] {
            // The sheet may be closed only after the editor on top of it has gone.
            if (FindWindowA(nullptr, "Edit Rule")) return false;
            sheet.PressButton(PSBTN_OK);
            return true;
        },
    });
    sheet.DoModal();
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(LinesOf(4).empty()) << "a viewer's OK sends nothing";
    EXPECT_TRUE(LinesOf(16).empty());
    EXPECT_TRUE(LinesOf(17).empty()) << "no lock to give back";
    EXPECT_EQ(theWriteLock.GetMode(), WLM_READ_ONLY);
}

TEST_F(RulesTest, NewRuleRefusesABadAddressThenIsAdded) {
    Login("admin");
    CSheetBlock sheet;
    Script script({
        [&] {
            if (!PageReady(sheet, 6)) return false;
            PressButton(sheet.m_rules.m_hWnd, IDC_RULE_NEW);
            return true;
        },
        [&] {
            HWND editor = EditorWindow();
            if (!editor) return false;
            EXPECT_EQ(Text(GetDlgItem(editor, IDC_RULE_TITLE)), "New Rule");
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(editor, IDC_RULE_ADDRESS_TEXT)));
            // Sent, not posted, so the address field's new state can be checked in the same step.
            SendMessageA(GetDlgItem(editor, IDC_RULE_SITE_ADDRESS), BM_CLICK, 0, 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(editor, IDC_RULE_ADDRESS_TEXT)));
            SetDlgItemTextA(editor, IDC_RULE_TITLE, "Lab block");
            // Three parts only, which the address parser refuses.
            SetDlgItemTextA(editor, IDC_RULE_ADDRESS_TEXT, "10.1.2");
            PressButton(editor, IDOK);
            return true;
        },
        [&] {
            if (boxes_.empty()) return false;
            EXPECT_EQ(boxes_[0], "Please enter a valid IP address.");
            HWND editor = EditorWindow();
            EXPECT_NE(editor, nullptr) << "the editor stays open";
            // Moves on instead of trying again, since the box stays recorded and a retry would
            // find the same state.
            if (!editor) return true;
            SetDlgItemTextA(editor, IDC_RULE_ADDRESS_TEXT, "10.1.2.3");
            PressButton(editor, IDOK);
            return true;
        },
        [&] {
            // The six rules of the sample service plus the new one; both conditions must hold
            // before the sheet is closed.
            if (FindWindowA(nullptr, "Edit Rule") || sheet.m_rules.m_entries.size() != 7) return false;
            sheet.PressButton(PSBTN_OK);
            return true;
        },
    });
    sheet.DoModal();
    EXPECT_TRUE(script.Done());
    std::vector<std::string> added = LinesOf(3);
    ASSERT_EQ(added.size(), 1u);
    // Looks for the text in the whole line, because Field would cut the quoted name at its space.
    EXPECT_NE(added[0].find("name=\"Lab block\" kind=1"), std::string::npos) << added[0];
    // Just the refusal of "10.1.2"; the corrected address brings up no second box.
    EXPECT_EQ(boxes_.size(), 1u);
    // The new entry's (empty) ids still go out with OK.
    EXPECT_EQ(LinesOf(4).size(), 1u);
}

TEST_F(RulesTest, ReservedRuleIsNeitherEditedNorRemovedOthersAreRemoved) {
    Login("admin");
    CSheetBlock sheet;
    HWND page = nullptr;
    Script script({
        [&] {
            if (!PageReady(sheet, 6)) return false;
            page = sheet.m_rules.m_hWnd;
            // The page starts with rule 0 selected, so no click on the list is needed. Both
            // presses are posted in a row and handled in that order, which fixes the order of the
            // two boxes.
            PressButton(page, IDC_RULE_EDIT);  // rule 0 is reserved
            PressButton(page, IDC_RULE_REMOVE);
            return true;
        },
        [&] {
            if (boxes_.size() < 2) return false;
            EXPECT_EQ(boxes_[0], "This rule is reserved and cannot be edited.");
            EXPECT_EQ(boxes_[1], "This rule is reserved and cannot be deleted.");
            EXPECT_FALSE(EditorWindow());
            ClickListViewItem(GetDlgItem(page, IDC_RULE_LIST), 5);
            return true;
        },
        [&] {
            if (sheet.m_rules.GetSelectedRule() != 5) return false;
            PressButton(page, IDC_RULE_REMOVE);
            return true;
        },
        [&] {
            if (sheet.m_rules.m_entries.size() != 5) return false;
            // Index 5 was the last of six, so the selection has to move up to 4.
            EXPECT_EQ(sheet.m_rules.GetSelectedRule(), 4) << "the last rule takes the selection";
            EXPECT_EQ(SendMessageA(GetDlgItem(page, IDC_RULE_LIST), LVM_GETITEMCOUNT, 0, 0), 5);
            // The removal went to the service when the button was pressed, and Cancel does not
            // take it back.
            sheet.PressButton(PSBTN_CANCEL);
            return true;
        },
    });
    sheet.DoModal();
    EXPECT_TRUE(script.Done());
    std::vector<std::string> deleted = LinesOf(5);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(Field(deleted[0], "rule"), "5");
    EXPECT_TRUE(LinesOf(4).empty());
}

TEST_F(RulesTest, EditorShowsStarredNamesAndServicesAndStoresThemBack) {
    // The editor loads its categories from the service, so even this test without a sheet needs a
    // login.
    Login("admin");
    CEditRuleDlg dlg(false);
    dlg.m_rule.action = 1;
    dlg.m_rule.port = 21;
    dlg.m_rule.siteKind = RULE_SITE_NAME;
    // Seven characters and the terminating null. The text comes from malloc because the record
    // owns it.
    dlg.m_rule.siteText = static_cast<char*>(std::malloc(8));
    std::strcpy(dlg.m_rule.siteText, "*games*");
    std::strcpy(dlg.m_rule.name, "Games");
    Script script({
        [&] {
            if (!dlg.m_hWnd || !IsWindowVisible(dlg.m_hWnd)) return false;
            HWND d = dlg.m_hWnd;
            EXPECT_EQ(Text(GetDlgItem(d, IDC_RULE_NAME_TEXT)), "games");
            // The stars around the name mean a partial match, so they are taken off the text and
            // the box is left unchecked.
            EXPECT_EQ(IsDlgButtonChecked(d, IDC_RULE_EXACT_MATCH), UINT(BST_UNCHECKED));
            EXPECT_EQ(IsDlgButtonChecked(d, IDC_RULE_PORT_SERVICE), UINT(BST_CHECKED));
            // Port 21 is found among the services written in SetUpTestSuite.
            EXPECT_EQ(Text(GetDlgItem(d, IDC_RULE_SERVICE_COMBO)), "FTP");
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_RULE_PERMIT_PICTURE)));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, IDC_RULE_DENY_PICTURE)));
            EXPECT_GT(SendMessageA(GetDlgItem(d, IDC_RULE_CATEGORY_COMBO), CB_GETCOUNT, 0, 0), 0);
            // These clicks are sent, so pictures and fields have changed by the time the next line
            // looks at them.
            SendMessageA(GetDlgItem(d, IDC_RULE_DENY), BM_CLICK, 0, 0);
            EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, IDC_RULE_DENY_PICTURE)));
            SendMessageA(GetDlgItem(d, IDC_RULE_PORT_NUMBER), BM_CLICK, 0, 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDC_RULE_PORT_TEXT)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_RULE_SERVICE_COMBO)));
            // Above 65535 on purpose: it is taken without a message and keeps its low 16 bits,
            // 70000 - 65536 = 4464.
            SetDlgItemTextA(d, IDC_RULE_PORT_TEXT, "70000");
            PressButton(d, IDOK);
            return true;
        },
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    EXPECT_STREQ(dlg.m_rule.siteText, "*games*") << "stored back between stars";
    EXPECT_EQ(dlg.m_rule.port, 70000 & 0xFFFF);
    EXPECT_EQ(dlg.m_rule.action, 0u);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(RulesTest, TimeGridByMouseWritesTheNibbles) {
    unsigned char grid[kWeekGridBytes];
    std::memset(grid, 0xFF, sizeof grid);
    CRuleTimeDlg dlg(false);
    // The dialog works on the caller's array and not on a copy of its own, so the array must
    // outlive it.
    dlg.m_grid = grid;
    Script script({
        [&] {
            if (!dlg.m_hWnd || !IsWindowVisible(dlg.m_hWnd)) return false;
            HWND list = GetDlgItem(dlg.m_hWnd, IDC_RULE_GRID);
            EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), kWeekGridItems);
            EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), kWeekGridItems) << "every hour covered";
            // One column a day, one row an hour, all of the week in view.
            RECT sunday0, monday0, sunday23, saturday23, client;
            SendMessageA(list, LB_GETITEMRECT, WeekGridItem(0, 0), reinterpret_cast<LPARAM>(&sunday0));
            SendMessageA(list, LB_GETITEMRECT, WeekGridItem(1, 0), reinterpret_cast<LPARAM>(&monday0));
            SendMessageA(list, LB_GETITEMRECT, WeekGridItem(0, 23), reinterpret_cast<LPARAM>(&sunday23));
            SendMessageA(list, LB_GETITEMRECT, WeekGridItem(6, 23), reinterpret_cast<LPARAM>(&saturday23));
            GetClientRect(list, &client);
            EXPECT_EQ(monday0.top, sunday0.top);
            EXPECT_GT(monday0.left, sunday0.left);
            EXPECT_EQ(sunday23.left, sunday0.left);
            EXPECT_GT(sunday23.top, sunday0.top);
            EXPECT_LE(saturday23.right, client.right);
            EXPECT_LE(saturday23.bottom, client.bottom);
            SendMessageA(GetDlgItem(dlg.m_hWnd, IDC_RULE_GRID_CLEAR), BM_CLICK, 0, 0);
            EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 0);
            // A plain click selects Monday 8 am, the Shift click extends that to 5 pm, and the
            // Ctrl click adds Tuesday 1 pm without dropping the rest.
            ClickListBoxItem(list, WeekGridItem(1, 8));
            ClickListBoxItem(list, WeekGridItem(1, 17), MK_SHIFT);
            ClickListBoxItem(list, WeekGridItem(2, 13), MK_CONTROL);
            return true;
        },
        [&] {
            HWND list = GetDlgItem(dlg.m_hWnd, IDC_RULE_GRID);
            // Hours 8 to 17 are ten items, and Tuesday's makes eleven. The clicks are posted, so
            // OK has to wait until all of them have been handled.
            if (SendMessageA(list, LB_GETSELCOUNT, 0, 0) != 11) return false;
            PressButton(dlg.m_hWnd, IDOK);
            return true;
        },
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());
    unsigned char expected[kWeekGridBytes] = {};
    // Two hours a byte: hour 8 is in byte 12 + 4 and hour 17 in byte 12 + 8, so five full bytes
    // hold the ten hours.
    for (int b = 12 + 4; b <= 12 + 8; ++b) expected[b] = 0xFF;  // Monday 8 am to 6 pm
    expected[2 * 12 + 6] = 0xF0;                                // Tuesday, 1 pm: the high nibble
    for (int i = 0; i < kWeekGridBytes; ++i) EXPECT_EQ(grid[i], expected[i]) << "byte " << i;
}

TEST_F(RulesTest, TimeGridCancelAndReadOnly) {
    unsigned char grid[kWeekGridBytes] = {};
    // The high nibble of byte 3 is hour 7 of day 0. The value 2 instead of F checks that any
    // non-zero nibble shows as covered.
    grid[3] = 0x20;
    CRuleTimeDlg dlg(true);
    dlg.m_grid = grid;
    Script script({
        [&] {
            if (!dlg.m_hWnd || !IsWindowVisible(dlg.m_hWnd)) return false;
            HWND list = GetDlgItem(dlg.m_hWnd, IDC_RULE_GRID);
            // Nothing can be changed in the disabled list, but it still shows the covered hour as
            // selected.
            EXPECT_FALSE(IsWindowEnabled(list));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg.m_hWnd, IDC_RULE_GRID_ALL)));
            EXPECT_EQ(SendMessageA(list, LB_GETSELCOUNT, 0, 0), 1);
            EXPECT_GT(SendMessageA(list, LB_GETSEL, WeekGridItem(0, 7), 0), 0);
            PressButton(dlg.m_hWnd, IDCANCEL);
            return true;
        },
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The odd value helps here too: an hour written back as covered would read 0xF0.
    EXPECT_EQ(grid[3], 0x20) << "Cancel leaves the grid as it was";
}
