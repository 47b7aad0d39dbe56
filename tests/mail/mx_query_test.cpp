// The MX query against a real name server (dnsmasq on 127.0.0.1:53), scripted name servers on
// other loopback addresses, and the name-server list in the test prefix's registry; then the
// whole road of a mail: exchangers found by the name server, the mail delivered to them.
#include <gtest/gtest.h>

#include <algorithm>

#include "mail/dns_message.h"
#include "mail/win/mx_query.h"
#include "mail/win/smtp.h"
#include "tests/mail/dns_reply_builder.h"
#include "tests/mail/win_test_support.h"

using namespace mailtest;

namespace {

::testing::Environment* const winsock = ::testing::AddGlobalTestEnvironment(new WinsockEnvironment);

// Each platform keeps its name servers in a value of the same name under a different key, so a
// test can fill one without touching the other.
const char kNtKey[] = "System\\CurrentControlSet\\Services\\Tcpip\\Parameters";
const char k9xKey[] = "System\\CurrentControlSet\\Services\\VxD\\MSTCP";

// Sets NameServer under a key for the test's duration and puts the old value back.
class NameServerValue {
public:
    // A null value removes NameServer, while "" stores an empty string; the tests treat these as
    // two cases. The old data is kept with the size the registry gave, its end mark included, so
    // the destructor can write it back unchanged.
    NameServerValue(const char* key, const char* value) : key_(key) {
        HKEY h;
        RegCreateKeyExA(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &h, nullptr);
        char old[512];
        DWORD size = sizeof old, type = 0;
        had_ = RegQueryValueExA(h, "NameServer", nullptr, &type, reinterpret_cast<BYTE*>(old), &size) ==
               ERROR_SUCCESS;
        if (had_) old_.assign(old, size);
        if (value)
            RegSetValueExA(h, "NameServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>(strlen(value) + 1));
        else
            RegDeleteValueA(h, "NameServer");
        RegCloseKey(h);
    }
    // Runs at the end of the scope, also when an ASSERT leaves the test early, so the next test
    // finds the machine's own list again. A value that was absent before is deleted, not left
    // empty.
    ~NameServerValue() {
        HKEY h;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_, 0, KEY_ALL_ACCESS, &h) != ERROR_SUCCESS) return;
        if (had_)
            RegSetValueExA(h, "NameServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.data()),
                           static_cast<DWORD>(old_.size()));
        else
            RegDeleteValueA(h, "NameServer");
        RegCloseKey(h);
    }

private:
    // Only the pointer is held, so the key's text must outlive the object; the two key constants
    // do.
    const char* key_;
    bool had_ = false;
    std::string old_;
};

// The queries that the scripted name servers (127.0.53.1 to 127.0.53.5) logged for a name.
struct LoggedQuery {
    std::string server;
    uint16_t id;
    std::vector<uint8_t> bytes;
};

// Each log entry is four words: server, id in hex, name and the query's bytes in hex. Entries come
// back in the order they were logged, and an unreadable log gives an empty list. The log is not
// cleared here, so callers either ask for a name used just once or compare with a count taken
// before.
std::vector<LoggedQuery> QueriesFor(const std::string& qname) {
    std::vector<LoggedQuery> out;
    std::string log;
    if (!ReadWholeFile(WinePath(PeersDir() + "/dns_queries.log"), log)) return out;
    std::istringstream lines(log);
    for (std::string server, id, name, hex; lines >> server >> id >> name >> hex;) {
        if (name != qname) continue;
        LoggedQuery q{server, static_cast<uint16_t>(std::stoul(id, nullptr, 16)), {}};
        // Two hex digits make one byte, so "0100" gives 0x01 and 0x00; a single digit left at the
        // end is dropped.
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            q.bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        out.push_back(q);
    }
    return out;
}

// The process id and tick count keep a name from matching queries logged by another run. The "x"
// between them keeps 12 and 34 apart from 123 and 4.
std::string UniqueDomain(const char* first) {
    return std::string(first) + std::to_string(GetCurrentProcessId()) + "x" +
           std::to_string(GetTickCount()) + ".mail.test";
}

