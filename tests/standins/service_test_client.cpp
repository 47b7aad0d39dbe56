/*
 * Runs a service on a loopback port inside the test process and talks to it over blocking sockets.
 * TestService prepares a fresh folder with a log path and a fault script before it starts the
 * server, and TestClient builds request frames and parses what comes back with a FrameReader. A
 * read ends at a frame count, a malformed frame, the end of the stream or a deadline that covers
 * the whole call. Ask and LoginAndLock chain these steps, one connection for each request.
 */
#include "tests/standins/service_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "client/frame_reader.h"
#include "standins/digest.h"

namespace {
// Taken from the steady clock, so a change of the system time cannot stretch or cut a deadline.
int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TestService::TestService(ServiceOptions options, const std::string& name) {
    const char* base = std::getenv("DVG_BINARY_DIR");
    std::string root = base ? std::string(base) + "/testrun/standins" : "/tmp/dvg-standins";
    static int counter = 0;
    // The process id keeps parallel test processes apart and the counter keeps services within one
    // process apart: the second "svc" in process 41 gets "svc-41-2". What an earlier process with
    // the same id left there is removed next.
    folder_ = root + "/" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    logPath_ = folder_ + "/requests.log";
    scriptPath_ = folder_ + "/faults.txt";
    std::ofstream(scriptPath_).flush();
    options.logFile = logPath_;
    // A script path given by the caller wins, and scriptPath_ follows it so that SetScript writes
    // the file the service was told to use.
    if (options.scriptFile.empty())
        options.scriptFile = scriptPath_;
    else
        scriptPath_ = options.scriptFile;
    server_ = std::make_unique<SampleServiceServer>(options);
    std::string error;
    // A throw here skips the destructor, so Stop is not called; the unique_ptr member still
    // destroys the server.
    if (!server_->StartThread("127.0.0.1", 0, &error))
        throw std::runtime_error("service did not start: " + error);
}

TestService::~TestService() {
    server_->Stop();
}

// Rereads the whole file every 10 ms for about 5 s. On a timeout it returns the lines it has, so
// callers must check the size before indexing; with atLeast 0 the first pass returns at once.
std::vector<std::string> TestService::LogLines(size_t atLeast) const {
    std::vector<std::string> lines;
    for (int64_t end = NowMs() + 5000;;) {
        lines.clear();
        std::ifstream in(logPath_);
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        if (lines.size() >= atLeast || NowMs() > end)
            return lines;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void TestService::SetScript(const std::string& text) {
    std::ofstream out(scriptPath_, std::ios::trunc);
    out << text;
}

TestClient::TestClient(int port, const char* from) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    // Binding before connect fixes the source address; port 0 in local leaves the choice of source
    // port to the system.
    bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd_);
        // With -1, Connected() is false and SendRaw and Read return without touching a socket.
        fd_ = -1;
    }
}

TestClient::~TestClient() {
    Close();
}

void TestClient::Close() {
    if (fd_ >= 0)
        close(fd_);
    // The reset lets the destructor run after an explicit Close without closing a descriptor
    // number that may be in use again.
    fd_ = -1;
}

