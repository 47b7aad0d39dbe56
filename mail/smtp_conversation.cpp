/*
 * Takes one mail through an SMTP dialogue, driven by events. The transport's reports and the
 * server's bytes enter through Run, BufferSent and Received; Step reacts to them in the current
 * state, mostly by sending a line and moving to the state that awaits the answer. Start must come
 * first, since kIdle ignores events, and an ending goes through Finish, which returns to kIdle.
 * Commands and mail lines share the buffer line_, which must not be overwritten while lineWaiting_
 * is set.
 */
#include "mail/smtp_conversation.h"

#include <cstring>

bool SmtpArgumentOk(const std::string& argument, bool blanksAllowed) {
    if (argument.empty()) return false;
    for (char ch : argument) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c > 0x7E || (c == ' ' && !blanksAllowed)) return false;
    }
    return true;
}

void SmtpConversation::Start(std::string heloName, std::string sender, std::string recipient,
                             std::istream* mail) {
    helo_ = std::move(heloName);
    sender_ = std::move(sender);
    recipient_ = std::move(recipient);
    body_ = mail ? std::make_unique<MailWireEncoder>(*mail) : nullptr;
    // Bytes left from an earlier connection must not answer this one's commands.
    replies_.Clear();
    lineWaiting_ = false;
    // Set directly, because SetResult would keep a kSmtpSent left by the previous mail.
    result_ = kSmtpAborted;
    state_ = kConnect;
    Run(kSmtpContinue);
}

// After a change of state, kSmtpContinue lets the new state act at once: kConnect opens the
// connection, kSendBody sends the first lines. The awaiting states ignore it, which ends the loop.
void SmtpConversation::Run(int event) {
    while (Step(event)) event = kSmtpContinue;
}

void SmtpConversation::Received(const char* data, size_t length) {
    while (length > 0 && state_ != kIdle) {
        // Append may take only part of the data. The inner loop then uses up the complete lines
        // and empties a full buffer without LF, so there is room again on the next pass.
        size_t taken = replies_.Append(data, length);
        data += taken;
        length -= taken;
        for (;;) {
            // The reader's numbers serve as events unchanged: kInvalid is 2 like kSmtpClosed, and
            // 3 to 7 are kSmtpReply1 to kSmtpReply5. The two enums must stay in step.
            int event = replies_.Next();
            if (event == SmtpReplyReader::kNeedMore) break;
            Run(event);
            if (state_ == kIdle) return;
        }
    }
}

void SmtpConversation::BufferSent(const void* buffer, int error) {
    if (buffer != line_) return;  // not ours
    // Cleared before Run, since SendBody fills line_ only while no send is waiting.
    lineWaiting_ = false;
    if (error != 0) {
        // A report that arrives after the end only clears the flag; without this test Finished
        // would be called again.
        if (state_ != kIdle) {
            SetResult(kSmtpFailed);
            Finish();
        }
        return;
    }
    Run(kSmtpLineSent);
}

void SmtpConversation::SetResult(int result) {
    // Once the exchanger took the mail, nothing after it (a failed QUIT, a timeout, an
    // abort) may make it look unsent: it would be sent again to the next exchanger.
    if (result_ != kSmtpSent) result_ = result;
}

// The state turns idle before the transport is called, so an event raised from inside
// CloseConnection is ignored. The object must survive Finished, because Step still reads state_
// afterwards.
void SmtpConversation::Finish() {
    state_ = kIdle;
    body_.reset();
    helo_.clear();
    sender_.clear();
    recipient_.clear();
    transport_.CloseConnection();
    transport_.Finished(result_);
}

void SmtpConversation::Quit() {
    state_ = kAwaitQuit;
    if (!SendCommand("QUIT", std::string(), "")) {
        SetResult(kSmtpFailed);
        Finish();
    }
}

// A queued line counts as success here; if it fails later, BufferSent ends the conversation.
bool SmtpConversation::SendLine(size_t length) {
    int error = transport_.SendData(line_, length);
    if (error == kSmtpWouldBlock) {
        lineWaiting_ = true;  // the transport sends the rest from line_
        return true;
    }
    return error == 0;
}

bool SmtpConversation::SendCommand(const char* verb, const std::string& argument,
                                   const char* after) {
    // A server that answers before it has our whole command leaves the line buffer busy.
    if (lineWaiting_) return false;
    size_t verbLength = std::strlen(verb), afterLength = std::strlen(after);
    size_t length = verbLength + argument.size() + afterLength + 2;
    // The NUL needs a byte beyond length. "QUIT" has length 4 + 0 + 0 + 2 = 6: CR LF go to 4 and
    // 5, the NUL to 6.
    if (length >= sizeof line_) return false;
    std::memcpy(line_, verb, verbLength);
    std::memcpy(line_ + verbLength, argument.data(), argument.size());
    std::memcpy(line_ + verbLength + argument.size(), after, afterLength);
    std::memcpy(line_ + length - 2, "\r\n", 3);
    return SendLine(length);
}

