/*
 * Carries one mail to one host by joining a connection manager and a stream to the conversation's
 * state machine. Send starts the machine, which calls back through the private transport methods
 * to connect, send and close; the callbacks from connection and stream turn network events into
 * Run, Received and BufferSent. Finished ends it, and a derived class decides how the result is
 * delivered.
 */
#include "mail/win/smtp.h"

namespace {

std::string lastSmtpHost;

}  // namespace

std::string LocalHostName(size_t maxLength) {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return std::string();
    std::string text(name);
    if (text.size() > maxLength || !SmtpArgumentOk(text, false)) return std::string();
    return text;
}

const std::string& LastSmtpHost() { return lastSmtpHost; }

CSMTP::CSMTP() : connMgr_(this, 0), conversation_(*this) {}

CSMTP::~CSMTP() {
    // The derived part is already gone, so Notify is pure virtual at this point; false keeps
    // Finished from calling it.
    Abort(false);
    stream_.SetOwner(nullptr, 0);
}

int CSMTP::Send(const char* host, unsigned short port, std::istream* mail, const char* sender,
                const std::vector<std::string>* recipients) {
    host_ = host ? host : "";
    port_ = port;
    lastSmtpHost = host_;
    notify_ = true;
    lastError_ = 0;
    std::string helo = LocalHostName(80);
    // With no usable local name, the mail host's name is passed on instead.
    if (helo.empty()) helo = host_;
    std::string recipient = recipients && !recipients->empty() ? recipients->front() : std::string();
    conversation_.Start(std::move(helo), sender ? sender : "", std::move(recipient), mail);
    return 1;
}

void CSMTP::Abort(bool notify) {
    if (conversation_.state() == SmtpConversation::kIdle) return;
    notify_ = notify;
    conversation_.Run(kSmtpAbort);
}

void CSMTP::ConnectionDone(unsigned, int result) {
    if (result == CConnMgr::kConnected) {
        conversation_.Run(kSmtpConnected);
    } else if (result == CConnMgr::kFailed) {
        lastError_ = connMgr_.LastError();
        conversation_.Run(kSmtpConnectFailed);
    }
}

void CSMTP::StreamCallback(unsigned, int type, int error, const void* buffer) {
    switch (type) {
    case kStreamReadable:
        if (error) {
            lastError_ = error;
            conversation_.Run(kSmtpClosed);
        } else {
            ReadReplies();
        }
        break;
    case kStreamBufferSent:
        if (error) lastError_ = error;
        conversation_.BufferSent(buffer, error);
        break;
    case kStreamClosed:
        // What the server said before it closed still counts (a final "250" above all).
        if (!error) ReadReplies();
        if (error) lastError_ = error;
        conversation_.Run(kSmtpClosed);
        break;
    default:
        WinsockFatalError("Unexpected socket event in CSMTP::StreamCallback");
        break;
    }
}

void CSMTP::ReadReplies() {
    char data[SmtpReplyReader::kBufferSize];
    // One receive per read event; at a close, what is left (bounded by the rounds).
    for (int round = 0; round < 64 && conversation_.state() != SmtpConversation::kIdle; ++round) {
        int count = 0;
        int error = stream_.Receive(data, static_cast<int>(conversation_.ReplySpace()), count);
        if (error == kWsaWouldBlock) return;
        if (error) {
            lastError_ = error;
            conversation_.Run(kSmtpClosed);
            return;
        }
        // Zero bytes means that the peer has closed; the close event does the reporting.
        if (count == 0) return;
        conversation_.Received(data, static_cast<size_t>(count));
        // Received may have run the conversation to its end and closed the stream, so the handle
        // below must not be used then.
        if (stream_.state() != CStreamSocket::kConnected) return;
        if (count < static_cast<int>(sizeof data)) {
            // Read again only when the platform may hold more than fitted.
            u_long waiting = 0;
            if (ioctlsocket(stream_.Handle(), FIONREAD, &waiting) != 0 || waiting == 0) return;
        }
    }
}

void CSMTP::StartConnection() {
    // A refused start is fed in as a failed connection, so the conversation still learns that it
    // cannot go on.
    if (!connMgr_.Connect(host_.c_str(), port_, &stream_, this, 0)) {
        lastError_ = WSAEALREADY;
        conversation_.Run(kSmtpConnectFailed);
    }
}

void CSMTP::AbortConnection() { connMgr_.Abort(false); }

int CSMTP::SendData(const char* data, size_t length) {
    int error = stream_.Send(data, static_cast<int>(length));
    // Would-block means the stream has queued the buffer and will report kStreamBufferSent later;
    // data must stay valid until then.
    if (error && error != kWsaWouldBlock) lastError_ = error;
    return error;
}

void CSMTP::CloseConnection() { stream_.Close(); }

void CSMTP::Finished(int result) {
    host_.clear();
    if (notify_) Notify(result);
}

void CSMTPWndNotify::Notify(int result) {
    // Posting lets the receiver delete this object, since Finished and its callers have returned
    // by the time the message is handled.
    PostMessageA(wnd_, message_, wParam_, static_cast<LPARAM>(result));
}
