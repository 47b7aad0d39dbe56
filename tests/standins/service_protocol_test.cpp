// The sample service answers every request family; golden bytes are written out from the
// protocol's tables, not taken from the service.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "client/report_request.h"
#include "standins/service_options.h"
#include "tests/standins/service_test_client.h"

namespace {

constexpr uint32_t kNow = 1800000000;  // a Friday, 08:00 UTC

// With a fixed clock a relative period turns into known numbers, so whole replies can be compared
// byte for byte: -86400 becomes 1799913600.
ServiceOptions FixedClock() {
    ServiceOptions o;
    o.fixedNow = kNow;
    return o;
}

// Takes plain numbers so that zeros and values above 127 can be listed without string escapes,
// where a NUL would end the text or a following digit would join the escape.
std::string Bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list)
        s += char(b);
    return s;
}

// NUL-terminated texts of a payload.
std::vector<std::string> Texts(const std::string& payload) {
    // Empty texts are kept, and bytes after the last NUL are dropped: "A", NUL, NUL, "rest" gives
    // "A" and "".
    std::vector<std::string> out;
    size_t start = 0;
    while (start < payload.size()) {
        size_t nul = payload.find('\0', start);
        if (nul == std::string::npos)
            break;
        out.push_back(payload.substr(start, nul - start));
        start = nul + 1;
    }
    return out;
}

std::string Joined(const ReplyResult& r) {
    std::string all;
    for (auto& f : r.frames)
        all += f.payload;
    return all;
}

// What holds for every normal reply, whatever its request. The ASSERT leaves only this helper, so
// a caller that goes on to index frames or bytes needs a check of its own.
void ExpectWellFormed(const ReplyResult& r, const std::string& what) {
    EXPECT_FALSE(r.malformed) << what;
    EXPECT_TRUE(r.endOfStream) << what;
    ASSERT_FALSE(r.frames.empty()) << what;
    for (auto& f : r.frames) {
        EXPECT_EQ(f.header.type, FRAME_REPLY) << what;
        EXPECT_GE(f.payload.size(), 4u) << what << ": every frame holds at least 4 payload bytes";
        EXPECT_LE(f.payload.size(), 2030u) << what;
    }
}

}  // namespace

TEST(ServiceGolden, LoginRequestAndAnswer) {
    TestService svc(FixedClock());
    // Request frame: magic, "VX", 3.1, sequence 1, type 8, length 22; code 6; two digests of
    // "admin"; flag 1 little-endian.
    std::string digest = Bytes({0xd8, 0x77, 0xfd, 0x75, 0xf2, 0xb4, 0x77, 0xc8});
    // The length 22 counts the 2 bytes of the code, 16 of digests and 4 of the flag. The header
    // takes 18 bytes, so the digests start at offset 20.
    std::string frame = Bytes({'D', 'o', 'r', 'v', 'a', 'l', 'e', 0, 'V', 'X', 3, 1, 0, 1, 0, 8, 0, 22, 0, 6}) +
                        digest + digest + Bytes({1, 0, 0, 0});
    struct Case {
        const char* password;
        std::string answer;
    } cases[] = {
        {"admin", Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"viewer", Bytes({0, 0, 0, 0})},
        {"sales", Bytes({0x01, 0x00, 0xFF, 0x7F})},  // the group "Sales", 0x7FFF0001
        {"nobody", std::string("Error:11\0", 9)},   // 17, bad password
    };
    for (auto& c : cases) {
        TestClient client(svc.Port());
        std::string request = frame;
        // "admin" is sent with the digest written out above, which ties the test to fixed bytes.
        // The other passwords go through DigestServicePassword.
        if (std::strcmp(c.password, "admin") != 0) {
            PasswordDigest d = DigestServicePassword(c.password);
            std::string other(reinterpret_cast<const char*>(d.data()), 8);
            // Keeps the header and the code and swaps only the digests. They have the same size,
            // so the length field stays right.
            request = frame.substr(0, 20) + other + other + Bytes({1, 0, 0, 0});
        }
        client.SendRaw(request);
        ReplyResult r = client.Read();
        ASSERT_EQ(r.frames.size(), 1u) << c.password;
        EXPECT_EQ(r.frames[0].payload, c.answer) << c.password;
        EXPECT_EQ(r.frames[0].header.type, 9);
        EXPECT_TRUE(r.endOfStream);
    }
    auto lines = svc.LogLines(4);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("code=6 name=REQ_LOGIN seq=1 reply=closed"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("password=admin"), std::string::npos);
    // Error numbers are hexadecimal in the log as well as in the reply, so 17 shows as 11.
    EXPECT_NE(lines[3].find("reply=error=11"), std::string::npos) << lines[3];
}

