/*
 * Carries out the register actions of the command line and the register steps of remediation. It
 * chooses and opens the fleet register and dispatches history, intend, group, ungroup, delete and
 * compliance to one handler each. Each failure is one line on standard error with its exit status,
 * and listings go to standard output as JSON, CSV or tab-separated text. Errors while opening the
 * register become RegisterUnavailable. intendedFileOf opens the register the same way and turns a
 * logger's stored intended setup back into a setup file.
 */
#include "register_actions.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "fleet_views.h"

namespace {

// Local exit statuses; for diff and compliance, Failed also means that differences were found.
enum Status { Done = 0, Failed = 1, Usage = 2 };

// Returns its status so a handler can write the line and exit in one return.
int complain(const std::string& line, int status) {
    std::cerr << "loggerconfig-cli: " << line << std::endl;
    return status;
}

void printVersion(const VersionSummary& v) {
    const std::string commands = commandsText(v);
    // Tab-separated; the commands column is written only when there are commands, so other lines
    // have one field fewer.
    std::cout << v.number << "\t" << v.takenAt << "\t" << versionKindText(v.kind) << "\t" << v.identity << "\t"
              << v.link << "\t" << v.login << "\t" << v.programVersion << (commands.empty() ? "" : "\t" + commands)
              << "\n";
}

int listLoggers(FleetRegister& fleet, const CliOptions& options) {
    const auto loggers = fleet.loggers();
    if (options.json) std::cout << loggersJson(loggers).dump(2) << std::endl;
    else if (options.csv) std::cout << csvText(loggersTable(loggers)) << std::flush;
    else {
        const auto rows = loggersTable(loggers);
        for (const auto& row : rows) {
            // Fields are tab-joined with no leading tab: a row a, b, c prints "a\tb\tc".
            for (std::size_t i = 0; i < row.size(); ++i) std::cout << (i ? "\t" : "") << row[i];
            std::cout << "\n";
        }
    }
    return Done;
}

std::optional<StoredVersion> storedVersion(FleetRegister& fleet, const std::string& logger, int number) {
    auto stored = fleet.version(logger, number);
    // The complaint's status is not used here; callers turn an empty result into Failed.
    if (!stored) complain(logger + " has no version " + std::to_string(number), Failed);
    return stored;
}

int listVersions(FleetRegister& fleet, const CliOptions& options) {
    const auto entries = historyLines(fleet.versionValues(options.logger));
    if (entries.empty()) return complain("the register holds no version of " + options.logger, Failed);
    if (options.json) {
        std::cout << historyJson(entries).dump(2) << std::endl;
        return Done;
    }
    if (options.csv) {
        std::cout << csvText(historyTable(entries)) << std::flush;
        return Done;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        printVersion(entries[i].version);
        // The first entry is marked as the first version; each entry's change lines and sightings
        // follow, indented by a tab.
        if (i == 0) std::cout << "\t(first version)\n";
        for (const auto& line : entries[i].changes) std::cout << "\t" << line << "\n";
        if (const std::string seen = sightingsText(entries[i].version); !seen.empty()) std::cout << "\t(" << seen << ")\n";
    }
    return Done;
}

// A stored setup text as a setup file is printed.
std::string printedSetup(const std::string& text) {
    // Parsed without exceptions: text that is not JSON is printed as stored, and JSON is printed
    // in the setup-file layout.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    return json.is_discarded() ? text : jsonText(json);
}

int showVersion(FleetRegister& fleet, const std::string& logger, int number) {
    const auto stored = storedVersion(fleet, logger, number);
    if (!stored) return Failed;
    std::cout << printedSetup(stored->setupText) << std::endl;
    return Done;
}

// From V1 to V2, or to the last version when V2 is not given. Exit 1 means
// they differ, so a version that is not there is a usage error.
int diffVersions(FleetRegister& fleet, const std::string& logger, const std::vector<int>& numbers) {
    const auto versions = fleet.versionValues(logger);
    if (versions.empty()) return complain("the register holds no version of " + logger, Usage);
    // Finds a version by its number; a miss writes a complaint naming the highest number and
    // yields null.
    auto numbered = [&](int number) -> const VersionValues* {
        for (const auto& v : versions)
            if (v.summary.number == number) return &v;
        complain(logger + " has no version " + std::to_string(number) + " (its versions are 1 to " +
                     std::to_string(versions.back().summary.number) + ")",
                 Usage);
        return nullptr;
    };
    const VersionValues* from = numbered(numbers[0]);
    // The second lookup runs only when the first found its version, so at most one complaint is
    // written; e.g. 2 given alone with versions 1 to 5 compares 2 against 5.
    const VersionValues* to = from ? numbered(numbers.size() > 1 ? numbers[1] : versions.back().summary.number) : nullptr;
    if (!from || !to) return Usage;
    const auto lines = versionValueChanges(*from, *to);
    for (const auto& line : lines) std::cout << line << "\n";
    std::cout.flush();
    // As with diff, exit 1 means differing lines were printed.
    return lines.empty() ? Done : Failed;
}

int showAudit(FleetRegister& fleet) {
    for (const auto& entry : fleet.audit())
        std::cout << entry.takenAt << "\t" << entry.login << "\t" << entry.action << "\t" << entry.subject
                  << (entry.detail.empty() ? "" : "\t" + entry.detail) << "\n";
    std::cout.flush();
    return Done;
}

int showIntended(FleetRegister& fleet, int number) {
    const auto intended = fleet.intendedByNumber(number);
    if (!intended) return complain("the register holds no intended setup " + std::to_string(number), Failed);
    std::cout << printedSetup(intended->setupText) << std::endl;
    return Done;
}

// group and ungroup change nothing when one of the loggers is unknown: a
// mistyped identity would otherwise become a logger that was never read.
int regroup(FleetRegister& fleet, const CliOptions& options) {
    const bool joining = options.action == CliAction::Group;
    // For group the first operand is skipped and the group comes from options.group; for ungroup
    // every operand is a logger.
    const std::vector<std::string> loggers(options.operands.begin() + (joining ? 1 : 0), options.operands.end());
    std::string unknown;
    for (const auto& logger : loggers)
        if (!fleet.knows(logger)) unknown += (unknown.empty() ? "" : ", ") + logger;
    if (!unknown.empty()) return complain("the register holds no logger " + unknown + "; nothing was changed", Failed);
    // Ungroup sets the empty group.
    for (const auto& logger : loggers) fleet.setGroup(logger, joining ? options.group : std::string());
    return Done;
}

int intend(FleetRegister& fleet, const CliOptions& options) {
    const std::string& path = options.files[0];
    const SetupFileRead read = readSetupFile(path);
    // A file whose values were refused is a failure; any other read or parse error is a usage
    // error.
    if (!read.file) return complain(read.error, read.valueRefused ? Failed : Usage);
    const IntendedSetup setup = intendedSetup(*read.file, read.text);
    // With no logger named, the intended setup goes to the whole group.
    if (options.logger.empty()) fleet.intendGroup(options.group, setup);
    else fleet.intend(options.logger, setup);
    return Done;
}

int compliance(FleetRegister& fleet, const CliOptions& options) {
    if (!options.group.empty() && !fleet.knowsGroup(options.group))
        return complain("the register holds no group " + options.group, Usage);
    const ComplianceReport report = fleet.compliance(options.group, options.notReadSince);
    if (options.json) {
        std::cout << jsonText(complianceJson(report)) << std::endl;
    } else {
        for (const auto& entry : report.differing) {
            if (entry.neverRead) std::cout << entry.identity << ": never read\n";
            for (const auto& line : complianceLines(entry)) std::cout << entry.identity << ": " << line << "\n";
        }
        for (const auto& logger : report.noIntended) std::cout << logger.identity << ": no intended setup\n";
        for (const auto& logger : report.notReadSince)
            std::cout << logger.identity << ": not read since " << options.notReadSince << " (last seen "
                      << (logger.lastSeen.empty() ? "never" : logger.lastSeen) << ")\n";
        std::cout << complianceSummary(report, options.notReadSince) << std::endl;
    }
    // Loggers without an intended setup are listed but do not fail the run; any difference or any
    // logger not read since the date does.
    return report.differing.empty() && report.notReadSince.empty() ? Done : Failed;
}

int runOn(FleetRegister& fleet, const CliOptions& options) {
    // Within history the first matching option wins, in this order: audit, intended number, no
    // logger (list loggers), version, diff, and else the logger's version list.
    switch (options.action) {
        case CliAction::History:
            if (options.audit) return showAudit(fleet);
            if (options.intendedNumber) return showIntended(fleet, options.intendedNumber);
            if (options.logger.empty()) return listLoggers(fleet, options);
            if (options.showVersion) return showVersion(fleet, options.logger, options.showVersion);
            if (!options.diffVersions.empty()) return diffVersions(fleet, options.logger, options.diffVersions);
            return listVersions(fleet, options);
        case CliAction::Intend: return intend(fleet, options);
        case CliAction::Group:
        case CliAction::Ungroup: return regroup(fleet, options);
        case CliAction::Delete:
            if (!fleet.knows(options.logger)) return complain("the register holds no logger " + options.logger, Failed);
            fleet.deleteLogger(options.logger);
            return Done;
        case CliAction::Compliance: return compliance(fleet, options);
        default: return complain("not an action of the register", Usage);
    }
}

}  // namespace

