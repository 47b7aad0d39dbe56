/*
 * Gives the Win32 tests a blocking loopback client in which each call is complete in itself: it
 * starts Winsock, connects, and closes again. The login call builds its frame by hand, reads until
 * the service closes or a receive times out, and cuts the payload out of the collected bytes.
 */
#include "tests/standins/win_test_util.h"

#include "client/protocol.h"
#include "standins/digest.h"

namespace {
// Declared before the socket in each caller, so WSACleanup runs after closesocket. Winsock counts
// startups, so each needs its own cleanup.
struct WinsockUser {
    WinsockUser() {
        WSADATA w;
        WSAStartup(MAKEWORD(2, 2), &w);
    }
    ~WinsockUser() { WSACleanup(); }
};

SOCKET Connect(int port) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(u_short(port));
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    if (connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    // Winsock takes this timeout as a DWORD in milliseconds; a silent service ends the recv loop
    // after 10 s.
    DWORD timeout = 10000;
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    return s;
}
}  // namespace

bool CanConnect(int port) {
    WinsockUser w;
    SOCKET s = Connect(port);
    if (s == INVALID_SOCKET)
        return false;
    closesocket(s);
    return true;
}

std::string LoginOverWinsock(int port, const char* password) {
    WinsockUser w;
    SOCKET s = Connect(port);
    if (s == INVALID_SOCKET)
        return "";
    // The payload of 22 is the code at 18, the first 8 digest bytes at 20 and again at 28, and a
    // 4-byte value at 36, ending at 40.
    unsigned char frame[18 + 22];
    WriteFrameHeaderWith(frame, FRAME_REQUEST, 1, 22);
    PutU16BE(frame + 18, REQ_LOGIN);
    PasswordDigest d = DigestServicePassword(password);
    memcpy(frame + 20, d.data(), 8);
    memcpy(frame + 28, d.data(), 8);
    PutU32LE(frame + 36, 1);
    send(s, reinterpret_cast<char*>(frame), sizeof frame, 0);
    std::string all;
    char buffer[512];
    for (;;) {
        int n = recv(s, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        all.append(buffer, size_t(n));
    }
    closesocket(s);
    if (all.size() < 18)
        return "";
    // The length at offset 16 excludes the 18 header bytes. substr stops at the end of the data,
    // so a cut reply gives a shorter payload.
    return all.substr(18, GetU16BE(reinterpret_cast<const unsigned char*>(all.data() + 16)));
}
