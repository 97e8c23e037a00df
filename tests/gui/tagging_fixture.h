// The main window for the tagging tests: a fresh program folder with a tag dictionary, the tag
// tree installed over it, a stream store that refuses writes on demand, and a data folder of
// real files listed in the file list. Rows are selected by name and read back by column.
#pragma once

#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/dictionary/tag_dictionary.h"
#include "core/dictionary/tag_record.h"
#include "core/platform/codepage.h"
#include "core/search/result_row.h"
#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "gui/browser/browser_controller.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/main_window.h"
#include "gui/shell/menu_registry.h"
#include "gui/tags/check_delegate.h"
#include "gui/tags/dictionary_startup.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"
#include "support/failing_platform.h"

namespace qm::test {

namespace fs = std::filesystem;

// One tag per entry: its depth (0 top level) and text, in tree order.
using TagOutline = QList<QPair<int, QString>>;

inline TagOutline storedTags(const fs::path& home) {
    auto io = makeSystemFileIo();
    TagDictionary dictionary(*io, dictionary::databasePath(home));
    TagOutline outline;
    if (!dictionary.open("")) {
        return outline;
    }
    for (const TagRecord& record : dictionary.tree().records()) {
        int depth = 0;
        for (const TagNode* node = dictionary.tree().nodeAt(record.id)->parent(); !node->isRoot();
             node = node->parent()) {
            ++depth;
        }
        outline.append({depth, QString::fromStdString(record.text)});
    }
    return outline;
}

class TaggingWindow {
    // First, so that they outlive the window that uses them.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<StreamStore> m_realStreams;
    std::unique_ptr<FileIo> m_realFiles;

public:
    // The dictionary: 甲 with the child 乙, then 丙, then 合同 with the child 丙.
    explicit TaggingWindow(fs::path dataRoot = {})
        : m_realStreams(makeSystemStreamStore()), m_realFiles(makeSystemFileIo()) {
        makeDictionary();
        auto streams = std::make_unique<FailingStreamStore>(*m_realStreams);
        failing = streams.get();
        application =
            std::make_unique<Application>(testInputs(home(), {}, std::move(streams)), dialogs);
        state = &application->state();
        window = &application->window();
        startup = &application->dictionary();
        window->startUp();
        window->show();
        window->tagTree()->expandAll();
        if (dataRoot.empty()) {
            m_data = std::make_unique<QTemporaryDir>();
            dataRoot = m_data->path().toStdString();
        }
        root = fs::canonical(dataRoot);
    }

    fs::path home() const { return fs::path(m_home.path().toStdString()); }
    TagStore store() { return TagStore(*m_realStreams, *m_realFiles); }
    MemoStore memos() { return MemoStore(*m_realStreams, *m_realFiles); }
    StreamStore& streams() { return *m_realStreams; }
    FileIo& files() { return *m_realFiles; }
    TagTreeController& tags() { return *startup->tagTree(); }

    void file(const std::string& relative, const std::string& record = {}) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << relative;
        if (!record.empty()) {
            QVERIFY(store().writeFileRecord(root / relative, record));
        }
    }
    void folder(const std::string& relative, const std::string& record = {}) {
        fs::create_directories(root / relative);
        if (!record.empty()) {
            QVERIFY(store().writeFolderRecord(root / relative, record));
        }
    }
    // The stored record, as the disk holds it.
    std::string record(const std::string& relative) {
        const fs::path path = root / relative;
        auto read =
            fs::is_directory(path) ? store().readFolderRecord(path) : store().readFileRecord(path);
        return read.value_or("<unreadable>");
    }
    // The text of a descript.ion, decoded.
    std::string mirror(const std::string& folder = {}) {
        std::ifstream in(root / folder / "descript.ion", std::ios::binary);
        return codepage::decode(std::string(std::istreambuf_iterator<char>(in), {}));
    }
    bool mirrorHas(const std::string& name, const std::string& tidy,
                   const std::string& folder = {}) {
        return mirror(folder).find("\"" + name + "\" [QMK标签]:" + tidy) != std::string::npos;
    }

