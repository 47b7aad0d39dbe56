// The request families end to end under Wine: real request dialogs and sockets against the
// sample service on 127.0.0.1 (in this process, on a thread of its own), checked through what
// they load and through the service's request log.
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "client/alert_request.h"
#include "client/category_list.h"
#include "app/settings.h"
#include "client/group_list.h"
#include "client/login_request.h"
#include "client/node_list.h"
#include "client/rename_request.h"
#include "client/request_socket.h"
#include "client/response_limits_request.h"
#include "client/rule_requests.h"
#include "client/schedule_request.h"
#include "client/write_lock.h"
#include "framework/message_box.h"
#include "standins/service_server.h"

namespace {
// Falls back to the current directory when the variable is not set. The directory has to exist
// already, because the file streams that write there do not create one.
std::string RunDir() {
    const char* d = std::getenv("DVG_RUN_DIR");
    return d ? d : ".";
}

// Gives each test a service of its own, with its own port, log and script, and points the client's
// globals at it. Because g_serverAddress, g_serverPort and theWriteLock belong to the whole
// process, two of these tests cannot run at the same time in one process. Message boxes end up as
// texts in boxes_ instead of on the screen.
class FamiliesTest : public ::testing::Test {
protected:
    // Winsock has to be started before the first socket call. Once for the suite is enough, since
    // the service and the requests share this process.
    static void SetUpTestSuite() {
        WSADATA wsa;
        WSAStartup(MAKEWORD(1, 1), &wsa);
    }

    void SetUp() override {
        // Static because the test framework builds a new fixture object for each test. The number
        // follows the order of running: the first test run uses families1.log and
        // families1.script.
        static int instance = 0;
        std::string base = RunDir() + "/families" + std::to_string(++instance);
        log_ = base + ".log";
        script_ = base + ".script";
        // An earlier run leaves a log of the same name, and its old lines would be counted by
        // LinesOf.
        std::remove(log_.c_str());
        SetScript("");
        ServiceOptions options;
        options.fixedNow = 1700000000;
        options.logFile = log_;
        options.scriptFile = script_;
        options.doneTimeoutMs = 2000;
        server_ = std::make_unique<SampleServiceServer>(options);
        std::string error;
        // Port 0 lets the system pick a free port, so the real number is read back from the server
        // just below. If the start fails, the test body is skipped but TearDown still runs.
        ASSERT_TRUE(server_->StartThread("127.0.0.1", 0, &error)) << error;
        g_serverPort = server_->Port();
        std::strcpy(g_serverAddress, "127.0.0.1");
        boxes_.clear();
        // Answering IDCANCEL ends a failed request instead of repeating it, so one failure gives
        // one box. The lambda holds this fixture's pointer and must not outlive it.
        handler_ = std::make_unique<ScopedMessageBoxHandler>([this](const MessageBoxCall& c) {
            boxes_.push_back(c.text);
            return IDCANCEL;
        });
        // The lock object survives from test to test, and a login changes the mode only when it is
        // WLM_NOT_LOGGED_IN. Without this reset, LoginAsAdmin would depend on what ran before.
        theWriteLock.m_mode = WLM_NOT_LOGGED_IN;
    }

    void TearDown() override {
        // The lock nests and some tests end while holding it, so it is released until the mode
        // changes. This comes first, while the service still runs and the handler can still catch
        // a box.
        while (theWriteLock.GetMode() == WLM_LOCK_HELD)
            theWriteLock.Unlock();
        handler_.reset();
        server_->Stop();
        server_.reset();
    }

    // Replaces the whole script. The temporary stream closes at the end of the statement, so the
    // text is in the file before the next request starts.
    void SetScript(const std::string& text) {
        std::ofstream(script_, std::ios::trunc) << text;
    }

    // A failed ASSERT leaves only this helper: the calling test is marked as failed but goes on.
    void LoginAsAdmin() {
        CLoginRequest login;
        ASSERT_EQ(login.Login("admin"), 1);
        ASSERT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    }

