// The page "杂项" of the settings window: skin, font size, default search paths and the two
// flags, each stored at once and applied where it has an effect now.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTreeView>

#include "core/settings/config.h"
#include "gui/dialogs/dialogs.h"
#include "gui/settings/settings_window.h"
#include "gui/settings/skin_choice.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"
#include "gui/shell/window_services.h"
#include "gui/views/object_list_view.h"
#include "gui/views/quick_tag_list.h"
#include "gui/views/result_list_view.h"
#include "gui/widgets/report_list.h"

namespace qm {

void applyListFontSize(const WindowServices& services, int size) {
    services.state().fontSize = size;
    for (QWidget* widget : std::initializer_list<QWidget*>{
             services.tagTree(), services.quickTags(), services.quickFolders(), services.fileList(),
             services.searchResults(), services.currentTags()}) {
        QFont font = widget->font();
        font.setPointSize(size);
        widget->setFont(font);
    }
}

void SettingsWindow::fontSliderMoved(int position) {
    const int size = position + 5;
    QFont font = m_fontLabel->font();
    font.setPointSize(size);
    m_fontLabel->setFont(font);
    applyListFontSize(m_services, size);
    store(config::kFontSize.section, config::kFontSize.name, std::to_string(size));
}

void SettingsWindow::saveSearchPaths() {
    const std::string paths = m_searchPaths->text().toStdString();
    if (store(config::kDefaultSearchPaths.section, config::kDefaultSearchPaths.name, paths)) {
        inform(QStringLiteral("保存完成"));
    }
}

void SettingsWindow::parentTagsClicked(bool checked) {
    const auto value = checked ? config::kTrue : config::kFalse;
    if (!store(config::kAddParentTags.section, config::kAddParentTags.name, value)) {
        m_parentTags->setChecked(!checked);
        return;
    }
    m_services.state().addParentTags = checked;
}

void SettingsWindow::previewClicked(bool checked) {
    if (!store(config::kPreviewPictures.section, config::kPreviewPictures.name,
               checked ? "1" : "0")) {
        m_preview->setChecked(!checked);
    }
}

void SettingsWindow::skinChosen(int index) {
    if (auto chosen = chooseSkin(m_config, index); !chosen) {
        tell(errorText(chosen.error()));
    }
}

void SettingsWindow::tell(const QString& text) {
    m_services.dialogs().refuse(this, QStringLiteral("设置"), text);
}

void SettingsWindow::inform(const QString& text) {
    m_services.dialogs().inform(this, common_text::infoTitle(), text);
}

}  // namespace qm
