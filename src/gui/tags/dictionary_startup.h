// The tag dictionary's part in the program's start and end: created on the first run, opened
// (asking for its password when it is sealed), shown in the tag tree, closed with the window.
#pragma once

#include <QStandardItemModel>

#include <memory>

#include "core/dictionary/tag_dictionary.h"

namespace qm {

class AppState;
class Dialogs;
class MainWindow;

class DictionaryStartup {
public:
    DictionaryStartup(AppState& state, Dialogs& dialogs);

    // Sets the window's start-up hooks for the dictionary; call before MainWindow::startUp().
    void install(MainWindow& window);

    TagDictionary& dictionary() { return *m_dictionary; }
    QStandardItemModel& treeModel() { return m_model; }

private:
    void open(MainWindow& window);
    void fill(MainWindow& window);

    Dialogs& m_dialogs;
    std::unique_ptr<TagDictionary> m_dictionary;
    QStandardItemModel m_model;
    std::string m_password;  // held from start-up until the program ends
};

}  // namespace qm
