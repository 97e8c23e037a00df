#include "gui/shell/guard_status.h"

#include "core/platform/user_services.h"
#include "gui/shell/status_bar.h"

namespace qm {

GuardStatus::GuardStatus(UserServices& services, QWidget* parent)
    : QLabel(parent), m_services(services) {
    setObjectName(kGuardStatusName);
    setAccessibleName(QStringLiteral("自动修复状态"));
    refresh();
}

void GuardStatus::refresh() {
    const bool runs = m_services.isActive(kGuardUnit);
    setText(runs ? QStringLiteral("自动修复：运行中") : QStringLiteral("自动修复：未运行"));
    setToolTip(runs ? QStringLiteral("丢失的标签会被自动恢复")
                    : QStringLiteral("可在 设置 → 杂项 中开启“自动修复丢失的标签”"));
}

GuardStatus* installGuardStatus(StatusBar& bar, UserServices& services) {
    auto* status = new GuardStatus(services, &bar);
    bar.setGuardStatus(status);
    return status;
}

}  // namespace qm