TEST(ServiceGolden, NodeListReply) {
    TestService svc(FixedClock());
    // The last byte of the body chooses the list: 0 asks for users only, 1 for users and sites.
    ReplyResult users = Ask(svc.Port(), REQ_GET_NODES, Bytes({0, 0, 0, 0}));
    ExpectWellFormed(users, "nodes");
    std::string all = Joined(users);
    // 48 users: "30:", then id, dotted address, name and its NUL.
    std::string first = std::string("30:1:192.168.1.10:Alice Martin [SAL-PC001]") + '\0' + "2:192.168.1.11:";
    EXPECT_EQ(all.substr(0, first.size()), first);
    EXPECT_NE(all.find(std::string("7:192.168.1.16:Greta Rossi") + '\0'), std::string::npos);
    ReplyResult both = Ask(svc.Port(), REQ_GET_NODES, Bytes({0, 0, 0, 1}));
    std::string withSites = Joined(both);
    // Counts are hexadecimal: 120 is 288, which is 48 + 240.
    EXPECT_EQ(withSites.substr(0, 4), "120:") << "48 users and 240 sites";
    // Sites have negative ids, sent as 32-bit hexadecimal.
    EXPECT_NE(withSites.find("FFFFFFFF:64.0.0.1:www.acmenews.com"), std::string::npos);
}

TEST(ServiceGolden, ReportReplyHeadWithSitesTable) {
    TestService svc(FixedClock());
    // IP table of the last day, start relative: the echo carries it made absolute.
    std::string text = "32833 -86400:0:0 0 10000 1 0 0 3:1:1 -1 0 0 10 0 0";
    ReplyResult r = Ask(svc.Port(), REQ_REPORT, text + '\0');
    ExpectWellFormed(r, "ip table");
    std::string all = Joined(r);
    // The start is now - 86400 = 1799913600, and an end of 0 stands for now. The other words come
    // back unchanged.
    std::string echo = "32833 1799913600:1800000000:0 0 10000 1 0 0 3:1:1 -1 0 0 10 0 0";
    // Compares one byte past the echo, so its closing NUL is checked too.
    ASSERT_EQ(all.substr(0, echo.size() + 1), echo + '\0');
    std::string rest = all.substr(echo.size() + 1);
    ASSERT_EQ(rest.substr(0, 6), "Sites:");
    size_t colon = rest.find(':', 6);
    unsigned count = unsigned(std::stoul(rest.substr(6, colon - 6), nullptr, 16));
    EXPECT_GT(count, 20u);
    // Entries: name NUL, id, address, MAC (12 hex digits or empty), category.
    std::regex entry(R"(^([^\x00]+)\x00([0-9A-F]+):(\d+\.\d+\.\d+\.\d+):([0-9A-F]{12})?:([0-9A-F]+):)");
    std::string tail = rest.substr(colon + 1);
    unsigned parsed = 0;
    std::smatch m;
    // The pattern is anchored at the start and the tail is cut after each match, so entries have
    // to follow each other without a gap. The loop stops at the first text that is not an entry,
    // and the two checks below then tell a short table from one with leftovers.
    while (std::regex_search(tail, m, entry)) {
        ++parsed;
        tail = m.suffix();
    }
    EXPECT_EQ(parsed, count);
    EXPECT_TRUE(tail.empty()) << "nothing after the node table";
}

