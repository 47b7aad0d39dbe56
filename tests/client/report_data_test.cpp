// The report-data base: factory, echo check, node table, completion path.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/node_ids.h"
#include "app/settings.h"
#include "client/protocol.h"
#include "client/reply_tokens.h"
#include "client/report_data.h"

namespace {

// A kind whose reply is the common head alone (like the IP table): complete after the node
// table, anything after it is extra data.
class HeadOnlyData : public DVGReportData {
    DECLARE_REPORT_DATA_CLASS(HeadOnlyData)
public:
    // Only Reset writes m_state in this class; ParseHead gets it as an argument and brings it to 3
    // when the head is whole.
    int IsComplete() override { return m_state == 3; }
    void Reset() override {
        DVGReportData::Reset();
        m_state = 0;
    }
    // ParseHead moves cursor and remaining past what it has used, so whatever is left afterwards
    // lies behind the head. EndOfData then uses more to tell a pause between frames from the end
    // of the reply.
    int Parse(char* data, unsigned length, int more) override {
        char* cursor = data;
        int remaining = int(length);
        switch (ParseHead(cursor, remaining, m_state, m_withTable)) {
        // The query already has its result here, so the rest of the frame is not looked at.
        case HeadFinished: return 0;
        case HeadNeedData: return EndOfData(more);
        case HeadComplete: break;
        }
        // Trailing NULs are padding; any other byte is extra data.
        while (remaining > 0 && *cursor == 0) {
            ++cursor;
            --remaining;
        }
        if (remaining > 0)
            return Fail(RC_EXTRA_DATA);
        return EndOfData(more);
    }
    // Lives across Parse calls, which lets a head be spread over several frames.
    int m_state = 0;
    // Set to false before feeding for a kind whose reply has no node table; the head is then
    // complete after the echo.
    bool m_withTable = true;
};
IMPLEMENT_REPORT_DATA_CLASS(HeadOnlyData)

class OtherData : public HeadOnlyData {
    // Behaves like its base but has its own class info, which makes it the wrong class for a kind
    // registered with HeadOnlyData.
    DECLARE_REPORT_DATA_CLASS(OtherData)
};
IMPLEMENT_REPORT_DATA_CLASS(OtherData)

struct Completion {
    // Null when the object was destroyed before its query finished.
    CDvgDoc* doc;
    DVGReportData* data;
    int code;
};
// Completions in the order they were told. A data pointer may belong to an object deleted since,
// so compare it but do not follow it.
std::vector<Completion> g_done;
bool g_deleteOnComplete = false;

// Plays the document's part. Deletion happens once, and only with a document: the flag is cleared
// before the delete, so a completion told during destruction cannot delete the object again.
void RecordCompletion(CDvgDoc* doc, DVGReportData* data, int code) {
    g_done.push_back({doc, data, code});
    if (g_deleteOnComplete && doc) {
        g_deleteOnComplete = false;
        delete data;
    }
}

// Only a recognisable non-null value; the tests compare it and never dereference it.
CDvgDoc* const kDoc = reinterpret_cast<CDvgDoc*>(0x1000);

// Builds a request with a relative start and ids counting up from 1000. With two ids its text
// begins "32817 -3600:0:300 5 d0000" and ends "2 1000 1001", the form that the malformed echoes
// below are varied from.
ReportRequest SampleRequest(uint32_t kind = 3, uint32_t ids = 0) {
    ReportRequest r;
    r.commandId = 32817;
    r.start = -3600;
    r.refreshInterval = 300;
    r.flagsA = 0x5;
    r.flagsB = 0xD0000;
    r.reportKind = kind;
    r.colorScheme = 1;
    std::vector<uint32_t> list;
    for (uint32_t i = 0; i < ids; ++i)
        list.push_back(1000 + i);
    r.SetIds(list.data(), ids);
    return r;
}

class ReportDataTest : public ::testing::Test {
protected:
    // Registers kinds 3 and 14 only, so kind 2 stays in range but without a class. g_done must be
    // emptied because it is shared by all the tests.
    void SetUp() override {
        RegisterReportDataClass(3, &HeadOnlyData::classInfo);
        RegisterReportDataClass(14, &HeadOnlyData::classInfo);
        g_reportCompleteHook = RecordCompletion;
        g_done.clear();
        g_deleteOnComplete = false;
    }
    // Registrations and hooks are process-wide, so they are all removed here; otherwise the next
    // test would inherit them.
    void TearDown() override {
        for (uint32_t k = 1; k <= kMaxReportKind; ++k)
            RegisterReportDataClass(k, nullptr);
        g_reportCompleteHook = nullptr;
        g_openReportConnection = nullptr;
    }
    // Feeds the frames to the object as the connection would, then the end of the reply.
    static void Feed(DVGReportData* data, const std::vector<std::string>& frames, bool close = true) {
        for (const std::string& f : frames) {
            // ParseFrame takes writable memory. The copy has exactly the frame's bytes, with no
            // terminator after them, so a parser cannot lean on one.
            std::vector<char> copy(f.begin(), f.end());
            // 0 means the query is over. The object may even have been deleted by the hook, so it
            // must not be touched again.
            if (data->ParseFrame(copy.data(), unsigned(copy.size()), 1) == 0)
                return;
        }
        // No bytes and more = 0 stand for the closed connection.
        if (close)
            data->ParseFrame(nullptr, 0, 0);
    }
    // -1 means nothing was told. A reply of "Error:FFFFFFFF" also gives -1, so the error test
    // reads g_done directly.
    int LastCode() const { return g_done.empty() ? -1 : g_done.back().code; }
};

// The request text with the NUL that ends it; the node table can follow directly in the same
// frame.
std::string Echo(const ReportRequest& r) {
    return FormatRequestText(r) + std::string(1, '\0');
}

// Keeps the terminating NUL as part of the string, so it survives when frames are joined with +.
std::string Z(const char* text) {
    return std::string(text, std::strlen(text) + 1);
}

}  // namespace