RegisterChoice chooseRegister(const CliOptions& options) {
    // With noRegister the choice is empty: no address and no error.
    if (options.noRegister) return {};
    RegisterChoice choice = chooseRegister(options.registerUri, options.acceptInlinePassword);
    // A relative path would mean another file in every folder the program runs in.
    if (choice.address && choice.address->engine == RegisterEngine::Sqlite &&
        !std::filesystem::path(choice.address->connect).is_absolute())
        return {std::nullopt, "the register file " + choice.address->connect + " is not an absolute path; it would mean " +
                                  std::filesystem::absolute(choice.address->connect).string()};
    return choice;
}

bool mayCreateRegister(const CliOptions& options, const RegisterAddress& address) {
    // The default SQLite path may always be created; any other address needs createRegister.
    return options.createRegister || (address.engine == RegisterEngine::Sqlite && address.connect == defaultRegisterPath());
}

int runRegisterAction(const CliOptions& options, const RegisterAddress& address) {
    try {
        auto fleet = FleetRegister::open(address, mayCreateRegister(options, address));
        return runOn(*fleet, options);
    } catch (const RegisterError& e) {
        return complain(e.message, RegisterUnavailable);
    }
}

IntendedFile intendedFileOf(const CliOptions& options, const RegisterAddress& address) {
    const std::string& logger = options.logger;
    try {
        auto fleet = FleetRegister::open(address, mayCreateRegister(options, address));
        const auto intended = fleet->intended(logger);
        // Each failure writes its line and returns no file, with the status the complaint carries.
        if (!intended) return {std::nullopt, complain(logger + " has no intended setup in the register", Failed)};
        SetupFileRead read = parseSetupFile(intended->setupText);
        if (!read.file) return {std::nullopt, complain("the intended setup of " + logger + ": " + read.error, Failed)};
        return {std::move(read.file), Done};
    } catch (const RegisterError& e) {
        return {std::nullopt, complain(e.message, RegisterUnavailable)};
    }
}

std::string otherLoggerMessage(const LoggerSetup& record0, const std::string& logger) {
    // The comparison is exact text, so a difference in case or spacing counts as another logger.
    if (record0.loggerIdText() == logger) return {};
    return "the logger reached is " + record0.loggerIdText() + ", not " + logger + "; nothing was sent";
}
