// The tag dictionary's part in the program's start and end: created on the first run, opened
// (asking for its password when it is sealed), shown in the tag tree, closed with the window.
// Installing it also sets up the tag tree area (TagTreeController) over the dictionary.
#pragma once

#include <QPointer>
#include <memory>

#include "core/dictionary/tag_dictionary.h"
#include "gui/tags/tag_tree_controller.h"
#include "gui/tags/tag_tree_model.h"

namespace qm {

class AppState;
class Dialogs;
class WindowServices;

class DictionaryStartup {
public:
    DictionaryStartup(AppState& state, Dialogs& dialogs, TagDatabaseOptions options = {});
    ~DictionaryStartup();
    DictionaryStartup(const DictionaryStartup&) = delete;
    DictionaryStartup& operator=(const DictionaryStartup&) = delete;

    // Sets the window's start-up hooks for the dictionary and builds the tag tree area; call
    // before MainWindow::startUp().
    void install(const WindowServices& services);

    TagDictionary& dictionary() { return *m_dictionary; }
    TagTreeModel& treeModel() { return *m_model; }
    // The tag tree area; null before install.
    TagTreeController* tagTree() const { return m_controller; }

    // The locked notice's button: asks for the password again and opens the dictionary when it
    // is right; a wrong one is said and leaves the dictionary locked.
    void unlock(const WindowServices& services);

private:
    void open(const WindowServices& services);
    // Asks for the password of a sealed dictionary; false when the user cancelled.
    bool askPassword(const WindowServices& services);
    void fill();

    Dialogs& m_dialogs;
    std::unique_ptr<TagDictionary> m_dictionary;
    std::unique_ptr<TagTreeModel> m_model;
    QPointer<TagTreeController> m_controller;
    std::string m_password;  // held from start-up until the program ends
};

}  // namespace qm
