#include "gui/tagging/tagging_outcome.h"

#include <QListWidget>
#include <memory>
#include <optional>

#include "core/store/tag_store.h"
#include "gui/browser/object_texts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/job_result.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/refusal_text.h"
#include "gui/shell/store_job.h"
#include "gui/shell/window_services.h"

namespace qm {

namespace {

constexpr int kMixedSelectionMs = 2000;

using Outcome = Guarded<std::vector<TaggingResult>>;

// Each result whose object's data changed goes into its row (tags column and row mark); an
// object that kept its old data keeps its old row.
void showInRows(const WindowServices& services, ShownList list,
                const std::vector<TaggingResult>& results) {
    RowUpdates rows(services, list);
    for (const TaggingResult& result : results) {
        if (result.changed) {
            rows.setRecord(result.path, QString::fromStdString(result.rowText), result.marked);
        }
    }
}

void finishTagging(const WindowServices& services, ShownList list, const Outcome& outcome,
                   bool stopped, const TaggingDone& done) {
    if (!outcome) {
        showRefusal(services, outcome.error());
        return;
    }
    showInRows(services, list, *outcome);
    if (done) {
        done(*outcome);
    }
    if (!reportFailures(services, *outcome) && stopped) {
        std::size_t changed = 0;
        for (const auto& result : *outcome) {
            changed += result.changed ? 1 : 0;
        }
        services.dialogs().inform(&services.window(), common_text::infoTitle(),
                                  stoppedText(outcome->size(), changed));
    }
}

}  // namespace

void showRefusal(const WindowServices& services, const Refusal& refusal) {
    const QString text = refusalSentence(refusal.reason);
    if (refusal.reason == Refusal::Reason::MixedSelection) {
        services.dialogs().timedMessage(
            &services.window(),
            {common_text::errorTitle(), text, MessageIcon::Error, MessageButtons::Ok},
            kMixedSelectionMs);
        return;
    }
    services.dialogs().refuse(&services.window(), QString(), text);
}

void showRefusal(const WindowServices& services, Refusal::Reason reason) {
    showRefusal(services, Refusal{reason});
}

void fillCurrentTags(const WindowServices& services, const std::string& tidy) {
    QListWidget* box = services.currentTags();
    box->clear();
    box->addItems(recordLines(QString::fromStdString(tidy)));
}

bool reportFailures(const WindowServices& services, const std::vector<TaggingResult>& results) {
    return reportFailedObjects(services, std::vector<ObjectResult>(results.begin(), results.end()));
}

void runTagging(const WindowServices& services, const ListSelection& rows, bool withWaitWindow,
                TaggingWork work, TaggingDone done) {
    if (services.jobs().isBusy()) {
        return;  // a running job may be writing the same objects; its commands wait for it
    }
    AppState& state = services.state();
    const ShownList list = rows.list;
    if (!withWaitWindow) {
        TagStore store(state.streams(), state.files());
        finishTagging(services, list, work(store, BatchOptions{}), false, done);
        return;
    }
    startStoreJob<Outcome>(
        services, std::move(work), [services, list, done = std::move(done)](Outcome& outcome) {
            finishTagging(services, list, outcome, services.jobs().wasStopped(), done);
        });
}

}  // namespace qm
