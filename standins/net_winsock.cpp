// FD_SETSIZE is raised before winsock2.h: the default of 64 would cap the connections.
#define FD_SETSIZE 1024
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstdio>
#include <vector>

#include "standins/net.h"

namespace {
// Reads the thread's last Winsock error, so it must run before another socket call, closesocket
// included, can overwrite that code. The text is cut at 63 characters.
std::string ErrorText(const char* what) {
    char text[64];
    std::snprintf(text, sizeof text, "%s failed: Winsock error %d", what, WSAGetLastError());
    return text;
}
void SetNonBlocking(SOCKET s) {
    u_long on = 1;
    ioctlsocket(s, FIONBIO, &on);
}
}  // namespace

// Asks for Winsock 2.2. Until this has succeeded, the other socket calls here fail.
bool NetStartup() {
    WSADATA wsa;
    return WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
}

// Balances one successful NetStartup, since Winsock counts startups against cleanups.
void NetCleanup() {
    WSACleanup();
}

// Returns a non-blocking listener, or kNoSocket with *error filled in. *actualPort is written only
// on success.
NetSocket NetListen(const char* address, int port, int* actualPort, std::string* error) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    if (s == INVALID_SOCKET) {
        *error = ErrorText("socket");
        return kNoSocket;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(u_short(port));
    addr.sin_addr.s_addr = inet_addr(address);
    // Without exclusive use a second service on the same port would share it silently.
    BOOL exclusive = TRUE;
    setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&exclusive), sizeof exclusive);
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(s, 64) != 0) {
        *error = ErrorText("bind/listen");
        // Closed after the error text is built, and closed here because the caller never receives
        // this handle.
        closesocket(s);
        return kNoSocket;
    }
    int len = sizeof addr;
    // With port 0 the system picks a free port, so the bound address is read back to learn the
    // real one.
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    *actualPort = ntohs(addr.sin_port);
    SetNonBlocking(s);
    return NetSocket(s);
}

// Returns kNoSocket both when no connection is waiting and when accept fails; *peer is then left
// unchanged.
NetSocket NetAccept(NetSocket listener, std::string* peer) {
    sockaddr_in addr{};
    int len = sizeof addr;
    SOCKET s = accept(SOCKET(listener), reinterpret_cast<sockaddr*>(&addr), &len);
    if (s == INVALID_SOCKET)
        return kNoSocket;
    SetNonBlocking(s);
    *peer = inet_ntoa(addr.sin_addr);
    return NetSocket(s);
}

// Returns the byte count, 0 once the peer has closed its sending side, -1 when nothing has arrived
// yet and -2 on any other error.
int NetRecv(NetSocket s, char* buffer, int size) {
    int n = recv(SOCKET(s), buffer, size, 0);
    if (n > 0)
        return n;
    if (n == 0)
        return 0;
    return WSAGetLastError() == WSAEWOULDBLOCK ? -1 : -2;
}

// May take fewer bytes than offered, so the caller must keep the rest. -1 means there is no buffer
// space for now, -2 any other error.
int NetSend(NetSocket s, const char* data, int size) {
    int n = send(SOCKET(s), data, size, 0);
    if (n >= 0)
        return n;
    return WSAGetLastError() == WSAEWOULDBLOCK ? -1 : -2;
}

// Ends only the sending half: data from the peer can still be received until NetClose.
void NetShutdownSend(NetSocket s) {
    shutdown(SOCKET(s), SD_SEND);
}

void NetClose(NetSocket s) {
    closesocket(SOCKET(s));
}

namespace {
// One entry per socket, as WSAPoll takes them. Wine's select turns a socket that stands in
// several sets into several poll entries, which its server has been seen to trip over.
struct PollEntry {
    SOCKET fd;
    SHORT events;
    SHORT revents;
};
typedef int(WSAAPI* WsaPollProc)(PollEntry* entries, ULONG count, INT timeout);
constexpr SHORT kPollIn = 0x0100 | 0x0200;  // POLLRDNORM | POLLRDBAND
constexpr SHORT kPollOut = 0x0010;          // POLLWRNORM
constexpr SHORT kPollTrouble = 0x0001 | 0x0002 | 0x0004;  // POLLERR | POLLHUP | POLLNVAL

// Looked up at run time, so the program still loads where ws2_32.dll lacks WSAPoll; null leads
// NetPoll to SelectPoll.
WsaPollProc FindWsaPoll() {
    HMODULE ws2 = GetModuleHandleA("ws2_32.dll");
    if (!ws2)
        return nullptr;
    return reinterpret_cast<WsaPollProc>(reinterpret_cast<void (*)()>(GetProcAddress(ws2, "WSAPoll")));
}

int SelectPoll(NetPollItem* items, int count, int timeoutMs) {
    fd_set reads, writes, errors;
    FD_ZERO(&reads);
    FD_ZERO(&writes);
    FD_ZERO(&errors);
    int watched = 0;
    for (int i = 0; i < count && watched < FD_SETSIZE; ++i, ++watched) {
        if (items[i].wantRead)
            FD_SET(SOCKET(items[i].socket), &reads);
        if (items[i].wantWrite)
            FD_SET(SOCKET(items[i].socket), &writes);
        FD_SET(SOCKET(items[i].socket), &errors);
    }
    // Winsock's select fails when no set holds a socket, so Sleep does the waiting.
    if (watched == 0) {
        Sleep(DWORD(timeoutMs));
        return 0;
    }
    // 2500 ms becomes 2 s and 500000 microseconds.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    int n = select(0, &reads, &writes, &errors, &tv);
    if (n < 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        SOCKET s = SOCKET(items[i].socket);
        // Errors count as readable so that the caller's next NetRecv meets them. Items beyond
        // FD_SETSIZE were not watched and report neither state.
        items[i].readable = i < watched && (FD_ISSET(s, &reads) || FD_ISSET(s, &errors));
        items[i].writable = i < watched && FD_ISSET(s, &writes);
    }
    return n;
}
}  // namespace

int NetPoll(NetPollItem* items, int count, int timeoutMs) {
    static WsaPollProc wsaPoll = FindWsaPoll();
    if (!wsaPoll)
        return SelectPoll(items, count, timeoutMs);  // systems before WSAPoll
    if (count <= 0) {
        Sleep(DWORD(timeoutMs));
        return 0;
    }
    std::vector<PollEntry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        entries[size_t(i)].fd = SOCKET(items[i].socket);
        // Only the read and write bits are requested: WSAPoll rejects the trouble bits in events
        // and reports them in revents unasked.
        entries[size_t(i)].events = SHORT((items[i].wantRead ? kPollIn : 0) |
                                          (items[i].wantWrite ? kPollOut : 0));
        entries[size_t(i)].revents = 0;
    }
    int n = wsaPoll(entries.data(), ULONG(count), timeoutMs);
    if (n < 0)
        return -1;
    for (int i = 0; i < count; ++i) {
        SHORT r = entries[size_t(i)].revents;
        items[i].readable = (r & (kPollIn | kPollTrouble)) != 0;
        items[i].writable = (r & kPollOut) != 0;
    }
    return n;
}
