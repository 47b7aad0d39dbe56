/*
 * Drives SmtpConversation through whole mail dialogues without a network. A fake transport stands
 * in for the connection: it records bytes and calls, and can block or fail a send. The tests play
 * the server and the socket by feeding replies through Received, events through Run and finished
 * queue entries through BufferSent, then look at the bytes sent, the state and the reported
 * result. Start comes first, then the connected event, then one reply per step. Across the
 * failure, abort and close cases the rule checked is that a conversation reports its result once
 * and falls silent.
 */
#include "mail/smtp_conversation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

namespace {

// Records what the machine does to its connection; sends can be told to block or fail.
class FakeTransport : public SmtpTransport {
public:
    std::string sent;          // everything that went out, queued parts included
    std::vector<std::string> calls;
    // Counted as well as stored, so a second report of the same outcome does not go unnoticed.
    int results = 0;
    int result = -1;
    int blockNext = 0;         // that many sends would block (their bytes are queued)
    // Compared with the count before it is raised, so setting it to the current sendCount makes
    // the very next send fail.
    int failOnSend = -1;       // the n-th send (from 0) fails
    int sendCount = 0;
    int connectResult = 0;     // 0: later; 9: fails at once, from inside StartConnection
    SmtpConversation* conversation = nullptr;
    const char* queued = nullptr;

    // With connectResult set, the event arrives while the conversation's own Start is still
    // running, as with a connection that fails at once. The conversation pointer must be set by
    // then.
    void StartConnection() override {
        calls.push_back("connect");
        if (connectResult) conversation->Run(connectResult);
    }
    void AbortConnection() override { calls.push_back("abort-connect"); }
    // A failed send leaves no trace in the record. A blocked one is recorded at once, as its bytes
    // are already queued; the conversation then has to wait until a test calls BufferSent.
    int SendData(const char* data, size_t length) override {
        if (sendCount++ == failOnSend) return 10054;
        sent.append(data, length);
        if (blockNext > 0) {
            --blockNext;
            queued = data;
            return kSmtpWouldBlock;
        }
        return 0;
    }
    void CloseConnection() override { calls.push_back("close"); }
    void Finished(int r) override {
        ++results;
        result = r;
    }
};

// The transport is declared before the conversation that is built on it, and points back to it.
// Both refer to places inside this object, so it must stay where it was made.
struct Dialogue {
    FakeTransport transport;
    SmtpConversation conversation{transport};
    std::istringstream mail;

