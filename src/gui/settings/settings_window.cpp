#include "gui/settings/settings_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolBox>
#include <QVBoxLayout>

#include "core/dictionary/tag_dictionary.h"
#include "core/settings/config.h"
#include "gui/settings/guard_switch.h"
#include "gui/settings/key_box.h"
#include "gui/settings/settings_names.h"
#include "gui/settings/skin_choice.h"
#include "gui/shell/app_state.h"
#include "gui/shell/error_text.h"
#include "gui/shell/status_bar.h"
#include "gui/shell/window_services.h"
#include "gui/widgets/report_list.h"
#include "gui/widgets/skins.h"

namespace qm {

namespace {

QLabel* label(const QString& text, QWidget* parent) {
    return named(new QLabel(text, parent), QString(), text);
}

}  // namespace

SettingsWindow::SettingsWindow(const WindowServices& services, TagDictionary* dictionary)
    : QDialog(&services.window()),
      m_services(services),
      m_config(services.config()),
      m_dictionary(dictionary) {
    setObjectName(settings_ui::kWindow);
    setWindowTitle(QStringLiteral("设置"));
    setAccessibleName(QStringLiteral("设置"));
    setModal(false);
    resize(kSize);
    m_pages = named(new QTabWidget(this), settings_ui::kPages, QStringLiteral("设置面板"));
    m_pages->addTab(buildDatabasePage(), QStringLiteral("数据库"));
    m_pages->addTab(buildKeysPage(), QStringLiteral("按键"));
    m_pages->addTab(buildMiscPage(), QStringLiteral("杂项"));
    m_pages->addTab(buildCustomKeysPage(), QStringLiteral("自定义按键"));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildRollUpMenu());
    layout->addWidget(m_pages, 1);
}

QWidget* SettingsWindow::buildRollUpMenu() {
    auto* menu = named(new QToolBox(this), settings_ui::kRollUpMenu, QStringLiteral("设置选项"));
    menu->setFixedWidth(130);
    m_rollUpItems =
        named(new QListWidget(menu), settings_ui::kRollUpItems, QStringLiteral("设置选项"));
    m_rollUpItems->addItems(
        {QStringLiteral("数据库"), QStringLiteral("按键设置"), QStringLiteral("杂项设置")});
    menu->addItem(m_rollUpItems, QStringLiteral("设置选项"));
    // No item leads to the page "按键". Only a choice of the user turns the page: the list also
    // gets a current row when the focus merely passes into it (a page that held the focus was
    // left), and that row would then pull "数据库" over the page just chosen.
    const auto turnPage = [this] {
        const Page pages[] = {DatabasePage, CustomKeysPage, MiscPage};
        const QList<QListWidgetItem*> chosen = m_rollUpItems->selectedItems();
        const int row = chosen.isEmpty() ? -1 : m_rollUpItems->row(chosen.front());
        if (row >= 0 && row < 3) {
            m_pages->setCurrentIndex(pages[row]);
        }
    };
    connect(m_rollUpItems, &QListWidget::itemSelectionChanged, this, turnPage);
    connect(m_rollUpItems, &QListWidget::itemClicked, this, turnPage);
    return menu;
}

void SettingsWindow::fillOnOpen() {
    m_parentTags->setChecked(m_services.state().addParentTags);
    m_preview->setChecked(m_config.read(config::kPreviewPictures) == "1");
    fillKeyList();
    fillKeyFlags();
    const int skin = reapplySkinForSettings(m_config);
    {
        const QSignalBlocker blocker(m_skins);
        m_skins->setCurrentIndex(skin >= 0 && skin <= kSkinCount ? skin : -1);
    }
    {
        const QSignalBlocker blocker(m_fontSlider);
        m_fontSlider->setValue(m_services.state().fontSize - 5);
    }
    showSummary();
    m_searchPaths->setText(QString::fromStdString(m_config.read(config::kDefaultSearchPaths)));
    m_guard->fill();
}

