/*
 * Wraps a non-blocking TCP socket whose events arrive as messages at the event window. Connect
 * asks for the connect event alone; once OnEvent sees it succeed, the mask changes to read, write
 * and close. Send passes data to the platform directly and queues what it will not take, and
 * SendQueue goes on with the queue when FD_WRITE arrives. The owner hears of progress through
 * Report and may close the stream from inside that call.
 */
#include "mail/win/stream_socket.h"

CStreamSocket::~CStreamSocket() { Close(); }

int CStreamSocket::Create() {
    if (socket_ != INVALID_SOCKET) return 0;
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return lastError_ = WSAGetLastError();
    u_long nonBlocking = 1;
    if (ioctlsocket(s, FIONBIO, &nonBlocking) != 0) {
        // Saved before closesocket, which can overwrite the platform's last error.
        lastError_ = WSAGetLastError();
        closesocket(s);
        return lastError_;
    }
    socket_ = s;
    selected_ = 0;
    Register(static_cast<uint32_t>(socket_), kWinsockSocket);
    return 0;
}

int CStreamSocket::Connect(const sockaddr_in& address) {
    if (socket_ == INVALID_SOCKET) {
        if (int error = Create()) return error;
    }
    if (WSAAsyncSelect(socket_, GetWinsockEventWindow(), WM_WSA_SOCKET, FD_CONNECT) != 0)
        return lastError_ = WSAGetLastError();
    selected_ = FD_CONNECT;
    state_ = kConnecting;
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        // Connected at once: report it the way every other connect is reported.
        PostMessageA(GetWinsockEventWindow(), WM_WSA_SOCKET, static_cast<WPARAM>(socket_),
                     WSAMAKESELECTREPLY(FD_CONNECT, 0));
        return 0;
    }
    lastError_ = WSAGetLastError();
    // Would-block means the connect is under way; the state stays kConnecting and the outcome
    // comes as FD_CONNECT.
    if (lastError_ != kWsaWouldBlock) state_ = kClosed;
    return lastError_;
}

int CStreamSocket::Receive(void* buffer, int size, int& count) {
    count = 0;
    if (socket_ == INVALID_SOCKET) return lastError_ = WSAENOTSOCK;
    int n = recv(socket_, static_cast<char*>(buffer), size, 0);
    if (n == SOCKET_ERROR) return lastError_ = WSAGetLastError();
    count = n;
    return 0;
}

// The queue keeps pointers, not copies, so a buffer answered with kWsaWouldBlock must stay valid
// until kStreamBufferSent names it. A return of 0 means all bytes were taken and no such report
// follows.
int CStreamSocket::Send(const void* buffer, int length) {
    const char* data = static_cast<const char*>(buffer);
    if (socket_ == INVALID_SOCKET) return lastError_ = WSAENOTSOCK;
    // Bytes must keep their order, so nothing is sent past a waiting buffer.
    if (!queue_.empty()) {
        queue_.push_back(Pending{data, data, length});
        return kWsaWouldBlock;
    }
    int left = length;
    while (left > 0) {
        int n = send(socket_, data + (length - left), left, 0);
        if (n == SOCKET_ERROR) {
            lastError_ = WSAGetLastError();
            if (lastError_ != kWsaWouldBlock) return lastError_;
            // If 600 of 1000 bytes went out, the second field points at data + 600 and the third
            // is 400, while the first keeps the start for the report.
            queue_.push_back(Pending{data, data + (length - left), left});
            return kWsaWouldBlock;
        }
        left -= n;
    }
    return 0;
}

int CStreamSocket::Close() {
    // Buffers still queued are dropped without a report.
    queue_.clear();
    state_ = kClosed;
    selected_ = 0;
    if (socket_ == INVALID_SOCKET) return 0;
    SOCKET s = socket_;
    socket_ = INVALID_SOCKET;
    Deregister(static_cast<uint32_t>(s), kWinsockSocket);
    int error = closesocket(s) == 0 ? 0 : WSAGetLastError();
    if (error) lastError_ = error;
    return error;
}

void CStreamSocket::Report(int type, int error, const void* buffer) {
    if (owner_) owner_->StreamCallback(value_, type, error, buffer);
}

void CStreamSocket::SendQueue() {
    while (!queue_.empty() && socket_ != INVALID_SOCKET) {
        Pending& p = queue_.front();
        int error = 0;
        while (p.left > 0) {
            int n = send(socket_, p.next, p.left, 0);
            if (n == SOCKET_ERROR) {
                error = WSAGetLastError();
                break;
            }
            p.next += n;
            p.left -= n;
        }
        if (error == kWsaWouldBlock) return;  // the next FD_WRITE goes on
        // Copied because pop_front destroys the entry that p refers to.
        const char* buffer = p.buffer;
        queue_.pop_front();
        if (error) lastError_ = error;
        SOCKET before = socket_;
        Report(kStreamBufferSent, error, buffer);
        if (socket_ != before) return;  // the owner closed or reopened the stream
    }
}

LRESULT CStreamSocket::OnEvent(HWND, UINT, WPARAM, LPARAM lParam) {
    int event = WSAGETSELECTEVENT(lParam);
    int error = WSAGETSELECTERROR(lParam);
    if ((event & selected_) == 0) return 0;  // asked for by an earlier mask, or never
    switch (event) {
    case FD_CONNECT:
        if (error == 0) {
            if (WSAAsyncSelect(socket_, GetWinsockEventWindow(), WM_WSA_SOCKET,
                               FD_READ | FD_WRITE | FD_CLOSE) != 0) {
                // A failed change of mask is treated like a failed connect and reaches the owner
                // in the same report.
                error = WSAGetLastError();
            } else {
                selected_ = FD_READ | FD_WRITE | FD_CLOSE;
                state_ = kConnected;
            }
        }
        if (error) {
            selected_ = 0;
            lastError_ = error;
        }
        Report(kStreamConnected, error);
        break;
    case FD_WRITE:
        SendQueue();
        break;
    case FD_READ:
        Report(kStreamReadable, error);
        break;
    case FD_ACCEPT:
        Report(kStreamAccept, error);
        break;
    case FD_CLOSE:
        Report(kStreamClosed, error);
        break;
    default:
        break;  // out-of-band notices and the rest
    }
    return 0;
}
