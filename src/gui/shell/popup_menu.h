// The menus that only a right click shows. Such a menu is a window of its own, which Qt's
// accessibility hangs under the application alone, without a name, so a screen reader finds it
// nowhere in the window's tree. A PopupMenu names the control it belongs to; its accessible
// interface puts it under that control, named by its title, with its entries as children.
#pragma once

#include <QMenu>
#include <QPointer>

namespace qm {

class PopupMenu : public QMenu {
    Q_OBJECT

public:
    PopupMenu(const QString& title, QWidget* owner);

    // The control the menu belongs to (the one whose right click shows it).
    void setOwnerControl(QWidget* control) { m_control = control; }
    QWidget* ownerControl() const { return m_control; }

private:
    QPointer<QWidget> m_control;
};

// A menu text as a screen reader says it: "删除(&D)" reads "删除", "&Open" reads "Open".
QString spokenText(QString text);

// Lets PopupMenus and their entries answer for themselves; once per application.
void installPopupMenuAccessibility();

}  // namespace qm
