#include "link_block.h"

#include "decoders.h"
#include "link_progress.h"
#include "string_ids.h"
#include "string_table.h"

void LinkBlock::publishFullRead(const std::array<LoggerSetup, RecordCount>& read, const LoggerWideSettings& wide) {
    std::lock_guard<std::mutex> lock(dataMutex);
    if (!LoggerSetup::sameLogger(records[0], read[0])) ++loggerGeneration;
    if (!replaced) replaced = ReplacedSetup{records, session.wide};
    for (std::size_t i = 0; i < records.size(); ++i) records[i].copyImageFrom(read[i]);
    LoggerWideSettings& shown = session.wide;
    // What the window itself sets about the session stays the window's.
    const auto clockOffset = shown.clockOffset;
    const int modemVariant = shown.modemVariant;
    shown = wide;
    shown.clockOffset = clockOffset;
    shown.modemVariant = modemVariant;
}

void LinkBlock::beginFullRead(const LoggerSetup& polled, LoggerSetup& current, LoggerWideSettings& wide) {
    {
        std::lock_guard<std::mutex> lock(dataMutex);
        wide = session.wide;
    }
    current.copyImageFrom(polled);
    takeCurrentChannel(current, wide);
}

bool decodeLoggerOrEnd(const LoggerSetup& record, LoggerWideSettings& wide, LinkProgress& progress, LinkHost& host) {
    const SetupCheck check = decodeLogger(record, wide);
    if (check == SetupCheck::Valid) return true;
    progress.close();
    return continueAfterCheck(check, host);
}

bool continueAfterCheck(SetupCheck check, LinkHost& host) {
    if (check == SetupCheck::Valid) return true;
    host.showMessage(strings::loadString(strings::InvalidSetupError));
    host.endProgram();
    return false;
}
