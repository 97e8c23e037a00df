#include "gui/views/name_icon_provider.h"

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

// Made once each: a fresh QIcon has a fresh cache key, so every paint of a row would decode
// the theme's image files again.
QIcon NameIconProvider::icon(IconType type) const {
    const QMutexLocker lock(&m_mutex);
    return standardIconLocked(type);
}

QIcon NameIconProvider::standardIconLocked(IconType type) const {
    auto found = m_standard.constFind(type);
    if (found != m_standard.constEnd()) {
        return *found;
    }
    QStyle::StandardPixmap which = QStyle::SP_FileIcon;
    switch (type) {
        case Computer:
            which = QStyle::SP_ComputerIcon;
            break;
        case Drive:
            which = QStyle::SP_DriveHDIcon;
            break;
        case Folder:
            which = QStyle::SP_DirIcon;
            break;
        default:
            break;
    }
    return *m_standard.insert(type, standardIcon(which));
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
        result = standardIconLocked(File);
    }
    m_byMimeType.insert(type.name(), result);
    return result;
}

NameIconProvider& sharedNameIconProvider() {
    static auto* provider = new NameIconProvider;  // never destroyed, see the header
    return *provider;
}

}  // namespace qm
