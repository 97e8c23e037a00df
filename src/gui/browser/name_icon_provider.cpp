#include "gui/browser/name_icon_provider.h"

#include <QApplication>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMutexLocker>
#include <QStyle>

namespace qm {

namespace {

QIcon standardIcon(QStyle::StandardPixmap which) {
    return QApplication::style()->standardIcon(which);
}

}  // namespace

QIcon NameIconProvider::icon(IconType type) const {
    switch (type) {
        case Computer:
            return standardIcon(QStyle::SP_ComputerIcon);
        case Drive:
            return standardIcon(QStyle::SP_DriveHDIcon);
        case Folder:
            return standardIcon(QStyle::SP_DirIcon);
        default:
            return standardIcon(QStyle::SP_FileIcon);
    }
}

// Only the entry's own type (lstat) and its name are looked at.
QIcon NameIconProvider::icon(const QFileInfo& info) const {
    return iconForName(info.fileName(), info.isDir());
}

QString NameIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) {
        return QStringLiteral("文件夹");
    }
    static const QMimeDatabase database;
    return database.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension).comment();
}

QIcon NameIconProvider::iconForName(const QString& name, bool folder) const {
    if (folder) {
        return icon(Folder);
    }
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    const QMutexLocker lock(&m_mutex);
    auto found = m_byMimeType.constFind(type.name());
    if (found != m_byMimeType.constEnd()) {
        return *found;
    }
    QIcon result = QIcon::fromTheme(type.iconName());
    if (result.isNull()) {
        result = QIcon::fromTheme(type.genericIconName());
    }
    if (result.isNull()) {
        result = icon(File);
    }
    m_byMimeType.insert(type.name(), result);
    return result;
}

NameIconProvider& sharedNameIconProvider() {
    static auto* provider = new NameIconProvider;  // never destroyed, see the header
    return *provider;
}

}  // namespace qm
