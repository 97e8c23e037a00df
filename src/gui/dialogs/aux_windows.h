// The small windows that show fixed text and pictures: help, sponsor, chat group, the
// first-run guide, and the about box's text.
#pragma once

#include <QDialog>

namespace qm {

// "说明与帮助", 742 x 484: the help text in a read-only edit box.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{742, 484};
    explicit HelpWindow(QWidget* owner);
};

// No title, 380 x 500: a picture and the sponsor text.
class SponsorWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{380, 500};
    explicit SponsorWindow(QWidget* owner);
};

// "QMK的QQ交流群", 245 x 324: the picture of the chat group's entry.
class ChatGroupWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{245, 324};
    explicit ChatGroupWindow(QWidget* owner);
};

// "新手引导：", 380 x 352: a picture and the guide text; modeless, beside the main window.
class FirstRunGuide : public QDialog {
    Q_OBJECT
public:
    static constexpr QSize kSize{380, 352};
    static constexpr QPoint kOffset{450, 150};  // from the main window's top left corner
    explicit FirstRunGuide(QWidget* owner);
};

QString sponsorText();
QString guideText();
QString aboutTitle();
QString aboutText();

}  // namespace qm
