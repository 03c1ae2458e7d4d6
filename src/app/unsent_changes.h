#pragma once

#include <array>

#include "logger_setup.h"

struct LoggerWideSettings;

// True when a value was edited (a change flag of a shown record or of the
// logger-wide settings is raised, or start-now is chosen) that Send Command has
// not yet delivered: the shown records are decoded again after every read and
// every send, which clears the flags. Online the shown records are the channels
// below channelCount and the controller record; offline only record 0.
bool changesNotSent(const LoggerWideSettings& wide, const std::array<LoggerSetup, 4>& records, bool offline);
