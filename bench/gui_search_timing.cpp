// Times a tag search started from the real main window's search button (offscreen) on a tree:
// wall time from the click to the rows shown, the longest stall of the event loop meanwhile, and
// the memory a list of 100,000 result rows costs. `gui_search_bench TREE [--rows-only]`;
// `gui_search_bench TREE --shot FILE.png` saves a picture of the window after the search.
// QUILLMARK_HOME names the program folder (it receives the path file as every walk does).
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QStandardItemModel>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "core/platform/file_io.h"
#include "core/platform/program_folder.h"
#include "core/platform/stream_store.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/control_names.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/main_window.h"
#include "gui/views/folder_tree.h"
#include "gui/views/result_list_view.h"

namespace {

double residentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmRSS:")) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0;
}

void checkTags(QStandardItemModel& model) {
    const std::pair<const char*, Qt::CheckState> tags[] = {
        {"合同", Qt::Checked}, {"2023", Qt::Checked}, {"草稿", Qt::PartiallyChecked}};
    for (const auto& [text, state] : tags) {
        auto* item = new QStandardItem(QString::fromUtf8(text));
        item->setCheckable(true);
        item->setUserTristate(true);
        item->setCheckState(state);
        model.appendRow(item);
    }
}

// Clicks the search button and runs the event loop until the rows are shown, watching how long
// the loop ever goes without serving a 10 ms timer.
void timeSearch(qm::MainWindow& window) {
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, &window,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    QEventLoop loop;
    QObject::connect(&window.jobs(), &qm::JobRunner::busyChanged, &loop, [&loop](bool busy) {
        if (!busy) {
            loop.quit();
        }
    });
    QElapsedTimer wall;
    wall.start();
    sinceTick.start();
    ticker.start();
    window.findChild<QAbstractButton*>(qm::ui::kSearchButton)->click();
    const qint64 clickMs = wall.elapsed();  // the handler: questions, wait window, job start
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    std::printf("search_seconds %.3f\nlongest_stall_ms %lld\nclick_handler_ms %lld\nrows %d\n",
                seconds, static_cast<long long>(longestStall), static_cast<long long>(clickMs),
                window.searchResults()->rowCount());
}

// 100,000 rows of typical length, shown and painted.
void measureRows(qm::MainWindow& window) {
    const double before = residentMiB();
    std::vector<qm::ResultRow> rows;
    rows.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        rows.push_back(qm::fileRow("/data/项目资料/合同归档/第" + std::to_string(i % 500) +
                                       "批/客户合同_" + std::to_string(i) + ".docx",
                                   "<文件>+合同+2023+客户+已签", std::time_t(1700000000 + i)));
    }
    window.searchResults()->results()->setRows(std::move(rows));
    window.show();
    window.grab();
    std::printf("rows_100k_mib %.1f\nresident_mib %.1f\n", residentMiB() - before, residentMiB());
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: gui_search_bench TREE [--rows-only]\n");
        return 2;
    }
    qm::AppState state(qm::programFolder(), {}, qm::makeSystemStreamStore(),
                       qm::makeSystemFileIo());
    qm::ScriptedDialogs dialogs;
    qm::MainWindow window(state, dialogs);
    QStandardItemModel tags;
    checkTags(tags);
    window.setTagTreeModel(&tags);
    window.findChild<QAbstractButton*>(qm::ui::kFoldersCheck)->setChecked(true);
    const std::string mode = argc >= 3 ? argv[2] : "";
    if (mode != "--rows-only") {
        if (!window.folderTree()->selectPath(QString::fromLocal8Bit(argv[1]))) {
            std::fprintf(stderr, "not a folder: %s\n", argv[1]);
            return 2;
        }
        timeSearch(window);
    }
    if (mode == "--shot" && argc >= 4) {
        window.show();
        return window.grab().save(QString::fromLocal8Bit(argv[3])) ? 0 : 1;
    }
    measureRows(window);
    return 0;
}
