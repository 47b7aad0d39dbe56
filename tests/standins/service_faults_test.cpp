// The fault script as the console meets it over a real connection.
#include <gtest/gtest.h>

#include "tests/standins/service_test_client.h"

namespace {

std::string Joined(const ReplyResult& r) {
    std::string all;
    for (auto& f : r.frames)
        all += f.payload;
    return all;
}

// The request text has to end with a NUL, and the one that closes a literal is not copied into a
// std::string, so it is added by hand.
const std::string kReport = std::string("32817 -3600:0:300 4 d0000 1 0 0 1:3:5 -1 0 0 10 0 0") + '\0';

// Gives the newest log line once count lines are expected. With no lines it gives an empty text,
// so the caller's search fails as a normal test failure instead of calling back() on an empty
// vector.
std::string LastLine(TestService& svc, size_t count) {
    auto lines = svc.LogLines(count);
    return lines.empty() ? "" : lines.back();
}

}  // namespace

TEST(ServiceFaults, ReplyFaults) {
    ServiceOptions o;
    o.fixedNow = 1800000000;
    TestService svc(o);
    // Each case pairs a script with a check of what the client received and a fragment the log
    // line must hold, so a fault has to be visible on both sides.
    struct Case {
        const char* script;
        std::function<void(const ReplyResult&)> check;
        const char* logged;
    } cases[] = {
        {"code=1 error=6", [](const ReplyResult& r) { EXPECT_EQ(Joined(r), std::string("Error:6\0", 8)); }, "reply=error=6"},
        {"code=1 delay=300", [](const ReplyResult& r) { EXPECT_FALSE(r.frames.empty()); }, "fault=delay=300"},
        {"code=1 bad-magic", [](const ReplyResult& r) { EXPECT_TRUE(r.malformed); }, "fault=bad-magic"},
        {"code=1 bad-letters", [](const ReplyResult& r) { EXPECT_TRUE(r.malformed); }, "fault=bad-letters"},
        {"code=1 bad-type", [](const ReplyResult& r) {
             // An ASSERT inside a lambda leaves only the lambda. It protects the index below, and
             // the loop still goes on to check the log line.
             ASSERT_FALSE(r.frames.empty());
             EXPECT_EQ(r.frames[0].header.type, 8);
         }, "fault=bad-type"},
        {"code=1 long-frame", [](const ReplyResult& r) { EXPECT_TRUE(r.malformed); }, "reply=long-frame"},
        {"code=1 cut=entry", [](const ReplyResult& r) {
             ASSERT_FALSE(r.frames.empty());
             const std::string& last = r.frames.back().payload;
             // Entries of a whole report end with a separator, so any other last byte shows that
             // the cut fell inside one.
             EXPECT_NE(last.back(), ':') << "the last frame ends inside a token";
             EXPECT_TRUE(r.endOfStream);
         }, "reply=cut=entry"},
        {"code=1 cut=frame", [](const ReplyResult& r) {
             EXPECT_TRUE(r.frames.empty()) << "the only frame never completes";
             EXPECT_TRUE(r.endOfStream);
         }, "reply=cut=frame"},
        {"code=1 extra", [](const ReplyResult& r) {
             ASSERT_GE(r.frames.size(), 2u);
             EXPECT_EQ(r.frames.back().payload, std::string("Extra:1:\0", 9));
         }, "fault=extra"},
        {"code=1 drop", [](const ReplyResult& r) {
             EXPECT_TRUE(r.frames.empty());
             EXPECT_TRUE(r.endOfStream);
         }, "reply=dropped"},
    };
    // One service runs through all the cases and its log keeps growing by a line per request, so
    // the expected count rises with each case and is not reset.
    size_t lines = 0;
    for (auto& c : cases) {
        svc.SetScript(c.script);
        ReplyResult r = Ask(svc.Port(), REQ_REPORT, kReport);
        c.check(r);
        std::string line = LastLine(svc, ++lines);
        EXPECT_NE(line.find(c.logged), std::string::npos) << c.script << ": " << line;
    }
}

TEST(ServiceFaults, ConnectionFaults) {
    TestService svc;
    // Connection 1 refused: closed before anything is read.
    svc.SetScript("conn=1 refuse\ncode=7 never\n");
    {
        // This client sends nothing, so the end of the stream can only come from the service. That
        // is also why the log line has "-" for code, name and sequence.
        TestClient c(svc.Port());
        ReplyResult r = c.Read();
        EXPECT_TRUE(r.endOfStream);
        EXPECT_TRUE(r.frames.empty());
    }
    EXPECT_NE(LastLine(svc, 1).find("conn=1 peer=127.0.0.1 code=- name=- seq=- reply=refused"), std::string::npos);
    {
        // The second connection no longer matches conn=1, so the rule for code 7 applies to it.
        TestClient c(svc.Port());
        c.SendRequest(REQ_GET_NODES, U32BE(0));
        EXPECT_TRUE(c.Silent(300)) << "never answers, keeps the connection";
    }
    EXPECT_NE(LastLine(svc, 2).find("code=7 name=REQ_GET_NODES seq=1 reply=never"), std::string::npos);
}

