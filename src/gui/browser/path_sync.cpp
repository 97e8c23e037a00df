#include "gui/browser/path_sync.h"

#include <QFileInfo>
#include <QStringList>

namespace qm {

// No desktop this program runs on offers another program's window folder in a form that can be
// read reliably (X11 window titles carry names, not paths; Wayland shows nothing), so by default
// nothing is read.
PathSync::PathSync(QObject* parent) : QObject(parent), source([] { return QString(); }) {}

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
