// The Options sheet under Wine: the preferences record in the configuration file, the appearance
// and server pages driven with real messages, and the alerts and report schedule pages against
// the sample service on 127.0.0.1.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>
#include <prsht.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "../dialogs_report/service_fixture.h"
#include "app/settings.h"
#include "client/login_request.h"
#include "client/write_lock.h"
#include "dialogs/prefs/prefs_sheet.h"
#include "dialogs/prefs/schedule_rules.h"
#include "framework/common_dialogs.h"
#include "framework/res_string.h"
#include "res/resource.h"

namespace {
// The leading ".\" matters: the profile functions look for a bare file name in the Windows
// directory, not in the current one.
const char kCfg[] = ".\\prefs_test.cfg";
constexpr int kApplyButton = 0x3021;

std::string ReadKey(const char* section, const char* key) {
    char text[1024];
    DWORD n = GetPrivateProfileStringA(section, key, "<none>", text, sizeof text, kCfg);
    return std::string(text, n);
}

HWND CurrentPage(HWND sheet) { return reinterpret_cast<HWND>(SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
// The window alone is not enough, as a sheet that is closing can still exist without a current
// page. IsWindow comes first so that no message goes to a dead handle.
bool SheetOpen(HWND sheet) { return IsWindow(sheet) && CurrentPage(sheet); }
// The messages are pumped after the press so that work it left in the queue can run before the
// caller looks at the sheet.
void Press(HWND sheet, int button) {
    SendMessageA(sheet, PSM_PRESSBUTTON, button, 0);
    PumpMessages(2);
}
// Reads up to 511 characters, enough to compare the 300-character server name whole.
std::string Text(HWND wnd) {
    char buffer[512] = {};
    GetWindowTextA(wnd, buffer, sizeof buffer);
    return buffer;
}
std::string CtrlText(HWND page, int id) { return Text(GetDlgItem(page, id)); }
void SetText(HWND page, int id, const std::string& text) { SetDlgItemTextA(page, id, text.c_str()); }

// Selects a list box entry as the user's click would tell the page.
void SelectListItem(HWND page, int id, int index) {
    HWND list = GetDlgItem(page, id);
    SendMessageA(list, LB_SETCURSEL, index, 0);
    // LB_SETCURSEL does not notify the parent, so the message of a real click is sent by hand. The
    // page may answer by moving the selection back, which is why callers read the selection again
    // afterwards. An index of -1 clears the selection.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}
int ListSelection(HWND page, int id) { return int(SendMessageA(GetDlgItem(page, id), LB_GETCURSEL, 0, 0)); }
int ListCount(HWND page, int id) { return int(SendMessageA(GetDlgItem(page, id), LB_GETCOUNT, 0, 0)); }
// LB_GETTEXT takes no buffer size, so this is only for entries shorter than 256 characters.
std::string ListText(HWND page, int id, int index) {
    char buffer[256] = {};
    SendMessageA(GetDlgItem(page, id), LB_GETTEXT, index, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}
int ComboSelection(HWND page, int id) { return int(SendMessageA(GetDlgItem(page, id), CB_GETCURSEL, 0, 0)); }
uint32_t Minutes(HWND page, int id) {
    // The start value is no time of day, which ends at 1439 minutes, so a control that could not
    // be read fails the comparison instead of passing as midnight.
    uint32_t m = 0xFFFFFFFF;
    GetControlMinutes(GetDlgItem(page, id), m);
    return m;
}
// Chooses a report kind in the New Report dialog by its command.
void ChooseCommand(HWND dlg, uint32_t command) {
    // The kind is found by the command kept as item data, so the test does not depend on the order
    // of the entries. If no entry carries the command, the selection stays as it was.
    HWND combo = GetDlgItem(dlg, IDC_REPORT_KIND);
    int n = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        if (uint32_t(SendMessageA(combo, CB_GETITEMDATA, i, 0)) == command) ChooseComboIndex(dlg, IDC_REPORT_KIND, i);
}
bool HasText(const std::vector<MessageBoxCall>& boxes, UINT id) {
    // The expected text comes from the same string resource, so rewording the message does not
    // break the test.
    std::string text = LoadResString(id);
    for (const MessageBoxCall& b : boxes)
        if (b.text == text) return true;
    return false;
}

// Adds to the service fixture a private configuration file and a known state of the process-wide
// flags and hooks. Most tests prepare a sheet, drive it through Run, and then look at the record,
// the file or the service's log.
class PrefsTest : public DialogServiceTest {
protected:
    void SetUp() override {
        DialogServiceTest::SetUp();
        // Settings left by an earlier test would hide the defaults, so each test starts without
        // the file.
        std::remove(kCfg);
        CSheetPreferences::s_configFile = kCfg;
        g_fullAccess = 0;
        g_appFlags = 0;
    }
    void TearDown() override {
        // The resolver and the editor are global and may refer to a finished test's variables, so
        // they are cleared here even for tests that never set them.
        SetServerNameResolver({});
        g_scheduleOptionsEditor = nullptr;
        g_fullAccess = 0;
        g_appFlags = 0;
        DialogServiceTest::TearDown();
    }
    void LoginFull(CSheetPreferences& sheet) {
        Login("admin");
        // Must come before LoadSettings, which drops the alerts and schedule pages of a console
        // without full access. Loading also fetches the alerts and schedules from the service,
        // hence the login first.
        g_fullAccess = 1;
        sheet.AddPages();
        sheet.LoadSettings(kCfg);
    }
    // Runs the sheet; body drives it once it is up and must close it.
    INT_PTR Run(CSheetPreferences& sheet, std::function<void(HWND)> body) {
        // Registered before DoModal, which does not return until the sheet is closed. The body is
        // copied into the handler.
        WhenDialogUp("Options", [body](HWND sheetWnd) {
            body(sheetWnd);
            // A failed ASSERT inside the body leaves only the body and comes back here with the
            // sheet still open. Cancelling it lets DoModal return, so the test fails instead of
            // hanging.
            if (SheetOpen(sheetWnd)) {
                ADD_FAILURE() << "the sheet was left open";
                Press(sheetWnd, PSBTN_CANCEL);
            }
        });
        return sheet.DoModal();
    }
};

// ---------------------------------------------------------------------------------------------
// The record in the configuration file

TEST_F(PrefsTest, FreshFileGivesDefaultsAndReadOnlyConsolesSeeTwoPages) {
    CSheetPreferences sheet;
    sheet.AddPages();
    EXPECT_EQ(sheet.GetPageCount(), 4);
    sheet.LoadSettings(kCfg);
    // AddPages always starts from four pages here; it is LoadSettings that takes two away, because
    // SetUp left full access at 0.
    ASSERT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetPage(0), &sheet.m_appearance);
    EXPECT_EQ(sheet.GetPage(1), &sheet.m_server);
    const PreferencesRecord& p = sheet.Prefs();
    EXPECT_EQ(p.defaultReport, 0);
    // These are flags of 0 or 1, so a sum of 3 means all of them are on.
    EXPECT_EQ(p.print3dBorder + p.printFooter + p.printGridLine, 3);
    // A COLORREF holds blue in its high byte, so this is a dark blue.
    EXPECT_EQ(p.rgbReportText, 0x800000u);
    EXPECT_EQ(p.reportFont.height, 12);
    EXPECT_EQ(p.printerFont.height, 8);
    EXPECT_EQ(sheet.m_server.m_location, pgServer::kLocal);
    EXPECT_TRUE(boxes_.empty());

    // The flag is read while this second sheet is set up, so the one built above keeps its two
    // pages.
    g_appFlags = kAppFlagStandAlone;
    CSheetPreferences alone;
    alone.AddPages();
    alone.LoadSettings(kCfg);
    ASSERT_EQ(alone.GetPageCount(), 1) << "a stand-alone installation has no server page";
    EXPECT_EQ(alone.GetPage(0), &alone.m_appearance);
}

TEST_F(PrefsTest, RecordRoundTripsThroughTheFile) {
    CSheetPreferences sheet;
    PreferencesRecord& p = sheet.Prefs();
    // The values differ from the defaults, so a field that was not written or not read back shows
    // up as its default.
    p.defaultReport = 2;
    p.printFooter = 0;
    p.rgbPendingBkg = 0x123456;
    p.rgbClassInOut1 = 0xFEDCBA;
    p.rgbReportText = 0x00FF00FF;
    p.reportFont.height = -16;
    p.reportFont.weight = 700;
    std::strcpy(p.reportFont.faceName, "Arial");
    p.printerFont.height = -11;
    p.printerFont.italic = 1;
    std::strcpy(p.printerFont.faceName, "Courier New");
    sheet.SaveSettings(kCfg);
    EXPECT_EQ(ReadKey("Preferences", "DefaultReportType"), "2");
    EXPECT_EQ(ReadKey("Preferences", "PrintFooter"), "0");
    // Colours are stored as decimal text: 0x00FF00FF is expected as "16711935".
    EXPECT_EQ(ReadKey("Preferences", "rgbReportText"), std::to_string(0x00FF00FF));
    EXPECT_EQ(ReadKey("ClassColors", "rgbClassInOut1"), std::to_string(0xFEDCBA));

    CSheetPreferences back;
    back.LoadSettings(kCfg);
    const PreferencesRecord& q = back.Prefs();
    EXPECT_EQ(q.defaultReport, 2);
    EXPECT_EQ(q.printFooter, 0);
    // Never touched above, so it shows that saving the other choices does not disturb this one.
    EXPECT_EQ(q.print3dBorder, 1);
    EXPECT_EQ(q.rgbPendingBkg, 0x123456u);
    EXPECT_EQ(q.rgbClassInOut1, 0xFEDCBAu);
    EXPECT_EQ(q.rgbReportText, 0x00FF00FFu);
    // Compares the whole font structure, including the bytes after the end of the face name, not
    // just the fields set above.
    EXPECT_EQ(std::memcmp(&q.reportFont, &p.reportFont, sizeof p.reportFont), 0);
    EXPECT_EQ(std::memcmp(&q.printerFont, &p.printerFont, sizeof p.printerFont), 0);
    EXPECT_EQ(back.GetReportTextHeight(), 21);

    // A damaged font value leaves the default.
    WritePrivateProfileStringA("Preferences", "ReportFont", "00112233", kCfg);
    CSheetPreferences damaged;
    damaged.LoadSettings(kCfg);
    // The damage stays within its own key: the report font falls back to 12 while the printer font
    // keeps the stored -11.
    EXPECT_EQ(damaged.Prefs().reportFont.height, 12);
    EXPECT_EQ(damaged.Prefs().printerFont.height, -11);
}

// ---------------------------------------------------------------------------------------------
// Appearance page

TEST_F(PrefsTest, AppearancePageExchangesItsChoicesAndTakesFontsFromTheDialog) {
    CSheetPreferences sheet;
    sheet.AddPages();
    sheet.LoadSettings(kCfg);
    // What the page had filled in when it asked for a font, taken before the handler changes it.
    struct Seen {
        DWORD flags;
        COLORREF colour;
        LONG height;
    };
    std::vector<Seen> seen;
    // Plays the user in the font dialog. The first call picks height -16 and colour 0x112233, the
    // second -20 and 0x445566, so the results show which button each pick belongs to. This relies
    // on the screen font being clicked first.
    ScopedFontDialogHandler pick([&](CHOOSEFONTA& cf) {
        seen.push_back({cf.Flags, cf.rgbColors, cf.lpLogFont->lfHeight});
        cf.lpLogFont->lfHeight = seen.size() == 1 ? -16 : -20;
        std::strcpy(cf.lpLogFont->lfFaceName, "Arial");
        cf.rgbColors = seen.size() == 1 ? 0x112233 : 0x445566;
        return true;
    });
    INT_PTR result = Run(sheet, [&](HWND s) {
        HWND page = CurrentPage(s);
        EXPECT_TRUE(Checked(page, IDC_PREF_ASK));
        EXPECT_TRUE(Visible(page, IDC_PREF_PICTURE_ASK));
        EXPECT_FALSE(Visible(page, IDC_PREF_PICTURE_TIMELINE));
        EXPECT_FALSE(Visible(page, IDC_PREF_PENDING_BKG)) << "the colour edits stay hidden";
        Click(page, IDC_PREF_TIMELINE);
        EXPECT_TRUE(Visible(page, IDC_PREF_PICTURE_TIMELINE));
        EXPECT_FALSE(Visible(page, IDC_PREF_PICTURE_ASK));
        EXPECT_FALSE(Visible(page, IDC_PREF_PICTURE_DETAIL));
        Click(page, IDC_PREF_FOOTER);
        Click(page, IDC_PREF_SCREEN_FONT);
        Click(page, IDC_PREF_PRINTER_FONT);
        Press(s, PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    const PreferencesRecord& p = sheet.Prefs();
    // The radios are stored as an index: Ask was checked for the default 0, and Timeline gives 1.
    EXPECT_EQ(p.defaultReport, 1);
    EXPECT_EQ(p.printFooter, 0);
    EXPECT_EQ(p.printGridLine, 1);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) EXPECT_EQ(s.flags & (CF_SCREENFONTS | CF_EFFECTS), DWORD(CF_SCREENFONTS | CF_EFFECTS));
    EXPECT_EQ(seen[0].colour, 0x800000u) << "preset with the report text colour";
    EXPECT_EQ(seen[0].height, 12);
    EXPECT_EQ(seen[1].colour, 0u) << "the printer font is preset with black";
    EXPECT_EQ(seen[1].height, 8);
    EXPECT_EQ(p.reportFont.height, -16);
    EXPECT_STREQ(p.reportFont.faceName, "Arial");
    // Still the colour of the first pick: the 0x445566 chosen with the printer font must not
    // become the report's text colour.
    EXPECT_EQ(p.rgbReportText, 0x112233u);
    EXPECT_EQ(p.printerFont.height, -20);
    EXPECT_EQ(p.appearanceChanged, 1);
    EXPECT_EQ(sheet.GetReportTextHeight(), 21);

    // One font object until the record's font changes.
    HFONT first = sheet.GetReportFont();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(sheet.GetReportFont(), first);
    // The record is changed directly, without telling the sheet. GetReportFont has to notice the
    // difference itself and build a new font.
    sheet.Prefs().reportFont.height = -30;
    HFONT second = sheet.GetReportFont();
    ASSERT_NE(second, nullptr);
    LOGFONTA lf{};
    // GetObject returns the number of bytes it copied, so this also proves that the handle is a
    // live font.
    ASSERT_EQ(GetObjectA(second, sizeof lf, &lf), int(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -30);
    LOGFONTA printer{};
    ASSERT_EQ(GetObjectA(sheet.GetPrinterFont(), sizeof printer, &printer), int(sizeof printer));
    EXPECT_EQ(printer.lfHeight, -20);

    // Cancel keeps the record as it was.
    result = Run(sheet, [&](HWND s) {
        HWND page = CurrentPage(s);
        EXPECT_TRUE(Checked(page, IDC_PREF_TIMELINE));
        EXPECT_FALSE(Checked(page, IDC_PREF_FOOTER));
        Click(page, IDC_PREF_DETAIL);
        Click(page, IDC_PREF_GRIDLINES);
        Press(s, PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(sheet.Prefs().defaultReport, 1);
    EXPECT_EQ(sheet.Prefs().printGridLine, 1);
}

// ---------------------------------------------------------------------------------------------
// Server page

TEST_F(PrefsTest, ServerOnlyRunOpensLocalFor127AndSavingLocalRemovesTheKey) {
    WritePrivateProfileStringA("Preferences", "DVGServer", "127.0.0.1", kCfg);
    WritePrivateProfileStringA("Preferences", "RunService", "1", kCfg);
    g_appFlags = 1;  // the local choice may be made
    // The global sheet is used because EditServerSettings takes no argument and runs that one.
    CSheetPreferences& sheet = thePreferences;
    sheet.AddPages();
    ASSERT_EQ(sheet.GetPageIndex(&sheet.m_server), 3);
    // Registered directly and not through Run, because here EditServerSettings opens the sheet.
    WhenDialogUp("Options", [&](HWND s) {
        HWND page = CurrentPage(s);
        EXPECT_EQ(page, sheet.m_server.m_hWnd) << "the sheet opens on the server page";
        HWND tabs = reinterpret_cast<HWND>(SendMessageA(s, PSM_GETTABCONTROL, 0, 0));
        EXPECT_FALSE(IsWindowEnabled(tabs)) << "no other page can be reached";
        EXPECT_TRUE(Checked(page, IDC_SERVER_LOCAL));
        EXPECT_EQ(CtrlText(page, IDC_SERVER_NAME), "");
        EXPECT_FALSE(Enabled(page, IDC_SERVER_NAME));
        EXPECT_TRUE(Enabled(page, IDC_SERVER_LOCAL));
        EXPECT_FALSE(Enabled(s, kApplyButton));
        // Nor through the keyboard: the keys go through the sheet's own loop, Ctrl held.
        static BYTE control;
        BYTE keys[256];
        GetKeyboardState(keys);
        // Kept in a static because the inner handler restores it after this one has returned and
        // its locals are gone.
        control = keys[VK_CONTROL];
        // The high bit marks a key as held down. This changes only the keyboard state of this
        // thread, without a real key press.
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        // Ctrl with Tab, Page Down or Page Up turns the pages of a property sheet. The keys are
        // posted, not sent, so they pass through the sheet's message loop, where these shortcuts
        // are handled.
        for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_NEXT), WPARAM(VK_PRIOR)})
            PostMessageA(GetFocus() ? GetFocus() : page, WM_KEYDOWN, key, 1);
        WhenDialogUp("Options", [&](HWND s) {
            HWND page = CurrentPage(s);
            BYTE keys[256];
            GetKeyboardState(keys);
            // Ctrl is released before anything else, so the clicks below are not taken as made
            // with the key held.
            keys[VK_CONTROL] = control;
            SetKeyboardState(keys);
            EXPECT_EQ(page, sheet.m_server.m_hWnd) << "Ctrl+Tab does not leave the server page";
            page = sheet.m_server.m_hWnd;
        Click(page, IDC_SERVER_REMOTE);
        EXPECT_TRUE(Enabled(page, IDC_SERVER_NAME));
        EXPECT_TRUE(Enabled(s, kApplyButton));
        Click(page, IDC_SERVER_LOCAL);
        EXPECT_FALSE(Enabled(page, IDC_SERVER_NAME));
        Press(s, PSBTN_APPLYNOW);
        EXPECT_TRUE(SheetOpen(s));
        // What has been applied can no longer be cancelled, so the sheet now offers Close and
        // disables Cancel.
        EXPECT_EQ(Text(GetDlgItem(s, IDOK)), "Close");
        EXPECT_FALSE(Enabled(s, IDCANCEL));
        EXPECT_TRUE(HasText(boxes_, IDS_SERVER_RESTART));
        Press(s, PSBTN_OK);
        });
    });
    EXPECT_TRUE(EditServerSettings());
    // The local choice is stored as the absence of a server name, and RunService goes from the "1"
    // written above to "4".
    EXPECT_EQ(ReadKey("Preferences", "DVGServer"), "<none>");
    EXPECT_EQ(ReadKey("Preferences", "RunService"), "4");

    // The next Options run shows every page again and starts on the first one.
    INT_PTR result = Run(sheet, [&](HWND s) {
        HWND tabs = reinterpret_cast<HWND>(SendMessageA(s, PSM_GETTABCONTROL, 0, 0));
        EXPECT_TRUE(IsWindowEnabled(tabs));
        // The server-only run restricted the same sheet object, so this shows that the restriction
        // ended with that run.
        EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 4);
        EXPECT_EQ(CurrentPage(s), sheet.m_alerts.m_hWnd);
        Press(s, PSBTN_CANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PrefsTest, ServerPageRefusesEmptyOverlongAndUnknownNamesAndKeepsLongNamesWhole) {
    std::vector<std::string> asked;
    std::vector<UINT> types;
    int answer = IDNO;
    // Takes the place of the fixture's handler for this test, so the checks read asked and types,
    // not boxes_. A Yes/No question gets the current value of answer, and other boxes get OK.
    ScopedMessageBoxHandler answers([&](const MessageBoxCall& c) {
        asked.push_back(c.text);
        types.push_back(c.type);
        return c.type & MB_YESNO ? answer : IDOK;
    });
    int resolved = 0;
    // Finds no name at all, so each name that is looked up leads to the question. The counter
    // shows whether a lookup took place.
    SetServerNameResolver([&](const char*) {
        ++resolved;
        return false;
    });
    std::string longName;
    // Fifty times "abc." makes 200 characters, and "example" adds 7. This length has to be
    // accepted whole, while 300 is refused.
    for (int i = 0; i < 50; ++i) longName += "abc.";
    longName += "example";  // 207 characters
    CSheetPreferences& sheet = thePreferences;
    sheet.AddPages();
    WhenDialogUp("Options", [&](HWND s) {
        HWND page = CurrentPage(s);
        EXPECT_FALSE(Enabled(page, IDC_SERVER_LOCAL)) << "bit 0 of the installation flags is clear";
        Click(page, IDC_SERVER_REMOTE);
        Press(s, PSBTN_OK);
        ASSERT_TRUE(SheetOpen(s));
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.back(), LoadResString(IDS_SERVER_NAME_EMPTY));

        SetText(page, IDC_SERVER_NAME, std::string(300, 'x'));
        EXPECT_EQ(CtrlText(page, IDC_SERVER_NAME).size(), 300u) << "the edit does not cut the name";
        Press(s, PSBTN_OK);
        ASSERT_TRUE(SheetOpen(s));
        EXPECT_EQ(asked.back(), LoadResString(IDS_SERVER_NAME_LIMIT));

        SetText(page, IDC_SERVER_NAME, "10.1.2.3");
        Press(s, PSBTN_APPLYNOW);
        EXPECT_TRUE(SheetOpen(s));
        EXPECT_EQ(resolved, 0) << "a dotted address is not looked up";
        EXPECT_EQ(asked.back(), LoadResString(IDS_SERVER_RESTART));
        // Read while the sheet is still open, so Apply itself has written the name.
        EXPECT_EQ(ReadKey("Preferences", "DVGServer"), "10.1.2.3");

        SetText(page, IDC_SERVER_NAME, "unknown.example");
        // This name is not a dotted address, so it is looked up, not found, and the question is
        // answered with No.
        Press(s, PSBTN_OK);
        ASSERT_TRUE(SheetOpen(s)) << "No keeps the page";
        EXPECT_EQ(asked.back(), LoadResString(IDS_SERVER_NOT_FOUND));
        EXPECT_EQ(types.back() & (MB_YESNO | MB_DEFBUTTON2), UINT(MB_YESNO | MB_DEFBUTTON2));

        SetText(page, IDC_SERVER_NAME, longName);
        // The handler sees this variable by reference, so from here on questions are answered with
        // Yes and the unknown long name goes through.
        answer = IDYES;
        Press(s, PSBTN_OK);
    });
    EXPECT_TRUE(EditServerSettings());
    EXPECT_EQ(ReadKey("Preferences", "DVGServer"), longName);
    EXPECT_EQ(ReadKey("Preferences", "RunService"), "1");
    // A page that was never shown reads the file back, which checks the stored name apart from the
    // sheet that wrote it.
    pgServer back;
    back.ReadSettings(kCfg);
    EXPECT_EQ(back.m_location, pgServer::kRemote);
    EXPECT_EQ(back.m_serverName, longName);

    // A name in the file longer than any name may be is refused, not cut.
    WritePrivateProfileStringA("Preferences", "DVGServer", std::string(300, 'y').c_str(), kCfg);
    // The same object still holds the 207-character name from the read before, so the empty name
    // below shows that a refusal also clears the old value.
    back.ReadSettings(kCfg);
    EXPECT_TRUE(back.m_nameTooLong);
    EXPECT_EQ(back.m_serverName, "");
}

// ---------------------------------------------------------------------------------------------
// Alerts page

TEST_F(PrefsTest, AlertsAreShownEditedWithChecksAndStoredUnderTheLock) {
    CSheetPreferences sheet;
    LoginFull(sheet);
    ASSERT_EQ(sheet.GetPageCount(), 4);
    ASSERT_EQ(sheet.m_alerts.m_alerts.size(), 3u);
    // Loading the settings in LoginFull leaves one line of code 20 for each of the three alerts.
    EXPECT_EQ(LinesOf(20).size(), 3u);
    EXPECT_EQ(sheet.m_schedules.m_schedules.size(), 2u);

    // Never shown: nothing is sent.
    sheet.SaveSettings(kCfg);
    EXPECT_TRUE(LinesOf(21).empty());
    EXPECT_TRUE(LinesOf(16).empty());

    INT_PTR result = Run(sheet, [&](HWND s) {
        HWND page = CurrentPage(s);
        ASSERT_EQ(page, sheet.m_alerts.m_hWnd);
        EXPECT_EQ(ListCount(page, IDC_ALERT_LIST), 3);
        EXPECT_EQ(ListText(page, IDC_ALERT_LIST, 0), "Heavy surfing");
        EXPECT_EQ(ListSelection(page, IDC_ALERT_LIST), 0);
        EXPECT_TRUE(Checked(page, IDC_ALERT_ENABLE));
        EXPECT_TRUE(Checked(page, IDC_ALERT_AT_INTERVAL));
        EXPECT_FALSE(Enabled(page, IDC_ALERT_DAILY)) << "a threshold alert cannot become daily";
        EXPECT_FALSE(Enabled(page, IDC_ALERT_DAILY_TIME));
        EXPECT_TRUE(Enabled(page, IDC_ALERT_INTERVAL));
        EXPECT_EQ(CtrlText(page, IDC_ALERT_INTERVAL), "2");
        EXPECT_EQ(CtrlText(page, IDC_ALERT_EMAIL), "admin@corp.example");
        // Times are minutes since midnight, so 08:00 is 480 and 18:00 is 1080.
        EXPECT_EQ(Minutes(page, IDC_ALERT_FROM), 8u * 60);
        EXPECT_EQ(Minutes(page, IDC_ALERT_TO), 18u * 60);

        // Values out of range keep the user on the alert.
        for (const char* bad : {"0", "25"}) {
            // Moving to another entry is what triggers the check. The helper has already selected
            // entry 1, so finding 0 again means that the page refused and put the selection back,
            // with one message box for each bad value.
            size_t before = boxes_.size();
            SetText(page, IDC_ALERT_INTERVAL, bad);
            SelectListItem(page, IDC_ALERT_LIST, 1);
            EXPECT_EQ(ListSelection(page, IDC_ALERT_LIST), 0) << bad;
            EXPECT_EQ(boxes_.size(), before + 1) << bad;
        }
        SetText(page, IDC_ALERT_INTERVAL, "3");
        // The interval is valid by now, so this refusal can only come from the threshold of 24.5;
        // 2.5 is then accepted.
        SetText(page, IDC_ALERT_THRESHOLD, "24.5");
        SelectListItem(page, IDC_ALERT_LIST, 1);
        EXPECT_EQ(ListSelection(page, IDC_ALERT_LIST), 0);
        SetText(page, IDC_ALERT_THRESHOLD, "2.5");
        SetControlMinutes(GetDlgItem(page, IDC_ALERT_FROM), 9 * 60 + 15);
        SelectListItem(page, IDC_ALERT_LIST, 1);
        ASSERT_EQ(ListSelection(page, IDC_ALERT_LIST), 1);

        // The daily alert: its radio and time are open; it may become a threshold alert.
        EXPECT_TRUE(Checked(page, IDC_ALERT_DAILY));
        EXPECT_TRUE(Enabled(page, IDC_ALERT_DAILY));
        EXPECT_TRUE(Enabled(page, IDC_ALERT_DAILY_TIME));
        EXPECT_EQ(Minutes(page, IDC_ALERT_DAILY_TIME), 17u * 60 + 30);
        // Turns the daily alert into an interval one, which is later expected as type 0 both in
        // the list and in the stored line.
        Click(page, IDC_ALERT_AT_INTERVAL);
        SetText(page, IDC_ALERT_INTERVAL, "4");
        SelectListItem(page, IDC_ALERT_LIST, 2);
        ASSERT_EQ(ListSelection(page, IDC_ALERT_LIST), 2);

        // The disabled alert: every field closed, but an empty address is still refused.
        EXPECT_FALSE(Checked(page, IDC_ALERT_ENABLE));
        EXPECT_TRUE(Enabled(page, IDC_ALERT_ENABLE));
        for (int id : {IDC_ALERT_AT_INTERVAL, IDC_ALERT_DAILY, IDC_ALERT_FROM, IDC_ALERT_TO, IDC_ALERT_INTERVAL,
                       IDC_ALERT_THRESHOLD, IDC_ALERT_EMAIL, IDC_ALERT_DAILY_TIME})
            EXPECT_FALSE(Enabled(page, id)) << id;
        SetText(page, IDC_ALERT_EMAIL, "");
        SelectListItem(page, IDC_ALERT_LIST, 0);
        EXPECT_EQ(ListSelection(page, IDC_ALERT_LIST), 2);
        EXPECT_EQ(boxes_.back().text, LoadResString(IDS_EMAIL_EMPTY));
        // OK runs the same check as changing the selection, so bad input cannot be left behind
        // either way.
        Press(s, PSBTN_OK);
        ASSERT_TRUE(SheetOpen(s)) << "leaving the page is refused too";
        SetText(page, IDC_ALERT_EMAIL, "sec@corp.example");
        Click(page, IDC_ALERT_ENABLE);
        EXPECT_TRUE(Enabled(page, IDC_ALERT_EMAIL));
        // Enabling the alert opens its fields but not the daily radio, which stays closed for a
        // threshold alert.
        EXPECT_FALSE(Enabled(page, IDC_ALERT_DAILY));
        Press(s, PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    const auto& alerts = sheet.m_alerts.m_alerts;
    EXPECT_EQ(alerts[0].interval, 3u);
    EXPECT_EQ(alerts[0].threshold, 2.5);
    EXPECT_EQ(alerts[0].windowStart, 9u * 60 + 15);
    EXPECT_EQ(alerts[1].type, 0u);
    EXPECT_EQ(alerts[1].interval, 4u);
    EXPECT_EQ(alerts[2].enabled, 1u);
    EXPECT_STREQ(alerts[2].email, "sec@corp.example");

    // OK only moved the edits into the page's list; the service gets them here. All three alerts
    // go out, yet the log shows a single line of code 16.
    sheet.SaveSettings(kCfg);
    auto stores = LinesOf(21);
    ASSERT_EQ(stores.size(), 3u) << "every alert is stored";
    EXPECT_NE(stores[1].find("type=0"), std::string::npos) << stores[1];
    EXPECT_EQ(LinesOf(16).size(), 1u);
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE) << "the lock is given back";

    // A refused lock stores nothing and says why.
    CLoginRequest viewer;
    // The login changes the mode of the shared write lock, so the alerts page, filled under the
    // earlier login, is now refused.
    ASSERT_EQ(viewer.Login("viewer"), 1);
    boxes_.clear();
    sheet.m_alerts.SaveAlerts();
    EXPECT_EQ(LinesOf(21).size(), 3u);
    ASSERT_EQ(boxes_.size(), 1u);
    // rfind with position 0 matches only at the start, so the rest of the message, which may vary,
    // is not compared.
    EXPECT_EQ(boxes_[0].text.rfind("Unable to obtain write access to server", 0), 0u) << boxes_[0].text;
}

// ---------------------------------------------------------------------------------------------
// Report schedule page

TEST_F(PrefsTest, SchedulesAreShownEditedAndStored) {
    CSheetPreferences sheet;
    LoginFull(sheet);
    ASSERT_EQ(sheet.m_schedules.m_schedules.size(), 2u);
    // Opens the sheet on its second page, as the pages are counted from 0 and the alerts come
    // first.
    sheet.m_startPage = 1;
    INT_PTR result = Run(sheet, [&](HWND s) {
        HWND page = CurrentPage(s);
        ASSERT_EQ(page, sheet.m_schedules.m_hWnd);
        EXPECT_EQ(ListText(page, IDC_SCHED_LIST, 0), "Weekly top talkers");
        EXPECT_EQ(CtrlText(page, IDC_SCHED_TYPE), "Report Type: Top Talker");
        EXPECT_TRUE(Checked(page, IDC_SCHED_WEEKLY));
        EXPECT_EQ(ComboSelection(page, IDC_SCHED_WEEKDAY), 1);
        EXPECT_TRUE(Enabled(page, IDC_SCHED_WEEKDAY));
        EXPECT_FALSE(Enabled(page, IDC_SCHED_DAY));
        EXPECT_EQ(Minutes(page, IDC_SCHED_TIME), 7u * 60);
        EXPECT_TRUE(Checked(page, IDC_SCHED_BY_EMAIL));
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS_LABEL), "Email:");
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS), "it-manager@corp.example");

        // The weekday's index is the stored day itself, counted from Sunday as 0, so 3 ends up as
        // day 3, Wednesday.
        ChooseComboIndex(page, IDC_SCHED_WEEKDAY, 3);
        Click(page, IDC_SCHED_AS_FILE);
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS), "c:\\TopTalk.txt");
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS_LABEL), "File:");
        EXPECT_EQ(CtrlText(page, IDC_SCHED_MEMO), LoadResString(IDS_FILE_MEMO));
        EXPECT_EQ(ComboSelection(page, IDC_SCHED_WEEKDAY), 3) << "the weekday chosen stays";
        Click(page, IDC_SCHED_BY_EMAIL);
        // Going back to e-mail clears the proposed file name and does not bring back the old
        // address. That leaves an empty field for the refusal checked next.
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS), "");
        EXPECT_EQ(CtrlText(page, IDC_SCHED_MEMO), LoadResString(IDS_SMTP_MEMO));
        SelectListItem(page, IDC_SCHED_LIST, 1);
        EXPECT_EQ(ListSelection(page, IDC_SCHED_LIST), 0);
        EXPECT_EQ(boxes_.back().text, LoadResString(IDS_EMAIL_EMPTY));
        SetText(page, IDC_SCHED_ADDRESS, std::string(64, 'a'));
        SelectListItem(page, IDC_SCHED_LIST, 1);
        EXPECT_EQ(ListSelection(page, IDC_SCHED_LIST), 0) << "an address the record cannot hold is refused";
        SetText(page, IDC_SCHED_ADDRESS, "boss@corp.example");
        SelectListItem(page, IDC_SCHED_LIST, 1);
        ASSERT_EQ(ListSelection(page, IDC_SCHED_LIST), 1);

        EXPECT_TRUE(Checked(page, IDC_SCHED_MONTHLY));
        EXPECT_EQ(ComboSelection(page, IDC_SCHED_DAY), 0);
        EXPECT_TRUE(Enabled(page, IDC_SCHED_DAY));
        EXPECT_FALSE(Enabled(page, IDC_SCHED_WEEKDAY));
        EXPECT_TRUE(Checked(page, IDC_SCHED_AS_FILE));
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS), "C:\\Reports\\sales.htm");
        // The day of the month is stored one higher than its index, so the last entry, 30, becomes
        // day 31.
        ChooseComboIndex(page, IDC_SCHED_DAY, 30);
        EXPECT_EQ(CtrlText(page, IDC_SCHED_DAY), "31th");

