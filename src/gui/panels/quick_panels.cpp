#include "gui/panels/quick_panels.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidgetItem>
#include <algorithm>

#include "core/settings/config.h"
#include "gui/browser/browser_controller.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/error_text.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_services.h"
#include "gui/views/folder_tree.h"
#include "gui/views/quick_tag_list.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

QStringList storedValues(const Config& config, std::string_view section) {
    QStringList values;
    for (const auto& entry : config.sectionEntries(section)) {
        values.append(QString::fromStdString(entry.second));
    }
    return values;
}

// The texts of the included items in tree order.
void collectChecked(const QAbstractItemModel* model, const QModelIndex& parent, QStringList& out) {
    for (int row = 0; model && row < model->rowCount(parent); ++row) {
        const QModelIndex item = model->index(row, 0, parent);
        if (item.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            out.append(item.data().toString());
        }
        collectChecked(model, item, out);
    }
}

}  // namespace

QuickPanels::QuickPanels(const WindowServices& services, BrowserController& browser)
    : QObject(&services.window()), m_services(services), m_browser(browser) {
    connectControls();
    bindMenus();
}

void QuickPanels::connectControls() {
    ReportList* folders = m_services.quickFolders();
    connect(folders, &QTreeWidget::itemClicked, this, [this, folders](QTreeWidgetItem* item) {
        goToFolderRow(folders->indexOfTopLevelItem(item));
    });
    // A mouse click arrives as a click; a change of the current row by keyboard goes there too.
    connect(folders, &QTreeWidget::currentItemChanged, this,
            [this, folders](QTreeWidgetItem* item) {
                if (item && QApplication::mouseButtons() == Qt::NoButton) {
                    goToFolderRow(folders->indexOfTopLevelItem(item));
                }
            });
    const ControlSet& c = m_services.controls();
    connect(c.get<QPushButton>(ui::kCompactButton), &QPushButton::clicked, this,
            [this] { setCompactTags(true); });
    connect(c.get<QPushButton>(ui::kReportButton), &QPushButton::clicked, this,
            [this] { setCompactTags(false); });
    m_services.quickTags()->setToolTip(
        QStringLiteral("双击标签，立即将标签添加给当前所选择文件或文件夹"));
}

void QuickPanels::bindMenus() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("folder.addQuickFolder"), this, [this] {
        if (m_browser.state().currentFolder.isEmpty()) {
            tellNoFolderChosen(m_services);
            return;
        }
        addFolder(m_browser.state().currentFolder);
    });
    menus.bind(QStringLiteral("quickFolders.remove"), this, [this] { removeCurrentFolder(); });
    menus.bind(QStringLiteral("quickTags.remove"), this, [this] { removeCurrentTag(); });
    menus.bind(QStringLiteral("tagTree.addQuickTag"), this, [this] { addTagFromTree(); });
}

void QuickPanels::load() {
    loadFolders();
    loadTags();
}

void QuickPanels::loadFolders() {
    ReportList* list = m_services.quickFolders();
    const QSignalBlocker quiet(list);
    list->clear();
    const QStringList folders = storedValues(m_services.config(), config::kQuickFoldersSection);
    for (int i = 0; i < folders.size(); ++i) {
        appendFolderRow(*list, folders[i]);
    }
}

// A row shows the folder's path, My Computer by its name; the path itself stays with the row.
void QuickPanels::appendFolderRow(ReportList& list, const QString& folder) {
    const QString shown = folder == ui::kMyComputer ? FolderTreeModel::myComputerLabel() : folder;
    QTreeWidgetItem* row = list.appendRow({QString::number(list.rowCount() + 1), shown});
    row->setData(1, kFolderRole, folder);
}

void QuickPanels::loadTags() {
    QuickTagList* list = m_services.quickTags();
    list->clear();
    for (const QString& tag : storedValues(m_services.config(), config::kQuickTagsSection)) {
        list->appendTag(tag);
    }
}

