// Micro-benchmarks of the search's inner loops: the work queue, the match rule, the tidy form and
// the sorted file listing. The whole-tree comparison is bench/search_vs_reference.sh.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "core/search/record_reading.h"
#include "core/search/tag_matcher.h"
#include "core/walk/item_queue.h"
#include "core/walk/text_list.h"

namespace {

void BM_ItemQueuePushPop(benchmark::State& state) {
    qm::ItemQueue queue;
    const std::string folder = "/home/user/文档/项目甲/2023/合同/扫描件/";
    std::string out;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            queue.pushText(folder);
        }
        for (int i = 0; i < 1000; ++i) {
            out = queue.popText().value_or(std::string());
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ItemQueuePushPop);

void BM_TagMatcher(benchmark::State& state) {
    const qm::TagMatcher matcher({"合同", "2023"}, {"草稿"});
    const std::string records[] = {"<文件>+合同+2023+重要+", "<文件>+发票+2022+",
                                   "<文件>+合同+草稿+2023"};
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const auto& record : records) {
            hits += matcher.matches(record) ? 1 : 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_TagMatcher);

void BM_TidyRecord(benchmark::State& state) {
    const std::string record = "<文件>+合同+2023+重要+<文件>+合同+客户A+2023+";
    for (auto _ : state) {
        benchmark::DoNotOptimize(qm::search_detail::tidyRecord(record));
    }
}
BENCHMARK(BM_TidyRecord);

void BM_SortTextList(benchmark::State& state) {
    std::mt19937 rng(1);
    qm::TextList names;
    for (int i = 0; i < state.range(0); ++i) {
        names.push_back("/home/user/folder/file_" + std::to_string(rng() % 100000) + ".txt");
    }
    for (auto _ : state) {
        qm::TextList copy = names;
        qm::SortTextList(copy);
        benchmark::DoNotOptimize(copy);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortTextList)->Arg(1000)->Arg(100000);

}  // namespace