TEST_F(ReportDataTest, CreateNormalisesPerKind) {
    for (uint32_t k = 1; k <= kMaxReportKind; ++k)
        RegisterReportDataClass(k, &HeadOnlyData::classInfo);
    struct Case {
        uint32_t kind, flagsA, scheme, period, sub;
        // Bit 0x10000000 is cleared for kinds 1 and 8 and set for 10 to 14; kind 8 also loses
        // 0x10, so 0x10000015 becomes 0x05. Kind 10 turns scheme 3 into 11, kind 11 keeps 9, and
        // kinds 12 and 13 end at 12. Kind 14 keeps a period and sub-mode of 1 but resets 2 and 3
        // to 0.
        uint32_t wantFlagsA, wantScheme, wantPeriod, wantSub;
    } cases[] = {
        {1, 0x10000015, 3, 2, 4, 0x15, 3, 2, 4},
        {8, 0x10000015, 3, 2, 4, 0x05, 3, 2, 4},
        {10, 0x1, 3, 0, 0, 0x10000001, 11, 0, 0},
        {11, 0x1, 9, 0, 0, 0x10000001, 9, 0, 0},
        {12, 0x0, 3, 0, 0, 0x10000000, 12, 0, 0},
        {13, 0x0, 8, 0, 0, 0x10000000, 12, 0, 0},
        {14, 0x0, 1, 2, 3, 0x10000000, 1, 0, 0},
        {14, 0x0, 1, 1, 1, 0x10000000, 1, 1, 1},
    };
    for (const Case& c : cases) {
        ReportRequest r = SampleRequest(c.kind);
        r.flagsA = c.flagsA;
        r.colorScheme = c.scheme;
        r.comparisonPeriod = c.period;
        r.subMode = c.sub;
        DVGReportData* data = CreateReportData(r, kDoc);
        ASSERT_NE(data, nullptr) << c.kind;
        // CreateReportData adjusts the caller's request in place as well as the copy kept in the
        // object, so both are checked.
        EXPECT_EQ(r.flagsA, c.wantFlagsA) << c.kind;
        EXPECT_EQ(r.colorScheme, c.wantScheme) << c.kind;
        EXPECT_EQ(r.comparisonPeriod, c.wantPeriod) << c.kind;
        EXPECT_EQ(r.subMode, c.wantSub) << c.kind;
        EXPECT_EQ(data->m_request.flagsA, c.wantFlagsA);
        EXPECT_EQ(data->m_owner, kDoc);
        // An object destroyed unfinished reports a completion; the mark keeps the destructor
        // quiet.
        data->m_finished = 1;  // never started
        delete data;
    }
}

TEST_F(ReportDataTest, KindsWithoutClassAndWrongClass) {
    // 0 and 15 lie just outside the range, 2 is inside it but unregistered, and 0xFFFFFFFF would
    // be -1 if the kind were compared as a signed number.
    for (uint32_t kind : {0u, 2u, 15u, 0xFFFFFFFFu}) {
        ReportRequest r = SampleRequest(kind);
        EXPECT_EQ(CreateReportData(r, kDoc), nullptr) << kind;
    }
    EXPECT_FALSE(RegisterReportDataClass(0, &HeadOnlyData::classInfo));
    EXPECT_FALSE(RegisterReportDataClass(15, &HeadOnlyData::classInfo));
    // An object whose class is not the one of its request's kind does not start.
    OtherData other;
    // Calling Init directly goes round the factory, which is the way to get an object whose class
    // does not match its kind.
    other.Init(SampleRequest(3), kDoc);
    EXPECT_EQ(other.Start(), 0);
    // The refusal is told by the return value alone, not through the hook.
    EXPECT_TRUE(g_done.empty());
    other.m_finished = 1;
}

