/*
 * Checks the rules that shape a report request: defaults, companion requests, the limit to a login
 * group, saving and restoring as text, and the handover to a new window by name. Save collects the
 * written keys in a map and Reader serves them back, so a test can damage or reuse saved text
 * without a settings file. The login restriction is a global that both saving and restoring obey,
 * so it matters whether a request was saved before or after the guard was set.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/request_rules.h"
#include "app/settings.h"

namespace {
using Store = std::map<std::string, std::string>;

// The returned function refers to the store, which must outlive it. A missing key reads as an
// empty string.
std::function<std::string(const std::string&)> Reader(const Store& s) {
    return [&s](const std::string& key) {
        auto it = s.find(key);
        return it == s.end() ? std::string() : it->second;
    };
}

Store Save(const ReportRequest& r) {
    Store s;
    SaveMainViewRequest(r, [&](const std::string& k, const std::string& v) { s[k] = v; });
    return s;
}

// The ids start at 2147418113, ten digits each, so a long list cannot fit into one saved value.
// Colour scheme 3 differs from the default 5, which tells a restored request from a default one.
ReportRequest UsersWithIds(uint32_t count) {
    ReportRequest r;
    SetMainViewDefaults(r);
    r.commandId = kCmdTopTalker;
    r.colorScheme = 3;
    std::vector<uint32_t> ids(count);
    for (uint32_t i = 0; i < count; ++i) ids[i] = 0x7FFF0001u + i * 7;
    r.SetIds(ids.data(), count);
    return r;
}

// The destructor lifts the restriction even when a failed ASSERT leaves the test early, so later
// tests do not inherit it.
struct RestrictionGuard {
    explicit RestrictionGuard(int group) { g_loginRestriction = group; }
    ~RestrictionGuard() { g_loginRestriction = 0; }
};
}  // namespace

TEST(RequestRules, MainViewDefaultsAndLayouts) {
    ReportRequest r;
    r.commandId = 99;
    r.costPerHour = 3.5;
    SetMainViewDefaults(r);
    EXPECT_EQ(r.start, -3600);
    EXPECT_EQ(r.end, 0);
    EXPECT_EQ(r.refreshInterval, 300u);
    EXPECT_EQ(r.flagsA, 4u);
    EXPECT_EQ(r.flagsB, 0xD0000u);
    EXPECT_EQ(r.reportKind, 1u);
    EXPECT_EQ(r.subMode, 3u);
    EXPECT_EQ(r.colorScheme, 5u);
    EXPECT_EQ(r.arrangement, -1);
    EXPECT_EQ(r.commandId, 99u);  // other fields unchanged
    EXPECT_EQ(r.costPerHour, 3.5);

    SetOverviewLayout(r);
    EXPECT_EQ(r.reportKind, 9u);
    EXPECT_EQ(r.colorScheme, 5u);
}

TEST(RequestRules, Companions) {
    ReportRequest r = UsersWithIds(3), second;
    r.flagsB = 0xD0000;
    MakeBandwidthCompanion(r, second);
    EXPECT_EQ(r.flagsA & 0x10000000u, 0x10000000u);
    EXPECT_EQ(r.colorScheme, 13u);
    EXPECT_EQ(r.reportKind, 1u);
    // Bit 0x80000 is cleared: 0xD0000 becomes 0x50000.
    EXPECT_EQ(r.flagsB, 0x50000u);
    EXPECT_EQ(second.colorScheme, 3u);
    EXPECT_EQ(second.reportKind, 6u);
    // Built from the first request after its change, so it carries 0x10000000 too.
    EXPECT_EQ(second.flagsA, r.flagsA | 0x10u);
    ASSERT_EQ(second.idCount, 3u);
    // Each request has its own id block, so changing or destroying one leaves the other's ids
    // alone.
    EXPECT_NE(second.ids, r.ids);
    EXPECT_EQ(second.ids[2], r.ids[2]);

    ReportRequest p = UsersWithIds(0), q;
    MakePerformanceCompanion(p, q);
    EXPECT_EQ(p.colorScheme, 11u);
    EXPECT_EQ(p.reportKind, 10u);
    EXPECT_EQ(q.colorScheme, 11u);
    EXPECT_EQ(q.reportKind, 11u);
    EXPECT_EQ(q.flagsB & 0x80000u, 0u);
}

TEST(RequestRules, RestrictToLoginGroupOnlyForUnnamedRequests) {
    ReportRequest open;
    EXPECT_TRUE(RestrictToLoginGroup(open));
    EXPECT_EQ(open.idCount, 0u);  // no restriction: untouched
    RestrictionGuard guard(0x7FFF0005);
    EXPECT_TRUE(RestrictToLoginGroup(open));
    ASSERT_EQ(open.idCount, 1u);
    EXPECT_EQ(open.ids[0], 0x7FFF0005u);

    ReportRequest node;
    // A request that names a node or carries ids keeps them; the group is put only into one that
    // names nobody.
    node.selectedNode = 12;
    RestrictToLoginGroup(node);
    EXPECT_EQ(node.idCount, 0u);
    ReportRequest withIds = UsersWithIds(2);
    RestrictToLoginGroup(withIds);
    EXPECT_EQ(withIds.ids[0], 0x7FFF0001u);

    ReportRequest failing;
    FailNextIdBlocks(1);
    // When the id block cannot be allocated the request stays without ids, exactly like an
    // unrestricted one. The false result is the only sign that the group is missing.
    EXPECT_FALSE(RestrictToLoginGroup(failing));
    EXPECT_EQ(failing.idCount, 0u);
}

TEST(RequestRules, MainViewSavedWithThreeHundredIdsAndRestoredWhole) {
    ReportRequest saved = UsersWithIds(300);
    Store s = Save(saved);
    ASSERT_GT(s.size(), 2u);
    // No value may pass 255 characters; the rest of the list goes on under MainView-0, MainView-1
    // and so on.
    for (auto& [key, value] : s) EXPECT_LE(value.size(), 255u) << key;
    EXPECT_TRUE(s.count("MainView-0"));

    ReportRequest r, second;
    RestoreMainViewRequest(Reader(s), r, second);
    ASSERT_EQ(r.idCount, 300u);
    for (uint32_t i = 0; i < 300; ++i) ASSERT_EQ(r.ids[i], saved.ids[i]) << i;
    EXPECT_EQ(r.colorScheme, 3u);
    EXPECT_EQ(r.commandId, kCmdTopTalker);
}

TEST(RequestRules, DamagedSavedRequestGivesDefaults) {
    Store s = Save(UsersWithIds(300));
    // With a middle piece gone the list is not shortened: the whole saved request is given up, and
    // both requests get the defaults, even over the colour scheme set beforehand.
    s.erase("MainView-1");
    ReportRequest r, second;
    r.colorScheme = 9;
    RestoreMainViewRequest(Reader(s), r, second);
    EXPECT_EQ(r.idCount, 0u);
    EXPECT_EQ(r.refreshInterval, 300u);
    EXPECT_EQ(r.colorScheme, 5u);
    EXPECT_EQ(second.reportKind, 1u);
    EXPECT_EQ(second.start, -3600);

    Store garbage{{"MainView", "1 2 3"}};
    ReportRequest g, g2;
    RestoreMainViewRequest(Reader(garbage), g, g2);
    EXPECT_EQ(g.refreshInterval, 300u);
}

TEST(RequestRules, RestoredRequestIsMadeAUsersDisplay) {
    ReportRequest saved = UsersWithIds(0);
    // A sites display may be saved, but restoring turns it into a users display: the command, kind
    // and filter are reset and the by-sites flag is cleared. Colour scheme 4 becomes 5, whereas 3
    // is kept in the tests above.
    saved.commandId = kCmdTopSites;
    saved.flagsA |= RQA_BY_SITES;
    saved.colorScheme = 4;
    saved.filterDimension = 7;
    saved.filterValue = 9;
    saved.reportKind = 3;
    Store s = Save(saved);
    ReportRequest r, second;
    RestoreMainViewRequest(Reader(s), r, second);
    EXPECT_EQ(r.commandId, kCmdTopTalker);
    EXPECT_EQ(r.reportKind, 1u);
    EXPECT_EQ(r.colorScheme, 5u);
    EXPECT_EQ(r.filterDimension, 1u);
    EXPECT_EQ(r.filterValue, 0u);
    EXPECT_EQ(r.flagsA & RQA_BY_SITES, 0u);
}

TEST(RequestRules, RestrictedLoginNeitherSavesNorRestoresIds) {
    // Saved before the restriction applies, so the ids are in the text and it is the restore that
    // must leave them out.
    Store plain = Save(UsersWithIds(20));
    RestrictionGuard guard(0x7FFF0002);
    ReportRequest r, second;
    RestoreMainViewRequest(Reader(plain), r, second);
    EXPECT_EQ(r.idCount, 0u);
    EXPECT_EQ(r.colorScheme, 3u);  // the rest of the saved request counts

    Store s = Save(UsersWithIds(20));
    // Twenty ids of eleven characters with their spaces, after the other fields, would need a
    // second key; a single key ending in a count of 0 shows that none were written.
    EXPECT_EQ(s.size(), 1u);
    EXPECT_EQ(s["MainView"].substr(s["MainView"].size() - 2), " 0");
}

TEST(RequestRules, OnlyUsersAndSitesDisplaysAreSaved) {
    ReportRequest r = UsersWithIds(1);
    r.commandId = 32868;
    EXPECT_TRUE(Save(r).empty());
    r.commandId = kCmdTopSites;
    EXPECT_EQ(Save(r).size(), 1u);
}

TEST(RequestRules, NewReportWindowRequest) {
    struct Case {
        // Zero or less means no refresh, and 1 to 9 is raised to 10, as the rows for 5 and 9 show.
        // Only the row with kind 6 is a timeline: its times are rounded up to multiples of 900,
        // 1000 to 1800 and 1801 to 2700.
        long preference;
        uint32_t kind;
        uint32_t interval;
        bool timeline;
    } cases[] = {{0, 1, 0, false}, {5, 1, 10, false}, {9, 1, 10, false}, {10, 1, 10, false},
                 {600, 6, 600, true}, {-3, 1, 0, false}};
    for (const Case& c : cases) {
        ReportRequest r;
        r.reportKind = c.kind;
        r.start = 1000;
        r.end = 1801;
        EXPECT_EQ(PrepareReportRequest(r, c.preference), c.timeline);
        EXPECT_EQ(r.refreshInterval, c.interval) << c.preference;
        EXPECT_EQ(r.start, c.timeline ? 1800 : 1000);
        EXPECT_EQ(r.end, c.timeline ? 2700 : 1801);
    }
}

TEST(RequestRules, ReportNames) {
    std::string both = "Top Talker\nTop Talker Report";
    std::string one = "Sites";
    std::string empty;
    EXPECT_EQ(ReportNameOf(both), "Top Talker");
    // The text after the line break is the path name; without a break the whole text serves for
    // both. Command 0, a null text or an empty one gives the fallback.
    EXPECT_EQ(ReportPathName(32817, &both, "Report"), "Top Talker Report");
    EXPECT_EQ(ReportPathName(32818, &one, "Report"), "Sites");
    EXPECT_EQ(ReportPathName(0, &both, "Report"), "Report");
    EXPECT_EQ(ReportPathName(32800, nullptr, "Report"), "Report");
    EXPECT_EQ(ReportPathName(32800, &empty, "Report"), "Report");
    std::string longer = "x\n" + std::string(400, 'y');
    // Cut to 259 characters, which with the terminating null fills MAX_PATH.
    EXPECT_EQ(ReportPathName(1, &longer, "Report").size(), 259u);
}

TEST(RequestRules, HandoverNamesOnlyRegisteredRequests) {
    ReportRequest r;
    r.commandId = 5;
    std::string path;
    {
        ReportHandover handover(r);
        path = handover.Path();
        ASSERT_EQ(path.size(), 9u);
        EXPECT_EQ(ReportHandover::Find(path.c_str()), &r);
        std::string upper = path;
        for (char& c : upper) c = char(toupper(c));
        // A path without letters is the same in upper case and would rightly be found, so the
        // check for exact case is skipped then.
        if (upper != path) {
            EXPECT_EQ(ReportHandover::Find(upper.c_str()), nullptr);
        }
        EXPECT_EQ(ReportHandover::Find((path + "0").c_str()), nullptr);
        EXPECT_EQ(ReportHandover::Find(path.substr(0, 8).c_str()), nullptr);
        EXPECT_EQ(ReportHandover::Find("C:\\report.dvg"), nullptr);
        EXPECT_EQ(ReportHandover::Find(nullptr), nullptr);
    }
    // The name is valid only while the handover object lives, so the receiver must look the
    // request up within that time.
    EXPECT_EQ(ReportHandover::Find(path.c_str()), nullptr);  // gone after the call
}