QWidget* SettingsWindow::buildDatabasePage() {
    auto* page = new QWidget(this);
    m_encrypt = named(new QCheckBox(QStringLiteral("数据库加密"), page), settings_ui::kEncryptCheck,
                      QStringLiteral("数据库加密"));
    auto* exportButton = named(new QPushButton(QStringLiteral("导出标签数据库"), page),
                               settings_ui::kExportButton, QStringLiteral("导出标签数据库"));
    auto* importButton = named(new QPushButton(QStringLiteral("导入标签数据库"), page),
                               settings_ui::kImportButton, QStringLiteral("导入标签数据库"));
    auto* clearButton = named(new QPushButton(QStringLiteral("清空标签数据库"), page),
                              settings_ui::kClearButton, QStringLiteral("清空标签数据库"));
    m_summary = named(new QLabel(page), settings_ui::kSummaryLabel, QStringLiteral("标签摘要"));
    auto* layout = new QVBoxLayout(page);
    for (QWidget* widget : std::initializer_list<QWidget*>{m_encrypt, exportButton, importButton,
                                                           clearButton, m_summary}) {
        layout->addWidget(widget, 0, Qt::AlignLeft);
    }
    layout->addStretch();
    connect(m_encrypt, &QCheckBox::clicked, this, &SettingsWindow::encryptClicked);
    connect(exportButton, &QPushButton::clicked, this, &SettingsWindow::exportDictionary);
    connect(importButton, &QPushButton::clicked, this, &SettingsWindow::importDictionary);
    connect(clearButton, &QPushButton::clicked, this, &SettingsWindow::clearDictionary);
    return page;
}

QWidget* SettingsWindow::buildMiscPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    m_skins = named(new QComboBox(page), settings_ui::kSkinCombo, QStringLiteral("更换皮肤："));
    m_skins->addItems(skinChoiceTexts());
    grid->addWidget(label(QStringLiteral("更换皮肤："), page), 0, 0);
    grid->addWidget(m_skins, 0, 1);
    m_fontSlider = named(new QSlider(Qt::Horizontal, page), settings_ui::kFontSlider,
                         QStringLiteral("字体大小"));
    m_fontSlider->setRange(0, 31);
    m_fontLabel = named(new QLabel(QStringLiteral("字体大小测试"), page), settings_ui::kFontLabel,
                        QStringLiteral("字体大小测试"));
    grid->addWidget(m_fontSlider, 1, 0, 1, 2);
    grid->addWidget(m_fontLabel, 1, 2);
    m_searchPaths =
        named(new QLineEdit(page), settings_ui::kSearchPathsEdit, QStringLiteral("默认搜索路径："));
    m_searchPaths->setToolTip(QStringLiteral(
        "填写格式如：/home/我/文档:/mnt/资料/temp/，各路径中间以:为分隔符，不要有空格\n"
        "注意：填写的路径层级越高（根目录为最高），搜索速度越慢。建议填写多个低层级目录，"
        "软件将采用多线程同步搜索，速度较快"));
    auto* save = named(new QPushButton(QStringLiteral("保存"), page),
                       settings_ui::kSaveSearchPathsButton, QStringLiteral("保存默认搜索路径"));
    grid->addWidget(label(QStringLiteral("默认搜索路径："), page), 2, 0);
    grid->addWidget(m_searchPaths, 2, 1);
    grid->addWidget(save, 2, 2);
    grid->addWidget(
        label(QStringLiteral("不同路径之间以“:”分隔，如：/home/我/文档:/mnt/资料"), page), 3, 1);
    m_parentTags =
        named(new QCheckBox(QStringLiteral("添加标签时一并添加所有上级标签"), page),
              settings_ui::kParentTagsCheck, QStringLiteral("添加标签时一并添加所有上级标签"));
    m_preview = named(new QCheckBox(QStringLiteral("预览图片"), page), settings_ui::kPreviewCheck,
                      QStringLiteral("预览图片"));
    grid->addWidget(m_parentTags, 4, 0, 1, 3);
    grid->addWidget(m_preview, 5, 0, 1, 3);
    m_guard = new GuardSwitch(
        m_config, *m_services.state().userServices, m_services.dialogs(),
        [this] { m_services.status()->refreshGuardStatus(); }, page);
    grid->addWidget(m_guard, 6, 0, 1, 3);
    grid->setRowStretch(7, 1);
    connect(m_skins, &QComboBox::activated, this, &SettingsWindow::skinChosen);
    connect(m_fontSlider, &QSlider::valueChanged, this, &SettingsWindow::fontSliderMoved);
    connect(save, &QPushButton::clicked, this, &SettingsWindow::saveSearchPaths);
    connect(m_parentTags, &QCheckBox::clicked, this, &SettingsWindow::parentTagsClicked);
    connect(m_preview, &QCheckBox::clicked, this, &SettingsWindow::previewClicked);
    return page;
}

bool SettingsWindow::store(std::string_view section, std::string_view key, std::string_view value) {
    auto written = m_config.write(config::Key{section, key, {}}, value);
    if (!written) {
        tell(errorText(written.error()));
    }
    return written.has_value();
}

}  // namespace qm
