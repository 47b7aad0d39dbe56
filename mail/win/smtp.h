// The SMTP client: one mail to one mail exchanger over its own connection manager and stream,
// the dialogue run by the portable state machine. One result at the end: 0 aborted, 1 sent,
// 2 failed. No timer of its own: the caller limits an attempt and aborts it.
#pragma once

#include "mail/smtp_conversation.h"
#include "mail/win/conn_mgr.h"

#include <istream>
#include <string>
#include <vector>

class CSMTP : public CConnectionOwner, public CStreamOwner, private SmtpTransport {
public:
    CSMTP();
    CSMTP(const CSMTP&) = delete;
    CSMTP& operator=(const CSMTP&) = delete;
    virtual ~CSMTP();

    // Starts the conversation; the mail stream (opened in binary mode) and the recipient
    // list belong to the caller and must outlive it. Returns 1.
    int Send(const char* host, unsigned short port, std::istream* mail, const char* sender,
             const std::vector<std::string>* recipients);
    // Ends the conversation with result 0 (or the 1 it already has); Notify only with notify.
    void Abort(bool notify);
    void Run(int event) { conversation_.Run(event); }

    void ConnectionDone(unsigned value, int result) override;
    void StreamCallback(unsigned value, int type, int error, const void* buffer) override;
    virtual void Notify(int result) = 0;

    int Result() const { return conversation_.result(); }
    int LastError() const { return lastError_; }
    bool Done() const { return conversation_.state() == SmtpConversation::kIdle; }

private:
    void StartConnection() override;
    void AbortConnection() override;
    int SendData(const char* data, size_t length) override;
    void CloseConnection() override;
    void Finished(int result) override;
    void ReadReplies();

    CStreamSocket stream_;
    CConnMgr connMgr_;
    SmtpConversation conversation_;
    std::string host_;
    unsigned short port_ = 25;
    int lastError_ = 0;
    bool notify_ = true;
};

// Reports the result as a posted message (window, message, wParam, result).
class CSMTPWndNotify : public CSMTP {
public:
    CSMTPWndNotify(HWND wnd, UINT message, WPARAM wParam)
        : wnd_(wnd), message_(message), wParam_(wParam) {}
    void Notify(int result) override;

private:
    HWND wnd_;
    UINT message_;
    WPARAM wParam_;
};

// The platform's host name when it can stand in a command or Message-ID (at most maxLength
// bytes, printable ASCII without blanks), else empty.
std::string LocalHostName(size_t maxLength);
// The mail host that the last conversation was started for (empty before the first).
const std::string& LastSmtpHost();
