// The settings window 设置: a roll-up menu of three items beside four pages (数据库, 按键, 杂项,
// 自定义按键). Every control stores its value in config.ini when it changes and, where the
// value has an effect now (font size, skin, preview and parent-tags flags), applies it at once.
// Owned by the main window and not modal.
#pragma once

#include <QDialog>
#include <string_view>
#include <vector>
#include "gui/shell/window_services.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSlider;
class QTabWidget;

namespace qm {

class Config;
class GuardSwitch;
class KeyBox;
class ReportList;
class TagDictionary;

class SettingsWindow : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize kSize{672, 380};
    enum Page { DatabasePage, KeysPage, MiscPage, CustomKeysPage };

    // `dictionary` may be null when the program has none (the database page then refuses).
    SettingsWindow(const WindowServices& services, TagDictionary* dictionary);

    // What opening the window does: fills every control from memory and config.ini.
    void fillOnOpen();

Q_SIGNALS:
    // A "启用" box of the page "按键" was stored: the keys it governs change now.
    void keyFlagsChanged();

private:
    QWidget* buildRollUpMenu();
    QWidget* buildDatabasePage();
    QWidget* buildKeysPage();
    QWidget* buildMiscPage();
    QWidget* buildCustomKeysPage();

    // Misc page.
    void fontSliderMoved(int position);
    void saveSearchPaths();
    void parentTagsClicked(bool checked);
    void previewClicked(bool checked);
    void skinChosen(int index);
    // Key pages.
    void keyRowClicked();
    void keyCombinationShown(const QString& text, bool refusedPlus);
    void saveKeys();
    void fillKeyList();
    void fillKeyFlags();
    // Database page.
    void encryptClicked(bool checked);
    void encrypt();
    void decrypt();
    void exportDictionary();
    void importDictionary();
    void clearDictionary();
    void showSummary();
    bool dictionaryReady();
    bool passwordAccepted(const QString& prompt);

    // Writes one value; a failed write is reported and false.
    bool store(std::string_view section, std::string_view key, std::string_view value);
    void tell(const QString& text);
    void inform(const QString& text);

    WindowServices m_services;
    Config& m_config;
    TagDictionary* m_dictionary;
    QTabWidget* m_pages = nullptr;
    QListWidget* m_rollUpItems = nullptr;
    QCheckBox* m_encrypt = nullptr;
    QLabel* m_summary = nullptr;
    QComboBox* m_skins = nullptr;
    GuardSwitch* m_guard = nullptr;
    QLabel* m_fontLabel = nullptr;
    QSlider* m_fontSlider = nullptr;
    QLineEdit* m_searchPaths = nullptr;
    QCheckBox* m_parentTags = nullptr;
    QCheckBox* m_preview = nullptr;
    ReportList* m_keyList = nullptr;
    KeyBox* m_keyBox = nullptr;
    std::vector<std::pair<QCheckBox*, std::string_view>> m_keyFlags;  // box, its config key
};

// The font size of the tag tree, the quick lists, the file list, the search results and the
// current tags box, kept in memory as the program's font size.
void applyListFontSize(const WindowServices& services, int size);

}  // namespace qm
