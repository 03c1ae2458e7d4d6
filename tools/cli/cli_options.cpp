/*
 * Parses the command line of loggerconfig-cli into CliOptions in two passes. spelledOut first
 * splits --option=value and joins a separated port or file switch value to its switch.
 * parseCliArguments then walks the result once, sorting each word into an option, a program switch
 * passed on in programArgs, the action word, or that action's operands. After the walk,
 * cross-checks refuse options that do not belong to the action, and takeOperands moves register
 * operands into named fields; the usage text, exit-status text and default-port rule sit beside
 * it.
 */
#include "cli_options.h"

#include "entry_checks.h"
#include "fleet_views.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iterator>
#include <cstdlib>

namespace {

// Base 10 over the whole text: an empty text, trailing characters, overflow reported in errno, or
// a value outside low to high fails and leaves out as it was; strtol also accepts leading spaces
// and a sign, so " +5" reads 5.
bool parseCount(const std::string& text, int low, int high, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Cleared first because strtol sets errno only on failure.
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

// Splits at the first =, so a value may itself hold = signs; an empty name is refused, an empty
// value (NAME=) is kept.
std::optional<Assignment> parseAssignment(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    return Assignment{text.substr(0, eq), text.substr(eq + 1)};
}

CliParseResult fail(std::string message) { return {std::nullopt, std::move(message)}; }

// The actions that send (or, with --dry-run, would send).
bool sends(CliAction action) {
    return action == CliAction::Set || action == CliAction::Send || action == CliAction::Apply ||
           action == CliAction::Remediate;
}

// Register-only actions plus remediate collect plain words as operands during the walk.
bool takesOperands(CliAction action) { return registerOnly(action) || action == CliAction::Remediate; }

// Exact, case-sensitive match: "Read" is not an action.
std::optional<CliAction> actionNamed(const std::string& word) {
    static const std::pair<const char*, CliAction> actions[] = {
        {"read", CliAction::Read},           {"set", CliAction::Set},
        {"send", CliAction::Send},           {"delete-pending", CliAction::DeletePending},
        {"apply", CliAction::Apply},         {"diff", CliAction::Diff},
        {"history", CliAction::History},     {"intend", CliAction::Intend},
        {"group", CliAction::Group},         {"ungroup", CliAction::Ungroup},
        {"compliance", CliAction::Compliance}, {"remediate", CliAction::Remediate},
        {"delete", CliAction::Delete},
        {"ports", CliAction::Ports},
    };
    for (const auto& [name, action] : actions)
        if (word == name) return action;
    return std::nullopt;
}

// Sorts the operands of a register action into their fields; the reason
// when they do not fit the action.
std::string takeOperands(CliOptions& opt) {
    const auto& ops = opt.operands;
    switch (opt.action) {
        case CliAction::History:
            if (ops.size() > 1) return "history takes at most one logger";
            // The one operand, if given, is the logger.
            if (!ops.empty()) opt.logger = ops[0];
            if ((opt.showVersion || !opt.diffVersions.empty()) && opt.logger.empty())
                return "--show and --diff need a logger";
            // Each mode counts one, with --json and --csv counted together, so two modes are
            // refused but --json with --csv passes this check.
            if ((opt.showVersion != 0) + !opt.diffVersions.empty() + opt.audit + (opt.intendedNumber != 0) +
                    (opt.json || opt.csv) > 1)
                return "give one of --show, --diff, --audit, --intended, --json and --csv";
            // --audit and --intended cover the whole register.
            if ((opt.audit || opt.intendedNumber) && !opt.logger.empty())
                return "--audit and --intended take no logger";
            return {};
        case CliAction::Intend:
            // Without --group the operands are a logger and a file; with it the group name came
            // from the option and only the file remains. Either way the last operand is the setup
            // file.
            if (opt.group.empty() && ops.size() != 2) return "intend needs a logger and a setup file";
            if (!opt.group.empty() && ops.size() != 1) return "intend --group needs a group name and a setup file";
            if (ops.size() == 2) opt.logger = ops[0];
            opt.files = {ops.back()};
            return {};
        case CliAction::Group:
            if (ops.size() < 2) return "group needs a group name and at least one logger";
            // The first operand names the group; the rest stay in operands as the loggers.
            opt.group = ops[0];
            return {};
        // An empty text means the operands fit.
        case CliAction::Ungroup: return ops.empty() ? "ungroup needs at least one logger" : "";
        case CliAction::Compliance: return ops.empty() ? "" : "compliance takes no logger (use --group)";
        case CliAction::Delete:
            if (ops.size() != 1) return "delete needs one logger";
            opt.logger = ops[0];
            return {};
        case CliAction::Remediate:
            if (ops.size() != 1) return "remediate needs one logger";
            opt.logger = ops[0];
            return {};
        // Other actions collect no operands, so there is nothing to sort.
        default: return {};
    }
}

// A word --diff takes as a version: a whole number from 1 to 1000000000.
bool isVersionNumber(const std::string& text) {
    int n = 0;
    return parseCount(text, 1, 1000000000, n);
}

}  // namespace

const char* cliUsage() {
    return "usage: loggerconfig-cli [-C PORT|-C/dev/...] [-P...] [-F FILE] [-N] [-V DIRFILE] [-W]\n"
           "                        [--yes] [--retries N] [--timeout SECONDS] [--view pending|current]\n"
           "                        [-q|-v] [--dry-run]\n"
           "                        read | set NAME=VALUE ... | send | delete-pending\n"
           "                        | apply FILE [--with-identity] | remediate LOGGER\n"
           "       loggerconfig-cli diff A.json B.json\n"
           "       loggerconfig-cli ports\n"
           "       loggerconfig-cli [--register URI|FILE] [--accept-inline-password] [--create-register]\n"
           "                        [--register-required]\n"
           "                        history [LOGGER [--show V | --diff V1 [V2]]] [--json | --csv]\n"
           "                        | history --audit | history --intended N\n"
           "                        | intend LOGGER FILE | intend --group NAME FILE\n"
           "                        | group NAME LOGGER... | ungroup LOGGER... | delete LOGGER\n"
           "                        | compliance [--group NAME] [--json] [--not-read-since YYYY-MM-DD]\n"
           "       loggerconfig-cli -h|--help|--version\n"
           "  Without -C, -P or -F the port is $LOGGERCONFIG_PORT, else port 1 (/dev/ttyS0).\n"
           "  Options take their value as --timeout 5 or --timeout=5.\n"
           "  -q, --quiet     no progress and no closing line on standard error (errors still)\n"
           "  -v, --verbose   also every command and frame on the line\n"
           "  --dry-run       read the logger, list the changes and the commands, send nothing\n"
           "  ports           list the serial devices and whether this user may open them\n"
           "  Reads and sends are kept in the register (--register, else $LOGGERCONFIG_REGISTER,\n"
           "  else ~/.local/share/loggerconfig/register.sqlite) unless --no-register is given.\n"
           "  A register file other than that one is made only with --create-register.\n";
}

// Also used by takesOperands and by the --no-register check in parseCliArguments.
bool registerOnly(CliAction action) {
    return action == CliAction::History || action == CliAction::Intend || action == CliAction::Group ||
           action == CliAction::Ungroup || action == CliAction::Compliance || action == CliAction::Delete;
}

namespace {

// Options that take a value: "--timeout 5" and "--timeout=5" alike.
bool takesValue(const std::string& option) {
    // --diff is absent because it takes one or two separate values; spelledOut accepts --diff=V on
    // its own.
    static const char* const valued[] = {"--register", "--group", "--not-read-since", "--show",
                                         "--retries",  "--timeout", "--view",           "--intended"};
    return std::find(std::begin(valued), std::end(valued), option) != std::end(valued);
}

// The program's switches whose value may follow as the next argument
// ("-C /dev/ttyUSB0" as well as "-C/dev/ttyUSB0").
bool switchTakesValue(const std::string& arg) {
    // Only bare two-character switches, in either case, so -c works as -C; -v is left out as
    // --verbose, while -V takes a value.
    if (arg.size() != 2 || arg[0] != '-' || arg == "-v") return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(arg[1])));
    return letter == 'C' || letter == 'F' || letter == 'P' || letter == 'V';
}

