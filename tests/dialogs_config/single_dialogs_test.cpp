// "Category Rating", "Site Properties", "User Properties" and "Program Information" under Wine:
// real dialogs driven with real messages, against the sample service.
#include <winsock2.h>
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "app/dialog_helpers.h"
#include "app/settings.h"
#include "client/category_list.h"
#include "client/write_lock.h"
#include "dialogs/config/category_rating_dlg.h"
#include "dialogs/config/node_properties_dlg.h"
#include "dialogs/config/program_info_dlg.h"
#include "res/resource.h"
#include "service_fixture.h"

namespace {

// The list view changes only the bits named in stateMask, and reports the change to its parent by
// itself, so no notification has to be sent by hand.
void SelectListItem(HWND list, int index) {
    LVITEMA item = {};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, WPARAM(index), LPARAM(&item));
}

bool Checked(CWnd& dlg, int id) { return ::IsDlgButtonChecked(dlg.m_hWnd, id) == BST_CHECKED; }

class RatingTest : public ServiceFixture {};

// Follows one rating all the way: changed in the dialog, sent by SaveRatings, then read back with
// a fresh load from the service.
TEST_F(RatingTest, ChangedRatingIsStoredAndTheLockGoesBack) {
    LoginAs("admin");
    CCategoryList before;
    ASSERT_TRUE(before.Load(false));
    CategoryRecord* second = nullptr;
    ASSERT_TRUE(before.GetNext(second));
    // The second call moves on to the second record, the one shown at index 1 of the dialog's
    // list.
    ASSERT_TRUE(before.GetNext(second));
    // The new rating must differ from the stored one, or there would be nothing to send: a stored
    // 3 becomes 2, and a stored 0, 1 or 2 becomes 3.
    uint32_t newRating = second->rating == 3 ? 2 : 3;
    UINT radio = CCategoryRatingDlg::RadioOfRating(int(newRating));

    Scripted<CCategoryRatingDlg> dlg;
    bool radiosEnabled = false, shownRating = false;
    int items = 0;
    dlg.script = [&](Scripted<CCategoryRatingDlg>& d) {
        HWND list = d.GetDlgItemHwnd(IDC_CATEGORY_LIST);
        items = int(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
        radiosEnabled = d.Enabled(IDC_RATE_PRODUCTIVE) && d.Enabled(IDC_RATE_NOT_RATED);
        EXPECT_EQ(theWriteLock.GetMode(), WLM_LOCK_HELD);
        SelectListItem(list, 1);
        // A rating above 3 has no radio of its own here and is looked for at the radio of 0: a
        // stored 5 expects that one, a stored 2 the radio of 2.
        shownRating = Checked(d, int(CCategoryRatingDlg::RadioOfRating(int(second->rating > 3 ? 0 : second->rating))));
        d.Click(int(radio));
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(items, before.GetCount());
    EXPECT_TRUE(radiosEnabled);
    EXPECT_TRUE(shownRating) << "selecting an item shows its rating";
    // OK only closes the dialog; sending is this separate step. Afterwards the lock is back and
    // the log holds exactly one line of code 13.
    EXPECT_TRUE(dlg.SaveRatings());
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    ASSERT_EQ(LogLinesOfCode(13).size(), 1u);

    CCategoryList after;
    // A second list loaded from the service proves that the rating was stored there and not just
    // changed in the dialog's own copy.
    ASSERT_TRUE(after.Load(false));
    CategoryRecord* p = nullptr;
    ASSERT_TRUE(after.GetNext(p));
    ASSERT_TRUE(after.GetNext(p));
    EXPECT_EQ(p->id, second->id);
    EXPECT_EQ(p->rating, newRating);
}

TEST_F(RatingTest, WithoutFullAccessRadiosAreDisabledAndNothingIsStored) {
    LoginAs("viewer");
    Scripted<CCategoryRatingDlg> dlg;
    // Starts as true, so the test also fails if the script never runs.
    bool enabled = true;
    dlg.script = [&](Scripted<CCategoryRatingDlg>& d) {
        // One enabled radio is enough to fail, hence the "or", where the test with full access
        // needs both radios and uses "and".
        enabled = d.Enabled(IDC_RATE_PRODUCTIVE) || d.Enabled(IDC_RATE_NEUTRAL);
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(dlg.SaveRatings());
    EXPECT_TRUE(LogLinesOfCode(13).empty());
    EXPECT_TRUE(LogLinesOfCode(16).empty());
}

TEST_F(RatingTest, CancelAndUnchangedOkFreeTheLockAtOnce) {
    LoginAs("admin");
    // Each button gets a new dialog. The second round can take the lock only if the first one gave
    // it back.
    for (int button : {IDCANCEL, IDOK}) {
        Scripted<CCategoryRatingDlg> dlg;
        dlg.script = [button](Scripted<CCategoryRatingDlg>& d) { d.Click(button); };
        dlg.DoModal();
        // Checked before SaveRatings is called, so it is the closing of the dialog that frees the
        // lock when nothing has changed.
        EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE) << button;
        if (button == IDOK) {
            EXPECT_TRUE(dlg.SaveRatings()) << "nothing to store is a success";
        }
    }
    EXPECT_TRUE(LogLinesOfCode(13).empty());
    CCategoryList other;
    EXPECT_TRUE(other.Load(true)) << "another editor takes the lock";
}

// ---- Node properties ----

SiteNode Node(int32_t id, const char* name, const char* ip, uint8_t category = 0) {
    SiteNode n = {};
    n.id = id;
    // The node was zeroed above, so copying at most one byte less than the field leaves the
    // terminator in place even when a name is cut.
    std::strncpy(n.name, name, sizeof n.name - 1);
    uint8_t bytes[4] = {};
    if (ip) {
        unsigned a, b, c, d;
        std::sscanf(ip, "%u.%u.%u.%u", &a, &b, &c, &d);
        bytes[0] = uint8_t(a), bytes[1] = uint8_t(b), bytes[2] = uint8_t(c), bytes[3] = uint8_t(d);
    }
    std::memcpy(&n.ipAddress, bytes, 4);
    n.category = category;
    return n;
}

class TestSiteDlg : public Scripted<CSitePropertiesDlg> {
public:
    std::vector<std::string> opened;
    bool OpenSite(const std::string& name, const std::string& ipText, const char* scheme) override {
        opened.push_back(std::string(scheme) + name + "|" + ipText);
        return false;
    }
};

class PropertiesTest : public ServiceFixture {};

TEST_F(PropertiesTest, SiteNamesTypedWithDollarOrWithoutAndTheDiscoveredNameQuestion) {
    LoginAs("admin");
    // A typed name gets a final dot, "Intranet" becoming "Intranet.", while a final dollar sign is
    // dropped and no dot added, "Intranet$" becoming "Intranet". A current name that already ends
    // in a dot, as in "[Set by admin.]", counts as set by hand and is replaced without a question.
    struct Case {
        const char* nodeName;
        const char* typed;
        std::vector<int> answers;
        size_t questions;
        const char* stored;   // null: nothing sent, dialog left open then cancelled
    } cases[] = {
        {"[www.example.com]", "Intranet$", {IDYES}, 1, "Intranet"},
        {"[www.example.com]", "Intranet", {IDYES}, 1, "Intranet."},
        {"[www.example.com]", "Other", {IDNO}, 1, nullptr},
        {"[Set by admin.]", "Renamed", {}, 0, "Renamed."},
    };
    for (const Case& c : cases) {
        boxes_.clear();
        answers_ = c.answers;
        // The service and its log last for the whole test, so lines of earlier cases are still
        // there and a case is judged by how many it adds.
        size_t before = LogLinesOfCode(18).size();
        TestSiteDlg dlg;
        dlg.m_node = Node(-3, c.nodeName, "10.1.2.3");
        std::string shownName;
        INT_PTR closedByOk = 0;
        dlg.script = [&](auto& d) {
            shownName = d.Text(IDC_NODE_NAME);
            d.SetText(IDC_NODE_NAME, c.typed);
            d.Click(IDOK);
            // After the answer No the dialog stays open. Without this Cancel, DoModal would never
            // return in that case.
            if (d.InModalRun()) d.Click(IDCANCEL);
        };
        closedByOk = dlg.DoModal();
        EXPECT_EQ(shownName, std::string(c.nodeName).substr(1, std::strlen(c.nodeName) - 2));
        EXPECT_EQ(boxes_.size(), c.questions) << c.typed;
        if (c.questions) {
            EXPECT_EQ(boxes_[0].text, "Are you sure you want to replace automatically discovered name?");
            // Masking lets other flags be present while still requiring that No is the default
            // button.
            EXPECT_EQ(boxes_[0].type & (MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2),
                      UINT(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        }
        std::vector<std::string> lines = LogLinesOfCode(18);
        if (!c.stored) {
            EXPECT_EQ(closedByOk, IDCANCEL);
            EXPECT_EQ(lines.size(), before);
            continue;
        }
        EXPECT_EQ(closedByOk, IDOK);
        ASSERT_EQ(lines.size(), before + 1) << c.typed;
        EXPECT_NE(lines.back().find("name=\"" + std::string(c.stored) + "\""), std::string::npos) << lines.back();
        // The dialog also updates its own node, with the brackets put back, so "Intranet." is kept
        // as "[Intranet.]".
        EXPECT_EQ(std::string(dlg.m_node.name), "[" + std::string(c.stored) + "]");
        EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    }
}

TEST_F(PropertiesTest, GoToButtonsFollowTheSiteAddress) {
    LoginAs("admin");
    struct Case {
        SiteNode node;
        bool web, news;
        const char* ipText;
    } cases[] = {
        {Node(-5, "[news.example.com]", nullptr), false, true, ""},
        {Node(-6, "[www.example.com]", "10.1.2.3"), true, false, "10.1.2.3"},
        {Node(-7, "[loopback]", "127.0.0.0"), true, false, ""},
    };
    for (const Case& c : cases) {
        TestSiteDlg dlg;
        dlg.m_node = c.node;
        bool web = false, ftp = false, news = false;
        std::string ip;
        dlg.script = [&](auto& d) {
            web = d.Enabled(IDC_GO_TO_WEB);
            ftp = d.Enabled(IDC_GO_TO_FTP);
            news = d.Enabled(IDC_GO_TO_NEWS);
            ip = d.Text(IDC_NODE_ADDRESS);
            d.Click(c.news ? IDC_GO_TO_NEWS : IDC_GO_TO_WEB);
            d.Click(IDCANCEL);
        };
        boxes_.clear();
        dlg.DoModal();
        EXPECT_EQ(web, c.web) << c.node.name;
        // FTP has no column of its own in the table because it is expected to follow the web
        // button in every case.
        EXPECT_EQ(ftp, c.web) << c.node.name;
        EXPECT_EQ(news, c.news) << c.node.name;
        EXPECT_EQ(ip, c.ipText);
        ASSERT_EQ(dlg.opened.size(), 1u);
        EXPECT_EQ(dlg.opened[0].substr(0, 7), c.news ? "news://" : "http://");
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, c.news ? "Unable to launch Usenet newsreader" : "Unable to launch Internet browser");
    }
}

// The Go to buttons hand the shell only links that pass the console's safe-link check, also
// when the user typed the name.
TEST_F(PropertiesTest, GoToOpensOnlySafeLinks) {
    LoginAs("admin");
    std::vector<std::string> opened;
    // The handler is shared by the whole process and refers to a local vector, so the previous one
    // has to be put back before this test ends.
    ShellOpenHandler previous = SetShellOpenHandler([&](const std::string& link) {
        opened.push_back(link);
        return true;
    });
    struct Case {
        const char* typed;  // the name field; null keeps the site's name
        int button;
        const char* link;   // what the shell gets; null: nothing, and the failure box
    } cases[] = {
        {nullptr, IDC_GO_TO_NEWS, "news://news.example.com"},
        {"www.example.com", IDC_GO_TO_NEWS, "news://www.example.com"},
        {"x\" & calc.exe", IDC_GO_TO_NEWS, nullptr},
        {"c:\\windows\\notepad.exe", IDC_GO_TO_NEWS, nullptr},
    };
    for (const Case& c : cases) {
        // The plain dialog is used instead of TestSiteDlg, whose override would answer before the
        // link reached the shell handler.
        Scripted<CSitePropertiesDlg> dlg;
        dlg.m_node = Node(-5, "[news.example.com]", nullptr);
        dlg.script = [&](auto& d) {
            if (c.typed) d.SetText(IDC_NODE_NAME, c.typed);
            d.Click(c.button);
            d.Click(IDCANCEL);
        };
        opened.clear();
        boxes_.clear();
        dlg.DoModal();
        if (c.link) {
            EXPECT_EQ(opened, (std::vector<std::string>{c.link}));
            EXPECT_TRUE(boxes_.empty());
        } else {
            // The message after << is evaluated only when the check fails, so front() is not
            // called on an empty vector.
            EXPECT_TRUE(opened.empty()) << opened.front();
            ASSERT_EQ(boxes_.size(), 1u) << c.typed;
            EXPECT_EQ(boxes_[0].text, "Unable to launch Usenet newsreader");
        }
    }
    SetShellOpenHandler(previous);
}

TEST_F(PropertiesTest, UserPropertiesShowTheNodeAndRenameTheComputer) {
    LoginAs("admin");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the dialog looks for it. The key 000C29 is the first three bytes of the MAC address set
    // below.
    std::ofstream(".\\advendor.ini") << "[List: MAC Vendor]\n000C29=VMware\n";
    Scripted<CUserPropertiesDlg> dlg;
    dlg.m_node = Node(3, "Ann Smith [SALES-PC003]", "192.168.0.3");
    const uint8_t mac[6] = {0x00, 0x0C, 0x29, 0x01, 0x02, 0xAB};
    std::memcpy(dlg.m_node.mac, mac, 6);
    std::vector<std::string> shown;
    answers_ = {IDYES};
    dlg.script = [&](Scripted<CUserPropertiesDlg>& d) {
        // The ids are read in the order of the expected list further down: user, computer,
        // address, MAC and card maker.
        for (int id : {IDC_NODE_USER_NAME, IDC_NODE_NAME, IDC_NODE_ADDRESS, IDC_NODE_MAC, IDC_NODE_CARD_MAKER})
            shown.push_back(d.Text(id));
        d.SetText(IDC_NODE_NAME, "Reception");
        d.Click(IDOK);
    };
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"Ann Smith", "SALES-PC003", "192.168.0.3", "00-0C-29-01-02-AB", "VMware"}));
    ASSERT_EQ(boxes_.size(), 1u) << "a discovered computer name is replaced only after the question";
    std::vector<std::string> lines = LogLinesOfCode(18);
    ASSERT_EQ(lines.size(), 1u);
    // Computer names follow the same rule as site names: "Reception", typed without a dollar sign,
    // is sent as "Reception.".
    EXPECT_NE(lines[0].find("node=3 attribute=0 name=\"Reception.\""), std::string::npos) << lines[0];
    EXPECT_STREQ(dlg.m_node.name, "Ann Smith [SALES-PC003]") << "the report shows the name after its refresh";
    std::remove("advendor.ini");
}

