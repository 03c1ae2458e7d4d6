/*
 * Builds the line that closes a send from the number of values sent, the number of unacknowledged
 * commands and the list `valuesNotReadBack` gives when the sent values are compared with the setup
 * read back.
 */
#include "after_send.h"

#include "setup_apply.h"

namespace {

// Adds the "s" unless the count is exactly one: 0 values, 1 value, 2 values.
std::string counted(std::size_t count, const std::string& thing) {
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

}  // namespace

std::string afterSendLine(const std::vector<Assignment>& sent, const SetupFile& readBack,
                          std::size_t unacknowledgedCommands) {
    std::string line = "Sent " + counted(sent.size(), "value");
    if (unacknowledgedCommands > 0) line += "; " + counted(unacknowledgedCommands, "command") + " not acknowledged";
    const auto differing = valuesNotReadBack(sent, readBack);
    line += "; read back: ";
    if (differing.empty()) return line + "all match";
    // Each difference after the first is joined with "; ", so two give "read back: a; b".
    for (std::size_t i = 0; i < differing.size(); ++i) line += (i == 0 ? "" : "; ") + differing[i];
    return line;
}