// The arguments with "--opt=value" cut in two and a switch's separate value
// joined to it; the reason when an option without a value is given one.
std::string spelledOut(const std::vector<std::string>& args, std::vector<std::string>& out) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto eq = a.find('=');
        // Only double-dash words split at =; a switch such as -Cfoo=bar is passed on whole.
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            const std::string option = a.substr(0, eq);
            if (!takesValue(option) && option != "--diff") return option + " takes no value";
            out.push_back(option);
            out.push_back(a.substr(eq + 1));
        } else if (switchTakesValue(a) && i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
            out.push_back(a + args[++i]);
        } else {
            out.push_back(a);
        }
    }
    return {};
}

}  // namespace

// Options may come before or after the action; once the action is known, plain words go to that
// action's operand fields.
CliParseResult parseCliArguments(const std::vector<std::string>& given) {
    std::vector<std::string> args;
    if (std::string problem = spelledOut(given, args); !problem.empty()) return fail(problem);
    CliOptions opt;
    bool haveAction = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Consumes the word after an option by advancing i; nothing at the end of the arguments.
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // Any word not starting with - is a plain word; option values are taken by next and do not
        // reach this test.
        const bool operand = a.rfind("-", 0) != 0;
        // After set, each plain word must be NAME=VALUE.
        if (haveAction && opt.action == CliAction::Set && operand) {
            auto assignment = parseAssignment(a);
            if (!assignment) return fail("not a NAME=VALUE setting: " + printableExcerpt(a));
            opt.assignments.push_back(*assignment);
        } else if (haveAction && (opt.action == CliAction::Apply || opt.action == CliAction::Diff) && operand) {
            opt.files.push_back(a);
        } else if (haveAction && takesOperands(opt.action) && operand) {
            opt.operands.push_back(a);
        } else if (a == "--register") {
            auto value = next();
            if (!value || value->empty()) return fail("--register needs a postgresql:// URI or a file");
            opt.registerUri = *value;
        } else if (a == "--accept-inline-password") {
            opt.acceptInlinePassword = true;
        } else if (a == "--no-register") {
            opt.noRegister = true;
        } else if (a == "--create-register") {
            opt.createRegister = true;
        } else if (a == "--register-required") {
            opt.registerRequired = true;
        } else if (a == "--json") {
            opt.json = true;
        } else if (a == "--csv") {
            opt.csv = true;
        } else if (a == "--audit") {
            opt.audit = true;
        } else if (a == "--intended") {
            auto value = next();
            // intendedNumber stays 0 when --intended is absent, and the later checks read 0 as not
            // given.
            if (!value || !parseCount(*value, 1, 1000000000, opt.intendedNumber))
                return fail("--intended needs the number of an intended setup");
        } else if (a == "--group" || a == "--not-read-since") {
            auto value = next();
            if (!value || value->empty()) return fail(a + (a == "--group" ? " needs a group name" : " needs a date"));
            (a == "--group" ? opt.group : opt.notReadSince) = *value;
        } else if (a == "--show") {
            auto value = next();
            if (!value || !parseCount(*value, 1, 1000000000, opt.showVersion)) return fail("--show needs a version number");
        } else if (a == "--diff") {
            int v = 0;
            // Takes up to two following words that read as version numbers, stopping at the first
            // that does not: in --diff 3 7 x, 3 and 7 are taken and x is read as the next
            // argument.
            for (int k = 0; k < 2 && i + 1 < args.size() && isVersionNumber(args[i + 1]); ++k) {
                // Cannot fail here, as isVersionNumber checked the same range.
                parseCount(args[++i], 1, 1000000000, v);
                opt.diffVersions.push_back(v);
            }
            if (opt.diffVersions.empty()) return fail("--diff needs one or two version numbers");
        } else if (a == "--help" || a == "-h") {
            opt.help = true;
            // Returns at once, so words after --help are neither parsed nor checked; --version
            // does the same.
            return {opt, {}};
        } else if (a == "--version") {
            opt.version = true;
            return {opt, {}};
        } else if (a == "--quiet" || a == "-q") {
            opt.quiet = true;
        } else if (a == "--verbose" || a == "-v") {
            opt.verbose = true;
        } else if (a == "--dry-run") {
            opt.dryRun = true;
        } else if (a == "--with-identity") {
            opt.withIdentity = true;
        } else if (a == "--yes") {
            opt.yes = true;
        } else if (a == "--retries" || a == "--timeout") {
            auto value = next();
            int n = 0;
            // --retries takes 0 to 1000; --timeout takes 1 to 86400 seconds, one day.
            const bool ok = value && (a == "--retries" ? parseCount(*value, 0, 1000, n)
                                                       : parseCount(*value, 1, 86400, n));
            if (!ok) return fail(a + " needs a whole number" + (a == "--retries" ? "" : " of seconds"));
            (a == "--retries" ? opt.retries : opt.timeoutSeconds) = n;
        } else if (a == "--view") {
            auto value = next();
            if (value && *value == "pending") opt.view = PendingViewChoice::Pending;
            else if (value && *value == "current") opt.view = PendingViewChoice::Current;
            else return fail("--view takes pending or current");
        } else if (a.rfind("--", 0) == 0) {
            return fail("unknown option: " + printableExcerpt(a));
        } else if (!operand) {
            opt.programArgs.push_back(a);
        } else if (!haveAction) {
            const auto action = actionNamed(a);
            if (!action) return fail("unknown action: " + printableExcerpt(a));
            opt.action = *action;
            haveAction = true;
        } else {
            return fail("unexpected argument: " + printableExcerpt(a));
        }
    }
    // The cross-checks run in this order and the first failure is the one reported.
    if (!haveAction) return fail("no action given");
    if (opt.quiet && opt.verbose) return fail("give -q or -v, not both");
    if (opt.action == CliAction::Set && opt.assignments.empty())
        return fail("set needs at least one NAME=VALUE");
    if (opt.action == CliAction::Apply && opt.files.size() != 1) return fail("apply needs one setup file");
    if (opt.action == CliAction::Diff && opt.files.size() != 2) return fail("diff needs two setup files");
    if (opt.withIdentity && opt.action != CliAction::Apply) return fail("--with-identity belongs to apply");
    if (opt.dryRun && !sends(opt.action)) return fail("--dry-run belongs to set, send, apply and remediate");
    if (!opt.group.empty() && opt.action != CliAction::Intend && opt.action != CliAction::Compliance)
        return fail("--group belongs to intend and compliance");
    // Runs before the --show, --diff and --json checks; for intend it reads the group set during
    // the walk.
    if (const std::string problem = takeOperands(opt); !problem.empty()) return fail(problem);
    if ((opt.showVersion || !opt.diffVersions.empty()) && opt.action != CliAction::History)
        return fail("--show and --diff belong to history");
    if (opt.json && opt.action != CliAction::Compliance && opt.action != CliAction::History)
        return fail("--json belongs to compliance and history");
    if (!opt.notReadSince.empty() && opt.action != CliAction::Compliance)
        return fail("--not-read-since belongs to compliance");
    if (!opt.notReadSince.empty() && !isRegisterDate(opt.notReadSince))
        return fail("--not-read-since needs a date as YYYY-MM-DD that the calendar has: " +
                    printableExcerpt(opt.notReadSince));
    if ((opt.csv || opt.audit || opt.intendedNumber) && opt.action != CliAction::History)
        return fail("--csv, --audit and --intended belong to history");
    // --no-register refuses register-only actions, remediate and the register options, while read
    // and send may run without it.
    if (opt.noRegister &&
        (registerOnly(opt.action) || opt.action == CliAction::Remediate || opt.createRegister || opt.registerRequired))
        return fail("--no-register cannot go with an action or an option of the register");
    return {opt, {}};
}

