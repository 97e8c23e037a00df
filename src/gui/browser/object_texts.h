// The texts the browser shows about one object: the size text and the last-write time text of
// the status bar, and the elements of a record as the current tags box lists them.
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// "0" for an empty or unreadable file, "<n> B" below one kilobyte, otherwise the size in the
// largest fitting unit ("1.50 KB").
QString sizeText(const QString& path);
QString sizeTextOf(qint64 bytes);
// The last-write time as "2021-03-04 05:06:07"; empty when it cannot be read.
QString modifiedText(const QString& path);
// A record split at "+", repeats dropped (first kept), empty elements left out.
QStringList recordLines(const QString& record);

}  // namespace qm
