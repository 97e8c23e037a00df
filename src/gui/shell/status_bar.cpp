#include "gui/shell/status_bar.h"

#include <QLabel>

#include "gui/shell/guard_status.h"

namespace qm {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
    // Relative widths: the folder path and the messages get the room, the rest what they need.
    constexpr int kStretch[kParts] = {4, 0, 3, 0, 0};
    constexpr int kMinimum[kParts] = {120, 110, 120, 130, 220};
    for (int i = 0; i < kParts; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("状态条_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(kMinimum[i]);
        addWidget(label, kStretch[i]);
        m_parts[static_cast<size_t>(i)] = label;
    }
}

void StatusBar::setPartText(int index, const QString& text) {
    if (QLabel* label = part(index)) {
        label->setText(text);
    }
}

QString StatusBar::partText(int index) const {
    QLabel* label = part(index);
    return label ? label->text() : QString();
}

QLabel* StatusBar::part(int index) const {
    return index >= 0 && index < kParts ? m_parts[static_cast<size_t>(index)] : nullptr;
}

void StatusBar::setGuardStatus(GuardStatus* status) {
    m_guard = status;
    addPermanentWidget(status);
}

void StatusBar::refreshGuardStatus() {
    if (m_guard) {
        m_guard->refresh();
    }
}

QString tagCountText(int count) {
    return QStringLiteral("当前共 %1 个标签").arg(count);
}

QString lockedDictionaryText() {
    return QStringLiteral("标签数据库未打开（密码错误或未输入），标签未丢失。");
}

}  // namespace qm
