// System-wide keys: combinations the program takes for the whole desktop, so they work whichever
// window has the focus. Where the desktop grants no such grab (Wayland, no X11) every grab is
// Unavailable and the caller keeps the key window-wide.
#pragma once

#include <QKeyCombination>
#include <QObject>
#include <memory>

namespace qm {

class GlobalHotkeys : public QObject {
    Q_OBJECT

public:
    enum class Grab {
        Grabbed,      // the key is ours on the whole desktop
        Taken,        // another program holds it
        Unavailable,  // the desktop offers no grab, or not for this key
    };

    using QObject::QObject;

    // Takes `key` for the whole desktop; its presses then arrive as pressed(id). Grabs end when
    // the object is destroyed.
    virtual Grab grab(int id, QKeyCombination key) = 0;

Q_SIGNALS:
    void pressed(int id);
};

// The grab of the desktop the program runs on: X11's key grab when Qt runs on X11, else one
// whose grabs are all Unavailable.
std::unique_ptr<GlobalHotkeys> makeGlobalHotkeys();

}  // namespace qm
