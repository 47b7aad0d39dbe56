/*
 * Runs one asynchronous Winsock request at a time and reports its end to an owner. Start records
 * the owner and issues the request, the platform posts its completion to the event window, and
 * OnEvent settles the state before calling LookupDone. CHostLookup supplies the host-name request;
 * its addresses can be read once the state is kDone, until the next start reuses the buffer.
 */
#include "mail/win/host_lookup.h"

CAsyncRequest::~CAsyncRequest() {
    // The derived part has gone already; only the registration and the platform's request
    // are left to end, and both are ended here.
    if (state_ == kRunning) {
        Deregister(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), kWinsockRequest);
        WSACancelAsyncRequest(handle_);
        state_ = kIdle;
    }
}

int CAsyncRequest::Start(CLookupOwner* owner, unsigned value) {
    if (state_ == kRunning) return 1;
    owner_ = owner;
    value_ = value;
    state_ = kRunning;
    if (int error = StartRequest()) {
        state_ = kIdle;
        owner_ = nullptr;
        return lastError_ = error;
    }
    Register(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), kWinsockRequest);
    return 0;
}

int CAsyncRequest::Cancel() {
    if (state_ != kRunning) return 2;
    Deregister(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), kWinsockRequest);
    state_ = kIdle;
    owner_ = nullptr;
    if (WSACancelAsyncRequest(handle_) != 0) {
        int error = WSAGetLastError();
        // A completion may already be on its way, so these two errors count as success; with the
        // state no longer kRunning, OnEvent ignores a late message.
        if (error != kWsaInvalid && error != kWsaAlreadyDone) return lastError_ = error;
    }
    return 0;
}

LRESULT CAsyncRequest::OnEvent(HWND, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_WSA_HOSTBYNAME || state_ != kRunning) return 0;
    Deregister(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle_)), kWinsockRequest);
    int error = WSAGETASYNCERROR(lParam);
    lastError_ = error;
    state_ = error ? kIdle : kDone;
    CLookupOwner* owner = owner_;
    // Cleared before the call, so the owner may start a new request from inside LookupDone without
    // its owner_ being wiped afterwards.
    owner_ = nullptr;
    if (owner) owner->LookupDone(value_, error);
    return 0;
}

int CHostLookup::StartRequest() {
    next_ = 0;
    handle_ = WSAAsyncGetHostByName(GetWinsockEventWindow(), WM_WSA_HOSTBYNAME, host_.c_str(),
                                    buffer_, kBufferSize);
    return handle_ ? 0 : WSAGetLastError();
}

bool CHostLookup::FirstAddress(sockaddr_in& address) {
    next_ = 0;
    return NextAddress(address);
}

bool CHostLookup::NextAddress(sockaddr_in& address) {
    if (state_ != kDone) return false;
    const hostent* h = reinterpret_cast<const hostent*>(buffer_);
    if (h->h_addrtype != AF_INET || h->h_length != 4 || !h->h_addr_list) return false;
    // The entry's pointers lead into our own buffer; anything else is not trusted.
    auto inside = [this](const void* p, size_t n) {
        const char* c = static_cast<const char*>(p);
        return c >= buffer_ && c + n <= buffer_ + kBufferSize;
    };
    // The pointer table is checked up to the entry wanted before that entry is read: for next_ = 2
    // that means three pointers.
    if (!inside(h->h_addr_list, sizeof(char*) * (next_ + 1)) || !h->h_addr_list[next_] ||
        !inside(h->h_addr_list[next_], 4))
        return false;
    address = {};
    address.sin_family = AF_INET;
    memcpy(&address.sin_addr, h->h_addr_list[next_], 4);
    ++next_;
    return true;
}
