#include "gui/dialogs/common_file_dialog.h"

namespace qm {

CommonFileDialog::CommonFileDialog(Dialogs& dialogs, QWidget* owner)
    : QObject(owner), m_dialogs(dialogs), m_owner(owner) {}

QString CommonFileDialog::openFile(const FileRequest& request) {
    return m_dialogs.openFileName(m_owner, request);
}

QString CommonFileDialog::saveFile(const FileRequest& request) {
    return m_dialogs.saveFileName(m_owner, request);
}

}  // namespace qm
