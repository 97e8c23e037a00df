// The main window over a real folder for the object-data tests: platform services that fail on
// demand (tests run as root), scripted dialogs, the folder listed through the folder tree, and
// helpers that select rows and press controls by their names.
#pragma once

#include <QItemSelectionModel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "core/platform/codepage.h"
#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/attachments.h"
#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "gui/browser/browser_controller.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/shell/app_state.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/main_window.h"
#include "gui/shell/menu_registry.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/object_row_model.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/tab_control.h"
#include "gui_test_support.h"
#include "support/failing_platform.h"

namespace qm::test {

// Setting up a test's objects must work; the check stays in release builds.
template <typename Result>
void mustDo(const Result& result) {
    if (!result) {
        qFatal("setting up the objects of the test failed");
    }
}

class ObjectDataWindow {
public:
    // `root` empty: a fresh folder on the local disk.
    explicit ObjectDataWindow(std::filesystem::path root = {})
        : m_realStreams(makeSystemStreamStore()), m_realFiles(makeSystemFileIo()) {
        m_root = root.empty() ? std::filesystem::canonical(m_dir.path().toStdString()) : root;
        auto streams = std::make_unique<FailingStreamStore>(*m_realStreams);
        auto files = std::make_unique<FailingFileIo>(*m_realFiles);
        failingStreams = streams.get();
        failingFiles = files.get();
        m_application = std::make_unique<Application>(
            testInputs(std::filesystem::path(m_home.path().toStdString()), {}, std::move(streams),
                       std::move(files)),
            dialogs);
        m_window = &m_application->window();
        m_window->show();
    }

    MainWindow& window() { return *m_window; }
    Application& application() { return *m_application; }
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path at(const std::string& relative) const { return m_root / relative; }
    StreamStore& streams() { return *m_realStreams; }
    TagStore store() { return TagStore(*m_realStreams, *m_realFiles); }
    MemoStore memos() { return MemoStore(*m_realStreams, *m_realFiles); }
    AttachmentStore attachmentStore() { return AttachmentStore(*m_realStreams, *m_realFiles); }

    void makeFile(const std::string& relative, const std::string& body = "body") {
        std::filesystem::create_directories(at(relative).parent_path());
        std::ofstream(at(relative), std::ios::binary) << body;
    }
    std::string stream(const std::string& relative, const std::string& name) {
        return m_realStreams->read(at(relative), name).value_or("<none>");
    }

    // Lists the root folder through the folder tree and waits until the listing ends.
    void list() {
        QSignalSpy listed(&m_application->browser(), &BrowserController::folderListed);
        m_application->browser().goTo(QString::fromStdString(m_root.string()));
        QTRY_VERIFY(listed.count() > 0);
    }
    int rowOf(const std::string& name) const {
        const ObjectRowModel* rows = m_window->fileList()->rows();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->rowAt(row).name == name) {
                return row;
            }
        }
        return -1;
    }
    const ObjectRow& row(const std::string& name) const {
        return m_window->fileList()->rows()->rowAt(rowOf(name));
    }
    // Selects rows of the file list by name, the first becoming the current row.
    void select(std::initializer_list<std::string> names) {
        selectIn(m_window->fileList(), names, [this](const std::string& n) { return rowOf(n); });
    }
    void selectResults(std::initializer_list<int> rows) {
        m_window->fileTabs()->setCurrentIndex(1);
        QItemSelectionModel* model = m_window->searchResults()->selectionModel();
        model->clearSelection();
        bool first = true;
        for (int row : rows) {
            const QModelIndex index = m_window->searchResults()->model()->index(row, 0);
            model->setCurrentIndex(
                index, (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                           QItemSelectionModel::Rows);
            first = false;
        }
    }
    void run(const char* id) {
        m_window->menus().entry(QLatin1String(id))->trigger();
        QTRY_VERIFY(!m_window->jobs().isBusy());
    }
    void click(const QString& name) {
        QTest::mouseClick(m_window->controls().get<QPushButton>(name), Qt::LeftButton);
    }
    QStringList askedTexts() const {
        QStringList texts;
        for (const auto& asked : dialogs.asked()) {
            texts << asked.text;
        }
        return texts;
    }
    QStringList currentTags() const {
        QStringList lines;
        for (int i = 0; i < m_window->currentTags()->count(); ++i) {
            lines << m_window->currentTags()->item(i)->text();
        }
        return lines;
    }
    // A tag tree of top-level tags, and children given as "parent/child"; `checked` are ticked.
    void checkTags(const QStringList& tags, const QStringList& checked) {
        for (const QString& tag : tags) {
            const QStringList parts = tag.split(QLatin1Char('/'));
            auto* item = new QStandardItem(parts.last());
            item->setCheckable(true);
            item->setCheckState(checked.contains(parts.last()) ? Qt::Checked : Qt::Unchecked);
            if (parts.size() == 1) {
                m_tags.appendRow(item);
            } else {
                m_tags.findItems(parts.first()).front()->appendRow(item);
            }
        }
        m_window->setTagTreeModel(&m_tags);
    }

    ScriptedDialogs dialogs;
    FailingStreamStore* failingStreams = nullptr;
    FailingFileIo* failingFiles = nullptr;

private:
    template <typename View, typename Find>
    void selectIn(View* view, std::initializer_list<std::string> names, Find find) {
        QItemSelectionModel* model = view->selectionModel();
        model->clearSelection();
        bool first = true;
        for (const std::string& name : names) {
            const QModelIndex index = view->model()->index(find(name), 0);
            model->setCurrentIndex(
                index, (first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select) |
                           QItemSelectionModel::Rows);
            first = false;
        }
    }

    QTemporaryDir m_home;
    QTemporaryDir m_dir;
    std::filesystem::path m_root;
    std::unique_ptr<StreamStore> m_realStreams;
    std::unique_ptr<FileIo> m_realFiles;
    QStandardItemModel m_tags;
    std::unique_ptr<Application> m_application;
    MainWindow* m_window = nullptr;
};

}  // namespace qm::test
