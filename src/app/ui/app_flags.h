#pragma once

// The flags the application object keeps for the main window's pacing. They are
// read and written on the user-interface thread only.
struct AppFlags {
    // Set by any key release or mouse movement in a window of the program;
    // cleared by the idle watch.
    bool userActivity = true;
    bool mainWindowActive = true;
    // The debug window, the progress window and any other tool window.
    bool debugWindowActive = false;
    bool progressWindowActive = false;
    bool otherToolWindowActive = false;
    bool pendingView = false;
    bool smsMode = false;
    bool archiveMode = false;

    bool anyWindowActive() const {
        return mainWindowActive || debugWindowActive || progressWindowActive || otherToolWindowActive;
    }
};
