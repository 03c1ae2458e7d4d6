#pragma once

class QApplication;

// Read-only edits take the window colour as their background, as the desktop
// shows edits that cannot be typed in, under any palette (a dark one too).
// Installed once per program; edits switched to or from read-only later are
// redrawn with the right look.
void installReadOnlyLook(QApplication& app);