TEST_F(PropertiesTest, ReadOnlyLoginDisablesTheNames) {
    LoginAs("viewer");
    ASSERT_EQ(theWriteLock.GetMode(), WLM_READ_ONLY);
    Scripted<CSitePropertiesDlg> site;
    site.m_node = Node(-6, "[www.example.com]", "10.1.2.3");
    bool nameEnabled = true, categoryEnabled = true;
    site.script = [&](Scripted<CSitePropertiesDlg>& d) {
        nameEnabled = d.Enabled(IDC_NODE_NAME);
        categoryEnabled = d.Enabled(IDC_SITE_CATEGORY);
        // OK is still accepted in a read-only dialog; it just closes without sending a rename.
        d.Click(IDOK);
    };
    ASSERT_EQ(site.DoModal(), IDOK);
    EXPECT_FALSE(nameEnabled);
    EXPECT_FALSE(categoryEnabled);
    EXPECT_TRUE(LogLinesOfCode(18).empty());
}

// ---- Program information ----

class TestInfoDlg : public Scripted<CProgramInfoDlg> {
public:
    // The platform and the program's path can be set here, so both component lists are checked
    // whatever system the test runs on.
    bool nt = true;
    std::string program;
    bool IsWindowsNt() const override { return nt; }
    std::string ProgramPath() const override { return program; }
};

