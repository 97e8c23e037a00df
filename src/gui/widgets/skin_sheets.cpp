#include "gui/widgets/skin_sheets.h"

#include <QHash>

namespace qm {

namespace {

// One template for every skin; each skin gives its own colours and corner radius, and the
// gradients of buttons and bars make the looks distinct.
const char* const kTemplate = R"(
QMainWindow, QDialog, QMessageBox, qm--TabControl { background-color: @window@; color: @text@; }
QWidget { color: @text@; }
QToolTip { background-color: @base@; color: @baseText@; border: 1px solid @accent@; padding: 2px; }
QGroupBox { background-color: @window@; color: @groupTitle@; border: 1px solid @border@;
    border-radius: @radius@px; margin-top: 7px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px;
    padding: 0 3px; background-color: @window@; color: @groupTitle@; }
QLabel { background: transparent; color: @text@; }
QLabel[panel="true"] { background-color: @base@; color: @baseText@; border: 1px solid @border@;
    border-radius: @radius@px; padding: 0 3px; }
QPushButton, QToolButton { color: @buttonText@; border: 1px solid @buttonBorder@;
    border-radius: @radius@px; padding: 1px 4px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @buttonTop@, stop:1 @buttonBottom@); }
QPushButton:hover, QToolButton:hover { border-color: @accent@;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @hoverTop@, stop:1 @hoverBottom@); }
QPushButton:pressed, QToolButton:pressed { background: @hoverBottom@; }
QPushButton:disabled, QToolButton:disabled { color: @border@; }
QPushButton:default { border: 1px solid @accent@; }
QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox { background-color: @base@; color: @baseText@;
    border: 1px solid @border@; border-radius: @radius@px; padding: 1px 2px;
    selection-background-color: @selection@; selection-color: @selectionText@; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus { border-color: @accent@; }
QComboBox QAbstractItemView { background-color: @base@; color: @baseText@;
    selection-background-color: @selection@; selection-color: @selectionText@; }
QAbstractItemView { background-color: @base@; color: @baseText@; border: 1px solid @border@;
    selection-background-color: @selection@; selection-color: @selectionText@;
    alternate-background-color: @alternateBase@; }
QAbstractItemView::item:hover { background-color: @alternateBase@; color: @baseText@; }
QAbstractItemView::item:selected { background-color: @selection@; color: @selectionText@; }
QHeaderView::section { color: @buttonText@; padding: 2px 4px; border: none;
    border-right: 1px solid @border@; border-bottom: 1px solid @border@;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @buttonTop@, stop:1 @buttonBottom@); }
QTabBar::tab { color: @text@; background: @alternateBase@; border: 1px solid @border@;
    border-bottom: none; border-top-left-radius: @radius@px; border-top-right-radius: @radius@px;
    padding: 2px 10px; margin-right: 2px; }
QTabBar::tab:selected { background: @base@; color: @baseText@; border-color: @accent@;
    border-top: 2px solid @accent@; }
QTabBar::tab:hover:!selected { background: @hoverTop@; }
QMenuBar { color: @barText@;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @barTop@, stop:1 @barBottom@); }
QMenuBar::item { background: transparent; padding: 3px 9px; }
QMenuBar::item:selected, QMenuBar::item:pressed { background: @selection@; color: @selectionText@;
    border-radius: @radius@px; }
QMenu { background-color: @base@; color: @baseText@; border: 1px solid @accent@; padding: 3px; }
QMenu::item { padding: 4px 24px 4px 20px; }
QMenu::item:selected { background-color: @selection@; color: @selectionText@; }
QMenu::item:disabled { color: @border@; }
QMenu::separator { height: 1px; background: @border@; margin: 3px 6px; }
QStatusBar { color: @barText@;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @barTop@, stop:1 @barBottom@); }
QStatusBar QLabel { color: @barText@; }
QStatusBar::item { border: none; border-right: 1px solid @border@; }
QSlider::groove:horizontal { height: 4px; background: @border@; border-radius: 2px; }
QSlider::handle:horizontal { width: 12px; margin: -6px 0; border-radius: 6px; background: @accent@; }
QScrollBar:vertical { background: @window@; width: 14px; margin: 0; }
QScrollBar:horizontal { background: @window@; height: 14px; margin: 0; }
QScrollBar::handle { background: @buttonBottom@; border: 1px solid @buttonBorder@; border-radius: 4px;
    min-height: 20px; min-width: 20px; }
QScrollBar::handle:hover { background: @hoverBottom@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)";

QString fill(const SkinColours& c) {
    const QHash<QString, QString> values = {
        {QStringLiteral("window"), c.window.name()},
        {QStringLiteral("text"), c.text.name()},
        {QStringLiteral("accent"), c.accent.name()},
        {QStringLiteral("border"), c.border.name()},
        {QStringLiteral("base"), c.base.name()},
        {QStringLiteral("baseText"), c.baseText.name()},
        {QStringLiteral("alternateBase"), c.alternateBase.name()},
        {QStringLiteral("buttonTop"), c.buttonTop.name()},
        {QStringLiteral("buttonBottom"), c.buttonBottom.name()},
        {QStringLiteral("buttonText"), c.buttonText.name()},
        {QStringLiteral("buttonBorder"), c.buttonBorder.name()},
        {QStringLiteral("hoverTop"), c.hoverTop.name()},
        {QStringLiteral("hoverBottom"), c.hoverBottom.name()},
        {QStringLiteral("selection"), c.selection.name()},
        {QStringLiteral("selectionText"), c.selectionText.name()},
        {QStringLiteral("barTop"), c.barTop.name()},
        {QStringLiteral("barBottom"), c.barBottom.name()},
        {QStringLiteral("barText"), c.barText.name()},
        {QStringLiteral("groupTitle"), c.groupTitle.name()},
        {QStringLiteral("radius"), QString::number(c.radius)},
    };
    QString sheet = QString::fromUtf8(kTemplate);
    for (auto it = values.begin(); it != values.end(); ++it) {
        sheet.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value());
    }
    return sheet;
}

