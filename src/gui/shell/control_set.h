// The main window's controls by name, built from the control table.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QWidget>

#include "gui/shell/main_layout.h"

namespace qm {

class Dialogs;

class ControlSet {
public:
    QObject* object(const QString& name) const { return m_objects.value(name); }
    QWidget* widget(const QString& name) const { return qobject_cast<QWidget*>(object(name)); }
    template <typename T>
    T* get(const QString& name) const {
        return qobject_cast<T*>(object(name));
    }
    QStringList names() const { return m_order; }

    // Geometry of every control the layout places.
    ControlGeometry geometry() const;
    void applyGeometry(const ControlGeometry& geometry);

    void add(const QString& name, QObject* object);

private:
    QHash<QString, QObject*> m_objects;
    QStringList m_order;
};

// Creates every control of the table: widgets inside `client`, timers and the file dialog
// owned by `owner`. Controls with a caption are made at least as wide as their caption needs.
ControlSet buildMainControls(QWidget* client, QWidget* owner, Dialogs& dialogs);

}  // namespace qm
