#include "gui/browser/path_sync.h"

#include <QFileInfo>
#include <QStringList>

#include "gui/browser/desktop_windows.h"
#include "gui/browser/file_manager_folder.h"

namespace qm {

// A file manager's folder can be read only where its window title holds the full path (an X11
// desktop and a file manager set to show it); elsewhere nothing is read.
PathSync::PathSync(QObject* parent) : QObject(parent) {
    readFrom(makeDesktopWindows());
}

void PathSync::readFrom(std::shared_ptr<DesktopWindows> desktop) {
    source = [desktop = std::move(desktop)] {
        return fileManagerFolder(desktop->recentFirst(), isExistingFolder);
    };
}

bool PathSync::isSpecialPlaceName(const QString& text) {
    static const QStringList names{QStringLiteral("视频"), QStringLiteral("图片"),
                                   QStringLiteral("文档"), QStringLiteral("下载"),
                                   QStringLiteral("音乐"), QStringLiteral("3D对象")};
    return names.contains(text);
}

QString PathSync::read() const {
    const QString path = source ? source().trimmed() : QString();
    if (path.isEmpty() || isSpecialPlaceName(path) || !QFileInfo(path).isDir()) {
        return {};
    }
    return path;
}

QString PathSync::nothingReadText() {
    return QStringLiteral("未能读取到文件管理器当前所在的文件夹");
}

}  // namespace qm