TEST(ServiceGolden, EchoOfTheRequestsPeriodAsSent) {
    // The same request to a service that echoes the period as it came: the echo repeats the
    // request text, and what follows the echo is the same reply.
    std::string text = "32818 -604800:0:0 6 50000 1 0 0 2:3:5 -1 0 0 10 0 0";
    std::string replies[2];
    for (int asSent = 0; asSent < 2; ++asSent) {
        ServiceOptions options = FixedClock();
        if (asSent) options.echoPeriod = EchoPeriod::AsSent;
        TestService svc(options, asSent ? "svc-as-sent" : "svc-absolute");
        ReplyResult r = Ask(svc.Port(), REQ_REPORT, text + '\0');
        ExpectWellFormed(r, "top sites");
        replies[asSent] = Joined(r);
    }
    // Seven days before now: 1800000000 - 604800 = 1799395200.
    std::string absolute = "32818 1799395200:1800000000:0 6 50000 1 0 0 2:3:5 -1 0 0 10 0 0";
    ASSERT_EQ(replies[0].substr(0, absolute.size() + 1), absolute + '\0');
    ASSERT_EQ(replies[1].substr(0, text.size() + 1), text + '\0');
    // The two echoes differ in length, so each reply is cut at the end of its own echo. The NUL is
    // still part of both tails.
    EXPECT_EQ(replies[0].substr(absolute.size()), replies[1].substr(text.size()));
    // Without this, two replies with nothing after the echo would compare as equal and pass.
    EXPECT_GT(replies[1].size(), text.size() + 100) << "rows of the whole week";
}

TEST(ServiceCommandLine, EchoPeriodOption) {
    struct Case {
        std::vector<std::string> words;
        bool ok;
        EchoPeriod echo;
    } cases[] = {
        {{"--port", "0"}, true, EchoPeriod::Absolute},
        {{"--port", "0", "--echo-period", "as-sent"}, true, EchoPeriod::AsSent},
        {{"--echo-period", "absolute", "--port", "5"}, true, EchoPeriod::Absolute},
        {{"--port", "0", "--echo-period", "relative"}, false, EchoPeriod::Absolute},
        {{"--port", "0", "--echo-period"}, false, EchoPeriod::Absolute},
    };
    for (const Case& c : cases) {
        // The words start with the first option and hold no program name. The pointers lead into
        // the strings of the case, which outlive the call.
        std::vector<char*> argv;
        for (const std::string& w : c.words) argv.push_back(const_cast<char*>(w.c_str()));
        ServiceCommandLine line;
        std::string error;
        EXPECT_EQ(ParseServiceCommandLine(int(argv.size()), argv.data(), line, &error), c.ok) << c.words.back();
        // The parsed value counts only on success. After a refusal the test asks for nothing but
        // an error text.
        if (c.ok) EXPECT_EQ(line.options.echoPeriod, c.echo) << c.words.back();
        else EXPECT_FALSE(error.empty());
    }
}

TEST(ServiceGolden, AcknowledgedUpload) {
    TestService svc(FixedClock());
    auto lock = LoginAndLock(svc.Port(), "admin");
    ASSERT_TRUE(lock);
    // Code 15: one changed group 0x7FFF0009 "Temp", kind 0, members 1 and 2.
    std::string body = std::string("1:7FFF0009:Temp\0", 16) + "0:2:1:2:";
    TestClient c(svc.Port());
    c.SendRequest(REQ_STORE_GROUPS, body);
    ReplyResult r = c.Read();
    c.SendDone();
    // The frame is acknowledged first, then comes the reply proper: the number of groups stored,
    // as 4 bytes little-endian.
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[0].payload, std::string("ACK\0", 4));
    EXPECT_EQ(r.frames[1].payload, Bytes({1, 0, 0, 0}));
    std::string groups = Joined(Ask(svc.Port(), REQ_GET_GROUPS));
    // The literal is split after the NUL because a digit follows, which would otherwise join the
    // escape. The length 22 is 13 for id and name, 1 for the NUL and 8 for kind and members.
    EXPECT_NE(groups.find(std::string("7FFF0009:Temp\0" "0:2:1:2:", 22)), std::string::npos);
}