TEST_F(ReportDataTest, CategoriesFromSchemeAndCounts) {
    struct Case {
        uint32_t scheme, kind;
        // The count comes either from the scheme or from the reply, which is set to 9 below.
        // Scheme 3 has one category per traffic type, so 7 here, but with kind 6 the reply's 9 is
        // used instead. Schemes 0 and 14 count as scheme-based with no categories.
        int fromScheme, count;
    } cases[] = {
        {1, 1, 1, 1}, {2, 1, 1, 2}, {3, 1, 1, 7}, {3, 6, 0, 9}, {4, 1, 0, 9}, {5, 1, 1, 4},
        {6, 1, 0, 9}, {7, 1, 0, 9}, {8, 10, 1, 3}, {13, 12, 1, 3}, {14, 1, 1, 0}, {0, 1, 1, 0},
    };
    // The entries are separated by NULs. Each literal ends right after \0 because a digit
    // following it would join the octal escape: "\02" is one character.
    const char section[] = "1=Web, FF0000,1,50:0\0" "2=Mail, 00FF00,2,19:0\0" "3=News, 0000FF,3,77:0\0"
                           "4=Ftp, 00FFFF,4,15:0\0" "5=Dns, FFFF00,5,35:0\0" "6=Ping, 808080,6,1:0\0"
                           "7=Other, 404040,7,0:0\0";
    // The size is passed explicitly because a view made from the bare pointer would stop at the
    // first NUL and hold one entry only.
    theTrafficTypes.LoadSection(std::string_view(section, sizeof section));
    ASSERT_EQ(theTrafficTypes.GetCount(), 7);
    for (const Case& c : cases) {
        HeadOnlyData d;
        ReportRequest r = SampleRequest(c.kind);
        r.colorScheme = c.scheme;
        d.Init(r, kDoc);
        // 9 differs from every scheme count in the table, so the source of a result is
        // unmistakable.
        d.m_replyCategoryCount = 9;
        EXPECT_EQ(d.m_categoriesFromScheme, c.fromScheme) << c.scheme << "/" << c.kind;
        EXPECT_EQ(d.GetCategoryCount(), c.count) << c.scheme << "/" << c.kind;
        d.m_finished = 1;
    }
    // The traffic types are global, so the defaults are put back for later tests. They hold a
    // single type, hence the count of 1 for scheme 3.
    theTrafficTypes.LoadDefault();
    EXPECT_EQ(GetSchemeCategoryCount(3), 1);
}

TEST_F(ReportDataTest, EchoAndEmptyNodeTableComplete) {
    ReportRequest sent = SampleRequest(3, 3);
    HeadOnlyData d;
    d.Init(sent, kDoc);
    ReportRequest echo = sent;
    // The request asked for a start of -3600, relative to now; the echo answers with absolute
    // times.
    echo.start = 1700000000;  // the service's own reading of the period
    echo.end = 1700003600;
    echo.flagsA = 0x7;
    echo.commandId = 1;       // not compared
    echo.refreshInterval = 0; // not compared
    echo.costPerHour = 2.5;   // not compared
    // A count of zero ends the table at once, and the end of the reply that Feed adds then
    // completes the query.
    Feed(&d, {Echo(echo) + std::string("Sites:0:")});
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].code, 0);
    EXPECT_EQ(g_done[0].doc, kDoc);
    // Period and flags A are taken over from the echo rather than compared, so the object ends up
    // with the service's values.
    EXPECT_EQ(d.m_request.start, 1700000000);
    EXPECT_EQ(d.m_request.end, 1700003600);
    EXPECT_EQ(d.m_request.flagsA, 0x7u);
    EXPECT_EQ(d.m_siteCount, 0);
}