void TestClient::SendRaw(const std::string& bytes) {
    size_t sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error return instead of a SIGPIPE that would end the test
        // process.
        ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

void TestClient::SendRequest(uint16_t code, const std::string& body, uint16_t sequence) {
    std::string payload = U16BE(code) + body;
    unsigned char head[kFrameHeaderSize];
    // Sequence 0 means "take the next one"; a given sequence leaves the counter alone. The length
    // includes the two code bytes, so a 20-byte body is announced as 22, and a body must stay
    // within 65533 bytes to fit the field.
    WriteFrameHeaderWith(head, FRAME_REQUEST, sequence ? sequence : sequence_++, uint16_t(payload.size()));
    SendRaw(std::string(reinterpret_cast<char*>(head), sizeof head) + payload);
}

void TestClient::SendDone() {
    SendRaw("DONE");
}

ReplyResult TestClient::Read(size_t count, int timeoutMs) {
    ReplyResult result;
    FrameReader reader;
    int64_t end = NowMs() + timeoutMs;
    // Takes every complete frame out of the reader. False tells Read to return at once, after a
    // malformed frame or the last wanted one; true means the reader needs more bytes.
    auto drain = [&]() {
        for (;;) {
            FrameReader::Step step = reader.Next();
            if (step == FrameReader::Malformed) {
                result.malformed = true;
                return false;
            }
            if (step != FrameReader::Frame)
                return true;
            ReplyFrame f;
            f.header.sequence = reader.Sequence();
            f.header.type = reader.Type();
            f.header.length = uint16_t(reader.Length());
            f.payload.assign(reader.Payload(), size_t(reader.Length()));
            result.frames.push_back(f);
            reader.Consume();
            if (count && result.frames.size() >= count)
                return false;
        }
    };
    // Bytes left over from an earlier read come first.
    while (!pending_.empty()) {
        int n = int(std::min<size_t>(pending_.size(), size_t(reader.FreeSize())));
        std::memcpy(reader.FreeSpace(), pending_.data(), size_t(n));
        reader.Commit(n);
        pending_.erase(0, size_t(n));
        if (!drain())
            return result;
    }
    while (fd_ >= 0) {
        // The wait shrinks with the time already spent: after 3000 of 5000 ms, poll gets at most
        // 2000. A timeout leaves endOfStream false, which tells it from a close.
        int64_t left = end - NowMs();
        if (left <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0)
            break;
        char buffer[4096];
        ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n <= 0) {
            result.endOfStream = true;
            // A frame cut at the end stays in the reader; a short tail frame is examined too.
            if (reader.Held() >= kFrameHeaderSize && reader.Held() < kFrameCheckSize) {
                // The held bytes lie directly before the free space, so stepping back by Held()
                // finds the start of the frame. It counts only when the payload announced at
                // offset 16 has arrived in full.
                unsigned char* base = reinterpret_cast<unsigned char*>(reader.FreeSpace()) - reader.Held();
                int length = GetU16BE(base + 16);
                if (reader.Held() >= length + kFrameHeaderSize) {
                    ReplyFrame f;
                    f.header = ReadFrameHeader(base);
                    f.payload.assign(reinterpret_cast<char*>(base) + kFrameHeaderSize, size_t(length));
                    result.frames.push_back(f);
                }
            }
            break;
        }
        size_t used = 0;
        while (used < size_t(n)) {
            int room = reader.FreeSize();
            int take = int(std::min<size_t>(size_t(room), size_t(n) - used));
            std::memcpy(reader.FreeSpace(), buffer + used, size_t(take));
            reader.Commit(take);
            used += size_t(take);
            if (!drain()) {
                pending_.assign(buffer + used, size_t(n) - used);
                return result;
            }
            // With no room nothing was copied and used did not move, so going on would loop
            // forever.
            if (room == 0)
                break;
        }
    }
    return result;
}

// Data and a close both make poll return 1, so either gives false. Call it on a connected client:
// poll ignores a descriptor of -1 and would simply time out.
bool TestClient::Silent(int waitMs) {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, waitMs) == 0;
}

ReplyResult Ask(int port, uint16_t code, const std::string& body, const char* from) {
    TestClient c(port, from);
    c.SendRequest(code, body);
    ReplyResult r = c.Read();
    c.SendDone();
    return r;
}

// The first 8 digest bytes twice, then a little-endian 1: 20 bytes, or 22 with the request code in
// front.
std::string LoginBody(const char* password) {
    PasswordDigest d = DigestServicePassword(password);
    std::string digest(reinterpret_cast<const char*>(d.data()), 8);
    return digest + digest + U32LE(1);
}

std::string U16BE(uint16_t v) {
    unsigned char b[2];
    PutU16BE(b, v);
    return std::string(reinterpret_cast<char*>(b), 2);
}

std::string U32BE(uint32_t v) {
    unsigned char b[4];
    PutU32BE(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}

std::string U32LE(uint32_t v) {
    unsigned char b[4];
    PutU32LE(b, v);
    return std::string(reinterpret_cast<char*>(b), 4);
}

// A string too short for four bytes at this offset gives a marker value, so a test comparison
// fails instead of reading past the end.
uint32_t LE32(const std::string& s, size_t at) {
    return s.size() >= at + 4 ? GetU32LE(reinterpret_cast<const unsigned char*>(s.data() + at)) : 0xDEADBEEF;
}

uint32_t BE32(const std::string& s, size_t at) {
    return s.size() >= at + 4 ? GetU32BE(reinterpret_cast<const unsigned char*>(s.data() + at)) : 0xDEADBEEF;
}

std::unique_ptr<TestClient> LoginAndLock(int port, const char* password, const char* from, std::string* answer) {
    Ask(port, REQ_LOGIN, LoginBody(password), from);
    auto lock = std::make_unique<TestClient>(port, from);
    lock->SendRequest(REQ_LOCK, "");
    // Stops at the first frame; the default count would wait for a close or the full timeout.
    ReplyResult r = lock->Read(1);
    std::string payload = r.frames.empty() ? "" : r.frames[0].payload;
    if (answer)
        *answer = payload;
    // Only the bytes 01 00 00 00 count as success. A missing reply is an empty payload and so also
    // gives null, with answer already filled for the caller.
    if (payload != U32LE(1))
        return nullptr;
    return lock;
}
