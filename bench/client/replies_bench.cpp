// Reply parsing throughput: a usage reply (kind 1) and an access log (kind 7) of 10^5 rows each,
// moved through the frame reader alone and through the frame reader and the report data. The
// ratio of the two shows what the parser itself costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/frame_reader.h"
#include "client/protocol.h"
#include "client/report_data.h"
#include "client/report_event_data.h"
#include "client/report_traffic_data.h"

#include "bench/client/bench_frames.h"

namespace {
// Measures how fast reply bytes are taken in, for two kinds of reply. Reply makes the wire bytes
// before the timed loop: an echo of the request, a table of 64 sites, then the rows, all packed by
// Frames. Receive plays them through a FrameReader into a sink. FramesOnly passes a sink that
// reads one byte per frame, while Parsed passes one that feeds a new report data object in each
// iteration.
constexpr int kRows = 100000;

ReportRequest Request(uint32_t kind) {
    ReportRequest r;
    r.flagsA = RQA_VOLUME;
    r.flagsB = RQB_DEFAULT;
    r.reportKind = kind;
    r.colorScheme = 3;
    return r;
}

std::string Reply(uint32_t kind) {
    std::vector<std::string> entries;
    // The echo comes from the same Request(kind) that Parsed hands to CreateReportData, so the two
    // agree. Its closing zero byte is added by hand, as appending a string doesn't carry its
    // terminator along.
    entries.push_back(FormatRequestText(Request(kind)) + std::string(1, '\0'));
    // The count is hexadecimal: 40 is 64, and must change together with the loop below.
    entries.push_back("Sites:40:");
    char text[160];
    for (int i = 0; i < 64; ++i) {
        // The %c with 0 puts a zero byte after the name, so the entry must be built with the
        // length n; as a plain C string it would end there. Site 10 is "node 10", the zero byte,
        // then its id A.
        int n = std::snprintf(text, sizeof text, "node %d%c%X:10.0.%d.%d::1:", i, 0, i, i / 250, i % 250);
        entries.emplace_back(text, size_t(n));
    }
    if (kind == 1) {
        entries.push_back("TrafficTypes:3:0:1:2:");
        std::snprintf(text, sizeof text, "Rows:%X:", unsigned(kRows));
        entries.push_back(text);
        for (int i = 0; i < kRows; ++i) {
            // Row 1 reads 1:2:7:100000001:1:3:5: in hexadecimal. The fourth number is always above
            // 32 bits, hence %llX.
            int n = std::snprintf(text, sizeof text, "%X:%X:%X:%llX:%X:%X:%X:", i % 64, (i + 1) % 64,
                                  i * 7, 0x100000000ull + unsigned(i), i, i * 3, i * 5);
            entries.emplace_back(text, size_t(n));
        }
    } else {
        for (int i = 0; i < kRows; ++i) {
            // Row 1 starts 5F5E1001,1,FFFFFFFD,B,1, and the text after that holds a comma of its
            // own.
            int n = std::snprintf(text, sizeof text, "%X,%X,FFFFFFFD,%X,%X,http://site%d.example.test/p?a=1,b=%d\n",
                                  0x5F5E1000 + i, i % 64, i * 11, i % 600, i % 97, i);
            entries.emplace_back(text, size_t(n));
        }
        entries.push_back("\n");
    }
    return Frames(entries);
}

// Feeds the wire bytes through the frame reader in receive-sized pieces; each frame's payload
// goes to sink, and then the end of the reply (the service closes the connection).
template <class Sink>
void Receive(const std::string& wire, Sink&& sink) {
    FrameReader reader;
    size_t pos = 0;
    while (pos < wire.size()) {
        // A piece is as large as the reader has room for, so it may hold several frames or end
        // inside one. The loop advances only while FreeSize is above 0, which is why whole frames
        // are consumed before the next copy.
        size_t n = std::min(size_t(reader.FreeSize()), wire.size() - pos);
        std::memcpy(reader.FreeSpace(), wire.data() + pos, n);
        reader.Commit(int(n));
        pos += n;
        while (reader.Next() == FrameReader::Frame) {
            sink(reader.Payload(), reader.Length());
            reader.Consume();
        }
    }
    // A null payload stands for the end of the reply; each sink has to test for it before reading.
    sink(nullptr, 0);
}

void FramesOnly(benchmark::State& state, uint32_t kind) {
    std::string wire = Reply(kind);
    for (auto _ : state) {
        unsigned sum = 0;
        Receive(wire, [&](char* p, int n) { sum += p ? unsigned(p[0]) + unsigned(n) : 0; });
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}

void Parsed(benchmark::State& state, uint32_t kind) {
    RegisterReportReplies();
    std::string wire = Reply(kind);
    for (auto _ : state) {
        // Parsing leaves its state in the data object, so each iteration needs a new one. Making
        // and deleting it is part of the measured time.
        ReportRequest r = Request(kind);
        DVGReportData* data = CreateReportData(r, nullptr);
        Receive(wire, [&](char* p, int n) {
            // Once the data is finished, later frames are dropped, and so is the closing null
            // call.
            if (!data->m_finished)
                data->ParseFrame(p, unsigned(n), p != nullptr);
        });
        // Keeps a parser that gave up early from passing as a fast one.
        if (!data->m_finished || !data->IsComplete())
            state.SkipWithError("the reply did not parse");
        delete data;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(wire.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * kRows);
}
}  // namespace

BENCHMARK_CAPTURE(FramesOnly, usage_kind1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parsed, usage_kind1, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FramesOnly, access_log_kind7, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Parsed, access_log_kind7, 7)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