    // Reads the file afresh on each call, since the service keeps appending to it. A log that does
    // not exist yet gives no lines.
    std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // Log lines of a request code, after waiting (bounded, dispatching messages) for at least n.
    std::vector<std::string> LinesOf(int code, size_t n = 1) {
        // The blanks on both sides keep code 1 from matching code=13 or code=19.
        std::string key = " code=" + std::to_string(code) + " ";
        std::vector<std::string> found;
        // At most 200 rounds of 25 ms, about 5 seconds. After that the lines found so far are
        // returned, so callers have to check the count themselves. With n = 0 the first reading is
        // returned without waiting.
        for (int i = 0; i < 200; ++i) {
            found.clear();
            for (const std::string& l : LogLines())
                if (l.find(key) != std::string::npos)
                    found.push_back(l);
            if (found.size() >= n)
                break;
            MSG msg;
            // Windows of this thread receive posted messages only when it fetches them, so work
            // that depends on one can finish during the wait.
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Sleep(25);
        }
        return found;
    }

    // Takes the value between "name=" and the next blank: "seq" in " code=15 seq=4,5,5 reply=x"
    // gives "4,5,5". The leading blank in the search stops a longer name with the same ending from
    // matching. A missing field gives an empty string.
    static std::string Field(const std::string& line, const std::string& name) {
        size_t at = line.find(" " + name + "=");
        if (at == std::string::npos)
            return "";
        // Skips the blank and the equals sign as well as the name. For the last field the second
        // find gives npos, and substr then stops at the end of the line.
        at += name.size() + 2;
        return line.substr(at, line.find(' ', at) - at);
    }

    std::string log_, script_;
    std::unique_ptr<SampleServiceServer> server_;
    std::vector<std::string> boxes_;
    std::unique_ptr<ScopedMessageBoxHandler> handler_;
};
}  // namespace

TEST_F(FamiliesTest, NodeListWithAndWithoutSites) {
    CNodeList users;
    ASSERT_TRUE(users.Fetch(0, 0));
    EXPECT_EQ(users.GetCount(), 48);
    // The second argument adds the sites: 240 more entries on top of the 48 users.
    CNodeList all;
    ASSERT_TRUE(all.Fetch(0, 1));
    EXPECT_EQ(all.GetCount(), 48 + 240);
    ASSERT_NE(all.Find(-1), nullptr);
    ASSERT_NE(all.Find(1), nullptr);
    EXPECT_NE(std::strlen(all.Find(1)->name), 0u);
    // The service logs from its own thread, possibly after Fetch has returned, so both lines are
    // waited for.
    std::vector<std::string> lines = LinesOf(7, 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Field(lines[0], "done"), "yes") << "a request that succeeds ends with DONE";
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FamiliesTest, CategoriesLoadAndRatingsSavedOverSeveralFrames) {
    LoginAsAdmin();
    CCategoryList list;
    ASSERT_TRUE(list.Load(true));
    EXPECT_TRUE(list.HoldsLock());
    ASSERT_EQ(list.GetCount(), 24);
    CategoryRecord* first = list.m_data.Find(3);
    ASSERT_NE(first, nullptr);
    // Picks a value that differs from the current one, 2 for a 3 and otherwise 3. The check after
    // reloading could not tell a lost save from a good one if the rating stayed the same.
    uint32_t newRating = first->rating == 3 ? 2 : 3;
    first->rating = newRating;
    // The rating is written straight into the record, so its changed mark has to be set by hand
    // too.
    first->changed = 1;
    // Ratings of ids the service does not keep make the text long enough for several frames.
    for (uint32_t i = 0; i < 300; ++i)
        list.m_data.records.push_back(CategoryRecord{0x10000 + i, "extra", 1, 1});
    ASSERT_TRUE(list.Save());
    EXPECT_FALSE(list.HoldsLock());
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    std::vector<std::string> lines = LinesOf(13);
    ASSERT_EQ(lines.size(), 1u);
    // A comma in the sequence field means that more than one frame was sent.
    EXPECT_NE(Field(lines[0], "seq").find(','), std::string::npos) << lines[0];
    // A second list shows what the service stored, not what the first list still has in memory.
    CCategoryList again;
    ASSERT_TRUE(again.Load(false));
    EXPECT_EQ(again.m_data.Find(3)->rating, newRating);
    EXPECT_FALSE(again.Save()) << "loaded without the lock";
}

