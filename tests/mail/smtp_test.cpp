// The SMTP client against a real SMTP server (aiosmtpd) and scripted peers on loopback.
#include <gtest/gtest.h>

#include <filesystem>

#include "mail/mail_text.h"
#include "mail/win/smtp.h"
#include "tests/mail/win_test_support.h"

using namespace mailtest;

namespace {

::testing::Environment* const winsock = ::testing::AddGlobalTestEnvironment(new WinsockEnvironment);

// A mail file as the feedback dialog writes it, in the test's own folder.
struct MailFile {
    std::string path;
    std::string headers;
    std::string body;
    MailFile(const std::string& name, const std::string& to, const std::string& typedBody) {
        const char* dir = std::getenv("DVG_RUN_DIR");
        // Without DVG_RUN_DIR the bare name is used, which puts the file in the current directory.
        path = (dir ? WinePath(dir) + "\\" : std::string()) + name;
        // Kept without the blank line that ends a header block, so tests that compare against it
        // add "\r\n" themselves. The date and message id are made once here and must not be made
        // again for a comparison.
        headers = "Date: " + FormatMailDate() + "\r\n" + "From: tester@vigilox.test\r\n" +
                  "Subject: Vigilox Comments\r\n" + "To: " + to + "\r\n" + "Message-ID: <" +
                  MakeMessageId(LocalHostName(100)) + ">\r\n" +
                  "Content-Type: text/plain; charset=iso-8859-1\r\n" +
                  "Content-Transfer-Encoding: quoted-printable\r\n";
        body = typedBody;
        // The stream is local, so it is flushed and closed when the constructor ends, before a
        // test opens the same path for sending. Truncation lets several tests or rounds reuse a
        // name.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << headers << "\r\n" << body;
    }
};

// Gathers the input that mail encoding has to change or protect: ISO-8859-1 bytes above 0x7F, '=',
// spaces before a line end, lines that begin with dots, a line that is a single dot, a
// 300-character line and a last line without a line end.
const std::string kTypedBody =
    "Vigilox v3.1 comments\r\nJos\xE9 M\xFCller\r\nDorvale S.A.\r\n.a line that begins with a dot\r\n"
    "..and two\r\n.\r\ne-mail:tester@vigilox.test\r\nPhone: +41 00 000 00 00\r\nRue de l'\xC9glise 5\r\n"
    "1000 Lausanne\r\nComments:\r\nTr\xE8s bien = tr\xE8s utile, 100%.  \r\n" + std::string(300, 'x') +
    "\r\nlast line typed without a line end";

// The stored mail whose envelope names the recipient, or an empty name.
std::string FindStored(const std::string& recipient) {
    // Mails are numbered from 1 in the spool. A number with an .eml but no readable .env is passed
    // over, and the first number with neither ends the search. The result has no extension, so
    // callers append .eml, .body, .env or .quit.
    std::string spool = PeersDir() + "/spool";
    for (int i = 1; i < 10000; ++i) {
        std::string env;
        if (!ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".env"), env)) {
            if (!ReadWholeFile(WinePath(spool + "/" + std::to_string(i) + ".eml"), env)) break;
            continue;
        }
        // The line feed is part of the search, so a recipient that merely begins with the wanted
        // text does not match.
        if (env.find("rcpt " + recipient + "\n") != std::string::npos)
            return WinePath(spool + "/" + std::to_string(i));
    }
    return std::string();
}

std::string UniqueRecipient(const char* tag) {
    // The process id and tick count keep this run's mail apart from what earlier runs left in the
    // same spool.
    return std::string(tag) + std::to_string(GetCurrentProcessId()) + "." +
           std::to_string(GetTickCount()) + "@vigilox.test";
}

// One conversation with what it needs. The window is declared before smtp because smtp's
// initializer takes its handle; members are destroyed in reverse order, so the window also
// outlives smtp.
struct Delivery {
    ResultWindow results;
    CSMTPWndNotify smtp{results.wnd(), kMailResult, 0};
    std::vector<std::string> recipients;
    std::ifstream mail;

    int SendTo(const char* host, unsigned short port, const MailFile& file, const std::string& rcpt,
               DWORD maxMs = 20000) {
        // Send gets pointers to the recipients and the stream while the outcome comes later as a
        // message, so both are members rather than locals. Two recipients are passed, yet the
        // exact-wire test expects a RCPT TO for the first one alone.
        recipients = {rcpt, "second@vigilox.test"};
        mail.open(file.path, std::ios::binary);
        EXPECT_EQ(smtp.Send(host, port, &mail, "feedback@vigilox.test", &recipients), 1);
        // Gives the posted result code, or -1 when none came within maxMs.
        return results.Wait(maxMs);
    }
};

