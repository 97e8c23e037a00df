#include "viewer/viewer_window.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

#include "core/settings/config.h"
#include "gui/dialogs/dialogs.h"
#include "gui/shell/error_text.h"
#include "viewer/viewer_controls.h"

namespace qm::peek {

namespace {

constexpr int kRawRole = Qt::UserRole;

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text);
}

// Memos are stored with CR LF line ends; the memo box works with LF.
QString memoForBox(const std::string& stored) {
    return fromUtf8(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
std::string memoFromBox(const QString& text) {
    QString lines = text;
    return lines.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

QListWidgetItem* newRow(const std::string& text, const QIcon& icon) {
    auto* item = new QListWidgetItem(icon, fromUtf8(text));
    item->setData(kRawRole, QByteArray::fromStdString(text));
    return item;
}

QWidget* makeControl(const PeekControl& c, QWidget* parent) {
    QWidget* w = nullptr;
    switch (c.kind) {
        case PeekControlKind::Label:
            w = new QLabel(c.caption, parent);
            break;
        case PeekControlKind::GroupBox:
            w = new QGroupBox(c.caption, parent);
            break;
        case PeekControlKind::List:
            w = new QListWidget(parent);
            break;
        case PeekControlKind::Button:
            w = new QPushButton(c.caption, parent);
            break;
        case PeekControlKind::MemoBox:
            w = new QPlainTextEdit(parent);
            break;
    }
    w->setObjectName(c.name);
    w->setAccessibleName(QString(c.caption).remove(QLatin1Char('&')));
    return w;
}

}  // namespace

std::string rowText(const QListWidgetItem* item) {
    return item->data(kRawRole).toByteArray().toStdString();
}

ViewerWindow::ViewerWindow(StreamStore& streams, FileIo& files, Dialogs& dialogs,
                           std::filesystem::path programFolder)
    : m_streams(streams),
      m_files(files),
      m_dialogs(dialogs),
      m_programFolder(std::move(programFolder)) {
    setWindowTitle(peek::windowTitle());
    setObjectName(QStringLiteral("Quillpeek"));
    resize(kDesignWidth, kDesignHeight);
    build();
}

ViewerWindow::~ViewerWindow() = default;

void ViewerWindow::build() {
    QHash<QString, QWidget*> c;
    for (const auto& def : peekControls()) {
        c.insert(def.name, makeControl(def, this));
    }
    m_name = static_cast<QLabel*>(c.value(QStringLiteral("标签_文件名")));
    m_tags = static_cast<QListWidget*>(c.value(QStringLiteral("超级列表框_当前标签")));
    m_quickTags = static_cast<QListWidget*>(c.value(QStringLiteral("超级列表框_常用标签")));
    m_memo = static_cast<QPlainTextEdit*>(c.value(QStringLiteral("编辑框_当前备注")));
    auto* tagsBox = static_cast<QGroupBox*>(c.value(QStringLiteral("分组框2")));
    auto* memoBox = static_cast<QGroupBox*>(c.value(QStringLiteral("分组框3")));
    auto* quickBox = static_cast<QGroupBox*>(c.value(QStringLiteral("分组框1")));
    m_tags->setAccessibleName(tagsBox->title());
    m_quickTags->setAccessibleName(quickBox->title());
    m_memo->setAccessibleName(memoBox->title());
    m_name->setTextFormat(Qt::PlainText);
    m_tags->setIconSize(QSize(16, 16));
    m_quickTags->setIconSize(QSize(16, 16));

    (new QVBoxLayout(tagsBox))->addWidget(m_tags);
    (new QVBoxLayout(quickBox))->addWidget(m_quickTags);
    auto* memoLayout = new QHBoxLayout(memoBox);
    memoLayout->addWidget(m_memo, 1);
    memoLayout->addWidget(c.value(QStringLiteral("按钮_保存备注")));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_name, 0, 0, 1, 2);
    grid->addWidget(tagsBox, 1, 0);
    grid->addWidget(quickBox, 1, 1, 2, 1);
    grid->addWidget(c.value(QStringLiteral("按钮_文件名标签")), 2, 0);
    grid->addWidget(memoBox, 3, 0, 1, 2);
    grid->setRowStretch(1, 3);
    grid->setRowStretch(3, 2);

    m_tagsMenu = new QMenu(tagsMenuTitle(), this);
    m_tagsMenu->setObjectName(tagsMenuTitle());
    QAction* remove = m_tagsMenu->addAction(deleteTagCaption());
    remove->setObjectName(QStringLiteral("deleteTag"));
    connect(remove, &QAction::triggered, this, &ViewerWindow::deleteSelectedTag);
    m_tags->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tags, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_tagsMenu->popup(m_tags->viewport()->mapToGlobal(at)); });
    connect(m_quickTags, &QListWidget::itemDoubleClicked, this, &ViewerWindow::addQuickTag);
    connect(static_cast<QPushButton*>(c.value(QStringLiteral("按钮_文件名标签"))),
            &QPushButton::clicked, this, &ViewerWindow::renameByTags);
    connect(static_cast<QPushButton*>(c.value(QStringLiteral("按钮_保存备注"))),
            &QPushButton::clicked, this, &ViewerWindow::saveMemo);
}