TEST(ServiceLock, RulesOfTheWriteLock) {
    TestService svc(FixedClock());
    std::string answer;
    // A read-only login gets 19.
    EXPECT_FALSE(LoginAndLock(svc.Port(), "viewer", "127.0.0.2", &answer));
    // The numbers in the replies are hexadecimal: 13, 14 and 15 are the errors 19, 20 and 21.
    EXPECT_EQ(answer, std::string("Error:13\0", 9));
    // Full access gets it; a second holder gets 20, also from the same peer.
    auto held = LoginAndLock(svc.Port(), "admin", "127.0.0.3");
    ASSERT_TRUE(held);
    EXPECT_FALSE(LoginAndLock(svc.Port(), "admin", "127.0.0.4", &answer));
    EXPECT_EQ(answer, std::string("Error:14\0", 9));
    // The lock belongs to one connection, so even its holder's address cannot take it twice. The
    // right to store goes by address instead, as the renames below show.
    EXPECT_FALSE(LoginAndLock(svc.Port(), "admin", "127.0.0.3", &answer));
    EXPECT_EQ(answer, std::string("Error:14\0", 9));
    // A store from a peer without the lock gets 21 and changes nothing.
    std::string rename = std::string("1,0,Renamed\0", 12);
    EXPECT_EQ(Joined(Ask(svc.Port(), REQ_RENAME_NODE, rename, "127.0.0.4")), std::string("Error:15\0", 9));
    // The holder's peer may store on other connections.
    EXPECT_EQ(Joined(Ask(svc.Port(), REQ_RENAME_NODE, rename, "127.0.0.3")), Bytes({1, 0, 0, 0}));
    // Release by 17 on the lock connection, then "DONE".
    held->SendRequest(REQ_UNLOCK, "");
    ReplyResult r = held->Read();
    EXPECT_EQ(Joined(r), Bytes({1, 0, 0, 0}));
    EXPECT_TRUE(r.endOfStream);
    held->SendDone();
    held.reset();
    // Another address asks this time, so success means the lock was really released and not just
    // found to be held by the same peer.
    auto again = LoginAndLock(svc.Port(), "admin", "127.0.0.4");
    EXPECT_TRUE(again);
    // Closing the holder's connection releases the lock as well.
    again.reset();
    EXPECT_TRUE(LoginAndLock(svc.Port(), "admin", "127.0.0.5"));
    auto lines = svc.LogLines();
    // Searches all lines, since the unlock's place among the lines of the other connections does
    // not matter here.
    bool unlockSeen = false;
    for (auto& l : lines)
        if (l.find("code=17") != std::string::npos && l.find("done=yes") != std::string::npos)
            unlockSeen = true;
    EXPECT_TRUE(unlockSeen);
    // 17 on a connection that does not hold the lock.
    EXPECT_EQ(Joined(Ask(svc.Port(), REQ_UNLOCK, "", "127.0.0.6")), std::string("Error:15\0", 9));
}

