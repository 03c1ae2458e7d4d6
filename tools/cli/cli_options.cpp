#include "cli_options.h"

#include "entry_checks.h"
#include "fleet_views.h"

#include <cerrno>
#include <cstdlib>

namespace {

bool parseCount(const std::string& text, int low, int high, int& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

std::optional<Assignment> parseAssignment(const std::string& text) {
    const auto eq = text.find('=');
    if (eq == std::string::npos || eq == 0) return std::nullopt;
    return Assignment{text.substr(0, eq), text.substr(eq + 1)};
}

CliParseResult fail(std::string message) { return {std::nullopt, std::move(message)}; }

bool takesOperands(CliAction action) { return registerOnly(action) || action == CliAction::Remediate; }

std::optional<CliAction> actionNamed(const std::string& word) {
    static const std::pair<const char*, CliAction> actions[] = {
        {"read", CliAction::Read},           {"set", CliAction::Set},
        {"send", CliAction::Send},           {"delete-pending", CliAction::DeletePending},
        {"apply", CliAction::Apply},         {"diff", CliAction::Diff},
        {"history", CliAction::History},     {"intend", CliAction::Intend},
        {"group", CliAction::Group},         {"ungroup", CliAction::Ungroup},
        {"compliance", CliAction::Compliance}, {"remediate", CliAction::Remediate},
        {"delete", CliAction::Delete},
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
            if (!ops.empty()) opt.logger = ops[0];
            if ((opt.showVersion || !opt.diffVersions.empty()) && opt.logger.empty())
                return "--show and --diff need a logger";
            if ((opt.showVersion != 0) + !opt.diffVersions.empty() + opt.audit + (opt.intendedNumber != 0) +
                    (opt.json || opt.csv) > 1)
                return "give one of --show, --diff, --audit, --intended, --json and --csv";
            if ((opt.audit || opt.intendedNumber) && !opt.logger.empty())
                return "--audit and --intended take no logger";
            return {};
        case CliAction::Intend:
            if (opt.group.empty() && ops.size() != 2) return "intend needs a logger and a setup file";
            if (!opt.group.empty() && ops.size() != 1) return "intend --group needs a group name and a setup file";
            if (ops.size() == 2) opt.logger = ops[0];
            opt.files = {ops.back()};
            return {};
        case CliAction::Group:
            if (ops.size() < 2) return "group needs a group name and at least one logger";
            opt.group = ops[0];
            return {};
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
        default: return {};
    }
}

bool isVersionNumber(const std::string& text) {
    int n = 0;
    return parseCount(text, 1, 1000000000, n);
}

}  // namespace

const char* cliUsage() {
    return "usage: loggerconfig-cli [-C<port>|-C/dev/...] [-P...] [-F<file>] [-N] [-V<dirfile>] [-W]\n"
           "                        [--yes] [--retries N] [--timeout SECONDS] [--view pending|current]\n"
           "                        read | set NAME=VALUE ... | send | delete-pending\n"
           "                        | apply FILE [--with-identity] | remediate LOGGER\n"
           "       loggerconfig-cli diff A.json B.json\n"
           "       loggerconfig-cli [--register URI|FILE] [--accept-inline-password] [--create-register]\n"
           "                        [--register-required]\n"
           "                        history [LOGGER [--show V | --diff V1 [V2]]] [--json | --csv]\n"
           "                        | history --audit | history --intended N\n"
           "                        | intend LOGGER FILE | intend --group NAME FILE\n"
           "                        | group NAME LOGGER... | ungroup LOGGER... | delete LOGGER\n"
           "                        | compliance [--group NAME] [--json] [--not-read-since YYYY-MM-DD]\n"
           "  Reads and sends are kept in the register (--register, else $LOGGERCONFIG_REGISTER,\n"
           "  else ~/.local/share/loggerconfig/register.sqlite) unless --no-register is given.\n"
           "  A register file other than that one is made only with --create-register.\n";
}

bool registerOnly(CliAction action) {
    return action == CliAction::History || action == CliAction::Intend || action == CliAction::Group ||
           action == CliAction::Ungroup || action == CliAction::Compliance || action == CliAction::Delete;
}

CliParseResult parseCliArguments(const std::vector<std::string>& args) {
    CliOptions opt;
    bool haveAction = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        if (haveAction && opt.action == CliAction::Set && a.rfind("--", 0) != 0) {
            auto assignment = parseAssignment(a);
            if (!assignment) return fail("not a NAME=VALUE setting: " + printableExcerpt(a));
            opt.assignments.push_back(*assignment);
        } else if (haveAction && (opt.action == CliAction::Apply || opt.action == CliAction::Diff) &&
                   a.rfind("-", 0) != 0) {
            opt.files.push_back(a);
        } else if (haveAction && takesOperands(opt.action) && a.rfind("-", 0) != 0) {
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
            for (int k = 0; k < 2 && i + 1 < args.size() && isVersionNumber(args[i + 1]); ++k) {
                parseCount(args[++i], 1, 1000000000, v);
                opt.diffVersions.push_back(v);
            }
            if (opt.diffVersions.empty()) return fail("--diff needs one or two version numbers");
        } else if (a == "--help") {
            opt.help = true;
            return {opt, {}};
        } else if (a == "--with-identity") {
            opt.withIdentity = true;
        } else if (a == "--yes") {
            opt.yes = true;
        } else if (a == "--retries" || a == "--timeout") {
            auto value = next();
            int n = 0;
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
        } else if (!a.empty() && a[0] == '-') {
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
    if (!haveAction) return fail("no action given");
    if (opt.action == CliAction::Set && opt.assignments.empty())
        return fail("set needs at least one NAME=VALUE");
    if (opt.action == CliAction::Apply && opt.files.size() != 1) return fail("apply needs one setup file");
    if (opt.action == CliAction::Diff && opt.files.size() != 2) return fail("diff needs two setup files");
    if (opt.withIdentity && opt.action != CliAction::Apply) return fail("--with-identity belongs to apply");
    if (!opt.group.empty() && opt.action != CliAction::Intend && opt.action != CliAction::Compliance)
        return fail("--group belongs to intend and compliance");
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
    if (opt.noRegister &&
        (registerOnly(opt.action) || opt.action == CliAction::Remediate || opt.createRegister || opt.registerRequired))
        return fail("--no-register cannot go with an action or an option of the register");
    return {opt, {}};
}
