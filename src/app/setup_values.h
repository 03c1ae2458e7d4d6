#pragma once

#include <optional>
#include <string>
#include <vector>

#include "logger_setup.h"
#include "record_place.h"
#include "send_command.h"
#include "session_data.h"

// The values a user may set by name, each with the text it reads as and the
// setter the pages use. `loggerconfig-cli set`, setup files and the review of
// a file all go through this one table. A logger-wide value goes by its name
// ("alarmNumber"); a record's value is prefixed with its record
// ("ch0.locationText", "ch3." for the controller record).
struct Assignment {
    std::string name;  // "hostNumber", "ch0.locationText", ...
    std::string value;
};

struct SettingTarget {
    SessionData& data;
    LoggerSetup* records;  // the shown records of the mode
    int recordCount;
    SetupHost& host;       // the defaults question and the Send Command press
    bool archiveMode = false;
};

// Every value has one rule for which loggers hold it (family, firmware, fitted
// inputs, hub, controller mode, link) and whether it was read. A value the
// logger does not hold, or that was not read, or that is locked here (the
// alarms of early firmware away from the modem), is refused by name with the
// reason, before anything changes; a value not read is never listed, so it is
// neither shown nor written to a setup file.
// Nothing on success, else why the value was refused (naming it).
std::optional<std::string> applySetting(const Assignment& assignment, SettingTarget& target);

// The questions the window's dial-back and alarm dialogs ask before they keep
// the values the assignments changed, answered by `prompter`. Nothing when
// every one was answered Yes, else why the send must not go ahead.
std::optional<std::string> askDialogQuestions(const std::vector<Assignment>& assignments, SettingTarget& target,
                                              Prompter& prompter);

// "ch2.locationText" -> record 2 and "locationText"; nothing for a
// logger-wide name.
std::optional<std::pair<int, std::string>> splitRecordName(const std::string& name);

// Why a setting is refused before any logger is reached: a name no logger
// holds (with the nearest settable name when one is close: "did you mean
// ch0.locationText?"), a record no logger has, or a text the value's own rule
// never takes. `unknownName` tells a mistyped name from a refused value.
struct EarlyRefusal {
    bool unknownName = false;
    std::string message;
};
std::optional<EarlyRefusal> refusalBeforeReading(const Assignment& assignment);

// The names `set` accepts, for the usage text.
std::string settingNames();

// Every value of a record that the logger holds, as `set` takes it, in the
// order a setup is applied (the configuration before the values it scales).
// Names carry no record prefix.
std::vector<Assignment> recordValues(const LoggerSetup& record, int channel, bool controller,
                                     const LoggerSetup& record0, const LoggerWideSettings& wide);
// The logger-wide values the logger holds, in the order they are applied.
std::vector<Assignment> loggerWideValues(const LoggerSetup& record0, const LoggerWideSettings& wide);

// One value as it reads now, or nothing when the logger does not hold it.
std::optional<std::string> recordValue(const std::string& name, const LoggerSetup& record, int channel,
                                       const LoggerSetup& record0, const LoggerWideSettings& wide);
std::optional<std::string> loggerWideValue(const std::string& name, const LoggerSetup& record0,
                                           const LoggerWideSettings& wide);

// A record's value names (no prefix) in the order they are applied; false
// for a name `set` does not take for such a record.
bool isRecordValueName(const std::string& name, bool controller);
bool isLoggerWideValueName(const std::string& name);
// Where a name stands in the order of application (for listing values in
// that order); names of no table come last.
int recordValueRank(const std::string& name);
int loggerWideValueRank(const std::string& name);

// Two texts of one value say the same: equal, or numbers of equal value
// ("100.00" and "100.0"), as a value shown with other digits reads.
bool sameValue(const std::string& a, const std::string& b);

// The lowest and highest whole number a value takes (no record prefix), for
// a widget's limits; nothing for a value that is not a whole number.
std::optional<std::pair<long, long>> wholeNumberRange(const std::string& name);

// Values the logger never reports (the controller's target and minimum
// pressure): unknown until entered, and then held as an empty text.
bool isUnknowableValue(const std::string& name);

// Values that belong to one logger and not to a setup shared by many: its
// identity, its location, its meter reading and its clock trim.
bool isOwnValue(const std::string& name);

// Sets one value of a shown record, or a logger-wide value (no prefix in the
// name). Nothing on success, else why the value was refused, naming it.
std::optional<std::string> setRecordValue(const Assignment& value, const RecordPlace& place, SettingTarget& target);
std::optional<std::string> setLoggerWideValue(const Assignment& value, const LoggerSetup& record0,
                                              LoggerWideSettings& wide);
