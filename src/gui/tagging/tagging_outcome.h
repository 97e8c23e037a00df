// How a tagging command ends in the window: its refusals in the boxes the window uses for them,
// the rows, marks and current tags box updated from what the core reports, and the objects
// whose write failed named with the reason, so that nothing is shown as done that was not.
#pragma once

#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "core/store/object_result.h"
#include "core/tagging/refusal.h"
#include "core/tagging/tagging_result.h"
#include "gui/browser/list_selection.h"

namespace qm {

class WindowServices;
class TagStore;

// A mixed selection closes itself after two seconds; every other refusal waits for OK.
void showRefusal(const WindowServices& services, const Refusal& refusal);
void showRefusal(const WindowServices& services, Refusal::Reason reason);

// The current tags box lists the elements of a tidy record, kind marker first.
void fillCurrentTags(const WindowServices& services, const std::string& tidy);

// Tells the user which objects kept their old data and why; false when none failed.
bool reportFailures(const WindowServices& services, const std::vector<TaggingResult>& results);

using TaggingWork =
    std::function<Guarded<std::vector<TaggingResult>>(TagStore&, const BatchOptions&)>;
// Runs on the user-interface thread once the rows are updated, with every object's result.
using TaggingDone = std::function<void(const std::vector<TaggingResult>&)>;

// Runs `work` on the selected objects and updates their rows. With the wait window the work
// runs as a job on a worker (the window stays responsive and the stop button ends it between
// objects); without, it runs at once. A refusal is shown and nothing else happens. Nothing runs
// while another job does.
void runTagging(const WindowServices& services, const ListSelection& rows, bool withWaitWindow,
                TaggingWork work, TaggingDone done = {});

}  // namespace qm
