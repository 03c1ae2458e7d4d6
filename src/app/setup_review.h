#pragma once

#include <string>
#include <vector>

#include "setup_file.h"

// What Send Command will send, in plain words: each value that differs from
// the setup as read, "old -> new", grouped by the page it is on (the logger as
// a whole first, then each channel, then the controller), and each group whose
// change flag is raised while no value of it differs ("sent again as it is").
// Values read as on their pages: durations as hh:mm:ss, modes and list
// choices in words, alarm values in the input's units (with the raw count
// when `withCounts`).
struct ReviewGroup {
    std::string title;               // "Logger", "Channel 2", "Controller"
    std::vector<std::string> lines;  // "Value per pulse: 1.000 -> 2.500"
};

std::vector<ReviewGroup> reviewChanges(const SetupFile& asRead, const std::vector<RecordPlace>& places,
                                       const LoggerSetup& record0, const LoggerWideSettings& wide,
                                       bool withCounts = false);

// The review as text, one group title and its indented lines after another;
// says so when Send Command would send nothing.
std::string reviewText(const std::vector<ReviewGroup>& groups);

// A value's name in plain words: "pulseHighProfile3" -> "Pulse high alarm
// profile, 03:00 to 04:00".
std::string plainName(const std::string& name);
