#include "register_actions.h"

#include <cstdlib>
#include <iostream>

#include "cli_host.h"
#include "entry_checks.h"
#include "fleet_views.h"

namespace {

enum Status { Done = 0, Failed = 1, Usage = 2 };

int complain(const std::string& line, int status) {
    std::cerr << "loggerconfig-cli: " << messageLine(line) << std::endl;
    return status;
}

std::string commandsText(const VersionSummary& v) {
    if (v.kind == VersionKind::Read) return "";
    if (v.kind == VersionKind::Pending) return "\t" + std::to_string(v.commandsSent) + " commands left pending";
    return "\t" + std::to_string(v.commandsAcknowledged) + " of " + std::to_string(v.commandsSent) +
           " commands acknowledged" + (v.readBack ? ", read back" : ", not read back");
}

void printVersion(const VersionSummary& v) {
    std::cout << v.number << "\t" << printableText(v.takenAt) << "\t" << versionKindText(v.kind) << "\t"
              << printableText(v.identity) << "\t" << printableText(v.link) << "\t" << printableText(v.login) << "\t"
              << printableText(v.programVersion) << commandsText(v) << "\n";
}

int listLoggers(FleetRegister& fleet) {
    std::cout << "logger\tlast seen\tlast link\tversions\tgroup\n";
    for (const auto& l : fleet.loggers())
        std::cout << printableText(l.identity) << "\t" << (l.lastSeen.empty() ? "never" : printableText(l.lastSeen))
                  << "\t" << printableText(l.lastLink) << "\t" << l.versions << "\t" << printableText(l.group) << "\n";
    return Done;
}

std::optional<StoredVersion> storedVersion(FleetRegister& fleet, const std::string& logger, int number) {
    auto stored = fleet.version(logger, number);
    if (!stored) complain(logger + " has no version " + std::to_string(number), Failed);
    return stored;
}

int listVersions(FleetRegister& fleet, const std::string& logger) {
    const auto versions = fleet.versions(logger);
    if (versions.empty()) return complain("the register holds no version of " + logger, Failed);
    std::string before;
    for (const auto& v : versions) {
        printVersion(v);
        const auto stored = fleet.version(logger, v.number);
        if (!stored) continue;
        if (before.empty()) std::cout << "\t(first version)\n";
        else
            for (const auto& line : versionChanges(before, stored->setupText)) std::cout << "\t" << line << "\n";
        // A send that broke keeps what the logger acknowledged; the rest is marked.
        if (v.kind == VersionKind::Send && !v.readBack && !stored->sentText.empty())
            for (const auto& line : versionChanges(stored->setupText, stored->sentText))
                std::cout << "\tnot acknowledged: " << line << "\n";
        before = stored->setupText;
    }
    return Done;
}

int showVersion(FleetRegister& fleet, const std::string& logger, int number) {
    const auto stored = storedVersion(fleet, logger, number);
    if (!stored) return Failed;
    std::cout << stored->setupText << std::endl;
    return Done;
}

// From V1 to V2, or to the last version when V2 is not given.
int diffVersions(FleetRegister& fleet, const std::string& logger, const std::vector<int>& numbers) {
    int to = numbers.size() > 1 ? numbers[1] : 0;
    if (to == 0) {
        const auto versions = fleet.versions(logger);
        if (versions.empty()) return complain("the register holds no version of " + logger, Failed);
        to = versions.back().number;
    }
    const auto from = storedVersion(fleet, logger, numbers[0]);
    const auto last = from ? storedVersion(fleet, logger, to) : std::nullopt;
    if (!from || !last) return Failed;
    const auto lines = versionChanges(from->setupText, last->setupText);
    for (const auto& line : lines) std::cout << line << "\n";
    std::cout.flush();
    return lines.empty() ? Done : Failed;
}

int intend(FleetRegister& fleet, const CliOptions& options) {
    const std::string& path = options.files[0];
    const SetupFileRead read = readSetupFile(path);
    if (!read.file) return complain(read.error, read.valueRefused ? Failed : Usage);
    const IntendedSetup setup = intendedSetup(*read.file, read.text);
    if (options.logger.empty()) fleet.intendGroup(options.group, setup);
    else fleet.intend(options.logger, setup);
    return Done;
}

int compliance(FleetRegister& fleet, const CliOptions& options) {
    if (!options.notReadSince.empty() && !isRegisterDate(options.notReadSince))
        return complain("--not-read-since needs a date as YYYY-MM-DD", Usage);
    const ComplianceReport report = fleet.compliance(options.group, options.notReadSince);
    if (options.json) {
        std::cout << jsonText(complianceJson(report)) << std::endl;
    } else {
        for (const auto& entry : report.differing) {
            const std::string identity = printableText(entry.identity);
            if (entry.neverRead) std::cout << identity << ": never read\n";
            for (const auto& line : complianceLines(entry)) std::cout << identity << ": " << line << "\n";
        }
        for (const auto& logger : report.notReadSince)
            std::cout << printableText(logger.identity) << ": not read since " << options.notReadSince
                      << " (last seen " << (logger.lastSeen.empty() ? "never" : printableText(logger.lastSeen)) << ")\n";
        std::cout.flush();
    }
    return report.differing.empty() && report.notReadSince.empty() ? Done : Failed;
}

int runOn(FleetRegister& fleet, const CliOptions& options) {
    switch (options.action) {
        case CliAction::History:
            if (options.logger.empty()) return listLoggers(fleet);
            if (options.showVersion) return showVersion(fleet, options.logger, options.showVersion);
            if (!options.diffVersions.empty()) return diffVersions(fleet, options.logger, options.diffVersions);
            return listVersions(fleet, options.logger);
        case CliAction::Intend: return intend(fleet, options);
        case CliAction::Group:
        case CliAction::Ungroup: {
            const bool joining = options.action == CliAction::Group;
            for (std::size_t i = joining ? 1 : 0; i < options.operands.size(); ++i)
                fleet.setGroup(options.operands[i], joining ? options.group : std::string());
            return Done;
        }
        case CliAction::Compliance: return compliance(fleet, options);
        default: return complain("not an action of the register", Usage);
    }
}

}  // namespace

RegisterChoice chooseRegister(const CliOptions& options) {
    if (options.noRegister) return {};
    return chooseRegister(options.registerUri, options.acceptInlinePassword);
}

int runRegisterAction(const CliOptions& options, const RegisterAddress& address) {
    try {
        auto fleet = FleetRegister::open(address);
        return runOn(*fleet, options);
    } catch (const RegisterError& e) {
        return complain(e.message, RegisterUnavailable);
    }
}

IntendedFile intendedFileOf(const std::string& logger, const RegisterAddress& address) {
    try {
        auto fleet = FleetRegister::open(address);
        const auto intended = fleet->intended(logger);
        if (!intended) return {std::nullopt, complain(logger + " has no intended setup in the register", Failed)};
        SetupFileRead read = parseSetupFile(intended->setupText);
        if (!read.file) return {std::nullopt, complain("the intended setup of " + logger + ": " + read.error, Failed)};
        return {std::move(read.file), Done};
    } catch (const RegisterError& e) {
        return {std::nullopt, complain(e.message, RegisterUnavailable)};
    }
}

std::string otherLoggerMessage(const LoggerSetup& record0, const std::string& logger) {
    if (record0.loggerIdText() == logger) return {};
    return "the logger reached is " + record0.loggerIdText() + ", not " + logger + "; nothing was sent";
}
