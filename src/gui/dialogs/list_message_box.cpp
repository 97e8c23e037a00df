#include "gui/dialogs/list_message_box.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace qm {

namespace {

constexpr int kMaxShortLines = 4;
constexpr int kMaxShortLineLength = 80;

QStringList splitLines(const QString& text) {
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return plain.split(QLatin1Char('\n'));
}

QStyle::StandardPixmap pixmapOf(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Warning:
            return QStyle::SP_MessageBoxWarning;
        case MessageIcon::Error:
            return QStyle::SP_MessageBoxCritical;
        case MessageIcon::Question:
            return QStyle::SP_MessageBoxQuestion;
        default:
            return QStyle::SP_MessageBoxInformation;
    }
}

struct Choice {
    QDialogButtonBox::StandardButton button;
    const char* text;
    MessageAnswer answer;
};

QList<Choice> choicesOf(MessageButtons buttons) {
    switch (buttons) {
        case MessageButtons::OkCancel:
            return {{QDialogButtonBox::Ok, "确定", MessageAnswer::Ok},
                    {QDialogButtonBox::Cancel, "取消", MessageAnswer::Cancel}};
        case MessageButtons::YesNo:
            return {{QDialogButtonBox::Yes, "是", MessageAnswer::Yes},
                    {QDialogButtonBox::No, "否", MessageAnswer::No}};
        case MessageButtons::Ok:
            break;
    }
    return {{QDialogButtonBox::Ok, "确定", MessageAnswer::Ok}};
}

}  // namespace

bool ListMessageBox::suits(const QString& text) {
    const QStringList lines = splitLines(text);
    if (lines.size() > kMaxShortLines) {
        return true;
    }
    return std::any_of(lines.begin(), lines.end(),
                       [](const QString& line) { return line.size() > kMaxShortLineLength; });
}

ListMessageBox::ListMessageBox(QWidget* parent, const MessageRequest& request)
    : QDialog(parent), m_lines(new QListWidget(this)) {
    setObjectName(QStringLiteral("列表消息框"));
    setWindowTitle(request.title);
    const QList<Choice> choices = choicesOf(request.buttons);
    m_answer = choices.back().answer;  // closing the box is the last choice (No, Cancel, OK)
    QStringList lines = splitLines(request.text);
    auto* heading = new QLabel(lines.takeFirst(), this);
    heading->setObjectName(QStringLiteral("标签_消息"));
    heading->setTextFormat(Qt::PlainText);
    heading->setWordWrap(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(pixmapOf(request.icon)).pixmap(32, 32));
    m_lines->setObjectName(QStringLiteral("列表_消息明细"));
    m_lines->setAccessibleName(QStringLiteral("明细"));
    m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_lines->setTextElideMode(Qt::ElideNone);
    m_lines->setFixedHeight(kListHeight);
    for (const QString& line : lines) {
        auto* item = new QListWidgetItem(line, m_lines);
        item->setToolTip(line);  // the whole line, however long
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* last = nullptr;
    for (const Choice& choice : choices) {
        last = buttons->addButton(choice.button);
        last->setText(QString::fromUtf8(choice.text));
        connect(last, &QPushButton::clicked, this, [this, answer = choice.answer] {
            m_answer = answer;
            accept();
        });
    }
    if (request.cancelByDefault && choices.size() > 1) {
        // Enter must not say yes to what cannot be undone, however long the list is.
        for (QAbstractButton* button : buttons->buttons()) {
            qobject_cast<QPushButton*>(button)->setAutoDefault(false);
        }
        last->setDefault(true);
    }
    QPlainTextEdit* details = nullptr;
    if (!request.details.isEmpty()) {
        details = new QPlainTextEdit(request.details, this);
        details->setObjectName(QStringLiteral("编辑框_详细信息"));
        details->setAccessibleName(QStringLiteral("详细信息"));
        details->setReadOnly(true);
        details->hide();
        QPushButton* toggle =
            buttons->addButton(QStringLiteral("详细信息"), QDialogButtonBox::ActionRole);
        toggle->setAutoDefault(false);
        connect(toggle, &QPushButton::clicked, details,
                [details] { details->setVisible(!details->isVisible()); });
    }
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(heading, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_lines);
    if (details != nullptr) {
        layout->addWidget(details);
    }
    layout->addWidget(buttons);
    setFixedWidth(kWidth);
}

}  // namespace qm
