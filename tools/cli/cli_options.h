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
enum class CliAction { Read, Set, Send, DeletePending, Apply, Diff };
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
};

// The exit status of `set` and `apply` when a send broke part-way: some values
// are on the logger and some are not (listed on standard error).
constexpr int PartlySentStatus = 4;

struct CliParseResult {
    std::optional<CliOptions> options;
    std::string error;  // set when options is empty
};

CliParseResult parseCliArguments(const std::vector<std::string>& args);

const char* cliUsage();
