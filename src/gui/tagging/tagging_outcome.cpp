#include "gui/tagging/tagging_outcome.h"

#include <QListWidget>
#include <memory>
#include <optional>

#include "core/store/tag_store.h"
#include "gui/browser/object_texts.h"
#include "gui/dialogs/dialogs.h"
#include "gui/maintenance/outcome_text.h"
#include "gui/search/job_result.h"
#include "gui/shell/app_state.h"
#include "gui/shell/common_texts.h"
#include "gui/shell/job_runner.h"
#include "gui/shell/main_window.h"
#include "gui/shell/refusal_text.h"
#include "gui/shell/store_job.h"

namespace qm {

namespace {

constexpr int kMixedSelectionMs = 2000;

using Outcome = Guarded<std::vector<TaggingResult>>;

void finishTagging(MainWindow& window, ShownList list, const Outcome& outcome, bool stopped,
                   const TaggingDone& done) {
    if (!outcome) {
        showRefusal(window, outcome.error());
        return;
    }
    applyToRows(window, list, *outcome);
    if (done) {
        done(*outcome);
    }
    if (!reportFailures(window, *outcome) && stopped) {
        std::size_t changed = 0;
        for (const auto& result : *outcome) {
            changed += result.changed ? 1 : 0;
        }
        window.dialogs().inform(&window, common_text::infoTitle(),
                                stoppedText(outcome->size(), changed));
    }
}

}  // namespace

void showRefusal(MainWindow& window, const Refusal& refusal) {
    const QString text = refusalSentence(refusal.reason);
    if (refusal.reason == Refusal::Reason::MixedSelection) {
        window.dialogs().timedMessage(
            &window, {common_text::errorTitle(), text, MessageIcon::Error, MessageButtons::Ok},
            kMixedSelectionMs);
        return;
    }
    window.dialogs().refuse(&window, QString(), text);
}

void showRefusal(MainWindow& window, Refusal::Reason reason) {
    showRefusal(window, Refusal{reason});
}

void fillCurrentTags(MainWindow& window, const std::string& tidy) {
    QListWidget* box = window.currentTags();
    box->clear();
    box->addItems(recordLines(QString::fromStdString(tidy)));
}

bool reportFailures(MainWindow& window, const std::vector<TaggingResult>& results) {
    return reportFailedObjects(window, std::vector<ObjectResult>(results.begin(), results.end()));
}

void runTagging(MainWindow& window, const ListRows& rows, bool withWaitWindow, TaggingWork work,
                TaggingDone done) {
    if (window.jobs().isBusy()) {
        return;  // a running job may be writing the same objects; its commands wait for it
    }
    AppState& state = window.state();
    const ShownList list = rows.list;
    if (!withWaitWindow) {
        TagStore store(state.streams(), state.files());
        finishTagging(window, list, work(store, BatchOptions{}), false, done);
        return;
    }
    startStoreJob<Outcome>(
        window, std::move(work), [&window, list, done = std::move(done)](Outcome& outcome) {
            finishTagging(window, list, outcome, window.jobs().wasStopped(), done);
        });
}

}  // namespace qm