TEST(Smtp, TheMailArrivesWithItsHeadersAndTheBodyAsTyped) {
    MAIL_NEEDS_PEERS();
    for (const char* host : {"127.0.0.1", "smtp.sink.test"}) {  // dotted, and by a name server
        std::string rcpt = UniqueRecipient("typed");
        MailFile file("REGINFO.TXT", rcpt, kTypedBody);
        Delivery d;
        ASSERT_EQ(d.SendTo(host, 25, file, rcpt), kSmtpSent) << host << " error " << d.smtp.LastError();
        EXPECT_EQ(d.results.results.size(), 1u);
        EXPECT_EQ(d.results.results[0].first, 0u);
        std::string stored = FindStored(rcpt);
        ASSERT_FALSE(stored.empty()) << host;
        std::string eml, body, env, quit;
        ASSERT_TRUE(ReadWholeFile(stored + ".eml", eml));
        ASSERT_TRUE(ReadWholeFile(stored + ".body", body));
        ASSERT_TRUE(ReadWholeFile(stored + ".env", env));
        // The extra 2 bytes take in the blank line, so the header block must arrive byte for byte
        // and end where it did in the file.
        EXPECT_EQ(eml.substr(0, file.headers.size() + 2), file.headers + "\r\n");
        EXPECT_TRUE(body == kTypedBody) << "decoded body differs:\n" << body;
        EXPECT_NE(env.find("from feedback@vigilox.test\n"), std::string::npos) << env;
        // When the local host name is empty, HELO is expected to carry the host string given to
        // Send.
        std::string helo = LocalHostName(80);
        EXPECT_NE(env.find("helo " + (helo.empty() ? std::string(host) : helo) + "\n"), std::string::npos)
            << env;
        // The wire held only 7-bit lines of at most 76 characters.
        for (size_t start = file.headers.size(); start < eml.size();) {
            // The first round starts at the blank line after the headers, so end equals start and
            // the length is 0; the next round begins 2 bytes further on, at the body. A last line
            // without CR LF runs to the end of the text.
            size_t end = eml.find("\r\n", start);
            if (end == std::string::npos) end = eml.size();
            EXPECT_LE(end - start, 76u);
            // Where char is signed, a byte such as 0xE9 is negative and would pass the comparison
            // without the cast.
            for (size_t i = start; i < end; ++i) EXPECT_LT(static_cast<unsigned char>(eml[i]), 0x80);
            start = end + 2;
        }
        // The server may record QUIT after the client has posted its result, so this polls for up
        // to 5 seconds instead of looking once.
        EXPECT_TRUE(PumpUntil([&] { return ReadWholeFile(stored + ".quit", quit); }, 5000))
            << "QUIT followed the mail";
    }
}

// Plays an SMTP server that accepts everything; `afterData` decides what follows the mail.
ScriptedPeer::Script Accepting(std::function<void(PeerConnection&)> afterData = nullptr,
                               const char* greeting = "220 scripted ready\r\n") {
    // The script runs later in the peer's thread, so it captures by value. For greeting that
    // copies just the pointer, which therefore has to point to text that outlives the peer, such
    // as a literal.
    return [=](PeerConnection& c) {
        c.Send(greeting);
        // Returning early makes the peer close the connection, so a client that sends something
        // unexpected meets a hang-up instead of a reply.
        if (c.ReadLine().rfind("HELO ", 0) != 0) return;
        c.Send("250 hello\r\n");
        c.ReadLine();
        c.Send("250 sender ok\r\n");
        c.ReadLine();
        c.Send("250 recipient ok\r\n");
        if (c.ReadLine() != "DATA\r\n") return;
        c.Send("354 go ahead\r\n");
        c.ReadData();
        if (afterData) {
            // No reply to the mail has been sent at this point; afterData has to send it.
            afterData(c);
        } else {
            c.Send("250 queued\r\n");
            c.ReadLine();
            c.Send("221 bye\r\n");
        }
    };
}

TEST(Smtp, CommandsGoOutExactlyAndATwoLineGreetingGivesOneHelo) {
    // Port 0 lets the system pick a free port, which peer.port() reads back. The greeting's first
    // line is a continuation; a client that answered it too would send a second HELO and fail the
    // comparison below.
    ScriptedPeer peer("127.0.0.1", 0, Accepting(nullptr, "220-scripted.test ESMTP\r\n220 ready\r\n"));
    ASSERT_TRUE(peer.ok());
    MailFile file("commands.txt", "first@vigilox.test", "caf\xE9\r\n.dot");
    Delivery d;
    ASSERT_EQ(d.SendTo("127.0.0.1", peer.port(), file, "first@vigilox.test"), kSmtpSent);
    // Received() is filled when the script has ended, so it must not be compared before Finished()
    // holds.
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); }));
    std::string helo = LocalHostName(80);
    if (helo.empty()) helo = "127.0.0.1";
    // The body "caf\xE9\r\n.dot" shows both encodings. Quoted-printable turns 0xE9 into "=E9" and
    // ends the last line with "=", because the typed text had no line end there. SMTP doubles the
    // leading dot, and a line with a single dot then ends the data.
    std::string want = "HELO " + helo + "\r\nMAIL FROM:<feedback@vigilox.test>\r\n"
                       "RCPT TO:<first@vigilox.test>\r\nDATA\r\n" + file.headers + "\r\n" +
                       "caf=E9\r\n..dot=\r\n.\r\nQUIT\r\n";
    EXPECT_EQ(peer.Received(), want);
}

