/*
 * Moves a link thread's finished read into the shown records and session values, and turns a setup
 * check into going on or ending the program. publishFullRead and showLoggerWide work under the
 * data mutex; beginFullRead only prepares the thread's own document and image.
 */
#include "link_block.h"

#include "decoders.h"
#include "link_progress.h"
#include "string_ids.h"
#include "string_table.h"

void LinkBlock::publishFullRead(const SetupDocument& read) {
    std::lock_guard<std::mutex> lock(dataMutex);
    // Record 0 of the shown and of the read are compared before the copy overwrites the shown one,
    // so the generation counts a change against what the window still shows.
    if (!LoggerSetup::sameLogger(records[0], read.records[0])) ++loggerGeneration;
    // Only the state replaced by the first unsettled read is kept; later reads leave it as it is
    // until it is cleared.
    if (!replaced) replaced = ReplacedSetup{records, session.wide};
    for (std::size_t i = 0; i < records.size(); ++i) records[i].copyImageFrom(read.records[i]);
    showLoggerWide(read.wide);
}

void LinkBlock::showLoggerWide(const LoggerWideSettings& wide) {
    LoggerWideSettings& shown = session.wide;
    const auto clockOffset = shown.clockOffset;
    const int modemVariant = shown.modemVariant;
    shown = wide;
    shown.clockOffset = clockOffset;
    shown.modemVariant = modemVariant;
}

void LinkBlock::beginFullRead(const LoggerSetup& polled, LoggerSetup& current, SetupDocument& read) {
    read = SetupDocument{};
    current.copyImageFrom(polled);
    takeCurrentChannel(current, read.wide);
}

bool decodeLoggerOrEnd(const LoggerSetup& record, LoggerWideSettings& wide, LinkProgress& progress, LinkHost& host) {
    const SetupCheck check = decodeLogger(record, wide);
    if (check == SetupCheck::Valid) return true;
    // The progress window is closed before the error message is shown.
    progress.close();
    return continueAfterCheck(check, host);
}

bool continueAfterCheck(SetupCheck check, LinkHost& host) {
    if (check == SetupCheck::Valid) return true;
    host.showMessage(strings::loadString(strings::InvalidSetupError));
    host.endProgram();
    return false;
}