TEST_F(FamiliesTest, SaveWithoutChangesSendsNothingAndReleasesTheLock) {
    LoginAsAdmin();
    CCategoryList list;
    ASSERT_TRUE(list.Load(true));
    ASSERT_TRUE(list.Save());
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    CountAlerts();  // logged after anything the save might have sent
    // Code 19 is the alert count just requested. Once its line is there, an upload sent before it
    // would be in the log too, so the next check can ask for 0 lines and need not wait.
    ASSERT_EQ(LinesOf(19).size(), 1u);
    EXPECT_TRUE(LinesOf(13, 0).empty());
}

TEST_F(FamiliesTest, GroupsWithReservedGroupAndAcknowledgedUpload) {
    LoginAsAdmin();
    CGroupList groups;
    ASSERT_TRUE(groups.Load(true));
    EXPECT_EQ(groups.GetGroupCount(), 5);
    EXPECT_EQ(groups.m_nodes.GetCount(), 48);
    // The capacity passed is 0, so nothing is written to the array. It is there only to supply a
    // valid pointer.
    int32_t none[1];
    EXPECT_EQ(groups.GetMembers(kGroupReservedId, none, 0), 0) << "created empty when missing";
    // A filter of many members: the upload takes several frames, and the second one is
    // refused once with NOACK.
    SetScript("code=15 noack=2\n");
    std::vector<int32_t> filter;
    // 48 numbers with 12 values in the upper half make 576 members. The first is 1 and the last is
    // 48 | (11 << 16), which is 0x000B0030.
    for (int32_t i = 1; i <= 48; ++i)
        for (int r = 0; r < 12; ++r)
            filter.push_back(i | (r << 16));
    ASSERT_TRUE(groups.SetMembers(kGroupReservedId, filter.data(), int(filter.size())));
    // The id is handed out before Save, and the reloaded list is asked for the name under the same
    // id.
    uint32_t id = groups.AddGroup("Night shift");
    EXPECT_EQ(id, 0x7FFF0006u);
    ASSERT_TRUE(groups.Save());
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    std::vector<std::string> lines = LinesOf(15);
    ASSERT_EQ(lines.size(), 1u);
    // The resent frame keeps its sequence number: it appears twice in a row.
    std::stringstream seq(Field(lines[0], "seq"));
    std::vector<std::string> numbers;
    // With a refused second frame a field such as "1,2,2,3" is expected: entries 1 and 2 are equal
    // and entry 0 differs. That needs at least three numbers, hence the size check before
    // indexing.
    for (std::string n; std::getline(seq, n, ',');)
        numbers.push_back(n);
    ASSERT_GE(numbers.size(), 3u) << lines[0];
    EXPECT_EQ(numbers[1], numbers[2]) << lines[0];
    EXPECT_NE(numbers[0], numbers[1]);

    CGroupList back;
    ASSERT_TRUE(back.Load(false));
    char name[64];
    ASSERT_TRUE(back.GetName(id, name, sizeof name));
    EXPECT_STREQ(name, "Night shift");
    std::vector<int32_t> members(filter.size());
    EXPECT_EQ(back.GetMembers(kGroupReservedId, members.data(), int(members.size())),
              int(filter.size()));
    // Comparing the last member as well as the count catches an upload whose tail was lost or
    // damaged.
    EXPECT_EQ(members.back(), filter.back());
    EXPECT_FALSE(back.Save()) << "loaded without the lock";
}

