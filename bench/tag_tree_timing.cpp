// Times the tag tree with a large dictionary: opening 5,050 stored tags and showing them in the
// real main window, one label edit written through the tree (the whole table is rewritten), one
// drag of a branch, expanding everything, and a find. Run: tag_tree_timing [RUNS] (offscreen is
// fine: QT_QPA_PLATFORM=offscreen). Prints the median of each measurement in milliseconds.
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/dictionary/tag_record.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "gui/app/assembly.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/shell/main_window.h"
#include "gui/tags/dictionary_startup.h"

namespace {

// 50 top-level tags, 10 children each, 9 grandchildren each child: 5,050 tags.
void makeDictionary(const std::filesystem::path& home) {
    auto io = qm::makeSystemFileIo();
    std::vector<qm::TagRecord> records;
    for (int top = 0; top < 50; ++top) {
        const int topId = static_cast<int>(records.size());
        records.push_back({-1, topId, "项目" + std::to_string(top)});
        for (int child = 0; child < 10; ++child) {
            const int childId = static_cast<int>(records.size());
            records.push_back({topId, childId, "合同" + std::to_string(top * 10 + child)});
            for (int leaf = 0; leaf < 9; ++leaf) {
                const int id = static_cast<int>(records.size());
                records.push_back({childId, id, "草稿" + std::to_string(id)});
            }
        }
    }
    qm::TagDictionary dictionary(*io, qm::dictionary::databasePath(home));
    if (!dictionary.open("") || !dictionary.database().replaceAll(records)) {
        std::fprintf(stderr, "cannot make the dictionary\n");
        std::exit(1);
    }
}

double millis(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    QApplication::processEvents();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run {
    double open = 0, edit = 0, move = 0, expand = 0, find = 0;
};

Run measureOnce(const std::filesystem::path& home) {
    Run run;
    qm::ScriptedDialogs dialogs;
    qm::Application application(qm::ApplicationInputs::onRealDisk(home), dialogs);
    qm::MainWindow& window = application.window();
    qm::DictionaryStartup& startup = application.dictionary();
    run.open = millis([&] {
        window.startUp();
        window.show();
        window.tagTree()->viewport()->grab();
    });
    qm::TagTreeModel& model = startup.treeModel();
    const qm::TagNode* middle = model.tree().nodeAt(2500);
    run.edit = millis([&] { (void)model.setTagText(*middle, QStringLiteral("改名的标签")); });
    const qm::TagNode* branch = model.tree().root().child(0);
    const qm::TagNode* last = model.tree().root().child(49);
    run.move = millis([&] { (void)model.moveTag(*branch, last, qm::DropPosition::After); });
    run.expand = millis([&] {
        window.tagTree()->expandAll();
        window.tagTree()->viewport()->grab();
    });
    run.find = millis([&] { (void)model.tree().find("合同49"); });
    return run;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir home;
    makeDictionary(home.path().toStdString());
    std::vector<double> open, edit, move, expand, find;
    for (int i = 0; i < runs; ++i) {
        const Run run = measureOnce(home.path().toStdString());
        open.push_back(run.open);
        edit.push_back(run.edit);
        move.push_back(run.move);
        expand.push_back(run.expand);
        find.push_back(run.find);
    }
    std::printf("tags: 5050, runs: %d (medians)\n", runs);
    std::printf("open and show the tree: %8.1f ms\n", median(open));
    std::printf("one label edit written: %8.1f ms\n", median(edit));
    std::printf("one branch dragged:     %8.1f ms\n", median(move));
    std::printf("expand all and paint:   %8.1f ms\n", median(expand));
    std::printf("find in the tree:       %8.3f ms\n", median(find));
    return 0;
}
