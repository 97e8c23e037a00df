#include "gui/browser/object_texts.h"

#include <QFileInfo>
#include <QLocale>

#include "core/search/result_row.h"

namespace qm {

QString sizeTextOf(qint64 bytes) {
    if (bytes <= 0) {
        return QStringLiteral("0");
    }
    if (bytes < 1024) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    return QLocale::c().formattedDataSize(bytes, 2, QLocale::DataSizeTraditionalFormat);
}

QString sizeText(const QString& path) {
    const QFileInfo info(path);
    return sizeTextOf(info.isFile() ? info.size() : 0);
}

QString modifiedText(const QString& path) {
    const auto time = lastWriteTime(path.toStdString());
    return time ? QString::fromStdString(timeText(*time)) : QString();
}

QStringList recordLines(const QString& record) {
    QStringList lines;
    for (const QString& element : record.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        if (!lines.contains(element)) {
            lines.append(element);
        }
    }
    return lines;
}

}  // namespace qm
