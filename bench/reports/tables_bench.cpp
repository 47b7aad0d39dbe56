// A users report of 10^3 to 10^5 rows: parsing alone, then parsing and building the table, then
// sorting it by a number and by a text column, beside std::sort of the bare cell texts, so the
// ratios show the cost of the builders and of the key copies.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/reports/bar_geometry.h"
#include "app/reports/table_builders.h"
#include "client/report_data.h"
#include "client/report_traffic_data.h"

namespace {

// Times the way of a users report from reply text to sorted table. ReplyText writes the text for a
// row count, Parse turns it into report data, FillNodeTable makes a table of that, and
// SortTableByColumn orders it. The sort and bar benchmarks do their parsing and table building
// before the timed loop, whereas the first two parse in every iteration. BM_BarLengths needs no
// table and works on the parsed rows directly.
std::string Hex(uint64_t v) {
    char t[24];
    snprintf(t, sizeof t, "%llX", static_cast<unsigned long long>(v));
    return t;
}

// The reply text of a users report with n rows over n users, cost and comparison shown.
const std::string& ReplyText(int n) {
    // Keeps one text per row count; without it, every iteration of the parse benchmarks would time
    // the writing of the text too. The returned reference holds only until a call with a new n
    // grows the vector, and Parse is done with it by then.
    static std::vector<std::pair<int, std::string>> cache;
    for (auto& c : cache)
        if (c.first == n)
            return c.second;
    ReportRequest r;
    r.commandId = 32817;
    r.flagsA = RQA_VOLUME;
    r.flagsB = 0x10000 | RQB_COST | RQB_COMPARISON;
    r.reportKind = 2;
    r.colorScheme = 1;
    std::string text = FormatRequestText(r) + std::string(1, '\0') + "Sites:" + Hex(uint64_t(n)) + ":";
    // User 26 becomes user26, a zero byte, then the id 1A in hexadecimal.
    for (int i = 0; i < n; ++i)
        text += "user" + std::to_string(i) + std::string(1, '\0') + Hex(uint64_t(i)) + ":10.0.0.1::1:";
    text += "TrafficTypes:0:Rows:" + Hex(uint64_t(n)) + ":";
    // Row 2 reads 2:0:4A:3DDE:1.5:3E: with 74, 15838 and 62 as the computed numbers. The fourth
    // field wraps at 100000000, first at row 12628, so in a large report it does not simply rise
    // with the row.
    for (int i = 0; i < n; ++i)
        text += Hex(uint64_t(i)) + ":0:" + Hex(uint64_t(i * 37 % 86400)) + ":" + Hex(uint64_t(i) * 7919 % 100000000) +
                ":1.5:" + Hex(uint64_t(i) * 31) + ":";
    cache.emplace_back(n, std::move(text));
    return cache.back().second;
}

std::unique_ptr<DVGReportData> Parse(int n) {
    // The comma expression runs the registration during the first call only, and before any
    // CreateReportData here.
    static bool registered = (RegisterReportReplies(), true);
    (void)registered;
    const std::string& text = ReplyText(n);
    ReportRequest r;
    // c_str() ends at the zero byte after the echo, so only the request is read, not the sites and
    // rows behind it.
    ParseRequestText(text.c_str(), r);
    std::unique_ptr<DVGReportData> data(CreateReportData(r, nullptr));
    // ParseFrame gets a writable buffer, so it works on a copy and the cached text stays as it was
    // for the next iteration. The copying counts in the parse times.
    std::vector<char> b(text.begin(), text.end());
    data->ParseFrame(b.data(), unsigned(b.size()), 1);
    // The empty call with 0 marks the end of the reply; the call before carried all of it at once.
    data->ParseFrame(nullptr, 0, 0);
    return data;
}

void BM_ParseOnly(benchmark::State& state) {
    for (auto _ : state) {
        auto data = Parse(int(state.range(0)));
        benchmark::DoNotOptimize(data.get());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ParseAndBuildTable(benchmark::State& state) {
    for (auto _ : state) {
        auto data = Parse(int(state.range(0)));
        ReportTable t;
        // The cast is unchecked and relies on CreateReportData making a TTReportData for report
        // kind 2, which ReplyText asks for.
        FillNodeTable(t, static_cast<TTReportData&>(*data));
        benchmark::DoNotOptimize(t.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BarLengths(benchmark::State& state) {
    auto data = Parse(int(state.range(0)));
    auto& tt = static_cast<TTReportData&>(*data);
    for (auto _ : state) {
        // Adding up the results gives one value to keep alive, so the compiler can't drop the bar
        // computations.
        int64_t sum = 0;
        uint64_t max = tt.GetMaxValue();
        for (uint32_t i = 0; i < tt.GetRowCount(); ++i)
            sum += BarRight(5, 400, DecodeVolume(tt.GetRows()[i].volume), max);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SortColumn(benchmark::State& state, int column) {
    auto data = Parse(int(state.range(0)));
    ReportTable built;
    FillNodeTable(built, static_cast<TTReportData&>(*data));
    for (auto _ : state) {
        // Sorting works in place, so each iteration needs a fresh unsorted copy, made with the
        // clock stopped. Otherwise all rounds after the first would sort a sorted table. Freeing
        // the copy falls inside the timed part.
        state.PauseTiming();
        ReportTable t = built;
        state.ResumeTiming();
        SortTableByColumn(t, column);
        benchmark::DoNotOptimize(t.rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_SortByVolume(benchmark::State& state) { SortColumn(state, 2); }
void BM_SortByName(benchmark::State& state) { SortColumn(state, 0); }

// The reference: the same texts sorted bare.
void BM_BareSortOfTexts(benchmark::State& state) {
    auto data = Parse(int(state.range(0)));
    ReportTable built;
    FillNodeTable(built, static_cast<TTReportData&>(*data));
    std::vector<std::string> texts;
    // Takes column 0, the one BM_SortByName sorts, as plain strings, so the reference moves texts
    // and not whole rows.
    for (const TableRow& r : built.rows)
        texts.push_back(r.Cell(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> v = texts;
        state.ResumeTiming();
        std::sort(v.begin(), v.end());
        benchmark::DoNotOptimize(v.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ParseOnly)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndBuildTable)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarLengths)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByVolume)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortByName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSortOfTexts)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
