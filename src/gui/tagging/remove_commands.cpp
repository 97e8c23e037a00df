#include "gui/tagging/remove_commands.h"

#include <QListWidget>

#include "core/tagging/remove_tags.h"
#include "gui/browser/browser_controller.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/window_services.h"
#include "gui/tagging/tagging_outcome.h"

namespace qm {

namespace {

const QString kRemoveQuestion = QStringLiteral("确定要删除这（些）文件的流标签？");

// The kind of the record the current tags box lists, by its kind marker.
std::optional<ObjectKind> listedKind(const QListWidget* box) {
    for (int line = 0; line < box->count(); ++line) {
        const std::string text = box->item(line)->text().toStdString();
        if (text == kFileMarker) {
            return ObjectKind::File;
        }
        if (text == kFolderMarker) {
            return ObjectKind::Folder;
        }
    }
    return std::nullopt;
}

}  // namespace

RemoveCommands::RemoveCommands(const WindowServices& services, BrowserState& browser)
    : QObject(&services.window()), m_services(services), m_browser(browser) {}

void RemoveCommands::bind() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("file.removeTags"), this, [this] { removeAllTags(); });
    menus.bind(QStringLiteral("currentTags.remove"), this, [this] { removeSelectedTag(); });
}

void RemoveCommands::removeAllTags() {
    const ListSelection rows = shownSelection(m_services);
    if (rows.currentRow < 0 || rows.rows.isEmpty()) {
        tellNoRowSelected(m_services);
        return;
    }
    if (!m_services.dialogs().confirm(&m_services.window(), QString(), kRemoveQuestion)) {
        return;
    }
    if (rows.mixed()) {
        showRefusal(m_services, Refusal::Reason::MixedSelection);
        return;
    }
    m_services.currentTags()->clear();
    const QString shown = m_browser.currentObject;
    runTagging(
        m_services, rows, true,
        [objects = rows.paths, list = rows.list](TagStore& store, const BatchOptions& options) {
            return qm::removeAllTags(store, objects, list, options);
        },
        [this, shown](const std::vector<TaggingResult>& results) {
            // An object whose tags could not be deleted still shows them.
            for (const TaggingResult& result : results) {
                if (!result.ok() && QString::fromStdString(result.path.string()) == shown) {
                    fillCurrentTags(m_services, result.tidy);
                }
            }
        });
}

std::filesystem::path RemoveCommands::currentObject(ShownList list, ObjectKind recordKind) const {
    const ListSelection rows = selectionOf(m_services, list);
    if (rows.hasCurrent()) {
        return rows.currentPath;
    }
    // No current row in the file list: the box shows the listed folder's own tags.
    if (list == ShownList::FileList && recordKind == ObjectKind::Folder) {
        QString folder = m_browser.currentFolder;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
            folder.chop(1);
        }
        return std::filesystem::path(folder.toStdString());
    }
    return {};
}

void RemoveCommands::removeSelectedTag() {
    QListWidget* box = m_services.currentTags();
    const QListWidgetItem* selected = box->currentItem();
    if (selected == nullptr || !selected->isSelected()) {
        return;
    }
    const std::string tag = selected->text().toStdString();
    if (isKindMarker(tag)) {
        showRefusal(m_services, Refusal::Reason::KindMarker);
        return;
    }
    const auto kind = listedKind(box);
    if (!kind) {
        return;
    }
    // A file's tag goes in the shown list; a folder's in the list the folder was selected in.
    const bool resultsActive = m_browser.activeList == BrowserState::kSearchResultsActive;
    const ShownList list = *kind == ObjectKind::File ? shownList(m_services)
                           : resultsActive           ? ShownList::SearchResults
                                                     : ShownList::FileList;
    const ListSelection rows = selectionOf(m_services, list);
    if (auto single = checkSingleTagRemoval(list, *kind, static_cast<size_t>(rows.rows.size()));
        !single) {
        showRefusal(m_services, single.error());
        return;
    }
    const std::filesystem::path object = currentObject(list, *kind);
    if (object.empty()) {
        return;
    }
    ListSelection target = rows;
    target.paths = {object};
    runTagging(
        m_services, target, false,
        [objects = target.paths, tag](TagStore& store, const BatchOptions& options) {
            return removeTag(store, objects, tag, options);
        },
        [this](const std::vector<TaggingResult>& results) {
            if (!results.empty()) {
                fillCurrentTags(m_services, results.back().tidy);
            }
        });
}

}  // namespace qm