        // A new Top Talker schedule: daily at 17:00 by e-mail, without an address yet.
        WhenDialogUp("New Report", [](HWND dlg) {
            ChooseCommand(dlg, kCmdTopTalker);
            Click(dlg, IDOK);
        });
        Click(page, IDC_SCHED_NEW);
        ASSERT_EQ(ListCount(page, IDC_SCHED_LIST), 3);
        ASSERT_EQ(ListSelection(page, IDC_SCHED_LIST), 2);
        EXPECT_EQ(ListText(page, IDC_SCHED_LIST, 2), "Top Talker") << "the kind's name as title";
        EXPECT_TRUE(Checked(page, IDC_SCHED_DAILY));
        EXPECT_FALSE(Enabled(page, IDC_SCHED_WEEKDAY));
        EXPECT_FALSE(Enabled(page, IDC_SCHED_DAY));
        // 17 times 60 is 1020, the value expected in the stored schedule at the end.
        EXPECT_EQ(Minutes(page, IDC_SCHED_TIME), 17u * 60);
        EXPECT_TRUE(Checked(page, IDC_SCHED_ENABLE));
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS), "");

        // Renaming drops what was typed since the schedule was selected.
        SetText(page, IDC_SCHED_ADDRESS, "typed@corp.example");
        WhenDialogUp("Rename Report", [](HWND dlg) {
            SetDlgItemTextA(dlg, IDC_REPORT_TITLE, "Daily talkers");
            Click(dlg, IDOK);
        });
        Click(page, IDC_SCHED_RENAME);
        EXPECT_EQ(ListText(page, IDC_SCHED_LIST, 2), "Daily talkers");
        EXPECT_EQ(ListSelection(page, IDC_SCHED_LIST), 2);
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS), "");
        SetText(page, IDC_SCHED_ADDRESS, "team@corp.example");

        // Without a schedule selected the row buttons are closed.
        SelectListItem(page, IDC_SCHED_LIST, -1);
        EXPECT_EQ(CtrlText(page, IDC_SCHED_TYPE), "Report Type: None");
        for (int id : {IDC_SCHED_ENABLE, IDC_SCHED_DELETE, IDC_SCHED_RENAME, IDC_SCHED_EDIT, IDC_SCHED_DAILY})
            EXPECT_FALSE(Enabled(page, id)) << id;
        Press(s, PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    auto& list = sheet.m_schedules.m_schedules;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->day, 3u) << "Wednesday";
    EXPECT_EQ(list[0]->delivery, kDeliverEmail);
    EXPECT_STREQ(list[0]->target, "boss@corp.example");
    EXPECT_EQ(list[1]->rhythm, kRhythmMonthly);
    EXPECT_EQ(list[1]->day, 31u);
    EXPECT_EQ(list[1]->request.idCount, 1u) << "the request's ids came along";
    EXPECT_STREQ(list[2]->title, "Daily talkers");
    EXPECT_STREQ(list[2]->target, "team@corp.example");
    EXPECT_EQ(list[2]->time, 1020u);
    EXPECT_EQ(list[2]->request.reportKind, 2u);

    sheet.SaveSettings(kCfg);
    // Every schedule is sent, the new one along with the two that were loaded, giving one line of
    // code 10 each.
    EXPECT_EQ(LinesOf(10).size(), 3u);
    EXPECT_NE(list[2]->id, 0u) << "the service's stored form came back";
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
}