TEST_F(FamiliesTest, EveryGroupDeletedThenLoadedAgain) {
    LoginAsAdmin();
    CGroupList groups;
    ASSERT_TRUE(groups.Load(true));
    // The id is passed by reference and carries the position, so the walk goes on from a group
    // that has just been deleted. The count of 0 afterwards shows that none was skipped.
    for (uint32_t id = 0; groups.GetNextGroupId(id);)
        ASSERT_TRUE(groups.DeleteGroup(id));
    EXPECT_EQ(groups.GetGroupCount(), 0);
    ASSERT_TRUE(groups.Save());
    CGroupList back;
    ASSERT_TRUE(back.Load(false)) << "a list without groups is a complete reply";
    EXPECT_EQ(back.GetGroupCount(), 0);
    uint32_t id = 0;
    EXPECT_FALSE(back.GetNextGroupId(id));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FamiliesTest, ListsReleaseTheLockWhenReloadedOrDestroyed) {
    LoginAsAdmin();
    {
        CGroupList groups;
        ASSERT_TRUE(groups.Load(true));
        EXPECT_EQ(theWriteLock.GetMode(), WLM_LOCK_HELD);
        ASSERT_TRUE(groups.Load(true));
        // A nesting of 2 would mean that the second Load took the lock again without returning the
        // first one. The destructor would then have left it held.
        EXPECT_EQ(theWriteLock.m_nesting, 1) << "a reload gives back the earlier lock";
    }
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
    {
        CCategoryList list;
        ASSERT_TRUE(list.Load(true));
    }
    EXPECT_EQ(theWriteLock.GetMode(), WLM_WRITABLE);
}

TEST_F(FamiliesTest, RulesLoadAddModifyDelete) {
    LoginAsAdmin();
    // The category and group lists take the lock through Load(true), but this Load has no such
    // argument. The test therefore takes the lock itself before it changes rules.
    ASSERT_TRUE(theWriteLock.Lock(nullptr));
    CRuleListRequest rules;
    ASSERT_TRUE(rules.Load());
    int before = rules.GetCount();
    EXPECT_EQ(before, 6);
    RuleRecord rule;
    // Clears the text pointers too, so that they start as null rather than as random addresses.
    std::memset(&rule, 0, sizeof rule);
    ASSERT_TRUE(rules.GetRule(0, rule));
    std::strcpy(rule.name, "Many users");
    // The loaded texts belong to this record and are released before their pointers are replaced,
    // or they would leak. The new ones are heap copies from _strdup and are released at the end of
    // the test.
    rule.FreeMessage();
    rule.FreeSiteText();
    rule.siteKind = RULE_SITE_KEYWORD;
    rule.siteText = _strdup("casino");
    rule.message = _strdup("Not here.");
    rule.reserved = 0;
    // 600 ids, user 0 among them: several acknowledged frames, the second one refused once.
    SetScript("code=3 noack=2\n");
    std::vector<uint32_t> ids;
    // Puts 0 in second place and 0x7FFF0001 in place 300; the rest run from 0x10001 to 0x10258. An
    // upload that treated 0 as the end of the list would stop after one id.
    for (uint32_t i = 1; i <= 600; ++i)
        ids.push_back(i == 300 ? 0x7FFF0001 : i == 2 ? 0 : 0x10000 + i);
    int id = AddRule(rule, ids.data(), uint32_t(ids.size()));
    ASSERT_GT(id, 0);
    std::vector<std::string> add = LinesOf(3);
    ASSERT_EQ(add.size(), 1u);
    EXPECT_NE(add[0].find("ids=600"), std::string::npos) << add[0];

    CRuleListRequest again;
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.GetCount(), before + 1);
    int index = again.GetCount() - 1;
    ASSERT_EQ(again.GetUserCount(index), 600);
    // GetUsers takes no size, so the buffer must already hold as many entries as GetUserCount
    // reported.
    std::vector<uint32_t> users(600);
    ASSERT_TRUE(again.GetUsers(index, users.data()));
    EXPECT_EQ(users, ids) << "user 0 travels with the count";
    RuleRecord got;
    std::memset(&got, 0, sizeof got);
    ASSERT_TRUE(again.GetRule(index, got));
    EXPECT_STREQ(got.siteText, "casino");
    EXPECT_STREQ(got.message, "Not here.");
    got.FreeMessage();
    got.FreeSiteText();

    std::strcpy(rule.name, "Fewer users");
    // No count is passed this time, so the closing 0 ends the list after 5 and 7.
    uint32_t two[] = {5, 7, 0};
    EXPECT_EQ(ModifyRule(uint32_t(id), rule, two), id);
    EXPECT_TRUE(DeleteRule(uint32_t(id)));
    std::vector<std::string> del = LinesOf(5);
    ASSERT_EQ(del.size(), 1u);
    EXPECT_EQ(Field(del[0], "reply"), "closed");
    rule.FreeMessage();
    rule.FreeSiteText();
}

