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
#include "gui/search/unreadable_report.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/error_text.h"
#include "gui/shell/job_result.h"
#include "gui/shell/progress_hooks.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_services.h"
#include "gui/views/result_list_view.h"

namespace qm {

namespace {

using Rows = std::vector<ResultRow>;

constexpr int kResultStatusPart = 2;

QString q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool isRadioOn(const WindowServices& services, const QString& name) {
    return services.controls().get<QAbstractButton>(name)->isChecked();
}

}  // namespace

SearchController::SearchController(const WindowServices& services)
    : QObject(&services.window()), m_services(services) {
    const ControlSet& controls = services.controls();
    connect(controls.get<QPushButton>(ui::kSearchButton), &QPushButton::clicked, this,
            [this] { search(); });
    connect(controls.get<QPushButton>(ui::kSearchInPathButton), &QPushButton::clicked, this,
            [this] { searchMemos(); });
}

void SearchController::refuse(const std::string& text) {
    m_services.dialogs().refuse(&m_services.window(), QString(), toQString(text));
}

bool SearchController::ask(const std::string& text, const QString& title) {
    return m_services.dialogs().confirm(&m_services.window(), title, toQString(text));
}

void SearchController::search() {
    if (m_services.jobs().isBusy()) {
        return;  // the button is disabled meanwhile; the hotkey may still arrive
    }
    if (auto kinds = checkResultKinds(resultKinds(m_services)); !kinds) {
        refuse(kinds.error().message);
    } else if (isRadioOn(m_services, ui::kCurrentPathRadio)) {
        searchCurrentFolder(false);
    } else if (isRadioOn(m_services, ui::kDefaultPathRadio)) {
        searchDefaultPaths(false);
    } else if (isRadioOn(m_services, ui::kExportFileRadio)) {
        searchExportFile(false);
    }
}

// Variants A (checked tags) and B (every tagged object) over the current folder.
void SearchController::searchCurrentFolder(bool listAll) {
    const std::string folder = currentFolder(m_services).toStdString();
    if (auto ok = qm::checkCurrentFolder(folder); !ok) {
        refuse(ok.error().message);
        return;
    }
    CheckedTags tags;
    if (!listAll) {
        m_services.currentTags()->clear();
        tags = checkedTags(m_services);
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
    CheckedTags tags = checkedTags(m_services);
    if (!listAll && tags.barEmpty()) {
        if (ask(std::string(search_text::kListAllQuestion))) {
            searchDefaultPaths(true);
        }
        return;
    }
    auto folders = defaultSearchFolders(m_services.config().read(config::kDefaultSearchPaths));
    if (!folders) {
        refuse(folders.error().message);
        return;
    }
    m_services.currentTags()->clear();
    if (!listAll && tags.included.empty()) {
        refuse(std::string(search_text::kNeedIncludedTag));
        return;
    }
    showResultTab();
    runTagSearch(std::move(*folders),
                 listAll ? TagMatcher{} : TagMatcher(tags.included, tags.excluded),
                 q(search_text::kSearchingDefault));
}

// The rows of the last search stay until this one has rows of its own to show: a search that is
// stopped or fails leaves the list as it was.
void SearchController::runTagSearch(std::vector<std::string> folders, TagMatcher matcher,
                                    const QString& wait) {
    AppState& state = m_services.state();
    const ResultKinds kinds = resultKinds(m_services);
    startJobFor<Result<TagSearchResult>>(
        m_services.jobs(), JobKind::Walk, wait,
        [&state, folders = std::move(folders), matcher = std::move(matcher),
         kinds](JobContext& context) {
            WatchedReader reader(state.folderReader, context);
            SearchControl control;
            control.stop = context.stopToken();
            control.progress = watchedWalk(context);
            control.reader = &reader;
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
    m_services.searchResults()->results()->setRows(std::move((*result)->rows));
    if (found == 0) {
        refuse(std::string(search_text::kNothingFound));
    }
    showResultTab();
    m_services.status()->setPartText(kResultStatusPart,
                                     toQString(search_text::tagSearchStatus(found)));
    reportUnreadableFolders(m_services, (*result)->unreadable);
}

bool SearchController::reportUnfinished(const Error* error, const QString& failure) {
    if (m_services.jobs().wasStopped() || (error && error->code == ErrorCode::Cancelled)) {
        m_services.dialogs().inform(&m_services.window(), common_text::infoTitle(),
                                    QStringLiteral("搜索已停止，结果列表未改动。"));
    } else if (error) {
        m_services.dialogs().message(
            &m_services.window(),
            {common_text::errorTitle(), errorText(*error), MessageIcon::Error, MessageButtons::Ok});
    } else {
        m_services.dialogs().message(
            &m_services.window(),
            {common_text::errorTitle(), failure, MessageIcon::Error, MessageButtons::Ok});
    }
    return true;
}

void SearchController::showResultTab() {
    Q_EMIT resultsShown();
    qm::showResultTab(m_services);
}

void SearchController::showRows(std::vector<ResultRow> rows) {
    m_services.searchResults()->results()->setRows(std::move(rows));
    showResultTab();
}

// The newest candidate in the program folder, or one the user picks instead.
std::optional<std::filesystem::path> SearchController::chooseExportFile() {
    const std::filesystem::path home = m_services.state().programFolder();
    auto newest = newestExportCandidate(home);
    if (!newest) {
        refuse(newest.error().message);
        return std::nullopt;
    }
    if (ask(search_text::newestExportQuestion(newest->filename().string()))) {
        return home / newest->filename();
    }
    const QString chosen = m_services.dialogs().openFileName(
        &m_services.window(),
        {QString(), QString::fromStdString(home.string()), QStringLiteral("导出文件(*.txt)")});
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return std::filesystem::path(chosen.toStdString());
}

void SearchController::searchExportFile(bool listAll) {
    CheckedTags tags = checkedTags(m_services);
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
        m_services.jobs(), JobKind::Walk, q(search_text::kSearchingCurrent),
        [file = *file, matcher = std::move(matcher),
         kinds = resultKinds(m_services)](JobContext&) -> Result<Rows> {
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
    if (m_services.jobs().isBusy()) {
        return;
    }
    const QString keyword = m_services.controls().get<QLineEdit>(ui::kMemoSearchEdit)->text();
    const QString folder = currentFolder(m_services);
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
    AppState& state = m_services.state();
    auto unreadable = std::make_shared<std::vector<UnreadableFolder>>();
    startJobFor<Result<Rows>>(
        m_services.jobs(), JobKind::Walk, q(search_text::kSearchingMemos),
        [&state, folder = folder.toStdString(), keyword = keyword.toStdString(),
         unreadable](JobContext& context) {
            WatchedReader reader(state.folderReader, context);
            SearchControl control;
            control.stop = context.stopToken();
            control.progress = watchedWalk(context);
            control.reader = &reader;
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
            m_services.status()->setPartText(kResultStatusPart,
                                             toQString(search_text::memoSearchStatus(found)));
            reportUnreadableFolders(m_services, *unreadable);
        });
}

}  // namespace qm