TEST_F(ReportDataTest, EchoMismatchesAreMalformed) {
    struct Case {
        const char* what;
        // Each change alters one compared field of an otherwise acceptable echo, so a failure
        // points at that field.
        void (*change)(ReportRequest&);
    } cases[] = {
        {"flags B", [](ReportRequest& r) { r.flagsB ^= 0x400000; }},
        {"filter dimension", [](ReportRequest& r) { r.filterDimension = 4; }},
        {"filter value", [](ReportRequest& r) { r.filterValue = 9; }},
        {"selected node", [](ReportRequest& r) { r.selectedNode = 5; }},
        {"kind", [](ReportRequest& r) { r.reportKind = 1; }},
        {"sub-mode", [](ReportRequest& r) { r.subMode = 1; }},
        {"scheme", [](ReportRequest& r) { r.colorScheme = 2; }},
        {"arrangement", [](ReportRequest& r) { r.arrangement = 2; }},
        {"period", [](ReportRequest& r) { r.comparisonPeriod = 1; }},
        {"date", [](ReportRequest& r) { r.comparisonDate = 77; }},
        {"id count", [](ReportRequest& r) { uint32_t ids[] = {1, 2}; r.SetIds(ids, 2); }},
    };
    for (const Case& c : cases) {
        g_done.clear();
        // Three ids are sent, so the "id count" case, which echoes two, differs in number.
        ReportRequest sent = SampleRequest(3, 3);
        HeadOnlyData d;
        d.Init(sent, kDoc);
        ReportRequest echo = sent;
        c.change(echo);
        Feed(&d, {Echo(echo) + std::string("Sites:0:")});
        EXPECT_EQ(LastCode(), RC_BAD_RESPONSE) << c.what;
        EXPECT_EQ(g_done.size(), 1u) << c.what;
    }
    // Texts that are no echo at all, or whose ids do not parse.
    struct Bad {
        const char* text;
        // Number of ids in the sent request. It matches the count written in the text, so "2 1000
        // x" fails on its second id and not on the count.
        uint32_t ids;
    } bad[] = {
        {"", 0},
        {"1 2 3", 0},
        {"32817 -3600:0:300 5 d0000 1 0 0 3:0:1 -1 0 0 10 0 2 1000 x", 2},
        {"32817 -3600:0:300 5 d0000 1 0 0 3:0:1 -1 0 0 10 0 2 1000 1001x", 2},
        {"32817 -3600:0:300 5 d0000 1 0 0 3:0:1 -1 0 0 10 0 0 junk", 0},
    };
    for (const Bad& b : bad) {
        g_done.clear();
        HeadOnlyData d;
        d.Init(SampleRequest(3, b.ids), kDoc);
        Feed(&d, {Z(b.text) + std::string("Sites:0:")});
        EXPECT_EQ(LastCode(), RC_BAD_RESPONSE) << b.text;
    }
}

TEST_F(ReportDataTest, EchoIdsGoOnInLaterTextsAndFrames) {
    ReportRequest sent = SampleRequest(3, 300);
    HeadOnlyData d;
    d.Init(sent, kDoc);
    // The head alone in the first text, ids spread over later texts and frames.
    std::string head = FormatRequestHead(sent);
    // The head carries the id count but none of the ids, so the parser has to keep waiting for 300
    // of them.
    std::string frame1 = Z(head.c_str());
    std::string ids1, ids2;
    // The first 120 ids go into a second text of frame one, the other 180 into frame two. Each has
    // a leading space, as in an unbroken echo.
    for (uint32_t i = 0; i < 300; ++i)
        (i < 120 ? ids1 : ids2) += " " + std::to_string(sent.ids[i]);
    frame1 += Z(ids1.c_str());
    std::string frame2 = Z(ids2.c_str()) + std::string("Sites:0:");
    Feed(&d, {frame1, frame2});
    EXPECT_EQ(LastCode(), 0);
    EXPECT_EQ(g_done.size(), 1u);
}

TEST_F(ReportDataTest, EchoContinuationIsNotTakenAsNewEcho) {
    // The first text ends right after the head: no id read yet. The next text's ids must not be
    // parsed as a fresh request text.
    ReportRequest sent = SampleRequest(3, 2);
    HeadOnlyData d;
    d.Init(sent, kDoc);
    std::string head = FormatRequestHead(sent);
    // The second text starts with numbers just as an echo does, so only the remembered parse state
    // tells the two apart.
    Feed(&d, {Z(head.c_str()), Z(" 1000 1001") + std::string("Sites:0:")});
    EXPECT_EQ(LastCode(), 0);
}

TEST_F(ReportDataTest, ReplyEndsInsideTheHead) {
    ReportRequest sent = SampleRequest(3, 2);
    std::string head = FormatRequestHead(sent);
    // Four places to stop: before any data, after the head with its ids missing, after the whole
    // echo, and after the first of two announced nodes.
    for (const std::vector<std::string>& frames :
         {std::vector<std::string>{}, {Z(head.c_str())}, {Echo(sent)}, {Echo(sent) + std::string("Sites:2:") +
                                                                         Z("alpha") + "5:10.0.0.1::1:"}}) {
        g_done.clear();
        HeadOnlyData d;
        d.Init(sent, kDoc);
        // None of these frames may finish the query; the result comes with the end of the reply
        // that Feed sends last.
        Feed(&d, frames);
        EXPECT_EQ(LastCode(), RC_INCOMPLETE) << frames.size();
    }
}

TEST_F(ReportDataTest, ExtraDataAfterCompleteHead) {
    ReportRequest sent = SampleRequest(3);
    HeadOnlyData d;
    d.Init(sent, kDoc);
    // The head is complete at "Sites:0:", and the "R" after it is not padding.
    Feed(&d, {Echo(sent) + std::string("Sites:0:") + "Rows:1:"});
    EXPECT_EQ(LastCode(), RC_EXTRA_DATA);
}

