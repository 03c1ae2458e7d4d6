#pragma once

#include "decoders.h"
#include "link_block.h"
#include "link_progress.h"

#include <array>

// What a link thread does with a finished read before it posts the state that
// announces it: the current channel, the logger-wide values decoded and
// checked, the images published into the block. The window then loads the
// pages through the program's own load (loadShownSetup). False when the link
// thread would have refused the setup.
inline bool handOverRead(LinkBlock& block, const std::array<LoggerSetup, LinkBlock::RecordCount>& read) {
    LoggerWideSettings wide;
    LinkProgress progress(block.host);
    takeCurrentChannel(read[0], wide);
    if (!decodeLoggerOrEnd(read[0], wide, progress, block.host)) return false;
    block.publishFullRead(read, wide);
    return true;
}
