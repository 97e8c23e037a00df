// The colours and shapes of the five skins and the style sheet and palette made from them.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

namespace qm {

struct SkinColours {
    QColor window;  // window and panel background
    QColor text;    // ordinary text
    QColor accent;  // frames of focused inputs, group titles, highlights
    QColor border;  // frames
    QColor base;    // inputs and lists
    QColor baseText;
    QColor alternateBase;  // header sections, tabs not selected
    QColor buttonTop, buttonBottom, buttonText, buttonBorder;
    QColor hoverTop, hoverBottom;
    QColor selection, selectionText;
    QColor barTop, barBottom, barText;  // menu bar and status bar
    QColor groupTitle;
    int radius;  // corner radius of buttons, inputs and group frames
};

SkinColours skinColours(int skin);  // skin 1 to 5
QString buildSkinStyleSheet(const SkinColours& colours);
QPalette buildSkinPalette(const SkinColours& colours);

}  // namespace qm