// Deliberately not alphabetical: tests compare this list unsorted to prove that the answer's order
// is kept. The dnsmasq list below is in sorted order, since it is compared with a sorted result.
const std::vector<std::string> kScripted = {"third.mail.test", "first.mail.test", "second.mail.test"};
const std::vector<std::string> kDnsmasq = {"mx1.mail.test", "mx2.mail.test", "mx3.mail.test"};

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST(DnsServers, ReadTheRegistryListOfEachPlatform) {
    std::vector<uint32_t> servers;
    {
        NameServerValue nt(kNtKey, "127.0.0.1 127.0.53.2");
        EXPECT_EQ(GetDnsServers(servers), 2);  // Wine reports Windows NT
        EXPECT_EQ(servers, (std::vector<uint32_t>{0x7F000001, 0x7F003502}));
        EXPECT_EQ(GetDnsServers(servers, VER_PLATFORM_WIN32_NT), 2);
        EXPECT_EQ(GetDnsServers(servers, 3), -1);  // another platform has no list
    }
    {
        NameServerValue nt9x(k9xKey, "127.0.53.1,127.0.0.1");
        EXPECT_EQ(GetDnsServers(servers, VER_PLATFORM_WIN32_WINDOWS), 2);
        EXPECT_EQ(servers, (std::vector<uint32_t>{0x7F003501, 0x7F000001}));
    }
    // The cast gives the braced list one element type, which nullptr beside string literals would
    // not. No value, an empty one, blanks and text without an address must all give -1, and the MX
    // query passes that on, which sets "no server to ask" apart from the 0 of "asked, but no
    // names".
    for (const char* value : {static_cast<const char*>(nullptr), "", "   ", "not-an-address"}) {
        NameServerValue nt(kNtKey, value);
        EXPECT_EQ(GetDnsServers(servers), -1) << (value ? value : "(none)");
        std::vector<std::string> hosts;
        EXPECT_EQ(QueryMxHosts("mail.test", hosts), -1);
        EXPECT_TRUE(hosts.empty());
    }
    // A value of 300 characters is refused as a whole, not cut and read in part.
    std::string tooLong(300, '1');
    NameServerValue nt(kNtKey, tooLong.c_str());
    EXPECT_EQ(GetDnsServers(servers), -1);
}

// The Windows 95/98 list, read by a process for which Wine reports Windows 98.
TEST(DnsServers, AWindows98ProcessReadsTheVxdList) {
    // Wine looks up this key by the program's file name, so only the probe process sees Windows 98
    // and this test process stays on NT.
    const char kAppKey[] = "Software\\Wine\\AppDefaults\\mail_probe.exe";
    HKEY app;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &app,
                              nullptr), ERROR_SUCCESS);
    // Size 6 is the five characters of "win98" and the end mark.
    RegSetValueExA(app, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
    RegCloseKey(app);
    std::string output;
    int code = -1;
    {
        // The two keys hold different lists, so the probe's output shows which one it read.
        NameServerValue nt(kNtKey, "127.0.0.9");
        NameServerValue vxd(k9xKey, "127.0.53.1,127.0.0.1");
        Probe probe;
        ASSERT_TRUE(probe.Start("dns"));
        code = probe.Wait();
        output = probe.Output();
    }
    // Must go before the second probe starts, or that one would be told Windows 98 as well. The
    // second probe then reports platform 2 and reads the NT list although nothing else about it
    // differs.
    RegDeleteKeyA(HKEY_CURRENT_USER, kAppKey);
    EXPECT_EQ(output, "platform 1 servers 2 127.0.53.1 127.0.0.1\r\n");
    EXPECT_EQ(code, 2);

    NameServerValue nt(kNtKey, "127.0.0.9");
    Probe nt4;
    ASSERT_TRUE(nt4.Start("dns"));
    EXPECT_EQ(nt4.Wait(), 1);
    EXPECT_EQ(nt4.Output(), "platform 2 servers 1 127.0.0.9\r\n");
}

