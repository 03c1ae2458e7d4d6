/*
 * Turns the window's ticks into a poll, a stand-by or nothing, counting idle time in steps of
 * TickMs.
 */
#include "link_pacing.h"

// Reports stand-by once: further calls while auto-stepping is off return None.
LinkPacing::TickAction LinkPacing::enterStandBy() {
    if (!autoStep_) return TickAction::None;
    autoStep_ = false;
    return TickAction::StandBy;
}

LinkPacing::TickAction LinkPacing::tick(const TickInput& input) {
    const bool standByOff = idleLimitMs_ == StandByOff;
    const bool programInFront = standByOff || input.mainWindowActive || input.progressWindowActive || input.popupOpen ||
                                input.modemThreadExists;
    if (!programInFront) return enterStandBy();
    if (input.userActive) {
        idleMs_ = 0;
        autoStep_ = true;
        return TickAction::Poll;
    }
    if (standByOff) return TickAction::None;
    // With the infra-red limit of 30000 ms, 60 idle ticks reach stand-by; idleMs_ stops growing
    // once it reaches the limit.
    if (idleMs_ < idleLimitMs_) idleMs_ += TickMs;
    if (idleMs_ >= idleLimitMs_) return enterStandBy();
    return TickAction::None;
}
