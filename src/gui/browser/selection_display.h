// Shows the current row of the file list (and of the search result list): its tags in the current
// tags box, its memo in the memo box, a file's attachments in the attachment list, the selection
// count, size and time in the status bar, and the two floating buttons beside the row.
#pragma once

#include <QObject>

class QAbstractItemView;

#include "core/store/object_data.h"
#include "gui/shell/window_services.h"

namespace qm {

struct BrowserState;

class SelectionDisplay : public QObject {
    Q_OBJECT

public:
    SelectionDisplay(const WindowServices& services, BrowserState& state,
                     QObject* parent = nullptr);

    // Fills the three panels with what is stored about the object; an unreadable object shows
    // empty panels and the error in the status bar.
    void showObject(const QString& path);

private:
    void showRow(int row);
    void showResultRow(int row);
    void showSelectedCount(const QAbstractItemView* list);
    void fillPanels(const ObjectData& data);
    void clearPanels();
    void placeFloatingButtons(int row);
    void showSizeAndTime(const QString& path);

    WindowServices m_services;
    BrowserState& m_state;
};

}  // namespace qm
