// A small tagged tree for the search and folder-command tests: files and a folder with records,
// memos and last-write times spread out so that "newest first" has one answer, plus a tag tree
// whose check states a test sets.
#pragma once

#include <utime.h>
#include <QStandardItemModel>
#include <QStringList>
#include <QTemporaryDir>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "core/store/memo.h"
#include "core/store/tag_store.h"
#include "gui/shell/main_window.h"

namespace qm::test {

// Setting up the tree must work; the checks stay in release builds.
template <typename Result>
void require(const Result& result) {
    if (!result) {
        qFatal("setting up the test tree failed");
    }
}

class SearchTree {
public:
    SearchTree() : m_streams(makeSystemStreamStore()), m_files(makeSystemFileIo()) {
        std::filesystem::create_directories(root() / "子夹");
        addFile("合同a.txt", "<文件>+合同+2023", 100);
        addFile("合同b.txt", "<文件>+合同", 200);
        addFile("其他.txt", "<文件>+杂项", 300);
        addFile("子夹/草稿.doc", "<文件>+合同+2023+草稿", 50);
        addFile("子夹/无标签.txt", "", 500);
        require(store().writeFolderRecord(root() / "子夹", "<目录>+合同"));
        m_ages["子夹"] = 400;
        settle();
    }

    std::filesystem::path root() const {
        return std::filesystem::canonical(m_dir.path().toStdString());
    }
    TagStore store() { return TagStore(*m_streams, *m_files); }
    MemoStore memos() { return MemoStore(*m_streams, *m_files); }

    void writeMemo(const std::string& relative, const std::string& memo) {
        require(memos().writeMemo(root() / relative, memo));
        settle();
    }
    std::string record(const std::string& relative) {
        const auto path = root() / relative;
        auto read = std::filesystem::is_directory(path) ? store().readFolderRecord(path)
                                                        : store().readFileRecord(path);
        return read.value_or("<unreadable>");
    }

    // Gives every object its last-write time again (writing data may have moved it).
    void settle() {
        const std::time_t now = std::time(nullptr);
        for (const auto& [relative, age] : m_ages) {
            const utimbuf times{now - age, now - age};
            ::utime((root() / relative).c_str(), &times);
        }
    }

    // The tag tree shows one item per tag; `included` are checked, `excluded` partly checked.
    void checkTags(MainWindow& window, QStandardItemModel& model, const QStringList& included,
                   const QStringList& excluded) const {
        for (const QString& text : {QStringLiteral("合同"), QStringLiteral("2023"),
                                    QStringLiteral("草稿"), QStringLiteral("杂项")}) {
            auto* item = new QStandardItem(text);
            item->setCheckable(true);
            item->setUserTristate(true);
            item->setCheckState(included.contains(text)   ? Qt::Checked
                                : excluded.contains(text) ? Qt::PartiallyChecked
                                                          : Qt::Unchecked);
            model.appendRow(item);
        }
        window.setTagTreeModel(&model);
    }

private:
    void addFile(const std::string& relative, const std::string& record, int age) {
        std::ofstream(root() / relative) << relative;
        if (!record.empty()) {
            require(store().writeFileRecord(root() / relative, record));
        }
        m_ages[relative] = age;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<StreamStore> m_streams;
    std::unique_ptr<FileIo> m_files;
    std::map<std::string, int> m_ages;
};

}  // namespace qm::test
