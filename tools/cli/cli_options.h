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
// logger and its versions) only reach the register. Ports lists the serial
// devices and reaches no logger.
enum class CliAction {
    Read, Set, Send, DeletePending, Apply, Diff, History, Intend, Group, Ungroup, Compliance, Remediate, Delete, Ports
};
enum class PendingViewChoice { Ask, Pending, Current };

struct CliOptions {
    std::vector<std::string> programArgs;
    CliAction action = CliAction::Read;
    std::vector<Assignment> assignments;
    std::vector<std::string> files;  // apply: the setup file; diff: the two files
    bool withIdentity = false;       // apply: also each record's identity and location
    bool help = false;               // --help, -h: print the usage and stop
    bool version = false;            // --version: print the program's version and stop
    bool quiet = false;              // -q, --quiet: no progress, no after-send line
    bool verbose = false;            // -v, --verbose: the traffic on the line as well
    bool dryRun = false;             // --dry-run: read, show what would be sent, send nothing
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

// The exit status of every action; one table, printed by --help and listed in
// the manual page.
namespace exit_status {
constexpr int Done = 0;
constexpr int RefusedInput = 1;   // a value, a name or a file refused
constexpr int Usage = 2;          // the command line itself (unknown option, unknown name)
constexpr int Port = 3;           // the serial port could not be opened
constexpr int PartlySent = 4;     // a send broke part-way after the logger took some values
constexpr int Register = 5;       // the register could not be used (its own actions)
constexpr int NothingDone = 6;    // a question was answered No, or there was nothing to do
constexpr int NoAnswer = 75;      // the logger or the modem did not answer: try later
constexpr int Interrupted = 130;  // Ctrl-C or a stop signal, after the report of what was sent
}  // namespace exit_status

// The table above as --help prints it.
const char* exitStatusText();

// True for the actions that only reach the register.
bool registerOnly(CliAction action);

struct CliParseResult {
    std::optional<CliOptions> options;
    std::string error;  // set when options is empty
};

CliParseResult parseCliArguments(const std::vector<std::string>& args);

// The program's switches with the port of LOGGERCONFIG_PORT in front when
// none of them names a port (a later -C still wins).
std::vector<std::string> withDefaultPort(std::vector<std::string> programArgs, const char* defaultPort);

// A usage error as printed: the reason, then where to read more.
std::string usageErrorText(const std::string& reason);

const char* cliUsage();
