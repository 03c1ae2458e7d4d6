#pragma once

#include <array>

#include "logger_setup.h"
#include "logger_wide_settings.h"

// One logger's setup as one full read found it: the records of its channels
// and controller, and its logger-wide values. A link thread starts every read
// from an empty document and fills it from the logger's bytes alone, so no
// value of a logger read before can appear in it.
struct SetupDocument {
    static constexpr int RecordCount = 4;
    // Element 3 doubles as the pressure controller's record.
    static constexpr int ControllerRecord = 3;

    std::array<LoggerSetup, RecordCount> records;
    LoggerWideSettings wide;
};
