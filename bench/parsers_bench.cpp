// Growth of the parsers' paths that once were quadratic: tidying a record with many tags, listing
// every key of a large INI section and decoding many four-byte code page sequences. Each runs at
// several sizes; linear code shows a constant time per item (Google Benchmark's "Complexity"
// line reports the fitted order, which should be O(N)).
#include <benchmark/benchmark.h>

#include <string>

#include "core/platform/codepage.h"
#include "core/platform/profile.h"
#include "core/store/record.h"

namespace {

void BM_TidyRecord(benchmark::State& state) {
    std::string stored = "<文件>+";
    for (int64_t i = 0; i < state.range(0); ++i) {
        stored += "标签" + std::to_string(i) + "+";
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::tidyRecord(stored));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TidyRecord)->RangeMultiplier(4)->Range(2500, 40000)->Complexity();

void BM_SectionEntries(benchmark::State& state) {
    std::string stored = "[section]\r\n";
    for (int64_t i = 0; i < state.range(0); ++i) {
        stored += "key" + std::to_string(i) + "=value" + std::to_string(i) + "\r\n";
    }
    const qm::ProfileText text(stored);
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.sectionEntries("SECTION"));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SectionEntries)->RangeMultiplier(4)->Range(500, 32000)->Complexity();

void BM_DecodeFourByteSequences(benchmark::State& state) {
    std::string stored;
    for (int64_t i = 0; i < state.range(0); ++i) {
        stored += i % 2 == 0 ? "\x81\x30\x81\x30" : "\x94\x39\xFC\x36";  // U+0080 and U+1F600
    }
    qm::codepage::decode("\x81\x30\x81\x30");  // build the tables outside the measurement
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::codepage::decode(stored));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stored.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DecodeFourByteSequences)->RangeMultiplier(4)->Range(16384, 262144)->Complexity();

}  // namespace
