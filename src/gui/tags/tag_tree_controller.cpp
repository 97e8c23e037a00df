#include "gui/tags/tag_tree_controller.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "core/dictionary/tag_text.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/control_names.h"
#include "gui/shell/error_text.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/nothing_selected.h"
#include "gui/shell/window_services.h"
#include "gui/tags/check_delegate.h"
#include "gui/tags/tag_drag.h"
#include "gui/tags/tag_find.h"
#include "gui/tags/tag_tree_model.h"

namespace qm {

namespace {

const QString kBoxTitle = QStringLiteral("Quillmark");
const QString kErrorTitle = common_text::errorTitle();
constexpr int kEmptyTextNoticeMs = 1000;

// Line colour 0x008000 (drawn as the frame here). The items keep the skin's text and background
// colours, which each skin chooses to read well; the check boxes are drawn the same in all.
const QString kTreeSheet =
    QStringLiteral("QTreeView#树型框_标签管理器 { border: 1px solid #008000; }");

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList texts(const std::vector<const TagNode*>& nodes) {
    QStringList result;
    for (const TagNode* node : nodes) {
        result << QString::fromStdString(node->text());
    }
    return result;
}

}  // namespace

TagTreeController::TagTreeController(const WindowServices& services, TagTreeModel& model,
                                     Dialogs& dialogs)
    : QObject(&services.window()),
      m_services(services),
      m_model(model),
      m_dialogs(dialogs),
      m_tree(*services.tagTree()),
      m_bar(*services.controls().get<QLabel>(ui::kCheckedBar)),
      m_notOpenNotice(new QLabel(m_tree.viewport())),
      m_unlockButton(new QPushButton(m_tree.viewport())) {
    setUpTree();
    setUpLockedNotice();
    m_find = new TagFind(m_model, m_tree, this);
    m_drag = new TagDrag(m_tree, [this](const QModelIndex& dragged, const DropTarget& target) {
        dropped(dragged, target);
    });
    bindMenus();
    connectControls();
}

void TagTreeController::setUpTree() {
    m_services.tagTreeDisplay().setTagTreeModel(&m_model);
    m_delegate = new CheckDelegate(m_model, &m_tree);
    m_tree.setItemDelegate(m_delegate);
    m_tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree.setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree.setStyleSheet(kTreeSheet);
    m_tree.setAccessibleName(QStringLiteral("标签管理器"));
    m_tree.installEventFilter(this);
}

// Shown over the empty tree while the dictionary is locked, with a way to enter the password
// again, so the empty tree is never taken for lost tags.
void TagTreeController::setUpLockedNotice() {
    m_notOpenNotice->setObjectName(QStringLiteral("标签_标签库未打开"));
    m_notOpenNotice->setText(
        QStringLiteral("标签数据库未打开（密码错误或未输入），标签未丢失，"
                       "但不能新增、修改或删除。请点击下面的按钮重新输入密码。"));
    m_notOpenNotice->setWordWrap(true);
    m_notOpenNotice->setStyleSheet(QStringLiteral("color: #B00000; padding: 6px;"));
    m_notOpenNotice->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_notOpenNotice->hide();
    m_unlockButton->setObjectName(QStringLiteral("按钮_重新输入密码"));
    m_unlockButton->setText(QStringLiteral("重新输入密码…"));
    m_unlockButton->hide();
    connect(m_unlockButton, &QPushButton::clicked, this, [this] {
        if (m_unlock) {
            m_unlock();
        }
    });
}

void TagTreeController::placeLockedNotice() {
    const QRect area = m_tree.viewport()->rect();
    const int textHeight = m_notOpenNotice->heightForWidth(area.width());
    m_notOpenNotice->setGeometry(area.x(), area.y(), area.width(), std::max(textHeight, 0));
    m_unlockButton->adjustSize();
    m_unlockButton->move(area.x() + 6, m_notOpenNotice->geometry().bottom() + 4);
}

void TagTreeController::bindMenus() {
    MenuRegistry& menus = m_services.menus();
    menus.bind(QStringLiteral("tagTree.newTop"), this, [this] { newTopLevelTag(); });
    menus.bind(QStringLiteral("tagTree.newSibling"), this, [this] { newSiblingTag(); });
    menus.bind(QStringLiteral("tagTree.newChild"), this, [this] { newChildTag(); });
    menus.bind(QStringLiteral("tagTree.delete"), this, [this] { deleteSelectedTag(true); });
    menus.bind(QStringLiteral("tagTree.edit"), this, [this] { editSelectedTag(); });
    menus.bind(QStringLiteral("tagTree.clearChecks"), this, [this] { clearAllChecks(); });
    menus.bind(QStringLiteral("tagTree.clearAll"), this, [this] { clearAllTags(); });
}

void TagTreeController::connectControls() {
    connect(&m_model, &TagTreeModel::checkedBarChanged, &m_bar, &QLabel::setText);
    connect(&m_model, &TagTreeModel::textCommitted, this, &TagTreeController::textCommitted);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(&m_model, signal, this, [this] { m_services.tagTreeDisplay().showTagCount(); });
    }
    connect(&m_model, &QAbstractItemModel::modelReset, this,
            [this] { m_services.tagTreeDisplay().showTagCount(); });
    auto* clear = m_services.controls().get<QPushButton>(ui::kClearChecksButton);
    connect(clear, &QPushButton::clicked, this, [this] { clearBarAndChecks(); });
    auto* findButton = m_services.controls().get<QPushButton>(ui::kTagSearchButton);
    connect(findButton, &QPushButton::clicked, this, [this] { findTag(); });
    auto* findEdit = m_services.controls().get<QLineEdit>(ui::kTagSearchEdit);
    connect(findEdit, &QLineEdit::returnPressed, this, [this] { findTag(); });
}

