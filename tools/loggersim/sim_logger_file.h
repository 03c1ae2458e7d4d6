#pragma once

#include "sim_logger.h"

#include <optional>
#include <string>

// Reads a simulated logger from the hand-written setup text described in
// README.md: a [logger] section with named fields that build a consistent
// default setup, [channel N] / [controller] sections that change single
// lines or bytes, and a [memory] section for the optional memory blocks.
struct SimLoggerLoad {
    std::optional<SimLogger> logger;
    std::string error;  // "line N: what is wrong" when `logger` is empty
};

SimLoggerLoad parseSimLoggerText(const std::string& text);
SimLoggerLoad loadSimLoggerFile(const std::string& path);

// The logger used when no setup file is given: one channel, firmware 520.
SimLogger defaultLogger();
