// The main window's status bar: five text parts numbered from 0 (current folder, tag count,
// job and list messages, size and time of the selected row).
#pragma once

#include <QPointer>
#include <QStatusBar>
#include <array>

class QLabel;

namespace qm {

class GuardStatus;

class StatusBar : public QStatusBar {
    Q_OBJECT

public:
    static constexpr int kParts = 5;

    explicit StatusBar(QWidget* parent = nullptr);

    void setPartText(int part, const QString& text);
    QString partText(int part) const;
    QLabel* part(int part) const;

    // The guard's word at the right end, once the program installs one (installGuardStatus).
    void setGuardStatus(GuardStatus* status);
    // Asks the guard again after a change; nothing when no word is installed.
    void refreshGuardStatus();

private:
    std::array<QLabel*, kParts> m_parts{};
    QPointer<GuardStatus> m_guard;
};

// Part 1's text: "当前共 " N " 个标签".
QString tagCountText(int count);
// Part 1's text while the tag dictionary could not be opened.
QString lockedDictionaryText();

}  // namespace qm
