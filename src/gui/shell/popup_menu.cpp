#include "gui/shell/popup_menu.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QRegularExpression>

namespace qm {

namespace {

class PopupMenuNode final : public QAccessibleWidget {
public:
    explicit PopupMenuNode(PopupMenu* menu) : QAccessibleWidget(menu, QAccessible::PopupMenu) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Name) {
            text = spokenText(menu()->title());
        }
        return text;
    }
    QAccessibleInterface* parent() const override {
        if (QWidget* control = menu()->ownerControl()) {
            return QAccessible::queryAccessibleInterface(control);
        }
        return QAccessibleWidget::parent();
    }
    int childCount() const override { return static_cast<int>(menu()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        QAction* action = menu()->actions().value(index);
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        auto* action = child ? qobject_cast<QAction*>(child->object()) : nullptr;
        return static_cast<int>(menu()->actions().indexOf(action));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAction* action = menu()->actionAt(menu()->mapFromGlobal(QPoint(x, y)));
        return action ? QAccessible::queryAccessibleInterface(action) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        QAction* active = menu()->activeAction();
        return active ? QAccessible::queryAccessibleInterface(active) : nullptr;
    }

private:
    PopupMenu* menu() const { return static_cast<PopupMenu*>(object()); }
};

class PopupEntryNode final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PopupEntryNode(QAction* action, PopupMenu* menu) : m_action(action), m_menu(menu) {}

    bool isValid() const override { return m_action && m_menu; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu ? m_menu->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_menu.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && !m_action->isSeparator() ? spokenText(m_action->text())
                                                                  : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const QRect local = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override {
        return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.disabled = !m_action->isEnabled();
        state.invisible = !m_action->isVisible() || !m_menu->isVisible();
        state.focusable = !m_action->isSeparator();
        state.focused = state.hotTracked = m_menu->activeAction() == m_action;
        state.checkable = m_action->isCheckable();
        state.checked = m_action->isChecked();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        return m_action->isEnabled() && !m_action->isSeparator() ? QStringList{pressAction()}
                                                                 : QStringList();
    }
    void doAction(const QString& name) override {
        if (name == pressAction() && m_action->isEnabled()) {
            m_menu->hide();
            m_action->trigger();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QAction> m_action;
    QPointer<PopupMenu> m_menu;
};

// Qt asks with the most derived class name first, so a PopupMenu reaches this factory before
// Qt's own answers for QMenu; a QAction is never a widget Qt answers for.
QAccessibleInterface* popupMenuFactory(const QString&, QObject* object) {
    if (auto* menu = qobject_cast<PopupMenu*>(object)) {
        return new PopupMenuNode(menu);
    }
    if (auto* action = qobject_cast<QAction*>(object)) {
        if (auto* menu = qobject_cast<PopupMenu*>(action->parent())) {
            return new PopupEntryNode(action, menu);
        }
    }
    return nullptr;
}

}  // namespace

QString spokenText(QString text) {
    static const QRegularExpression mnemonic(QStringLiteral("[(（]&.[)）]|&(?=[^&])"));
    return text.remove(mnemonic);
}

PopupMenu::PopupMenu(const QString& title, QWidget* owner) : QMenu(title, owner) {}

void installPopupMenuAccessibility() {
    QAccessible::installFactory(popupMenuFactory);  // installing twice keeps one
}

}  // namespace qm
