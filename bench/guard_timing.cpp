// The guard timed: start-up time and memory with a tree of many watched folders, wake-ups while
// nothing happens, and the time from an editor's save (a new file renamed over a tagged one) to
// the record being back, over many saves. Prints one line per figure; bench/RESULTS.md keeps
// what it measured.
//
//   guard_timing [FOLDERS] [SAVES] [SCRATCH]     default 50000 folders, 1000 saves, /tmp
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "core/guard/guard.h"
#include "core/platform/file_io.h"
#include "core/store/record_update.h"
#include "core/store/store_names.h"
#include "resident_memory.h"

namespace {

using namespace std::chrono;
using Clock = steady_clock;

// Counts the guard's waits that end, so that wake-ups while idle can be told.
class CountingWatch final : public qm::FolderWatch {
public:
    explicit CountingWatch(std::unique_ptr<qm::FolderWatch> real) : m_real(std::move(real)) {}
    std::atomic<long> wakeUps{0};

    qm::Result<void> add(const std::filesystem::path& folder) override {
        return m_real->add(folder);
    }
    void remove(const std::filesystem::path& folder) override { m_real->remove(folder); }
    bool watches(const std::filesystem::path& folder) const override {
        return m_real->watches(folder);
    }
    size_t count() const override { return m_real->count(); }
    qm::Result<std::vector<qm::WatchEvent>> next(std::optional<milliseconds> timeout,
                                                 int alsoFd) override {
        auto events = m_real->next(timeout, alsoFd);
        ++wakeUps;
        return events;
    }
    void wake() override { m_real->wake(); }

private:
    std::unique_ptr<qm::FolderWatch> m_real;
};

// FOLDERS folders in two levels (a few hundred per parent), and `files` tagged files in the first.
std::vector<std::filesystem::path> makeTree(const std::filesystem::path& root, int folders,
                                            int files, qm::TagStore& store) {
    const int perParent = 250;
    for (int i = 0; i < folders; ++i) {
        std::filesystem::create_directories(root / ("p" + std::to_string(i / perParent)) /
                                            ("f" + std::to_string(i)));
    }
    std::vector<std::filesystem::path> tagged;
    for (int i = 0; i < files; ++i) {
        tagged.push_back(root / "p0" / "f0" / ("file" + std::to_string(i) + ".txt"));
        std::ofstream(tagged.back()) << "text";
    }
    qm::setRecords(store, tagged, {"甲", "乙"});
    return tagged;
}

void editorSave(const std::filesystem::path& file) {
    auto temporary = file;
    temporary += ".new";
    std::ofstream(temporary) << "edited";
    std::filesystem::rename(temporary, file);
}

double percentile(std::vector<double> values, double at) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(at * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main(int argc, char* argv[]) {
    const int folders = argc > 1 ? std::stoi(argv[1]) : 50000;
    const int saves = argc > 2 ? std::stoi(argv[2]) : 1000;
    const std::filesystem::path scratch = argc > 3 ? argv[3] : "/tmp";
    const auto root = scratch / "qm-guard-bench";
    std::filesystem::remove_all(root);
    auto streams = qm::makeSystemStreamStore();
    auto files = qm::makeSystemFileIo();
    qm::TagStore store(*streams, *files);
    const int batch = std::min(saves, 100);
    auto tagged = makeTree(root / "tree", folders, batch, store);
    std::vector<std::string> original;
    for (const auto& file : tagged) {
        original.push_back(streams->read(file, qm::store::kTagStream).value_or(""));
    }
    qm::JobSlot slot(root);
    qm::ParallelWalker walker(slot, root / qm::kPathFileName);
    auto real = qm::makeFolderWatch();
    if (!real) {
        std::fprintf(stderr, "%s\n", qm::describe(real.error()).c_str());
        return 1;
    }
    CountingWatch watch(std::move(*real));
    std::atomic<bool> watching{false};
    std::atomic<long> notices{0};
    qm::guard::GuardSinks sinks;
    sinks.watching = [&] { watching = true; };
    sinks.notice = [&](const std::string& text) {
        ++notices;
        std::fprintf(stderr, "notice: %s\n", text.c_str());
    };
    qm::guard::Guard guard(watch, store, walker, slot, {{root / "tree"}, qm::guard::kDefaultSettle},
                           std::move(sinks));
    const long before = residentKiB();
    const auto started = Clock::now();
    std::jthread thread([&](std::stop_token stop) { (void)guard.run(stop); });
    while (!watching) {
        std::this_thread::sleep_for(1ms);
    }
    const double startSeconds = duration<double>(Clock::now() - started).count();
    std::printf("folders watched\t%zu\nstart-up\t%.3f s\nmemory\t%ld KiB more resident\n",
                watch.count(), startSeconds, residentKiB() - before);

    const long idleBefore = watch.wakeUps;
    std::this_thread::sleep_for(10s);  // the idle period measured, not a wait for a condition
    std::printf("wake-ups while idle\t%ld in 10 s\n", watch.wakeUps - idleBefore);

    std::vector<double> latencies;
    while (static_cast<int>(latencies.size()) < saves) {
        std::vector<Clock::time_point> saved;
        for (const auto& file : tagged) {
            editorSave(file);
            saved.push_back(Clock::now());
        }
        std::vector<bool> back(tagged.size(), false);
        size_t left = tagged.size();
        const auto deadline = Clock::now() + 30s;
        while (left > 0 && Clock::now() < deadline) {
            for (size_t i = 0; i < tagged.size(); ++i) {
                if (!back[i] &&
                    streams->read(tagged[i], qm::store::kTagStream).value_or("") == original[i]) {
                    back[i] = true;
                    --left;
                    latencies.push_back(
                        duration<double, std::milli>(Clock::now() - saved[i]).count());
                }
            }
            std::this_thread::sleep_for(1ms);
        }
        if (left > 0) {
            std::printf("not restored within 30 s\t%zu\n", left);
            break;
        }
    }
    std::printf(
        "saves\t%zu\nsave to restore median\t%.0f ms\nsave to restore p99\t%.0f ms\n"
        "save to restore max\t%.0f ms\nnotices\t%ld\n",
        latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.99),
        percentile(latencies, 1.0), notices.load());
    thread.request_stop();
    thread.join();
    std::filesystem::remove_all(root);
    return 0;
}