TEST_F(ReportDataTest, ErrorReplies) {
    struct Case {
        // A std::string, so that the NUL added by Z is part of the payload and its absence in
        // "Error:6" can be tested.
        std::string payload;
        int code;
    } cases[] = {
        {Z("Error:14"), 20},  // hexadecimal
        {Z("Error:13"), 19},
        {"Error:6", 6},       // the end of the payload ends the token
        {Z("Error"), RC_BAD_RESPONSE},
        {Z("Error:"), RC_BAD_RESPONSE},
        {Z("Error:zz"), RC_BAD_RESPONSE},
        {Z("Error:0"), RC_SERVER_ERROR},   // never success
        {Z("Error:12"), RC_SERVER_ERROR},  // 18: nobody cancelled
        {Z("Error:FFFFFFFF"), -1},
    };
    for (const Case& c : cases) {
        g_done.clear();
        HeadOnlyData d;
        d.Init(SampleRequest(3), kDoc);
        std::vector<char> bytes(c.payload.begin(), c.payload.end());
        // An error reply ends the query at its first frame, although more = 1 says that data may
        // follow.
        EXPECT_EQ(d.ParseFrame(bytes.data(), unsigned(bytes.size()), 1), 0);
        ASSERT_EQ(g_done.size(), 1u) << c.payload;
        EXPECT_EQ(g_done[0].code, c.code) << c.payload;
    }
    // The code is read only from the payload: a short "Error" frame followed by memory that
    // happens to hold digits gives 12.
    char buffer[16] = "Error:14";
    // The lengths cut the text to "Error", "Error:" and "Error:1". The last gives 1, not 20,
    // though the next byte in memory is a 4.
    EXPECT_EQ(ErrorReplyCode(buffer, 5), RC_BAD_RESPONSE);
    EXPECT_EQ(ErrorReplyCode(buffer, 6), RC_BAD_RESPONSE);
    EXPECT_EQ(ErrorReplyCode(buffer, 7), 1);
    EXPECT_EQ(GetRequestErrorText(-1), "Unknown error");
}

TEST_F(ReportDataTest, NodeTableEntries) {
    ReportRequest sent = SampleRequest(3);
    HeadOnlyData d;
    d.Init(sent, kDoc);
    // A name ends at its NUL and the other fields at a colon, so a name may itself hold colons and
    // other separators. Id and category are hexadecimal, the address is dotted decimal, and the
    // MAC may be empty.
    std::string table = std::string("Sites:4:") +
        Z("alice") + "5:192.168.1.20:0011223344AA:3:" +
        Z("Sitescope, = ; > : fine") + "FFFFFFF6:255.0.2.255::7F:" +
        Z("alias of alice") + "10005:0.0.0.0::100:" +
        Z(std::string(80, 'x').c_str()) + "FFFFFFF5:1.2.3.4::2:";
    Feed(&d, {Echo(sent) + table});
    ASSERT_EQ(LastCode(), 0);
    ASSERT_EQ(d.m_siteCount, 4);
    ASSERT_EQ(d.m_sitesRead, 4);
    const SiteNode& a = d.m_sites[0];
    EXPECT_EQ(a.id, 5);
    EXPECT_STREQ(a.name, "alice");
    const unsigned char addr[4] = {192, 168, 1, 20};
    // Compared as bytes: the address lies in memory in its written order, 192 first, whatever the
    // machine's byte order.
    EXPECT_EQ(std::memcmp(&a.ipAddress, addr, 4), 0);
    const unsigned char mac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0xAA};
    EXPECT_EQ(std::memcmp(a.mac, mac, 6), 0);
    EXPECT_EQ(a.category, 3);
    const SiteNode& s = d.m_sites[1];
    // Ids are signed 32-bit values, so FFFFFFF6 reads as -10.
    EXPECT_EQ(s.id, -10);
    EXPECT_STREQ(s.name, "Sitescope, = ; > : fine");
    const unsigned char edges[4] = {255, 0, 2, 255};
    EXPECT_EQ(std::memcmp(&s.ipAddress, edges, 4), 0);
    const unsigned char zero[6] = {};
    // An empty MAC field leaves six zero bytes and is not an error.
    EXPECT_EQ(std::memcmp(s.mac, zero, 6), 0);
    EXPECT_EQ(s.category, 0x7F);
    EXPECT_EQ(d.m_sites[2].category, 0);  // low byte of 0x100
    // The 80-character name is cut to 63 characters plus the terminator.
    EXPECT_EQ(std::strlen(d.m_sites[3].name), 63u);
    // Exact and alias lookups.
    EXPECT_EQ(d.FindSite(5), &d.m_sites[0]);
    // FindSite compares the whole id, so 0x10005 and 5 remain two different nodes.
    EXPECT_EQ(d.FindSite(0x10005), &d.m_sites[2]);
    EXPECT_EQ(d.FindSite(-10), &d.m_sites[1]);
    EXPECT_EQ(d.FindSite(6), nullptr);
    EXPECT_EQ(d.FindSiteAlias(5), &d.m_sites[2]);  // the later entry replaced alice
    // 0x20005 is not in the table; the alias lookup goes by the low 16 bits, which are 5.
    EXPECT_EQ(d.FindSiteAlias(0x20005), &d.m_sites[2]);
    EXPECT_EQ(d.FindSiteAlias(-11), &d.m_sites[3]);
    EXPECT_EQ(d.FindSiteAlias(0xFFF6), nullptr);  // -10's low bits, but -10 is a site
    // The index is the position in m_sites, and a null node gives -1.
    EXPECT_EQ(d.SiteIndex(&d.m_sites[3]), 3);
    EXPECT_EQ(d.SiteIndex(nullptr), -1);
}

