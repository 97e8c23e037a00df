// The configurable key bindings at work: loaded from config.ini at start-up, they watch the key
// presses of the main window and every control in it and run the bound action's command. The
// keys the program names itself (fixed_keys.h) are watched the same way; a configurable binding
// of the same combination comes first.
// Commands register by action name; an action without a registered command runs the button or
// menu entry that carries it, when that is enabled, so every command works from the keyboard as
// soon as its button or entry does. A key bound without Ctrl or Alt that types a character
// reaches an edit box that has the focus instead: bindings never keep the user from typing.
#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "core/settings/key_bindings.h"
#include "gui/settings/fixed_keys.h"
#include "gui/shell/window_services.h"

class QKeyEvent;

namespace qm {

class Hotkeys : public QObject {
    Q_OBJECT

public:
    explicit Hotkeys(const WindowServices& services);

    // Reads section 快捷键 and starts watching the keys. Run once at start-up.
    void load();
    // Binds the fixed keys whose "启用" flag is set, and unbinds the others.
    void loadFixedKeys();
    const std::vector<keys::KeyBinding>& bindings() const { return m_bindings; }
    const std::vector<FixedKey>& fixedBindings() const { return m_fixed; }

    // The command of an action (a name of keys::kActionNames); replaces the button or menu entry
    // that would run otherwise.
    void registerCommand(int action, std::function<void()> command);
    // Runs the action's command; false when it has none that can run now.
    bool run(int action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const keys::KeyBinding* bindingFor(const QKeyEvent& event) const;
    const FixedKey* fixedKeyFor(const QKeyEvent& event) const;
    // What a key press in `receiver` runs; empty when the key is not ours to take.
    std::function<void()> commandFor(QObject* receiver, const QKeyEvent& event);
    bool canRunFixed(const FixedKey& key) const;
    void runFixed(const FixedKey& key);
    void runQuickTag(int row);
    void searchCurrentFolderFor(bool files);
    bool isWatched(QObject* object) const;
    bool canRun(int action) const;
    // The key goes first to the control with the focus: an edit box there takes typed text.
    bool typesInto(QObject* receiver, const QKeyEvent& event,
                   const keys::KeyBinding& binding) const;

    WindowServices m_services;
    std::vector<keys::KeyBinding> m_bindings;
    std::vector<FixedKey> m_fixed;
    QHash<int, std::function<void()>> m_commands;
    bool m_loaded = false;
};

}  // namespace qm