// The replacement options editor captures nothing and reports through these two variables: the
// mask it was given last and how often it was called.
uint32_t g_editorMask = 0;
int g_editorCalls = 0;

// Covers the ways a schedule's request is edited, by the options dialog or by the time range
// dialog, and then deletion with and without the write lock.
TEST_F(PrefsTest, ScheduleEditDeleteAndTheirRequests) {
    CSheetPreferences sheet;
    LoginFull(sheet);
    sheet.m_startPage = 1;
    g_editorCalls = 0;
    // Spoils flagsA and reportKind on purpose and reports success, so the checks after the click
    // show that the page puts back the values belonging to the schedule's kind.
    g_scheduleOptionsEditor = [](ReportRequest& r, uint32_t mask) {
        ++g_editorCalls;
        g_editorMask = mask;
        r.flagsA = 0;
        r.reportKind = 5;
        return true;
    };
    INT_PTR result = Run(sheet, [&](HWND s) {
        HWND page = CurrentPage(s);
        // Most kinds go through the report options dialog, then get their own shape back.
        Click(page, IDC_SCHED_EDIT);
        EXPECT_EQ(g_editorCalls, 1);
        EXPECT_EQ(g_editorMask, 0x02u);
        EXPECT_EQ(sheet.m_schedules.m_schedules[0]->request.reportKind, 2u);
        EXPECT_EQ(sheet.m_schedules.m_schedules[0]->request.flagsA, 0x4u);

        // An IP table: the file name proposed, the range dialog with all data.
        WhenDialogUp("New Report", [](HWND dlg) {
            ChooseCommand(dlg, kCmdIpTable);
            Click(dlg, IDOK);
        });
        Click(page, IDC_SCHED_NEW);
        ASSERT_EQ(ListSelection(page, IDC_SCHED_LIST), 2);
        Click(page, IDC_SCHED_AS_FILE);
        EXPECT_EQ(CtrlText(page, IDC_SCHED_ADDRESS), "c:\\IPTable.txt");
        WhenDialogUp("Select Time Range", [](HWND dlg) {
            Click(dlg, IDC_USE_ALL_DATA);
            Click(dlg, IDOK);
        });
        Click(page, IDC_SCHED_EDIT);
        // Still one call: an IP table is edited in the time range dialog and does not reach the
        // options editor.
        EXPECT_EQ(g_editorCalls, 1);

        {
            // The reference is kept inside a block because the next step deletes this very
            // schedule, and it must not be used after that.
            const ReportRequest& ip = sheet.m_schedules.m_schedules[2]->request;
            EXPECT_EQ(ip.flagsB, 0x10000u | RQB_ALL_DATA);
            EXPECT_EQ(ip.reportKind, 3u);
            EXPECT_EQ(ip.colorScheme, 1u);
            EXPECT_EQ(ip.subMode, 1u);
        }

        // A schedule never stored goes without a request; a stored one at once.
        Click(page, IDC_SCHED_DELETE);
        EXPECT_EQ(ListCount(page, IDC_SCHED_LIST), 2);
        EXPECT_EQ(ListSelection(page, IDC_SCHED_LIST), 1) << "the one before the last";
        SelectListItem(page, IDC_SCHED_LIST, 0);
        Click(page, IDC_SCHED_DELETE);
        EXPECT_EQ(ListCount(page, IDC_SCHED_LIST), 1);
        // After the first row is deleted, the one that followed it moves up and is selected. Only
        // deleting the last row moves the selection back by one.
        EXPECT_EQ(ListSelection(page, IDC_SCHED_LIST), 0);
        EXPECT_EQ(ListText(page, IDC_SCHED_LIST, 0), "Sales by day");
        Press(s, PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    auto deletes = LinesOf(11);
    // Two schedules were deleted but only one request was sent, for the one with an id at the
    // service.
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_NE(deletes[0].find("id=1 deleted"), std::string::npos) << deletes[0];
    auto& list = sheet.m_schedules.m_schedules;
    ASSERT_EQ(list.size(), 1u);

    // A delete without the lock does nothing.
    CLoginRequest viewer;
    // The login takes away write access while the sheet keeps its pages, so Delete can still be
    // clicked and has to be refused through the lock.
    ASSERT_EQ(viewer.Login("viewer"), 1);
    result = Run(sheet, [&](HWND s) {
        HWND page = CurrentPage(s);
        SelectListItem(page, IDC_SCHED_LIST, 0);
        Click(page, IDC_SCHED_DELETE);
        EXPECT_EQ(ListCount(page, IDC_SCHED_LIST), 1);
        Press(s, PSBTN_CANCEL);
    });
    EXPECT_EQ(LinesOf(11).size(), 1u);
    EXPECT_EQ(list.size(), 1u);
}

// Blocked lists ask for a node and a period right after the kind is chosen, so one click on New
// leads through two dialogs.
TEST_F(PrefsTest, BlockedListScheduleRunsOverTheChosenDuration) {
    CSheetPreferences sheet;
    LoginFull(sheet);
    sheet.m_startPage = 1;
    INT_PTR result = Run(sheet, [&](HWND s) {
        HWND page = CurrentPage(s);
        WhenDialogUp("New Report", [](HWND dlg) {
            ChooseCommand(dlg, kCmdBlockedUsers);
            Click(dlg, IDOK);
        });
        // Both handlers are set before the click, since the second dialog opens before Click on
        // New has returned.
        WhenDialogUp("Select Node", [](HWND dlg) {
            // The offsets are in seconds from now: -604800 is 7 days of 86400 seconds, and 0 is
            // the present.
            SetDate(dlg, IDC_SINCE, -604800);
            SetDate(dlg, IDC_UNTIL, 0);
            Click(dlg, IDOK);
        });
        Click(page, IDC_SCHED_NEW);
        SetText(page, IDC_SCHED_ADDRESS, "blocks@corp.example");
        Press(s, PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    auto& list = sheet.m_schedules.m_schedules;
    ASSERT_EQ(list.size(), 3u);
    const ReportRequest& r = list[2]->request;
    EXPECT_EQ(r.reportKind, 8u);
    EXPECT_EQ(r.filterValue, 4u);
    EXPECT_EQ(r.flagsA, 0x6u);
    // The schedule keeps the period as offsets and not as fixed dates, so each run covers the
    // seven days before it.
    EXPECT_TRUE(Near(r.start, -604800));
    EXPECT_EQ(r.end, 0);
}
}  // namespace