TEST_F(FamiliesTest, AlertsSchedulesRenameAndLimits) {
    LoginAsAdmin();
    EXPECT_EQ(CountAlerts(), 3u);
    AlertRecord alert{};
    std::vector<uint32_t> alertIds;
    // The record is also the position: a zeroed one starts the walk, and the return value 0 ends
    // it. The limit of 10 turns a walk that never ends into a failed count.
    for (int i = 0; i < 10 && GetNextAlert(alert) != 0; ++i)
        alertIds.push_back(alert.id);
    EXPECT_EQ(alertIds.size(), 3u);

    EXPECT_EQ(CountSchedules(), 2u);
    ScheduleRecord schedule{};
    ASSERT_NE(GetNextSchedule(schedule), 0u);
    EXPECT_NE(schedule.title[0], 0);

    ResponseLimits limits{};
    ASSERT_NE(GetResponseLimits(limits), 0u);
    EXPECT_EQ(limits.upperMs, 800u);
    EXPECT_EQ(limits.lowerMs, 200u);

    // Without the lock the stores send nothing.
    size_t linesBefore = LogLines().size();
    EXPECT_EQ(StoreAlert(alert), 0u);
    EXPECT_EQ(StoreSchedule(schedule), 0u);
    EXPECT_EQ(DeleteSchedule(schedule.id), 0u);
    EXPECT_EQ(RenameNode(1, 0, "Front desk"), 0u);
    CountAlerts();  // a request that is logged, so the log is known to be up to date
    EXPECT_EQ(LinesOf(19, 2).size(), 2u);
    // The four refused calls add no line and the count adds one, hence exactly one more than
    // before.
    EXPECT_EQ(LogLines().size(), linesBefore + 1);

    ASSERT_TRUE(theWriteLock.Lock(nullptr));
    AlertRecord fresh{};
    std::strcpy(fresh.text, "Night traffic");
    std::strcpy(fresh.email, "night@example.test");
    fresh.type = 1;
    fresh.dailyTime = 120;
    EXPECT_NE(StoreAlert(fresh), 0u);
    // One more than the 3 at the start, so the zeroed record was stored as a new alert and
    // replaced none.
    EXPECT_EQ(CountAlerts(), 4u);

    // A schedule of 400 ids goes out in several frames and comes back over several texts.
    ScheduleRecord big{};
    std::strcpy(big.title, "Big one");
    big.rhythm = 1;
    big.delivery = 2;
    std::strcpy(big.target, "C:\\reports\\big.htm");
    big.request.reportKind = 1;
    big.request.flagsB = 0xD0000;
    std::vector<uint32_t> ids(400);
    for (uint32_t i = 0; i < 400; ++i)
        ids[i] = 1000000 + i;
    big.request.SetIds(ids.data(), 400);
    uint32_t stored = StoreSchedule(big);
    ASSERT_NE(stored, 0u);
    // After the store the caller's record has to hold the full list, up to the last id, 1000000 +
    // 399.
    EXPECT_EQ(big.request.idCount, 400u);
    EXPECT_EQ(big.request.ids[399], 1000399u);
    std::vector<std::string> lines = LinesOf(10);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(Field(lines[0], "seq").find(','), std::string::npos) << lines[0];
    EXPECT_NE(DeleteSchedule(stored), 0u);
    EXPECT_EQ(CountSchedules(), 2u);

    EXPECT_EQ(RenameNode(1, 0x102, "Front desk"), 1u);
    // Fetched again from the service, so the new name is known to have arrived there.
    CNodeList nodes;
    ASSERT_TRUE(nodes.Fetch(0, 0));
    EXPECT_STREQ(nodes.Find(1)->name, "Front desk");
    // Nothing cleared boxes_ during this test, so the calls refused for want of the lock raised no
    // box either.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(FamiliesTest, FaultyRepliesEndInTheErrorBox) {
    struct Case {
        const char* script;
        const char* text;
    };
    const Case cases[] = {
        {"code=7 cut=entry\n", "Response incorrectly formatted"},
        {"code=7 cut=frame\n", "Response incomplete"},
        {"code=7 extra\n", "Response incorrectly formatted (contains extra data)"},
        {"code=7 error=6\n", "Vigilox Monitor is busy. Please try again later."},
        {"code=7 bad-magic\n", "Response incorrectly formatted"},
        {"code=7 drop\n", "Response incomplete"},
    };
    for (const Case& c : cases) {
        // The script and the boxes are renewed for each case, so the single box expected below
        // belongs to this fault alone.
        SetScript(c.script);
        boxes_.clear();
        CNodeList nodes;
        EXPECT_FALSE(nodes.Fetch(0, 1)) << c.script;
        ASSERT_EQ(boxes_.size(), 1u) << c.script;
        EXPECT_EQ(boxes_[0], std::string("Error processing server request: ") + c.text + ".")
            << c.script;
    }
}

