/*
 * Sends an X11 window a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW over a connection of
 * its own, returning whether XSendEvent accepted it; a display that cannot be opened gives false.
 */
#include "close_request.h"

// Xlib's macros (None, Bool, Status ...) stay inside this file.
#include <X11/Xlib.h>

bool requestWindowClose(const std::string& display, unsigned long window) {
    ::Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(connection, window, False, NoEventMask, &event) != 0;
    XCloseDisplay(connection);
    return sent;
}
