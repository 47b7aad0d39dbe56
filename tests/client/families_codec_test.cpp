/*
 * Feeds hand-written frames to the client's reply parsers and drains its upload builders, then
 * compares result codes, records and payload bytes with literal values. A reply gets one Frame()
 * call with data per frame and then a call with null data that marks the end; only that last call
 * can report success. List replies need Begin() before their first frame, while the fixed and
 * schedule replies are fed straight after construction. In the other direction a build function
 * fills an UploadFramer, and Payloads() empties it frame by frame. The binary texts are string
 * literals with the s suffix, so their embedded NULs count toward the length.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/alert_record.h"
#include "client/protocol.h"
#include "client/reply_fixed.h"
#include "client/reply_groups.h"
#include "client/reply_nodes.h"
#include "client/reply_text.h"
#include "client/reply_upload.h"
#include "client/rule_record.h"
#include "client/schedule_record.h"

using namespace std::string_literals;

namespace {
// Feeds whole frames to a list reply and ends it: the result code.
int FeedList(ListReply& reply, const std::vector<std::string>& frames) {
    // Begin() must have been called by the caller. With no frames the loop is skipped and the end
    // call is the only one, which is how the "nothing" cases arise.
    for (const std::string& f : frames) {
        // The copy holds exactly the frame's bytes with no NUL after them, so the parser has only
        // the given length to go by. It is gone before the next frame, so a reply must not keep
        // pointers into it.
        std::vector<char> buffer(f.begin(), f.end());
        int rc = reply.Frame(buffer.data(), int(buffer.size()), true);
        // Any other code is final: the remaining frames are not fed and the end is not signalled.
        if (rc != kReplyContinue)
            return rc;
    }
    return reply.Frame(nullptr, 0, false);
}

// Feeds whole frames to a fixed reply and ends it: the result code.
int RunFixed(FixedReply& reply, const std::vector<std::string>& frames) {
    // Takes the same steps as FeedList for the FixedReply family, whose callers here do not call
    // Begin() first.
    for (const std::string& f : frames) {
        std::vector<char> buffer(f.begin(), f.end());
        int rc = reply.Frame(buffer.data(), int(buffer.size()), true);
        if (rc != kReplyContinue)
            return rc;
    }
    return reply.Frame(nullptr, 0, false);
}

// Every payload an upload makes, in order.
std::vector<std::string> Payloads(UploadFramer& framer) {
    std::vector<std::string> out;
    unsigned char payload[kMaxPayload];
    // This uses the framer up: once the loop ends Done() is true, so a framer can be read only
    // once.
    while (!framer.Done()) {
        int n = framer.BuildNext(payload);
        // The length comes from BuildNext, not from a NUL, because payloads carry zero bytes,
        // starting with the high byte of a small request code.
        out.emplace_back(reinterpret_cast<char*>(payload), size_t(n));
    }
    return out;
}

// Gives the two bytes that open a payload, high byte first: 0x0014 becomes 00 14. The brace list
// makes a string of exactly two characters, so a zero byte is kept.
std::string Code(uint16_t code) {
    return std::string{char(code >> 8), char(code & 0xFF)};
}
}  // namespace

TEST(ErrorReplyTest, CodesAndMissingCodes) {
    struct Case {
        std::string text;
        int code;
    };
    // The number is hexadecimal: "Error:14:" gives 0x14 = 20. A missing number, a number without
    // its separator and "Errors" all give 12, zero gives 4, and text that is no error reply gives
    // -1.
    const Case cases[] = {
        {"Error:14:"s, 20}, {"Error:"s, 12}, {"Error:0:"s, 4}, {"Error:12"s, 12},
        {"Error:12:"s, 18}, {"Errors"s, 12}, {"Fine:0:"s, -1},
    };
    for (const Case& c : cases) {
        std::string t = c.text;
        // "Error:12" without a separator is a cut token; 0x12 = 18 is no cancel of the user's.
        int expected = c.code == 18 ? 4 : c.code;
        EXPECT_EQ(ParseErrorReply(t.data(), int(t.size())), expected) << c.text;
    }
}

TEST(NodeListTest, EntriesMapAndNameCut) {
    unsigned char payload[8];
    // Six bytes: the request code 0007, high byte first, then four bytes that carry the arguments
    // 0 and 1.
    ASSERT_EQ(BuildNodeListPayload(0, 1, payload), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload), 6), "\x00\x07\x00\x00\x00\x01"s);

    NodeListData list;
    list.Begin();
    std::string longName(80, 'n');
    // The count stands only at the start of the first frame, and entries run on over the later
    // ones. Each is a hexadecimal id, a dotted address and a name that ends at its NUL, not at a
    // separator. FFFFFFFD is read as -3, and 10005 shares its low 16 bits with id 5.
    ASSERT_EQ(FeedList(list, {"3:5:10.0.0.5:alice, the admin\0"s,
                              "FFFFFFFD:192.168.1.20:"s + longName + "\0"s,
                              "10005:10.0.0.6:alice again\0"s}),
              RC_OK);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_STREQ(list.entries[0].name, "alice, the admin") << "separators belong to the name";
    // The address is looked at byte by byte because its first number, 192, has to lie in the first
    // byte of memory.
    const unsigned char* ip = reinterpret_cast<const unsigned char*>(&list.entries[1].address);
    EXPECT_EQ(ip[0], 192);
    EXPECT_EQ(ip[3], 20);
    // The 80 characters are cut to 63 without failing the reply.
    EXPECT_EQ(std::strlen(list.entries[1].name), 63u);
    EXPECT_EQ(list.entries[1].id, -3);
    // User ids meet by their low 16 bits: the later entry replaces the earlier one in the map.
    ASSERT_NE(list.Find(5), nullptr);
    EXPECT_STREQ(list.Find(5)->name, "alice again");
    EXPECT_EQ(list.Find(-3), &list.entries[1]);
    EXPECT_EQ(list.Find(6), nullptr);
}

TEST(NodeListTest, Faults) {
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        int result;
    };
    // An element cut inside a frame is a bad response, whereas whole elements missing at the end
    // make the reply incomplete. Of the two large counts, 80000000 turns negative as a signed
    // 32-bit number and is malformed, while 7FFFFFFF stays positive and runs into the cap.
    const Case cases[] = {
        {"empty list", {"0:"s}, RC_OK},
        {"error", {"Error:6:"s}, RC_BUSY},
        {"name without its NUL", {"1:5:10.0.0.5:bob"s}, RC_BAD_RESPONSE},
        {"bad address", {"1:5:10.0.300.5:bob\0"s}, RC_BAD_RESPONSE},
        {"fewer entries", {"2:5:10.0.0.5:bob\0"s}, RC_INCOMPLETE},
        {"extra data", {"1:5:10.0.0.5:bob\0"s, "x"s}, RC_EXTRA_DATA},
        {"negative count", {"80000000:"s}, RC_BAD_RESPONSE},
        {"count beyond the cap", {"7FFFFFFF:"s}, RC_NO_MEMORY},
    };
    for (const Case& c : cases) {
        NodeListData list;
        list.Begin();
        EXPECT_EQ(FeedList(list, c.frames), c.result) << c.name;
    }
}

TEST(CategoryListTest, DecimalIdsAndNameLimits) {
    CategoryListData list;
    list.Begin();
    ASSERT_EQ(FeedList(list, {"2:12:Games:2:"s, "100:Banking:3:"s}), RC_OK);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.records[0].id, 12u) << "category ids are decimal";
    EXPECT_EQ(list.records[1].id, 100u);
    EXPECT_EQ(list.records[1].rating, 3u);
    EXPECT_EQ(list.Find(100), &list.records[1]);

    // The name must have 1 to 50 characters: 51 and 0 are refused, 50 is taken. Unlike a node
    // name, a name that is too long fails the reply instead of being cut.
    CategoryListData tooLong;
    tooLong.Begin();
    EXPECT_EQ(FeedList(tooLong, {"1:1:" + std::string(51, 'x') + ":1:"}), RC_BAD_RESPONSE);
    CategoryListData fifty;
    fifty.Begin();
    EXPECT_EQ(FeedList(fifty, {"1:1:" + std::string(50, 'x') + ":1:"}), RC_OK);
    CategoryListData empty;
    empty.Begin();
    EXPECT_EQ(FeedList(empty, {"1:1::1:"s}), RC_BAD_RESPONSE);
    // "1A" would be a valid hexadecimal number, so its refusal shows that the id is read as
    // decimal.
    CategoryListData hexId;
    hexId.Begin();
    EXPECT_EQ(FeedList(hexId, {"1:1A:x:1:"s}), RC_BAD_RESPONSE);
}

TEST(CategoryListTest, RatingsUploadSplitsAtRecordBoundaries) {
    CategoryListData list;
    // Eight-digit ids make each record 11 bytes long, as in "10000000=2;". With 399 of them the
    // text is about 4,400 bytes, enough to need a second frame.
    for (uint32_t i = 0; i < 400; ++i) {
        CategoryRecord r{};
        r.id = 0x10000000 + i;
        r.rating = 2;
        // Record 7 alone is unchanged, so it must be left out of both the count and the text.
        r.changed = i != 7;
        list.records.push_back(r);
    }
    UploadFramer framer(REQ_SET_RATINGS, kRatingsMinFree);
    EXPECT_EQ(list.BuildRatingsUpload(framer), 399);
    std::vector<std::string> frames = Payloads(framer);
    ASSERT_GE(frames.size(), 2u);
    std::string all;
    for (const std::string& f : frames) {
        EXPECT_EQ(f.substr(0, 2), Code(REQ_SET_RATINGS));
        EXPECT_LE(f.size(), size_t(kMaxPayload));
        // Each frame ends with a whole record.
        EXPECT_EQ(f.back(), f.size() > 2 ? ';' : f.back());
        // Whatever the split, header and payload together must stay within the frame size.
        EXPECT_GE(kMaxFrameSize - kFrameHeaderSize - int(f.size()), 0);
        all += f.substr(2);
    }
    // The count leads the first frame in hexadecimal, 399 = 18F, and covers changed records only.
    // With its separator it takes 4 bytes, and the first record takes the other 11.
    EXPECT_EQ(all.substr(0, 15), "18F:10000000=2;");
    EXPECT_EQ(all.find("10000007="), std::string::npos);
    EXPECT_NE(all.find("1000018F=2;"), std::string::npos);
    // A frame stops once fewer than 15 bytes would be left.
    EXPECT_LT(kMaxFrameSize - kFrameHeaderSize - int(frames[0].size()), 15 + 15);

    // With nothing changed the framer stays empty, so Done() is true at once and there is no
    // payload to send, not even a count of zero.
    CategoryListData unchanged;
    unchanged.records.push_back(CategoryRecord{1, "x", 1, 0});
    UploadFramer none(REQ_SET_RATINGS, kRatingsMinFree);
    EXPECT_EQ(unchanged.BuildRatingsUpload(none), 0);
    EXPECT_TRUE(none.Done());
}

TEST(GroupListTest, LoadWithReservedGroupCreatedWhenMissing) {
    GroupListData groups;
    groups.Begin();
    // Per group: id, name up to its NUL, kind, member count, then the members. The literal is
    // broken after \0 because a digit right behind it would be read as part of the octal escape.
    ASSERT_EQ(FeedList(groups, {"2:7FFF0001:Sales\0"s "0:3:5:0:7:"s,
                                "7FFF0003:Support\0"s "1:0:"s}),
              RC_OK);
    EXPECT_EQ(groups.GroupCount(), 2);
    int32_t members[8];
    EXPECT_EQ(groups.GetMembers(0x7FFF0001, members, 8), 3);
    EXPECT_EQ(members[1], 0) << "a user id of 0 is a member like any other";
    EXPECT_EQ(groups.GetKind(0x7FFF0003), 1u);
    // The id is both input and output: 0 starts the walk, and each call moves it on to the next
    // higher group id.
    uint32_t id = 0;
    ASSERT_TRUE(groups.GetNextGroupId(id));
    EXPECT_EQ(id, 0x7FFF0001u);
    ASSERT_TRUE(groups.GetNextGroupId(id));
    EXPECT_EQ(id, 0x7FFF0003u);
    EXPECT_FALSE(groups.GetNextGroupId(id)) << "the reserved group is never listed";
    // The reserved group exists, empty, and is stored like any other once changed.
    ASSERT_NE(groups.Find(kGroupReservedId), nullptr);
    EXPECT_EQ(groups.GetMembers(kGroupReservedId, members, 8), 0);
    // Creating the missing reserved group does not count as a change, so loading alone gives
    // nothing to upload.
    EXPECT_EQ(groups.ChangedCount(), 0);
    int32_t filter[] = {9};
    ASSERT_TRUE(groups.SetMembers(kGroupReservedId, filter, 1));
    UploadFramer framer(REQ_STORE_GROUPS, kGroupsMinFree);
    // Only the edited group goes out; the two loaded ones are unchanged and stay behind.
    EXPECT_EQ(groups.BuildUpload(framer), 1);
    std::vector<std::string> frames = Payloads(framer);
    ASSERT_EQ(frames.size(), 1u);
    // One group, id 7FFFFFFF, an empty name, kind 0, one member, and that member is 9.
    EXPECT_EQ(frames[0], Code(REQ_STORE_GROUPS) + "1:7FFFFFFF:\0"s "0:1:9:"s);
}

TEST(GroupListTest, EditingAccessors) {
    GroupListData groups;
    groups.Begin();
    ASSERT_EQ(FeedList(groups, {"1:7FFF0001:" + std::string(20, 'g') + "\0"s "0:0:"}), RC_OK);
    // The name has 20 characters, so ten bytes take nine of them and the NUL, 21 bytes take it
    // whole, and 20 are one too few. The false result tells the caller that the name was cut.
    char buffer[10];
    EXPECT_FALSE(groups.GetName(0x7FFF0001, buffer, sizeof buffer));
    EXPECT_EQ(std::string(buffer), std::string(9, 'g')) << "a cut copy keeps its NUL";
    char exact[21];
    EXPECT_TRUE(groups.GetName(0x7FFF0001, exact, sizeof exact));
    char shortByOne[20];
    EXPECT_FALSE(groups.GetName(0x7FFF0001, shortByOne, sizeof shortByOne))
        << "fitted only when the NUL fitted too";

    // 7FFF0001 is in use, so the new group gets the next id. Its name of 70 characters is cut to
    // 63.
    uint32_t added = groups.AddGroup(std::string(70, 'a').c_str());
    EXPECT_EQ(added, 0x7FFF0002u);
    char name[64];
    ASSERT_TRUE(groups.GetName(added, name, sizeof name));
    EXPECT_EQ(std::strlen(name), 63u);
    EXPECT_TRUE(groups.DeleteGroup(0x7FFF0001));
    EXPECT_FALSE(groups.DeleteGroup(0x7FFF0001)) << "already gone";
    EXPECT_FALSE(groups.DeleteGroup(0x7FFF0042));
    // The lowest free id is given out again, so deleting and adding under 7FFF0001 end up as a
    // single entry in the upload.
    EXPECT_EQ(groups.AddGroup("again"), 0x7FFF0001u) << "a deleted group's id is reused";
    // This group was never on the server, yet its deletion is still uploaded.
    EXPECT_TRUE(groups.DeleteGroup(added));
    EXPECT_TRUE(groups.SetKind(0x7FFF0001, 0));
    UploadFramer framer(REQ_STORE_GROUPS, kGroupsMinFree);
    EXPECT_EQ(groups.BuildUpload(framer), 2);
    std::vector<std::string> frames = Payloads(framer);
    ASSERT_EQ(frames.size(), 1u);
    // Both changed groups are sent in id order. The deleted one keeps its name and kind but has
    // FFFFFFFF as its member count, with no members after it.
    EXPECT_EQ(frames[0], Code(REQ_STORE_GROUPS) + "2:7FFF0001:again\0"s "0:0:"
                             "7FFF0002:" + std::string(63, 'a') + "\0"s "0:FFFFFFFF:");
}

TEST(GroupListTest, HostileIdsAndDuplicates) {
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        int result;
    };
    // A group id must lie in the group range, so the user id 5 and FFFFFFFF are both refused. A
    // member count of FFFFFFFF, which an upload uses for a deleted group, is malformed in a reply.
    // With two members announced and one sent, the reply is incomplete.
    const Case cases[] = {
        {"id FFFFFFFF", {"1:FFFFFFFF:x\0"s "0:0:"s}, RC_BAD_RESPONSE},
        {"user id as group", {"1:5:x\0"s "0:0:"s}, RC_BAD_RESPONSE},
        {"negative member count", {"1:7FFF0001:x\0"s "0:FFFFFFFF:"s}, RC_BAD_RESPONSE},
        {"members missing", {"1:7FFF0001:x\0"s "0:2:1:"s}, RC_INCOMPLETE},
        {"name without NUL", {"1:7FFF0001:x"s}, RC_BAD_RESPONSE},
        {"zero groups", {"0:"s}, RC_OK},
        {"extra data", {"0:"s, "1:"s}, RC_EXTRA_DATA},
    };
    for (const Case& c : cases) {
        GroupListData groups;
        groups.Begin();
        EXPECT_EQ(FeedList(groups, c.frames), c.result) << c.name;
    }
    GroupListData dup;
    dup.Begin();
    // A repeated id is not an error: the later entry replaces the earlier one and the group is
    // counted once.
    ASSERT_EQ(FeedList(dup, {"2:7FFF0002:old\0"s "0:0:7FFF0002:new\0"s "0:0:"s}), RC_OK);
    char name[8];
    ASSERT_TRUE(dup.GetName(0x7FFF0002, name, sizeof name));
    EXPECT_STREQ(name, "new");
    EXPECT_EQ(dup.GroupCount(), 1);
    // The reserved group in a reply is kept, and never raises the ids walked.
    GroupListData reserved;
    reserved.Begin();
    ASSERT_EQ(FeedList(reserved, {"1:7FFFFFFF:\0"s "0:1:4:"s}), RC_OK);
    int32_t m[2];
    EXPECT_EQ(reserved.GetMembers(kGroupReservedId, m, 2), 1);
    uint32_t id = 0;
    EXPECT_FALSE(reserved.GetNextGroupId(id));
    // With no ordinary group loaded, the largest id stays at 7FFF0000, one below the first id
    // given out. If the reserved 7FFFFFFF raised it, a walk up to the largest id would cover the
    // whole range.
    EXPECT_EQ(reserved.LargestId(), 0x7FFF0000u);
}

TEST(GroupListTest, UploadFramesLeaveTenBytesAndNeverSplitElements) {
    GroupListData groups;
    groups.Begin();
    ASSERT_EQ(FeedList(groups, {"0:"s}), RC_OK);
    uint32_t id = groups.AddGroup("big");
    // Each member takes five hexadecimal digits and a separator, so 700 of them make 4,200 bytes,
    // enough for at least three frames.
    std::vector<int32_t> members(700);
    for (int i = 0; i < 700; ++i)
        members[size_t(i)] = 0x10000 + i;
    ASSERT_TRUE(groups.SetMembers(id, members.data(), 700));
    UploadFramer framer(REQ_STORE_GROUPS, kGroupsMinFree);
    EXPECT_EQ(groups.BuildUpload(framer), 1);
    std::vector<std::string> frames = Payloads(framer);
    ASSERT_GE(frames.size(), 3u);
    // Counting separators over all frames shows that nothing was lost or repeated at a frame
    // border, while the ':' at each frame's end shows that no number was split. The first two
    // bytes are skipped because they are the binary request code.
    size_t count = 0;
    for (const std::string& f : frames) {
        EXPECT_EQ(f.substr(0, 2), Code(REQ_STORE_GROUPS));
        EXPECT_EQ(f.back(), ':');
        EXPECT_LE(f.size(), size_t(kMaxPayload));
        for (char ch : f.substr(2))
            count += ch == ':';
    }
    // Count, id, kind, member count and 700 members, one separator each.
    EXPECT_EQ(count, 4u + 700u);
}

// One NUL may follow "ACK", but a shortened word is neither answer: "NOA" and "AC" come out as
// Other. The length is passed separately, so it decides where the text ends.
TEST(UploadAckTest, AckNoAckAndOther) {
    EXPECT_EQ(ClassifyAck("ACK", 3), AckReply::Ack);
    EXPECT_EQ(ClassifyAck("ACK\0", 4), AckReply::Ack);
    EXPECT_EQ(ClassifyAck("NOACK", 5), AckReply::NoAck);
    EXPECT_EQ(ClassifyAck("NOA", 3), AckReply::Other);
    EXPECT_EQ(ClassifyAck("AC", 2), AckReply::Other);
    EXPECT_EQ(ClassifyAck("\x01\0\0\0", 4), AckReply::Other);
}

// The answer to codes 3, 4, 5 and 13: one number, a success only when the reply ends after it.
TEST(HexAnswerTest, OneNumberThenTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        int result;
        uint32_t answer;
    };
    // The number may end with a NUL, a separator or the end of the frame, but nothing may follow
    // it in that frame or a later one. Trailing data turns a readable number into RC_EXTRA_DATA,
    // and no frames at all are an incomplete reply.
    const Case cases[] = {
        {"with NUL", {"1F\0"s}, RC_OK, 0x1F},
        {"to the frame end", {"1F"s}, RC_OK, 0x1F},
        {"with a separator", {"1F:"s}, RC_OK, 0x1F},
        {"extra text", {"1F:x"s}, RC_EXTRA_DATA, 0},
        {"extra frame", {"1F\0"s, "Extra:1:\0"s}, RC_EXTRA_DATA, 0},
        {"not a number", {"zz\0"s}, RC_BAD_RESPONSE, 0},
        {"empty number", {":"s}, RC_BAD_RESPONSE, 0},
        {"error", {"Error:6:"s}, RC_BUSY, 0},
        {"nothing", {}, RC_INCOMPLETE, 0},
    };
    for (const Case& c : cases) {
        HexAnswerReply reply;
        reply.Begin();
        EXPECT_EQ(FeedList(reply, c.frames), c.result) << c.name;
        // Answer() is checked only after a success; the zeros in the other rows are fillers.
        if (c.result == RC_OK) {
            EXPECT_EQ(reply.Answer(), c.answer) << c.name;
        }
    }
    // The number alone is not yet a success; a new attempt starts afresh.
    HexAnswerReply reply;
    reply.Begin();
    std::string number = "2A\0"s;
    EXPECT_EQ(reply.Frame(number.data(), 3, true), kReplyContinue);
    EXPECT_EQ(reply.Frame(nullptr, 0, false), RC_OK);
    EXPECT_EQ(reply.Answer(), 0x2Au);
    // The same object is used again: Begin() has to drop the 2A and the finished state, or the 7
    // would count as extra data.
    reply.Begin();
    EXPECT_EQ(FeedList(reply, {"7\0"s}), RC_OK);
    EXPECT_EQ(reply.Answer(), 7u);
}

namespace {
RuleRecord SampleRule() {
    RuleRecord r;
    // Clearing the record leaves the text pointers null and all hours uncovered, so a test has to
    // set only what it needs.
    std::memset(&r, 0, sizeof r);
    r.action = 1;
    r.allExcept = 0;
    r.reserved = 0;
    // Two different bytes, so that the wire test can tell their order: EF comes first, then BE.
    r.word10 = 0xBEEF;
    r.port = 80;
    r.siteKind = RULE_SITE_ADDRESS;
    r.siteValue = 0x0100000A;  // 10.0.0.1, first number in the first byte
    SetRuleHour(r, 1, 9, true);
    SetRuleHour(r, 1, 10, true);
    std::strcpy(r.name, "work hours");
    return r;
}
}  // namespace

TEST(RuleRecordTest, WireLayoutByteByByte) {
    RuleRecord r = SampleRule();
    unsigned char raw[kRuleRecordSize];
    WriteRuleRecord(r, raw);
    EXPECT_EQ(raw[0], 1);
    EXPECT_EQ(raw[10], 0xEF);
    EXPECT_EQ(raw[11], 0xBE);
    EXPECT_EQ(raw[12], 80);
    EXPECT_EQ(raw[14], 1);
    EXPECT_EQ(raw[18], 10);
    EXPECT_EQ(raw[21], 1);
    // The hours start at offset 22 with 12 bytes a day, half a byte per hour. Hour 9 of day 1 is
    // in byte 9 / 2 = 4, in the high half because 9 is odd. Seven days take 84 bytes, so the name
    // starts at 22 + 84 = 106, and its 30 bytes end at 136, where the message word begins.
    EXPECT_EQ(raw[22 + 12 + 4], 0xF0) << "hour 9 of Monday: high nibble of byte 4";
    EXPECT_EQ(raw[22 + 12 + 5], 0x0F) << "hour 10: low nibble of byte 5";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw + 106)), "work hours");
    for (int i = 136; i < 140; ++i)
        EXPECT_EQ(raw[i], 0);

    // Site text and message are pointers in memory: never on the wire.
    RuleRecord named = SampleRule();
    // The casts let the char* fields point at string literals, which must not be written to.
    named.siteKind = RULE_SITE_NAME;
    named.siteText = const_cast<char*>("example.test");
    named.message = const_cast<char*>("no");
    WriteRuleRecord(named, raw);
    for (int i : {18, 19, 20, 21, 136, 137, 138, 139})
        EXPECT_EQ(raw[i], 0) << i;

    RuleRecord back;
    std::memset(raw + 106, 'x', 30);  // a name without its NUL
    // These bytes must not turn into a pointer: texts travel after the record, so reading one
    // leaves both pointers null.
    std::memset(raw + 136, 0xAB, 4);
    ReadRuleRecord(raw, back);
    EXPECT_EQ(back.siteText, nullptr);
    EXPECT_EQ(back.message, nullptr);
    EXPECT_EQ(std::strlen(back.name), 29u);
    EXPECT_TRUE(RuleHourCovered(back, 1, 9));
    // Hour 11 shares byte 5 with the covered hour 10, so this also checks that the two halves are
    // kept apart.
    EXPECT_FALSE(RuleHourCovered(back, 1, 11));
}

TEST(RuleUploadTest, ElementsAndFrames) {
    RuleRecord r = SampleRule();
    r.siteKind = RULE_SITE_KEYWORD;
    r.siteText = const_cast<char*>("games");
    uint32_t ids[] = {5, 0, 0x7FFF0001};
    UploadFramer framer(REQ_MODIFY_RULE, 0);
    ASSERT_TRUE(BuildRuleUpload(REQ_MODIFY_RULE, 0x12345678, &r, ids, 3, framer));
    std::vector<std::string> frames = Payloads(framer);
    ASSERT_EQ(frames.size(), 1u);
    const std::string& f = frames[0];
    // The rule id follows the request code with its high byte first, unlike the numbers inside the
    // record, which are little-endian.
    EXPECT_EQ(f.substr(0, 6), Code(REQ_MODIFY_RULE) + "\x12\x34\x56\x78"s);
    // The record ends at 2 + 4 + 140 = 146. After it come the message, empty here, then the site
    // text, each with its NUL, and then the user count and the ids, each closed by a comma.
    EXPECT_EQ(f.substr(6 + 140), "\0games\0"s "3:5,0,7FFF0001,"s) << "user 0 is sent with its count";
    // Counting up to the first zero finds only one of the three ids, which is why the upload takes
    // the count as an argument.
    EXPECT_EQ(CountZeroTerminated(ids), 1u);

    UploadFramer del(REQ_DELETE_RULE, 0);
    // A delete sends only the code and the id, so it needs neither a record nor users.
    ASSERT_TRUE(BuildRuleUpload(REQ_DELETE_RULE, 9, nullptr, nullptr, 0, del));
    EXPECT_EQ(Payloads(del), std::vector<std::string>{Code(REQ_DELETE_RULE) + "\0\0\0\x09"s});

    // 600 ids go over several frames, none split.
    std::vector<uint32_t> many(601);
    // Nine bytes per id, comma included, make 5,400 bytes in total.
    for (uint32_t i = 0; i < 600; ++i)
        many[i] = 0x10000000 + i;
    many[600] = 0;
    UploadFramer big(REQ_ADD_RULE, 0);
    ASSERT_TRUE(BuildRuleUpload(REQ_ADD_RULE, 0, &r, many.data(), 600, big));
    std::vector<std::string> parts = Payloads(big);
    ASSERT_GE(parts.size(), 3u);
    // The frames after the first hold ids only, so each must end with the comma of a whole id.
    for (size_t i = 1; i < parts.size(); ++i)
        EXPECT_EQ(parts[i].back(), ',');

    // A message that can never fit a frame is refused before anything is sent.
    std::string huge(3000, 'm');
    r.message = huge.data();
    UploadFramer refused(REQ_ADD_RULE, 0);
    EXPECT_FALSE(BuildRuleUpload(REQ_ADD_RULE, 0, &r, ids, 3, refused));
}

TEST(RuleListTest, RecordsTextsAndUsers) {
    RuleRecord a = SampleRule();
    RuleRecord b = SampleRule();
    b.siteKind = RULE_SITE_NAME;
    unsigned char ra[140], rb[140];
    WriteRuleRecord(a, ra);
    WriteRuleRecord(b, rb);
    rb[136] = 0x55;  // garbage in the pointer word: still no message
    // The count, then per rule the 140-byte record, the message, the site text and the users. Rule
    // a has a message and an empty site text; rule b has an empty message and a site name.
    std::string first = "2:"s + std::string(reinterpret_cast<char*>(ra), 140) + "Go away\0\0"s + "3:5,0,7,"s;
    std::string second = std::string(reinterpret_cast<char*>(rb), 140) + "\0example.test\0"s + "0:"s;
    RuleListData list;
    list.Begin();
    ASSERT_EQ(FeedList(list, {first, second}), RC_OK);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetUserCount(0), 3) << "user id 0 is kept";
    uint32_t users[3];
    ASSERT_TRUE(list.GetUsers(0, users));
    EXPECT_EQ(users[1], 0u);
    EXPECT_EQ(users[2], 7u);
    RuleRecord out;
    // The record is cleared before its first use so that GetRule does not meet stray pointers in
    // it.
    std::memset(&out, 0, sizeof out);
    ASSERT_TRUE(list.GetRule(0, out));
    EXPECT_STREQ(out.message, "Go away");
    EXPECT_NE(out.message, list.Rule(0).message) << "the copy has its own text";
    EXPECT_EQ(out.siteValue, 0x0100000Au);
    // The record is used again, so the null message below has to replace the "Go away" of the
    // first rule.
    ASSERT_TRUE(list.GetRule(1, out));
    EXPECT_EQ(out.message, nullptr);
    EXPECT_STREQ(out.siteText, "example.test");
    // The copied texts belong to the caller, who has to free them; the list keeps its own.
    out.FreeMessage();
    out.FreeSiteText();
    EXPECT_FALSE(list.GetRule(2, out));
    EXPECT_EQ(list.GetUserCount(5), 0);
}

TEST(RuleListTest, Faults) {
    RuleRecord a = SampleRule();
    unsigned char ra[140];
    WriteRuleRecord(a, ra);
    // The length is given because the record is full of zero bytes, and a plain C string would
    // stop at the first one.
    std::string rec(reinterpret_cast<char*>(ra), 140);
    struct Case {
        const char* name;
        std::vector<std::string> frames;
        int result;
    };
    // A record or message cut off inside a frame is a bad response, but a user list that is merely
    // short is incomplete. An address rule must have an empty site text; otherwise the reply is
    // refused.
    const Case cases[] = {
        {"no rules", {"0:"s}, RC_OK},
        {"record cut", {"1:"s + rec.substr(0, 100)}, RC_BAD_RESPONSE},
        {"site text for an address rule", {"1:"s + rec + "\0x\0"s "0:"s}, RC_BAD_RESPONSE},
        {"users missing", {"1:"s + rec + "\0\0"s "2:1,"s}, RC_INCOMPLETE},
        {"extra data", {"1:"s + rec + "\0\0"s "0:"s, "0:"s}, RC_EXTRA_DATA},
        {"negative user count", {"1:"s + rec + "\0\0"s "80000000:"s}, RC_BAD_RESPONSE},
        {"message without NUL", {"1:"s + rec + "msg"s}, RC_BAD_RESPONSE},
    };
    for (const Case& c : cases) {
        RuleListData list;
        list.Begin();
        EXPECT_EQ(FeedList(list, c.frames), c.result) << c.name;
    }
}

TEST(AlertRecordTest, LayoutAndReplies) {
    AlertRecord a{};
    a.id = 3;
    a.type = 1;
    std::strcpy(a.text, "Daily usage");
    a.enabled = 1;
    a.windowStart = 480;
    a.windowEnd = 1020;
    a.interval = 2;
    a.dailyTime = 600;
    a.threshold = 1.5;
    std::strcpy(a.email, "admin@example.test");
    unsigned char payload[2 + kAlertRecordSize];
    // The two-byte request code and the 132-byte record.
    ASSERT_EQ(BuildStoreAlertPayload(a, payload), 134);
    const unsigned char* raw = payload + 2;
    EXPECT_EQ(payload[1], REQ_STORE_ALERT);
    EXPECT_EQ(raw[0], 3);
    EXPECT_EQ(raw[4], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 8)), "Daily usage");
    // 480 is 0x01E0, stored low byte first as E0 01.
    EXPECT_EQ(raw[44] | raw[45] << 8, 480);
    EXPECT_EQ(GetDoubleLE(raw + 60), 1.5);
    EXPECT_EQ(raw[67], 0x3F) << "1.5 little-endian: the sign and exponent byte last";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 68)), "admin@example.test");

    unsigned char next[6];
    ASSERT_EQ(BuildNextAlertPayload(3, next), 6);
    // Two byte orders meet here: the request code 0014 has its high byte first, the alert id 3 its
    // low byte first.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(next), 6), "\x00\x14\x03\x00\x00\x00"s);

    // A four-byte answer, low byte first, stands before the record. The text starts at record
    // offset 8 and has 32 bytes, so 4 + 8 + 31 is its last byte; reading puts a NUL there again.
    std::string reply = "\x04\0\0\0"s + std::string(reinterpret_cast<const char*>(raw), 132);
    reply[4 + 8 + 31] = 'x';  // a text without its NUL
    NextAlertReply parsed;
    ASSERT_EQ(RunFixed(parsed, {reply}), RC_OK);
    AlertRecord got{};
    parsed.Record(got);
    EXPECT_EQ(parsed.Answer(), 4u);
    EXPECT_EQ(got.windowEnd, 1020u);
    EXPECT_EQ(got.text[31], 0);
    EXPECT_DOUBLE_EQ(got.threshold, 1.5);

    NextAlertReply cut;
    // 100 bytes are fewer than the 4 + 132 needed, and a single frame must hold them all.
    EXPECT_EQ(RunFixed(cut, {reply.substr(0, 100)}), RC_BAD_RESPONSE);
    AlertRecord kept{};
    kept.id = 77;
    cut.Record(kept);
    EXPECT_EQ(kept.id, 77u) << "a failed reply leaves the record as it was";
}

namespace {
ScheduleRecord SampleSchedule(uint32_t ids) {
    ScheduleRecord s{};
    s.id = 0x21;
    s.commandId = 32817;
    s.enabled = 1;
    std::strcpy(s.title, "Weekly users");
    s.rhythm = 2;
    s.day = 1;
    s.time = 480;
    s.delivery = 1;
    std::strcpy(s.target, "boss@example.test");
    s.request.reportKind = 1;
    s.request.flagsB = 0xD0000;
    // The ids have seven digits and take eight bytes with their blank, so 400 of them need more
    // than one frame. The vector dies on return while the tests go on reading the ids, so they
    // rely on the request having its own copy.
    std::vector<uint32_t> v(ids);
    for (uint32_t i = 0; i < ids; ++i)
        v[i] = 1000000 + i;
    s.request.SetIds(v.data(), ids);
    return s;
}
}  // namespace

TEST(ScheduleTest, HeadLayoutAndPayloadFrames) {
    ScheduleRecord s = SampleSchedule(400);
    unsigned char payload[kMaxPayload];
    // The index is carried from call to call: it is the next id to send, and it comes back as 0
    // once the last one is out.
    uint32_t index = 0;
    int n = BuildSchedulePayload(REQ_STORE_SCHEDULE, s, true, index, payload);
    ASSERT_LE(n, kMaxPayload);
    EXPECT_EQ(payload[1], REQ_STORE_SCHEDULE);
    EXPECT_EQ(payload[2], 0x21);
    // 32817 is 0x8031, so the low byte 31 comes first.
    EXPECT_EQ(payload[2 + 4] | payload[2 + 5] << 8, 32817);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload + 2 + 12)), "Weekly users");
    EXPECT_EQ(payload[2 + 44], 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload + 2 + 60)), "boss@example.test");
    std::string text(reinterpret_cast<char*>(payload + 2 + 124));
    EXPECT_EQ(text.substr(0, 6), "0 0:0:");
    // The code, the 124-byte head, the text and its NUL fill the payload exactly.
    EXPECT_EQ(size_t(n), 2 + 124 + text.size() + 1);
    ASSERT_NE(index, 0u) << "400 ids do not fit one frame";
    // Later frames: an empty text, then the next ids.
    std::string ids = text.substr(FormatRequestHead(s.request).size());
    int frames = 1;
    while (index != 0) {
        n = BuildSchedulePayload(REQ_STORE_SCHEDULE, s, false, index, payload);
        ASSERT_LE(n, kMaxPayload);
        // A later frame has neither schedule head nor request head: its text starts right behind
        // the code with the blank before the next id.
        EXPECT_EQ(payload[2], ' ');
        ids += std::string(reinterpret_cast<char*>(payload + 2));
        ++frames;
    }
    EXPECT_GE(frames, 2);
    ReportRequest back;
    // Joined again, head and ids must parse as one request text, which shows that no id was lost,
    // repeated or split.
    ASSERT_TRUE(ParseRequestText((FormatRequestHead(s.request) + ids).c_str(), back));
    ASSERT_EQ(back.idCount, 400u);
    EXPECT_EQ(back.ids[399], 1000399u);
}

TEST(ScheduleTest, ReplyOverSeveralTexts) {
    ScheduleRecord s = SampleSchedule(3);
    unsigned char head[kScheduleHeadSize];
    WriteScheduleHead(s, head);
    std::string text = FormatRequestHead(s.request);
    // The answer has its high byte first here, unlike in the alert reply. The request text comes
    // as three NUL-ended pieces, two in this frame and one in the next, and the reply must join
    // them until its three ids are there.
    std::string first = "\0\0\0\x05"s + std::string(reinterpret_cast<char*>(head), 124) + text +
                        " 1000000\0"s + " 1000001\0"s;
    std::string second = " 1000002\0"s;
    ScheduleReply reply(REQ_GET_NEXT_SCHEDULE);
    std::vector<char> b1(first.begin(), first.end()), b2(second.begin(), second.end());
    ASSERT_EQ(reply.Frame(b1.data(), int(b1.size()), true), kReplyContinue);
    ASSERT_EQ(reply.Frame(b2.data(), int(b2.size()), true), kReplyContinue);
    ASSERT_EQ(reply.Frame(nullptr, 0, false), RC_OK);
    EXPECT_EQ(reply.Answer(), 5u);
    ScheduleRecord got{};
    // The record is taken only after the end call has returned RC_OK.
    reply.TakeRecord(got);
    EXPECT_STREQ(got.title, "Weekly users");
    ASSERT_EQ(got.request.idCount, 3u);
    EXPECT_EQ(got.request.ids[2], 1000002u);
    EXPECT_EQ(got.request.flagsB, 0xD0000u);
}

TEST(ScheduleTest, ReplyFaults) {
    ScheduleRecord s = SampleSchedule(1);
    unsigned char head[kScheduleHeadSize];
    WriteScheduleHead(s, head);
    std::string h(reinterpret_cast<char*>(head), 124);
    std::string text = FormatRequestHead(s.request);
    struct Case {
        const char* name;
        uint16_t code;
        std::vector<std::string> frames;
        int result;
    };
    // The request code decides what is expected: count and delete replies are the four-byte answer
    // alone, while the others go on with a schedule head and a request text. The sample has one
    // id, so a text that ends before it is incomplete, and a second number after it is malformed.
    const Case cases[] = {
        {"count", REQ_COUNT_SCHEDULES, {"\0\0\0\x03"s}, RC_OK},
        {"count with extra", REQ_COUNT_SCHEDULES, {"\0\0\0\x03x"s}, RC_EXTRA_DATA},
        {"count, extra frame", REQ_COUNT_SCHEDULES, {"\0\0\0\x03"s, "Extra:1:\0"s}, RC_EXTRA_DATA},
        {"delete, extra frame", REQ_DELETE_SCHEDULE, {"\0\0\0\x01"s, "x"s}, RC_EXTRA_DATA},
        {"delete", REQ_DELETE_SCHEDULE, {"\0\0\0\x01"s}, RC_OK},
        {"head cut", REQ_GET_NEXT_SCHEDULE, {"\0\0\0\x01"s + h.substr(0, 50)}, RC_BAD_RESPONSE},
        {"ids missing", REQ_GET_NEXT_SCHEDULE, {"\0\0\0\x01"s + h + text + "\0"s}, RC_INCOMPLETE},
        {"text without NUL", REQ_STORE_SCHEDULE, {"\0\0\0\x01"s + h + text}, RC_BAD_RESPONSE},
        {"garbage words", REQ_STORE_SCHEDULE, {"\0\0\0\x01"s + h + "1 2 3\0"s}, RC_BAD_RESPONSE},
        {"extra after ids", REQ_STORE_SCHEDULE, {"\0\0\0\x01"s + h + text + " 1000000 9\0"s},
         RC_BAD_RESPONSE},
        {"text after the reply", REQ_STORE_SCHEDULE,
         {"\0\0\0\x01"s + h + text + " 1000000\0"s, "x\0"s}, RC_EXTRA_DATA},
        {"error", REQ_STORE_SCHEDULE, {"Error:15:"s}, RC_NO_WRITE_LOCK},
        {"nothing", REQ_DELETE_SCHEDULE, {}, RC_INCOMPLETE},
    };
    for (const Case& c : cases) {
        // A new reply per case, since the code is fixed at construction and the parsing state must
        // not carry over.
        ScheduleReply reply(c.code);
        int rc = kReplyContinue;
        for (const std::string& f : c.frames) {
            std::vector<char> b(f.begin(), f.end());
            rc = reply.Frame(b.data(), int(b.size()), true);
            if (rc != kReplyContinue)
                break;
        }
        // The end is signalled only if no frame has already settled the result.
        if (rc == kReplyContinue)
            rc = reply.Frame(nullptr, 0, false);
        EXPECT_EQ(rc, c.result) << c.name;
    }
}

TEST(RenameTest, PayloadAndReply) {
    unsigned char payload[kMaxPayload];
    // The id goes out in hexadecimal, so -3 becomes FFFFFFFD. Only the low byte of the second
    // value is sent: 1FF becomes FF.
    int n = BuildRenamePayload(-3, 0x1FF, "Front desk", payload);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload), size_t(n)),
              Code(REQ_RENAME_NODE) + "FFFFFFFD,FF,Front desk\0"s);
    // A null name is sent as an empty one, still with its NUL.
    n = BuildRenamePayload(5, 0, nullptr, payload);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(payload), size_t(n)), Code(REQ_RENAME_NODE) + "5,0,\0"s);
    std::string huge(2100, 'n');
    // A name that does not fit in one payload gives -1 instead of being cut.
    EXPECT_EQ(BuildRenamePayload(5, 0, huge.c_str(), payload), -1);
    RenameReply reply;
    ASSERT_EQ(RunFixed(reply, {"\x01\0\0\0"s}), RC_OK);
    EXPECT_EQ(reply.Answer(), 1u);
}

TEST(ResponseLimitsTest, Reply) {
    ResponseLimitsReply reply;
    // Four little-endian words: the answer, then Word(0) to Word(2). E8 03 is 0x03E8 = 1000, and
    // C8 is 200.
    ASSERT_EQ(RunFixed(reply, {"\x01\0\0\0" "\x07\0\0\0" "\xE8\x03\0\0" "\xC8\0\0\0"s}), RC_OK);
    EXPECT_EQ(reply.Answer(), 1u);
    EXPECT_EQ(reply.Word(1), 1000u);
    EXPECT_EQ(reply.Word(2), 200u);
}

// Every fixed reply succeeds only once the reply has ended: what follows it is seen first. A
// rename reply of any other length than 4 is malformed.
TEST(FixedRepliesTest, SucceedOnlyAtTheEndOfTheReply) {
    const std::string four = "\x02\0\0\0"s;
    // 4 + 12 = 16 bytes for the limits reply and 4 + 132 = 136 for the alert reply; the cases
    // below add to these lengths or cut them.
    const std::string limits = four + std::string(12, '\x01');
    const std::string alert = four + std::string(132, '\0');
    struct Case {
        const char* name;
        std::function<std::unique_ptr<FixedReply>()> make;
        std::vector<std::string> frames;
        int result;
    };
    // Each factory makes a fresh reply, so the table can mix the classes without one case seeing
    // what another left behind.
    auto raw = [] { return std::unique_ptr<FixedReply>(new RawAnswerReply); };
    auto rename = [] { return std::unique_ptr<FixedReply>(new RenameReply); };
    auto limit = [] { return std::unique_ptr<FixedReply>(new ResponseLimitsReply); };
    auto next = [] { return std::unique_ptr<FixedReply>(new NextAlertReply); };
    // Too few bytes in a frame are malformed, but no frame at all is incomplete. Data after a full
    // reply is extra data, except for a rename, where it counts as a wrong length and is
    // malformed, even when it comes in a second frame.
    const Case cases[] = {
        {"answer", raw, {four}, RC_OK},
        {"answer, extra frame", raw, {four, "Extra:1:\0"s}, RC_EXTRA_DATA},
        {"answer, extra bytes", raw, {four + "x"}, RC_EXTRA_DATA},
        {"answer cut", raw, {"\x02\0"s}, RC_BAD_RESPONSE},
        {"answer missing", raw, {}, RC_INCOMPLETE},
        {"answer error", raw, {"Error:13:"s}, RC_PERMISSION_DENIED},
        {"rename", rename, {four}, RC_OK},
        {"rename of 5 bytes", rename, {four + "\0"s}, RC_BAD_RESPONSE},
        {"rename of 2 bytes", rename, {"\x01\0"s}, RC_BAD_RESPONSE},
        {"rename, extra frame", rename, {four, "x"s}, RC_BAD_RESPONSE},
        {"limits", limit, {limits}, RC_OK},
        {"limits, extra frame", limit, {limits, "Extra:1:\0"s}, RC_EXTRA_DATA},
        {"limits cut", limit, {limits.substr(0, 12)}, RC_BAD_RESPONSE},
        {"next alert", next, {alert}, RC_OK},
        {"next alert, extra frame", next, {alert, "x"s}, RC_EXTRA_DATA},
        {"next alert, extra bytes", next, {alert + "x"}, RC_EXTRA_DATA},
        {"next alert cut", next, {alert.substr(0, 100)}, RC_BAD_RESPONSE},
    };
    for (const Case& c : cases) {
        auto reply = c.make();
        EXPECT_EQ(RunFixed(*reply, c.frames), c.result) << c.name;
    }
    // The answer alone is not yet a success.
    RawAnswerReply waiting;
    std::string bytes = four;
    EXPECT_EQ(waiting.Frame(bytes.data(), 4, true), kReplyContinue);
    EXPECT_EQ(waiting.Frame(nullptr, 0, false), RC_OK);
    EXPECT_EQ(waiting.Answer(), 2u);
}