TEST(Smtp, RefusalsFailTheAttempt) {
    struct Case {
        const char* what;
        ScriptedPeer::Script script;
        // Whether the client is expected to say QUIT: true where the server refuses with a reply
        // and then waits for one more line, false after a refused or foreign greeting and after a
        // hang-up.
        bool quit;
    };
    const Case cases[] = {
        {"450 to RCPT TO", [](PeerConnection& c) {
             c.Send("220 hi\r\n"); c.ReadLine(); c.Send("250 a\r\n"); c.ReadLine();
             c.Send("250 b\r\n"); c.ReadLine(); c.Send("450 busy\r\n"); c.ReadLine();
             c.Send("221 bye\r\n"); }, true},
        {"554 greeting", [](PeerConnection& c) { c.Send("554 no service\r\n"); c.ReadToClose(); }, false},
        {"554 at the end of data", Accepting([](PeerConnection& c) {
             c.Send("554 rejected\r\n"); c.ReadLine(); c.Send("221 bye\r\n"); }), true},
        {"closed after DATA", [](PeerConnection& c) {
             // The fourth ReadLine takes the DATA command. The script then ends, so the connection
             // closes without a reply to it.
             c.Send("220 hi\r\n"); c.ReadLine(); c.Send("250 a\r\n"); c.ReadLine();
             c.Send("250 b\r\n"); c.ReadLine(); c.Send("250 c\r\n"); c.ReadLine(); }, false},
        {"not SMTP", [](PeerConnection& c) { c.Send("SSH-2.0-OpenSSH\r\n"); c.ReadToClose(); }, false},
    };
    for (const Case& k : cases) {
        ScriptedPeer peer("127.0.0.1", 0, k.script);
        MailFile file("refusal.txt", "x@vigilox.test", "body");
        // A new conversation and peer per case, so neither results nor received bytes carry over
        // from the case before.
        Delivery d;
        EXPECT_EQ(d.SendTo("127.0.0.1", peer.port(), file, "x@vigilox.test"), kSmtpFailed) << k.what;
        ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << k.what;
        EXPECT_EQ(peer.Received().find("QUIT\r\n") != std::string::npos, k.quit) << k.what;
    }
    // Nothing listens; a name that no server knows.
    MailFile file("refusal.txt", "x@vigilox.test", "body");
    Delivery refused;
    EXPECT_EQ(refused.SendTo("127.0.0.1", 1, file, "x@vigilox.test"), kSmtpFailed);
    // The socket error behind the failure stays readable after the result has been posted.
    EXPECT_EQ(refused.smtp.LastError(), WSAECONNREFUSED);
    // The unknown name is tried only where the test's own name server runs.
    if (!PeersDir().empty()) {
        Delivery unknown;
        EXPECT_EQ(unknown.SendTo("nosuchhost.mail.test", 25, file, "x@vigilox.test"), kSmtpFailed);
    }
}

TEST(Smtp, AcceptedMailStaysSentWhenTheServerHangsUpAfterIt) {
    // "250" and the close in one go, before our QUIT: the reply still counts.
    ScriptedPeer peer("127.0.0.1", 0, Accepting([](PeerConnection& c) { c.Send("250 queued\r\n"); }));
    MailFile file("hangup.txt", "x@vigilox.test", "body");
    Delivery d;
    EXPECT_EQ(d.SendTo("127.0.0.1", peer.port(), file, "x@vigilox.test"), kSmtpSent);
    // The caller's timer firing after that changes nothing either.
    d.smtp.Abort(true);
    // A second result would arrive as a posted message, so the count proves something only after
    // messages have been dispatched for a while.
    PumpFor(100);
    EXPECT_EQ(d.results.results.size(), 1u);
}

