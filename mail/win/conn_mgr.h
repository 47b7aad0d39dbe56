// Resolves a host and connects a stream to it, trying the host's next address when an
// attempt fails for a network reason (unreachable, timed out); then hands the stream on.
#pragma once

#include "mail/win/host_lookup.h"
#include "mail/win/stream_socket.h"

#include <string>

class CConnectionOwner {
public:
    virtual void ConnectionDone(unsigned value, int result) = 0;

protected:
    ~CConnectionOwner() = default;
};

class CConnMgr : public CLookupOwner, public CStreamOwner {
public:
    enum Result { kCancelled = 1, kConnected = 2, kFailed = 3 };

    CConnMgr(CConnectionOwner* owner = nullptr, unsigned value = 0) : owner_(owner), value_(value) {}
    CConnMgr(const CConnMgr&) = delete;
    CConnMgr& operator=(const CConnMgr&) = delete;
    virtual ~CConnMgr();

    void SetOwner(CConnectionOwner* owner, unsigned value) {
        owner_ = owner;
        value_ = value;
    }
    // 1 when started, 0 while a connection is in progress.
    int Connect(const char* host, unsigned short port, CStreamSocket* stream,
                CStreamOwner* streamOwner, unsigned streamValue);
    // Cancels what is in progress; the owner hears of it only when notify is set.
    void Abort(bool notify);
    bool Busy() const { return state_ != kIdle; }
    int LastError() const { return lastError_; }

    void LookupDone(unsigned value, int error) override;
    void StreamCallback(unsigned value, int type, int error, const void* buffer) override;

private:
    enum State { kIdle, kResolve, kAwaitLookup, kConnect, kAwaitConnect };
    enum Event { kContinue = 0, kLookupDone = 1, kConnectEvent = 2, kAbortEvent = 3 };

    void Run(int event, int error = 0);
    bool Step(int event, int error);
    void TryNext(int error);  // after a failed attempt: the next address, or the end
    void Finish(int result);

    CConnectionOwner* owner_;
    unsigned value_;
    std::string host_;
    unsigned short port_ = 0;
    CStreamSocket* stream_ = nullptr;
    CStreamOwner* streamOwner_ = nullptr;
    unsigned streamValue_ = 0;
    bool dotted_ = false;
    CHostLookup lookup_;
    sockaddr_in address_ = {};
    int lastError_ = 0;
    bool notify_ = true;
    State state_ = kIdle;
    bool again_ = false;
};