void TagTreeController::refreshOpenState() {
    const bool stored = m_model.dictionary().isStored();
    m_notOpenNotice->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    placeLockedNotice();
    m_notOpenNotice->setVisible(!stored);
    m_unlockButton->setVisible(!stored);
    m_tree.setToolTip(stored ? QString() : m_notOpenNotice->text());
    m_bar.setText(QString::fromStdString(m_model.tree().barText()));
    m_services.tagTreeDisplay().setTagDictionaryLocked(!stored);
}

QStringList TagTreeController::includedTags(bool withParents) const {
    return texts(m_model.tree().checkedTags(withParents));
}

QStringList TagTreeController::excludedTags() const {
    return texts(m_model.tree().tagsInState(CheckState::Excluded));
}

bool TagTreeController::checkTagByText(const QString& text) {
    const std::string wanted = text.toUtf8().toStdString();
    for (int id = 0; id < m_model.tree().size(); ++id) {
        const TagNode* node = m_model.tree().nodeAt(id);
        if (node->text() == wanted) {
            m_model.setCheckState(*node, CheckState::Included);
            return true;
        }
    }
    return false;
}

Result<const TagNode*> TagTreeController::addTopLevelTag(const QString& text) {
    return m_model.addTag(nullptr, text);
}

const TagNode* TagTreeController::selectedNode() const {
    const QModelIndexList selected = m_tree.selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_model.node(selected.front());
}

void TagTreeController::newTopLevelTag() {
    addAndEdit(nullptr);
}

void TagTreeController::newSiblingTag() {
    const TagNode* selected = selectedNode();
    if (selected == nullptr) {
        tellNoTagSelected(m_services);
        return;
    }
    const TagNode* parent = selected->parent();
    addAndEdit(parent->isRoot() ? nullptr : parent);
}

void TagTreeController::newChildTag() {
    const TagNode* selected = selectedNode();
    if (selected == nullptr) {
        tellNoTagSelected(m_services);
        return;
    }
    addAndEdit(selected);
    m_tree.expand(m_model.indexOf(selected));
}

void TagTreeController::addAndEdit(const TagNode* parent) {
    auto added = m_model.addTag(parent, fromView(dictionary::kNewTagText));
    if (!added) {
        report(added.error());
        return;
    }
    startEditing(*added);
}

void TagTreeController::editSelectedTag() {
    const TagNode* selected = selectedNode();
    if (selected == nullptr) {
        tellNoTagSelected(m_services);
        return;
    }
    startEditing(selected);
}

