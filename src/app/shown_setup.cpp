/*
 * Turns the records a link thread handed over into the values the pages show. loadShownSetup takes
 * the block's data lock and drops what the read replaced. It then decodes either the one offline
 * record or every record of a full read through decodeFullRead. Last it picks the front page and
 * captures the firmware and the logger clock. A channel record is always decoded together with its
 * alarms, and the controller record only by decodeController.
 */
#include "shown_setup.h"

#include <algorithm>
#include <chrono>

#include "decoders.h"
#include "link_block.h"

namespace {

void decodeChannelRecord(LoggerSetup& record, LoggerWideSettings& wide) {
    decodeChannel(record, wide);
    decodeAlarms(record, wide);
}

}  // namespace

bool offlineRecordIsController(const LoggerSetup& record, const LoggerWideSettings& wide) {
    // Both conditions must hold: a record with a controller mode is still shown as a channel
    // unless the current channel is the controller's slot.
    return record.controllerMode() != 0 && wide.currentChannel == LinkBlock::ControllerRecord;
}

std::vector<RecordPlace> shownPlaces(LinkBlock& block, ShownLoad load) {
    // An offline load has a single record, so only records[0] is placed.
    if (load == ShownLoad::OfflineLoad) return offlinePlaces(block.records[0], block.session.wide);
    return onlinePlaces(block.records, LinkBlock::ControllerRecord);
}

int decodeFullRead(std::array<LoggerSetup, 4>& records, LoggerWideSettings& wide) {
    static_assert(LinkBlock::RecordCount == 4, "a full read fills every record of the block");
    const bool controller = records[0].controllerMode() != 0;
    // With a controller its record takes the last element.
    const int channelRecords = controller ? LinkBlock::ControllerRecord : LinkBlock::RecordCount;
    // With a controller the count is capped below the controller's slot, so that record is never
    // decoded as a channel. For example, a reported count of 4 with a controller decodes only
    // ControllerRecord channel records.
    const int channelCount = std::min(records[0].channelCount(), channelRecords);
    for (int i = 0; i < channelCount; ++i) decodeChannelRecord(records[static_cast<std::size_t>(i)], wide);
    if (controller) decodeController(records[LinkBlock::ControllerRecord]);
    return channelCount;
}

ShownSetup loadShownSetup(LinkBlock& block, ShownLoad load, std::time_t now) {
    auto lock = block.lockData();
    // Once shown, a read leaves nothing to put back.
    block.replaced.reset();
    LoggerSetup& record0 = block.records[0];
    LoggerWideSettings& wide = block.session.wide;
    ShownSetup shown;
    if (load == ShownLoad::OfflineLoad) {
        shown.controller = offlineRecordIsController(record0, wide);
        // An offline load shows one page: no channel pages for a controller record, else one
        // channel page.
        shown.channelCount = shown.controller ? 0 : 1;
        if (shown.controller) decodeController(record0);
        else decodeChannelRecord(record0, wide);
    } else {
        shown.controller = record0.controllerMode() != 0;
        shown.controllerRecord = LinkBlock::ControllerRecord;
        shown.channelCount = decodeFullRead(block.records, wide);
    }
    shown.currentChannel = wide.currentChannel;
    const bool controllerInFront =
        load == ShownLoad::FullRead && shown.controller && shown.currentChannel >= shown.channelCount;
    // For a full read with 3 channels, a controller and currentChannel 3, the front page is 3, the
    // controller. Otherwise the channel is clamped to 0..channelCount-1, so channel 5 with 2
    // channels gives 1, and a channel count of 0 gives 0.
    shown.frontPage = controllerInFront ? shown.channelCount
                                        : std::max(0, std::min(shown.currentChannel, shown.channelCount - 1));
    shown.firmware = record0.firmwareNumber(wide);
    // Pairing the clock with `now` lets LoggerTimeAtRead::at move it forward by the time elapsed
    // since.
    shown.loggerTime = {loggerClock(record0, wide), now};
    // Zeroed only after the clock has been captured from the wide settings.
    wide.clockOffset = std::chrono::seconds(0);
    return shown;
}
