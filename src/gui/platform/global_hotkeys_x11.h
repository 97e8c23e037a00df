// System-wide keys on X11: a passive key grab on the root window, on a connection of its own so
// the grabbed presses reach us whatever Qt's own platform connection does.
#pragma once

#include <vector>

#include "gui/platform/global_hotkeys.h"

struct xcb_connection_t;
class QSocketNotifier;

namespace qm {

class X11GlobalHotkeys final : public GlobalHotkeys {
    Q_OBJECT

public:
    // Connects to `display` (nullptr: $DISPLAY); nullptr when the display cannot be reached.
    static std::unique_ptr<X11GlobalHotkeys> open(const char* display);
    ~X11GlobalHotkeys() override;

    Grab grab(int id, QKeyCombination key) override;

private:
    X11GlobalHotkeys(xcb_connection_t* connection, unsigned root);
    void readEvents();
    void ungrab(unsigned char keycode, unsigned short modifiers);

    struct Taken {
        int id;
        unsigned char keycode;
        unsigned short modifiers;
    };

    xcb_connection_t* m_connection;
    unsigned m_root;
    QSocketNotifier* m_notifier;
    std::vector<Taken> m_taken;
};

}  // namespace qm
