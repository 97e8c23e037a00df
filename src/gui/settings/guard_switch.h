// The guard's group on the settings page 杂项: the switch 自动修复丢失的标签 enables and starts, or
// stops and disables, the guard's user unit, and the folders it watches are kept in config.ini
// (杂项/守护文件夹; empty: the default search paths).
#pragma once

#include <QGroupBox>
#include <functional>

class QCheckBox;
class QLineEdit;

namespace qm {

class Config;
class Dialogs;
class UserServices;

class GuardSwitch : public QGroupBox {
    Q_OBJECT

public:
    // `changed` runs after the unit was switched (the status bar shows it).
    GuardSwitch(Config& config, UserServices& services, Dialogs& dialogs,
                std::function<void()> changed, QWidget* parent);

    // What opening the settings window does: the switch as the unit runs, the folders as stored.
    void fill();

private:
    void switched(bool on);
    void saveFolders();

    Config& m_config;
    UserServices& m_services;
    Dialogs& m_dialogs;
    std::function<void()> m_changed;
    QCheckBox* m_switch;
    QLineEdit* m_folders;
};

}  // namespace qm
