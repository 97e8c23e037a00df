// Listing one folder into the file list: the model listing (rows, tags column, row marks) against
// a plain C listing that reads one attribute per file, on the same folder in the same run; then a
// 100,000-file folder loaded by the real main window while a timer measures the longest stall of
// the event loop, and the memory the listing takes. Prints the figures and exits non-zero when a
// target is missed.
//
//   listing_benchmark [SCRATCH_FOLDER]      (default /tmp/qm-listing-bench)
#include <dirent.h>
#include <sys/xattr.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/app/assembly.h"
#include "gui/browser/browser_controller.h"
#include "gui/browser/folder_listing.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"
#include "gui/views/object_row_model.h"
#include "resident_memory.h"

namespace {

constexpr int kRuns = 7;

// Files "文件00001.txt" …; every tenth carries a tag record.
void makeFolder(const std::string& folder, int files, qm::StreamStore& streams) {
    QDir().mkpath(QString::fromStdString(folder));
    const std::string record = qm::codepage::encode("<文件>+合同+2023+重要+");
    for (int i = 0; i < files; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "文件%05d.txt", i);
        const std::string path = folder + "/" + name;
        if (!QFile::exists(QString::fromStdString(path))) {
            std::ofstream(path) << "x";
        }
        if (i % 10 == 0) {
            (void)streams.write(path, "streamtag", record);
        }
    }
}

double medianMs(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The floor: readdir and one getxattr of the tag attribute per file, nothing kept.
std::size_t plainListing(const std::string& folder) {
    std::size_t tagged = 0;
    DIR* dir = opendir(folder.c_str());
    char value[4096];
    std::string path;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        path = folder + "/" + entry->d_name;
        if (getxattr(path.c_str(), "user.streamtag", value, sizeof value) > 0) {
            ++tagged;
        }
    }
    closedir(dir);
    return tagged;
}

std::size_t modelListing(qm::AppState& state, const std::string& folder) {
    qm::ObjectRowModel model(qm::ObjectRowModel::fileListColumns());
    qm::listFolderRows(
        state.streams(), state.files(), folder,
        [&model](std::vector<qm::ObjectRow>&& rows) { model.appendRows(std::move(rows)); }, 500);
    std::size_t marked = 0;
    for (int row = 0; row < model.count(); ++row) {
        marked += model.rowAt(row).marked ? 1 : 0;
    }
    return marked;
}

template <typename F>
double timeMs(F&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

bool compareListings(qm::AppState& state, const std::string& folder) {
    std::vector<double> plain;
    std::vector<double> model;
    std::size_t plainTagged = 0;
    std::size_t modelMarked = 0;
    for (int run = 0; run < kRuns; ++run) {  // interleaved, warm cache
        plain.push_back(timeMs([&] { plainTagged = plainListing(folder); }));
        model.push_back(timeMs([&] { modelMarked = modelListing(state, folder); }));
    }
    const double ratio = medianMs(model) / medianMs(plain);
    std::printf(
        "10,000 files: plain C %.1f ms, model %.1f ms, ratio %.2f (target 1.5); "
        "tagged %zu / marked %zu\n",
        medianMs(plain), medianMs(model), ratio, plainTagged, modelMarked);
    return ratio <= 1.5 && plainTagged == modelMarked;
}

bool loadInWindow(const std::string& home, const std::string& folder) {
    qm::ScriptedDialogs dialogs;
    qm::Application application(qm::ApplicationInputs::onRealDisk(home), dialogs);
    qm::MainWindow& window = application.window();
    window.startUp();
    window.show();
    QApplication::processEvents();
    const long before = residentKiB();
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    QEventLoop loop;
    int rows = 0;
    QObject::connect(&application.browser(), &qm::BrowserController::folderListed,
                     [&](const QString&, int count) {
                         rows = count;
                         loop.quit();
                     });
    clock.start();
    ticker.start();
    application.browser().goTo(QString::fromStdString(folder));
    loop.exec();
    const qint64 total = clock.elapsed();
    const long grown = residentKiB() - before;
    std::printf(
        "100,000 files in the window: %d rows in %lld ms, longest event-loop stall "
        "%lld ms (target 100), resident memory grew %.1f MiB (target 100)\n",
        rows, static_cast<long long>(total), static_cast<long long>(longest),
        static_cast<double>(grown) / 1024.0);
    return rows == 100000 && longest <= 100 && grown < 100 * 1024;
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string scratch = argc > 1 ? argv[1] : "/tmp/qm-listing-bench";
    qm::AppState state(scratch + "/home", {}, qm::makeSystemStreamStore(), qm::makeSystemFileIo());
    makeFolder(scratch + "/10k", 10000, state.streams());
    makeFolder(scratch + "/100k", 100000, state.streams());
    const bool fast = compareListings(state, scratch + "/10k");
    const bool smooth = loadInWindow(scratch + "/home", scratch + "/100k");
    return fast && smooth ? 0 : 1;
}
