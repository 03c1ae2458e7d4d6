#pragma once

#include <optional>
#include <string>

#include "cli_options.h"
#include "logger_setup.h"
#include "session_data.h"

// Applies one NAME=VALUE of `loggerconfig-cli set` through the same setters the
// pages use. A logger-wide value goes by its name ("alarmNumber=..."); a record's
// value is prefixed with its record ("ch0.locationText=...", "ch3." for the
// controller record).
struct SettingTarget {
    SessionData& data;
    LoggerSetup* records;  // the shown records of the mode
    int recordCount;
    SetupHost& host;       // the defaults question and the Send Command press
    bool archiveMode = false;
};

// Nothing on success, else why the value was refused (naming it).
std::optional<std::string> applySetting(const Assignment& assignment, SettingTarget& target);

// The names `set` accepts, for the usage text.
std::string settingNames();
