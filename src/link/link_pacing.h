#pragma once

// The main window's pacing of a link thread. While the user works, every
// state message is answered with a poll request, which releases the next step
// of the thread; after the mode's idle limit the window goes to stand-by
// ("6. Stand By") and releases no more steps until the user is active again.
// The window feeds it its 500 ms ticks and the state messages.
class LinkPacing {
public:
    static constexpr int TickMs = 500;
    static constexpr int InfraRedIdleLimitMs = 30000;
    static constexpr int ModemIdleLimitMs = 180000;
    static constexpr int SmsIdleLimitMs = 100000;
    static constexpr int ArchiveIdleLimitMs = 100000;
    // An idle limit that turns stand-by off: the thread keeps stepping while
    // the program is out of front or nobody touches it (a window driven by a
    // test that is not about stand-by).
    static constexpr int StandByOff = -1;

    // What the window saw since the last tick.
    struct TickInput {
        bool mainWindowActive = false;
        bool progressWindowActive = false;
        bool popupOpen = false;
        bool modemThreadExists = false;
        bool userActive = false;  // a key released or the mouse moved in the program
    };

    enum class TickAction {
        None,
        Poll,     // set the poll request
        StandBy,  // show "6. Stand By", level 0
    };

    explicit LinkPacing(int idleLimitMs) : idleLimitMs_(idleLimitMs) {}

    // After handling any state message: true when the poll request is to be set.
    bool pollAfterLinkState() const { return autoStep_; }
    // A full read was announced: the idle time starts again.
    void fullReadAnnounced() { idleMs_ = 0; }

    TickAction tick(const TickInput& input);

    bool autoStep() const { return autoStep_; }
    int idleMs() const { return idleMs_; }
    void setIdleLimit(int idleLimitMs) { idleLimitMs_ = idleLimitMs; }

private:
    TickAction enterStandBy();

    int idleLimitMs_;
    int idleMs_ = 0;
    bool autoStep_ = true;
};