// -C followed by the default is put first only when no argument names a port: any argument whose
// second character is C or c, such as -C3 or -c/dev/ttyUSB0, counts; a null or empty default
// leaves the arguments as given.
std::vector<std::string> withDefaultPort(std::vector<std::string> programArgs, const char* defaultPort) {
    if (defaultPort == nullptr || *defaultPort == '\0') return programArgs;
    const bool portNamed = std::any_of(programArgs.begin(), programArgs.end(), [](const std::string& a) {
        return a.size() > 1 && std::toupper(static_cast<unsigned char>(a[1])) == 'C';
    });
    if (!portNamed) programArgs.insert(programArgs.begin(), std::string("-C") + defaultPort);
    return programArgs;
}

std::string usageErrorText(const std::string& reason) {
    // The reason, then a pointer to --help on the next line.
    return "loggerconfig-cli: " + reason + "\nTry 'loggerconfig-cli --help' for more information.";
}

const char* exitStatusText() {
    return "Exit status (every action):\n"
           "    0  done\n"
           "    1  refused input: a value, a name or a file (one line on standard error says which)\n"
           "    2  usage: the command line (an unknown option or value name, a missing operand)\n"
           "    3  the serial port could not be opened\n"
           "    4  a send broke part-way after the logger took some values (each is listed)\n"
           "    5  the register could not be used (with --register-required, also by a read or a send)\n"
           "    6  a question was answered No, or nothing was done\n"
           "   75  the logger or the modem did not answer (try later)\n"
           "  130  interrupted (Ctrl-C or SIGTERM), after the report of what was sent\n"
           "  diff, history --diff and compliance exit 1 when they find a difference.\n";
}
