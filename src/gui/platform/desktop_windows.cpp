#include "gui/platform/desktop_windows.h"

#include <QGuiApplication>

namespace qm {

namespace {

// Wayland and the offscreen platform: one program cannot read another's windows.
class NoDesktopWindows final : public DesktopWindows {
public:
    std::vector<DesktopWindow> recentFirst() override { return {}; }
};

}  // namespace

std::unique_ptr<DesktopWindows> makeDesktopWindows() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return makeX11DesktopWindows(QString());
    }
    return std::make_unique<NoDesktopWindows>();
}

}  // namespace qm