// A fixed or hexadecimal answer followed by more data is no success: the request waits for the
// reply's end.
TEST_F(FamiliesTest, AnswersFollowedByMoreDataFail) {
    LoginAsAdmin();
    ScheduleRecord schedule{};
    // Fetched before the faults begin, because the delete case needs the id of an existing
    // schedule. The rule added below does the same for the modify and delete cases.
    ASSERT_NE(GetNextSchedule(schedule), 0u);
    ASSERT_TRUE(theWriteLock.Lock(nullptr));
    CRuleListRequest rules;
    ASSERT_TRUE(rules.Load());
    RuleRecord rule;
    std::memset(&rule, 0, sizeof rule);
    ASSERT_TRUE(rules.GetRule(0, rule));
    rule.reserved = 0;
    std::strcpy(rule.name, "Extra");
    uint32_t users[] = {5, 0};
    int added = AddRule(rule, users);
    ASSERT_GT(added, 0);
    const std::string extra = "Response incorrectly formatted (contains extra data)";
    struct Case {
        const char* script;
        // Returns true if the request reported success, whatever its own return type: some give a
        // count or id, the rule calls a negative number on failure, others a bool.
        std::function<bool()> succeeds;
        std::string text;
    };
    const Case cases[] = {
        {"code=8 extra\n", [] { return CountSchedules() != 0; }, extra},
        {"code=11 extra\n", [&] { return DeleteSchedule(schedule.id) != 0; }, extra},
        {"code=18 extra\n", [] { return RenameNode(1, 0, "Front desk") != 0; },
         "Response incorrectly formatted"},
        {"code=19 extra\n", [] { return CountAlerts() != 0; }, extra},
        {"code=20 extra\n", [] { AlertRecord a{}; return GetNextAlert(a) != 0; }, extra},
        {"code=21 extra\n",
         [] {
             AlertRecord a{};
             std::strcpy(a.text, "Extra");
             return StoreAlert(a) != 0;
         },
         extra},
        {"code=22 extra\n", [] { ResponseLimits l{}; return GetResponseLimits(l) != 0; }, extra},
        {"code=15 extra\n",
         [] {
             CGroupList groups;
             // Returning true makes the check fail, so a load that went wrong is not taken for the
             // expected failure of Save.
             if (!groups.Load(true))
                 return true;
             groups.AddGroup("Extra");
             return groups.Save();
         },
         extra},
        {"code=3 extra\n", [&] { return AddRule(rule, users) >= 0; }, extra},
        {"code=4 extra\n", [&] { return ModifyRule(uint32_t(added), rule, users) >= 0; }, extra},
        {"code=5 extra\n", [&] { return DeleteRule(uint32_t(added)); }, extra},
        {"code=13 extra\n",
         [] {
             CCategoryList list;
             if (!list.Load(true) || list.GetCount() == 0)
                 return true;
             CategoryRecord* first = nullptr;
             list.GetNext(first);
             // The rating has to change and be marked, since a Save without changes sends nothing
             // and succeeds, and the faulty answer would never be met.
             first->rating = first->rating == 3 ? 2 : 3;
             first->changed = 1;
             return list.Save();
         },
         extra},
    };
    for (const Case& c : cases) {
        SetScript(c.script);
        boxes_.clear();
        EXPECT_FALSE(c.succeeds()) << c.script;
        ASSERT_EQ(boxes_.size(), 1u) << c.script;
        EXPECT_EQ(boxes_[0], "Error processing server request: " + c.text + ".") << c.script;
    }
    // Without the fault the same requests succeed.
    SetScript("");
    boxes_.clear();
    EXPECT_NE(CountAlerts(), 0u);
    EXPECT_NE(RenameNode(1, 0, "Front desk"), 0u);
    EXPECT_GE(ModifyRule(uint32_t(added), rule, users), 0);
    EXPECT_TRUE(boxes_.empty());
    rule.FreeMessage();
    rule.FreeSiteText();
}

