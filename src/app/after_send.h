#pragma once

#include <string>
#include <vector>

#include "setup_file.h"
#include "setup_values.h"

// The line that closes a send in every front end: how many values went out
// and how the read after the send compares with them.
//   "Sent 4 values; read back: all match"
//   "Sent 2 values; read back: ch1.pulseValue: "2.500" sent, "1.000" read back"
//   "Sent 3 values; 1 command not acknowledged; read back: all match"
// `sent` are the values the send changed (as `editedValues` gives them);
// `readBack` is the setup read after the send.
std::string afterSendLine(const std::vector<Assignment>& sent, const SetupFile& readBack,
                          std::size_t unacknowledgedCommands);