TEST(ServiceFaults, NoackResendsTheSameFrame) {
    TestService svc;
    // Storing groups needs the write lock, and the lock lasts as long as its connection, so this
    // object has to live until the upload is done.
    auto lock = LoginAndLock(svc.Port(), "admin");
    ASSERT_TRUE(lock);
    svc.SetScript("code=15 noack=2\n");
    // Two frames: the count and the first group, then the second group.
    std::string first = std::string("2:7FFF0007:One") + '\0' + "0:0:";
    // The NUL is added as a separate character because a digit follows it: in one literal, "\00"
    // would be read as a single octal escape and the digit 0 would be lost. The rest reads as kind
    // 0, one member, user 5.
    std::string second = std::string("7FFF0008:Two") + '\0' + "0:1:5:";
    TestClient c(svc.Port());
    c.SendRequest(REQ_STORE_GROUPS, first, 40);
    ReplyResult r1 = c.Read(1);
    ASSERT_EQ(r1.frames.size(), 1u);
    EXPECT_EQ(r1.frames[0].payload, std::string("ACK\0", 4));
    c.SendRequest(REQ_STORE_GROUPS, second, 41);
    ReplyResult r2 = c.Read(1);
    ASSERT_EQ(r2.frames.size(), 1u);
    EXPECT_EQ(r2.frames[0].payload, std::string("NOACK\0", 6));
    // The refused frame goes out again unchanged and with its old sequence number 41, which is why
    // the log shows 40,41,41. The rule noack=2 hits the second frame once, so this third one is
    // acknowledged.
    c.SendRequest(REQ_STORE_GROUPS, second, 41);
    ReplyResult r3 = c.Read();
    c.SendDone();
    ASSERT_EQ(r3.frames.size(), 2u);
    EXPECT_EQ(r3.frames[0].payload, std::string("ACK\0", 4));
    // Both groups are counted once, although the second was sent twice.
    EXPECT_EQ(LE32(r3.frames[1].payload), 2u);
    auto lines = svc.LogLines(3);
    EXPECT_NE(lines.back().find("code=15 name=REQ_STORE_GROUPS seq=40,41,41 reply=closed done=yes fault=noack=2"),
              std::string::npos)
        << lines.back();
}

TEST(ServiceFaults, LockConnectionDropped) {
    TestService svc;
    svc.SetScript("code=16 drop-lock=100\n");
    auto lock = LoginAndLock(svc.Port(), "admin");
    ASSERT_TRUE(lock);
    // Nothing is sent on the lock connection after the lock was granted, so the end of the stream
    // is the service's doing.
    ReplyResult r = lock->Read(0, 5000);
    EXPECT_TRUE(r.endOfStream) << "the service closed the lock connection";
    auto lines = svc.LogLines(3);
    EXPECT_NE(lines.back().find("code=16 name=REQ_LOCK seq=1 reply=lock-dropped"), std::string::npos) << lines.back();
    // The lock is free again.
    svc.SetScript("");
    // The script was emptied first, otherwise the new lock would fall under the drop rule too.
    EXPECT_TRUE(LoginAndLock(svc.Port(), "admin"));
}

TEST(ServiceFaults, MalformedRequestsGetErrorOne) {
    TestService svc;
    struct Case {
        uint16_t code;
        std::string body;
    } cases[] = {
        {REQ_REPORT, "not a request"},                  // no NUL
        {REQ_REPORT, std::string("1 2 3") + '\0'},       // too few words
        {REQ_LOGIN, "short"},
        {99, ""},
    };
    // These requests arrive in well-formed frames, so each gets an answer rather than a closed
    // connection. "short", for example, is 5 bytes where a login body has 20: two digests of 8 and
    // a flag of 4.
    for (auto& c : cases) {
        ReplyResult r = Ask(svc.Port(), c.code, c.body);
        EXPECT_EQ(Joined(r), std::string("Error:1\0", 8)) << c.code;
    }
    // A frame with a bad magic closes the connection without an answer.
    TestClient c(svc.Port());
    // Thirty bytes are more than the 18 of a frame header, so the service has a complete header to
    // refuse and is not left waiting for the rest.
    c.SendRaw(std::string(30, 'x'));
    ReplyResult r = c.Read();
    EXPECT_TRUE(r.endOfStream);
    EXPECT_TRUE(r.frames.empty());
}