void ViewerWindow::open(const std::optional<std::filesystem::path>& object, const QString& notice) {
    m_tags->clear();
    if (!object) {
        m_name->setText(notice);
        return;
    }
    m_object = std::make_unique<PeekObject>(m_streams, m_files, *object);
    showName();
    fillTags();
    auto memo = m_object->memo();
    m_storedMemo = memo ? *memo : std::string();
    m_shownMemo = memoForBox(m_storedMemo);
    m_memo->setPlainText(m_shownMemo);
    fillQuickTags();
    if (!memo) {
        report(QStringLiteral("读取备注信息失败！"), memo.error());
    }
}

void ViewerWindow::showName() {
    bool file = m_object->kind() == ObjectKind::File;
    QString name = QFile::decodeName(QByteArray::fromStdString(m_object->name()));
    m_name->setText((file ? QStringLiteral("当前文件： <") : QStringLiteral("当前文件夹： <")) +
                    name + QStringLiteral(">"));
}

void ViewerWindow::fillTags() {
    m_tags->clear();
    auto elements = m_object->elements();
    if (!elements) {
        report(QStringLiteral("读取标签数据失败！"), elements.error());
        return;
    }
    QIcon icon = style()->standardIcon(QStyle::SP_FileDialogListView);
    for (const auto& element : *elements) {
        m_tags->addItem(newRow(element, icon));
    }
}

void ViewerWindow::fillQuickTags() {
    m_quickTags->clear();
    QIcon icon = style()->standardIcon(QStyle::SP_DialogApplyButton);
    Config config(m_files, m_programFolder);
    for (const auto& [key, value] : config.sectionEntries(config::kQuickTagsSection)) {
        m_quickTags->addItem(newRow(value, icon));
    }
}

void ViewerWindow::addQuickTag(QListWidgetItem* item) {
    Q_UNUSED(item);  // the current row counts, as the double click made it current
    QListWidgetItem* current = m_quickTags->currentItem();
    if (!m_object || current == nullptr || m_quickTags->selectedItems().isEmpty()) {
        return;
    }
    std::string tag = rowText(current);
    auto change = m_object->addQuickTag(tag);
    if (!change) {
        report(QStringLiteral("写标签数据失败！"), change.error());
        return;
    }
    m_tags->addItem(newRow(tag, style()->standardIcon(QStyle::SP_FileDialogListView)));
    reportMirror(change->mirror);
}

void ViewerWindow::deleteSelectedTag() {
    auto selected = m_tags->selectedItems();
    if (!m_object || selected.isEmpty()) {
        return;
    }
    QListWidgetItem* row = selected.first();
    std::string tag = rowText(row);
    if (isKindMarker(tag)) {
        report(QStringLiteral("系统标识，不得删除！"));
        return;
    }
    auto change = m_object->deleteTag(tag);
    if (!change) {
        report(QStringLiteral("改写标签数据失败！"), change.error());
        return;
    }
    delete m_tags->takeItem(m_tags->row(row));
    reportMirror(change->mirror);
}

void ViewerWindow::renameByTags() {
    if (!m_object || m_object->kind() != ObjectKind::File || m_tags->count() == 0) {
        return;
    }
    std::vector<std::string> listed;
    for (int i = 0; i < m_tags->count(); ++i) {
        listed.push_back(rowText(m_tags->item(i)));
    }
    std::optional<Error> mirror;
    auto renamed = m_object->renameByTags(listed, mirror);
    if (!renamed) {
        report(QStringLiteral("文件更名失败！"), renamed.error());
        return;
    }
    showName();
    reportMirror(mirror);
}

void ViewerWindow::saveMemo() {
    if (!m_object) {
        return;
    }
    QString shown = m_memo->toPlainText();
    std::string memo = shown == m_shownMemo ? m_storedMemo : memoFromBox(shown);
    auto saved = m_object->saveMemo(memo);
    if (!saved) {
        report(QStringLiteral("保存备注信息失败！"), saved.error());
    } else if (*saved) {
        m_storedMemo = memo;
        m_shownMemo = shown;
        report(QStringLiteral("保存备注信息完毕。"));
    }
}

void ViewerWindow::report(const QString& text, const std::optional<Error>& error) {
    QString full = error ? text + QStringLiteral("\n") + errorText(*error) : text;
    m_dialogs.refuse(this, QStringLiteral("Quillpeek"), full);
}

void ViewerWindow::reportMirror(const std::optional<Error>& error) {
    if (error) {
        report(QStringLiteral("标签已保存，但更新 descript.ion 失败！"), error);
    }
}

}  // namespace qm::peek
