/*
 * Builds the window's per-logger history from the fleet register, and words version kinds, change
 * counts and the changes a load would bring.
 */
#include "logger_history.h"

#include "fleet_views.h"

std::vector<HistoryEntry> loggerHistory(FleetRegister& fleet, const std::string& identity) {
    std::vector<HistoryEntry> history;
    const auto versions = fleet.versionValues(identity);
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const auto stored = fleet.version(identity, versions[i].summary.number);
        // A version whose stored setup is missing is skipped, but it still serves as the "before"
        // side for the next one, because changes compare with versions[i - 1]. Only index 0 is
        // marked first.
        if (!stored) continue;
        HistoryEntry entry{versions[i].summary, stored->setupText, {}, i == 0};
        if (!entry.first) entry.changes = versionValueChanges(versions[i - 1], versions[i]);
        history.push_back(std::move(entry));
    }
    return history;
}

std::string versionKindWords(const VersionSummary& v) {
    switch (v.kind) {
        case VersionKind::Read: return "read";
        case VersionKind::Pending:
            // Exactly one sent command gives "pending setup, 1 command".
            return "pending setup, " + std::to_string(v.commandsSent) + (v.commandsSent == 1 ? " command" : " commands");
        case VersionKind::Send:
            return "sent, " + std::to_string(v.commandsAcknowledged) + " of " + std::to_string(v.commandsSent) +
                   " acknowledged" + (v.readBack ? ", read back" : ", not read back");
    }
    // This is reached only for a kind outside the three cases, and gives an empty string.
    return {};
}

std::string changesSummary(const HistoryEntry& entry) {
    if (entry.first) return "first version";
    if (entry.changes.empty()) return "no value changed";
    if (entry.changes.size() == 1) return entry.changes.front();
    return std::to_string(entry.changes.size()) + " values changed";
}

std::vector<std::string> changesToLoad(const std::string& shownText, const std::string& versionText) {
    const SetupFileRead shown = parseSetupFile(shownText);
    const SetupFileRead version = parseSetupFile(versionText);
    for (const auto* read : {&shown, &version})
        if (!read->file) return {"(a setup does not read: " + read->error + ")"};
    std::vector<std::string> lines;
    // The shown side's firmware number is passed as 0. Values for a single logger are dropped, and
    // each side is worded with its own setup's words.
    for (const auto& d : intendedDifferences({shown.file->family, shown.file->channelCount, shown.file->controllerMode, 0},
                                             registerValues(*shown.file), intendedSetup(*version.file, versionText)))
        if (!isOwnSetupValue(d.name))
            lines.push_back(differenceLine(d.name, d.read, d.intended, shown.file->words, version.file->words));
    return lines;
}
