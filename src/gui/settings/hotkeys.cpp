#include "gui/settings/hotkeys.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "core/settings/config_keys.h"
#include "gui/settings/virtual_keys.h"
#include "gui/shell/control_names.h"
#include "gui/shell/menu_registry.h"
#include "gui/shell/window_services.h"
#include "gui/views/quick_tag_list.h"

namespace qm {

namespace {

// What carries each action when no command was registered: a button of the main window or a
// menu entry id, in the order of keys::kActionNames.
struct Carrier {
    const QString* button;
    const char* menuId;
};

const Carrier kCarriers[keys::kActionCount] = {
    {&ui::kSearchButton, nullptr},    {&ui::kAssignButton, nullptr},
    {&ui::kFloatTagButton, nullptr},  {nullptr, "file.removeTags"},
    {&ui::kSyncButton, nullptr},      {&ui::kUpButton, nullptr},
    {nullptr, "folder.addTagsBelow"}, {nullptr, "folder.clearTagsBelow"},
    {nullptr, "tagTree.edit"},        {nullptr, "file.renameByTags"},
};

bool isTextEntry(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
        return !line->isReadOnly();
    }
    if (const auto* text = qobject_cast<const QTextEdit*>(widget)) {
        return !text->isReadOnly();
    }
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget)) {
        return !plain->isReadOnly();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
        return combo->isEditable();
    }
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

// A "启用" box of the page "按键" left unticked, or never ticked, leaves its key unbound.
bool isEnabled(const Config& config, int flag) {
    const config::Key key{config::kKeyEnableSection, config::kKeyEnableNames[flag], "0"};
    return config.read(key) == "1";
}

constexpr Qt::KeyboardModifiers kComboModifiers =
    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

Hotkeys::Hotkeys(const WindowServices& services)
    : QObject(&services.window()), m_services(services) {}

void Hotkeys::load() {
    m_bindings = keys::loadBindings(m_services.config());
    loadFixedKeys();
    if (!m_loaded) {
        qApp->installEventFilter(this);
        m_loaded = true;
    }
}

void Hotkeys::loadFixedKeys() {
    m_fixed.clear();
    for (const FixedKey& fixed : fixedKeys()) {
        if (fixed.enableFlag < 0 || isEnabled(m_services.config(), fixed.enableFlag)) {
            m_fixed.push_back(fixed);
        }
    }
}

void Hotkeys::registerCommand(int action, std::function<void()> command) {
    m_commands.insert(action, std::move(command));
}

bool Hotkeys::canRun(int action) const {
    if (m_commands.contains(action)) {
        return true;
    }
    const Carrier& carrier = kCarriers[action];
    if (carrier.button) {
        const QWidget* button = m_services.controls().widget(*carrier.button);
        return button && button->isEnabled();
    }
    const QAction* entry = m_services.menus().entry(QLatin1String(carrier.menuId));
    return entry && entry->isEnabled();
}

bool Hotkeys::run(int action) {
    if (action < 0 || action >= keys::kActionCount || !canRun(action)) {
        return false;
    }
    if (auto command = m_commands.value(action)) {
        command();
        return true;
    }
    const Carrier& carrier = kCarriers[action];
    if (carrier.button) {
        m_services.controls().get<QAbstractButton>(*carrier.button)->click();
    } else {
        m_services.menus().entry(QLatin1String(carrier.menuId))->trigger();
    }
    return true;
}

// The main window and every control in it; other windows (dialogs, the settings window) are not
// watched.
bool Hotkeys::isWatched(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->window() == &m_services.window();
}

const keys::KeyBinding* Hotkeys::bindingFor(const QKeyEvent& event) const {
    const int key = virtualKeyOf(event);
    for (const keys::KeyBinding& binding : m_bindings) {
        if (key != 0 && binding.keyCode == key &&
            keys::modifiersPass(binding.modifiers, bindingModifiersOf(event.modifiers())) &&
            canRun(binding.action)) {
            return &binding;
        }
    }
    return nullptr;
}

