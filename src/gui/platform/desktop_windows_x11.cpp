// The X11 backend of the desktop's window list: _NET_ACTIVE_WINDOW and
// _NET_CLIENT_LIST_STACKING from the root window, _NET_WM_NAME (or WM_NAME) and WM_CLASS from each
// client. A new connection per read: the list is read once per button press, and a display that
// went away since the last one costs nothing.
#include <xcb/xcb.h>

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

#include "gui/platform/desktop_windows.h"

namespace qm {

namespace {

using Connection = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    const auto cookie = xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name);
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(c, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The property's bytes; empty when the window has none or is gone.
QByteArray property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    if (name == XCB_ATOM_NONE) {
        return {};
    }
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, 1 << 16);
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(c, cookie, nullptr), &std::free);
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return {};
    }
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

std::vector<xcb_window_t> windowList(const QByteArray& bytes) {
    std::vector<xcb_window_t> windows(static_cast<std::size_t>(bytes.size()) /
                                      sizeof(xcb_window_t));
    if (!windows.empty()) {  // an empty vector's data() may be null, which memcpy must not get
        std::memcpy(windows.data(), bytes.constData(), windows.size() * sizeof(xcb_window_t));
    }
    return windows;
}

// WM_CLASS holds the instance and the class name, each ending with a NUL.
QStringList classNames(const QByteArray& bytes) {
    QStringList names;
    for (const QByteArray& part : bytes.split('\0')) {
        if (!part.isEmpty()) {
            names.append(QString::fromLocal8Bit(part));
        }
    }
    return names;
}

class X11DesktopWindows final : public DesktopWindows {
public:
    explicit X11DesktopWindows(QByteArray display) : m_display(std::move(display)) {}

    std::vector<DesktopWindow> recentFirst() override {
        Connection c(xcb_connect(m_display.isEmpty() ? nullptr : m_display.constData(), nullptr),
                     &xcb_disconnect);
        if (!c || xcb_connection_has_error(c.get())) {
            return {};
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
        if (!screen) {
            return {};
        }
        return read(c.get(), screen->root);
    }

private:
    static std::vector<DesktopWindow> read(xcb_connection_t* c, xcb_window_t root) {
        std::vector<xcb_window_t> order =
            windowList(property(c, root, atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW));
        std::reverse(order.begin(), order.end());  // the list runs from the bottom up
        const auto active =
            windowList(property(c, root, atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW));
        if (!active.empty() && active.front() != XCB_WINDOW_NONE) {
            std::erase(order, active.front());
            order.insert(order.begin(), active.front());
        }
        const xcb_atom_t netName = atom(c, "_NET_WM_NAME");
        const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
        std::vector<DesktopWindow> windows;
        for (xcb_window_t window : order) {
            QString title = QString::fromUtf8(property(c, window, netName, utf8));
            if (title.isEmpty()) {
                title =
                    QString::fromLocal8Bit(property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
            }
            windows.push_back(
                {title, classNames(property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING))});
        }
        return windows;
    }

    QByteArray m_display;  // empty: the session's own ($DISPLAY)
};

}  // namespace

std::unique_ptr<DesktopWindows> makeX11DesktopWindows(const QString& display) {
    return std::make_unique<X11DesktopWindows>(display.toLocal8Bit());
}

}  // namespace qm