TEST(ServiceRequests, EveryCodeIsAnswered) {
    TestService svc(FixedClock());
    auto lock = LoginAndLock(svc.Port(), "admin");
    ASSERT_TRUE(lock);
    // The structures are sent as raw memory. Starting them from zero gives the fields not set here
    // a defined value on the wire.
    WireRule rule{};
    rule.siteKind = 2;
    std::strcpy(rule.name, "Test rule");
    std::string ruleBytes(reinterpret_cast<const char*>(&rule), sizeof rule);
    WireAlert alert{};
    std::strcpy(alert.text, "New alert");
    alert.type = 1;
    WireScheduleHead head{};
    std::strcpy(head.title, "Nightly");
    std::string headBytes(reinterpret_cast<const char*>(&head), sizeof head);
    WireResponseLimits limits{0, 900, 100};
    std::string request = "32817 -3600:0:300 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0";
    // The cases run in this order against one service, and later ones build on earlier ones. Code
    // 10 answers with schedule 3, code 11 is then sent that 3, and the count read at the end is
    // back at 2. Moving a case can change the answers expected of others.
    struct Case {
        uint16_t code;
        std::string body;
        std::function<void(const std::string&)> check;
    } cases[] = {
        {1, request + '\0', [&](const std::string& p) { EXPECT_NE(p.find("TrafficTypes:4:0:1:2:3:Rows:"), std::string::npos); }},
        {2, "", [](const std::string& p) { EXPECT_EQ(p.substr(0, 2), "6:"); }},
        {3, U32BE(0) + ruleBytes + std::string("\0example.com\0", 13) + "2:1,7FFF0002,",
         [](const std::string& p) { EXPECT_EQ(p, std::string("ACK\0" "0006\0", 9)) << "added last"; }},
        {4, U32BE(6) + ruleBytes + std::string("Go away\0example.org\0", 20) + "0:",
         [](const std::string& p) { EXPECT_EQ(p, std::string("ACK\0" "0006\0", 9)); }},
        {5, U32BE(6), [](const std::string& p) { EXPECT_EQ(p, std::string("ACK\0" "0001\0", 9)); }},
        {7, U32BE(1), [](const std::string& p) { EXPECT_EQ(p.substr(0, 4), "120:"); }},
        {8, "", [](const std::string& p) { EXPECT_EQ(p, U32BE(2)); }},
        {9, headBytes + request + '\0', [](const std::string& p) {
             // The reply starts with a 4-byte number in big-endian order, the title follows at
             // offset 4 + 12, and the request text begins at offset 128.
             EXPECT_EQ(BE32(p), 1u);
             ASSERT_GE(p.size(), 128u);
             EXPECT_EQ(std::string(p.data() + 4 + 12), "Weekly top talkers");
             // A stored schedule keeps its period relative, here the last 7 days. It is not made
             // absolute as in the echo of a report.
             EXPECT_EQ(Texts(p.substr(128))[0], "32817 -604800:0:0 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0");
         }},
        {10, headBytes + request + '\0', [](const std::string& p) { EXPECT_EQ(BE32(p), 3u); }},
        {11, U32BE(3), [](const std::string& p) { EXPECT_EQ(p, U32BE(1)); }},
        {12, "", [](const std::string& p) {
             EXPECT_EQ(p.substr(0, 3), "18:");
             // Read before code 13 changes it: "3=2" there turns the rating 3 into the 2 that is
             // checked after the loop.
             EXPECT_NE(p.find("3:Search Engines:3:"), std::string::npos);
         }},
        {13, "2:3=2;4=1;", [](const std::string& p) { EXPECT_EQ(p, std::string("0002\0", 5)); }},
        {14, "", [](const std::string& p) { EXPECT_EQ(p.substr(0, 2), "5:"); }},
        {15, std::string("1:7FFF0002:Eng\0", 15) + "0:0:", [](const std::string& p) {
             EXPECT_EQ(p, std::string("ACK\0\1\0\0\0", 8));
         }},
        {18, std::string("FFFFFFFE,2,Renamed site\0", 24), [](const std::string& p) { EXPECT_EQ(p, U32LE(1)); }},
        {19, "", [](const std::string& p) { EXPECT_EQ(p, U32LE(3)); }},
        {20, U32LE(1), [](const std::string& p) {
             // The size is asserted first because the line below reads a text through a raw
             // pointer. Numbers in the alert replies are little-endian, unlike those of the
             // schedules.
             ASSERT_EQ(p.size(), 136u);
             EXPECT_EQ(LE32(p), 2u);
             EXPECT_EQ(std::string(p.data() + 4 + 8), "Daily summary");
         }},
        {21, std::string(reinterpret_cast<const char*>(&alert), sizeof alert), [](const std::string& p) { EXPECT_EQ(p, U32LE(4)); }},
        {22, "", [](const std::string& p) {
             ASSERT_EQ(p.size(), 16u);
             EXPECT_EQ(LE32(p), 1u);
             // The 16 bytes are a count and one record of 12. Offset 8 is the record's second
             // field, which code 23 then sets from 800 to 900.
             EXPECT_EQ(LE32(p, 8), 800u);
         }},
        {23, std::string(reinterpret_cast<const char*>(&limits), sizeof limits), [](const std::string& p) { EXPECT_EQ(p, U32LE(1)); }},
    };
    for (auto& c : cases) {
        ReplyResult r = Ask(svc.Port(), c.code, c.body);
        ExpectWellFormed(r, "code " + std::to_string(c.code));
        c.check(Joined(r));
    }
    // Stores show in later reads.
    std::string groups = Joined(Ask(svc.Port(), REQ_GET_GROUPS));
    EXPECT_NE(groups.find(std::string("7FFF0002:Eng\0" "0:0:", 17)), std::string::npos);
    std::string categories = Joined(Ask(svc.Port(), REQ_GET_CATEGORIES));
    EXPECT_NE(categories.find("3:Search Engines:2:"), std::string::npos);
    std::string nodes = Joined(Ask(svc.Port(), REQ_GET_NODES, U32BE(1)));
    // The id and the name are searched for separately because the address stands between them.
    // FFFFFFFE is the site with id -2.
    EXPECT_NE(nodes.find(std::string("FFFFFFFE:", 9)), std::string::npos);
    EXPECT_NE(nodes.find(std::string("Renamed site\0", 13)), std::string::npos);
    EXPECT_EQ(LE32(Joined(Ask(svc.Port(), REQ_GET_RESPONSE_LIMITS)), 8), 900u);
    EXPECT_EQ(LE32(Joined(Ask(svc.Port(), REQ_COUNT_ALERTS))), 4u);
    EXPECT_EQ(BE32(Joined(Ask(svc.Port(), REQ_COUNT_SCHEDULES))), 2u);
    // Every request has its log line, each with "DONE" seen.
    auto lines = svc.LogLines(2 + std::size(cases));
    // Only a lower bound is checked, since the login and the reads after the loop leave log lines
    // of their own.
    int done = 0;
    for (auto& l : lines)
        done += l.find("done=yes") != std::string::npos;
    EXPECT_GE(done, int(std::size(cases)));
}

