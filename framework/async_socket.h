// CAsyncSocket: a non-blocking socket whose events arrive as messages of the user-interface
// thread and call the virtual handlers below, each with the event's error number (0 for none).
//
//   class CProbe : public CAsyncSocket {
//       void OnConnect(int error) override { if (!error) AsyncSelect(FD_WRITE | FD_CLOSE); }
//       void OnSend(int) override { Send("ping", 4); AsyncSelect(FD_READ | FD_CLOSE); }
//       void OnReceive(int) override { char b[64]; int n = Receive(b, sizeof b); ... }
//       void OnClose(int) override { Close(); }
//   };
//   AfxSocketInit();
//   CProbe probe;
//   probe.Create(0, SOCK_STREAM, FD_CONNECT | FD_CLOSE);
//   if (!probe.Connect("127.0.0.1", 16233) && CAsyncSocket::GetLastError() != WSAEWOULDBLOCK) fail();
//
// Events come through WSAAsyncSelect to one hidden window of the thread; any modal loop that
// dispatches the thread's messages delivers them. AsyncSelect replaces the interest set at any
// time, and an event already queued that is outside the current set is dropped. Each socket
// object has a notification message of its own: after Close (or destruction) the events still
// queued for it are removed and later ones are ignored, even when the system gives the same
// handle to a new socket. Close is idempotent. A handler may delete its own object; the
// framework does not touch it after the call.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <string>

class CAsyncSocket {
public:
    static constexpr long kAllEvents = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE;

    SOCKET m_hSocket = INVALID_SOCKET;

    CAsyncSocket() = default;
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // A new IPv4 socket reporting events; bound when a port or an address is given.
    bool Create(UINT port = 0, int type = SOCK_STREAM, long events = kAllEvents, const char* address = nullptr);
    bool Attach(SOCKET socket, long events = kAllEvents);
    SOCKET Detach();
    bool AsyncSelect(long events = kAllEvents);
    long GetEvents() const { return m_events; }

    bool Bind(UINT port, const char* address = nullptr);
    bool Listen(int backlog = 5);
    bool Accept(CAsyncSocket& connected, sockaddr* address = nullptr, int* length = nullptr);
    // The host is a dotted IPv4 address or a name resolved by a blocking lookup (first address);
    // a name that cannot be resolved fails with WSAHOST_NOT_FOUND. A connection under way fails
    // with WSAEWOULDBLOCK and completes with OnConnect.
    bool Connect(const char* host, UINT port);
    bool Connect(const sockaddr* address, int length);
    // As send/recv: bytes moved, or SOCKET_ERROR with GetLastError().
    int Send(const void* data, int length, int flags = 0);
    int Receive(void* data, int length, int flags = 0);
    enum { receives = SD_RECEIVE, sends = SD_SEND, both = SD_BOTH };
    bool ShutDown(int how = both);
    void Close();
    bool IOCtl(long command, u_long* argument);
    bool GetSockName(std::string& address, UINT& port) const;
    bool GetPeerName(std::string& address, UINT& port) const;

    static int GetLastError() { return WSAGetLastError(); }

    virtual void OnReceive(int error);
    virtual void OnSend(int error);
    virtual void OnOutOfBandData(int error);
    virtual void OnAccept(int error);
    virtual void OnConnect(int error);
    virtual void OnClose(int error);

    // Called by the notification window.
    static void DispatchEvent(UINT message, WPARAM socket, LPARAM event);
    // Queues one event for this socket as if Windows Sockets had posted it: an event handler that
    // stops early has the rest of its work come back after the thread's waiting messages.
    bool PostEvent(long event, int error = 0);

private:
    bool Register();
    void Unregister();

    UINT m_notifyMessage = 0;
    long m_events = 0;
};

// Starts Windows Sockets (1.1 unless told otherwise) once for the program; true when usable.
bool AfxSocketInit(WORD version = MAKEWORD(1, 1));
void AfxSocketTerm();

// Dotted IPv4 first, else a blocking name lookup; false (WSAHOST_NOT_FOUND) when unresolved.
bool ResolveHostIPv4(const char* host, in_addr& out);
