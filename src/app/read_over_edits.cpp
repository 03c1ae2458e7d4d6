/*
 * Decides whether a full read overwrote edits not yet sent, puts kept edits back and refuses a
 * send while another logger is at the head, each time under the block's data lock. The agreement
 * flag is used up by the next mustAsk. head_ is set by keepEdits and cleared by readShown.
 */
#include "read_over_edits.h"

#include "decoders.h"
#include "encodings.h"
#include "link_block.h"
#include "string_ids.h"
#include "string_table.h"
#include "unsent_changes.h"

#include <utility>

bool ReadOverEdits::mustAsk(LinkBlock& block) {
    // The agreement is cleared before the lock is taken, so it covers only one read, even when
    // that read replaced nothing.
    const bool agreed = std::exchange(readExpected_, false);
    auto lock = block.lockData();
    if (agreed || !block.replaced) return false;
    const auto& [records, wide] = *block.replaced;
    return !records[0].untouched() && changesNotSent(wide, records, false);
}

bool ReadOverEdits::settledBySend(LinkBlock& block) {
    // The agreement stays for the read that follows the send.
    if (!readExpected_) return false;
    auto lock = block.lockData();
    block.replaced.reset();
    return true;
}

ReadOverEdits::Loggers ReadOverEdits::loggers(LinkBlock& block) const {
    auto lock = block.lockData();
    Loggers loggers;
    loggers.read = decodeIdentity(block.records[0]);
    loggers.edited = block.replaced ? decodeIdentity(block.replaced->records[0]) : loggers.read;
    return loggers;
}

void ReadOverEdits::keepEdits(LinkBlock& block) {
    auto lock = block.lockData();
    if (!block.replaced) return;
    LoggerSetup head;
    head.copyImageFrom(block.records[0]);
    for (std::size_t i = 0; i < block.records.size(); ++i)
        block.records[i].copyImageFrom(block.replaced->records[i]);
    block.showLoggerWide(block.replaced->wide);
    block.replaced.reset();
    // head_ is kept only when the restored edits belong to a different logger than the one just
    // read; otherwise sends stay allowed.
    if (LoggerSetup::sameLogger(head, block.records[0])) head_.reset();
    else head_ = head;
}

std::optional<std::string> ReadOverEdits::sendRefusal(LinkBlock& block) const {
    auto lock = block.lockData();
    // While the question waits the block holds the read, and the edits were
    // made for the logger it replaced.
    const LoggerSetup* editedFor = &block.records[0];
    const LoggerSetup* atHeadNow = head_ ? &*head_ : nullptr;
    // A replaced record left untouched carried no edits, so the check falls back to the shown
    // record and head_.
    if (block.replaced && !block.replaced->records[0].untouched()) {
        editedFor = &block.replaced->records[0];
        atHeadNow = &block.records[0];
    }
    if (!atHeadNow || LoggerSetup::sameLogger(*atHeadNow, *editedFor)) return std::nullopt;
    const std::string edited = decodeIdentity(*editedFor);
    const std::string atHead = decodeIdentity(*atHeadNow);
    return encodings::formatText(strings::loadString(strings::EditsForAnotherLogger).c_str(), edited.c_str(),
                                 atHead.c_str(), edited.c_str(), atHead.c_str());
}
