#include "fleet_views.h"

#include <cctype>

#include "setup_values.h"

bool isOwnSetupValue(const std::string& flatName) {
    const auto dot = flatName.find('.');
    return isOwnValue(dot == std::string::npos ? flatName : flatName.substr(dot + 1));
}

std::vector<RegisterValue> registerValues(const SetupFile& file) {
    std::vector<RegisterValue> values;
    for (const auto& v : flatValues(file)) values.push_back({v.name, v.value, isOwnSetupValue(v.name)});
    return values;
}

IntendedSetup intendedSetup(const SetupFile& file, const std::string& text) {
    return {{file.family, file.channelCount, file.controllerMode, file.firmwareNumber}, text, registerValues(file)};
}

std::vector<std::string> versionChanges(const std::string& fromText, const std::string& toText) {
    const SetupFileRead from = parseSetupFile(fromText);
    const SetupFileRead to = parseSetupFile(toText);
    for (const auto* read : {&from, &to})
        if (!read->file) return {"(a stored setup does not read: " + read->error + ")"};
    return setupDifferences(*from.file, *to.file);
}

std::vector<std::string> complianceLines(const ComplianceEntry& entry) {
    std::vector<std::string> lines;
    // The register keeps no interval table with a difference: intervals stay codes.
    for (const auto& d : entry.differences)
        lines.push_back(differenceLine(d.name, d.read, d.intended, std::nullopt, std::nullopt));
    return lines;
}

namespace {

nlohmann::json optionalText(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json complianceJson(const ComplianceReport& report) {
    nlohmann::json differing = nlohmann::json::array();
    for (const auto& entry : report.differing) {
        nlohmann::json values = nlohmann::json::array();
        for (const auto& d : entry.differences)
            values.push_back({{"name", d.name}, {"read", optionalText(d.read)}, {"intended", optionalText(d.intended)}});
        differing.push_back({{"logger", entry.identity},
                             {"group", entry.group},
                             {"lastSeen", entry.neverRead ? nlohmann::json(nullptr) : nlohmann::json(entry.lastSeen)},
                             {"differences", values}});
    }
    nlohmann::json stale = nlohmann::json::array();
    for (const auto& logger : report.notReadSince)
        stale.push_back({{"logger", logger.identity},
                         {"group", logger.group},
                         {"lastSeen", logger.lastSeen.empty() ? nlohmann::json(nullptr) : nlohmann::json(logger.lastSeen)}});
    return {{"differing", differing}, {"notReadSince", stale}};
}

bool isRegisterDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    const int month = std::stoi(text.substr(5, 2));
    const int day = std::stoi(text.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}
