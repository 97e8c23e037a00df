// The quick folders and quick tags panels: loaded from config.ini at start-up, changed through
// their menus and buttons, and written back whole after every change as numbered keys, so that
// row i is stored under index i. A write that fails puts the lists back as stored and says so.
#pragma once

#include <QObject>
#include <QStringList>
#include <string_view>
#include "gui/shell/window_services.h"

namespace qm {

class BrowserController;
class ReportList;

class QuickPanels : public QObject {
    Q_OBJECT

public:
    QuickPanels(const WindowServices& services, BrowserController& browser);

    // Both lists as stored.
    void load();
    QStringList folders() const;
    QStringList tags() const;

    void addFolder(const QString& folder);
    void removeCurrentFolder();
    void goToFolderRow(int row);
    // Adds the included tags (tree order); with none, the tag tree's current tag.
    void addTags(const QStringList& included, const QString& currentTag);
    void removeCurrentTag();
    void setCompactTags(bool compact);

private:
    static constexpr int kFolderRole = Qt::UserRole + 10;  // the path behind the shown text

    static void appendFolderRow(ReportList& list, const QString& folder);
    void connectControls();
    void bindMenus();
    void loadFolders();
    void loadTags();
    bool store(std::string_view section, const QStringList& values);
    void addTagFromTree();

    WindowServices m_services;
    BrowserController& m_browser;
};

}  // namespace qm