TEST_F(FamiliesTest, RetryAfterAFailureStartsAFreshAttempt) {
    // The first answer is "Error" 6; Retry in the box runs the request again on the same
    // dialog, whose list starts empty again.
    SetScript("code=7 error=6 count=1\n");
    handler_.reset();  // the fixture's handler goes first, so that the real box never comes back
    handler_ = std::make_unique<ScopedMessageBoxHandler>([this](const MessageBoxCall& c) {
        boxes_.push_back(c.text);
        return IDRETRY;
    });
    CNodeList nodes;
    ASSERT_TRUE(nodes.Fetch(0, 1));
    // The plain total of 288 shows that nothing from the failed attempt was kept or counted twice.
    EXPECT_EQ(nodes.GetCount(), 48 + 240);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(LinesOf(7, 2).size(), 2u);
}

TEST_F(FamiliesTest, CategoriesByName) {
    // Needs no service: the records are put into the list by hand.
    CCategoryList list;
    for (const char* name : {"Other", "Games", "Banking", "Games"}) {
        CategoryRecord r{};
        std::strcpy(r.name, name);
        list.m_data.records.push_back(r);
    }
    std::vector<std::string> order;
    CategoryRecord* position = nullptr;
    while (list.GetNextByName(position))
        order.push_back(position->name);
    // The first record first, then by name; equal names once.
    EXPECT_EQ(order, (std::vector<std::string>{"Other", "Banking", "Games"}));
    position = nullptr;
    int n = 0;
    while (list.GetNext(position))
        ++n;
    // GetNext passes over duplicates as well, so both "Games" records count here.
    EXPECT_EQ(n, 4);
}
