// The desktop's top-level windows as the path sync needs them: their titles and window classes,
// the most recently active first. The X11 backend reads them from the window manager; where no
// window list can be read (Wayland, no display) the list is empty. Tests give their own list.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qm {

struct DesktopWindow {
    QString title;
    QStringList classes;  // the instance and class names of WM_CLASS
};

class DesktopWindows {
public:
    virtual ~DesktopWindows() = default;
    // The active window first, then the others from the top of the stacking order down.
    virtual std::vector<DesktopWindow> recentFirst() = 0;
};

// The X11 window list when this session has an X11 display and is no Wayland session; else a
// list that is always empty.
std::unique_ptr<DesktopWindows> makeDesktopWindows();
// The window list of one X11 display (":1"), whatever the session is.
std::unique_ptr<DesktopWindows> makeX11DesktopWindows(const QString& display);

}  // namespace qm
