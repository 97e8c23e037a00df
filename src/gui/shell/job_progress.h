// What the wait window tells about a running job besides its text: how many objects are done,
// how many failed and which folder is being worked on. Workers count from any thread; the counts
// reach the window through one queued call at a time, at most ten times a second, so a job over a
// million files neither floods the event queue nor leaves the window showing stale numbers.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace qm {

struct ProgressSnapshot {
    std::uint64_t done = 0;     // objects handled, failed ones included
    std::uint64_t failed = 0;   // objects whose work failed
    std::uint64_t folders = 0;  // folders read (walks that report folders only)
    QString folder;             // the folder being worked on; empty while unknown

    bool isEmpty() const { return done == 0 && failed == 0 && folders == 0 && folder.isEmpty(); }
};

class JobProgress : public QObject {
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 100;

    explicit JobProgress(QObject* parent = nullptr);

    // User-interface thread, before a job starts: everything back to zero.
    void reset();

    // Any thread.
    void objectDone(bool failed);
    // A failure reported apart from the object's count.
    void objectFailed();
    void enterFolder(const std::string& folder);
    // Totals of a walk that counts by itself (folders and files read so far).
    void setWalked(std::uint64_t folders, std::uint64_t files);

    ProgressSnapshot snapshot() const;

    // The text the wait window shows for a snapshot; empty for an empty one.
    static QString countText(const ProgressSnapshot& snapshot);
    static QString folderText(const ProgressSnapshot& snapshot);

Q_SIGNALS:
    // User-interface thread, throttled.
    void changed(const ProgressSnapshot& snapshot);

private:
    void notify();
    void publish();

    std::atomic<std::uint64_t> m_done = 0;
    std::atomic<std::uint64_t> m_failed = 0;
    std::atomic<std::uint64_t> m_folders = 0;
    std::atomic<bool> m_posted = false;
    mutable std::mutex m_mutex;
    std::string m_folder;  // guarded by m_mutex
    QElapsedTimer m_lastShown;
    QTimer m_later;
};

}  // namespace qm
