#include "gui/objectdata/name_tag_commands.h"

#include <QListWidget>

#include "core/store/name_tag_grammar.h"
#include "core/store/name_tags.h"
#include "core/store/tag_store.h"
#include "gui/browser/list_selection.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/objectdata/failure_report.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/job_result.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/store_job.h"
#include "gui/shell/window_services.h"
#include "gui/tagging/tagging_outcome.h"

namespace qm {

namespace {

namespace fs = std::filesystem;
using Results = std::vector<ObjectResult>;
using Work = std::function<Results(TagStore&, const BatchOptions&)>;
using Done = std::function<void(const Results&)>;

// Runs `work` on a worker with the wait window open; `done` gets the results on the
// user-interface thread.
void runOnFiles(const WindowServices& services, Work work, Done done) {
    startStoreJob<Results>(services, std::move(work), std::move(done));
}

// Folders carry no name tags: their rows are left alone and named in the report.
ObjectResult folderLeftAlone(const fs::path& folder) {
    return failedResult(
        folder, ObjectKind::Folder,
        Error{ErrorCode::InvalidArgument, "文件夹不带文件名标签，未作改动", folder.string()});
}

}  // namespace

NameTagCommands::NameTagCommands(const WindowServices& services, BrowserState& browser)
    : QObject(&services.window()), m_services(services), m_browser(browser) {}

void NameTagCommands::bind() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("file.renameByTags"), this, [this] { renameByTags(); });
    menus.bind(QStringLiteral("file.restoreFromName"), this, [this] { restoreFromNames(); });
    menus.bind(QStringLiteral("file.stripNameTags"), this, [this] { stripNameTags(); });
}

void NameTagCommands::fillCurrentTags(const std::vector<std::string>& tags) {
    QListWidget* box = m_services.currentTags();
    box->clear();
    box->addItem(QStringLiteral("<文件>"));
    for (const std::string& tag : tags) {
        box->addItem(toQString(tag));
    }
}

void NameTagCommands::renameByTags() {
    const ListSelection rows = shownSelection(m_services);
    if (!rows.hasCurrent()) {
        tellNoRowSelected(m_services);
        return;
    }
    // The search result list gives the checked tags alone, the file list adds their parents
    // when the option says so.
    const std::vector<std::string> tags =
        rows.searchTab() ? checkedTags(m_services).included : checkedTagList(m_services);
    if (tags.empty()) {
        showRefusal(m_services, Refusal::Reason::NoCheckedTag);
        return;
    }
    for (const std::string& tag : tags) {
        if (auto ok = checkNameTag(tag); !ok) {
            reportError(m_services, QStringLiteral("该标签不能写入文件名，未作任何改动："),
                        ok.error());
            return;
        }
    }
    fillCurrentTags(tags);
    std::vector<fs::path> files;
    Results skipped;
    for (std::size_t i = 0; i < rows.paths.size(); ++i) {
        rows.folders[static_cast<qsizetype>(i)] ? skipped.push_back(folderLeftAlone(rows.paths[i]))
                                                : files.push_back(rows.paths[i]);
    }
    runOnFiles(
        m_services,
        [files, tags](TagStore& store, const BatchOptions& options) {
            auto results = applyNameTags(store, files, tags, options);
            return results ? std::move(*results) : Results{};
        },
        [this, skipped, list = rows.list](const Results& results) {
            showRenamed(results, list);
            Results all = skipped;
            all.insert(all.end(), results.begin(), results.end());
            reportFailures(m_services, all);
        });
}

// A file whose record was written shows it (the search result list as stored, trailing "+"
// and all; the file list its tidy form) and its new name once the rename went through.
void NameTagCommands::showRenamed(const Results& results, ShownList list) {
    RowUpdates updates(m_services, list, &m_browser);
    for (const ObjectResult& result : results) {
        if (!result.changed) {
            continue;
        }
        updates.setRecord(result.oldPath,
                          toQString(list == ShownList::SearchResults ? result.stored : result.tidy),
                          result.marked);
        if (result.path != result.oldPath) {
            updates.setName(result.oldPath, result.path);
        }
    }
}

void NameTagCommands::restoreFromNames() {
    const ListSelection rows = shownSelection(m_services);
    if (rows.paths.empty()) {
        tellNoRowSelected(m_services);
        return;
    }
    if (rows.hasCurrent() && rows.currentIsFolder) {
        m_services.dialogs().refuse(&m_services.window(), QString(),
                                    QStringLiteral("文件夹不带文件名标签，请选定文件"));
        return;
    }
    const std::vector<fs::path> files = rows.paths;
    runOnFiles(
        m_services,
        [files](TagStore& store, const BatchOptions& options) {
            return qm::restoreFromNames(store, files, options, true);
        },
        [this, list = rows.list](const Results& results) { showRestored(results, list); });
}

void NameTagCommands::showRestored(const Results& results, ShownList list) {
    RowUpdates updates(m_services, list, &m_browser);
    Results failures;
    bool missingBlock = false;
    for (const ObjectResult& result : results) {
        if (result.ok()) {
            updates.setRecord(
                result.oldPath,
                toQString(list == ShownList::SearchResults ? result.stored : result.tidy),
                result.marked);
        } else if (!readTagBlock(result.oldPath.filename().string())) {
            missingBlock = true;  // the run ended here
        } else {
            failures.push_back(result);
        }
    }
    reportFailures(m_services, failures);
    if (missingBlock) {
        m_services.dialogs().refuse(
            &m_services.window(), QString(),
            QStringLiteral("未在文件名中发现有效标签信息！无法恢复ADS标签！"));
    }
}

void NameTagCommands::stripNameTags() {
    const ListSelection rows = shownSelection(m_services);
    if (!rows.hasCurrent()) {
        tellNoRowSelected(m_services);
        return;
    }
    if (!m_services.dialogs().confirm(&m_services.window(), QString(),
                                      QStringLiteral("确定要删除这（些）文件的文件名标签？"))) {
        return;
    }
    if (rows.anyFolder() && rows.anyFile()) {
        showRefusal(m_services, Refusal::Reason::MixedSelection);
        return;
    }
    m_services.currentTags()->clear();
    if (!rows.anyFile()) {
        return;  // folders carry no name tags
    }
    const std::vector<fs::path> files = rows.paths;
    runOnFiles(
        m_services,
        [files](TagStore& store, const BatchOptions& options) {
            return qm::stripNameTags(store, files, options);
        },
        [this, list = rows.list](const Results& results) {
            RowUpdates updates(m_services, list, &m_browser);
            for (const ObjectResult& result : results) {
                if (result.path != result.oldPath) {
                    updates.setName(result.oldPath, result.path);
                }
            }
            reportFailures(m_services, results);
        });
}

}  // namespace qm
