#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "fleet_register.h"
#include "setup_file.h"

// How the register's answers read, the same for every front end: a change
// between versions and a compliance difference are setup-file differences.

// A value named as in a whole setup ("ch1.locationText") that belongs to one
// logger: identity, location, meter total, clock trim.
bool isOwnSetupValue(const std::string& flatName);

// A value that changes on its own between reads (the meter total).
bool changesOnItsOwn(const std::string& flatName);

// The register's form of a setup file's values, own values and those that
// change on their own marked.
std::vector<RegisterValue> registerValues(const SetupFile& file);

// A setup file as an intended setup (its own values are not part of it).
IntendedSetup intendedSetup(const SetupFile& file, const std::string& text);

// The values that differ from one stored setup text to another, in the
// words of `diff`; a text that does not read as a setup file gives one line
// saying so.
std::vector<std::string> versionChanges(const std::string& fromText, const std::string& toText);

// The values that differ from one stored version to the next, in the words
// of `diff`, from the values kept with each version.
std::vector<std::string> versionValueChanges(const VersionValues& from, const VersionValues& to);

// A logger's history as the command line lists it: each version with what
// changed since the one before (nothing for the first).
struct HistoryLine {
    VersionSummary version;
    std::vector<std::string> changes;
};
std::vector<HistoryLine> historyLines(const std::vector<VersionValues>& versions);

// "3 of 4 commands acknowledged, read back", "4 commands left pending"; empty for a read.
std::string commandsText(const VersionSummary& version);
// "read again 12 times holding it, last 2026-12-13T10:41:07Z"; empty without sightings.
std::string sightingsText(const VersionSummary& version);

nlohmann::json historyJson(const std::vector<HistoryLine>& entries);
nlohmann::json loggersJson(const std::vector<LoggerSummary>& loggers);
// The same as rows of fields under a heading row, for csvText.
std::vector<std::vector<std::string>> historyTable(const std::vector<HistoryLine>& entries);
std::vector<std::vector<std::string>> loggersTable(const std::vector<LoggerSummary>& loggers);
// Comma-separated text: a field with a comma, quote or line break quoted,
// its quotes doubled; each row ends with CR LF. The fields are kept exactly.
std::string csvText(const std::vector<std::vector<std::string>>& rows);

// "10,000 loggers: 9,900 match, 97 differ, 3 have no intended setup, 12 not read since 2026-12-01"
std::string complianceSummary(const ComplianceReport& report, const std::string& notReadSince);

// "ch0.pulseValue: 1.000 -> 2.500": the last read, then the intended value.
std::vector<std::string> complianceLines(const ComplianceEntry& entry);

nlohmann::json complianceJson(const ComplianceReport& report);

// A date as compliance takes it: "YYYY-MM-DD", a day the calendar has.
bool isRegisterDate(const std::string& text);
