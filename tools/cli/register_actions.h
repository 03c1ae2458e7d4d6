#pragma once

#include <optional>
#include <string>

#include "cli_options.h"
#include "fleet_register.h"
#include "logger_setup.h"
#include "setup_file.h"

// The register a run keeps its versions in: --register, else the
// LOGGERCONFIG_REGISTER variable, else the user's own file. Nothing (and no
// error) with --no-register. A register file given by a relative path is
// refused with the full path it would mean.
RegisterChoice chooseRegister(const CliOptions& options);

// An SQLite register file that does not exist is made for the user's own
// file, or with --create-register; any other is a mistyped path.
bool mayCreateRegister(const CliOptions& options, const RegisterAddress& address);

// Exit status of the register actions beyond those every action has.
constexpr int RegisterUnavailable = 5;

// history, intend, group, ungroup, delete and compliance. The exit status; on
// failure one line has gone to standard error.
int runRegisterAction(const CliOptions& options, const RegisterAddress& address);

// remediate: the setup the logger should hold, or an exit status with its
// line on standard error.
struct IntendedFile {
    std::optional<SetupFile> file;
    int status = 0;
};
IntendedFile intendedFileOf(const CliOptions& options, const RegisterAddress& address);

// Why a remediation must not go on: the logger reached is not the one named
// (empty when it is).
std::string otherLoggerMessage(const LoggerSetup& record0, const std::string& logger);
