#include "gui/dialogs/aux_windows.h"

#include <QLabel>
#include <QPlainTextEdit>

#include "gui/dialogs/help_text.h"
#include "gui/widgets/pictures.h"

namespace qm {

namespace {

QLabel* pictureBox(QWidget* parent, const QRect& geometry, const QPixmap& picture) {
    auto* box = new QLabel(parent);
    box->setObjectName(QStringLiteral("图片框1"));
    box->setGeometry(geometry);
    box->setPixmap(picture);
    return box;
}

QLabel* textLabel(QWidget* parent, const QRect& geometry, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("标签1"));
    label->setGeometry(geometry);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setContentsMargins(6, 4, 6, 4);
    return label;
}

void setUpFixed(QDialog* dialog, const QString& name, const QString& title, QSize size) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setFixedSize(size);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

}  // namespace

HelpWindow::HelpWindow(QWidget* owner) : QDialog(owner) {
    setUpFixed(this, QStringLiteral("说明与帮助窗口"), QStringLiteral("说明与帮助"), kSize);
    auto* edit = new QPlainTextEdit(this);
    edit->setObjectName(QStringLiteral("编辑框1"));
    edit->setGeometry(1, 0, 735, 456);
    edit->setReadOnly(true);  // the text is never changed or saved
    edit->setPlainText(helpText());
}

SponsorWindow::SponsorWindow(QWidget* owner) : QDialog(owner) {
    setUpFixed(this, QStringLiteral("赞助窗口"), QString(), kSize);
    pictureBox(this, QRect(0, 0, 376, 296), sponsorPicture(QSize(376, 296)));
    textLabel(this, QRect(0, 301, 376, 163), sponsorText());
}

ChatGroupWindow::ChatGroupWindow(QWidget* owner) : QDialog(owner) {
    setUpFixed(this, QStringLiteral("交流群窗口"), QStringLiteral("QMK的QQ交流群"), kSize);
    pictureBox(this, QRect(8, 8, 224, 280), chatGroupPicture(QSize(224, 280)));
}

FirstRunGuide::FirstRunGuide(QWidget* owner) : QDialog(owner) {
    setUpFixed(this, QStringLiteral("新手引导窗口"), QStringLiteral("新手引导："), kSize);
    setModal(false);
    pictureBox(this, QRect(0, 0, 152, 324), guidePicture(QSize(152, 324)));
    textLabel(this, QRect(153, 0, 222, 324), guideText());
}

QString sponsorText() {
    return QStringLiteral(
        "    《Document Quillmark》 将永久无任何限制的允许用户免费使用。如果您在使用过程中感觉"
        "这款软件确实满足了您的需要，给您的工作、学习和生活带来了一些便利，让您感觉挺爽，您可以"
        "动动小手给我一个赞赏！\r\n"
        "    您的赞赏，可以满足我的一点点荣誉感，自豪感，同时也是对我多少个日夜坐在电脑前默默搬砖"
        "良好态度的一种认可，从而鼓励我继续“用爱发电”。\r\n"
        "    感谢您的支持！");
}

QString guideText() {
    return QStringLiteral(
        "您好！看起来您是第一次使用这个软件，这有些建议给您：\r\n\r\n"
        "第一步：【建立标签】，从右上角的“标签管理器”开始您的工作。请使用右键菜单，在那里新建您的"
        "标签树。\r\n\r\n"
        "第二步：【添加标签】，您可以使用标签树下面的按钮将已经勾选的标签添加给当前选中的文件或"
        "文件夹。\r\n\r\n"
        "第三步：【搜索标签】，您可以使用中间的搜索入口按钮，对添加了标签的文件（夹）进行搜索。"
        "\r\n\r\n"
        "注意：本程序仅用于NTFS格式的磁盘，其他磁盘格式无效！");
}

QString aboutTitle() {
    return QStringLiteral("关于");
}

QString aboutText() {
    return QStringLiteral(
        "Document Quillmark  V3.4.1\r\n\r\n"
        "作者：Quillmark 开发组\r\n"
        "电子邮件：quillmark@example.org\r\n"
        "主页：https://quillmark.example.org");
}

}  // namespace qm
