#include "gui/search/search_controller.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <memory>

#include "core/search/export_search.h"
#include "core/search/memo_search.h"
#include "core/search/search_texts.h"
#include "core/settings/config_keys.h"
#include "gui/dialogs/dialogs.h"
#include "gui/search/job_result.h"
#include "gui/search/result_list_view.h"
#include "gui/search/unreadable_report.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/error_text.h"
#include "gui/shell/main_window.h"
#include "gui/shell/progress_hooks.h"
#include "gui/shell/status_bar.h"

namespace qm {

namespace {

using Rows = std::vector<ResultRow>;

constexpr int kResultStatusPart = 2;

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool isRadioOn(const MainWindow& window, const QString& name) {
    return window.controls().get<QAbstractButton>(name)->isChecked();
}

}  // namespace

SearchController::SearchController(MainWindow& window) : QObject(&window), m_window(window) {
    const ControlSet& controls = window.controls();
    connect(controls.get<QPushButton>(ui::kSearchButton), &QPushButton::clicked, this,
            [this] { search(); });
    connect(controls.get<QPushButton>(ui::kSearchInPathButton), &QPushButton::clicked, this,
            [this] { searchMemos(); });
}

void SearchController::refuse(const std::string& text) {
    m_window.dialogs().refuse(&m_window, QString(), toQString(text));
}

bool SearchController::ask(const std::string& text, const QString& title) {
    return m_window.dialogs().confirm(&m_window, title, toQString(text));
}

void SearchController::search() {
    if (m_window.jobs().isBusy()) {
        return;  // the button is disabled meanwhile; the hotkey may still arrive
    }
    if (auto kinds = checkResultKinds(resultKinds(m_window)); !kinds) {
        refuse(kinds.error().message);
    } else if (isRadioOn(m_window, ui::kCurrentPathRadio)) {
        searchCurrentFolder(false);
    } else if (isRadioOn(m_window, ui::kDefaultPathRadio)) {
        searchDefaultPaths(false);
    } else if (isRadioOn(m_window, ui::kExportFileRadio)) {
        searchExportFile(false);
    }
}

// Variants A (checked tags) and B (every tagged object) over the current folder.
void SearchController::searchCurrentFolder(bool listAll) {
    const std::string folder = currentFolder(m_window).toStdString();
    if (auto ok = qm::checkCurrentFolder(folder); !ok) {
        refuse(ok.error().message);
        return;
    }
    CheckedTags tags;
    if (!listAll) {
        m_window.currentTags()->clear();
        tags = checkedTags(m_window);
        if (tags.included.empty()) {
            if (ask(std::string(search_text::kListAllQuestion))) {
                searchCurrentFolder(true);
            }
            return;
        }
    }
    runTagSearch({folder}, listAll ? TagMatcher{} : TagMatcher(tags.included, tags.excluded),
                 q(search_text::kSearchingCurrent));
}

// Variants C (checked tags) and D (every tagged object) over the default search paths.
void SearchController::searchDefaultPaths(bool listAll) {
    CheckedTags tags = checkedTags(m_window);
    if (!listAll && tags.barEmpty()) {
        if (ask(std::string(search_text::kListAllQuestion))) {
            searchDefaultPaths(true);
        }
        return;
    }
    auto folders = defaultSearchFolders(m_window.config().read(config::kDefaultSearchPaths));
    if (!folders) {
        refuse(folders.error().message);
        return;
    }
    m_window.currentTags()->clear();
    if (!listAll && tags.included.empty()) {
        refuse(std::string(search_text::kNeedIncludedTag));
        return;
    }
    showResultTab(m_window);
    runTagSearch(std::move(*folders),
                 listAll ? TagMatcher{} : TagMatcher(tags.included, tags.excluded),
                 q(search_text::kSearchingDefault));
}

// The rows of the last search stay until this one has rows of its own to show: a search that is
// stopped or fails leaves the list as it was.
void SearchController::runTagSearch(std::vector<std::string> folders, TagMatcher matcher,
                                    const QString& wait) {
    AppState& state = m_window.state();
    const ResultKinds kinds = resultKinds(m_window);
    startJobFor<Result<TagSearchResult>>(
        m_window.jobs(), JobKind::Walk, wait,
        [&state, folders = std::move(folders), matcher = std::move(matcher),
         kinds](JobContext& context) {
            SearchControl control;
            control.stop = context.stopToken();
            control.progress = watchedWalk(context);
            control.reader = state.folderReader;
            return qm::runTagSearch(state.walker(), state.files(), folders, matcher, kinds,
                                    control);
        },
        [this](auto& result, const QString& failure) { finishTagSearch(result, failure); });
}

// The common finish: rows newest first, the nothing-found notice, the tab and the status text.
void SearchController::finishTagSearch(std::optional<Result<TagSearchResult>>& result,
                                       const QString& failure) {
    if (!result || !*result) {
        reportUnfinished(result ? &result->error() : nullptr, failure);
        return;
    }
    const size_t found = (*result)->rows.size();
    m_window.searchResults()->results()->setRows(std::move((*result)->rows));
    if (found == 0) {
        refuse(std::string(search_text::kNothingFound));
    }
    showResultTab(m_window);
    m_window.status()->setPartText(kResultStatusPart,
                                   toQString(search_text::tagSearchStatus(found)));
    reportUnreadableFolders(m_window, (*result)->unreadable);
}

bool SearchController::reportUnfinished(const Error* error, const QString& failure) {
    if (m_window.jobs().wasStopped() || (error && error->code == ErrorCode::Cancelled)) {
        m_window.dialogs().inform(&m_window, common_text::infoTitle(),
                                  QStringLiteral("搜索已停止，结果列表未改动。"));
    } else if (error) {
        m_window.dialogs().message(&m_window, {common_text::errorTitle(), errorText(*error),
                                               MessageIcon::Error, MessageButtons::Ok});
    } else {
        m_window.dialogs().message(&m_window, {common_text::errorTitle(), failure,
                                               MessageIcon::Error, MessageButtons::Ok});
    }
    return true;
}

void SearchController::showRows(std::vector<ResultRow> rows) {
    m_window.searchResults()->results()->setRows(std::move(rows));
    showResultTab(m_window);
}

// The newest candidate in the program folder, or one the user picks instead.
std::optional<std::filesystem::path> SearchController::chooseExportFile() {
    const std::filesystem::path home = m_window.state().programFolder();
    auto newest = newestExportCandidate(home);
    if (!newest) {
        refuse(newest.error().message);
        return std::nullopt;
    }
    if (ask(search_text::newestExportQuestion(newest->filename().string()))) {
        return home / newest->filename();
    }
    const QString chosen = m_window.dialogs().openFileName(
        &m_window,
        {QString(), QString::fromStdString(home.string()), QStringLiteral("导出文件(*.txt)")});
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.toStdString());
}

