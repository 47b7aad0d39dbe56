/*
 * Tests the DNS side of a mail lookup: encoding a domain, building the MX query, walking and
 * decoding names in a message, and taking host names from a reply. Whole replies are put together
 * with DnsReplyBuilder and go through Parse, which encodes the expected domain and hands it to
 * ParseMxReply with the bytes and the ID. Refused replies are copies of a good one with a small
 * change, so a failing row points at one rule. Offsets count from the start of the message, where
 * a 12-byte header comes before the question's name.
 */
#include "mail/dns_message.h"

#include <gtest/gtest.h>

#include "tests/mail/dns_reply_builder.h"

namespace {

std::string Labels(const char* domain) {
    std::string labels;
    EXPECT_TRUE(EncodeDnsName(domain, labels)) << domain;
    return labels;
}

constexpr uint16_t kId = 0x5A3C;

std::vector<std::string> Parse(const std::vector<uint8_t>& reply, DnsReplyStatus* status = nullptr,
                               const char* domain = "mail.test", uint16_t id = kId) {
    std::vector<std::string> hosts;
    // The return value must equal the number of hosts for each reply tried here, refused ones
    // included: both are then 0.
    int n = ParseMxReply(reply.data(), reply.size(), id, Labels(domain), hosts, status);
    EXPECT_EQ(n, static_cast<int>(hosts.size()));
    return hosts;
}

TEST(DnsName, EncodesDomainsAndRefusesBadOnes) {
    // The length is given because the text ends in a zero byte that must be kept: 1 + 4 + 1 + 4 +
    // 1 = 11. In the next line the final dot adds no label.
    EXPECT_EQ(Labels("mail.test"), std::string("\4mail\4test\0", 11));
    EXPECT_EQ(Labels("Example.COM."), std::string("\7Example\3COM\0", 13));
    std::string labels;
    for (const char* bad : {"", ".", "a..b", ".a", "a b.c", "a\r\n.c", "x@y.z"})
        EXPECT_FALSE(EncodeDnsName(bad, labels)) << bad;
    EXPECT_TRUE(EncodeDnsName(std::string(63, 'a') + ".b", labels));
    EXPECT_FALSE(EncodeDnsName(std::string(64, 'a') + ".b", labels));
    std::string longName;
    for (int i = 0; i < 64; ++i) longName += "abc.";
    longName += "d";  // 64 * 4 + 2 + 1 bytes in wire form
    EXPECT_FALSE(EncodeDnsName(longName, labels));
}

TEST(DnsQuery, HasTheLayoutOfAStandardMxQuery) {
    std::string labels = Labels("mail.test");
    std::vector<uint8_t> q = BuildMxQuery(labels, 0x1234);
    // labels has 11 bytes, so n is 10 and the query has 27: 12 of header, 11 of name and 4 of type
    // and class.
    size_t n = labels.size() - 1;  // without the zero byte
    ASSERT_EQ(q.size(), n + 17);
    // The ID is stored high byte first, 0x0100 asks for recursion, and the counts that follow say
    // one question and no records.
    const uint8_t header[] = {0x12, 0x34, 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(header, header + 12, q.begin()));
    EXPECT_EQ(std::string(q.begin() + 12, q.begin() + 12 + static_cast<long>(n) + 1), labels);
    EXPECT_EQ(q[13 + n], 0);
    EXPECT_EQ(q[14 + n], 15);
    EXPECT_EQ(q[15 + n], 0);
    EXPECT_EQ(q[16 + n], 1);
}

TEST(DnsName, SkipAndDecodeFollowLabelsAndBackwardPointers) {
    DnsReplyBuilder b;
    b.Header(kId, 0, 1, 0).Question("mail.test");  // name at 12
    // at is 27, after the header's 12 bytes, the name's 11 and the question's 4. The label and
    // pointer take 4 + 2 bytes, so after and second are both 33.
    size_t at = b.bytes.size();
    b.Label("mx1").Pointer(12);
    size_t after = b.bytes.size();
    size_t second = b.bytes.size();
    b.Label("relay").Pointer(static_cast<uint16_t>(at));  // a pointer to a name with a pointer
    std::string text;
    EXPECT_EQ(DnsSkipName(b.bytes.data(), b.bytes.size(), at), after);
    ASSERT_TRUE(DnsDecodeName(b.bytes.data(), b.bytes.size(), at, text));
    EXPECT_EQ(text, "mx1.mail.test");
    ASSERT_TRUE(DnsDecodeName(b.bytes.data(), b.bytes.size(), second, text));
    EXPECT_EQ(text, "relay.mx1.mail.test");
    ASSERT_TRUE(DnsDecodeName(b.bytes.data(), b.bytes.size(), 12, text));
    EXPECT_EQ(text, "mail.test");
    const uint8_t root[] = {0};
    ASSERT_TRUE(DnsDecodeName(root, 1, 0, text));
    EXPECT_EQ(text, "");
}

TEST(DnsName, BrokenNamesAreRefusedWithoutReadingOutside) {
    struct Case {
        const char* what;
        std::vector<uint8_t> msg;
        size_t pos;
        // Skipping looks no further than the first pointer or zero byte and does not judge
        // characters, so it accepts a loop or a blank that decoding refuses.
        bool skipOk;
    };
    std::vector<uint8_t> longName;
    for (int i = 0; i < 5; ++i) {
        longName.push_back(63);
        longName.insert(longName.end(), 63, 'a');
    }
    longName.push_back(0);  // 5 * 64 + 1 bytes
    const Case cases[] = {
        {"label past the end", {3, 'a', 'b'}, 0, false},
        {"no zero byte", {1, 'a'}, 0, false},
        {"pointer cut off", {1, 'a', 0xC0}, 0, false},
        {"pointer to itself", {0xC0, 0x00}, 0, true},
        {"pointer forwards", {0xC0, 0x02, 1, 'a', 0}, 0, true},
        {"pointer loop", {1, 'a', 0xC0, 0x04, 0xC0, 0x00}, 4, true},
        {"pointer outside", {1, 'a', 0, 0xC0, 0x40}, 3, true},
        {"label length 64", {64, 'a', 0}, 0, false},
        {"label length 191", {191, 'a', 0}, 0, false},
        {"over 255 bytes", longName, 0, false},
        {"dot inside a label", {3, 'a', '.', 'b', 0}, 0, true},
        {"control character", {2, 'a', '\n', 0}, 0, true},
        {"blank", {2, 'a', ' ', 0}, 0, true},
        {"8-bit byte", {2, 'a', 0xE9, 0}, 0, true},
        {"position at the end", {0}, 1, false},
    };
    for (const Case& c : cases) {
        // Filled beforehand to show that a refusal also empties the output.
        std::string text = "unchanged";
        EXPECT_FALSE(DnsDecodeName(c.msg.data(), c.msg.size(), c.pos, text)) << c.what;
        EXPECT_EQ(text, "") << c.what;
        EXPECT_EQ(DnsSkipName(c.msg.data(), c.msg.size(), c.pos) != kDnsNoPosition, c.skipOk)
            << c.what;
    }
}

TEST(MxReply, ThreeAnswersInAnswerOrderWithPointersIntoTheQuestion) {
    DnsReplyBuilder b;
    b.Header(kId, 0, 1, 3).Question("mail.test");
    // The preferences 10, 20 and 5 would put mx3 first if they were sorted; the result keeps the
    // order of the reply.
    b.Mx(10, "mx1.mail.test").Mx(20, "mx2.mail.test").Mx(5, "mx3.mail.test");
    DnsReplyStatus status;
    EXPECT_EQ(Parse(b.bytes, &status),
              (std::vector<std::string>{"mx1.mail.test", "mx2.mail.test", "mx3.mail.test"}));
    EXPECT_EQ(status, DnsReplyStatus::kOk);

    // The exchange as a label and a pointer back to the question's name.
    DnsReplyBuilder c;
    c.Header(kId, 0, 1, 1).Question("mail.test");
    // Two bytes of preference, the label "host" and a pointer to offset 12, where the question's
    // mail.test begins.
    std::vector<uint8_t> rdata = {0, 10, 4, 'h', 'o', 's', 't', 0xC0, 12};
    c.Answer(15, 1, rdata);
    EXPECT_EQ(Parse(c.bytes), std::vector<std::string>{"host.mail.test"});
}

TEST(MxReply, RepliesThatAreNotOursOrFailedGiveNoNames) {
    DnsReplyBuilder ok;
    ok.Header(kId, 0, 1, 1).Question("mail.test").Mx(10, "mx.mail.test");
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        DnsReplyStatus status;
    };
    std::vector<Case> cases;
    // Each variant is a changed copy of ok, so the changes do not add up.
    auto variant = [&](const char* what, DnsReplyStatus st, auto change) {
        std::vector<uint8_t> v = ok.bytes;
        change(v);
        cases.push_back({what, v, st});
    };
    variant("wrong ID", DnsReplyStatus::kNotOurs, [](auto& v) { v[1] ^= 1; });
    variant("a query, not a reply", DnsReplyStatus::kNotOurs, [](auto& v) { v[2] &= 0x7F; });
    variant("another opcode", DnsReplyStatus::kNotOurs, [](auto& v) { v[2] |= 0x10; });
    variant("two questions", DnsReplyStatus::kMalformed, [](auto& v) { v[5] = 2; });
    variant("no question", DnsReplyStatus::kMalformed, [](auto& v) { v[5] = 0; });
    variant("another name", DnsReplyStatus::kNotOurs, [](auto& v) { v[13] = 'n'; });
    // Offset 24 is the low byte of the type: 12 of header, 11 of name, then the high byte. Offset
    // 26 in the same way is the low byte of the class.
    variant("another type", DnsReplyStatus::kNotOurs, [](auto& v) { v[12 + 11 + 1] = 1; });
    variant("another class", DnsReplyStatus::kNotOurs, [](auto& v) { v[12 + 11 + 3] = 3; });
    variant("name error", DnsReplyStatus::kServerError, [](auto& v) { v[3] |= 3; });
    variant("server failure", DnsReplyStatus::kServerError, [](auto& v) { v[3] |= 2; });
    // The server's error code outranks the question count: without it, zero questions gives
    // kMalformed, as above.
    variant("name error without question", DnsReplyStatus::kServerError, [](auto& v) {
        v[3] |= 3;
        v[5] = 0;
    });
    variant("shorter than the header", DnsReplyStatus::kNotOurs, [](auto& v) { v.resize(11); });
    // Leaves 26 bytes where header and question need 27, so the class is one byte short.
    variant("question cut short", DnsReplyStatus::kMalformed, [](auto& v) { v.resize(12 + 11 + 3); });
    for (const Case& c : cases) {
        // kOk is the status no row expects, so a parser that left it unset would be noticed.
        DnsReplyStatus status = DnsReplyStatus::kOk;
        EXPECT_TRUE(Parse(c.bytes, &status).empty()) << c.what;
        EXPECT_EQ(status, c.status) << c.what;
    }
    // The same question in other letter cases is still ours.
    EXPECT_EQ(Parse(ok.bytes, nullptr, "MAIL.Test"), std::vector<std::string>{"mx.mail.test"});
}