TEST(ServiceRequests, ReportWithManyIdsSpansFramesBothWays) {
    TestService svc(FixedClock());
    ReportRequest r;
    r.commandId = 32817;
    r.start = -86400;
    r.flagsA = 4;
    r.flagsB = RQB_DEFAULT;
    r.reportKind = 1;
    r.subMode = 3;
    r.colorScheme = 5;
    std::vector<uint32_t> ids;
    for (uint32_t i = 1; i <= 400; ++i)
        ids.push_back(i <= 40 ? i : 100000 + i);  // long ids, so that they need two frames
    r.SetIds(ids.data(), uint32_t(ids.size()));
    TestClient c(svc.Port());
    uint32_t index = 0;
    bool first = true;
    int frames = 0;
    // BuildReportPayload moves index on to the next id to send and sets it back to 0 once all are
    // written. As 0 is also the starting value, the test has to come after the first frame. The
    // flag first is true for that frame only, which is the one that opens the request.
    do {
        unsigned char payload[kMaxPayload];
        int n = BuildReportPayload(r, first, index, payload);
        // The payload begins with the 2-byte request code. SendRequest is given the code
        // separately, so those bytes are skipped.
        c.SendRequest(REQ_REPORT, std::string(reinterpret_cast<char*>(payload) + 2, size_t(n - 2)));
        first = false;
        ++frames;
    } while (index != 0);
    EXPECT_GE(frames, 2);
    // The reply is read only after the last frame, because the service needs the whole id list
    // before it can compute the report.
    ReplyResult reply = c.Read();
    c.SendDone();
    ExpectWellFormed(reply, "report");
    auto texts = Texts(Joined(reply));
    ASSERT_FALSE(texts.empty());
    ReportRequest echo;
    size_t used = 0;
    ASSERT_TRUE(ParseRequestHead(texts[0].c_str(), echo, &used));
    // All 400 ids count, including those above 100000 that lie outside the 48 sample users, so the
    // list was joined across the frames without loss.
    EXPECT_EQ(echo.idCount, 400u);
    EXPECT_EQ(echo.start, int32_t(kNow - 86400));
    auto lines = svc.LogLines(1);
    EXPECT_NE(lines[0].find("kind=1 ids=400"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("seq=1,2"), std::string::npos) << lines[0];
}
