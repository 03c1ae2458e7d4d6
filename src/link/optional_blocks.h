#pragma once

#include <functional>

#include "decoders.h"

// A memory block a full read asks for beyond the channel records, when the
// logger's firmware keeps it, and how it is decoded into the logger-wide values.
struct OptionalBlock {
    bool (*needed)(const LoggerSetup& record0, const LoggerWideSettings& wide);
    MemoryBlock block;  // the lines wanted, as the infra-red head asks for them
    // Over the modem whole 24-byte blocks are read, from `modemStart` on.
    int modemStart;
    int modemBlocks;
    void (*decode)(const LoggerSetup& lines, LoggerWideSettings& wide);
};

// Reads one block into `lines`; false when it could not be read.
using ReadOptionalBlock = std::function<bool(const OptionalBlock& optional, LoggerSetup& lines)>;

// Reads and decodes every block the logger keeps, in the order the logger is
// asked for them, through the link's `read`; `afterEach` follows every entry
// of the table (a progress step). Stops at the first block that cannot be
// read: false, with the values decoded so far kept.
bool readOptionalBlocks(const LoggerSetup& record0, LoggerWideSettings& wide, const ReadOptionalBlock& read,
                        const std::function<void()>& afterEach = {});
