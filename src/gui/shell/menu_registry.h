// Builds the main window's menus from the menu table and lets each command plug in by its
// entry's stable id. Every entry starts disabled; binding a handler enables it, so an entry whose
// command does not exist yet can never be chosen.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace qm {

class MenuRegistry {
public:
    // Menus are owned by `owner`; the menu bar's menus are added to `bar` in table order.
    MenuRegistry(QWidget* owner, QMenuBar* bar);

    QMenu* menu(const QString& title) const;
    // The entry with this id (ids are unique across all menus); null if none.
    QAction* entry(const QString& id) const;
    // The entry with this display text; for tests that click what the user reads.
    QAction* entryByText(const QString& text) const;
    QStringList menuTitles() const;

    // Enables the entry and runs `handler` in `context` whenever it is chosen; binding again
    // replaces the earlier handler. An unknown id is a programming error and throws
    // std::logic_error in every build type.
    QAction* bind(const QString& id, QObject* context, std::function<void()> handler);

    // Shows `menuTitle` as a pop-up when `target` (or its viewport) is right-clicked.
    void attachPopup(QWidget* target, const QString& menuTitle);

private:
    QHash<QString, QMenu*> m_menus;
    QStringList m_titles;
    QHash<QString, QAction*> m_entries;                  // by id
    QHash<QString, QMetaObject::Connection> m_bindings;  // by id
};

}  // namespace qm
