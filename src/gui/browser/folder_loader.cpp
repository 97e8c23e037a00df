#include "gui/browser/folder_loader.h"

#include <QMetaObject>
#include <chrono>

#include "core/platform/thread_priority.h"
#include "gui/browser/folder_listing.h"
#include "gui/shell/app_state.h"
#include "gui/views/object_row_model.h"

namespace qm {

namespace {

// Small enough that inserting one batch never takes the window long.
constexpr std::size_t kBatchRows = 500;

}  // namespace

FolderLoader::FolderLoader(AppState& state, ObjectRowModel& model, QObject* parent)
    : QObject(parent), m_state(state), m_model(model) {}

FolderLoader::~FolderLoader() {
    stopWorker();
}

void FolderLoader::stopWorker() {
    if (m_worker.joinable()) {
        m_worker.request_stop();
        m_worker.join();
    }
}

void FolderLoader::cancel() {
    stopWorker();
    ++m_generation;
    m_loading = false;
    m_model.clear();
}

void FolderLoader::start(const QString& folder) {
    cancel();
    m_folder = folder;
    m_loading = true;
    const quint64 generation = m_generation;
    const std::string path = folder.toStdString();
    m_pending = std::make_shared<std::atomic<int>>(0);
    auto pending = m_pending;
    m_worker = std::jthread([this, generation, path, pending](std::stop_token stop) {
        yieldToInterface();
        auto send = [this, generation, pending, &stop](std::vector<ObjectRow>&& rows, bool last) {
            while (pending->load() >= 2 && !stop.stop_requested()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ++*pending;
            QMetaObject::invokeMethod(
                this,
                [this, generation, batch = std::move(rows), last]() mutable {
                    deliver(generation, std::move(batch), last);
                },
                Qt::QueuedConnection);
        };
        listFolderRows(
            m_state.streams(), m_state.files(), path,
            [&send](std::vector<ObjectRow>&& rows) { send(std::move(rows), false); }, kBatchRows,
            stop);
        if (!stop.stop_requested()) {
            send({}, true);
        }
    });
}

void FolderLoader::deliver(quint64 generation, std::vector<ObjectRow> rows, bool last) {
    if (generation != m_generation) {
        return;  // a batch of an abandoned listing
    }
    --*m_pending;
    m_model.appendRows(std::move(rows));
    if (last) {
        m_loading = false;
        Q_EMIT finished(m_folder, m_model.rowCount());
    }
}

}  // namespace qm
