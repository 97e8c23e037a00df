// The real dialogs: Qt message boxes, input boxes and file dialogs.
#pragma once

#include "gui/dialogs/dialogs.h"

namespace qm {

class QtDialogs : public Dialogs {
public:
    MessageAnswer message(QWidget* parent, const MessageRequest& request) override;
    void timedMessage(QWidget* parent, const MessageRequest& request, int milliseconds) override;
    std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& prompt,
                                     const QString& initial) override;
    std::optional<QString> inputSecret(QWidget* parent, const QString& title,
                                       const QString& prompt) override;
    QString openFileName(QWidget* parent, const FileRequest& request) override;
    QString saveFileName(QWidget* parent, const FileRequest& request) override;
    QString existingFolder(QWidget* parent, const FileRequest& request) override;
};

}  // namespace qm