// Sends lines until one has to wait, the mail ends or something fails. After a wait, kSmtpLineSent
// brings the machine back here. The state is tested on each pass because SendData may call back
// into the machine and end the conversation.
void SmtpConversation::SendBody() {
    std::string text;
    while (state_ == kSendBody && !lineWaiting_) {
        MailWireEncoder::Status s = body_ ? body_->Next(text) : MailWireEncoder::kError;
        // Also the way out for a null mail. The connection closes without the final ".", so the
        // server does not take the part already sent for a whole mail.
        if (s == MailWireEncoder::kError) {
            SetResult(kSmtpFailed);
            Finish();
            return;
        }
        if (s == MailWireEncoder::kEnd) {
            // If this line is queued, its kSmtpLineSent finds kAwaitEndOfData, which ignores it
            // and waits for the reply.
            state_ = kAwaitEndOfData;
            std::memcpy(line_, ".\r\n", 4);
            if (!SendLine(3)) {
                SetResult(kSmtpFailed);
                Finish();
            }
            return;
        }
        // Protects line_: 998 characters, a stuffed dot, CR LF and the NUL need 1002 of its 1004
        // bytes.
        if (text.size() > MailWireEncoder::kMaxLine) {
            SetResult(kSmtpFailed);
            Finish();
            return;
        }
        size_t length = 0;
        if (!text.empty() && text[0] == '.') line_[length++] = '.';  // dot-stuffing
        std::memcpy(line_ + length, text.data(), text.size());
        length += text.size();
        std::memcpy(line_ + length, "\r\n", 3);
        length += 2;
        if (!SendLine(length)) {
            SetResult(kSmtpFailed);
            Finish();
            return;
        }
    }
}

// Handles one event and tells Run whether the state changed. An event that the current state does
// not name is dropped.
bool SmtpConversation::Step(int event) {
    const State before = state_;
    // This closes the connection at once, while quit below keeps it open for a QUIT and its
    // answer.
    auto fail = [this](int result) {
        SetResult(result);
        Finish();
    };
    auto quit = [this](int result) {
        SetResult(result);
        Quit();
    };
    auto command = [&](State next, const char* verb, const std::string& argument,
                       const char* after) {
        // Set before sending, so that a reply reported from inside SendData meets the state that
        // awaits it.
        state_ = next;
        if (!SendCommand(verb, argument, after)) fail(kSmtpFailed);
    };
    bool reply = event >= kSmtpReply1 && event <= kSmtpReply5;

    switch (state_) {
    case kIdle:
        return false;
    case kConnect:
        if (event == kSmtpContinue) {
            state_ = kAwaitConnect;  // first: a connection that fails at once reports back
            transport_.StartConnection();
        }
        break;
    case kAwaitConnect:
        if (event == kSmtpConnected) state_ = kAwaitGreeting;
        else if (event == kSmtpConnectFailed) fail(kSmtpFailed);
        else if (event == kSmtpAbort) {
            transport_.AbortConnection();
            fail(kSmtpAborted);
        }
        break;
    case kAwaitGreeting:
        if (event == kSmtpReply2) {
            if (!SmtpArgumentOk(helo_, false)) fail(kSmtpFailed);
            else command(kAwaitHelo, "HELO ", helo_, "");
        } else if (event == kSmtpClosed || reply) {
            fail(kSmtpFailed);
        } else if (event == kSmtpAbort) {
            fail(kSmtpAborted);
        }
        break;
    case kAwaitHelo:
    case kAwaitMailFrom:
    case kAwaitRcptTo:
        // A 2xx reply moves one step on: in kAwaitHelo it sends MAIL FROM, in kAwaitMailFrom RCPT
        // TO, in kAwaitRcptTo DATA. Replies of other classes, 1xx included, give up with QUIT.
        if (event == kSmtpReply2) {
            if (state_ == kAwaitHelo) {
                if (!SmtpArgumentOk(sender_, true)) quit(kSmtpFailed);
                else command(kAwaitMailFrom, "MAIL FROM:<", sender_, ">");
            } else if (state_ == kAwaitMailFrom) {
                if (!SmtpArgumentOk(recipient_, true)) quit(kSmtpFailed);
                else command(kAwaitRcptTo, "RCPT TO:<", recipient_, ">");
            } else {
                command(kAwaitData, "DATA", std::string(), "");
            }
        } else if (reply) {
            quit(kSmtpFailed);
        } else if (event == kSmtpClosed) {
            fail(kSmtpFailed);
        } else if (event == kSmtpAbort) {
            fail(kSmtpAborted);
        }
        break;
    case kAwaitData:
        // Nothing is sent here: the changed state makes Run call Step again, and that starts
        // SendBody.
        if (event == kSmtpReply3) state_ = kSendBody;
        else if (reply) quit(kSmtpFailed);
        else if (event == kSmtpClosed) fail(kSmtpFailed);
        else if (event == kSmtpAbort) fail(kSmtpAborted);
        break;
    case kSendBody:
        // A reply in the middle of the body stops the mail. If a line is still queued then, QUIT
        // cannot use line_ and the connection is closed instead.
        if ((event == kSmtpContinue && !lineWaiting_) || event == kSmtpLineSent) SendBody();
        else if (event == kSmtpClosed) fail(kSmtpFailed);
        else if (reply) quit(kSmtpFailed);
        else if (event == kSmtpAbort) fail(kSmtpAborted);
        break;
    case kAwaitEndOfData:
        // The one place where the mail becomes kSmtpSent, before QUIT goes out.
        if (event == kSmtpReply2) quit(kSmtpSent);
        else if (reply) quit(kSmtpFailed);
        else if (event == kSmtpClosed) fail(kSmtpFailed);
        else if (event == kSmtpAbort) fail(kSmtpAborted);
        break;
    case kAwaitQuit:
        // The result was set before QUIT, so the class of the answer does not matter. An abort
        // here replaces kSmtpFailed but not kSmtpSent.
        if (event == kSmtpClosed || reply) Finish();
        else if (event == kSmtpAbort) fail(kSmtpAborted);
        break;
    }
    return state_ != before;
}
