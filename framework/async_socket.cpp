/*
 * Turns Windows Sockets events into virtual calls on socket objects. Attach, which Create and
 * Accept also go through, gives the object a message number, records it in a shared map and has
 * WSAAsyncSelect post that number to one hidden window. The window procedure passes it to
 * DispatchEvent, which finds the object, drops stale or unwanted events and calls the handler. The
 * map, window and counters are unlocked globals, so sockets must be used on the thread that
 * created the window and pumps its messages.
 */
#include "framework/async_socket.h"

#include <cstring>
#include <unordered_map>

namespace {

// Each socket object gets its own message in this range, so that events queued for a closed
// socket can be told apart from those of a new socket with the same handle.
constexpr UINT kFirstSocketMessage = WM_APP + 0x100;
// Numbers from 0xC000 up belong to RegisterWindowMessage, so the range ends here. It holds 0xBFFF
// - 0x8100 + 1 = 0x3F00 (16128) numbers, which limits how many sockets can be registered at once.
constexpr UINT kLastSocketMessage = 0xBFFF;

std::unordered_map<UINT, CAsyncSocket*>& SocketMap() {
    static std::unordered_map<UINT, CAsyncSocket*> map;
    return map;
}

UINT g_nextMessage = kFirstSocketMessage;
HWND g_notifyWnd = nullptr;
int g_startupCount = 0;

LRESULT CALLBACK NotifyWndProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message >= kFirstSocketMessage && message <= kLastSocketMessage) {
        CAsyncSocket::DispatchEvent(message, wParam, lParam);
        return 0;
    }
    if (message == WM_NCDESTROY && wnd == g_notifyWnd) g_notifyWnd = nullptr;
    return DefWindowProcA(wnd, message, wParam, lParam);
}

HWND NotifyWindow() {
    if (g_notifyWnd && IsWindow(g_notifyWnd)) return g_notifyWnd;
    static const char kClass[] = "DvgSocketNotify";
    WNDCLASSA wc{};
    // The class outlives its window, and registering the same name twice would fail.
    if (!GetClassInfoA(GetModuleHandleA(nullptr), kClass, &wc)) {
        wc = WNDCLASSA{};
        wc.lpfnWndProc = NotifyWndProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
    }
    g_notifyWnd = CreateWindowExA(0, kClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr),
                                  nullptr);
    return g_notifyWnd;
}

bool FillAddress(sockaddr_in& addr, const char* host, UINT port) {
    std::memset(&addr, 0, sizeof addr);
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    if (!host || !*host) {
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        return true;
    }
    return ResolveHostIPv4(host, addr.sin_addr);
}

std::string AddressText(const sockaddr_in& addr) {
    // The address is stored in network order, so its bytes are already in reading order: 7F 00 00
    // 01 gives 127.0.0.1.
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&addr.sin_addr);
    return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
           std::to_string(b[3]);
}

}  // namespace

bool AfxSocketInit(WORD version) {
    // The count does not rise above 1: a repeated call succeeds without another WSAStartup and
    // ignores version, and a single AfxSocketTerm ends them all.
    if (g_startupCount > 0) return true;
    WSADATA data;
    if (WSAStartup(version, &data) != 0) return false;
    ++g_startupCount;
    return true;
}

void AfxSocketTerm() {
    if (g_startupCount > 0) {
        --g_startupCount;
        WSACleanup();
    }
}

