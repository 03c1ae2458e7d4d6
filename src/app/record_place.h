#pragma once

#include <algorithm>
#include <vector>

#include "logger_setup.h"

struct LoggerWideSettings;

// One shown record: its channel (the controller record of an online logger
// stands at its own index), where it is held, and whether it shows the
// controller's values or a channel's.
struct RecordPlace {
    int channel;
    LoggerSetup* record;
    bool controller;
};

// The records an online logger shows: its channels and, when it has a
// pressure controller, the controller record in place of the last one.
template <typename Records>
std::vector<RecordPlace> onlinePlaces(Records& records, int controllerIndex) {
    std::vector<RecordPlace> places;
    const LoggerSetup& record0 = records[0];
    const bool controller = record0.controllerMode() != 0;
    const int channels = std::min<int>(record0.channelCount(), static_cast<int>(records.size()));
    for (int i = 0; i < channels; ++i)
        if (i != controllerIndex || !controller) places.push_back({i, &records[std::size_t(i)], false});
    if (controller && controllerIndex < static_cast<int>(records.size()))
        places.push_back({controllerIndex, &records[std::size_t(controllerIndex)], true});
    return places;
}

// The one record of an offline setup (SMS or archive): the channel the logger
// is set to, or the controller.
std::vector<RecordPlace> offlinePlaces(LoggerSetup& record, const LoggerWideSettings& wide);
