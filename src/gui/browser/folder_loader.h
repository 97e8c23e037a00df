// Lists a folder on a worker thread and hands the rows to the model in batches on the window's
// thread, so that even a folder of 100,000 files never holds the window up. Starting a new
// listing abandons the one under way: its late batches are dropped.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "gui/views/object_row.h"

namespace qm {

class AppState;
class ObjectRowModel;

class FolderLoader : public QObject {
    Q_OBJECT

public:
    FolderLoader(AppState& state, ObjectRowModel& model, QObject* parent = nullptr);
    ~FolderLoader() override;

    // Empties the model and starts listing `folder` into it.
    void start(const QString& folder);
    // Empties the model and abandons a listing under way.
    void cancel();
    bool isLoading() const { return m_loading; }

Q_SIGNALS:
    void finished(const QString& folder, int rows);

private:
    void deliver(quint64 generation, std::vector<ObjectRow> rows, bool last);
    void stopWorker();

    AppState& m_state;
    ObjectRowModel& m_model;
    // Batches posted but not yet taken in: the worker waits while two are pending, so posted
    // batches never pile up into one long stretch of work for the window's thread.
    std::shared_ptr<std::atomic<int>> m_pending = std::make_shared<std::atomic<int>>(0);
    std::jthread m_worker;
    quint64 m_generation = 0;
    QString m_folder;
    bool m_loading = false;
};

}  // namespace qm
