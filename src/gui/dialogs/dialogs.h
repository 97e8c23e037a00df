// Every message box, input box and file dialog of the program goes through this seam, so
// that tests can answer them: the real implementation shows Qt dialogs, the scripted one
// (scripted_dialogs.h) returns answers a test queued beforehand.
#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace qm {

enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageAnswer { Ok, Cancel, Yes, No };

struct MessageRequest {
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    // Enter answers Cancel (or No): for questions whose yes loses something.
    bool cancelByDefault = false;
    QString details = {};  // the system's own wording, behind the box's details button
};

struct FileRequest {
    QString title;
    QString folder;  // where the dialog starts
    QString filter;  // e.g. "文本文件 (*.txt);;所有文件 (*)"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A modal message box; returns the button chosen (closing the box counts as Cancel or
    // No, or Ok for a box with only Ok).
    virtual MessageAnswer message(QWidget* parent, const MessageRequest& request) = 0;
    // A notice that closes itself after `milliseconds`.
    virtual void timedMessage(QWidget* parent, const MessageRequest& request, int milliseconds) = 0;
    // An input box; nothing when cancelled.
    virtual std::optional<QString> inputText(QWidget* parent, const QString& title,
                                             const QString& prompt, const QString& initial) = 0;
    // An input box whose typed characters are masked (passwords).
    virtual std::optional<QString> inputSecret(QWidget* parent, const QString& title,
                                               const QString& prompt) {
        return inputText(parent, title, prompt, QString());
    }
    // Open-file, save-file and folder choosers; an empty text when cancelled.
    virtual QString openFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual QString saveFileName(QWidget* parent, const FileRequest& request) = 0;
    virtual QString existingFolder(QWidget* parent, const FileRequest& request) = 0;

    // Shorthands for the common boxes.
    void inform(QWidget* parent, const QString& title, const QString& text) {
        message(parent, {title, text, MessageIcon::Information, MessageButtons::Ok});
    }
    void refuse(QWidget* parent, const QString& title, const QString& text) {
        message(parent, {title, text, MessageIcon::None, MessageButtons::Ok});
    }
    bool confirm(QWidget* parent, const QString& title, const QString& text) {
        return message(parent, {title, text, MessageIcon::Question, MessageButtons::OkCancel}) ==
               MessageAnswer::Ok;
    }
    // A question before a change that cannot be undone: Cancel is preselected, so a hasty
    // Enter changes nothing.
    bool confirmDestructive(QWidget* parent, const QString& title, const QString& text) {
        MessageRequest request{title, text, MessageIcon::Warning, MessageButtons::OkCancel};
        request.cancelByDefault = true;
        return message(parent, request) == MessageAnswer::Ok;
    }
};

}  // namespace qm
