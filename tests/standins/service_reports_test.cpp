// Report replies computed from the data set: the numbers agree between reports, and the
// request's filters change them as they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "tests/standins/service_test_client.h"

namespace {

constexpr uint32_t kNow = 1800000000;

// A usage or period reply cut into its parts (a reader of our own, for these tests only).
struct Parsed {
    std::string echo;
    std::vector<std::string> nodeNames;
    std::vector<int32_t> nodeIds;
    std::vector<uint32_t> columns;
    std::vector<std::vector<std::string>> rows;
};

// pairs: two tokens a cell; timeline: two tokens a cell and a cell per node of the table.
Parsed Parse(const ReplyResult& r, size_t fixedFields, bool pairs, bool timeline = false) {
    std::string all;
    for (auto& f : r.frames)
        all += f.payload;
    Parsed p;
    size_t nul = all.find('\0');
    p.echo = all.substr(0, nul);
    std::vector<std::string> tokens;
    std::string token;
    for (size_t i = nul + 1; i < all.size(); ++i) {
        char c = all[i];
        if (c == ':' || c == '\0' || c == '=' || c == ',' || c == ';' || c == '>' || c == '\n') {
            tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    size_t t = 0;
    auto next = [&]() { return t < tokens.size() ? tokens[t++] : std::string("<missing>"); };
    auto hex = [&]() { return uint32_t(std::stoul(next(), nullptr, 16)); };
    EXPECT_EQ(next(), "Sites");
    uint32_t sites = hex();
    for (uint32_t i = 0; i < sites; ++i) {
        p.nodeNames.push_back(next());
        p.nodeIds.push_back(int32_t(hex()));
        t += 3;
    }
    EXPECT_EQ(next(), "TrafficTypes");
    uint32_t k = hex();
    for (uint32_t i = 0; i < k; ++i)
        p.columns.push_back(hex());
    EXPECT_EQ(next(), "Rows");
    uint32_t n = hex();
    size_t perRow = fixedFields + k * (timeline ? 2 * sites : pairs ? 2 : 1);
    for (uint32_t i = 0; i < n; ++i) {
        std::vector<std::string> row;
        for (size_t f = 0; f < perRow; ++f)
            row.push_back(next());
        p.rows.push_back(row);
    }
    EXPECT_EQ(t, tokens.size()) << "nothing after the rows";
    return p;
}

uint64_t Hex64(const std::string& s) {
    return std::stoull(s, nullptr, 16);
}

std::string Text(uint32_t kind, uint32_t flagsA, uint32_t flagsB, uint32_t scheme, const char* ids = "0",
                 uint32_t filterDim = 1, uint32_t filterValue = 0) {
    char t[200];
    std::snprintf(t, sizeof t, "32817 %u:%u:0 %x %x %u %u 0 %u:3:%u -1 0 0 10 0 %s", kNow - 7 * 86400, kNow, flagsA,
                  flagsB, filterDim, filterValue, kind, scheme, ids);
    return std::string(t) + '\0';
}

}  // namespace

TEST(ServiceReports, TotalsAgreeBetweenReports) {
    ServiceOptions o;
    o.fixedNow = kNow;
    TestService svc(o);
    // Volume (flags A bit 0) by users, by sites, per day and as one overview row.
    Parsed users = Parse(Ask(svc.Port(), REQ_REPORT, Text(1, 5, 0x50000, 5)), 4, false);
    Parsed sites = Parse(Ask(svc.Port(), REQ_REPORT, Text(1, 7, 0x50000, 4)), 4, false);
    Parsed days = Parse(Ask(svc.Port(), REQ_REPORT, Text(4, 5, 0x50000, 5)), 3, true);
    Parsed overview = Parse(Ask(svc.Port(), REQ_REPORT, Text(9, 5, 0x50000, 3)), 3, true);
    auto sum = [](const Parsed& p, size_t field) {
        uint64_t s = 0;
        for (auto& row : p.rows)
            s += Hex64(row[field]);
        return s;
    };
    uint64_t total = sum(users, 3);
    EXPECT_GT(total, 0u);
    EXPECT_EQ(sum(sites, 3), total);
    EXPECT_EQ(sum(days, 2), total);
    ASSERT_EQ(overview.rows.size(), 1u);
    EXPECT_EQ(Hex64(overview.rows[0][2]), total);
    EXPECT_EQ(days.rows.size(), 8u) << "seven days not aligned to midnight touch eight";
    // Each row's cells add up to its measure (volume here), and the rows are sorted.
    for (size_t i = 0; i < users.rows.size(); ++i) {
        uint64_t cells = 0;
        for (size_t c = 0; c < users.columns.size(); ++c)
            cells += Hex64(users.rows[i][4 + c]);
        EXPECT_EQ(cells, Hex64(users.rows[i][3]));
        if (i)
            EXPECT_LE(Hex64(users.rows[i][3]), Hex64(users.rows[i - 1][3]));
    }
    EXPECT_EQ(users.columns, (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(overview.columns.size(), 12u) << "every traffic type";
}

TEST(ServiceReports, FiltersOfTheRequest) {
    ServiceOptions o;
    o.fixedNow = kNow;
    TestService svc(o);
    // The group "Sales" as the only id: only its members have rows.
    Parsed sales = Parse(Ask(svc.Port(), REQ_REPORT, Text(1, 4, 0x50000, 5, "1 2147418113")), 4, false);
    ASSERT_FALSE(sales.rows.empty());
    for (auto& row : sales.rows) {
        int32_t id = sales.nodeIds[std::stoul(row[0], nullptr, 16)];
        EXPECT_EQ((id - 1) % 6, 0) << "Sales holds users 1, 7, 13... minus those in no group: " << id;
    }
    // Cost and comparison add a column each to every row.
    Parsed both = Parse(Ask(svc.Port(), REQ_REPORT, Text(1, 4, 0x650000, 5)), 6, false);
    ASSERT_FALSE(both.rows.empty());
    EXPECT_NE(both.rows[0][4].find('.'), std::string::npos) << "cost is a decimal number";
    // Rating filter: unproductive only; the rating cells of other ratings stay 0.
    Parsed unproductive = Parse(Ask(svc.Port(), REQ_REPORT, Text(1, 4, 0x50000, 5, "0", 5, 2)), 4, false);
    for (auto& row : unproductive.rows) {
        EXPECT_EQ(Hex64(row[4 + 3]), 0u);
        EXPECT_EQ(Hex64(row[4 + 2]), Hex64(row[2]));
    }
}

TEST(ServiceReports, TimelineSlotsRunLatestFirstForUsageRequests) {
    ServiceOptions o;
    o.fixedNow = kNow;
    TestService svc(o);
    for (uint32_t flagsA : {4u, 0u}) {
        char text[160];
        std::snprintf(text, sizeof text, "32862 %u:%u:0 %x 50000 1 0 0 6:3:5 -1 0 0 10 0 0", kNow - 86400, kNow, flagsA);
        Parsed p = Parse(Ask(svc.Port(), REQ_REPORT, std::string(text) + '\0'), 3, true, true);
        ASSERT_EQ(p.rows.size(), 96u);
        uint32_t first = uint32_t(Hex64(p.rows.front()[0])), last = uint32_t(Hex64(p.rows.back()[0]));
        if (flagsA & 4) {
            EXPECT_EQ(first, kNow - 900);
            EXPECT_EQ(last, kNow - 86400);
        } else {
            EXPECT_EQ(first, kNow - 86400);
            EXPECT_EQ(last, kNow - 900);
        }
    }
}

TEST(ServiceReports, AccessLogOrderAndLogins) {
    ServiceOptions o;
    o.fixedNow = kNow;
    TestService svc(o);
    // Access log, sub-mode 4: by site, then user; lines "time,user,site,volume,duration,URL".
    char text[160];
    std::snprintf(text, sizeof text, "32890 %u:%u:0 0 110000 1 0 0 7:4:1 -1 1 0 10 0 0", kNow - 86400, kNow);
    ReplyResult r = Ask(svc.Port(), REQ_REPORT, std::string(text) + '\0');
    std::string all;
    for (auto& f : r.frames)
        all += f.payload;
    size_t body = all.find("\n");
    ASSERT_NE(body, std::string::npos);
    // The lines start after the last node entry: its name's NUL, then id, address, MAC and
    // category, each with its separator.
    size_t start = all.rfind('\0', body) + 1;
    for (int i = 0; i < 4; ++i)
        start = all.find(':', start) + 1;
    std::vector<std::pair<int32_t, int32_t>> keys;
    std::string lines = all.substr(start);
    ASSERT_EQ(lines.substr(lines.size() - 2), "\n\n") << "an empty line ends the list";
    size_t at = 0;
    while (at < lines.size() && lines[at] != '\n') {
        size_t end = lines.find('\n', at);
        std::string line = lines.substr(at, end - at);
        unsigned t, user, site, volume, duration;
        char url[200] = {};
        ASSERT_EQ(std::sscanf(line.c_str(), "%X,%X,%X,%X,%X,%199s", &t, &user, &site, &volume, &duration, url), 6) << line;
        EXPECT_EQ(std::string(url).substr(0, 7), "http://");
        keys.push_back({-int32_t(site), int32_t(user)});
        at = end + 1;
    }
    ASSERT_GT(keys.size(), 10u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << "site, then user";
    // A login made to this service shows in the login report (kind 8, filter value 6).
    Ask(svc.Port(), REQ_LOGIN, LoginBody("sales"));
    std::snprintf(text, sizeof text, "32920 %u:%u:0 6 40000 1 6 0 8:1:1 -1 0 0 10 0 0", kNow - 86400, kNow + 1);
    std::string logins;
    for (auto& f : Ask(svc.Port(), REQ_REPORT, std::string(text) + '\0').frames)
        logins += f.payload;
    EXPECT_NE(logins.find("Sales"), std::string::npos) << "the group of the restricted login is in the node table";
    EXPECT_NE(logins.find("6B49D200:7FFF0001:0:"), std::string::npos) << "time, access granted, 0";
}

TEST(ServiceReports, NodeFilterHidesNodes) {
    ServiceOptions o;
    o.fixedNow = kNow;
    TestService svc(o);
    Parsed before = Parse(Ask(svc.Port(), REQ_REPORT, Text(1, 4, 0x50000, 5)), 4, false);
    int32_t top = before.nodeIds[std::stoul(before.rows[0][0], nullptr, 16)];
    auto lock = LoginAndLock(svc.Port(), "admin");
    ASSERT_TRUE(lock);
    // One group, the reserved one: empty name, kind 0, the top user as its only member.
    char member[16];
    std::snprintf(member, sizeof member, "%X:", uint32_t(top));
    std::string body = std::string("1:7FFFFFFF:") + '\0' + "0:1:" + member;
    ReplyResult stored = Ask(svc.Port(), REQ_STORE_GROUPS, body);
    ASSERT_EQ(stored.frames.size(), 2u);
    Parsed after = Parse(Ask(svc.Port(), REQ_REPORT, Text(1, 4, 0x50000, 5)), 4, false);
    EXPECT_EQ(after.rows.size(), before.rows.size() - 1);
    for (int32_t id : after.nodeIds)
        EXPECT_NE(id, top);
}

TEST(ServiceReports, ManyQueriesInFlightAtOnce) {
    ServiceOptions o;
    o.fixedNow = kNow;
    TestService svc(o);
    auto lock = LoginAndLock(svc.Port(), "admin", "127.0.0.9");
    ASSERT_TRUE(lock);
    std::vector<std::unique_ptr<TestClient>> clients;
    for (uint32_t kind : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u}) {
        clients.push_back(std::make_unique<TestClient>(svc.Port()));
        std::string text = Text(kind, 4, 0x50000, 5);
        clients.back()->SendRequest(REQ_REPORT, text);
    }
    for (auto& c : clients) {
        // Generous: eight reports are computed one after another, on a loaded machine too.
        ReplyResult r = c->Read(0, 60000);
        c->SendDone();
        EXPECT_TRUE(r.endOfStream);
        EXPECT_FALSE(r.frames.empty());
        EXPECT_FALSE(r.malformed);
    }
    // The lock connection is still held.
    std::string answer;
    EXPECT_FALSE(LoginAndLock(svc.Port(), "admin", "127.0.0.10", &answer));
    EXPECT_EQ(answer, std::string("Error:14\0", 9));
}
