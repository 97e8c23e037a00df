#include "gui/browser/file_manager_folder.h"

#include <QFileInfo>

namespace qm {

namespace {

bool opensPath(QChar c) {
    return c.isSpace() || QStringLiteral("([{\"'“‘「<:：").contains(c);
}

bool closesPath(QChar c) {
    return c.isSpace() || QStringLiteral(")]}\"'”’」>").contains(c);
}

// The longest candidate that starts at `start` and is a folder, or empty.
QString longestFolderFrom(const QString& title, qsizetype start, const IsFolder& isFolder) {
    for (qsizetype end = title.size(); end > start; --end) {
        if (end < title.size() && !closesPath(title[end])) {
            continue;
        }
        const QString candidate = title.mid(start, end - start);
        if (isFolder(candidate)) {
            return candidate;
        }
    }
    return {};
}

}  // namespace

bool isFileManagerWindow(const DesktopWindow& window) {
    static const QStringList known{
        QStringLiteral("thunar"),     QStringLiteral("nemo"),
        QStringLiteral("dolphin"),    QStringLiteral("pcmanfm"),
        QStringLiteral("pcmanfm-qt"), QStringLiteral("caja"),
        QStringLiteral("nautilus"),   QStringLiteral("org.gnome.nautilus")};
    for (const QString& name : window.classes) {
        if (known.contains(name.toLower())) {
            return true;
        }
    }
    return false;
}

QString folderInTitle(const QString& title, const IsFolder& isFolder) {
    QString best;
    for (qsizetype start = title.indexOf(QLatin1Char('/')); start >= 0;
         start = title.indexOf(QLatin1Char('/'), start + 1)) {
        if (start > 0 && !opensPath(title[start - 1])) {
            continue;
        }
        const QString found = longestFolderFrom(title, start, isFolder);
        if (found.size() > best.size()) {
            best = found;
        }
    }
    return best;
}

QString fileManagerFolder(const std::vector<DesktopWindow>& recentFirst, const IsFolder& isFolder) {
    for (const DesktopWindow& window : recentFirst) {
        if (isFileManagerWindow(window)) {
            return folderInTitle(window.title, isFolder);
        }
    }
    return {};
}

bool isExistingFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

}  // namespace qm
