// Throughput of the pure operations over inputs from 1 KB to 16 MB. Each operation is
// linear in its input, so bytes per second should stay level across the range.
#include "bench/BenchInputs.h"
#include "platform/DataReport.h"
#include "transfer/OutputReports.h"
#include "transfer/RxFormat.h"
#include "transfer/TxLines.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void ApplySizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(4)->Range(1 << 10, 16 << 20)->Unit(benchmark::kMillisecond);
}

// One character of TX text stands for one byte of the file or box it comes from.
void BM_BuildOutputReports(benchmark::State& state) {
    const std::u16string text = MakeTxText(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        OutputReports result = BuildOutputReports(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildOutputReports)->Apply(ApplySizes);

void BM_FormatTxLines(benchmark::State& state) {
    const std::vector<std::u16string> lines =
        MakeTxFileLines(static_cast<std::size_t>(state.range(0)));
    std::int64_t bytes = 0;
    for (const std::u16string& line : lines) {
        bytes += static_cast<std::int64_t>(line.size()) + 1;
    }
    for (auto _ : state) {
        std::u16string text = FormatTxLines(lines);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_FormatTxLines)->Apply(ApplySizes);

// The received bytes arrive in full input reports and are applied one report after the
// other, the new tail carried to the next, as the RX list does. The completed lines are
// handed on and dropped: keeping them is the list's work, not the formatting's.
void BM_FormatRxPayload(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = MakeRxBytes(static_cast<std::size_t>(state.range(0)));
    std::vector<DataReport> reports;
    for (std::size_t i = 0; i < bytes.size(); i += kMaxPayload) {
        DataReport report{};
        const std::size_t n = std::min(kMaxPayload, bytes.size() - i);
        report[1] = static_cast<std::uint8_t>(n);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), n, report.begin() + 2);
        reports.push_back(report);
    }
    for (auto _ : state) {
        std::u16string tail;
        for (const DataReport& report : reports) {
            RxFormatResult result = FormatRxPayload(tail, RxPayloadOf(report));
            benchmark::DoNotOptimize(result.completedLines);
            tail = std::move(result.tail);
        }
        benchmark::DoNotOptimize(tail);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FormatRxPayload)->Apply(ApplySizes);

} // namespace

BENCHMARK_MAIN();
