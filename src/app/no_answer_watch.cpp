/*
 * Counts the unanswered polls in a run from link state codes, and words the hint that names the
 * port.
 */
#include "no_answer_watch.h"

#include "link_state.h"

bool NoAnswerWatch::note(int linkState) {
    switch (linkState) {
    case IrNoLogger:
        ++unanswered_;
        break;
    case IrFullReadDone:
    case IrSending:
    case IrLoggerUnchanged:
        unanswered_ = 0;
        break;
    // Other states neither count nor reset, so a run of unanswered polls carries on across them.
    default:
        break;
    }
    return hintDue();
}

std::string NoAnswerWatch::hint() const {
    const std::string port = port_.empty() ? std::string("the serial port") : port_;
    return "No answer on " + port + ": is the infra-red head connected to this port and facing the logger?";
}
