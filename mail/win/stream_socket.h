// A non-blocking TCP stream whose events arrive through the Winsock event window, with a send
// queue for what the platform could not take at once.
#pragma once

#include "mail/win/winsock_events.h"

#include <deque>

// Stream event types reported to the owner.
enum StreamEventType {
    kStreamConnected = 0,   // the connect attempt ended; error 0 on success
    kStreamAccept = 1,
    kStreamReadable = 2,
    kStreamBufferSent = 3,  // a queued buffer went out completely, or its sending failed
    kStreamClosed = 4,
};

class CStreamOwner {
public:
    virtual void StreamCallback(unsigned value, int type, int error, const void* buffer) = 0;

protected:
    ~CStreamOwner() = default;
};

class CStreamSocket : public CWinsockEventCallback {
public:
    enum State { kClosed = 0, kConnecting = 1, kConnected = 2 };

    CStreamSocket() = default;
    CStreamSocket(const CStreamSocket&) = delete;
    CStreamSocket& operator=(const CStreamSocket&) = delete;
    ~CStreamSocket() override;

    int Create();
    // 0 when connected at once, else the error; kWsaWouldBlock: the result comes as event 0.
    int Connect(const sockaddr_in& address);
    int Receive(void* buffer, int size, int& count);
    // The queue keeps a pointer to buffer, not a copy: leave it unchanged until its
    // kStreamBufferSent arrives.
    int Send(const void* buffer, int length);
    int Close();

    void SetOwner(CStreamOwner* owner, unsigned value) {
        owner_ = owner;
        value_ = value;
    }
    CStreamOwner* Owner() const { return owner_; }
    unsigned OwnerValue() const { return value_; }
    State state() const { return state_; }
    int LastError() const { return lastError_; }
    SOCKET Handle() const { return socket_; }
    size_t QueuedBuffers() const { return queue_.size(); }

    LRESULT OnEvent(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    struct Pending {
        const char* buffer;  // the caller's buffer
        const char* next;
        int left;
    };
    void Report(int type, int error, const void* buffer = nullptr);
    void SendQueue();

    SOCKET socket_ = INVALID_SOCKET;
    int lastError_ = 0;
    State state_ = kClosed;
    long selected_ = 0;  // the events asked for; others (late ones of an earlier mask) are dropped
    CStreamOwner* owner_ = nullptr;
    unsigned value_ = 0;
    std::deque<Pending> queue_;
};