TEST(ProgramInfo, ComponentsOfEachPlatformWithSizeOrNotAvailable) {
    char dir[MAX_PATH];
    ::GetCurrentDirectoryA(sizeof dir, dir);
    // A file of 1234 letters has a known size but no version resource, which gives one line with a
    // real size beside a missing version.
    std::ofstream("Dvg.exe", std::ios::binary) << std::string(1234, 'x');
    for (bool nt : {true, false}) {
        TestInfoDlg dlg;
        dlg.nt = nt;
        dlg.program = std::string(dir) + "\\Dvg.exe";
        std::string shownDir;
        int lines = 0;
        dlg.script = [&](auto& d) {
            shownDir = d.Text(IDC_INFO_DIRECTORY);
            lines = int(::SendMessageA(d.GetDlgItemHwnd(IDC_INFO_COMPONENTS), LB_GETCOUNT, 0, 0));
            d.Click(IDOK);
        };
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(shownDir, dir);
        std::vector<std::string> names;
        // The columns of a line are separated by tabs, so the text before the first tab is the
        // component's name.
        for (const std::string& l : dlg.m_lines) names.push_back(l.substr(0, l.find('\t')));
        if (nt) {
            EXPECT_EQ(names, (std::vector<std::string>{"Dvg.exe", "VurEvid.dll", "DvgSrv.sys"}));
        } else {
            EXPECT_EQ(names, (std::vector<std::string>{"Dvg.exe", "VurEvid.dll", "DvgSrv.vxd", "DvgTrnsp.dll"}));
        }
        EXPECT_EQ(lines, int(names.size()));
        // The prefix is 17 characters with its tabs: 7 for the name, 3 for "n/a", 4 for "1234" and
        // three tabs. What follows depends on the file and is left out.
        EXPECT_EQ(dlg.m_lines[0].substr(0, 17), "Dvg.exe\tn/a\t1234\t") << "no version information";
        // No such file was created beside the program, so every column after the name reads "n/a".
        EXPECT_EQ(dlg.m_lines[1], "VurEvid.dll\tn/a\tn/a\tn/a");
    }
    std::remove("Dvg.exe");
}

}  // namespace
