/*
 * Builds the commands Send Command queues: online over four records and the logger-wide settings,
 * offline over one record. Both clear the queue first and return Queued for the caller to set the
 * send request. A controller value never read refuses the send before anything is queued.
 */
#include "send_command.h"

#include <algorithm>
#include <set>

#include "command_builders.h"
#include "encodings.h"
#include "firmware.h"
#include "image_layout.h"
#include "session_data.h"
#include "string_ids.h"
#include "string_table.h"

bool channelIdsUnique(const OnlineRecords& records) {
    const LoggerSetup& record0 = records[0];
    std::set<std::string> seen;
    bool unique = true;
    auto note = [&](const LoggerSetup& r) {
        // The insert runs first, so every identity is recorded even after a duplicate; once any
        // insert fails, unique stays false.
        unique = seen.insert(r.loggerIdText()).second && unique;
    };
    for (int i = 0; i < record0.channelCount() && i < static_cast<int>(records.size()); ++i)
        note(records[static_cast<std::size_t>(i)]);
    if (record0.controllerMode() != 0) note(records[ControllerPage]);
    return unique;
}

std::string SendResult::message() const {
    if (!unknownValue) return "";
    const int label =
        *unknownValue == UnknownValue::ControllerTarget ? strings::TargetLabel : strings::MinPresLabel;
    return encodings::formatText(strings::loadString(strings::ValueNotReadMessage).c_str(),
                                 strings::loadString(label).c_str());
}

namespace {

SendResult unknownValueIn(const LoggerSetup& controllerRecord) {
    SendResult result;
    result.unknownValue = unknownControllerValue(controllerRecord);
    if (result.unknownValue) result.outcome = SendOutcome::ValueUnknown;
    return result;
}

}  // namespace

SendResult sendCommandsOnline(SessionData& session, OnlineRecords& records, const OnlineSend& send,
                              Prompter& prompter) {
    session.commands.clearCommands();
    if (records[0].controllerMode() != 0) {
        const SendResult unknown = unknownValueIn(records[ControllerPage]);
        // A controller value never read stops the send before any setting in wide is changed.
        if (unknown.outcome != SendOutcome::Queued) return unknown;
    }
    if (!channelIdsUnique(records) &&
        !prompter.askYesNo(strings::loadString(strings::ChannelIdsNotUniqueWarning)))
        return {SendOutcome::Cancelled, std::nullopt};

    LoggerSetup& record0 = records[0];
    LoggerWideSettings& wide = session.wide;
    // Firmware past the modem session number gets the modem session commands and ends by selecting
    // the front channel.
    const bool sessionFirmware = record0.firmwareNumber(wide) > firmware::ModemSession;
    wide.modemVariant = send.modem ? 1 : 0;
    if (sessionFirmware && send.modem) session.commands.queueCommand(modemSessionCommand(true));

    wide.currentChannel = send.frontChannel;
    wide.clockReference = send.clockReference;
    if (send.clockOffset) {
        wide.clockOffset = *send.clockOffset;
        // clockSetRequested is set only with an offset; otherwise the flag is left as it was.
        wide.clockSetRequested = 1;
    }

    buildLoggerCommands(record0, session);
    const int channels = std::min(record0.channelCount(), static_cast<int>(records.size()));
    for (int i = 0; i < channels; ++i)
        buildChannelCommands(records[static_cast<std::size_t>(i)], i, record0, session);
    if (record0.controllerMode() != 0)
        buildControllerCommands(records[ControllerPage], record0, session);

    if (sessionFirmware) {
        if (send.modem) session.commands.queueCommand(modemSessionCommand(false));
        // Selecting the front channel last leaves the logger on the page the user had in front.
        session.commands.queueCommand(selectChannelCommand(wide.currentChannel));
    }
    return {};
}

SendResult sendCommandsOffline(SessionData& session, LoggerSetup& record, OfflineMode mode,
                               bool controllerPageFirst) {
    session.commands.clearCommands();
    // The pending view skips the check because it queues logger-wide commands only.
    if (controllerPageFirst && mode != OfflineMode::SmsPendingView) {
        const SendResult unknown = unknownValueIn(record);
        if (unknown.outcome != SendOutcome::Queued) return unknown;
    }
    buildLoggerCommands(record, session);
    if (mode == OfflineMode::SmsPendingView) return {};
    if (controllerPageFirst) {
        buildControllerCommands(record, record, session);
        return {};
    }
    // In SMS mode the channel is the low two bits of the current-channel byte, e.g. 0x06 gives
    // channel 2; the archive always uses 0.
    const int channel =
        mode == OfflineMode::Sms
            ? record.byteAt(image_layout::ConfigLine, image_layout::CurrentChannelByte) & 3
            : 0;
    buildChannelCommands(record, channel, record, session);
    return {};
}
