#include "read_over_edits.h"

#include "decoders.h"
#include "encodings.h"
#include "link_block.h"
#include "string_ids.h"
#include "string_table.h"
#include "unsent_changes.h"

#include <utility>

bool ReadOverEdits::mustAsk(LinkBlock& block) {
    const bool agreed = std::exchange(readExpected_, false);
    auto lock = block.lockData();
    if (agreed || !block.replaced) return false;
    const auto& [records, wide] = *block.replaced;
    return !records[0].untouched() && changesNotSent(wide, records, false);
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
    LoggerWideSettings& shown = block.session.wide;
    // What the window itself set about the session stays as it is now.
    const auto clockOffset = shown.clockOffset;
    const int modemVariant = shown.modemVariant;
    shown = block.replaced->wide;
    shown.clockOffset = clockOffset;
    shown.modemVariant = modemVariant;
    block.replaced.reset();
    if (LoggerSetup::sameLogger(head, block.records[0])) head_.reset();
    else head_ = head;
}

std::optional<std::string> ReadOverEdits::sendRefusal(LinkBlock& block) const {
    if (!head_) return std::nullopt;
    auto lock = block.lockData();
    if (LoggerSetup::sameLogger(*head_, block.records[0])) return std::nullopt;
    const std::string edited = decodeIdentity(block.records[0]);
    const std::string atHead = decodeIdentity(*head_);
    return encodings::formatText(strings::loadString(strings::EditsForAnotherLogger).c_str(), edited.c_str(),
                                 atHead.c_str(), edited.c_str(), atHead.c_str());
}
