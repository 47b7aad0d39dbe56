// The common head of a report reply at scale: an IP table (the node table alone) of 10^3 to
// 10^5 entries, and a request echo with 10^4 ids spread over many texts. Each is measured
// through the frame reader alone and through the report data, so the ratio shows what the echo
// check, the entry parsing and the two node maps cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/frame_reader.h"
#include "client/protocol.h"
#include "client/report_data.h"

#include "bench/client/bench_frames.h"

namespace {
ReportRequest IpTable(uint32_t ids) {
    ReportRequest r;
    r.flagsB = RQB_DEFAULT;
    r.reportKind = 3;
    r.colorScheme = 1;
    std::vector<uint32_t> list(ids);
    for (uint32_t i = 0; i < ids; ++i)
        list[i] = 100000 + i;
    r.SetIds(list.data(), ids);
    return r;
}

std::string Reply(const ReportRequest& r, int sites) {
    std::vector<std::string> entries;
    // The echo: the head, then its ids in texts of 200 ids each.
    entries.push_back(FormatRequestHead(r) + std::string(1, '\0'));
    for (uint32_t i = 0; i < r.idCount; i += 200) {
        std::string text;
        for (uint32_t k = i; k < r.idCount && k < i + 200; ++k)
            text += " " + std::to_string(r.ids[k]);
        entries.push_back(text + std::string(1, '\0'));
    }
    char text[160];
    std::snprintf(text, sizeof text, "Sites:%X:", unsigned(sites));
    entries.push_back(text);
    for (int i = 0; i < sites; ++i) {
        // Users and sites, with aliases (same low 16 bits) among the users.
        int id = i % 3 == 2 ? -(i + 1) : i + (i % 3) * 0x10000;
        int n = std::snprintf(text, sizeof text, "node %d%c%X:10.%d.%d.%d:0011223344%02X:%X:", i, 0,
                              unsigned(id), i >> 16, (i >> 8) & 255, i & 255, i & 255, i % 128);
        entries.emplace_back(text, size_t(n));
    }
    return Frames(entries);
}

template <class Sink>
void Receive(const std::string& wire, Sink&& sink) {
    FrameReader reader;
    size_t pos = 0;
    while (pos < wire.size()) {
        size_t n = std::min(size_t(reader.FreeSize()), wire.size() - pos);
        std::memcpy(reader.FreeSpace(), wire.data() + pos, n);
        reader.Commit(int(n));
        pos += n;
        while (reader.Next() == FrameReader::Frame) {
            sink(reader.Payload(), reader.Length());
            reader.Consume();
        }
    }
    sink(nullptr, 0);
}

void FramesOnly(benchmark::State& state) {
    ReportRequest r = IpTable(uint32_t(state.range(1)));
    std::string wire = Reply(r, int(state.range(0)));
    for (auto _ : state) {
        unsigned sum = 0;
        Receive(wire, [&](char* p, int n) { sum += p ? unsigned(p[0]) + unsigned(n) : 0; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
}

void Parsed(benchmark::State& state) {
    RegisterReportReplies();
    ReportRequest request = IpTable(uint32_t(state.range(1)));
    std::string wire = Reply(request, int(state.range(0)));
    for (auto _ : state) {
        ReportRequest r = request;
        DVGReportData* data = CreateReportData(r, nullptr);
        Receive(wire, [&](char* p, int n) {
            if (!data->m_finished)
                data->ParseFrame(p, unsigned(n), p != nullptr);
        });
        if (!data->IsComplete() || data->m_sitesRead != state.range(0))
            state.SkipWithError("the reply did not parse");
        delete data;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
}  // namespace

// {node table entries, request ids}
BENCHMARK(FramesOnly)->Args({1000, 0})->Args({100000, 0})->Args({1000, 10000})->Unit(benchmark::kMillisecond);
BENCHMARK(Parsed)->Args({1000, 0})->Args({10000, 0})->Args({100000, 0})->Args({1000, 10000})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
