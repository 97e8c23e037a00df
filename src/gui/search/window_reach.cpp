#include "gui/search/window_reach.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QTreeView>
#include <algorithm>

#include "gui/shell/app_state.h"
#include "gui/shell/control_names.h"
#include "gui/shell/window_services.h"
#include "gui/views/folder_tree.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

constexpr int kResultTab = 1;

// Pre-order over every item of the model, with the chain of ancestors of each.
template <typename Visit>
void walkItems(const QAbstractItemModel* model, const QModelIndex& parent, Visit& visit) {
    for (int row = 0; model && row < model->rowCount(parent); ++row) {
        const QModelIndex item = model->index(row, 0, parent);
        visit(item);
        walkItems(model, item, visit);
    }
}

void appendOnce(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) {
        list.push_back(std::move(text));
    }
}

std::string itemText(const QModelIndex& item) {
    return item.data(Qt::DisplayRole).toString().toStdString();
}

}  // namespace

QString toQString(const std::string& text) {
    return QString::fromStdString(text);
}

QString currentFolder(const WindowServices& services) {
    return services.folderTree()->currentPath();
}

bool isWalkableFolder(const QString& folder) {
    QString bare = folder;
    while (bare.endsWith(QLatin1Char('\\'))) {
        bare.chop(1);
    }
    return !bare.isEmpty() && bare != ui::kMyComputer;
}

void setCurrentFolder(const WindowServices& services, const QString& folder) {
    services.folderTree()->selectPath(folder);
}

void refreshFileList(const WindowServices& services) {
    const QString folder = currentFolder(services);
    services.folderTree()->resetToMyComputer();
    services.folderTree()->selectPath(folder);
}

CheckedTags checkedTags(const WindowServices& services) {
    CheckedTags tags;
    auto visit = [&tags](const QModelIndex& item) {
        const QVariant state = item.data(Qt::CheckStateRole);
        if (state == QVariant(Qt::Checked)) {
            tags.included.push_back(itemText(item));
        } else if (state == QVariant(Qt::PartiallyChecked)) {
            tags.excluded.push_back(itemText(item));
        }
    };
    walkItems(services.tagTree()->model(), QModelIndex(), visit);
    return tags;
}

std::vector<std::string> checkedTagList(const WindowServices& services) {
    std::vector<std::string> list;
    const bool withParents = services.state().addParentTags;
    auto visit = [&](const QModelIndex& item) {
        if (item.data(Qt::CheckStateRole) != QVariant(Qt::Checked)) {
            return;
        }
        appendOnce(list, itemText(item));
        for (QModelIndex up = item.parent(); withParents && up.isValid(); up = up.parent()) {
            appendOnce(list, itemText(up));
        }
    };
    walkItems(services.tagTree()->model(), QModelIndex(), visit);
    return list;
}

ResultKinds resultKinds(const WindowServices& services) {
    const ControlSet& controls = services.controls();
    return {controls.get<QAbstractButton>(ui::kFilesCheck)->isChecked(),
            controls.get<QAbstractButton>(ui::kFoldersCheck)->isChecked()};
}

void showResultTab(const WindowServices& services) {
    services.fileTabs()->setCurrentIndex(kResultTab);
    services.controls().widget(ui::kFloatAssignButton)->hide();
    services.controls().widget(ui::kFloatTagButton)->hide();
}

}  // namespace qm
