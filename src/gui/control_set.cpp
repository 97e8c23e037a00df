#include "gui/control_set.h"

#include <QCheckBox>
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

#include "gui/common_file_dialog.h"
#include "gui/control_names.h"
#include "gui/control_table.h"
#include "gui/feedback_label.h"
#include "gui/folder_tree.h"
#include "gui/group_box.h"
#include "gui/quick_tag_list.h"
#include "gui/report_list.h"
#include "gui/status_bar.h"
#include "gui/tab_control.h"

namespace qm {

namespace {

QWidget* makeWidget(const ControlSpec& spec, QWidget* parent) {
    switch (spec.kind) {
        case ControlKind::GroupBox:
            return new GroupBox(spec.caption, parent);
        case ControlKind::FolderTree:
            return new FolderTree(parent);
        case ControlKind::ListView: {
            auto* list = new ReportList(parent);
            for (const ListColumns& columns : mainWindowListColumns()) {
                if (columns.list == spec.name) {
                    list->setColumns(columns.columns);
                }
            }
            return list;
        }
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
            return new QPushButton(spec.caption, parent);
        case ControlKind::FloatingButton: {
            auto* button = new QToolButton(parent);
            button->setText(spec.caption);
            button->hide();
            return button;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(spec.caption, parent);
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
            return new QCheckBox(spec.caption, parent);
        case ControlKind::RadioButton:
            return new QRadioButton(spec.caption, parent);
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

bool widensToCaption(const ControlSpec& spec) {
    const bool captioned = spec.kind == ControlKind::Button || spec.kind == ControlKind::Label ||
                           spec.kind == ControlKind::CheckBox ||
                           spec.kind == ControlKind::RadioButton;
    return captioned && !spec.caption.isEmpty() && !spec.caption.contains(QLatin1Char('\n'));
}

// The width a caption needs. Push buttons are measured by their text, since a style may ask
// for a minimum button width far wider than a one-character caption.
int captionWidth(const ControlSpec& spec, const QWidget* widget) {
    QString text = spec.caption;
    text.remove(QLatin1Char('&'));
    const int textWidth = widget->fontMetrics().horizontalAdvance(text);
    const QStyle* style = widget->style();
    switch (spec.kind) {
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

void place(QWidget* widget, const ControlSpec& spec) {
    QRect geometry = spec.design;
    if (widensToCaption(spec)) {
        geometry.setWidth(std::max(geometry.width(), captionWidth(spec, widget)));
    }
    widget->setGeometry(geometry);
    if (!spec.tooltip.isEmpty()) {
        widget->setToolTip(spec.tooltip);
    }
    if (spec.icon != QStyle::SP_CustomBase) {
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setIcon(widget->style()->standardIcon(spec.icon));
        }
    }
}

QObject* makeObject(const ControlSpec& spec, const ControlSet& built, QWidget* client,
                    QWidget* owner, Dialogs& dialogs) {
    if (spec.kind == ControlKind::Timer) {
        return new QTimer(owner);
    }
    if (spec.kind == ControlKind::FileDialog) {
        return new CommonFileDialog(dialogs, owner);
    }
    QWidget* parent = spec.parent.isEmpty() ? client : built.widget(spec.parent);
    Q_ASSERT(parent);
    QWidget* widget = makeWidget(spec, parent);
    place(widget, spec);
    if (spec.page >= 0) {
        if (auto* tabs = qobject_cast<TabControl*>(parent)) {
            tabs->setPage(widget, spec.page);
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
    controls.get<ReportList>(ui::kFileList)->setRowMarksShown(true);
    controls.get<ReportList>(ui::kSearchResults)->setRowMarksShown(true);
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
    for (const ControlSpec& spec : mainWindowControls()) {
        controls.add(spec.name, makeObject(spec, controls, client, owner, dialogs));
    }
    applyFormStates(controls);
    return controls;
}

}  // namespace qm