bool ResolveHostIPv4(const char* host, in_addr& out) {
    size_t length = host ? std::strlen(host) : 0;
    // A host name has at most 255 characters; longer text is never looked up.
    if (length == 0 || length > 255) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    unsigned long numeric = inet_addr(host);
    if (numeric != INADDR_NONE || std::strcmp(host, "255.255.255.255") == 0) {
        out.s_addr = numeric;
        return true;
    }
    hostent* entry = gethostbyname(host);
    if (!entry || entry->h_addrtype != AF_INET || entry->h_length != 4 || !entry->h_addr_list ||
        !entry->h_addr_list[0]) {
        // Whatever the resolver's reason (no such name, no name server reachable), the name
        // cannot be resolved.
        WSASetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    std::memcpy(&out, entry->h_addr_list[0], 4);
    return true;
}

CAsyncSocket::~CAsyncSocket() { Close(); }

// Keeps a number the object already has. Otherwise the search goes on from the last number handed
// out and wraps at the end of the range, so a freed number comes back only after the rest have had
// their turn.
bool CAsyncSocket::Register() {
    if (m_notifyMessage) return true;
    if (!NotifyWindow()) {
        WSASetLastError(WSAENOBUFS);
        return false;
    }
    auto& map = SocketMap();
    constexpr UINT span = kLastSocketMessage - kFirstSocketMessage + 1;
    for (UINT tries = 0; tries < span; ++tries) {
        UINT message = g_nextMessage;
        g_nextMessage = (g_nextMessage == kLastSocketMessage) ? kFirstSocketMessage : g_nextMessage + 1;
        if (map.find(message) == map.end()) {
            map[message] = this;
            m_notifyMessage = message;
            return true;
        }
    }
    WSASetLastError(WSAENOBUFS);
    return false;
}

// The map entry goes first, so a message that escapes the purge below finds no target in
// DispatchEvent. A live selection must be cancelled before this call, or new events could be
// posted after the purge.
void CAsyncSocket::Unregister() {
    if (!m_notifyMessage) return;
    SocketMap().erase(m_notifyMessage);
    if (g_notifyWnd) {
        // Drop what is still queued for this object.
        MSG msg;
        while (PeekMessageA(&msg, g_notifyWnd, m_notifyMessage, m_notifyMessage, PM_REMOVE)) {
            // A filtered peek still hands out a pending quit; it must reach the message loop.
            if (msg.message == WM_QUIT) {
                // Without the break, the loop would keep fetching the quit it has just posted
                // again.
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
        }
    }
    m_notifyMessage = 0;
    m_events = 0;
}

bool CAsyncSocket::Create(UINT port, int type, long events, const char* address) {
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEISCONN);
        return false;
    }
    SOCKET s = socket(AF_INET, type, 0);
    if (s == INVALID_SOCKET) return false;
    if (!Attach(s, events)) {
        // A failed Attach leaves the socket to its caller, so it is closed here. The error is
        // saved first because closesocket may change it.
        int error = WSAGetLastError();
        closesocket(s);
        m_hSocket = INVALID_SOCKET;
        WSASetLastError(error);
        return false;
    }
    if ((port || (address && *address)) && !Bind(port, address)) {
        int error = WSAGetLastError();
        Close();
        WSASetLastError(error);
        return false;
    }
    return true;
}

bool CAsyncSocket::Attach(SOCKET s, long events) {
    if (m_hSocket != INVALID_SOCKET || s == INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return false;
    }
    // AsyncSelect checks both the handle and the message number, so both are set before it runs
    // and cleared again on failure.
    m_hSocket = s;
    if (!Register() || !AsyncSelect(events)) {
        int error = WSAGetLastError();
        Unregister();
        m_hSocket = INVALID_SOCKET;
        WSASetLastError(error);
        return false;
    }
    return true;
}

// The caller gets the handle and must close it. Events stop, but the socket stays non-blocking,
// since cancelling WSAAsyncSelect does not restore blocking mode.
SOCKET CAsyncSocket::Detach() {
    SOCKET s = m_hSocket;
    if (s != INVALID_SOCKET && g_notifyWnd) WSAAsyncSelect(s, g_notifyWnd, 0, 0);
    Unregister();
    m_hSocket = INVALID_SOCKET;
    return s;
}

bool CAsyncSocket::AsyncSelect(long events) {
    if (m_hSocket == INVALID_SOCKET || !m_notifyMessage || !g_notifyWnd) {
        WSASetLastError(WSAENOTSOCK);
        return false;
    }
    if (WSAAsyncSelect(m_hSocket, g_notifyWnd, m_notifyMessage, events) == SOCKET_ERROR) return false;
    m_events = events;
    return true;
}

