// The attachment panel's commands: add a file chosen in the file dialog to the selected file,
// open an attachment (double-click) from a copy in the program's private temporary folder, delete
// one attachment (the list's menu) and delete every attachment of the selected file (file-list
// menu). Opening something that would run a program asks first. The copies of opened
// attachments go with the temporary folder when the window does.
#pragma once

#include <QObject>
#include <QUrl>
#include <filesystem>
#include <functional>
#include <memory>
#include "gui/browser/browser_state.h"
#include "gui/browser/list_selection.h"
#include "gui/shell/window_services.h"

namespace qm {

class PrivateTempFolder;

class AttachmentCommands : public QObject {
    Q_OBJECT

public:
    AttachmentCommands(const WindowServices& services, BrowserState& browser);
    ~AttachmentCommands() override;

    void bind();

    void addAttachment();
    void openAttachment();
    void deleteAttachment();
    void deleteAllAttachments();

    // The folder opened copies go to; created on the first opening.
    std::filesystem::path tempFolder() const;
    // Starts the desktop's default application for a copy; tests replace it.
    std::function<bool(const QUrl&)> openUrl;

private:
    // Whether the shown list's selection is exactly one file row; tells the user why not.
    bool isOneFile(const ListSelection& rows, const QString& folderRefusal) const;
    // The file whose attachments the attachment list shows.
    std::filesystem::path hostOfList() const;
    void fillList(const std::filesystem::path& host);
    bool ensureTempFolder();

    WindowServices m_services;
    BrowserState& m_browser;
    std::unique_ptr<PrivateTempFolder> m_temp;
};

}  // namespace qm
