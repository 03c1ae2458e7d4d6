#pragma once

#include <optional>
#include <string>

#include "cli_options.h"
#include "fleet_register.h"
#include "logger_setup.h"
#include "setup_file.h"

// The register a run keeps its versions in: --register, else the
// LOGGERCONFIG_REGISTER variable, else the user's own file. Nothing (and no
// error) with --no-register.
RegisterChoice chooseRegister(const CliOptions& options);

// Exit status of the register actions beyond those every action has.
constexpr int RegisterUnavailable = 5;

// history, intend, group, ungroup and compliance. The exit status; on
// failure one line has gone to standard error.
int runRegisterAction(const CliOptions& options, const RegisterAddress& address);

// remediate: the setup the logger should hold, or an exit status with its
// line on standard error.
struct IntendedFile {
    std::optional<SetupFile> file;
    int status = 0;
};
IntendedFile intendedFileOf(const std::string& logger, const RegisterAddress& address);

// Why a remediation must not go on: the logger reached is not the one named
// (empty when it is).
std::string otherLoggerMessage(const LoggerSetup& record0, const std::string& logger);
