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

// The register's form of a setup file's values, own values marked.
std::vector<RegisterValue> registerValues(const SetupFile& file);

// A setup file as an intended setup (its own values are not part of it).
IntendedSetup intendedSetup(const SetupFile& file, const std::string& text);

// The values that differ from one stored setup text to another, in the
// words of `diff`; a text that does not read as a setup file gives one line
// saying so.
std::vector<std::string> versionChanges(const std::string& fromText, const std::string& toText);

// "ch0.pulseValue: 1.000 -> 2.500": the last read, then the intended value.
std::vector<std::string> complianceLines(const ComplianceEntry& entry);

nlohmann::json complianceJson(const ComplianceReport& report);

// A date as compliance takes it: "YYYY-MM-DD".
bool isRegisterDate(const std::string& text);