void TagTreeController::startEditing(const TagNode* node) {
    if (node == nullptr) {
        return;
    }
    const QModelIndex index = m_model.indexOf(node);
    m_tree.scrollTo(index);
    m_tree.setCurrentIndex(index);
    m_tree.edit(index);
}

void TagTreeController::textCommitted(const QModelIndex& index, const QString& text) {
    const TagNode* node = m_model.node(index);
    const auto problem = dictionary::tagTextProblem(text.toUtf8().toStdString());
    if (problem != dictionary::TagTextProblem::None) {
        refuseText(index, fromView(dictionary::tagTextMessage(problem)),
                   problem == dictionary::TagTextProblem::Empty);
        return;
    }
    if (auto written = m_model.setTagText(*node, text); !written) {
        report(written.error());
    }
}

// Nothing is written; the editor opens again on the same tag once this edit has closed.
void TagTreeController::refuseText(const QModelIndex& index, const QString& message, bool timed) {
    if (timed) {
        m_dialogs.timedMessage(&m_services.window(), {kErrorTitle, message, MessageIcon::Error},
                               kEmptyTextNoticeMs);
    } else {
        m_dialogs.refuse(&m_services.window(), kBoxTitle, message);
    }
    const QPersistentModelIndex again(index);
    QTimer::singleShot(0, this, [this, again] {
        if (again.isValid()) {
            startEditing(m_model.node(again));
        }
    });
}

void TagTreeController::deleteSelectedTag(bool confirm) {
    const TagNode* selected = selectedNode();
    if (selected == nullptr) {
        tellNoTagSelected(m_services);
        return;
    }
    const MessageRequest question{kBoxTitle,
                                  QStringLiteral("确定要删除此标签？其下级标签将一并被删除！"),
                                  MessageIcon::None, MessageButtons::OkCancel};
    if (confirm && m_dialogs.message(&m_services.window(), question) != MessageAnswer::Ok) {
        return;
    }
    if (auto removed = m_model.removeTag(*selected); !removed) {
        report(removed.error());
    }
}

void TagTreeController::clearAllChecks() {
    m_model.clearAllChecks();
}

void TagTreeController::clearBarAndChecks() {
    m_bar.clear();
    m_model.clearAllChecks();
}

void TagTreeController::clearAllTags() {
    const QString question =
        QStringLiteral("确定要删除标签数据库中全部 %1 个标签？这一操作无法撤销！")
            .arg(m_model.tree().size());
    if (!m_dialogs.confirmDestructive(&m_services.window(), kBoxTitle, question)) {
        return;
    }
    if (auto cleared = m_model.clearAllTags(); !cleared) {
        report(cleared.error());
    }
}

void TagTreeController::findTag() {
    const QString text = m_services.controls().get<QLineEdit>(ui::kTagSearchEdit)->text();
    if (text.isEmpty()) {
        return;
    }
    m_services.tagTreeDisplay().collapseAllTags();
    m_find->start(text);
}

void TagTreeController::dropped(const QModelIndex& dragged, const DropTarget& target) {
    const TagNode* node = m_model.node(dragged);
    if (node == nullptr || !target.index.isValid()) {
        return;
    }
    auto moved = m_model.moveTag(*node, m_model.node(target.index), target.position);
    if (!moved) {
        report(moved.error());
        return;
    }
    // The node keeps its address through the move, so it is found again at its new place.
    m_tree.setCurrentIndex(m_model.indexOf(node));
}

void TagTreeController::report(const Error& error) {
    MessageRequest request{kErrorTitle, errorText(error)};
    request.details = errorDetails(error);
    m_dialogs.message(&m_services.window(), request);
}

bool TagTreeController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_tree && event->type() == QEvent::Resize) {
        placeLockedNotice();
    }
    if (watched != &m_tree || event->type() != QEvent::KeyPress || m_delegate->isEditing()) {
        return false;
    }
    switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            newSiblingTag();
            return true;
        case Qt::Key_F2:
            editSelectedTag();
            return true;
        case Qt::Key_Delete:
            deleteSelectedTag(false);
            return true;
        case Qt::Key_Space:
            if (const TagNode* node = selectedNode()) {
                m_model.setCheckState(*node, CheckDelegate::nextState(node->checkState()));
            }
            return true;
        default:
            return false;
    }
}

}  // namespace qm
