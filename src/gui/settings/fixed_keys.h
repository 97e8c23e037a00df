// The keys the program names itself, beside the configurable ones: those in the tooltips of the
// main window's buttons and those listed on the settings page "按键". Each is bound exactly as
// shown (every modifier counts); the keys of that page that have a "启用" box are bound only
// while the box is ticked.
#pragma once

#include <QKeyCombination>
#include <vector>

namespace qm {

struct FixedKey {
    enum class Command {
        Action,         // an action of the key bindings (an index into keys::kActionNames)
        QuickTag,       // add the quick tag of row `argument` to the selected objects
        SearchFiles,    // search the current folder for files by the checked tags
        SearchFolders,  // the same for folders
    };
    QKeyCombination key;
    Command command;
    int argument = 0;
    int enableFlag = -1;  // index into config::kKeyEnableNames; -1: always bound
};

const std::vector<FixedKey>& fixedKeys();

}  // namespace qm
