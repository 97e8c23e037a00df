// The whole-disk jobs of the maintenance menu: export every drive's tags and memos, reorganise
// every tag record, rename a tag everywhere. Each confirms first, runs on workers with the wait
// window open (the workers append their progress lines to it), and, for the two rewrites, is
// watched by its timer, which closes the wait window and shows the completion notice once the
// job has ended. Only one whole-disk job runs at a time, across every copy of the program.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "core/maintenance/drive_list.h"
#include "core/maintenance/maintenance_job.h"
#include "core/platform/error.h"
#include "gui/shell/window_services.h"

class QTimer;

namespace qm {

class MaintenanceCommands : public QObject {
    Q_OBJECT

public:
    using DriveSource = std::function<std::vector<Drive>()>;

    explicit MaintenanceCommands(const WindowServices& services);

    void bind();
    // The drives the jobs walk (the machine's own by default; tests give mounted images).
    void setDriveSource(DriveSource source) { m_drives = std::move(source); }

    void exportAllDrives();
    void reorganise();
    void renameTag();

    // The texts kept for the next rename.
    const QString& oldTag() const { return m_oldTag; }
    const QString& newTag() const { return m_newTag; }

private:
    using Work = std::function<Result<JobReport>(const MaintenanceContext&)>;
    // Starts a rewrite watched by `timer`; the timer's tick shows `doneText` after the job.
    void startRewrite(QTimer* timer, const QString& waitText, Work work, const QString& doneText);
    void tick(QTimer* timer);

    WindowServices m_services;
    DriveSource m_drives = currentDrives;
    QString m_oldTag;
    QString m_newTag;
    // The ended job's outcome, waiting for the timer's next tick.
    bool m_ended = false;
    std::optional<Result<JobReport>> m_outcome;
    QString m_failure;
    QString m_doneText;
};

}  // namespace qm