TEST(MxQuery, ARealNameServerGivesTheExchangers) {
    MAIL_NEEDS_PEERS();
    NameServerValue nt(kNtKey, "127.0.0.1");
    std::vector<std::string> hosts;
    // The count comes back as the return value and the names in hosts. Order is not checked for
    // this domain, hence the sort; the two domains after it are compared as answered.
    ASSERT_EQ(QueryMxHosts("mail.test", hosts), 3);
    EXPECT_EQ(Sorted(hosts), kDnsmasq);
    // The answer order that senders of the exchangers' tests rely on.
    ASSERT_EQ(QueryMxHosts("refusing.test", hosts), 3);
    EXPECT_EQ(hosts, (std::vector<std::string>{"ex1.refusing.test", "ex2.refusing.test",
                                               "ex3.refusing.test"}));
    ASSERT_EQ(QueryMxHosts("silent.test", hosts), 2);
    EXPECT_EQ(hosts, (std::vector<std::string>{"ok.silent.test", "silent.silent.test"}));
    // A name error from the only server: none.
    EXPECT_EQ(QueryMxHosts("missing.mail.test", hosts), 0);
    // The list still held the names of silent.test before the call, so this also proves that a
    // query without a result clears it.
    EXPECT_TRUE(hosts.empty());
    EXPECT_EQ(QueryMxHosts("bad domain", hosts), 0);
}

TEST(MxQuery, ServersAreAskedInTheListedOrderUntilOneGivesNames) {
    MAIL_NEEDS_PEERS();
    // The first two servers give no names for this domain and the third does, so the query must
    // stop there. dnsmasq stands last and writes nothing to the scripted servers' log; the
    // scripted names in the result show that the answer was not its own.
    NameServerValue nt(kNtKey, "127.0.53.1 127.0.53.5 127.0.53.2 127.0.0.1");
    std::string domain = UniqueDomain("order");
    std::vector<std::string> hosts;
    ASSERT_EQ(QueryMxHosts(domain.c_str(), hosts), 3);
    EXPECT_EQ(hosts, kScripted);  // in answer order
    std::vector<LoggedQuery> queries = QueriesFor(domain);
    std::vector<std::string> servers;
    for (const LoggedQuery& q : queries) servers.push_back(q.server);
    EXPECT_EQ(servers, (std::vector<std::string>{"127.0.53.1", "127.0.53.5", "127.0.53.2"}));
    // The query: n + 17 bytes, recursion desired, one MX question for the domain.
    std::string labels;
    EncodeDnsName(domain, labels);
    ASSERT_EQ(queries.size(), 3u);
    // The id is taken from the log, as the test cannot know it beforehand; everything else in the
    // query must match byte for byte.
    EXPECT_EQ(queries[2].bytes, BuildMxQuery(labels, queries[2].id));
    // The sum equals labels.size() + 16: 12 bytes of DNS header before the encoded name, then 2
    // bytes of type and 2 of class after it.
    EXPECT_EQ(queries[2].bytes.size(), labels.size() - 1 + 17);
}

TEST(MxQuery, ANameErrorFromTheRealServerMovesOnToTheNext) {
    MAIL_NEEDS_PEERS();
    // The real server knows no such domain, and its name error must not end the search while
    // another server is listed.
    NameServerValue nt(kNtKey, "127.0.0.1 127.0.53.2");
    std::vector<std::string> hosts;
    EXPECT_EQ(QueryMxHosts("elsewhere.test", hosts), 3);  // NXDOMAIN from dnsmasq first
    EXPECT_EQ(hosts, kScripted);
}

TEST(MxQuery, ASilentServerIsLeftAfterTenSeconds) {
    MAIL_NEEDS_PEERS();
    NameServerValue nt(kNtKey, "127.0.53.3 127.0.0.1");
    // Other tests may have logged queries for this domain, so the count before is taken as the
    // base. One more entry afterwards means that the silent server was asked once and not again;
    // the second server, dnsmasq, does not appear in this log.
    size_t asked = QueriesFor("mail.test").size();
    std::vector<std::string> hosts;
    EXPECT_EQ(QueryMxHosts("mail.test", hosts), 3);
    EXPECT_EQ(Sorted(hosts), kDnsmasq);  // from the second server, after the first said nothing
    std::vector<LoggedQuery> queries = QueriesFor("mail.test");
    ASSERT_EQ(queries.size(), asked + 1);
    EXPECT_EQ(queries.back().server, "127.0.53.3");
}

