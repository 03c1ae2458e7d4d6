#pragma once

#include <QPixmap>

// The pictures of the status control and the order in which each animation kind
// shows them on the 300 ms ticks.
namespace status_picture {
enum Id : int {
    Still = 143,
    Pulse1 = 167,
    Pulse3 = 168,
    Pulse2 = 169,
    Pulse4 = 170,
    Pulse5 = 171,
    Search = 173,
    Idle = 182,
};
// The drawn picture of an id.
QPixmap pixmap(int id);
}  // namespace status_picture

class StatusAnimation {
public:
    enum Kind : int { Still = 0, Sending = 1, Searching = 2, Receiving = 3 };

    void setKind(int kind) { kind_ = kind; }
    int kind() const { return kind_; }

    // Advances one tick; gives the picture to show now, or 0 when the shown
    // picture stays as it is.
    int tick();

private:
    int kind_ = Searching;
    unsigned ticks_ = 0;
};
