#include "gui/shell/menu_registry.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <stdexcept>

#include "gui/shell/menu_table.h"
#include "gui/shell/popup_menu.h"

namespace qm {

MenuRegistry::MenuRegistry(QWidget* owner, QMenuBar* bar) {
    installPopupMenuAccessibility();
    for (const MenuDef& def : mainWindowMenus()) {
        QMenu* menu = def.inMenuBar ? new QMenu(def.title, owner) : new PopupMenu(def.title, owner);
        menu->setObjectName(def.title);
        menu->setAccessibleName(spokenText(def.title));
        for (const MenuEntryDef& def : def.entries) {
            if (QLatin1String(def.id).isEmpty()) {
                menu->addSeparator();
                continue;
            }
            const QString id = QLatin1String(def.id);
            if (m_entries.contains(id)) {
                throw std::logic_error("duplicate menu entry id: " + id.toStdString());
            }
            QAction* action = menu->addAction(def.text);
            action->setObjectName(id);
            action->setEnabled(false);
            m_entries.insert(id, action);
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

QAction* MenuRegistry::entry(const QString& id) const {
    return m_entries.value(id);
}

QAction* MenuRegistry::entryByText(const QString& text) const {
    for (QAction* action : m_entries) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

QStringList MenuRegistry::menuTitles() const {
    return m_titles;
}

QAction* MenuRegistry::bind(const QString& id, QObject* context, std::function<void()> handler) {
    QAction* action = entry(id);
    if (!action) {
        throw std::logic_error("no menu entry with id " + id.toStdString());
    }
    QObject::disconnect(m_bindings.value(id));
    m_bindings.insert(id, QObject::connect(action, &QAction::triggered, context,
                                           [handler = std::move(handler)] { handler(); }));
    action->setEnabled(true);
    return action;
}

void MenuRegistry::attachPopup(QWidget* target, const QString& menuTitle) {
    QMenu* popup = menu(menuTitle);
    if (!popup) {
        throw std::logic_error("no menu titled " + menuTitle.toStdString());
    }
    if (auto* owned = qobject_cast<PopupMenu*>(popup); owned && !owned->ownerControl()) {
        owned->setOwnerControl(target);
    }
    target->setContextMenuPolicy(Qt::CustomContextMenu);
    // A list or tree reports the position in its viewport's coordinates.
    auto* area = qobject_cast<QAbstractScrollArea*>(target);
    QWidget* origin = area ? area->viewport() : target;
    QObject::connect(
        target, &QWidget::customContextMenuRequested, popup,
        [popup, origin](const QPoint& pos) { popup->popup(origin->mapToGlobal(pos)); });
}

}  // namespace qm