TEST_F(ReportDataTest, MalformedNodeTables) {
    ReportRequest sent = SampleRequest(3);
    struct Case {
        const char* what;
        // An entry must be whole within its frame: one cut in the middle is malformed, whereas
        // whole entries short of the announced count are merely incomplete. Unlike in an error
        // reply, the end of the frame does not end a field, so "Sites:2" has no valid count. An
        // address needs exactly four parts of 0 to 255; inet_addr would accept 10.0.1 as 10.0.0.1.
        // A node may be named "Sites", so only the header after it counts as extra data.
        std::string table;
        int code;
    } cases[] = {
        {"no header", Z("Rows:0:"), RC_BAD_RESPONSE},
        {"count missing", std::string("Sites:"), RC_BAD_RESPONSE},
        {"count not hex", std::string("Sites:zz:"), RC_BAD_RESPONSE},
        {"count cut", "Sites:2", RC_BAD_RESPONSE},
        {"MAC of 11 digits", std::string("Sites:1:") + Z("a") + "5:1.2.3.4:00112233445:1:", RC_BAD_RESPONSE},
        {"MAC not hex", std::string("Sites:1:") + Z("a") + "5:1.2.3.4:00112233445X:1:", RC_BAD_RESPONSE},
        {"name without NUL", std::string("Sites:1:") + "abc", RC_BAD_RESPONSE},
        {"id missing", std::string("Sites:1:") + Z("a") + ":", RC_BAD_RESPONSE},
        {"category cut", std::string("Sites:1:") + Z("a") + "5:1.2.3.4::1", RC_BAD_RESPONSE},
        {"address empty", std::string("Sites:1:") + Z("a") + "5:::1:", RC_BAD_RESPONSE},
        {"address a host name", std::string("Sites:1:") + Z("a") + "5:gateway::1:", RC_BAD_RESPONSE},
        {"address of three parts", std::string("Sites:1:") + Z("a") + "5:10.0.1::1:", RC_BAD_RESPONSE},
        {"address of five parts", std::string("Sites:1:") + Z("a") + "5:10.0.0.1.2::1:", RC_BAD_RESPONSE},
        {"address with a blank part", std::string("Sites:1:") + Z("a") + "5:10..0.1::1:", RC_BAD_RESPONSE},
        {"address part above 255", std::string("Sites:1:") + Z("a") + "5:256.1.1.1::1:", RC_BAD_RESPONSE},
        {"last address part above 255", std::string("Sites:1:") + Z("a") + "5:1.1.1.4096::1:", RC_BAD_RESPONSE},
        {"second header", std::string("Sites:1:") + Z("Sites") + "5:1.2.3.4::1:" + "Sites:0:", RC_EXTRA_DATA},
        {"count too large", std::string("Sites:FFFFFFFF:"), RC_NO_MEMORY},
    };
    for (const Case& c : cases) {
        g_done.clear();
        HeadOnlyData d;
        d.Init(sent, kDoc);
        Feed(&d, {Echo(sent) + c.table});
        EXPECT_EQ(LastCode(), c.code) << c.what;
        // A malformed table is told once, even if the end of the reply follows.
        EXPECT_EQ(g_done.size(), 1u) << c.what;
    }
}

TEST_F(ReportDataTest, MailKindHasNoNodeTable) {
    ReportRequest sent = SampleRequest(14);
    HeadOnlyData d;
    // Has to be set before the first frame; with the table expected, this reply would end as
    // incomplete.
    d.m_withTable = false;
    d.Init(sent, kDoc);
    Feed(&d, {Echo(sent)});
    EXPECT_EQ(LastCode(), 0);
}

