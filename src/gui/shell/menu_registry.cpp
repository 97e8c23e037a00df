#include "gui/shell/menu_registry.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "gui/shell/menu_table.h"

namespace qm {

MenuRegistry::MenuRegistry(QWidget* owner, QMenuBar* bar) {
    for (const MenuDef& def : mainWindowMenus()) {
        auto* menu = new QMenu(def.title, owner);
        menu->setObjectName(def.title);
        for (const QString& text : def.entries) {
            if (text.isEmpty()) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(text);
            action->setObjectName(text);
            action->setEnabled(false);
            Q_ASSERT(!m_entries.contains(text));
            m_entries.insert(text, action);
        }
        if (def.inMenuBar && bar) {
            bar->addMenu(menu);
        }
        m_menus.insert(def.title, menu);
        m_titles.append(def.title);
    }
}

QMenu* MenuRegistry::menu(const QString& title) const {
    return m_menus.value(title);
}

QAction* MenuRegistry::entry(const QString& text) const {
    return m_entries.value(text);
}

QStringList MenuRegistry::menuTitles() const {
    return m_titles;
}

QAction* MenuRegistry::bind(const QString& text, QObject* context, std::function<void()> handler) {
    QAction* action = entry(text);
    Q_ASSERT_X(action, "MenuRegistry::bind", "no menu entry with this text");
    if (!action) {
        return nullptr;
    }
    QObject::connect(action, &QAction::triggered, context,
                     [handler = std::move(handler)] { handler(); });
    action->setEnabled(true);
    return action;
}

void MenuRegistry::attachPopup(QWidget* target, const QString& menuTitle) {
    QMenu* popup = menu(menuTitle);
    Q_ASSERT(popup);
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    // A list or tree reports the position in its viewport's coordinates.
    auto* area = qobject_cast<QAbstractScrollArea*>(target);
    QWidget* origin = area ? area->viewport() : target;
    QObject::connect(
        target, &QWidget::customContextMenuRequested, popup,
        [popup, origin](const QPoint& pos) { popup->popup(origin->mapToGlobal(pos)); });
}

}  // namespace qm