TEST(MxReply, AnswersAreTakenOnlyWhenTheyAreWholeMxRecords) {
    std::vector<uint8_t> a = {1, 2, 3, 4};
    DnsReplyBuilder b;
    b.Header(kId, 0, 1, 6).Question("mail.test");
    b.Answer(5, 1, {2, 'c', 'n', 0xC0, 12});                      // a CNAME: passed over
    b.Mx(10, "first.mail.test");
    b.Answer(1, 1, a);                                           // an A record: passed over
    b.Mx(10, "other-class.mail.test", 15, 3);                     // CLASS CH: passed over
    // RDLENGTH is 5, but the label claims 4 bytes and has 2. The parser must go on at the record's
    // declared end to find second.
    b.Answer(15, 1, {0, 1, 4, 'l', 'o'});                         // the name runs past RDLENGTH
    b.Mx(20, "second.mail.test");
    EXPECT_EQ(Parse(b.bytes), (std::vector<std::string>{"first.mail.test", "second.mail.test"}));

    // ANCOUNT 2 with data for one: the one.
    DnsReplyBuilder c;
    c.Header(kId, 0, 1, 2).Question("mail.test").Mx(10, "only.mail.test");
    EXPECT_EQ(Parse(c.bytes), std::vector<std::string>{"only.mail.test"});
    // An answer whose RDATA runs past the end ends the list; the earlier ones stay.
    DnsReplyBuilder d;
    d.Header(kId, 0, 1, 2).Question("mail.test").Mx(10, "kept.mail.test").Mx(20, "cut.mail.test");
    d.bytes.pop_back();
    EXPECT_EQ(Parse(d.bytes), std::vector<std::string>{"kept.mail.test"});
    // Exchanges that are no host: the root (no mail), a loop, an unusable character.
    DnsReplyBuilder e;
    e.Header(kId, 0, 1, 4).Question("mail.test").Mx(0, "");
    // A pointer to itself: the record's fixed part takes 12 bytes and the preference 2, so this
    // sum is the pointer's own offset. The offset must stay below 256 to fit the cast.
    e.Answer(15, 1, {0, 1, 0xC0, static_cast<uint8_t>(e.bytes.size() + 12 + 2)});
    e.Answer(15, 1, {0, 1, 3, 'a', '\r', 'b', 0});
    e.Mx(30, "good.mail.test");
    DnsReplyStatus status;
    EXPECT_EQ(Parse(e.bytes, &status), std::vector<std::string>{"good.mail.test"});
    EXPECT_EQ(status, DnsReplyStatus::kOk);
    // No answers at all: ours, no names.
    DnsReplyBuilder f;
    f.Header(kId, 0, 1, 0).Question("mail.test");
    EXPECT_TRUE(Parse(f.bytes, &status).empty());
    EXPECT_EQ(status, DnsReplyStatus::kOk);
}

TEST(MxReply, EveryCutOfAGoodReplyIsSafe) {
    DnsReplyBuilder b;
    b.Header(kId, 0, 1, 3).Question("mail.test");
    b.Mx(10, "mx1.mail.test").Mx(20, "mx2.mail.test").Mx(5, "mx3.mail.test");
    size_t previous = 0;
    for (size_t len = 0; len <= b.bytes.size(); ++len) {
        // At length 0 data() may be null, so the parser must cope with a null pointer and size 0.
        std::vector<uint8_t> cut(b.bytes.begin(), b.bytes.begin() + static_cast<long>(len));
        size_t n = Parse(cut).size();
        EXPECT_GE(n, previous) << len;  // more bytes never lose an answer
        previous = n;
    }
    EXPECT_EQ(previous, 3u);
}

}  // namespace
