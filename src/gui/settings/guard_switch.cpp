#include "gui/settings/guard_switch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/platform/user_services.h"
#include "core/settings/config.h"
#include "gui/dialogs/dialogs.h"
#include "gui/settings/settings_names.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/error_text.h"

namespace qm {

GuardSwitch::GuardSwitch(Config& config, UserServices& services, Dialogs& dialogs,
                         std::function<void()> changed, QWidget* parent)
    : QGroupBox(QStringLiteral("自动修复"), parent),
      m_config(config),
      m_services(services),
      m_dialogs(dialogs),
      m_changed(std::move(changed)) {
    setObjectName(settings_ui::kGuardGroup);
    setAccessibleName(QStringLiteral("自动修复"));
    m_switch = named(new QCheckBox(QStringLiteral("自动修复丢失的标签"), this),
                     settings_ui::kGuardCheck, QStringLiteral("自动修复丢失的标签"));
    m_switch->setToolTip(
        QStringLiteral("其他程序（编辑器保存、复制、同步）弄丢文件标签时，立即按 descript.ion "
                       "或文件名中的标签恢复"));
    m_folders =
        named(new QLineEdit(this), settings_ui::kGuardFoldersEdit, QStringLiteral("守护文件夹："));
    m_folders->setPlaceholderText(QStringLiteral("留空则使用默认搜索路径"));
    auto* save = named(new QPushButton(QStringLiteral("保存"), this),
                       settings_ui::kSaveGuardFoldersButton, QStringLiteral("保存守护文件夹"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_switch, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("守护文件夹："), this), 1, 0);
    grid->addWidget(m_folders, 1, 1);
    grid->addWidget(save, 1, 2);
    connect(m_switch, &QCheckBox::clicked, this, &GuardSwitch::switched);
    connect(save, &QPushButton::clicked, this, &GuardSwitch::saveFolders);
}

void GuardSwitch::fill() {
    m_switch->setChecked(m_services.isActive(kGuardUnit));
    m_folders->setText(QString::fromStdString(m_config.read(config::kGuardFolders)));
}

void GuardSwitch::switched(bool on) {
    auto done = m_services.setEnabled(kGuardUnit, on);
    if (!done) {
        m_switch->setChecked(!on);
        const QString what =
            on ? QStringLiteral("无法启用自动修复：") : QStringLiteral("无法停用自动修复：");
        m_dialogs.refuse(this, QStringLiteral("设置"), what + errorText(done.error()));
    }
    if (m_changed) {
        m_changed();
    }
}

void GuardSwitch::saveFolders() {
    const std::string folders = m_folders->text().toStdString();
    if (auto written = m_config.write(config::kGuardFolders, folders); !written) {
        m_dialogs.refuse(this, QStringLiteral("设置"), errorText(written.error()));
        return;
    }
    m_dialogs.inform(this, common_text::infoTitle(),
                     m_switch->isChecked() ? QStringLiteral("保存完成，自动修复重新启动后生效")
                                           : QStringLiteral("保存完成"));
}

}  // namespace qm
