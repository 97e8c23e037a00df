#include "gui/tagging/add_commands.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QTreeView>

#include "gui/dialogs/dialogs.h"
#include "gui/search/window_reach.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/error_text.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/window_services.h"
#include "gui/tagging/tagging_outcome.h"
#include "gui/tagging/tree_tags.h"
#include "gui/tags/tag_tree_controller.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"

namespace qm {

namespace {

const QString kNoSelection = QStringLiteral("请至少选中一个文件（夹）!");
const QString kInputTitle = QStringLiteral("输入标签：");
const QString kNotInTree = QStringLiteral("在标签树中未找到该标签，请先在标签树中创建该标签");

QString typedTagPrompt(ShownList list) {
    return list == ShownList::FileList ? QStringLiteral(
                                             "请输入您要为该文件所标记的标签,\r\n如为新标签，"
                                             "将自动为您在标签树中生成该标签")
                                       : QStringLiteral(
                                             "请输入您要为该文件所标记的标签:\r\n如为新标签，"
                                             "将自动为您在标签树中生成该标签");
}

// The tags to give: the included tags in tree order, in the file list each followed by its
// ancestors when the add-parent-tags option is on.
std::vector<std::string> chosenTags(const WindowServices& services, ShownList list) {
    if (addsParentTags(list, services.state().addParentTags)) {
        return checkedTagList(services);
    }
    return checkedTags(services).included;
}

// The current tags box shows the last object written.
void showLastWritten(const WindowServices& services, const std::vector<TaggingResult>& results) {
    for (auto result = results.rbegin(); result != results.rend(); ++result) {
        if (result->changed) {
            fillCurrentTags(services, result->tidy);
            return;
        }
    }
}

}  // namespace

AddCommands::AddCommands(const WindowServices& services, TagTreeController& tags)
    : QObject(&services.window()), m_services(services), m_tags(tags) {}

void AddCommands::bind() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("file.assignChecked"), this, [this] { assignCheckedTags(); });
    menus.bind(QStringLiteral("file.addManual"), this, [this] { addTypedTag(); });
    menus.bind(QStringLiteral("quickTags.check"), this, [this] { checkQuickTag(); });
    const ControlSet& controls = m_services.controls();
    for (const QString* name : {&ui::kAssignButton, &ui::kFloatAssignButton}) {
        connect(controls.get<QAbstractButton>(*name), &QAbstractButton::clicked, this,
                [this] { assignCheckedTags(); });
    }
    connect(controls.get<QAbstractButton>(ui::kFloatTagButton), &QAbstractButton::clicked, this,
            [this] {
                if (m_services.fileList()->currentRow() >= 0) {
                    addTypedTag();
                }
            });
    connect(m_services.quickTags(), &QListWidget::itemDoubleClicked, this,
            [this] { addQuickTag(); });
    connect(m_services.tagTree(), &QTreeView::doubleClicked, this, [this] { addTreeTag(); });
}

void AddCommands::assignCheckedTags() {
    const ShownList list = shownList(m_services);
    const ListSelection rows = selectionOf(m_services, list);
    if (rows.currentRow < 0 || rows.rows.isEmpty()) {
        m_services.dialogs().refuse(&m_services.window(), QString(), kNoSelection);
        return;
    }
    const std::vector<std::string> tags = chosenTags(m_services, list);
    if (tags.empty()) {
        showRefusal(m_services, Refusal::Reason::NoCheckedTag);
        return;
    }
    if (rows.mixed()) {
        showRefusal(m_services, Refusal::Reason::MixedSelection);
        return;
    }
    const AddContext context{list, AddSource::CheckedTags};
    runTagging(
        m_services, rows, true,
        [objects = rows.paths, tags, context](TagStore& store, const BatchOptions& options) {
            return addTags(store, objects, tags, context, options);
        },
        [this](const auto& results) { showLastWritten(m_services, results); });
}

void AddCommands::addTypedTag() {
    const ShownList list = shownList(m_services);
    if (selectionOf(m_services, list).currentRow < 0) {
        tellNoRowSelected(m_services);
        return;
    }
    const auto typed = m_services.dialogs().inputText(&m_services.window(), kInputTitle,
                                                      typedTagPrompt(list), QString());
    if (!typed) {
        return;
    }
    if (auto ok = checkManualTag(typed->toStdString()); !ok) {
        showRefusal(m_services, ok.error());
        return;
    }
    // The tag joins the dictionary before the selection is looked at, so it stays there even
    // when the selection is then refused.
    if (auto added = ensureTagInDictionary(m_tags, *typed); !added) {
        m_services.dialogs().message(&m_services.window(),
                                     {common_text::errorTitle(), errorText(added.error()),
                                      MessageIcon::Error, MessageButtons::Ok});
        return;
    }
    addOneTag(typed->toStdString(), AddSource::ManualEntry);
}

QString AddCommands::quickTagText() const {
    const QListWidgetItem* item = m_services.quickTags()->currentItem();
    return item ? item->text() : QString();
}

void AddCommands::addQuickTag() {
    if (m_services.quickTags()->currentItem() != nullptr) {
        addOneTag(quickTagText().toStdString(), AddSource::QuickTag);
    }
}

void AddCommands::addTreeTag() {
    const QModelIndex current = m_services.tagTree()->currentIndex();
    if (current.isValid()) {
        addOneTag(current.data(Qt::DisplayRole).toString().toStdString(), AddSource::TagTreeItem);
    }
}

void AddCommands::addOneTag(const std::string& tag, AddSource source) {
    const ShownList list = shownList(m_services);
    const ListSelection rows = selectionOf(m_services, list);
    if (rows.currentRow < 0 || rows.rows.isEmpty()) {
        return;
    }
    if (rows.mixed()) {
        showRefusal(m_services, Refusal::Reason::MixedSelection);
        return;
    }
    const AddContext context{list, source};
    runTagging(
        m_services, rows, source == AddSource::ManualEntry,
        [objects = rows.paths, tag, context](TagStore& store, const BatchOptions& options) {
            return addTags(store, objects, {tag}, context, options);
        },
        [this](const auto& results) { showLastWritten(m_services, results); });
}

void AddCommands::checkQuickTag() {
    if (m_services.quickTags()->currentItem() == nullptr) {
        return;
    }
    if (checkEveryTagWithText(m_tags, quickTagText()) == 0) {
        m_services.dialogs().refuse(&m_services.window(), QString(), kNotInTree);
    }
}

}  // namespace qm
