// The file-manager commands of the file-list menu and the folder menu: copy to, move to, delete
// (to the desktop's trash, through the core, which keeps the streams and takes the mirror line
// out), open the containing folder, copy names to the clipboard, and the
// picture preview of a row click. Each acts on the list the tab control shows; copy and move go
// through the core, which carries every stream and refuses a target that cannot keep them.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/fileops/object_transfer.h"
#include "gui/shell/window_services.h"

namespace qm {

class PreviewWindow;

// The folder the file list shows; the browser keeps it in the path box.
QString currentFolderOf(const WindowServices& services);

class FileOperations : public QObject {
    Q_OBJECT

public:
    explicit FileOperations(const WindowServices& services);

    // Binds the menu entries, the Delete key of both lists and the row click's preview.
    void install();

    void copyTo();
    void moveTo();
    void deleteSelected();
    void openContainingFolder();
    void openInFileManager(const QString& folder);
    void openCurrentFolder();
    void copyNames();
    // The row click: previews a picture, closes the preview for any other row.
    void previewRow(bool searchTab, int row);
    PreviewWindow* previewWindow() const;

    // Opens a folder in the desktop's file manager; tests replace it.
    std::function<bool(const QUrl&)> openUrl;

private:
    void transfer(bool move);
    Result<fileops::TransferOutcome> transferTo(const std::vector<std::filesystem::path>& paths,
                                                const std::filesystem::path& target, bool move);
    void showFailures(const QString& heading, const QStringList& lines);

    WindowServices m_services;
    QPointer<PreviewWindow> m_preview;
};

}  // namespace qm
