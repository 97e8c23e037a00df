#include "gui/platform/global_hotkeys_x11.h"

#include <xcb/xcb.h>

#include <QSocketNotifier>
#include <cstdlib>
#include <memory>

namespace qm {

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The keysyms of the keys the program grabs; 0 for a key it never grabs.
xcb_keysym_t keysymOf(Qt::Key key) {
    switch (key) {
        case Qt::Key_Left:
            return 0xff51;
        case Qt::Key_Up:
            return 0xff52;
        case Qt::Key_Right:
            return 0xff53;
        case Qt::Key_Down:
            return 0xff54;
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return 0xffbe + static_cast<xcb_keysym_t>(key - Qt::Key_F1);
    }
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return static_cast<xcb_keysym_t>(QChar(key).toLower().unicode());
    }
    return 0;
}

xcb_keycode_t keycodeOf(xcb_connection_t* connection, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0) {
        return 0;
    }
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < length; ++i) {
        if (keysyms[i] == keysym) {
            return static_cast<xcb_keycode_t>(setup->min_keycode +
                                              i / mapping->keysyms_per_keycode);
        }
    }
    return 0;
}

uint16_t modifiersOf(Qt::KeyboardModifiers modifiers) {
    return static_cast<uint16_t>(
        (modifiers.testFlag(Qt::ControlModifier) ? XCB_MOD_MASK_CONTROL : 0) |
        (modifiers.testFlag(Qt::ShiftModifier) ? XCB_MOD_MASK_SHIFT : 0) |
        (modifiers.testFlag(Qt::AltModifier) ? XCB_MOD_MASK_1 : 0) |
        (modifiers.testFlag(Qt::MetaModifier) ? XCB_MOD_MASK_4 : 0));
}

// Caps Lock and Num Lock must not turn a grabbed key into another one: the key is grabbed with
// each of their states.
constexpr uint16_t kLockStates[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr uint16_t kLocks = XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2;

}  // namespace

std::unique_ptr<X11GlobalHotkeys> X11GlobalHotkeys::open(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return std::unique_ptr<X11GlobalHotkeys>(new X11GlobalHotkeys(connection, screen->root));
}

X11GlobalHotkeys::X11GlobalHotkeys(xcb_connection_t* connection, unsigned root)
    : m_connection(connection),
      m_root(root),
      m_notifier(
          new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this)) {
    connect(m_notifier, &QSocketNotifier::activated, this, &X11GlobalHotkeys::readEvents);
}

X11GlobalHotkeys::~X11GlobalHotkeys() {
    for (const Taken& taken : m_taken) {
        ungrab(taken.keycode, taken.modifiers);
    }
    xcb_flush(m_connection);
    delete m_notifier;
    xcb_disconnect(m_connection);
}

void X11GlobalHotkeys::ungrab(unsigned char keycode, unsigned short modifiers) {
    for (uint16_t locks : kLockStates) {
        xcb_ungrab_key(m_connection, keycode, m_root, static_cast<uint16_t>(modifiers | locks));
    }
}

GlobalHotkeys::Grab X11GlobalHotkeys::grab(int id, QKeyCombination key) {
    const xcb_keysym_t keysym = keysymOf(key.key());
    const xcb_keycode_t keycode = keysym ? keycodeOf(m_connection, keysym) : 0;
    if (keycode == 0) {
        return Grab::Unavailable;
    }
    const uint16_t modifiers = modifiersOf(key.keyboardModifiers());
    for (uint16_t locks : kLockStates) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(m_connection, 1, m_root, static_cast<uint16_t>(modifiers | locks),
                                 keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (XcbReply<xcb_generic_error_t> error{xcb_request_check(m_connection, cookie)}) {
            ungrab(keycode, modifiers);  // the lock states already taken
            xcb_flush(m_connection);
            return error->error_code == XCB_ACCESS ? Grab::Taken : Grab::Unavailable;
        }
    }
    m_taken.push_back({id, keycode, modifiers});
    // Waiting for the answer may have queued events the socket will not announce again.
    QMetaObject::invokeMethod(this, &X11GlobalHotkeys::readEvents, Qt::QueuedConnection);
    return Grab::Grabbed;
}

void X11GlobalHotkeys::readEvents() {
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) {
            continue;
        }
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
        const uint16_t modifiers = press->state & static_cast<uint16_t>(~kLocks);
        for (const Taken& taken : m_taken) {
            if (taken.keycode == press->detail && taken.modifiers == modifiers) {
                Q_EMIT pressed(taken.id);
            }
        }
    }
}

}  // namespace qm
