// The status bar's word on the guard: whether its user unit runs, asked at start-up and whenever
// the settings switch changes it.
#pragma once

#include <QLabel>

namespace qm {

class StatusBar;
class UserServices;

class GuardStatus : public QLabel {
    Q_OBJECT

public:
    GuardStatus(UserServices& services, QWidget* parent);

    void refresh();

private:
    UserServices& m_services;
};

// Puts the guard's word at the right end of the status bar.
GuardStatus* installGuardStatus(StatusBar& bar, UserServices& services);

inline const QString kGuardStatusName = QStringLiteral("标签_自动修复状态");

}  // namespace qm
