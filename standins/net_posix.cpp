/*
 * Implements the net.h layer on POSIX sockets. Listening and accepted sockets are both made
 * non-blocking, so the caller waits in NetPoll and then accepts, receives or sends until a call
 * reports that it would block. System errors are reduced to the few return values that net.h
 * defines.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "standins/net.h"

namespace {
void SetNonBlocking(int fd) {
    // The flags are read first so that setting O_NONBLOCK keeps the others.
    int flags = fcntl(fd, F_GETFL, 0);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}
}  // namespace

bool NetStartup() {
    return true;
}

void NetCleanup() {}

NetSocket NetListen(const char* address, int port, int* actualPort, std::string* error) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        *error = std::strerror(errno);
        return kNoSocket;
    }
    int one = 1;
    // Must come before bind. It lets a restarted service take its port again while old connections
    // are still in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    // Takes dotted numbers only; a name such as localhost is a bad address.
    if (inet_pton(AF_INET, address, &addr.sin_addr) != 1) {
        *error = "bad address";
        close(fd);
        return kNoSocket;
    }
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 64) != 0) {
        *error = std::strerror(errno);
        close(fd);
        return kNoSocket;
    }
    socklen_t len = sizeof addr;
    // With port 0 the system picks the port during bind, so it has to be asked for afterwards.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *actualPort = ntohs(addr.sin_port);
    SetNonBlocking(fd);
    return fd;
}

NetSocket NetAccept(NetSocket listener, std::string* peer) {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    int fd = accept(int(listener), reinterpret_cast<sockaddr*>(&addr), &len);
    if (fd < 0)
        return kNoSocket;
    // On Linux an accepted socket does not inherit the listener's non-blocking mode.
    SetNonBlocking(fd);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    *peer = text;
    return fd;
}

int NetRecv(NetSocket s, char* buffer, int size) {
    ssize_t n = recv(int(s), buffer, size_t(size), 0);
    if (n > 0)
        return int(n);
    if (n == 0)
        return 0;
    // A call interrupted by a signal counts as would block, so the caller tries again instead of
    // dropping the connection.
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
}

int NetSend(NetSocket s, const char* data, int size) {
    // Without MSG_NOSIGNAL, sending to a peer that has closed would raise SIGPIPE, which ends the
    // process by default. Fewer bytes than asked may be taken; the caller keeps the rest.
    ssize_t n = send(int(s), data, size_t(size), MSG_NOSIGNAL);
    if (n >= 0)
        return int(n);
    return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? -1 : -2;
}

void NetShutdownSend(NetSocket s) {
    // Closes one direction only: the peer sees the end of the stream after the data already sent,
    // and receiving still works.
    shutdown(int(s), SHUT_WR);
}

void NetClose(NetSocket s) {
    close(int(s));
}

int NetPoll(NetPollItem* items, int count, int timeoutMs) {
    std::vector<pollfd> fds(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // poll skips negative descriptors, so an item holding kNoSocket is never ready.
        fds[size_t(i)].fd = int(items[i].socket);
        fds[size_t(i)].events = short((items[i].wantRead ? POLLIN : 0) | (items[i].wantWrite ? POLLOUT : 0));
    }
    int n = poll(fds.data(), nfds_t(count), timeoutMs);
    // A signal during the wait is reported as nothing ready, not as an error.
    if (n < 0)
        return errno == EINTR ? 0 : -1;
    for (int i = 0; i < count; ++i) {
        short r = fds[size_t(i)].revents;
        // Errors and hang-ups show as readable: the next receive tells which.
        items[i].readable = (r & (POLLIN | POLLHUP | POLLERR)) != 0;
        items[i].writable = (r & POLLOUT) != 0;
    }
    return n;
}
