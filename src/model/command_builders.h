#pragma once

#include <cstdint>
#include <string>

#include "calendar_time.h"

class LoggerSetup;
struct LoggerWideSettings;
struct SessionData;

// Turn the settings whose change flag is set into command strings on the
// session's queue, and write the bytes sent back into the image so that it again
// equals what the logger holds. Builders never fail and never clear flags.
//
// A command is "C04", two upper-case hex digits of the operation, then the
// payload as lower-case hex pairs.

namespace opcode {
constexpr int SetClock = 0x00;
constexpr int MeterTotal = 0x01;
constexpr int Identity = 0x02;
constexpr int SamplingInterval = 0x03;
constexpr int ZeroCount = 0x04;
constexpr int CustomDivisor = 0x05;
constexpr int LoggingConfig = 0x06;
constexpr int CalibrationFirst = 0x08;
constexpr int CalibrationSecond = 0x09;
constexpr int LocationFirst = 0x0A;
constexpr int LocationSecond = 0x0B;
constexpr int LoggingStart = 0x0C;  // logger-wide start; controller: window points 0
constexpr int ExtraConfig = 0x0D;   // line 13; controller: window points 1..3
constexpr int Alarms = 0x0E;        // controller: window points 4..6
constexpr int AlarmNumber = 0x0F;   // controller: window points 7..9
constexpr int SelectChannel = 0x10;
constexpr int ControllerLimit = 0x11;
constexpr int ControllerDuration = 0x15;
constexpr int ControllerOptions = 0x16;
constexpr int ControllerDatesFirst = 0x17;
constexpr int CallInFirst = 0x18;   // controller: dates of line 8
constexpr int CallInSecond = 0x19;  // controller: dates of line 9
constexpr int MemoryRead = 0x1A;
constexpr int MemoryWrite = 0x1B;
constexpr int ModemSession = 0x1C;
}  // namespace opcode

// "C04" + the operation as two upper-case hex digits.
std::string commandPrefix(int operation);
// "C0410" + channel as "%02d": selects a channel (3: the controller block).
std::string selectChannelCommand(int channel);
// "C041C01" / "C041C00": open and close a modem command session.
std::string modemSessionCommand(bool open);

// The commands of one channel record; record0 supplies family, firmware and the
// alarm bits of the channels before this one (it may be the record itself).
void buildChannelCommands(LoggerSetup& record, int channelIndex, const LoggerSetup& record0,
                          SessionData& session);
// The logger-wide commands from the session's LoggerWideSettings into record 0.
void buildLoggerCommands(LoggerSetup& record0, SessionData& session);
// The commands of the controller record; record0 supplies the controller mode.
void buildControllerCommands(LoggerSetup& record, const LoggerSetup& record0, SessionData& session);