QColor rgb(unsigned value) {
    return QColor::fromRgb(value);
}

}  // namespace

SkinColours skinColours(int skin) {
    switch (skin) {
        case 1:  // 中国红: ivory panels, lacquer-red bars and buttons, gold accents
            return {rgb(0xFBF3EC), rgb(0x3A1A14), rgb(0xC62828), rgb(0xD9A79B), rgb(0xFFFDF9),
                    rgb(0x2B1510), rgb(0xF6DED5), rgb(0xE0483E), rgb(0xA91B1B), rgb(0xFFF6E0),
                    rgb(0x8E1414), rgb(0xF05A4F), rgb(0xC62828), rgb(0xC62828), rgb(0xFFFFFF),
                    rgb(0xB71C1C), rgb(0x7F0E0E), rgb(0xFFE9B0), rgb(0xA31515), 3};
        case 2:  // 天使BSC: soft lavender and pink, round pill shapes
            return {rgb(0xF7F2FC), rgb(0x3F2D5C), rgb(0xB07CD8), rgb(0xD5C4EA), rgb(0xFFFFFF),
                    rgb(0x3F2D5C), rgb(0xF1E6FA), rgb(0xFFFFFF), rgb(0xEADCF8), rgb(0x4E3474),
                    rgb(0xC2A8E2), rgb(0xFDEBF3), rgb(0xF6C9DD), rgb(0xE7C6F5), rgb(0x2E1F47),
                    rgb(0xF3E8FD), rgb(0xE4D2F6), rgb(0x4E3474), rgb(0x9A5BC7), 8};
        case 3:  // WIN7蓝: glassy blue gradients on a pale blue window
            return {rgb(0xDCE7F5), rgb(0x14233A), rgb(0x2F74C0), rgb(0x8FB0D8), rgb(0xFFFFFF),
                    rgb(0x14233A), rgb(0xE4EEFA), rgb(0xFDFEFF), rgb(0xC5DBF2), rgb(0x14233A),
                    rgb(0x6F95C6), rgb(0xE9F5FE), rgb(0xA9D1F5), rgb(0xC0DCF6), rgb(0x0B2540),
                    rgb(0xF4F8FD), rgb(0xB9D1EE), rgb(0x14233A), rgb(0x1E3F73), 3};
        case 4:  // 科技黑: graphite panels, cyan accents, light text
            return {rgb(0x2B3038), rgb(0xD8DEE6), rgb(0x00B8D4), rgb(0x56606E), rgb(0x16191D),
                    rgb(0xE6EAF0), rgb(0x333A44), rgb(0x3A424E), rgb(0x2A3039), rgb(0xE0F7FA),
                    rgb(0x00838F), rgb(0x434D5C), rgb(0x343C48), rgb(0x00708A), rgb(0xFFFFFF),
                    rgb(0x1B1F24), rgb(0x111316), rgb(0x7FE7F5), rgb(0x4DD0E1), 2};
        case 5:  // WIN白: plain white, flat, one blue accent
        default:
            return {rgb(0xFFFFFF), rgb(0x202020), rgb(0x0078D4), rgb(0xD0D0D0), rgb(0xFFFFFF),
                    rgb(0x202020), rgb(0xF5F5F5), rgb(0xFFFFFF), rgb(0xFFFFFF), rgb(0x202020),
                    rgb(0xC8C8C8), rgb(0xF0F6FC), rgb(0xE5F1FB), rgb(0xCCE4F7), rgb(0x000000),
                    rgb(0xFFFFFF), rgb(0xF3F3F3), rgb(0x202020), rgb(0x0063B1), 0};
    }
}

QString buildSkinStyleSheet(const SkinColours& colours) {
    return fill(colours);
}

QPalette buildSkinPalette(const SkinColours& c) {
    QPalette palette(c.buttonBottom, c.window);
    palette.setColor(QPalette::WindowText, c.text);
    palette.setColor(QPalette::Text, c.baseText);
    palette.setColor(QPalette::Base, c.base);
    palette.setColor(QPalette::AlternateBase, c.alternateBase);
    palette.setColor(QPalette::Button, c.buttonBottom);
    palette.setColor(QPalette::ButtonText, c.buttonText);
    palette.setColor(QPalette::Highlight, c.selection);
    palette.setColor(QPalette::HighlightedText, c.selectionText);
    palette.setColor(QPalette::ToolTipBase, c.base);
    palette.setColor(QPalette::ToolTipText, c.baseText);
    palette.setColor(QPalette::PlaceholderText, c.border);
    const bool dark = c.window.lightness() < 128;
    palette.setColor(QPalette::Light, dark ? c.window.lighter(160) : QColor(Qt::white));
    palette.setColor(QPalette::Midlight, c.window.lighter(dark ? 130 : 105));
    palette.setColor(QPalette::Mid, c.border);
    palette.setColor(QPalette::Dark, dark ? c.window.darker(160) : c.border.darker(130));
    palette.setColor(QPalette::Shadow, dark ? QColor(Qt::black) : c.border.darker(180));
    palette.setColor(QPalette::Disabled, QPalette::Text, c.border);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, c.border);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, c.border);
    return palette;
}

}  // namespace qm
