#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli_options.h"
#include "logger_setup.h"
#include "send_command.h"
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

// The questions the window's dial-back and alarm dialogs ask before they keep
// the values the assignments changed, answered by `prompter`. Nothing when
// every one was answered Yes, else why the send must not go ahead.
std::optional<std::string> askDialogQuestions(const std::vector<Assignment>& assignments, SettingTarget& target,
                                              Prompter& prompter);

// The names `set` accepts, for the usage text.
std::string settingNames();
