// The Quillpeek window: the object's name, its tags list with the delete menu, the rename
// button, the memo box with its save button and the quick tags of config.ini. Every command
// goes through PeekObject; a change that failed leaves the rows as they were and says why.
#pragma once

#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/file_io.h"
#include "core/platform/stream_store.h"
#include "viewer/peek_object.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace qm {
class Dialogs;
}

namespace qm::peek {

class ViewerWindow : public QWidget {
    Q_OBJECT

public:
    ViewerWindow(StreamStore& streams, FileIo& files, Dialogs& dialogs,
                 std::filesystem::path programFolder);
    ~ViewerWindow() override;

    // Shows `object` (start steps 6 to 8); without an object the window stays empty and the
    // label shows `notice`.
    void open(const std::optional<std::filesystem::path>& object, const QString& notice = {});

    const PeekObject* object() const { return m_object.get(); }
    QMenu* tagsMenu() const { return m_tagsMenu; }

    void addQuickTag(QListWidgetItem* item);
    void deleteSelectedTag();
    void renameByTags();
    void saveMemo();

private:
    void build();
    void fillTags();
    void fillQuickTags();
    void showName();
    void report(const QString& text, const std::optional<Error>& error = std::nullopt);
    void reportMirror(const std::optional<Error>& error);

    StreamStore& m_streams;
    FileIo& m_files;
    Dialogs& m_dialogs;
    std::filesystem::path m_programFolder;
    std::unique_ptr<PeekObject> m_object;
    std::string m_storedMemo;  // as read, so undecodable bytes survive an unchanged save
    QString m_shownMemo;

    QLabel* m_name = nullptr;
    QListWidget* m_tags = nullptr;
    QListWidget* m_quickTags = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QMenu* m_tagsMenu = nullptr;
};

// The UTF-8 text a row carries (the row's data), which can hold bytes a QString cannot.
std::string rowText(const QListWidgetItem* item);

}  // namespace qm::peek
