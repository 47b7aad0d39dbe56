// Asynchronous requests of Windows Sockets; the host-name lookup is the one the mailer uses.
#pragma once

#include "mail/win/winsock_events.h"

#include <string>

class CLookupOwner {
public:
    virtual void LookupDone(unsigned value, int error) = 0;

protected:
    ~CLookupOwner() = default;
};

class CAsyncRequest : public CWinsockEventCallback {
public:
    enum State { kIdle = 0, kRunning = 1, kDone = 2 };

    LRESULT OnEvent(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual int StartRequest() = 0;  // asks the platform; 0 or its error, handle_ set
    ~CAsyncRequest() override;

    // 0 when the request runs, 1 when one is running already, else the platform's error.
    int Start(CLookupOwner* owner, unsigned value);
    // 0, 2 when nothing runs, or the platform's error.
    int Cancel();

    State state() const { return state_; }
    int LastError() const { return lastError_; }

protected:
    HANDLE handle_ = nullptr;
    State state_ = kIdle;
    int lastError_ = 0;
    CLookupOwner* owner_ = nullptr;
    unsigned value_ = 0;
};

class CHostLookup : public CAsyncRequest {
public:
    static constexpr int kBufferSize = MAXGETHOSTSTRUCT;  // 1024

    explicit CHostLookup(const char* host = "") : host_(host) {}
    void SetHost(const char* host) { host_ = host; }
    const std::string& Host() const { return host_; }

    int StartRequest() override;
    // IPv4 addresses of the result with port 0; nothing unless the lookup is done.
    bool FirstAddress(sockaddr_in& address);
    bool NextAddress(sockaddr_in& address);

private:
    std::string host_;
    alignas(8) char buffer_[kBufferSize] = {};
    int next_ = 0;
};
