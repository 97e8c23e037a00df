// The search commands of the main window: the search button (tag search of the current folder
// or of the default search paths, or the search in an export file, each with its list-all
// variant) and the memo search button. Each asks what it must on the user-interface thread,
// then searches on a worker with the wait window open and fills the result list.
#pragma once

#include <QObject>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/platform/error.h"
#include "core/search/result_row.h"
#include "core/search/tag_matcher.h"
#include "core/search/tag_search.h"
#include "gui/shell/window_services.h"

namespace qm {

class SearchController : public QObject {
    Q_OBJECT

public:
    explicit SearchController(const WindowServices& services);

    // The search button (and its hotkey).
    void search();
    // The memo search button.
    void searchMemos();

    // Fills the result list and shows its tab: what every search ends with.
    void showRows(std::vector<ResultRow> rows);

Q_SIGNALS:
    // The result tab is about to come up: a folder listing under way leaves the tab, the status
    // and the panels to the results when it ends.
    void resultsShown();

private:
    void showResultTab();
    void searchCurrentFolder(bool listAll);
    void searchDefaultPaths(bool listAll);
    void searchExportFile(bool listAll);
    std::optional<std::filesystem::path> chooseExportFile();
    void runTagSearch(std::vector<std::string> folders, TagMatcher matcher, const QString& wait);
    void finishTagSearch(std::optional<Result<TagSearchResult>>& result, const QString& failure);
    // The job ended without rows to show: says why (stopped, failed); true when it did.
    bool reportUnfinished(const Error* error, const QString& failure);
    void refuse(const std::string& text);
    bool ask(const std::string& text, const QString& title = {});

    WindowServices m_services;
};

}  // namespace qm
