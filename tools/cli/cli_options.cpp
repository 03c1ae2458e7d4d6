#include "cli_options.h"

#include "entry_checks.h"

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

}  // namespace

const char* cliUsage() {
    return "usage: loggerconfig-cli [-C<port>|-C/dev/...] [-P...] [-F<file>] [-N] [-V<dirfile>] [-W]\n"
           "                        [--yes] [--retries N] [--timeout SECONDS] [--view pending|current]\n"
           "                        read | set NAME=VALUE ... | send | delete-pending\n"
           "                        | apply FILE [--with-identity]\n"
           "       loggerconfig-cli diff A.json B.json\n";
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
            if (a == "read") opt.action = CliAction::Read;
            else if (a == "set") opt.action = CliAction::Set;
            else if (a == "send") opt.action = CliAction::Send;
            else if (a == "delete-pending") opt.action = CliAction::DeletePending;
            else if (a == "apply") opt.action = CliAction::Apply;
            else if (a == "diff") opt.action = CliAction::Diff;
            else return fail("unknown action: " + printableExcerpt(a));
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
    return {opt, {}};
}
