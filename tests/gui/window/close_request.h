#pragma once

#include <string>

// Asks an X11 window to close the way a window manager's close box does (a
// WM_DELETE_WINDOW message), for displays that run no window manager.
bool requestWindowClose(const std::string& display, unsigned long window);