TEST(Smtp, AMailFileThatCannotBeReadIsNeverSentAsEmpty) {
    // The peer accepts every step, so nothing on the server's side stops a client that takes the
    // unreadable stream for an empty mail.
    ScriptedPeer peer("127.0.0.1", 0, Accepting([](PeerConnection& c) { c.Send("250 queued\r\n"); }));
    ResultWindow results;
    CSMTPWndNotify smtp(results.wnd(), kMailResult, 0);
    std::vector<std::string> rcpt = {"x@vigilox.test"};
    std::ifstream missing("no-such-file.txt", std::ios::binary);
    smtp.Send("127.0.0.1", peer.port(), &missing, "feedback@vigilox.test", &rcpt);
    EXPECT_EQ(results.Wait(), kSmtpFailed);
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); }));
    // This also catches an empty mail without headers: "DATA\r\n" followed directly by ".\r\n"
    // contains the same bytes.
    EXPECT_EQ(peer.Received().find("\r\n.\r\n"), std::string::npos);
}

TEST(Smtp, AbortsDuringTheBodyAndBeforeTheGreeting) {
    // A server that stops reading in the middle of a large body.
    std::atomic<bool> release{false};
    // The script refers to release, which is declared before the peer: the peer's destructor joins
    // the thread before release goes away.
    ScriptedPeer peer("127.0.0.1", 0, [&](PeerConnection& c) {
        c.Send("220 hi\r\n"); c.ReadLine(); c.Send("250 a\r\n"); c.ReadLine();
        c.Send("250 b\r\n"); c.ReadLine(); c.Send("250 c\r\n"); c.ReadLine();
        c.Send("354 go\r\n");
        while (!release) Sleep(10);
        c.ReadToClose();
    });
    // 16 << 20 is 16 MiB on a single line, meant to be far more than the socket buffers hold while
    // the peer is not reading.
    MailFile file("large.txt", "x@vigilox.test", std::string(16 << 20, 'y'));
    Delivery d;
    d.recipients = {"x@vigilox.test"};
    d.mail.open(file.path, std::ios::binary);
    d.smtp.Send("127.0.0.1", peer.port(), &d.mail, "feedback@vigilox.test", &d.recipients);
    PumpFor(1500);
    // No result after 1.5 seconds of dispatching shows that the conversation is still under way
    // when it is aborted.
    EXPECT_TRUE(d.results.results.empty());
    d.smtp.Abort(true);
    EXPECT_EQ(d.results.Wait(), kSmtpAborted);
    // Now the peer reads what had been sent up to the close, which makes the checks on its
    // received bytes meaningful.
    release = true;
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); }));
    std::string got = peer.Received();
    EXPECT_EQ(got.find("QUIT"), std::string::npos);
    // Without the end-of-data line the server can't take the cut-off body for a complete mail.
    EXPECT_EQ(got.find("\r\n.\r\n"), std::string::npos);

    // A server that never greets: the caller gives up; without notify nothing is posted.
    ScriptedPeer silent("127.0.0.1", 0, [](PeerConnection& c) { c.ReadToClose(); });
    for (bool notify : {true, false}) {
        Delivery s;
        s.recipients = {"x@vigilox.test"};
        s.mail.open(file.path, std::ios::binary);
        s.smtp.Send("127.0.0.1", silent.port(), &s.mail, "feedback@vigilox.test", &s.recipients);
        PumpFor(500);
        s.smtp.Abort(notify);
        PumpFor(200);
        // Both rounds must end the conversation, as Done() shows below; notify decides only
        // whether a result is posted.
        EXPECT_EQ(s.results.results.size(), notify ? 1u : 0u);
        if (notify) {
            EXPECT_EQ(s.results.results[0].second, kSmtpAborted);
        }
        EXPECT_TRUE(s.smtp.Done());
    }
    // Deleting a conversation in flight ends it silently.
    ResultWindow results;
    {
        // The window is declared outside this block, so it still exists after the conversation is
        // destroyed and would record a late result.
        CSMTPWndNotify gone(results.wnd(), kMailResult, 0);
        std::vector<std::string> rcpt = {"x@vigilox.test"};
        std::ifstream mail(file.path, std::ios::binary);
        gone.Send("127.0.0.1", silent.port(), &mail, "feedback@vigilox.test", &rcpt);
        PumpFor(300);
    }
    PumpFor(300);
    EXPECT_TRUE(results.results.empty());
    ASSERT_TRUE(PumpUntil([&] { return silent.Finished(); }));

    // After all that, a new conversation starts from a clean state and delivers.
    ScriptedPeer accepting("127.0.0.1", 0, Accepting());
    MailFile small("after.txt", "x@vigilox.test", "after the aborts");
    Delivery again;
    EXPECT_EQ(again.SendTo("127.0.0.1", accepting.port(), small, "x@vigilox.test"), kSmtpSent);
    ASSERT_TRUE(PumpUntil([&] { return accepting.Finished(); }));
    // The "=" comes from the body having no line end, as in the exact-wire test.
    EXPECT_NE(accepting.Received().find("after the aborts=\r\n.\r\nQUIT\r\n"), std::string::npos);
}

}  // namespace
