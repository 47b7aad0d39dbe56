// A small non-blocking TCP layer for the sample service: POSIX sockets natively, Winsock on Win32.
#pragma once
#include <cstdint>
#include <string>

using NetSocket = intptr_t;
constexpr NetSocket kNoSocket = -1;

bool NetStartup();
void NetCleanup();
// Listens on address:port (port 0 picks a free one); actualPort receives the port.
NetSocket NetListen(const char* address, int port, int* actualPort, std::string* error);
// A new connection or kNoSocket; peer receives its dotted address.
NetSocket NetAccept(NetSocket listener, std::string* peer);
// > 0 bytes, 0 end of stream, -1 would block, -2 error.
int NetRecv(NetSocket s, char* buffer, int size);
// >= 0 bytes sent, -1 would block, -2 error.
int NetSend(NetSocket s, const char* data, int size);
void NetShutdownSend(NetSocket s);
void NetClose(NetSocket s);

struct NetPollItem {
    NetSocket socket = kNoSocket;
    bool wantRead = false;
    bool wantWrite = false;
    bool readable = false;
    bool writable = false;
};
// Waits up to timeoutMs for any item to become ready; returns the number ready, -1 on error.
int NetPoll(NetPollItem* items, int count, int timeoutMs);
