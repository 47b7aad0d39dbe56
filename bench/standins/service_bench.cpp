// The sample service end to end over loopback: a report query of 10^3 to 10^5 rows, against the
// same bytes moved over loopback without a service (the reference).
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "client/protocol.h"
#include "standins/reports.h"
#include "standins/service_server.h"

namespace {

// The same fixed clock goes to the service and to the direct reply build, so neither depends on
// the day the benchmark runs.
constexpr uint32_t kNow = 1800000000;

// Starts a server the first time a scale is asked for and keeps it in the static map, so later
// calls with that scale reuse it. The benchmarks call this before their timed loop, which keeps
// the server's start out of the figures. Port 0 lets the system pick a free port, read back with
// Port(). A failed start aborts, since there would be nothing to measure.
SampleServiceServer& Service(int scale) {
    static std::map<int, std::unique_ptr<SampleServiceServer>> servers;
    auto& s = servers[scale];
    if (!s) {
        ServiceOptions o;
        o.fixedNow = kNow;
        o.scale = scale;
        o.doneTimeoutMs = 100;
        s = std::make_unique<SampleServiceServer>(o);
        std::string error;
        if (!s->StartThread("127.0.0.1", 0, &error))
            std::abort();
    }
    return *s;
}

// Takes the port in host byte order and returns a blocking socket that the caller has to close.
int Connect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    return fd;
}

// One query: returns the bytes of the reply.
size_t Query(int port, const std::string& text) {
    int fd = Connect(port);
    // The explicit length 2 is needed because the literal starts with a zero byte and would
    // otherwise give an empty string. The 53 characters of the UsageBySites text thus make a
    // payload of 2 + 53 + 1 = 56 bytes.
    std::string payload = std::string("\0\1", 2) + text + '\0';
    unsigned char head[kFrameHeaderSize];
    // The length is passed as 16 bits, so a payload may not exceed 65535 bytes.
    WriteFrameHeaderWith(head, FRAME_REQUEST, 1, uint16_t(payload.size()));
    std::string frame(reinterpret_cast<char*>(head), sizeof head);
    frame += payload;
    send(fd, frame.data(), frame.size(), 0);
    size_t total = 0;
    char buffer[65536];
    // The end of the reply is the server closing the connection, so the measured time runs up to
    // that close and the total includes any framing bytes.
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;)
        total += size_t(n);
    close(fd);
    return total;
}

// Kind 1 by sites over all data: one row per site with traffic.
void UsageBySites(benchmark::State& state) {
    int scale = int(state.range(0));
    SampleServiceServer& s = Service(scale);
    std::string text = "32818 -1209600:0:0 7 1d0000 1 0 0 1:3:5 -1 0 0 10 0 0";
    size_t bytes = 0;
    for (auto _ : state)
        bytes = Query(s.Port(), text);
    // Computed from the scale, not counted in the reply: scale 5 gives 1200 rows and scale 420
    // gives 100800.
    state.counters["rows"] = double(240 * scale);
    state.counters["bytes"] = double(bytes);
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
}
// Real time is used because much of the work happens in the server while this thread only waits in
// recv, which its CPU time would not show.
BENCHMARK(UsageBySites)->Arg(5)->Arg(42)->Arg(420)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Kind 7 over all data: one line per access.
void AccessLog(benchmark::State& state) {
    SampleServiceServer& s = Service(int(state.range(0)));
    std::string text = "32887 -1209600:0:0 2 110000 1 0 0 7:0:1 -1 0 0 10 0 0";
    size_t bytes = 0;
    for (auto _ : state)
        bytes = Query(s.Port(), text);
    state.SetBytesProcessed(int64_t(bytes) * state.iterations());
    state.counters["bytes"] = double(bytes);
}
BENCHMARK(AccessLog)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Reference: the same number of bytes over loopback from a plain sender thread.
void LoopbackReference(benchmark::State& state) {
    size_t size = size_t(state.range(0));
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    // The port stays 0 for bind, and getsockname then writes the chosen one back into the same
    // structure for Connect.
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener, 4);
    socklen_t len = sizeof a;
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
    std::string data(size, 'x');
    for (auto _ : state) {
        // The sender closes its socket after the data, which ends the read loop below. Creating
        // and joining the thread is part of each timed pass.
        std::thread sender([&] {
            int c = accept(listener, nullptr, nullptr);
            send(c, data.data(), data.size(), 0);
            close(c);
        });
        int fd = Connect(ntohs(a.sin_port));
        char buffer[65536];
        while (recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
        close(fd);
        sender.join();
    }
    close(listener);
    state.SetBytesProcessed(int64_t(size) * state.iterations());
}
BENCHMARK(LoopbackReference)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reply building alone, without sockets.
void BuildUsageReply(benchmark::State& state) {
    // The data and the parsed request are made once, outside the loop, so a pass covers only a
    // fresh writer and the report written into it.
    SampleData d = SampleData::Generate(kNow, int(state.range(0)));
    ReportRequest r;
    ParseRequestText("32818 -1209600:0:0 7 1d0000 1 0 0 1:3:5 -1 0 0 10 0 0", r);
    for (auto _ : state) {
        ReplyWriter w;
        WriteReport(d, kNow, r, w);
        benchmark::DoNotOptimize(w.Take());
    }
}
BENCHMARK(BuildUsageReply)->Arg(5)->Arg(42)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