TEST_F(ReportDataTest, DocumentMayDeleteTheDataWhenTold) {
    // The completion comes after Parse has returned; deleting there is safe (ASan watches).
    ReportRequest sent = SampleRequest(3);
    // On the heap, because the hook deletes it.
    auto* d = new HeadOnlyData;
    d->Init(sent, kDoc);
    g_deleteOnComplete = true;
    // The junk makes Parse fail inside the call, which is the moment when an early deletion would
    // pull the object from under it.
    std::string frame = Echo(sent) + std::string("Sites:0:") + "junk:";
    std::vector<char> bytes(frame.begin(), frame.end());
    // The return value must not depend on the object, which is gone by now; d is not used after
    // this line.
    EXPECT_EQ(d->ParseFrame(bytes.data(), unsigned(bytes.size()), 1), 0);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].code, RC_EXTRA_DATA);
}

TEST_F(ReportDataTest, DeletedUnfinishedTellsWithoutDocument) {
    auto* d = new HeadOnlyData;
    d->Init(SampleRequest(3), kDoc);
    delete d;
    ASSERT_EQ(g_done.size(), 1u);
    // Init was given kDoc, yet the destructor tells the hook with no document, which also keeps
    // RecordCompletion from deleting the object a second time.
    EXPECT_EQ(g_done[0].doc, nullptr);
    // 10057 is WSAENOTCONN in Winsock.
    EXPECT_EQ(g_done[0].code, 10057);
}

namespace {
// Does no input or output. alive shows whether the query destroys the connections it owns, and
// drains shows whether polling reaches them.
struct FakeConnection : ReportConnection {
    static int drains;
    static int alive;
    FakeConnection() { ++alive; }
    ~FakeConnection() override { --alive; }
    void Drain() override { ++drains; }
};
int FakeConnection::drains = 0;
int FakeConnection::alive = 0;
}  // namespace

TEST_F(ReportDataTest, StartCountsAndPolls) {
    g_openReportConnection = [](DVGReportData*) -> ReportConnection* { return new FakeConnection; };
    int before = g_runningReports;
    {
        HeadOnlyData d;
        d.Init(SampleRequest(3), kDoc);
        // 1 means started: the running count has gone up and the query now owns the connection.
        EXPECT_EQ(d.Start(), 1);
        EXPECT_EQ(g_runningReports, before + 1);
        EXPECT_EQ(FakeConnection::alive, 1);
        d.Poll();
        EXPECT_EQ(FakeConnection::drains, 1);
        // A second start replaces the connection.
        EXPECT_EQ(d.Start(), 1);
        // Still 1 and not 2, so the first connection was destroyed when the second took its place.
        EXPECT_EQ(FakeConnection::alive, 1);
        d.m_finished = 1;
    }
    // Leaving the block destroyed the query and its connection with it.
    EXPECT_EQ(FakeConnection::alive, 0);
    // The counter is process-wide; it is put back for the tests that follow.
    g_runningReports = before;
}

namespace {
uint64_t g_fakeNowMs = 0;
// Stands in for the report clock, so minutes of silence pass without waiting.
uint64_t FakeClockMs() { return g_fakeNowMs; }
}  // namespace

TEST_F(ReportDataTest, SilentServiceEndsTheQueryAsLost) {
    g_openReportConnection = [](DVGReportData*) -> ReportConnection* { return new FakeConnection; };
    // Kept so that the real clock can be put back at the end.
    uint64_t (*clock)() = g_reportClockMs;
    g_reportClockMs = FakeClockMs;
    g_fakeNowMs = 5000;
    int before = g_runningReports;
    HeadOnlyData d;
    d.Init(SampleRequest(3), kDoc);
    ASSERT_EQ(d.Start(), 1);
    // Frames keep the query alive; the limit counts from the last one.
    g_fakeNowMs += g_reportSilenceLimitMs - 1;
    d.Poll();
    EXPECT_TRUE(g_done.empty());
    // The echo alone leaves the node table outstanding, so this frame counts as a sign of life
    // without finishing the query.
    std::string echo = Echo(SampleRequest(3));
    std::vector<char> frame(echo.begin(), echo.end());
    d.ParseFrame(frame.data(), unsigned(frame.size()), 1);
    // Now almost two limits after Start but only limit - 1 after the frame, which shows that the
    // frame restarted the count.
    g_fakeNowMs += g_reportSilenceLimitMs - 1;
    d.Poll();
    EXPECT_TRUE(g_done.empty()) << "heard from within the limit";
    EXPECT_EQ(FakeConnection::alive, 1);
    // Silence now equals the limit exactly, and that is already enough to end the query.
    g_fakeNowMs += 1;
    d.Poll();
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].code, RC_CONNECTION_LOST);
    EXPECT_EQ(g_done[0].data, &d);
    EXPECT_EQ(FakeConnection::alive, 0) << "the silent connection is closed";
    // Even a much longer silence must not bring a second completion once the query is finished.
    g_fakeNowMs += 10 * g_reportSilenceLimitMs;
    d.Poll();
    EXPECT_EQ(g_done.size(), 1u) << "told once";

    // The document may delete the query when it is told.
    auto* e = new HeadOnlyData;
    e->Init(SampleRequest(3), kDoc);
    ASSERT_EQ(e->Start(), 1);
    g_fakeNowMs += g_reportSilenceLimitMs;
    g_deleteOnComplete = true;
    // The hook deletes e inside Poll, so Poll may not touch its members after telling; the
    // connection count below shows that the deletion also closed the connection.
    e->Poll();
    EXPECT_EQ(g_done.size(), 2u);
    EXPECT_EQ(FakeConnection::alive, 0);
    g_reportClockMs = clock;
    g_runningReports = before;
}

