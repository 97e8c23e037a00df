#include "gui/shell/job_progress.h"

#include <QMetaObject>

namespace qm {

JobProgress::JobProgress(QObject* parent) : QObject(parent) {
    m_later.setSingleShot(true);
    connect(&m_later, &QTimer::timeout, this, &JobProgress::publish);
}

void JobProgress::reset() {
    m_later.stop();
    m_done = 0;
    m_failed = 0;
    m_folders = 0;
    {
        std::lock_guard lock(m_mutex);
        m_folder.clear();
    }
    m_lastShown.invalidate();
}

void JobProgress::objectDone(bool failed) {
    ++m_done;
    if (failed) {
        ++m_failed;
    }
    notify();
}

void JobProgress::objectFailed() {
    ++m_failed;
    notify();
}

void JobProgress::enterFolder(const std::string& folder) {
    {
        std::lock_guard lock(m_mutex);
        if (m_folder == folder) {
            return;
        }
        m_folder = folder;
    }
    notify();
}

void JobProgress::setWalked(std::uint64_t folders, std::uint64_t files) {
    m_folders = folders;
    m_done = files;
    notify();
}

ProgressSnapshot JobProgress::snapshot() const {
    ProgressSnapshot snapshot{m_done.load(), m_failed.load(), m_folders.load(), {}};
    std::lock_guard lock(m_mutex);
    snapshot.folder = QString::fromStdString(m_folder);
    return snapshot;
}

// At most one call waits in the queue: a worker that finds one posted leaves it to carry the
// newer counts, since it reads them only when it runs.
void JobProgress::notify() {
    if (m_posted.exchange(true)) {
        return;
    }
    QMetaObject::invokeMethod(this, &JobProgress::publish, Qt::QueuedConnection);
}

// Shown now when the last showing is old enough, else once the interval is over, so the last
// counts before a pause are always on screen.
void JobProgress::publish() {
    m_posted = false;
    if (m_lastShown.isValid() && m_lastShown.elapsed() < kIntervalMs) {
        if (!m_later.isActive()) {
            m_later.start(kIntervalMs - static_cast<int>(m_lastShown.elapsed()));
        }
        return;
    }
    m_later.stop();
    m_lastShown.start();
    Q_EMIT changed(snapshot());
}

QString JobProgress::countText(const ProgressSnapshot& snapshot) {
    if (snapshot.isEmpty()) {
        return {};
    }
    const QString done = snapshot.folders > 0
                             ? QStringLiteral("已查找 %1 个文件夹、%2 个文件")
                                   .arg(snapshot.folders)
                                   .arg(snapshot.done)
                             : QStringLiteral("已处理 %1 个对象").arg(snapshot.done);
    return done + QStringLiteral("，失败 %1 个").arg(snapshot.failed);
}

QString JobProgress::folderText(const ProgressSnapshot& snapshot) {
    return snapshot.folder.isEmpty() ? QString() : QStringLiteral("当前文件夹：") + snapshot.folder;
}

}  // namespace qm
