#pragma once

#include <optional>
#include <string>
#include <vector>

#include "setup_file.h"
#include "setup_values.h"

// What loggerconfig-cli was asked to do: the program's own switches (-C, -P,
// -F, -N, -V, -W) plus the front end's options and one action.
// Send: read, then Send Command with nothing changed (as pressing the button
// right after a read).
// Remediate: apply the logger's intended setup from the register as apply
// applies a file. History, Intend, Group, Ungroup, Compliance and Delete (a
// logger and its versions) only reach the register.
enum class CliAction {
    Read, Set, Send, DeletePending, Apply, Diff, History, Intend, Group, Ungroup, Compliance, Remediate, Delete
};
enum class PendingViewChoice { Ask, Pending, Current };

struct CliOptions {
    std::vector<std::string> programArgs;
    CliAction action = CliAction::Read;
    std::vector<Assignment> assignments;
    std::vector<std::string> files;  // apply: the setup file; diff: the two files
    bool withIdentity = false;       // apply: also each record's identity and location
    bool help = false;               // --help: print the usage and stop
    std::optional<SetupFile> setupFile;  // apply: the file, read before the logger is reached
    bool yes = false;             // answer Yes to every question
    int retries = 3;              // how often warning 201 is answered with a retry
    int timeoutSeconds = 60;      // how long a read or a send may take in all
    PendingViewChoice view = PendingViewChoice::Ask;

    // ---- the fleet register ----
    std::string registerUri;            // --register (else LOGGERCONFIG_REGISTER, else the user's file)
    bool acceptInlinePassword = false;  // --accept-inline-password
    bool noRegister = false;            // --no-register: keep no version of this run
    bool createRegister = false;        // --create-register: an SQLite file that does not exist is made
    bool registerRequired = false;      // --register-required: a register fault ends the run
    std::vector<std::string> operands;  // the register actions' loggers, group and file
    std::string logger;                 // history LOGGER, intend LOGGER, remediate LOGGER
    std::string group;                  // intend --group, compliance --group, group NAME
    int showVersion = 0;                // history LOGGER --show V
    std::vector<int> diffVersions;      // history LOGGER --diff V1 [V2]
    bool json = false;                  // compliance, history --json
    bool csv = false;                   // history --csv
    bool audit = false;                 // history --audit: who changed intended setups and groups
    int intendedNumber = 0;             // history --intended N: an intended setup as stored
    std::string notReadSince;           // compliance --not-read-since DATE
};

// The exit status of `set` and `apply` when a send broke part-way: some values
// are on the logger and some are not (listed on standard error).
constexpr int PartlySentStatus = 4;

// True for the actions that only reach the register.
bool registerOnly(CliAction action);

struct CliParseResult {
    std::optional<CliOptions> options;
    std::string error;  // set when options is empty
};

CliParseResult parseCliArguments(const std::vector<std::string>& args);

const char* cliUsage();
