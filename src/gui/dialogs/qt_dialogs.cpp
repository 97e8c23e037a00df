#include "gui/dialogs/qt_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

namespace qm {

namespace {

QMessageBox::Icon toQt(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Question:
            return QMessageBox::Question;
        case MessageIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQt(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return QMessageBox::Ok | QMessageBox::Cancel;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::Ok:
            break;
    }
    return QMessageBox::Ok;
}

MessageAnswer fromQt(int button, MessageButtons buttons) {
    switch (button) {
        case QMessageBox::Ok:
            return MessageAnswer::Ok;
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        default:
            break;
    }
    if (buttons == MessageButtons::Ok) {
        return MessageAnswer::Ok;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

}  // namespace

MessageAnswer QtDialogs::message(QWidget* parent, const MessageRequest& request) {
    QMessageBox box(toQt(request.icon), request.title, request.text, toQt(request.buttons), parent);
    box.setTextFormat(Qt::PlainText);
    if (request.cancelByDefault && request.buttons != MessageButtons::Ok) {
        box.setDefaultButton(request.buttons == MessageButtons::YesNo ? QMessageBox::No
                                                                      : QMessageBox::Cancel);
    }
    return fromQt(box.exec(), request.buttons);
}

void QtDialogs::timedMessage(QWidget* parent, const MessageRequest& request, int milliseconds) {
    QMessageBox box(toQt(request.icon), request.title, request.text, toQt(request.buttons), parent);
    box.setTextFormat(Qt::PlainText);
    QTimer::singleShot(milliseconds, &box, &QMessageBox::accept);
    box.exec();
}

std::optional<QString> QtDialogs::inputText(QWidget* parent, const QString& title,
                                            const QString& prompt, const QString& initial) {
    bool ok = false;
    QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

std::optional<QString> QtDialogs::inputSecret(QWidget* parent, const QString& title,
                                              const QString& prompt) {
    bool ok = false;
    QString text =
        QInputDialog::getText(parent, title, prompt, QLineEdit::Password, QString(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return text;
}

QString QtDialogs::openFileName(QWidget* parent, const FileRequest& request) {
    return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
}

QString QtDialogs::saveFileName(QWidget* parent, const FileRequest& request) {
    return QFileDialog::getSaveFileName(parent, request.title, request.folder, request.filter);
}

QString QtDialogs::existingFolder(QWidget* parent, const FileRequest& request) {
    return QFileDialog::getExistingDirectory(parent, request.title, request.folder);
}

}  // namespace qm