bool CAsyncSocket::Bind(UINT port, const char* address) {
    sockaddr_in addr;
    if (!FillAddress(addr, address, port)) return false;
    return bind(m_hSocket, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != SOCKET_ERROR;
}

bool CAsyncSocket::Listen(int backlog) { return listen(m_hSocket, backlog) != SOCKET_ERROR; }

bool CAsyncSocket::Accept(CAsyncSocket& connected, sockaddr* address, int* length) {
    if (connected.m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return false;
    }
    SOCKET s = accept(m_hSocket, address, length);
    if (s == INVALID_SOCKET) return false;
    // An accepted socket starts with the listener's window, message and event set. Attach replaces
    // them with the new object's own; events posted before that carry the new handle under the
    // listener's message, and DispatchEvent drops them.
    if (!connected.Attach(s)) {
        int error = WSAGetLastError();
        closesocket(s);
        WSASetLastError(error);
        return false;
    }
    return true;
}

bool CAsyncSocket::Connect(const char* host, UINT port) {
    sockaddr_in addr;
    // An empty host is caught here because FillAddress would accept it as INADDR_ANY, which is
    // meant for Bind.
    if (!host || !*host || !FillAddress(addr, host, port)) {
        WSASetLastError(WSAHOST_NOT_FOUND);
        return false;
    }
    return Connect(reinterpret_cast<sockaddr*>(&addr), sizeof addr);
}

bool CAsyncSocket::Connect(const sockaddr* address, int length) {
    return connect(m_hSocket, address, length) != SOCKET_ERROR;
}

int CAsyncSocket::Send(const void* data, int length, int flags) {
    return send(m_hSocket, static_cast<const char*>(data), length, flags);
}

int CAsyncSocket::Receive(void* data, int length, int flags) {
    return recv(m_hSocket, static_cast<char*>(data), length, flags);
}

bool CAsyncSocket::ShutDown(int how) { return shutdown(m_hSocket, how) != SOCKET_ERROR; }

void CAsyncSocket::Close() {
    if (m_hSocket == INVALID_SOCKET) return;
    SOCKET s = m_hSocket;
    // Cancelling the selection first keeps new events from being posted while Unregister clears
    // the queue. The handle is released last, because from then on the system may give it to
    // another socket.
    if (g_notifyWnd) WSAAsyncSelect(s, g_notifyWnd, 0, 0);
    Unregister();
    m_hSocket = INVALID_SOCKET;
    closesocket(s);
}

bool CAsyncSocket::IOCtl(long command, u_long* argument) {
    return ioctlsocket(m_hSocket, command, argument) != SOCKET_ERROR;
}

bool CAsyncSocket::GetSockName(std::string& address, UINT& port) const {
    sockaddr_in addr{};
    int length = sizeof addr;
    if (getsockname(m_hSocket, reinterpret_cast<sockaddr*>(&addr), &length) == SOCKET_ERROR) return false;
    address = AddressText(addr);
    port = ntohs(addr.sin_port);
    return true;
}

bool CAsyncSocket::GetPeerName(std::string& address, UINT& port) const {
    sockaddr_in addr{};
    int length = sizeof addr;
    if (getpeername(m_hSocket, reinterpret_cast<sockaddr*>(&addr), &length) == SOCKET_ERROR) return false;
    address = AddressText(addr);
    port = ntohs(addr.sin_port);
    return true;
}

void CAsyncSocket::DispatchEvent(UINT message, WPARAM socket, LPARAM event) {
    auto& map = SocketMap();
    auto it = map.find(message);
    if (it == map.end()) return;
    CAsyncSocket* target = it->second;
    if (target->m_hSocket != static_cast<SOCKET>(socket)) return;  // an accepted socket's first events
    int code = WSAGETSELECTEVENT(event);
    int error = WSAGETSELECTERROR(event);
    // The set may have shrunk since the event was posted: after AsyncSelect(FD_WRITE | FD_CLOSE),
    // which is 0x22, a queued FD_READ (0x01) gives 0 and is dropped.
    if (!(code & target->m_events)) return;
    switch (code) {
    case FD_READ: {
        // A read event whose data was already taken by an earlier Receive is no event.
        u_long available = 0;
        if (!error && ioctlsocket(target->m_hSocket, FIONREAD, &available) == SOCKET_ERROR)
            error = WSAGetLastError();
        // A failed query is passed on as the event's error. With 0 bytes and no error the handler
        // is not called; the end of the stream is reported by FD_CLOSE.
        if (available || error) target->OnReceive(error);
        break;
    }
    case FD_WRITE:
        target->OnSend(error);
        break;
    case FD_OOB:
        target->OnOutOfBandData(error);
        break;
    case FD_ACCEPT:
        target->OnAccept(error);
        break;
    case FD_CONNECT:
        target->OnConnect(error);
        break;
    case FD_CLOSE:
        target->OnClose(error);
        break;
    default:
        break;
    }
}

// A posted event passes the same checks in DispatchEvent as a real one: it is dropped when outside
// the current set, and FD_READ reaches OnReceive only with data waiting or a nonzero error.
bool CAsyncSocket::PostEvent(long event, int error) {
    if (m_hSocket == INVALID_SOCKET || !m_notifyMessage || !g_notifyWnd) return false;
    return PostMessageA(g_notifyWnd, m_notifyMessage, WPARAM(m_hSocket), WSAMAKESELECTREPLY(event, error)) != 0;
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}
