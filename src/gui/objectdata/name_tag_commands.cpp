#include "gui/objectdata/name_tag_commands.h"

#include <QListWidget>

#include "core/store/name_tag_grammar.h"
#include "core/store/name_tags.h"
#include "core/store/tag_store.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/objectdata/failure_report.h"
#include "gui/objectdata/shown_rows.h"
#include "gui/search/job_result.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/main_window.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/store_job.h"
#include "gui/tagging/tagging_outcome.h"

namespace qm {

namespace {

namespace fs = std::filesystem;
using Results = std::vector<ObjectResult>;
using Work = std::function<Results(TagStore&, const BatchOptions&)>;
using Done = std::function<void(const Results&)>;

// Runs `work` on a worker with the wait window open; `done` gets the results on the
// user-interface thread.
void runOnFiles(MainWindow& window, Work work, Done done) {
    startStoreJob<Results>(window, std::move(work), std::move(done));
}

// Folders carry no name tags: their rows are left alone and named in the report.
ObjectResult folderLeftAlone(const fs::path& folder) {
    return failedResult(
        folder, ObjectKind::Folder,
        Error{ErrorCode::InvalidArgument, "文件夹不带文件名标签，未作改动", folder.string()});
}

}  // namespace

NameTagCommands::NameTagCommands(MainWindow& window) : QObject(&window), m_window(window) {}

void NameTagCommands::bind() {
    MenuRegistry& menus = m_window.menus();
    menus.bind(QStringLiteral("file.renameByTags"), this, [this] { renameByTags(); });
    menus.bind(QStringLiteral("file.restoreFromName"), this, [this] { restoreFromNames(); });
    menus.bind(QStringLiteral("file.stripNameTags"), this, [this] { stripNameTags(); });
}

void NameTagCommands::fillCurrentTags(const std::vector<std::string>& tags) {
    QListWidget* box = m_window.currentTags();
    box->clear();
    box->addItem(QStringLiteral("<文件>"));
    for (const std::string& tag : tags) {
        box->addItem(toQString(tag));
    }
}

void NameTagCommands::renameByTags() {
    const ShownRows rows = shownRows(m_window);
    if (!rows.hasCurrent()) {
        tellNoRowSelected(m_window);
        return;
    }
    // The search result list gives the checked tags alone, the file list adds their parents
    // when the option says so.
    const std::vector<std::string> tags =
        rows.searchTab ? checkedTags(m_window).included : checkedTagList(m_window);
    if (tags.empty()) {
        showRefusal(m_window, Refusal::Reason::NoCheckedTag);
        return;
    }
    for (const std::string& tag : tags) {
        if (auto ok = checkNameTag(tag); !ok) {
            reportError(m_window, QStringLiteral("该标签不能写入文件名，未作任何改动："),
                        ok.error());
            return;
        }
    }
    fillCurrentTags(tags);
    std::vector<fs::path> files;
    Results skipped;
    for (std::size_t i = 0; i < rows.selected.size(); ++i) {
        rows.selectedFolders[static_cast<qsizetype>(i)]
            ? skipped.push_back(folderLeftAlone(rows.selected[i]))
            : files.push_back(rows.selected[i]);
    }
    runOnFiles(
        m_window,
        [files, tags](TagStore& store, const BatchOptions& options) {
            auto results = applyNameTags(store, files, tags, options);
            return results ? std::move(*results) : Results{};
        },
        [this, skipped, searchTab = rows.searchTab](const Results& results) {
            showRenamed(results, searchTab);
            Results all = skipped;
            all.insert(all.end(), results.begin(), results.end());
            reportFailures(m_window, all);
        });
}

// A file whose record was written shows it (the search result list as stored, trailing "+"
// and all; the file list its tidy form) and its new name once the rename went through.
void NameTagCommands::showRenamed(const Results& results, bool searchTab) {
    RowUpdates updates(m_window, searchTab);
    for (const ObjectResult& result : results) {
        if (!result.changed) {
            continue;
        }
        updates.setRecord(result.oldPath, toQString(searchTab ? result.stored : result.tidy),
                          result.marked);
        if (result.path != result.oldPath) {
            updates.setName(result.oldPath, result.path);
        }
    }
}

void NameTagCommands::restoreFromNames() {
    const ShownRows rows = shownRows(m_window);
    if (rows.selected.empty()) {
        tellNoRowSelected(m_window);
        return;
    }
    if (rows.hasCurrent() && rows.currentIsFolder) {
        return;
    }
    const std::vector<fs::path> files = rows.selected;
    runOnFiles(
        m_window,
        [files](TagStore& store, const BatchOptions& options) {
            return qm::restoreFromNames(store, files, options, true);
        },
        [this, searchTab = rows.searchTab](const Results& results) {
            showRestored(results, searchTab);
        });
}

void NameTagCommands::showRestored(const Results& results, bool searchTab) {
    RowUpdates updates(m_window, searchTab);
    Results failures;
    bool missingBlock = false;
    for (const ObjectResult& result : results) {
        if (result.ok()) {
            updates.setRecord(result.oldPath, toQString(searchTab ? result.stored : result.tidy),
                              result.marked);
        } else if (!readTagBlock(result.oldPath.filename().string())) {
            missingBlock = true;  // the run ended here
        } else {
            failures.push_back(result);
        }
    }
    reportFailures(m_window, failures);
    if (missingBlock) {
        m_window.dialogs().refuse(
            &m_window, QString(),
            QStringLiteral("未在文件名中发现有效标签信息！无法恢复ADS标签！"));
    }
}

void NameTagCommands::stripNameTags() {
    const ShownRows rows = shownRows(m_window);
    if (!rows.hasCurrent()) {
        tellNoRowSelected(m_window);
        return;
    }
    if (!m_window.dialogs().confirm(&m_window, QString(),
                                    QStringLiteral("确定要删除这（些）文件的文件名标签？"))) {
        return;
    }
    if (rows.anyFolder() && rows.anyFile()) {
        showRefusal(m_window, Refusal::Reason::MixedSelection);
        return;
    }
    m_window.currentTags()->clear();
    if (!rows.anyFile()) {
        return;  // folders carry no name tags
    }
    const std::vector<fs::path> files = rows.selected;
    runOnFiles(
        m_window,
        [files](TagStore& store, const BatchOptions& options) {
            return qm::stripNameTags(store, files, options);
        },
        [this, searchTab = rows.searchTab](const Results& results) {
            RowUpdates updates(m_window, searchTab);
            for (const ObjectResult& result : results) {
                if (result.path != result.oldPath) {
                    updates.setName(result.oldPath, result.path);
                }
            }
            reportFailures(m_window, results);
        });
}

}  // namespace qm
