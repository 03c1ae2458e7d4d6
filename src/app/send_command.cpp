#include "send_command.h"

#include <algorithm>
#include <set>

#include "command_builders.h"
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
        unique = seen.insert(r.loggerIdText()).second && unique;
    };
    for (int i = 0; i < record0.channelCount() && i < static_cast<int>(records.size()); ++i)
        note(records[static_cast<std::size_t>(i)]);
    if (record0.controllerMode() != 0) note(records[ControllerPage]);
    return unique;
}

SendOutcome sendCommandsOnline(SessionData& session, OnlineRecords& records, const OnlineSend& send,
                               Prompter& prompter) {
    session.commands.clearCommands();
    if (!channelIdsUnique(records) &&
        !prompter.askYesNo(strings::loadString(strings::ChannelIdsNotUniqueWarning)))
        return SendOutcome::Cancelled;

    LoggerSetup& record0 = records[0];
    LoggerWideSettings& wide = session.wide;
    const bool sessionFirmware = record0.firmwareNumber(wide) > firmware::ModemSession;
    wide.modemVariant = send.modem ? 1 : 0;
    if (sessionFirmware && send.modem) session.commands.queueCommand(modemSessionCommand(true));

    wide.currentChannel = send.frontChannel;
    wide.clockReference = send.clockReference;
    if (send.clockOffset) {
        wide.clockOffset = *send.clockOffset;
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
        session.commands.queueCommand(selectChannelCommand(wide.currentChannel));
    }
    return SendOutcome::Queued;
}

void sendCommandsOffline(SessionData& session, LoggerSetup& record, OfflineMode mode,
                         bool controllerPageFirst) {
    session.commands.clearCommands();
    buildLoggerCommands(record, session);
    if (mode == OfflineMode::SmsPendingView) return;
    if (controllerPageFirst) {
        buildControllerCommands(record, record, session);
        return;
    }
    const int channel =
        mode == OfflineMode::Sms
            ? record.byteAt(image_layout::ConfigLine, image_layout::CurrentChannelByte) & 3
            : 0;
    buildChannelCommands(record, channel, record, session);
}
