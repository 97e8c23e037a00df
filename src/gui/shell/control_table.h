// The one table of the main window's controls: kind, parent, design geometry, caption and
// tooltip of each. The window is built from it and tests check the window against it.
#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStyle>
#include <vector>

namespace qm {

enum class ControlKind {
    GroupBox,
    FolderTree,
    ListView,      // report list with columns (file list, search results, ...)
    QuickTagList,  // list view with a compact and a report mode
    TabControl,
    Button,
    FloatingButton,  // small button shown beside a clicked row
    Label,
    HiddenLabel,
    EditBox,
    MultiLineEdit,
    CheckBox,
    RadioButton,
    ListBox,
    CheckTree,  // tree view whose items carry check boxes
    Timer,
    FileDialog,
    StatusBar,
};

struct ControlDef {
    QString name;
    ControlKind kind;
    QString parent;  // empty: the window's client area
    QRect design;    // place and size in the parent before the first layout
    QString caption;
    QString tooltip;
    int page = -1;  // page of the parent tab control the control belongs to; -1 all pages
    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // SP_CustomBase: no icon
};

// In creation order: every parent comes before its children.
const std::vector<ControlDef>& mainWindowControls();
const ControlDef* findControlDef(const QString& name);

// Column titles and design widths of the report lists.
struct ListColumns {
    QString list;
    QList<QPair<QString, int>> columns;
};
const std::vector<ListColumns>& mainWindowListColumns();

// Tab titles of the file tab control.
QStringList fileTabTitles();

}  // namespace qm
