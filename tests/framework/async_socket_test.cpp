// CAsyncSocket on a real loopback connection: connect, writable, readable, close, refused.
#include "framework/async_socket.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

class RecordingSocket : public CAsyncSocket {
public:
    std::vector<std::string> events;
    std::string received;
    std::string toSend;  // sent at the first writable event
    bool deleteOnClose = false;
    bool readAfterSend = true;  // ask for readable events once the writable one came
    bool* deletedFlag = nullptr;

    ~RecordingSocket() override {
        if (deletedFlag) *deletedFlag = true;
    }
    void OnConnect(int error) override {
        events.push_back("connect " + std::to_string(error));
        if (!error) AsyncSelect(FD_WRITE | FD_CLOSE);
    }
    void OnSend(int error) override {
        events.push_back("send " + std::to_string(error));
        if (!toSend.empty()) {
            Send(toSend.data(), static_cast<int>(toSend.size()));
            toSend.clear();
        }
        if (readAfterSend) AsyncSelect(FD_READ | FD_CLOSE);
    }
    void OnReceive(int error) override {
        events.push_back("receive " + std::to_string(error));
        char buffer[256];
        int n;
        while ((n = Receive(buffer, sizeof buffer)) > 0) received.append(buffer, n);
    }
    void OnClose(int error) override {
        events.push_back("close " + std::to_string(error));
        if (deleteOnClose) delete this;
    }
};

// A listening socket on 127.0.0.1 that accepts one peer.
class Listener : public CAsyncSocket {
public:
    std::unique_ptr<RecordingSocket> peer;
    UINT port = 0;
    Listener() {
        EXPECT_TRUE(Create(0, SOCK_STREAM, FD_ACCEPT, "127.0.0.1"));
        EXPECT_TRUE(Listen());
        std::string address;
        EXPECT_TRUE(GetSockName(address, port));
        EXPECT_EQ(address, "127.0.0.1");
    }
    void OnAccept(int error) override {
        ASSERT_EQ(error, 0);
        peer = std::make_unique<RecordingSocket>();
        ASSERT_TRUE(Accept(*peer));
        peer->AsyncSelect(FD_READ | FD_CLOSE);
    }
};

class AsyncSocketTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(AfxSocketInit()); }

    // Starts the connection; true when it is under way or made.
    static bool StartConnect(CAsyncSocket& s, UINT port) {
        if (!s.Create(0, SOCK_STREAM, FD_CONNECT | FD_CLOSE)) return false;
        return s.Connect("127.0.0.1", port) || CAsyncSocket::GetLastError() == WSAEWOULDBLOCK;
    }
};

TEST_F(AsyncSocketTest, ConnectWritableReadableClosed) {
    Listener listener;
    RecordingSocket client;
    client.toSend = "hello";
    ASSERT_TRUE(StartConnect(client, listener.port));
    ASSERT_TRUE(PumpUntil([&] { return listener.peer && listener.peer->received == "hello"; }));
    std::string address;
    UINT port = 0;
    EXPECT_TRUE(client.GetPeerName(address, port));
    EXPECT_EQ(port, listener.port);

    listener.peer->Send("world", 5);
    ASSERT_TRUE(PumpUntil([&] { return client.received == "world"; }));
    listener.peer->ShutDown();
    listener.peer->Close();
    ASSERT_TRUE(PumpUntil([&] { return !client.events.empty() && client.events.back() == "close 0"; }));
    EXPECT_EQ(client.events, (std::vector<std::string>{"connect 0", "send 0", "receive 0", "close 0"}));
}

TEST_F(AsyncSocketTest, RefusedConnectionReportsItsError) {
    UINT freePort;
    {
        Listener gone;  // a port that was just free and has no listener now
        freePort = gone.port;
    }
    RecordingSocket client;
    ASSERT_TRUE(StartConnect(client, freePort));
    ASSERT_TRUE(PumpUntil([&] { return !client.events.empty(); }));
    EXPECT_EQ(client.events, std::vector<std::string>{"connect " + std::to_string(WSAECONNREFUSED)});
}

