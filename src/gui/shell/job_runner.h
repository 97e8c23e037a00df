// Runs one long job at a time on a worker thread while the wait window is open and the
// commands that would conflict with it are disabled; the window stays responsive. A second job is
// refused while one runs. The wait window's stop button asks the running job to stop at its next
// object.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <stop_token>
#include <thread>

#include "core/platform/error.h"

class QAction;
class QWidget;

namespace qm {

class JobProgress;
class WaitWindowHost;

enum class JobKind { Walk, DiskJob };

// What a job may use from its worker thread.
class JobContext {
public:
    JobContext(std::stop_token stop, WaitWindowHost& wait, JobProgress& progress)
        : m_stop(std::move(stop)), m_wait(wait), m_progress(progress) {}

    std::stop_token stopToken() const { return m_stop; }
    bool stopRequested() const { return m_stop.stop_requested(); }
    // Appends a line to the wait window (queued to the user-interface thread).
    void appendWaitText(const QString& text);
    // The counts and folder the wait window shows (safe from any thread).
    JobProgress& progress() { return m_progress; }

private:
    std::stop_token m_stop;
    WaitWindowHost& m_wait;
    JobProgress& m_progress;
};

class JobRunner : public QObject {
    Q_OBJECT

public:
    // The work reports failure by its result, never by throwing.
    using Work = std::function<Result<void>(JobContext&)>;
    // Runs on the user-interface thread after the work, with the work's result.
    using Finished = std::function<void(const Result<void>& result)>;

    explicit JobRunner(WaitWindowHost& wait, QObject* parent = nullptr);
    ~JobRunner() override;

    // Commands disabled while any job runs (their earlier enabled state comes back after).
    void addConflicting(QAction* action);
    void addConflicting(QWidget* widget);

    bool isBusy() const { return m_busy; }
    // The running job's counts (the last job's once it has ended).
    JobProgress& progress() const { return *m_progress; }
    // Whether the user stopped the job now ending (valid inside its Finished callback).
    bool wasStopped() const { return m_stopped; }
    // Asks the running job to stop at its next check, without waiting (the stop button).
    void requestStop();

    // Starts `work` on a worker thread with the wait window showing `waitText`. Returns false,
    // doing nothing, when a job is already running.
    bool start(JobKind kind, const QString& waitText, Work work, Finished finished = {});

    // Asks the running job to stop at its next check and waits for its thread; used when the
    // window closes.
    void stopAndWait();

Q_SIGNALS:
    void busyChanged(bool busy);

private:
    void setBusy(JobKind kind, bool busy);
    void finish(const Result<void>& result);

    WaitWindowHost& m_wait;
    JobProgress* m_progress;
    QList<QPointer<QAction>> m_actions;
    QList<QPointer<QWidget>> m_widgets;
    QList<bool> m_actionsWereEnabled;
    QList<bool> m_widgetsWereEnabled;
    std::jthread m_worker;
    Finished m_finished;
    JobKind m_kind = JobKind::Walk;
    bool m_busy = false;
    bool m_stopped = false;
};

}  // namespace qm
