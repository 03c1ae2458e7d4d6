#pragma once

#include "calendar_time.h"

#include <string>

class LoggerSetup;
struct LoggerWideSettings;

// Turn setup images into values. Decoders read only inside the 41 x 16 image
// whatever its bytes hold, and never fail except for the setup check.

enum class SetupCheck {
    Valid,
    Invalid,  // the caller shows strings::InvalidSetupError and ends the program
};

// Logger-wide values and capabilities from record 0; clears the logger-wide
// change flags. For the multi-channel family the setup check runs last.
[[nodiscard]] SetupCheck decodeLogger(const LoggerSetup& record0, LoggerWideSettings& wide);
// The consistency check of a multi-channel setup (Valid for other families);
// needs the capabilities decodeLogger found.
SetupCheck checkSetup(const LoggerSetup& record0, const LoggerWideSettings& wide);

// The identity a record's image holds, as the pages show it ("NW0001").
std::string decodeIdentity(const LoggerSetup& record);

// Channel values of one record; clears its twelve channel flags. The record's
// own image supplies family and controller; wide supplies the firmware number.
void decodeChannel(LoggerSetup& record, const LoggerWideSettings& wide);
// Alarm values and modes of one record, and the logger-wide alarm number.
void decodeAlarms(LoggerSetup& record, LoggerWideSettings& wide);
// Controller values of the controller record; clears its location, identity
// and controller flags.
void decodeController(LoggerSetup& record);

// Whether the link must read an optional memory block (firmware of record 0).
bool needsNumbers(const LoggerSetup& record0, const LoggerWideSettings& wide);
bool needsSignalRecord(const LoggerSetup& record0, const LoggerWideSettings& wide);
bool needsCounters(const LoggerSetup& record0, const LoggerWideSettings& wide);
bool needsHubRecords(const LoggerSetup& record0, const LoggerWideSettings& wide);
bool needsProfiles(const LoggerSetup& record0, const LoggerWideSettings& wide);

// Logger memory address and line count of each block, for the read command.
struct MemoryBlock {
    int address;
    int lines;
};
constexpr MemoryBlock NumbersBlock{0x13A0, 3};
constexpr MemoryBlock SignalRecordBlock{0x0800, 9};
constexpr MemoryBlock CountersBlock{0x065B, 1};
constexpr MemoryBlock HubRecordsBlock{0x137F, 3};
constexpr MemoryBlock ProfilesBlock{0x0400, 40};

// Block values from the scratch record the block was read into.
void decodeNumbers(const LoggerSetup& scratch, LoggerWideSettings& wide);
void decodeSignalRecord(const LoggerSetup& scratch, LoggerWideSettings& wide);
void decodeCounters(const LoggerSetup& scratch, LoggerWideSettings& wide);
void decodeHubRecords(const LoggerSetup& scratch, LoggerWideSettings& wide);
void decodeProfiles(const LoggerSetup& scratch, LoggerWideSettings& wide);

// currentChannel = line 2 byte 9 bits 0..1.
void takeCurrentChannel(const LoggerSetup& record, LoggerWideSettings& wide);

// The logger's own clock; becomes clockReference. An invalid date raises
// clockSetRequested; its parts carry as a calendar does.
CalendarTime loggerClock(const LoggerSetup& record0, LoggerWideSettings& wide);
