#pragma once

#include <nlohmann/json.hpp>

#include <vector>

#include "logger_setup.h"
#include "logger_wide_settings.h"

// The whole setup as the headless front end prints it: every shown record with
// its index, its image line by line and its decoded values under their names,
// then the logger-wide values.
struct ShownRecord {
    int index;
    const LoggerSetup* record;
    bool controller;
};

nlohmann::json recordJson(const ShownRecord& shown);
nlohmann::json wideSettingsJson(const LoggerWideSettings& wide, const LoggerSetup& record0);
nlohmann::json setupJson(const std::vector<ShownRecord>& records, const LoggerSetup& record0,
                         const LoggerWideSettings& wide);

// The records a setup shows: the channels below channelCount and, when the
// logger has a pressure controller, the controller record.
template <typename Records>
std::vector<ShownRecord> shownRecords(const Records& records, int controllerIndex) {
    std::vector<ShownRecord> shown;
    const LoggerSetup& record0 = records[0];
    const int channels = std::min<int>(record0.channelCount(), static_cast<int>(records.size()));
    for (int i = 0; i < channels; ++i)
        if (i != controllerIndex || record0.controllerMode() == 0) shown.push_back({i, &records[i], false});
    if (record0.controllerMode() != 0 && controllerIndex < static_cast<int>(records.size()))
        shown.push_back({controllerIndex, &records[controllerIndex], true});
    return shown;
}

// JSON text that never fails on bytes that are not UTF-8 (they are replaced).
std::string jsonText(const nlohmann::json& j);
