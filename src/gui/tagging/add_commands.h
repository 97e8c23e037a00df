// Giving tags to the selected objects of the shown list: the checked tags of the tag tree (the
// assign button, the floating "√", the file-list menu, their hotkeys), a typed tag (the floating
// "+" and the file-list menu; a tag the dictionary lacks becomes a new top-level tag), a
// double-clicked quick tag or tag of the tag tree; and checking a quick tag in the tag tree.
#pragma once

#include <QObject>
#include <string>

#include "core/tagging/add_tags.h"
#include "gui/browser/list_selection.h"
#include "gui/shell/window_services.h"

namespace qm {

class TagTreeController;

class AddCommands : public QObject {
    Q_OBJECT

public:
    AddCommands(const WindowServices& services, TagTreeController& tags);

    // Binds the menu entries, buttons and double-clicks.
    void bind();

    void assignCheckedTags();
    void addTypedTag();
    void addQuickTag();
    void addTreeTag();
    void checkQuickTag();

private:
    // The single-tag add of the typed, quick and tree tags.
    void addOneTag(const std::string& tag, AddSource source);
    QString quickTagText() const;

    WindowServices m_services;
    TagTreeController& m_tags;
};

}  // namespace qm
