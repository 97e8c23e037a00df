#include "gui/shell/control_set.h"

#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "gui/dialogs/common_file_dialog.h"
#include "gui/shell/control_names.h"
#include "gui/shell/control_table.h"
#include "gui/shell/status_bar.h"
#include "gui/views/feedback_label.h"
#include "gui/views/folder_tree.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/group_box.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/tab_control.h"

namespace qm {

namespace {

template <typename List>
List* withColumns(List* list, const QString& name) {
    for (const ListColumns& columns : mainWindowListColumns()) {
        if (columns.list == name) {
            list->setColumns(columns.columns);
        }
    }
    return list;
}

// The search results are a view over their own model; the other lists keep their rows in items.
QWidget* makeListView(const QString& name, QWidget* parent) {
    if (name == ui::kFileList) {
        return new ObjectListView(new ObjectRowModel(ObjectRowModel::fileListColumns()), parent);
    }
    if (name == ui::kSearchResults) {
        return withColumns(new ResultListView(parent), name);
    }
    return withColumns(new ReportList(parent), name);
}

QWidget* makeWidget(const ControlDef& def, QWidget* parent) {
    switch (def.kind) {
        case ControlKind::GroupBox:
            return new GroupBox(def.caption, parent);
        case ControlKind::FolderTree:
            return new FolderTree(parent);
        case ControlKind::ListView:
            return makeListView(def.name, parent);
        case ControlKind::QuickTagList:
            return new QuickTagList(parent);
        case ControlKind::TabControl: {
            auto* tabs = new TabControl(parent);
            for (const QString& title : fileTabTitles()) {
                tabs->addTab(title);
            }
            return tabs;
        }
        case ControlKind::Button:
            return new QPushButton(def.caption, parent);
        case ControlKind::FloatingButton: {
            auto* button = new QToolButton(parent);
            button->setText(def.caption);
            button->hide();
            return button;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(def.caption, parent);
            label->setTextFormat(Qt::PlainText);
            return label;
        }
        case ControlKind::HiddenLabel:
            return new FeedbackLabel(parent);
        case ControlKind::EditBox:
            return new QLineEdit(parent);
        case ControlKind::MultiLineEdit:
            return new QPlainTextEdit(parent);
        case ControlKind::CheckBox:
            return new QCheckBox(def.caption, parent);
        case ControlKind::RadioButton:
            return new QRadioButton(def.caption, parent);
        case ControlKind::ListBox:
            return new QListWidget(parent);
        case ControlKind::CheckTree: {
            auto* tree = new QTreeView(parent);
            tree->setModel(new QStandardItemModel(tree));
            tree->setHeaderHidden(true);
            return tree;
        }
        case ControlKind::StatusBar:
            return new StatusBar(parent);
        case ControlKind::Timer:
        case ControlKind::FileDialog:
            break;
    }
    return nullptr;
}

bool widensToCaption(const ControlDef& def) {
    const bool captioned = def.kind == ControlKind::Button || def.kind == ControlKind::Label ||
                           def.kind == ControlKind::CheckBox ||
                           def.kind == ControlKind::RadioButton;
    return captioned && !def.caption.isEmpty() && !def.caption.contains(QLatin1Char('\n'));
}

// The width a caption needs. Push buttons are measured by their text, since a style may ask
// for a minimum button width far wider than a one-character caption.
int captionWidth(const ControlDef& def, const QWidget* widget) {
    QString text = def.caption;
    text.remove(QLatin1Char('&'));
    const int textWidth = widget->fontMetrics().horizontalAdvance(text);
    const QStyle* style = widget->style();
    switch (def.kind) {
        case ControlKind::Button:
            return textWidth + 10;
        case ControlKind::CheckBox:
            return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) +
                   style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, widget) +
                   textWidth + 2;
        case ControlKind::RadioButton:
            return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, widget) +
                   style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, widget) +
                   textWidth + 2;
        default:
            return textWidth + 2;
    }
}

void place(QWidget* widget, const ControlDef& def) {
    QRect geometry = def.design;
    if (widensToCaption(def)) {
        geometry.setWidth(std::max(geometry.width(), captionWidth(def, widget)));
    }
    widget->setGeometry(geometry);
    if (!def.tooltip.isEmpty()) {
        widget->setToolTip(def.tooltip);
    }
    if (def.icon != QStyle::SP_CustomBase) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setIcon(widget->style()->standardIcon(def.icon));
        }
    }
}

