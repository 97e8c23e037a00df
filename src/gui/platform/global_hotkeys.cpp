#include "gui/platform/global_hotkeys.h"

#include <QGuiApplication>

#include "gui/platform/global_hotkeys_x11.h"

namespace qm {

namespace {

// Wayland and the offscreen platform: no program may take a key from the others.
class WindowOnlyHotkeys final : public GlobalHotkeys {
public:
    Grab grab(int, QKeyCombination) override { return Grab::Unavailable; }
};

}  // namespace

std::unique_ptr<GlobalHotkeys> makeGlobalHotkeys() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (auto x11 = X11GlobalHotkeys::open(nullptr)) {
            return x11;
        }
    }
    return std::make_unique<WindowOnlyHotkeys>();
}

}  // namespace qm
