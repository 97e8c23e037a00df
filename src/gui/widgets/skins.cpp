#include "gui/widgets/skins.h"

#include <QApplication>
#include <QStyle>

#include "core/settings/config.h"
#include "gui/widgets/skin_sheets.h"

namespace qm {

namespace {

bool isSkin(int value) {
    return value >= 1 && value <= kSkinCount;
}

}  // namespace

QStringList skinChoiceTexts() {
    return {QStringLiteral("默认（无皮肤）"), QStringLiteral("中国红"), QStringLiteral("天使BSC"),
            QStringLiteral("WIN7蓝"),         QStringLiteral("科技黑"), QStringLiteral("WIN白")};
}

int skinFromStoredValue(const std::string& value) {
    const int number = textToInt(value);
    return isSkin(number) ? number : 0;
}

int storedSkin(const Config& config) {
    return skinFromStoredValue(config.read(config::kSkin));
}

QString skinStyleSheet(int skin) {
    return isSkin(skin) ? buildSkinStyleSheet(skinColours(skin)) : QString();
}

QPalette skinPalette(int skin) {
    return isSkin(skin) ? buildSkinPalette(skinColours(skin))
                        : QApplication::style()->standardPalette();
}

void applySkin(int skin) {
    if (!isSkin(skin)) {
        skin = 0;
    }
    QApplication::setPalette(skinPalette(skin));
    qApp->setStyleSheet(skinStyleSheet(skin));
}

// Read back from the application itself, which holds the applied sheet, rather than kept twice.
int appliedSkin() {
    const QString applied = qApp->styleSheet();
    for (int skin = 1; skin <= kSkinCount; ++skin) {
        if (applied == skinStyleSheet(skin)) {
            return skin;
        }
    }
    return 0;
}

}  // namespace qm
