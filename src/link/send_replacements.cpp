/*
 * Builds clock and start commands as an operation prefix plus two-hex-digit local-time fields.
 * CommandTimes keeps the clock time last sent, so a start command in start mode 2 is rebuilt from
 * it until that rebuilt start is acknowledged.
 */
#include "send_replacements.h"

#include "encodings.h"

namespace sendreplacements {

namespace {

constexpr int StartStopExtraSeconds = 70;

std::tm localTimeOf(std::time_t t) {
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

std::string hexByte(int value) { return encodings::formatText("%02x", value & 0xFF); }

}  // namespace

std::string clockCommand(std::time_t t) {
    const std::tm parts = localTimeOf(t);
    std::string command = ClockOperation;
    // Weekday and month go out 1-based and the year as two digits: tm_year 125 gives 125 % 100 =
    // 25, sent as "19".
    for (int value : {parts.tm_min, parts.tm_hour, parts.tm_wday + 1, parts.tm_mday, parts.tm_mon + 1,
                      parts.tm_year % 100, parts.tm_sec})
        command += hexByte(value);
    return command;
}

std::string startCommand(std::time_t t, const LoggerWideSettings& wide, const LoggerSetup& record0) {
    // Adding before the conversion lets localtime carry the shift across minute, hour or day.
    if (wide.startStopMode != 0) t += StartStopExtraSeconds;
    const std::tm parts = localTimeOf(t);
    std::string command = StartOperation;
    for (int value : {parts.tm_min, parts.tm_hour, parts.tm_mday, parts.tm_mon + 1, parts.tm_year % 100})
        command += hexByte(value);
    for (int byte = 8; byte <= 12; ++byte) command += hexByte(record0.byteAt(12, byte));
    command += hexByte(wide.prePowerCode);
    return command;
}

std::string CommandTimes::outgoing(const std::string& queued, std::time_t loggerNow, const LoggerWideSettings& wide,
                                   const LoggerSetup& record0) {
    // Cleared on every call, so only acknowledging a start built by this very call releases the
    // stored clock.
    startRebuilt_ = false;
    if (queued.rfind(ClockOperation, 0) == 0) {
        clockTime_ = loggerNow;
        clockSent_ = true;
        return clockCommand(clockTime_);
    }
    if (clockSent_ && wide.startMode == 2 && queued.rfind(StartOperation, 0) == 0) {
        startRebuilt_ = true;
        return startCommand(clockTime_, wide, record0);
    }
    return queued;
}

void CommandTimes::acknowledged() {
    if (startRebuilt_) clockSent_ = false;
}

void copyClockBytes(const LoggerSetup& from, LoggerSetup& to) {
    struct Position {
        int line;
        int byte;
    };
    static constexpr Position ClockBytes[] = {{0, 3}, {0, 2}, {2, 8}};
    for (const Position& p : ClockBytes) to.setByte(p.line, p.byte, from.byteAt(p.line, p.byte));
}

}  // namespace sendreplacements
