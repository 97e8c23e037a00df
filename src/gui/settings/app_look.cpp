#include "gui/settings/app_look.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QStyle>
#include <QStyleFactory>

#include "gui/widgets/pictures.h"

namespace qm {

void setUpApplicationLook(QApplication& app) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    app.setApplicationName(QStringLiteral("Quillmark"));
    app.setWindowIcon(QIcon(applicationPicture(64)));
}

}  // namespace qm
