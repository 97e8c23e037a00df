// The pages "按键" (fixed key texts with their "启用" flags, which bind or unbind those keys at
// once) and "自定义按键" (the custom key editor) of the settings window.
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/settings/config.h"
#include "core/settings/key_bindings.h"
#include "gui/dialogs/dialogs.h"
#include "gui/settings/key_box.h"
#include "gui/settings/settings_names.h"
#include "gui/settings/settings_window.h"
#include "gui/shell/window_services.h"
#include "gui/widgets/report_list.h"

namespace qm {

namespace {

struct FixedKeyRow {
    const char* label;
    const char* keyText;
    int flag;  // index into config::kKeyEnableNames, -1 for none
};

const FixedKeyRow kFixedKeys[] = {
    {"为当前选定文件加入标签：(添加模式）", "CTRL + Q", 0},
    {"为当前文件夹下所有文件添加标签：(添加模式）", "CTRL + SHIFT + Q", 1},
    {"删除当前选定文件的标签：", "CTRL + D", 2},
    {"删除当前文件夹下所有文件的标签：", "CTRL + SHIFT + D", 3},
    {"分别对应“快捷搜索标签”栏目中的1-9个标签，按下快捷键后直接将该标签添加给选定文件",
     "CTRL + 1（2、3、4...9）", -1},
    {"编辑标签文本：", "F2", 4},
    {"在当前选定文件夹内搜索文档标签：", "CTRL + S", 5},
    {"在当前选定文件夹内搜索文件夹标签：", "CTRL + SHIFT + S", 6},
};

}  // namespace

QWidget* SettingsWindow::buildKeysPage() {
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout(page);
    int row = 0;
    for (const FixedKeyRow& fixed : kFixedKeys) {
        auto* text = new QLabel(QString::fromUtf8(fixed.label), page);
        text->setWordWrap(true);
        // A framed label rather than an edit box: it asks for the width of its whole text, so the
        // longest key text is never cut.
        auto* keys = new QLabel(QString::fromUtf8(fixed.keyText), page);
        keys->setObjectName(QStringLiteral("按键文本"));
        keys->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        keys->setTextInteractionFlags(Qt::TextSelectableByMouse);
        keys->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        keys->setAccessibleName(text->text());
        grid->addWidget(text, row, 0);
        grid->addWidget(keys, row, 1);
        if (fixed.flag >= 0) {
            const std::string_view key = config::kKeyEnableNames[fixed.flag];
            auto* enable = new QCheckBox(QStringLiteral("启用"), page);
            enable->setObjectName(
                settings_ui::enableCheckName(QString::fromUtf8(key.data(), qsizetype(key.size()))));
            enable->setAccessibleName(QStringLiteral("启用：") + text->text());
            grid->addWidget(enable, row, 2);
            m_keyFlags.emplace_back(enable, key);
            connect(enable, &QCheckBox::clicked, this, [this, enable, key](bool checked) {
                if (!store(config::kKeyEnableSection, key, checked ? "1" : "0")) {
                    enable->setChecked(!checked);
                    return;
                }
                Q_EMIT keyFlagsChanged();
            });
        }
        ++row;
    }
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(row, 1);  // spare height below the list, not inside a row
    return page;
}

QWidget* SettingsWindow::buildCustomKeysPage() {
    auto* page = new QWidget(this);
    m_keyList = new ReportList(page);
    m_keyList->setObjectName(settings_ui::kKeyList);
    m_keyList->setAccessibleName(QStringLiteral("自定义功能按键："));
    m_keyList->setColumns({{QStringLiteral("功能描述"), 350}, {QStringLiteral("自定义按键"), 150}});
    for (std::string_view action : keys::kActionNames) {
        m_keyList->appendRow({QString::fromUtf8(action.data(), qsizetype(action.size())), {}});
    }
    m_keyBox = new KeyBox(page);
    m_keyBox->setObjectName(settings_ui::kKeyBox);
    m_keyBox->setAccessibleName(QStringLiteral("在热键框中键入自定义热键："));
    auto* save = new QPushButton(QStringLiteral("保存"), page);
    save->setObjectName(settings_ui::kSaveKeysButton);
    save->setAccessibleName(QStringLiteral("保存自定义热键"));
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("自定义功能按键："), page), 0, 0, 1, 3);
    layout->addWidget(m_keyList, 1, 0, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("请先选中某个功能，然后..."), page), 2, 0);
    layout->addWidget(new QLabel(QStringLiteral("在热键框中键入自定义热键："), page), 2, 1);
    layout->addWidget(m_keyBox, 3, 1);
    layout->addWidget(save, 3, 2);
    connect(m_keyList, &ReportList::itemClicked, this, &SettingsWindow::keyRowClicked);
    connect(m_keyBox, &KeyBox::combinationShown, this, &SettingsWindow::keyCombinationShown);
    connect(save, &QPushButton::clicked, this, &SettingsWindow::saveKeys);
    return page;
}

void SettingsWindow::fillKeyList() {
    for (const auto& [key, value] : m_config.sectionEntries(config::kHotkeysSection)) {
        const QString name = QString::fromStdString(key);
        for (int row = 0; row < m_keyList->rowCount(); ++row) {
            if (m_keyList->row(row)->text(0) == name) {
                m_keyList->row(row)->setText(1, QString::fromStdString(value));
            }
        }
    }
}

// A box is ticked only when its key is bound: stored "1"; absent or anything else is unticked.
void SettingsWindow::fillKeyFlags() {
    for (const auto& [box, key] : m_keyFlags) {
        box->setChecked(m_config.read({config::kKeyEnableSection, key, "0"}) == "1");
    }
}

void SettingsWindow::keyRowClicked() {
    if (QTreeWidgetItem* current = m_keyList->currentItem()) {
        m_keyBox->setText(current->text(1));
    }
    m_keyBox->setFocus();
}

void SettingsWindow::keyCombinationShown(const QString& text, bool refusedPlus) {
    if (refusedPlus) {
        inform(QStringLiteral("暂时不能将符号<+>设为快捷键"));
        m_keyBox->clear();
    }
    if (QTreeWidgetItem* current = m_keyList->currentItem()) {
        current->setText(1, refusedPlus ? QString() : text);
    }
}

void SettingsWindow::saveKeys() {
    for (int row = 0; row < m_keyList->rowCount(); ++row) {
        const std::string action = m_keyList->row(row)->text(0).toStdString();
        if (!store(config::kHotkeysSection, action, m_keyList->row(row)->text(1).toStdString())) {
            return;
        }
    }
    inform(QStringLiteral("保存快捷键设置完毕，但需要重启程序才能生效！"));
}

}  // namespace qm
