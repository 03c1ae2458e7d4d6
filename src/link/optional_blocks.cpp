/*
 * Goes through a fixed table of optional memory blocks. For each entry it asks the entry's test
 * whether the logger keeps the block, reads the block through the caller's function, and decodes
 * it into the logger-wide settings.
 */
#include "optional_blocks.h"

#include "logger_setup.h"
#include "logger_wide_settings.h"

namespace {

// The needed tests and the decoders share `wide`, so a later entry's test sees whatever earlier
// entries decoded.
const OptionalBlock OptionalBlocks[] = {
    {needsNumbers, NumbersBlock, 0x1398, 2, decodeNumbers},
    {needsSignalRecord, SignalRecordBlock, 0x07F8, 5, decodeSignalRecord},
    {needsCounters, CountersBlock, 0x0648, 3, decodeCounters},
    {needsHubRecords, HubRecordsBlock, 0x1368, 3, decodeHubRecords},
    {needsProfiles, ProfilesBlock, 0x03F0, 21, decodeProfiles},
};

}  // namespace

bool readOptionalBlocks(const LoggerSetup& record0, LoggerWideSettings& wide, const ReadOptionalBlock& read,
                        const std::function<void()>& afterEach) {
    for (const OptionalBlock& optional : OptionalBlocks) {
        if (optional.needed(record0, wide)) {
            LoggerSetup lines;
            if (!read(optional, lines)) return false;
            optional.decode(lines, wide);
        }
        // This also runs for entries whose test said no, so the progress always advances once per
        // table entry.
        if (afterEach) afterEach();
    }
    return true;
}