// Names for the controls whose caption does not say what they are: each control a screen reader
// moves to must be told apart from the others, which a shared group title cannot do.
const QHash<QString, QString>& spokenNames() {
    static const QHash<QString, QString> names = {
        {ui::kFolderTree, QStringLiteral("目录树")},
        {ui::kQuickFolders, QStringLiteral("快速文件夹")},
        {ui::kPathEdit, QStringLiteral("路径")},
        {ui::kGoButton, QStringLiteral("转到路径")},
        {ui::kFileList, QStringLiteral("文件与文件夹列表")},
        {ui::kSearchResults, QStringLiteral("搜索结果列表")},
        {ui::kCurrentTags, QStringLiteral("当前对象标签")},
        {ui::kMemoEdit, QStringLiteral("当前对象备注")},
        {ui::kMemoSearchEdit, QStringLiteral("备注搜索关键字")},
        {ui::kAttachments, QStringLiteral("当前文件附件")},
        {ui::kTagTree, QStringLiteral("标签管理器")},
        {ui::kTagSearchEdit, QStringLiteral("标签搜索关键字")},
    };
    return names;
}

// A caption made of signs only ("+", "×", "√") names nothing.
bool captionNames(const QString& caption) {
    return std::ranges::any_of(caption, [](QChar c) { return c.isLetterOrNumber(); });
}

// What a screen reader calls the control: its own spoken name, else its caption, else its
// tooltip, else the title of the group box it sits in, else its name.
QString accessibleNameOf(const ControlDef& def) {
    if (auto spoken = spokenNames().constFind(def.name); spoken != spokenNames().cend()) {
        return *spoken;
    }
    QString caption = def.caption;
    caption.remove(QLatin1Char('&'));
    if (captionNames(caption)) {
        return caption.simplified();
    }
    if (!def.tooltip.isEmpty()) {
        return def.tooltip.simplified();
    }
    for (const ControlDef* parent = findControlDef(def.parent); parent;
         parent = findControlDef(parent->parent)) {
        if (parent->kind == ControlKind::GroupBox && !parent->caption.isEmpty()) {
            return parent->caption;
        }
    }
    return def.name;
}

// A label is read by its text, which for a label showing a value (the checked-tags bar) is the
// value: an accessible name would hide it. Such a label is described by its caption instead.
void nameForScreenReaders(QWidget* widget, const ControlDef& def) {
    if (def.kind == ControlKind::Label) {
        if (def.name == ui::kCheckedBar) {
            widget->setAccessibleDescription(QStringLiteral("当前勾选标签"));
        }
        return;
    }
    widget->setAccessibleName(accessibleNameOf(def));
}

QObject* makeObject(const ControlDef& def, const ControlSet& built, QWidget* client, QWidget* owner,
                    Dialogs& dialogs) {
    if (def.kind == ControlKind::Timer) {
        return new QTimer(owner);
    }
    if (def.kind == ControlKind::FileDialog) {
        return new CommonFileDialog(dialogs, owner);
    }
    QWidget* parent = def.parent.isEmpty() ? client : built.widget(def.parent);
    Q_ASSERT(parent);
    QWidget* widget = makeWidget(def, parent);
    place(widget, def);
    nameForScreenReaders(widget, def);
    if (def.page >= 0) {
        if (auto* tabs = qobject_cast<TabControl*>(parent)) {
            tabs->setPage(widget, def.page);
        }
    }
    return widget;
}

// States the controls start with.
void applyFormStates(const ControlSet& controls) {
    controls.get<QCheckBox>(ui::kFilesCheck)->setChecked(true);
    controls.get<QRadioButton>(ui::kCurrentPathRadio)->setChecked(true);
    auto* bar = controls.get<QLabel>(ui::kCheckedBar);
    bar->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    bar->setTextFormat(Qt::PlainText);
    bar->setProperty("panel", true);  // skins draw it as a sunken display
    controls.get<ResultListView>(ui::kSearchResults)->setRowMarksShown(true);
    controls.get<QPlainTextEdit>(ui::kMemoEdit)->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

}  // namespace

ControlGeometry ControlSet::geometry() const {
    ControlGeometry result;
    for (const QString& name : m_order) {
        const QWidget* w = widget(name);
        if (w && !qobject_cast<const FeedbackLabel*>(w)) {
            result.insert(name, w->geometry());
        }
    }
    return result;
}

void ControlSet::applyGeometry(const ControlGeometry& geometry) {
    for (auto it = geometry.begin(); it != geometry.end(); ++it) {
        if (QWidget* w = widget(it.key()); w && w->geometry() != it.value()) {
            w->setGeometry(it.value());
        }
    }
}

void ControlSet::add(const QString& name, QObject* object) {
    object->setObjectName(name);
    m_objects.insert(name, object);
    m_order.append(name);
}

ControlSet buildMainControls(QWidget* client, QWidget* owner, Dialogs& dialogs) {
    ControlSet controls;
    for (const ControlDef& def : mainWindowControls()) {
        controls.add(def.name, makeObject(def, controls, client, owner, dialogs));
    }
    applyFormStates(controls);
    return controls;
}

}  // namespace qm
