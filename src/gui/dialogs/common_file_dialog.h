// The window's common file dialog control: opens the file choosers through the dialog seam
// with the main window as their owner.
#pragma once

#include <QObject>
#include <QWidget>

#include "gui/dialogs/dialogs.h"

namespace qm {

class CommonFileDialog : public QObject {
    Q_OBJECT

public:
    CommonFileDialog(Dialogs& dialogs, QWidget* owner);

    QString openFile(const FileRequest& request);
    QString saveFile(const FileRequest& request);

private:
    Dialogs& m_dialogs;
    QWidget* m_owner;
};

}  // namespace qm