void SearchController::searchExportFile(bool listAll) {
    CheckedTags tags = checkedTags(m_window);
    if (!listAll && tags.barEmpty()) {
        if (ask(std::string(search_text::kListAllQuestion))) {
            searchExportFile(true);
        }
        return;
    }
    if (!ask(std::string(search_text::kExportMayBeStale), q(search_text::kConfirmTitle))) {
        return;
    }
    const auto file = chooseExportFile();
    if (!file) {
        return;
    }
    if (!listAll && tags.included.empty()) {
        refuse(std::string(search_text::kNeedIncludedTag));
        return;
    }
    TagMatcher matcher = listAll ? TagMatcher{} : TagMatcher(tags.included, tags.excluded);
    startJobFor<Result<Rows>>(
        m_window.jobs(), JobKind::Walk, q(search_text::kSearchingCurrent),
        [file = *file, matcher = std::move(matcher),
         kinds = resultKinds(m_window)](JobContext&) -> Result<Rows> {
            // Line by line: an export file of a whole disk can be hundreds of megabytes.
            return qm::searchExportFile(file, matcher, kinds);
        },
        [this](std::optional<Result<Rows>>& rows, const QString& failure) {
            if (!rows || !*rows) {
                reportUnfinished(rows ? &rows->error() : nullptr, failure);
                return;
            }
            showRows(std::move(**rows));
        });
}

void SearchController::searchMemos() {
    if (m_window.jobs().isBusy()) {
        return;
    }
    const QString keyword = m_window.controls().get<QLineEdit>(ui::kMemoSearchEdit)->text();
    const QString folder = currentFolder(m_window);
    if (keyword.isEmpty()) {
        return;
    }
    if (folder.isEmpty()) {
        refuse(std::string(search_text::kChooseFolder));
        return;
    }
    if (!isWalkableFolder(folder)) {
        return;
    }
    AppState& state = m_window.state();
    auto unreadable = std::make_shared<std::vector<UnreadableFolder>>();
    startJobFor<Result<Rows>>(
        m_window.jobs(), JobKind::Walk, q(search_text::kSearchingMemos),
        [&state, folder = folder.toStdString(), keyword = keyword.toStdString(),
         unreadable](JobContext& context) {
            SearchControl control;
            control.stop = context.stopToken();
            control.progress = watchedWalk(context);
            control.reader = state.folderReader;
            return qm::searchMemos(state.streams(), state.files(), folder, keyword, control,
                                   unreadable.get());
        },
        [this, unreadable](std::optional<Result<Rows>>& rows, const QString& failure) {
            if (!rows || !*rows) {
                reportUnfinished(rows ? &rows->error() : nullptr, failure);
                return;
            }
            const size_t found = (*rows)->size();
            showRows(std::move(**rows));
            m_window.status()->setPartText(kResultStatusPart,
                                           toQString(search_text::memoSearchStatus(found)));
            reportUnreadableFolders(m_window, *unreadable);
        });
}

}  // namespace qm
