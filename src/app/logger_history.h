#pragma once

#include <string>
#include <vector>

#include "fleet_register.h"

// A logger's history as the window lists it: each version with what changed
// since the one before, and the differences a version has with another setup.

struct HistoryEntry {
    VersionSummary summary;
    std::string setupText;             // the setup file of the version
    std::vector<std::string> changes;  // since the version before, in the words of `diff`
    bool first = false;                // the logger's first version: nothing to compare with
};

// The versions of a logger, oldest first; none when it is not known. Throws
// RegisterError.
std::vector<HistoryEntry> loggerHistory(FleetRegister& fleet, const std::string& identity);

// "read", "sent, 3 of 3 acknowledged, read back", "pending setup, 2 commands".
std::string versionKindWords(const VersionSummary& version);

// "first version", "no value changed", the one changed value, or "3 values changed".
std::string changesSummary(const HistoryEntry& entry);

// What Load Setup would change on the way from `shownText` to the version: the
// differences from the shown setup to it, leaving out the values that belong
// to one logger (identity, location, meter total, clock trim), which a load
// never changes.
std::vector<std::string> changesToLoad(const std::string& shownText, const std::string& versionText);