TEST_F(ReportDataTest, StartThatFailsAtOnceToldBeforeReturn) {
    // Unresolvable name: the connection reports 11001 and is not made.
    g_openReportConnection = [](DVGReportData* owner) -> ReportConnection* {
        // The owner is finished from within the opener, so the completion reaches the hook while
        // Start is still running.
        owner->Finish(kSocketHostNotFound);
        return nullptr;
    };
    int before = g_runningReports;
    HeadOnlyData d;
    d.Init(SampleRequest(3), kDoc);
    // 0 although a completion was told: a caller must not take 0 to mean that the hook stayed
    // silent.
    EXPECT_EQ(d.Start(), 0);
    ASSERT_EQ(g_done.size(), 1u);
    EXPECT_EQ(g_done[0].code, kSocketHostNotFound);
    // The document deleting the object when told must not break Start either.
    auto* e = new HeadOnlyData;
    e->Init(SampleRequest(3), kDoc);
    g_deleteOnComplete = true;
    // e no longer exists when Start returns, so the result has to come from something other than
    // its members.
    EXPECT_EQ(e->Start(), 0);
    EXPECT_EQ(g_done.size(), 2u);
    g_runningReports = before;
}

TEST(ReplyTokens, Numbers) {
    struct Case {
        const char* text;
        // The limit is on value, not length: twelve digits with leading zeros pass, while
        // hexadecimal 100000000 is 2^32 and does not fit. The same text is fine in decimal, where
        // 4294967296 is the first value refused. Leading blanks are skipped; a trailing blank, a
        // sign or an empty text is refused.
        bool hexOk;
        uint32_t hex;
        bool decOk;
        uint32_t dec;
    } cases[] = {
        {"0", true, 0, true, 0},
        {"ff", true, 255, false, 0},
        {"FFFFFFFF", true, 0xFFFFFFFF, false, 0},
        {"100000000", false, 0, true, 100000000},
        {"4294967295", false, 0, true, 4294967295u},
        {"4294967296", false, 0, false, 0},
        {"000000000001", true, 1, true, 1},
        {"  12", true, 0x12, true, 12},
        {"", false, 0, false, 0},
        {"-1", false, 0, false, 0},
        {"12 ", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        uint32_t v = 0;
        EXPECT_EQ(ParseHex32(c.text, int(std::strlen(c.text)), v), c.hexOk) << c.text;
        // The output is checked only on success; nothing is expected of it after a refusal.
        if (c.hexOk) {
            EXPECT_EQ(v, c.hex) << c.text;
        }
        EXPECT_EQ(ParseDecimal32(c.text, int(std::strlen(c.text)), v), c.decOk) << c.text;
        if (c.decOk) {
            EXPECT_EQ(v, c.dec) << c.text;
        }
    }
    uint64_t big = 0;
    // Sixteen F digits are the largest 64-bit value; the seventeen-digit number below is 2^64, one
    // more.
    EXPECT_TRUE(ParseHex64("FFFFFFFFFFFFFFFF", 16, big));
    EXPECT_EQ(big, ~0ull);
    EXPECT_FALSE(ParseHex64("10000000000000000", 17, big));
}

TEST(ReplyTokens, TextsStayInsideTheFrame) {
    // Built from single characters so that no NUL follows "cd", as it would in a string literal.
    char frame[] = {'a', 'b', 0, 'c', 'd'};
    char* cursor = frame;
    int remaining = 5;
    EXPECT_STREQ(NextText(cursor, remaining), "ab");
    // "ab" and its NUL take three of the five bytes.
    EXPECT_EQ(remaining, 2);
    EXPECT_EQ(NextText(cursor, remaining), nullptr);  // "cd" has no NUL within the frame
    // A failed read uses nothing up, so the unfinished text is still there for the caller to
    // judge.
    EXPECT_EQ(remaining, 2);
}
