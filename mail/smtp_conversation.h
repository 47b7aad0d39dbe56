// The SMTP dialogue of one mail to one exchanger (HELO, MAIL FROM, RCPT TO, DATA, the body,
// ".", QUIT) as a state machine fed with events; the connection itself belongs to the
// transport, so the machine runs the same against a real socket and in a test.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "mail/mail_wire_encoder.h"
#include "mail/smtp_reply_reader.h"

// Events of the machine.
enum SmtpEvent : int {
    kSmtpContinue = 0,
    kSmtpConnected = 1,
    kSmtpClosed = 2,  // also a read error or an invalid reply
    kSmtpReply1 = 3,  // 3 to 7: a reply of class 1 to 5
    kSmtpReply2 = 4,
    kSmtpReply3 = 5,
    kSmtpReply4 = 6,
    kSmtpReply5 = 7,
    kSmtpLineSent = 8,
    kSmtpConnectFailed = 9,
    kSmtpAbort = 10,
};

// Results.
enum SmtpResult : int { kSmtpAborted = 0, kSmtpSent = 1, kSmtpFailed = 2 };

constexpr int kSmtpWouldBlock = 10035;

// What the machine asks of its connection. Calls may come back into the machine (a
// connection that fails at once reports kSmtpConnectFailed from inside StartConnection).
class SmtpTransport {
public:
    virtual void StartConnection() = 0;
    virtual void AbortConnection() = 0;  // stop connecting, without a report
    // 0 when sent, kSmtpWouldBlock when the rest waits in the transport's queue (it is sent
    // from the buffer given, which stays unchanged until LineSent), else an error.
    virtual int SendData(const char* data, size_t length) = 0;
    virtual void CloseConnection() = 0;
    virtual void Finished(int result) = 0;  // once, after CloseConnection

protected:
    ~SmtpTransport() = default;
};

class SmtpConversation {
public:
    enum State {
        kIdle,
        kConnect,
        kAwaitConnect,
        kAwaitGreeting,
        kAwaitHelo,
        kAwaitMailFrom,
        kAwaitRcptTo,
        kAwaitData,
        kSendBody,
        kAwaitEndOfData,
        kAwaitQuit,
    };

    static constexpr size_t kLineBufferSize = 1000 + 2 + 1 + 1;  // line, CR LF, NUL, a stuffed dot

    explicit SmtpConversation(SmtpTransport& transport) : transport_(transport) {}

    // Starts one conversation: heloName for HELO, the envelope sender and recipient, and the
    // mail file (read as bytes; it must outlive the conversation).
    void Start(std::string heloName, std::string sender, std::string recipient, std::istream* mail);
    // Runs the current state with the event, then the new state with kSmtpContinue while the
    // state keeps changing.
    void Run(int event);
    // Bytes from the server; runs the machine for every reply line that they complete.
    void Received(const char* data, size_t length);
    size_t ReplySpace() const { return replies_.Space(); }
    // The transport sent a queued buffer completely (error 0) or gave up on it.
    void BufferSent(const void* buffer, int error);

    State state() const { return state_; }
    int result() const { return result_; }
    const char* LineBuffer() const { return line_; }

private:
    bool Step(int event);
    void SetResult(int result);
    void Finish();
    void Quit();
    // Formats a command into the line buffer and sends it; false when it cannot go out.
    bool SendCommand(const char* verb, const std::string& argument, const char* after);
    bool SendLine(size_t length);
    void SendBody();

    SmtpTransport& transport_;
    State state_ = kIdle;
    int result_ = kSmtpAborted;
    bool lineWaiting_ = false;
    std::string helo_, sender_, recipient_;
    std::unique_ptr<MailWireEncoder> body_;
    SmtpReplyReader replies_;
    char line_[kLineBufferSize] = {};
};

// An argument that can go into a command line: printable ASCII only, so nothing can end the
// command early or start another; blanks only when allowed.
bool SmtpArgumentOk(const std::string& argument, bool blanksAllowed);
