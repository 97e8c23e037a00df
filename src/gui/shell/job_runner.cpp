#include "gui/shell/job_runner.h"

#include <QAction>
#include <QWidget>

#include "core/platform/thread_priority.h"
#include "gui/shell/job_progress.h"
#include "gui/shell/wait_window.h"

namespace qm {

void JobContext::appendWaitText(const QString& text) {
    m_wait.appendText(text);
}

JobRunner::JobRunner(WaitWindowHost& wait, QObject* parent)
    : QObject(parent), m_wait(wait), m_progress(new JobProgress(this)) {
    connect(&m_wait, &WaitWindowHost::stopRequested, this, &JobRunner::requestStop);
    connect(m_progress, &JobProgress::changed, &m_wait, &WaitWindowHost::showProgress);
}

void JobRunner::requestStop() {
    if (m_busy && m_worker.joinable()) {
        m_stopped = true;
        m_worker.request_stop();
    }
}

JobRunner::~JobRunner() {
    stopAndWait();
}

void JobRunner::addConflicting(QAction* action) {
    m_actions.append(action);
}

void JobRunner::addConflicting(QWidget* widget) {
    m_widgets.append(widget);
}

bool JobRunner::start(JobKind kind, const QString& waitText, Work work, Finished finished) {
    if (m_busy) {
        return false;
    }
    if (m_worker.joinable()) {
        m_worker.join();  // the previous job's thread has ended; collect it
    }
    m_finished = std::move(finished);
    m_stopped = false;
    m_progress->reset();
    setBusy(kind, true);
    m_wait.show(waitText);
    m_worker = std::jthread([this, work = std::move(work)](std::stop_token stop) {
        yieldToInterface();
        JobContext context(stop, m_wait, *m_progress);
        Result<void> result = work(context);
        QMetaObject::invokeMethod(
            this, [this, result] { finish(result); }, Qt::QueuedConnection);
    });
    return true;
}

void JobRunner::stopAndWait() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void JobRunner::finish(const Result<void>& result) {
    if (m_worker.joinable()) {
        m_worker.join();
    }
    m_wait.close();
    setBusy(m_kind, false);
    Finished finished = std::move(m_finished);
    m_finished = {};
    if (finished) {
        finished(result);
    }
}

void JobRunner::setBusy(JobKind kind, bool busy) {
    m_kind = kind;
    m_busy = busy;
    if (busy) {
        m_actionsWereEnabled.clear();
        m_widgetsWereEnabled.clear();
        for (const auto& action : std::as_const(m_actions)) {
            m_actionsWereEnabled.append(action && action->isEnabled());
            if (action) {
                action->setEnabled(false);
            }
        }
        for (const auto& widget : std::as_const(m_widgets)) {
            m_widgetsWereEnabled.append(widget && widget->isEnabled());
            if (widget) {
                widget->setEnabled(false);
            }
        }
    } else {
        for (qsizetype i = 0; i < m_actions.size(); ++i) {
            if (m_actions[i] && i < m_actionsWereEnabled.size()) {
                m_actions[i]->setEnabled(m_actionsWereEnabled[i]);
            }
        }
        for (qsizetype i = 0; i < m_widgets.size(); ++i) {
            if (m_widgets[i] && i < m_widgetsWereEnabled.size()) {
                m_widgets[i]->setEnabled(m_widgetsWereEnabled[i]);
            }
        }
    }
    Q_EMIT busyChanged(busy);
}

}  // namespace qm
