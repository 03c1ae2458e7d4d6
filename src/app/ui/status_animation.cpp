#include "status_animation.h"

#include "window_resources.h"

#include <QString>
#include <array>

namespace status_picture {

QPixmap pixmap(int id) {
    initWindowResources();
    return QPixmap(QStringLiteral(":/window/status_%1.png").arg(id));
}

}  // namespace status_picture

namespace {

using namespace status_picture;

// Pulses travel from the PC to the logger while sending, back while receiving.
constexpr std::array<int, 6> SendingPictures = {Pulse1, Pulse2, Pulse3, Pulse4, Pulse5, Idle};
constexpr std::array<int, 6> ReceivingPictures = {Idle, Pulse5, Pulse4, Pulse3, Pulse2, Pulse1};

// Searching flashes the head on one tick in five and clears it two ticks later.
constexpr unsigned SearchPeriod = 5;
constexpr unsigned SearchClearTick = 2;

}  // namespace

int StatusAnimation::tick() {
    const unsigned tick = ticks_++;
    switch (kind_) {
    case Still:
        return status_picture::Still;
    case Sending:
        return SendingPictures[tick % SendingPictures.size()];
    case Receiving:
        return ReceivingPictures[tick % ReceivingPictures.size()];
    case Searching:
        if (tick % SearchPeriod == 0) return Search;
        if (tick % SearchPeriod == SearchClearTick) return Idle;
        return 0;
    default:
        return 0;
    }
}
