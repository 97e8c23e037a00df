// Dialogs for tests: every question is recorded, and answered from queues the test fills
// beforehand. An empty queue gives the cancelling answer, so a forgotten answer never hangs a
// test.
#pragma once

#include <QList>
#include <QQueue>
#include <QStringList>

#include "gui/dialogs/dialogs.h"

namespace qm {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { Message, TimedMessage, Input, OpenFile, SaveFile, Folder };

    struct Asked {
        Kind kind;
        QString title;
        QString text;  // message text, input prompt or file filter
        MessageIcon icon = MessageIcon::None;
        MessageButtons buttons = MessageButtons::Ok;
        int milliseconds = 0;
        bool cancelByDefault = false;
    };

    void queueAnswer(MessageAnswer answer) { m_answers.enqueue(answer); }
    void queueInput(std::optional<QString> text) { m_inputs.enqueue(std::move(text)); }
    // One queue serves the open, save and folder choosers, in the order they are asked.
    void queuePath(QString path) { m_paths.enqueue(std::move(path)); }

    const QList<Asked>& asked() const { return m_asked; }
    void clearAsked() { m_asked.clear(); }

    MessageAnswer message(QWidget* parent, const MessageRequest& request) override;
    void timedMessage(QWidget* parent, const MessageRequest& request, int milliseconds) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    QString openFileName(QWidget* parent, const FileRequest& request) override;
    QString saveFileName(QWidget* parent, const FileRequest& request) override;
    QString existingFolder(QWidget* parent, const FileRequest& request) override;

private:
    QString nextPath(Kind kind, const FileRequest& request);

    QQueue<MessageAnswer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_paths;
    QList<Asked> m_asked;
};

}  // namespace qm