QStringList QuickPanels::folders() const {
    QStringList result;
    const ReportList* list = m_services.quickFolders();
    for (int i = 0; i < list->rowCount(); ++i) {
        result.append(list->row(i)->data(1, kFolderRole).toString());
    }
    return result;
}

QStringList QuickPanels::tags() const {
    return m_services.quickTags()->tags();
}

// Rewrites the section whole: key "<section><i>" for row i, stale keys removed, one write.
bool QuickPanels::store(std::string_view section, const QStringList& values) {
    Profile& profile = m_services.config().profile();
    ProfileText text = profile.load();
    for (const std::string& key : text.sectionKeys(section)) {
        text.removeKey(section, key);
    }
    for (int i = 0; i < values.size(); ++i) {
        text.setValue(section, std::string(section) + std::to_string(i), values[i].toStdString());
    }
    auto saved = profile.save(text);
    if (!saved) {
        m_services.status()->setPartText(2, errorText(saved.error()));
        load();  // the lists show again what is stored
        return false;
    }
    return true;
}

void QuickPanels::addFolder(const QString& folder) {
    if (folder.isEmpty()) {
        return;
    }
    // The root is a folder like any other here (a drive's root is allowed where drives exist).
    if (const qsizetype known = folders().indexOf(folder); known >= 0) {
        ReportList* list = m_services.quickFolders();
        const QSignalBlocker quiet(list);  // showing the row is not going to it
        list->setCurrentItem(list->row(static_cast<int>(known)));
        list->scrollToItem(list->currentItem());
        m_services.dialogs().inform(&m_services.window(), common_text::infoTitle(),
                                    QStringLiteral("常用文件夹中已有此文件夹：\n") + folder);
        return;
    }
    ReportList* list = m_services.quickFolders();
    const QSignalBlocker quiet(list);
    appendFolderRow(*list, folder);
    store(config::kQuickFoldersSection, folders());
}

void QuickPanels::removeCurrentFolder() {
    ReportList* list = m_services.quickFolders();
    QTreeWidgetItem* current = list->currentItem();
    if (!current) {
        return;
    }
    const QSignalBlocker quiet(list);
    delete list->takeTopLevelItem(list->indexOfTopLevelItem(current));
    list->setCurrentItem(nullptr);
    store(config::kQuickFoldersSection, folders());
}

void QuickPanels::goToFolderRow(int row) {
    ReportList* list = m_services.quickFolders();
    if (row < 0 || row >= list->rowCount()) {
        return;
    }
    m_browser.hideFloatingButtons();
    m_services.fileTabs()->setCurrentIndex(0);
    m_browser.goTo(list->row(row)->data(1, kFolderRole).toString());
}

void QuickPanels::addTags(const QStringList& included, const QString& currentTag) {
    QStringList tags = this->tags();
    if (!included.isEmpty()) {
        for (const QString& tag : included) {
            if (!tags.contains(tag)) {
                tags.append(tag);
            }
        }
    } else if (currentTag.isEmpty() || tags.contains(currentTag)) {
        return;
    } else {
        tags.append(currentTag);
    }
    QuickTagList* list = m_services.quickTags();
    list->clear();
    for (const QString& tag : tags) {
        list->appendTag(tag);
    }
    store(config::kQuickTagsSection, tags);
}

void QuickPanels::addTagFromTree() {
    QTreeView* tree = m_services.tagTree();
    if (!tree->currentIndex().isValid()) {
        tellNoTagSelected(m_services);
        return;
    }
    QStringList included;
    collectChecked(tree->model(), {}, included);
    addTags(included, tree->currentIndex().data().toString());
}

void QuickPanels::removeCurrentTag() {
    QuickTagList* list = m_services.quickTags();
    QListWidgetItem* current = list->currentItem();
    if (!current) {
        return;
    }
    delete list->takeItem(list->row(current));
    store(config::kQuickTagsSection, tags());
}

void QuickPanels::setCompactTags(bool compact) {
    m_services.quickTags()->setCompact(compact);
    loadTags();
}

}  // namespace qm
