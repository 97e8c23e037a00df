#include "viewer/viewer_startup.h"

#include <QCursor>
#include <QDebug>
#include <QFile>
#include <QWidget>
#include <iostream>

#include "core/platform/processes.h"
#include "gui/shell/error_text.h"
#include "gui/widgets/window_placement.h"

namespace qm::peek {

void endOtherInstances(const std::filesystem::path& program) {
    qm::endOtherInstances(program.filename().string());
}

void placeNearPointer(QWidget& window) {
    placeOnPointerScreen(window, QCursor::pos() + QPoint(100, 0));
}

IntegrationOutcome registerEntries(const std::filesystem::path& program) {
    auto outcome = installFileManagerEntries(program, integrationFoldersFromEnvironment());
    for (const auto& error : outcome.errors) {
        // Nobody is to be interrupted for this; the entries are written again at the next start.
        qWarning().noquote() << "file-manager entry not written:" << errorText(error);
    }
    return outcome;
}

int unregisterEntries(const std::filesystem::path& program) {
    auto outcome = uninstallFileManagerEntries(program, integrationFoldersFromEnvironment());
    for (const auto& path : outcome.removed) {
        std::cout << "removed " << path.string() << "\n";
    }
    for (const auto& path : outcome.written) {
        std::cout << "took Quillpeek's actions out of " << path.string() << "\n";
    }
    for (const auto& error : outcome.errors) {
        std::cerr << describe(error) << "\n";
    }
    return outcome.errors.empty() ? 0 : 3;
}

QString registrationNotice(const IntegrationOutcome& outcome) {
    if (!outcome.errors.empty()) {
        return QStringLiteral("部分文件管理器右键菜单项未能写入：") +
               errorText(outcome.errors.front());
    }
    return QStringLiteral(
        "已为当前用户登记文件管理器右键菜单项"
        "（Dolphin、Nautilus、Nemo、Thunar）。");
}

}  // namespace qm::peek
