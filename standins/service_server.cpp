/*
 * Serves the sample service over real sockets from a single loop. Start brings up the socket
 * layer, the shared state and the listener in that order; StartThread then puts Run on its own
 * thread. Each pass of Run polls the sockets, accepts newcomers, hands received bytes to their
 * ServiceConnection, lets each connection tick and sends what it has queued, and at the end drops
 * the finished ones. The connections share one ServiceState, which is why they all run on the
 * loop's thread. Another thread reaches the loop only through stop_.
 */
#include "standins/service_server.h"

#include <chrono>
#include <vector>

#include "standins/net.h"

namespace {

// A steady clock keeps timers right when the wall clock is changed. Its zero point is arbitrary,
// so only differences between two values mean anything.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Links move when the vector grows or an entry is erased; the unique_ptr keeps the
// ServiceConnection itself at a fixed address. After peerClosed nothing more is read but queued
// output may still go out, while broken stops sending as well.
struct Link {
    NetSocket socket = kNoSocket;
    std::unique_ptr<ServiceConnection> connection;
    bool peerClosed = false;
    bool broken = false;
};

// Longest wait in one poll. Setting stop_ does not wake the poll, so this also bounds how late the
// loop sees it.
constexpr int kPollMs = 50;
constexpr size_t kMaxConnections = 1000;

}  // namespace

SampleServiceServer::SampleServiceServer(ServiceOptions options)
    : state_(std::make_unique<ServiceState>(std::move(options))) {}

SampleServiceServer::~SampleServiceServer() {
    Stop();
    // Comes after Stop, because the sockets must be closed while the socket layer is still up.
    if (netStarted_)
        NetCleanup();
}

bool SampleServiceServer::Start(const char* address, int port, std::string* error) {
    if (!netStarted_) {
        if (!NetStartup()) {
            *error = "cannot start the socket layer";
            return false;
        }
        netStarted_ = true;
    }
    if (!state_->Init(error))
        return false;
    listener_ = NetListen(address, port, &port_, error);
    return listener_ != kNoSocket;
}

bool SampleServiceServer::StartThread(const char* address, int port, std::string* error) {
    if (!Start(address, port, error))
        return false;
    // An earlier Stop leaves stop_ true, and Run would then return at once, so it is cleared
    // before the thread exists.
    stop_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void SampleServiceServer::Stop() {
    stop_ = true;
    // The join comes before the listener is closed, since Run polls and accepts on listener_ in
    // each pass.
    if (thread_.joinable())
        thread_.join();
    // Stopped means no longer listening: a waiting connection is refused, not queued.
    if (listener_ != kNoSocket) {
        NetClose(listener_);
        listener_ = kNoSocket;
    }
}

void SampleServiceServer::Run() {
    std::vector<Link> links;
    std::vector<NetPollItem> items;
    while (!stop_) {
        int64_t now = NowMs();
        int timeout = kPollMs;
        items.clear();
        NetPollItem listen;
        listen.socket = listener_;
        // Beyond this many connections new ones wait in the backlog (Winsock's select takes
        // at most FD_SETSIZE sockets).
        listen.wantRead = links.size() < kMaxConnections;
        // The listener takes slot 0 even when it is not polled for reading, so link i is found at
        // items[i + 1].
        items.push_back(listen);
        for (auto& l : links) {
            NetPollItem it;
            it.socket = l.socket;
            it.wantRead = !l.peerClosed;
            it.wantWrite = !l.connection->Outgoing().empty();
            items.push_back(it);
            int64_t wake = l.connection->WakeAt();
            // A negative wake time means no timer. With now at 1000, a wake at 1020 gives a
            // timeout of 20, one at 990 gives 0, and one at 1200 leaves the 50.
            if (wake >= 0 && wake - now < timeout)
                timeout = wake > now ? int(wake - now) : 0;
        }
        if (NetPoll(items.data(), int(items.size()), timeout) < 0)
            continue;
        // The poll may have slept, so the time is read again; the rest of the pass uses this one
        // value.
        now = NowMs();
        if (items[0].readable) {
            // The cap keeps a burst of new connections from holding up those already being served.
            for (int accepted = 0; accepted < 64; ++accepted) {
                std::string peer;
                NetSocket s = NetAccept(listener_, &peer);
                if (s == kNoSocket)
                    break;
                Link l;
                l.socket = s;
                int number = ++state_->connectionCount;
                l.connection = std::make_unique<ServiceConnection>(*state_, number, peer, now);
                links.push_back(std::move(l));
            }
        }
        char buffer[8192];
        // Links accepted in this pass have no poll item yet and are left out by the first bound.
        // Nothing has been erased since the items were built, so the indexes still match.
        for (size_t i = 0; i + 1 < items.size() && i < links.size(); ++i) {
            Link& l = links[i];
            if (!items[i + 1].readable || l.peerClosed)
                continue;
            // At most 16 reads of 8192 bytes, 128 KB, per connection and pass; what is left makes
            // the socket readable again in the next poll.
            for (int rounds = 0; rounds < 16; ++rounds) {
                int n = NetRecv(l.socket, buffer, sizeof buffer);
                if (n > 0) {
                    l.connection->Receive(buffer, size_t(n), now);
                    continue;
                }
                // 0 is the peer's orderly end and -2 a failed connection. Another negative result
                // only ends the reading for this pass.
                if (n == 0 || n == -2) {
                    l.peerClosed = true;
                    l.broken = n == -2;
                    l.connection->PeerClosed(now);
                }
                break;
            }
        }
        for (auto& l : links) {
            ServiceConnection& c = *l.connection;
            c.Tick(now);
            // This is a reference to the connection's own buffer, so erasing from it is what marks
            // bytes as sent. On -1 the rest stays there, and the next pass polls for writing.
            std::string& out = c.Outgoing();
            while (!out.empty() && !l.broken) {
                int n = NetSend(l.socket, out.data(), int(out.size() > 65536 ? 65536 : out.size()));
                if (n == -1)
                    break;
                if (n < 0) {
                    l.broken = true;
                    break;
                }
                out.erase(0, size_t(n));
            }
            // Covers a failure found while sending. After a failed receive the connection may
            // already have been told, so PeerClosed can be called more than once.
            if (l.broken && !c.CloseWanted())
                c.PeerClosed(now);
            // The sending side is shut down only after the last queued byte has gone out, so the
            // peer gets the whole answer before the end of the stream.
            if (out.empty() && c.ShutdownWanted()) {
                NetShutdownSend(l.socket);
                c.ShutdownDone(now);
            }
        }
        for (size_t i = 0; i < links.size();) {
            ServiceConnection& c = *links[i].connection;
            // A wanted close waits for the remaining output, unless the link is broken and the
            // output can no longer leave. The index stays put after an erase because the next link
            // moves into this place.
            if (c.CloseWanted() && (c.Outgoing().empty() || links[i].broken)) {
                NetClose(links[i].socket);
                links.erase(links.begin() + long(i));
            } else {
                ++i;
            }
        }
    }
    for (auto& l : links)
        NetClose(l.socket);
    links.clear();
}