TEST_F(AsyncSocketTest, ReplacedInterestDropsOtherEventsUntilAskedAgain) {
    Listener listener;
    RecordingSocket client;
    ASSERT_TRUE(StartConnect(client, listener.port));
    ASSERT_TRUE(PumpUntil([&] { return listener.peer && client.events.size() >= 2; }));
    // Writable only: data that arrives raises no readable event.
    client.readAfterSend = false;
    ASSERT_TRUE(client.AsyncSelect(FD_WRITE));
    PumpFor(100);
    client.events.clear();
    listener.peer->Send("late", 4);
    PumpFor(300);
    for (const std::string& e : client.events) EXPECT_EQ(e.rfind("receive", 0), std::string::npos) << e;
    EXPECT_EQ(client.received, "");
    // Asking for readable events again reports the data that is waiting.
    client.events.clear();
    ASSERT_TRUE(client.AsyncSelect(FD_READ | FD_CLOSE));
    ASSERT_TRUE(PumpUntil([&] { return client.received == "late"; }));
    EXPECT_EQ(client.GetEvents(), FD_READ | FD_CLOSE);
}

TEST_F(AsyncSocketTest, CloseDropsQueuedEventsAndIsIdempotent) {
    Listener listener;
    RecordingSocket client;
    ASSERT_TRUE(StartConnect(client, listener.port));
    ASSERT_TRUE(PumpUntil([&] { return listener.peer && client.events.size() >= 2; }));
    client.events.clear();
    // The peer writes and closes; the events are queued while nothing is dispatched.
    listener.peer->Send("bye", 3);
    listener.peer->Close();
    Sleep(300);
    client.Close();
    client.Close();
    EXPECT_EQ(client.m_hSocket, INVALID_SOCKET);
    // A new socket may get the same handle: the old events must not reach it either.
    RecordingSocket fresh;
    ASSERT_TRUE(fresh.Create(0, SOCK_STREAM, FD_READ | FD_CLOSE));
    PumpFor(300);
    EXPECT_TRUE(client.events.empty());
    EXPECT_TRUE(fresh.events.empty());
}

TEST_F(AsyncSocketTest, AHandlerMayDeleteItsSocket) {
    Listener listener;
    bool deleted = false;
    auto* client = new RecordingSocket;
    client->deleteOnClose = true;
    client->deletedFlag = &deleted;
    ASSERT_TRUE(StartConnect(*client, listener.port));
    ASSERT_TRUE(PumpUntil([&] { return listener.peer != nullptr; }));
    listener.peer->Send("x", 1);
    listener.peer->Close();
    EXPECT_TRUE(PumpUntil([&] { return deleted; }));
    PumpFor(200);  // whatever was still queued for it finds no object
}

TEST_F(AsyncSocketTest, NamesThatCannotBeResolved) {
    RecordingSocket s;
    ASSERT_TRUE(s.Create(0, SOCK_STREAM, FD_CONNECT | FD_CLOSE));
    std::string tooLong(300, 'a');
    EXPECT_FALSE(s.Connect(tooLong.c_str(), 16233));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAHOST_NOT_FOUND);
    EXPECT_FALSE(s.Connect("", 16233));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAHOST_NOT_FOUND);
    // A real lookup only inside the test run's private network namespace, where no query can
    // leave the machine.
    const char* netns = std::getenv("DVG_IN_NETNS");
    if (netns && std::string(netns) == "1") {
        EXPECT_FALSE(s.Connect("no-such-host.invalid", 16233));
        EXPECT_EQ(CAsyncSocket::GetLastError(), WSAHOST_NOT_FOUND);
    }
    in_addr addr{};
    EXPECT_TRUE(ResolveHostIPv4("127.0.0.2", addr));
    EXPECT_EQ(ntohl(addr.s_addr), 0x7F000002u);
}

}  // namespace
