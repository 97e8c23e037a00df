// File-type icons chosen from names alone. Guessing a type from a file's contents blocks for
// good on a FIFO or on files such as /proc/kmsg, so neither the folder tree nor the file list
// ever opens a file to pick its icon.
#pragma once

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QMutex>

namespace qm {

class NameIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The icon of a file of this name (its extension decides), or of a folder.
    QIcon iconForName(const QString& name, bool folder) const;

private:
    QIcon standardIconLocked(IconType type) const;

    mutable QMutex m_mutex;  // file system models ask from their gatherer threads
    mutable QHash<QString, QIcon> m_byMimeType;
    mutable QHash<int, QIcon> m_standard;
};

// One provider for every file system model, alive until the process ends, since the models'
// gatherer threads may still ask it while the models are being destroyed.
NameIconProvider& sharedNameIconProvider();

}  // namespace qm
