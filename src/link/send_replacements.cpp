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
    for (int value : {parts.tm_min, parts.tm_hour, parts.tm_wday + 1, parts.tm_mday, parts.tm_mon + 1,
                      parts.tm_year % 100, parts.tm_sec})
        command += hexByte(value);
    return command;
}

std::string startCommand(std::time_t t, const LoggerWideSettings& wide, const LoggerSetup& record0) {
    if (wide.startStopMode != 0) t += StartStopExtraSeconds;
    const std::tm parts = localTimeOf(t);
    std::string command = StartOperation;
    for (int value : {parts.tm_min, parts.tm_hour, parts.tm_mday, parts.tm_mon + 1, parts.tm_year % 100})
        command += hexByte(value);
    for (int byte = 8; byte <= 12; ++byte) command += hexByte(record0.byteAt(12, byte));
    command += hexByte(wide.prePowerCode);
    return command;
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
