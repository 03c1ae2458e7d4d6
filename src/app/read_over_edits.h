#pragma once

#include <optional>
#include <string>

#include "logger_setup.h"

struct LinkBlock;

// A full read never replaces edits not yet sent without the user's answer.
// The link block keeps what a read replaced; this decides whether the window
// must ask, puts the edits back when the user keeps them, and then refuses a
// send while another logger than the one the edits were made for is at the
// head. Every call takes the block's data lock itself.
class ReadOverEdits {
public:
    // The loggers the question names, by identity.
    struct Loggers {
        std::string edited;  // the logger the shown edits were made for
        std::string read;    // the logger just read
    };

    // The user agreed that the next read replaces the pages: a Refresh over
    // edits was answered Yes, or a send was queued (its read-back shows what
    // the logger took).
    void expectRead() { readExpected_ = true; }
    // A link thread announced a full read that is not yet shown: true when it
    // replaced edits not yet sent that the user did not agree to drop. Uses
    // up the agreement of `expectRead`.
    bool mustAsk(LinkBlock& block);
    Loggers loggers(LinkBlock& block) const;
    // The user keeps the edits: the shown state the read replaced comes back,
    // and the logger just read is noted as the one at the head.
    void keepEdits(LinkBlock& block);
    // The read is shown: nothing is refused any more.
    void readShown() { head_.reset(); }
    // Why Send Command must not send the shown edits, naming both loggers;
    // nothing while the logger at the head is the one they were made for.
    std::optional<std::string> sendRefusal(LinkBlock& block) const;

private:
    bool readExpected_ = false;
    // The image of the logger at the head while the edits of another one are kept.
    std::optional<LoggerSetup> head_;
};
