// The platform services that walk workers share must answer right when called from many threads
// at once, also while a test changes the fault rule of a failing wrapper.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "support/failing_platform.h"
#include "support/test_volume.h"

namespace qm {
namespace {

// Each stream-store worker does kRounds write-then-read rounds; the file test uses kRounds / 4,
// which is 50 rounds per worker.
constexpr int kWorkers = 10;
constexpr int kRounds = 200;

class ConcurrentServicesTest : public test::VolumeTest {};

TEST_P(ConcurrentServicesTest, TenWorkersShareOneStoreWhileItsFaultRuleChanges) {
    auto real = makeSystemStreamStore();
    test::FailingStreamStore store(*real);
    std::vector<std::filesystem::path> files;
    for (int w = 0; w < kWorkers; ++w) {
        files.push_back(fresh() / ("file " + std::to_string(w)));
        test::writeBytes(files.back(), "x");
    }
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    {
        // The switcher alternates the wrapper's rule between failing writes to "file 3" and an
        // empty rule, as fast as it can until done is set, so workers meet the rule changing
        // mid-round.
        std::jthread switcher([&] {
            for (int i = 0; !done.load(); ++i) {
                store.setRule(i % 2 == 0 ? test::failOn(test::Op::Write, "file 3")
                                         : test::FaultRule{});
            }
        });
        std::vector<std::jthread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            // Each worker owns one file, so a read must return exactly the value that worker has
            // just written; any other result counts as wrong.
            workers.emplace_back([&, w] {
                for (int round = 0; round < kRounds; ++round) {
                    const std::string value = std::to_string(w) + ":" + std::to_string(round);
                    auto written = store.write(files[static_cast<size_t>(w)], "streamtag", value);
                    if (!written) {
                        // Only the switched rule may refuse, and only the file it names.
                        wrong += w != 3 || written.error().message != "refused by the test";
                        continue;
                    }
                    auto read = store.read(files[static_cast<size_t>(w)], "streamtag");
                    wrong += !read || *read != value;
                }
            });
        }
        // Clearing the vector joins every worker before done is set. Only then does the switcher's
        // loop end, and its jthread joins when the block closes; without done the switcher's loop
        // would never end.
        workers.clear();
        done = true;
    }
    EXPECT_EQ(wrong.load(), 0);
}

TEST_P(ConcurrentServicesTest, TenWorkersShareOneFileIo) {
    auto files = makeSystemFileIo();
    std::atomic<int> wrong{0};
    {
        std::vector<std::jthread> workers;
        for (int w = 0; w < kWorkers; ++w) {
            workers.emplace_back([&, w] {
                const auto file = fresh() / ("list " + std::to_string(w) + ".txt");
                // Round r writes r+1 bytes of 'a', so every write changes the file's length and
                // the comparison catches a stale or partial read.
                for (int round = 0; round < kRounds / 4; ++round) {
                    const std::string bytes(static_cast<size_t>(round + 1), 'a');
                    wrong += !files->writeFile(file, bytes);
                    auto read = files->readFile(file);
                    wrong += !read || *read != bytes;
                }
            });
        }
    }
    EXPECT_EQ(wrong.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Volumes, ConcurrentServicesTest, test::kAllVolumes,
                         test::VolumeKindName());

}  // namespace
}  // namespace qm
