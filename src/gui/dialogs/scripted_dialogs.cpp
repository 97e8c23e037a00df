#include "gui/dialogs/scripted_dialogs.h"

namespace qm {

MessageAnswer ScriptedDialogs::message(QWidget*, const MessageRequest& request) {
    m_asked.append({Kind::Message, request.title, request.text, request.icon, request.buttons, 0,
                    request.cancelByDefault});
    if (!m_answers.isEmpty()) {
        return m_answers.dequeue();
    }
    switch (request.buttons) {
        case MessageButtons::OkCancel:
            return MessageAnswer::Cancel;
        case MessageButtons::YesNo:
            return MessageAnswer::No;
        case MessageButtons::Ok:
            break;
    }
    return MessageAnswer::Ok;
}

void ScriptedDialogs::timedMessage(QWidget*, const MessageRequest& request, int milliseconds) {
    m_asked.append({Kind::TimedMessage, request.title, request.text, request.icon, request.buttons,
                    milliseconds});
}

std::optional<QString> ScriptedDialogs::inputText(QWidget*, const QString& title,
                                                  const QString& prompt, const QString&) {
    m_asked.append({Kind::Input, title, prompt});
    return m_inputs.isEmpty() ? std::nullopt : m_inputs.dequeue();
}

QString ScriptedDialogs::nextPath(Kind kind, const FileRequest& request) {
    m_asked.append({kind, request.title, request.filter});
    return m_paths.isEmpty() ? QString() : m_paths.dequeue();
}

QString ScriptedDialogs::openFileName(QWidget*, const FileRequest& request) {
    return nextPath(Kind::OpenFile, request);
}

QString ScriptedDialogs::saveFileName(QWidget*, const FileRequest& request) {
    return nextPath(Kind::SaveFile, request);
}

QString ScriptedDialogs::existingFolder(QWidget*, const FileRequest& request) {
    return nextPath(Kind::Folder, request);
}

}  // namespace qm