bool Hotkeys::typesInto(QObject* receiver, const QKeyEvent& event,
                        const keys::KeyBinding& binding) const {
    const int held = bindingModifiersOf(event.modifiers());
    const bool typing = !event.text().isEmpty() && event.text().at(0).isPrint() &&
                        (held & (keys::kCtrl | keys::kAlt)) == 0;
    return binding.modifiers == 0 && typing && isTextEntry(qobject_cast<QWidget*>(receiver));
}

const FixedKey* Hotkeys::fixedKeyFor(const QKeyEvent& event) const {
    const Qt::KeyboardModifiers held = event.modifiers() & kComboModifiers;
    for (const FixedKey& fixed : m_fixed) {
        if (fixed.key.key() == event.key() && fixed.key.keyboardModifiers() == held &&
            canRunFixed(fixed)) {
            return &fixed;
        }
    }
    return nullptr;
}

bool Hotkeys::canRunFixed(const FixedKey& key) const {
    switch (key.command) {
        case FixedKey::Command::Action:
            return canRun(key.argument);
        case FixedKey::Command::QuickTag:
            return m_services.quickTags()->item(key.argument) != nullptr;
        case FixedKey::Command::SearchFiles:
        case FixedKey::Command::SearchFolders:
            return m_services.controls().widget(ui::kSearchButton)->isEnabled();
    }
    return false;
}

void Hotkeys::runFixed(const FixedKey& key) {
    if (!canRunFixed(key)) {
        return;  // the state changed between the key press and now
    }
    switch (key.command) {
        case FixedKey::Command::Action:
            run(key.argument);
            break;
        case FixedKey::Command::QuickTag:
            runQuickTag(key.argument);
            break;
        case FixedKey::Command::SearchFiles:
        case FixedKey::Command::SearchFolders:
            searchCurrentFolderFor(key.command == FixedKey::Command::SearchFiles);
            break;
    }
}

// What a double-click on that quick tag does.
void Hotkeys::runQuickTag(int row) {
    QuickTagList* list = m_services.quickTags();
    QListWidgetItem* item = list->item(row);
    list->setCurrentItem(item);
    Q_EMIT list->itemDoubleClicked(item);
}

// The search options are set as the user would set them by hand, so the window shows what was
// searched.
void Hotkeys::searchCurrentFolderFor(bool files) {
    const ControlSet& controls = m_services.controls();
    controls.get<QAbstractButton>(ui::kCurrentPathRadio)->setChecked(true);
    controls.get<QAbstractButton>(ui::kFilesCheck)->setChecked(files);
    controls.get<QAbstractButton>(ui::kFoldersCheck)->setChecked(!files);
    controls.get<QAbstractButton>(ui::kSearchButton)->click();
}

std::function<void()> Hotkeys::commandFor(QObject* receiver, const QKeyEvent& event) {
    if (const keys::KeyBinding* binding = bindingFor(event);
        binding && !typesInto(receiver, event, *binding)) {
        const int action = binding->action;
        return [this, action] { run(action); };
    }
    if (const FixedKey* fixed = fixedKeyFor(event)) {
        return [this, key = *fixed] { runFixed(key); };
    }
    return {};
}

bool Hotkeys::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::KeyPress;
    const bool overrideAsked = event->type() == QEvent::ShortcutOverride;
    if ((!press && !overrideAsked) || !isWatched(watched)) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    std::function<void()> command = commandFor(watched, *key);
    if (!command) {
        return false;
    }
    if (overrideAsked) {
        key->accept();  // the key press comes to us rather than to a shortcut
        return true;
    }
    // Run after the key press is fully handled, as the command may open windows.
    QMetaObject::invokeMethod(this, std::move(command), Qt::QueuedConnection);
    return true;
}

}  // namespace qm