    explicit Dialogue(const std::string& text = "Subject: hi\r\n\r\nbody") : mail(text) {
        transport.conversation = &conversation;
    }
    void Start() {
        conversation.Start("pc1.example", "feedback@vigilox.test", "feedback@vigilox.test", &mail);
    }
    void Reply(const std::string& text) { conversation.Received(text.data(), text.size()); }
    // Runs the dialogue up to the body's end of data.
    void ToEndOfData() {
        // Each reply sets off the next command. With sends that do not block, the 354 makes the
        // whole body and its closing dot go out within that one call.
        Start();
        conversation.Run(kSmtpConnected);
        Reply("220 ready\r\n");
        Reply("250 hello\r\n");
        Reply("250 sender ok\r\n");
        Reply("250 recipient ok\r\n");
        Reply("354 go ahead\r\n");
    }
    std::string Commands() const { return transport.sent; }
};

const char kDialogueStart[] =
    "HELO pc1.example\r\n"
    "MAIL FROM:<feedback@vigilox.test>\r\n"
    "RCPT TO:<feedback@vigilox.test>\r\n"
    "DATA\r\n";

TEST(SmtpConversation, DeliversTheMailAndQuits) {
    Dialogue d("Subject: hi\r\n\r\n.dot line\r\ncaf\xE9");
    d.ToEndOfData();
    EXPECT_EQ(d.conversation.state(), SmtpConversation::kAwaitEndOfData);
    // Three changes show here: the leading dot is doubled so that it cannot be taken for the end
    // of data, E9 is escaped, and the "=" after it cancels the line end that the typed text did
    // not have.
    EXPECT_EQ(d.Commands(), std::string(kDialogueStart) +
                                "Subject: hi\r\n\r\n..dot line\r\ncaf=E9=\r\n.\r\n");
    d.Reply("250 queued\r\n");
    EXPECT_EQ(d.conversation.state(), SmtpConversation::kAwaitQuit);
    EXPECT_TRUE(d.Commands().ends_with(".\r\nQUIT\r\n"));
    // The server has accepted the mail, but the result is held back until QUIT is answered.
    EXPECT_EQ(d.transport.results, 0);
    d.Reply("221 bye\r\n");
    EXPECT_EQ(d.transport.results, 1);
    EXPECT_EQ(d.transport.result, kSmtpSent);
    EXPECT_EQ(d.transport.calls, (std::vector<std::string>{"connect", "close"}));
    EXPECT_EQ(d.conversation.state(), SmtpConversation::kIdle);
}

TEST(SmtpConversation, TwoLineGreetingInOneSegmentGivesOneHelo) {
    Dialogue d;
    d.Start();
    d.conversation.Run(kSmtpConnected);
    // "220-" announces a further line and "220 " is the last one. Answering each line would send
    // HELO twice.
    d.Reply("220-mx.vigilox.test ESMTP\r\n220 ready\r\n");
    EXPECT_EQ(d.Commands(), "HELO pc1.example\r\n");
    EXPECT_EQ(d.conversation.state(), SmtpConversation::kAwaitHelo);
}

TEST(SmtpConversation, WrongReplyClassesFailWithOrWithoutQuit) {
    struct Case {
        int repliesBefore;  // good replies first: greeting, HELO, MAIL, RCPT, DATA
        const char* reply;
        bool quit;
    };
    const Case cases[] = {
        {0, "554 go away\r\n", false},   // greeting: no QUIT
        {0, "421 busy\r\n", false},
        {1, "501 bad helo\r\n", true},
        {2, "451 try later\r\n", true},
        {3, "450 mailbox busy\r\n", true},  // class 4 to RCPT TO
        {3, "354 odd\r\n", true},
        {4, "250 not 354\r\n", true},
        {4, "554 no data\r\n", true},
        {5, "554 rejected\r\n", true},      // at the end of data
        {5, "354 odd\r\n", true},
        {2, "garbage\r\n", false},          // an invalid reply counts as closed
    };
    // Indexed by step: after i of these the conversation waits for the reply to step i, and after
    // all five for the one to the end of data.
    const char* good[] = {"220 hi\r\n", "250 a\r\n", "250 b\r\n", "250 c\r\n", "354 d\r\n"};
    for (const Case& c : cases) {
        Dialogue d;
        d.Start();
        d.conversation.Run(kSmtpConnected);
        for (int i = 0; i < c.repliesBefore; ++i) d.Reply(good[i]);
        d.Reply(c.reply);
        EXPECT_EQ(d.Commands().ends_with("QUIT\r\n"), c.quit) << c.reply << c.repliesBefore;
        // Where QUIT goes out, the failure is already settled but is reported only after the 221,
        // and that good reply must not turn it into a success.
        if (c.quit) {
            EXPECT_EQ(d.transport.results, 0);
            d.Reply("221 bye\r\n");
        }
        EXPECT_EQ(d.transport.results, 1) << c.reply;
        EXPECT_EQ(d.transport.result, kSmtpFailed) << c.reply << c.repliesBefore;
    }
}

TEST(SmtpConversation, ConnectionFailuresAndClosesFail) {
    Dialogue refused;
    refused.Start();
    refused.conversation.Run(kSmtpConnectFailed);
    EXPECT_EQ(refused.transport.result, kSmtpFailed);

    Dialogue atOnce;  // the connection fails from inside StartConnection
    // The failure comes back before Start has returned; it must still give one result and leave
    // the conversation idle.
    atOnce.transport.connectResult = kSmtpConnectFailed;
    atOnce.Start();
    EXPECT_EQ(atOnce.transport.results, 1);
    EXPECT_EQ(atOnce.transport.result, kSmtpFailed);
    EXPECT_EQ(atOnce.conversation.state(), SmtpConversation::kIdle);

    // From 0, waiting for the greeting, to 5, waiting for the answer to the mail. A closed
    // connection can carry no QUIT, so none may be tried.
    for (int before = 0; before <= 5; ++before) {
        Dialogue d;
        d.Start();
        d.conversation.Run(kSmtpConnected);
        const char* good[] = {"220 hi\r\n", "250 a\r\n", "250 b\r\n", "250 c\r\n", "354 d\r\n"};
        for (int i = 0; i < before; ++i) d.Reply(good[i]);
        d.conversation.Run(kSmtpClosed);
        EXPECT_EQ(d.transport.result, kSmtpFailed) << before;
        EXPECT_FALSE(d.Commands().ends_with("QUIT\r\n"));
    }
}

TEST(SmtpConversation, AbortGivesZeroInEveryWaitingState) {
    // -1 aborts while still connecting, 0 while waiting for the greeting, and the higher values
    // after that many good replies.
    for (int before = -1; before <= 5; ++before) {
        Dialogue d;
        d.transport.blockNext = before == 5 ? 100 : 0;  // the body waits in the queue
        d.Start();
        if (before >= 0) d.conversation.Run(kSmtpConnected);
        const char* good[] = {"220 hi\r\n", "250 a\r\n", "250 b\r\n", "250 c\r\n", "354 d\r\n"};
        for (int i = 0; i < before; ++i) {
            d.Reply(good[i]);
            // In the last round every send blocks, so each command has to be reported as sent
            // before the next reply. After the 354 this releases the first header line, the blank
            // line blocks in its turn, and the abort meets a body that is still queued.
            d.conversation.BufferSent(d.conversation.LineBuffer(), 0);
        }
        size_t sentBefore = d.Commands().size();
        d.conversation.Run(kSmtpAbort);
        EXPECT_EQ(d.transport.results, 1) << before;
        EXPECT_EQ(d.transport.result, kSmtpAborted) << before;
        EXPECT_EQ(d.Commands().size(), sentBefore) << "no QUIT after an abort";
        EXPECT_EQ(d.transport.calls.back(), "close");
        // A connection not yet made has to be called off before it is closed: connect,
        // abort-connect, close.
        if (before == -1) {
            EXPECT_EQ(d.transport.calls[1], "abort-connect");
        }
        d.conversation.Run(kSmtpAbort);  // idle: nothing more
        EXPECT_EQ(d.transport.results, 1);
    }
}

TEST(SmtpConversation, ASentMailStaysSentWhateverFollows) {
    // All three rounds start from a 250 to the end of data. From there the server holds the mail,
    // and reporting a failure could make the caller send it again.
    for (int how = 0; how < 3; ++how) {
        Dialogue d;
        d.ToEndOfData();
        // The next send is QUIT, so it fails inside the Reply call below and the result is
        // reported from there.
        if (how == 1) d.transport.failOnSend = d.transport.sendCount;  // QUIT cannot go out
        d.Reply("250 queued\r\n");
        if (how == 0) d.conversation.Run(kSmtpAbort);  // the caller's timer fires
        if (how == 2) d.conversation.Run(kSmtpClosed);  // the server hangs up before 221
        EXPECT_EQ(d.transport.results, 1) << how;
        EXPECT_EQ(d.transport.result, kSmtpSent) << how;
    }
}

TEST(SmtpConversation, BlockedSendsWaitForTheQueue) {
    Dialogue d("Subject: hi\r\n\r\nline 1\r\nline 2\r\nline 3");
    d.Start();
    d.conversation.Run(kSmtpConnected);
    d.transport.blockNext = 1;
    d.Reply("220 hi\r\n");  // HELO would block: it still counts as sent
    EXPECT_EQ(d.conversation.state(), SmtpConversation::kAwaitHelo);
    d.conversation.BufferSent(d.conversation.LineBuffer(), 0);
    // Three replies in one segment are taken one after the other, each with its command, which
    // brings the dialogue up to DATA.
    d.Reply("250 a\r\n250 b\r\n250 c\r\n");
    // Enough for the "Subject" line and the blank line; the third send goes through.
    d.transport.blockNext = 2;
    d.Reply("354 go\r\n");
    // The first body line blocked: nothing more until the queue reports it sent.
    EXPECT_TRUE(d.Commands().ends_with("DATA\r\nSubject: hi\r\n"));
    // A continue event must not push out more while a line is queued, or the buffer in use would
    // be overwritten.
    d.conversation.Run(kSmtpContinue);
    EXPECT_TRUE(d.Commands().ends_with("DATA\r\nSubject: hi\r\n"));
    // Only a report about the conversation's own line buffer counts, which is told by its address.
    d.conversation.BufferSent("some other buffer", 0);
    EXPECT_TRUE(d.Commands().ends_with("DATA\r\nSubject: hi\r\n"));
    d.conversation.BufferSent(d.conversation.LineBuffer(), 0);
    EXPECT_TRUE(d.Commands().ends_with("Subject: hi\r\n\r\n"));
    // The blank line was the last one to block, so this report lets the rest of the body and the
    // dot go out in one run.
    d.conversation.BufferSent(d.conversation.LineBuffer(), 0);
    EXPECT_TRUE(d.Commands().ends_with("line 2\r\nline 3=\r\n.\r\n"));
    EXPECT_EQ(d.conversation.state(), SmtpConversation::kAwaitEndOfData);

    // A reply while a body line is still queued cannot be answered with QUIT.
    Dialogue e2("Subject: hi\r\n\r\nbody");
    e2.Start();
    e2.conversation.Run(kSmtpConnected);
    for (const char* r : {"220 hi\r\n", "250 a\r\n", "250 b\r\n", "250 c\r\n"}) e2.Reply(r);
    e2.transport.blockNext = 1;
    e2.Reply("354 go\r\n");
    e2.Reply("554 stop\r\n");
    // The result is there at once, without waiting for a 221, since no QUIT was sent.
    EXPECT_EQ(e2.transport.result, kSmtpFailed);
    EXPECT_FALSE(e2.Commands().ends_with("QUIT\r\n"));

    // A queued buffer that could not be sent ends the conversation.
    Dialogue f;
    f.Start();
    f.conversation.Run(kSmtpConnected);
    f.transport.blockNext = 1;
    f.Reply("220 hi\r\n");
    // Any error but 0 for the own buffer means that the command never left, so waiting for its
    // reply would be pointless.
    f.conversation.BufferSent(f.conversation.LineBuffer(), 10054);
    EXPECT_EQ(f.transport.result, kSmtpFailed);
}

TEST(SmtpConversation, UnsendableMailOrCommandsFail) {
    // A header line of 999 characters; one of 998 goes out.
    for (size_t length : {998u, 999u}) {
        // "X: " takes three characters, so length - 3 letters fill the line to the exact length.
        Dialogue d("X: " + std::string(length - 3, 'h') + "\r\n\r\nbody");
        d.ToEndOfData();
        bool ok = length == 998;
        EXPECT_EQ(d.conversation.state(),
                  ok ? SmtpConversation::kAwaitEndOfData : SmtpConversation::kIdle) << length;
        if (!ok) {
            EXPECT_EQ(d.transport.result, kSmtpFailed);
            // Without the closing dot the server cannot take the part already sent for a complete
            // mail.
            EXPECT_FALSE(d.Commands().ends_with(".\r\n"));
        }
    }
    // An empty or unreadable mail file is never sent as an empty mail.
    Dialogue empty("");
    empty.ToEndOfData();
    EXPECT_EQ(empty.transport.result, kSmtpFailed);
    // DATA had already gone out when the mail proved empty; nothing may follow it, not even the
    // dot.
    EXPECT_EQ(empty.Commands(), kDialogueStart);

    // Arguments that would end the command line early never reach the wire.
    struct Case {
        std::string helo, sender, recipient;
    };
    // Copied as it stands, the second case would add a recipient line of its own to the dialogue,
    // and the third would start DATA early. Blanks, empty arguments and a sender of 1000
    // characters are refused too.
    const Case cases[] = {
        {"pc 1", "a@b", "a@b"},
        {"pc1", "a@b>\r\nRCPT TO:<x@y", "a@b"},
        {"pc1", "a@b", "c@d\r\nDATA"},
        {"pc1", "a@b", ""},
        {"", "a@b", "a@b"},
        {"pc1", std::string(1000, 'a'), "a@b"},
    };
    for (const Case& c : cases) {
        FakeTransport t;
        SmtpConversation conv(t);
        std::istringstream mail("Subject: x\r\n\r\nb");
        t.conversation = &conv;
        conv.Start(c.helo, c.sender, c.recipient, &mail);
        conv.Run(kSmtpConnected);
        // The same replies serve all cases, whichever step refuses its argument; those that come
        // after the end must change nothing.
        for (const char* r : {"220 hi\r\n", "250 a\r\n", "250 b\r\n", "250 c\r\n", "221 bye\r\n"})
            conv.Received(r, std::strlen(r));
        EXPECT_EQ(t.result, kSmtpFailed) << c.sender;
        std::istringstream wire(t.sent);
        // getline splits at LF and leaves the CR, so matching up to "\r" proves that nothing was
        // added to the command. An injected line would appear here as a line of its own.
        for (std::string line; std::getline(wire, line);) {
            EXPECT_TRUE(line.starts_with("HELO pc1\r") || line.starts_with("MAIL FROM:<a@b>\r") ||
                        line == "QUIT\r")
                << line;
        }
    }
}

}  // namespace
