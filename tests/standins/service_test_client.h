// Test side of the sample service: a service on a thread of the test process and a blocking
// loopback client that speaks raw frames. Native (POSIX sockets).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/protocol.h"
#include "standins/service_server.h"

struct ReplyFrame {
    FrameHeader header;
    bool magicOk = true;
    std::string payload;
};

struct ReplyResult {
    std::vector<ReplyFrame> frames;
    bool endOfStream = false;   // the service closed its side
    bool malformed = false;     // a frame the core's frame reader refused
};

class TestService {
public:
    explicit TestService(ServiceOptions options = {}, const std::string& name = "svc");
    ~TestService();
    int Port() const { return server_->Port(); }
    const std::string& LogPath() const { return logPath_; }
    const std::string& Folder() const { return folder_; }
    // Lines of the request log; waits (bounded) until at least n lines are there.
    std::vector<std::string> LogLines(size_t atLeast = 0) const;
    // Rewrites the fault script (the service rereads it at the next connection).
    void SetScript(const std::string& text);

private:
    std::string folder_, logPath_, scriptPath_;
    std::unique_ptr<SampleServiceServer> server_;
};

class TestClient {
public:
    // Connects to 127.0.0.1:port from the given loopback source address.
    explicit TestClient(int port, const char* from = "127.0.0.1");
    ~TestClient();
    bool Connected() const { return fd_ >= 0; }
    // A request frame: the code (big-endian) then body.
    void SendRequest(uint16_t code, const std::string& body, uint16_t sequence = 0);
    void SendRaw(const std::string& bytes);
    void SendDone();
    void Close();
    // Reads frames until the service closes or count frames arrived (0: until close), bounded
    // by timeoutMs.
    ReplyResult Read(size_t count = 0, int timeoutMs = 5000);
    // True when the service sends nothing and keeps the connection open for waitMs.
    bool Silent(int waitMs);

private:
    int fd_ = -1;
    std::string pending_;
    uint16_t sequence_ = 1;
};

// Whole request: connect, send, read to the end, send "DONE".
ReplyResult Ask(int port, uint16_t code, const std::string& body = "", const char* from = "127.0.0.1");
std::string LoginBody(const char* password);
std::string U16BE(uint16_t v);
std::string U32BE(uint32_t v);
std::string U32LE(uint32_t v);
uint32_t LE32(const std::string& s, size_t at = 0);
uint32_t BE32(const std::string& s, size_t at = 0);
// Logs in from the address and holds the lock on the returned client (null when refused).
std::unique_ptr<TestClient> LoginAndLock(int port, const char* password, const char* from = "127.0.0.1",
                                         std::string* answer = nullptr);