    // Lists `relative` (the data folder itself by default) in the file list.
    void list(const std::string& relative = {}) {
        QSignalSpy listed(&application->browser(), &BrowserController::folderListed);
        const fs::path folder = relative.empty() ? root : root / relative;
        window->folderTree()->selectPath(QString::fromStdString(folder.string()));
        QVERIFY(listed.count() > 0 || listed.wait(20000));
    }
    ObjectListView* fileList() { return window->fileList(); }
    int fileRow(const QString& name) {
        for (int row = 0; row < fileList()->rowCount(); ++row) {
            if (fileList()->rows()->index(row, 0).data().toString() == name) {
                return row;
            }
        }
        return -1;
    }
    // Selects the rows with these names; the last becomes the current row.
    void selectFiles(const QStringList& names) {
        window->fileTabs()->setCurrentIndex(0);
        select(fileList(), fileList()->rows(), names,
               [this](const QString& n) { return fileRow(n); });
    }
    QString fileCell(const QString& name, int column) {
        return fileList()->rows()->index(fileRow(name), column).data().toString();
    }
    bool fileMarked(const QString& name) {
        return fileList()->rows()->index(fileRow(name), 0).data(ReportList::kRowMarkRole).toBool();
    }

    // Shows these objects as search results (their current records as tags) and selects the
    // rows with the given names.
    void showResults(const std::vector<std::string>& relatives) {
        std::vector<ResultRow> rows;
        for (const auto& relative : relatives) {
            const fs::path path = root / relative;
            const std::string tidy = tidyRecord(record(relative));
            rows.push_back(fs::is_directory(path) ? qm::folderRow(path.string(), tidy, std::nullopt)
                                                  : qm::fileRow(path.string(), tidy, std::nullopt));
        }
        window->searchResults()->results()->setRows(std::move(rows));
        window->fileTabs()->setCurrentIndex(1);
    }
    int resultRow(const QString& name) {
        const ObjectRowModel* results = window->searchResults()->results();
        for (int row = 0; row < results->count(); ++row) {
            if (QString::fromStdString(results->rowAt(row).name) == name) {
                return row;
            }
        }
        return -1;
    }
    void selectResults(const QStringList& names) {
        select(window->searchResults(), window->searchResults()->results(), names,
               [this](const QString& n) { return resultRow(n); });
    }
    QString resultTags(const QString& name) {
        return QString::fromStdString(
            window->searchResults()->results()->rowAt(resultRow(name)).tags);
    }
    bool resultMarked(const QString& name) {
        return window->searchResults()->results()->rowAt(resultRow(name)).marked;
    }

    QStringList currentTags() {
        QStringList lines;
        for (int line = 0; line < window->currentTags()->count(); ++line) {
            lines << window->currentTags()->item(line)->text();
        }
        return lines;
    }
    void trigger(const char* id) {
        window->menus().entry(QLatin1String(id))->trigger();
        QTRY_VERIFY(!window->jobs().isBusy());
    }
    void settle() { QTRY_VERIFY(!window->jobs().isBusy()); }
    QStringList texts() const {
        QStringList texts;
        for (const auto& asked : dialogs.asked()) {
            texts << asked.text;
        }
        return texts;
    }

    // The index of the first tag with this text in the tag tree.
    QModelIndex tagItem(const QString& text) {
        QAbstractItemModel* model = window->tagTree()->model();
        const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, text, 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? QModelIndex() : found.front();
    }
    void checkTag(const QString& text) {
        QTreeView* tree = window->tagTree();
        const QRect box = CheckDelegate::boxRect(tree->visualRect(tagItem(text)));
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    }

    ScriptedDialogs dialogs;
    FailingStreamStore* failing = nullptr;
    std::unique_ptr<Application> application;
    AppState* state = nullptr;
    MainWindow* window = nullptr;
    DictionaryStartup* startup = nullptr;
    fs::path root;

private:
    void makeDictionary() {
        TagDictionary dictionary(*m_realFiles, dictionary::databasePath(home()));
        QVERIFY(dictionary.open(""));
        auto top = dictionary.addTopLevelTag("甲");
        QVERIFY(top && dictionary.addChildTag(**top, "乙"));
        QVERIFY(dictionary.addTopLevelTag("丙"));
        auto contract = dictionary.addTopLevelTag("合同");
        QVERIFY(contract && dictionary.addChildTag(**contract, "丙"));
    }

    template <typename Find>
    static void select(QAbstractItemView* view, QAbstractItemModel* model, const QStringList& names,
                       Find find) {
        view->selectionModel()->clearSelection();
        for (const QString& name : names) {
            const QModelIndex index = model->index(find(name), 0);
            QVERIFY2(index.isValid(), qPrintable(name));
            view->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
};

}  // namespace qm::test