TEST(MxQuery, MalformedRepliesAreRefusedWithoutHarm) {
    MAIL_NEEDS_PEERS();
    // 127.0.53.4 breaks its reply as the first label asks; 127.0.53.5 then answers with none.
    struct Case {
        const char* first;
        // An empty list also says that the query had to move on to the second server, which the
        // last check in the loop relies on.
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"loop", {}},
        {"forward", {}},
        {"short", {"kept.mail.test"}},
        {"wrongtype", {}},
        {"label", {}},
        {"header", {}},
        {"wrongid", {"good.mail.test"}},
        {"wrongq", {"good.mail.test"}},
        {"big", {"good.mail.test"}},
        {"servfail", {}},
    };
    // The broken server comes first. For "short" a name survives from the damaged reply, and for
    // "wrongid", "wrongq" and "big" a good name still comes from this same server, so the second
    // must not be asked.
    NameServerValue nt(kNtKey, "127.0.53.4 127.0.53.5");
    for (const Case& c : cases) {
        std::string domain = std::string(c.first) + ".bad.test";
        std::vector<std::string> hosts;
        int n = QueryMxHosts(domain.c_str(), hosts);
        EXPECT_EQ(hosts, c.want) << c.first;
        EXPECT_EQ(n, static_cast<int>(c.want.size())) << c.first;
        // A refused reply moves on to the next server; a taken one ends the query.
        std::vector<std::string> servers;
        for (const LoggedQuery& q : QueriesFor(domain)) servers.push_back(q.server);
        // Just the last entry is compared: these domains are fixed, so the log may hold queries
        // from earlier runs ahead of this one's.
        EXPECT_EQ(servers.back(), c.want.empty() ? "127.0.53.5" : "127.0.53.4") << c.first;
    }
}

// The road of a feedback mail: the recipient's domain's exchanger from the name server, its
// address from the name server, the mail delivered there.
TEST(MailRoad, TheMailReachesTheExchangerThatTheNameServerNames) {
    MAIL_NEEDS_PEERS();
    NameServerValue nt(kNtKey, "127.0.0.1");
    std::vector<std::string> hosts;
    ASSERT_EQ(QueryMxHosts("sink.test", hosts), 1);
    ASSERT_EQ(hosts[0], "smtp.sink.test");

    const char* dir = std::getenv("DVG_RUN_DIR");
    std::string path = (dir ? WinePath(dir) + "\\" : std::string()) + "road.txt";
    // The tick count makes the recipient distinct, which is how the mail is found again among
    // others in the spool.
    std::string rcpt = "road" + std::to_string(GetTickCount()) + "@sink.test";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // The body holds the raw byte E7 although its header announces quoted-printable, because
        // the encoding is done while sending. The literal is split after \xE7 since a hex escape
        // takes every hex digit that follows, and the "a" would be read as part of it.
        out << "Subject: Vigilox Comments\r\nTo: " << rcpt
            << "\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
               "Content-Transfer-Encoding: quoted-printable\r\n\r\nFound by MX: \xE7" "a marche";
    }
    ResultWindow results;
    CSMTPWndNotify smtp(results.wnd(), kMailResult, 0);
    // The stream and the recipient list are handed over by address and the result arrives later
    // through the window, so both are declared here to live until the test ends.
    std::ifstream mail(path, std::ios::binary);
    std::vector<std::string> recipients = {rcpt};
    smtp.Send(hosts[0].c_str(), 25, &mail, rcpt.c_str(), &recipients);
    ASSERT_EQ(results.Wait(), kSmtpSent) << "error " << smtp.LastError();
    std::string spool = PeersDir() + "/spool";
    bool stored = false;
    // Mails are numbered from 1. A number without .env but with .eml is a mail stored without an
    // envelope and is skipped; with neither file the spool has ended.
    for (int i = 1; i < 10000 && !stored; ++i) {
        std::string env, body;
        if (!ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".env"), env)) {
            if (!ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".eml"), env)) break;
            continue;
        }
        // The line end is part of the search, so a longer address that begins with this one does
        // not match.
        if (env.find("rcpt " + rcpt + "\n") == std::string::npos) continue;
        ASSERT_TRUE(ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".body"), body));
        // The byte is E7 again and no "=" is left at the end: the receiver undid both the escape
        // and the soft break that stands for the missing final line end.
        EXPECT_EQ(body, "Found by MX: \xE7" "a marche");
        stored = true;
    }
    EXPECT_TRUE(stored);
}

}  // namespace
