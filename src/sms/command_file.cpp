/*
 * Builds the text of the command file from the telephone number, the pending number and the queued
 * commands, and checks the telephone number before it is written. fileText puts the number line
 * before messageBody's output, and messageBody strips and pads each command through bodyCommand.
 */
#include "command_file.h"

#include <cstdio>

namespace command_file {

namespace {

constexpr std::size_t PrefixLength = 3;  // "C04"

std::string bodyCommand(const std::string& command) {
    // A command no longer than its prefix gives an empty body, padded to 26. A 21-character
    // remainder grows to 23, then 25, then 27, so an odd length ends one past the width.
    std::string text = command.size() > PrefixLength ? command.substr(PrefixLength) : "";
    while (text.size() < CommandWidth) text += "00";
    return text;
}

}  // namespace

std::string messageBody(unsigned pendingNumber, const std::vector<std::string>& commands) {
    char head[32];
    // Pending number 7 with 3 commands gives "30000703"; a number above 9999 widens the field.
    std::snprintf(head, sizeof head, "30%04u%02d", pendingNumber,
                  static_cast<int>(commands.size()));
    std::string body = head;
    for (const std::string& command : commands) body += bodyCommand(command);
    return body;
}

bool validTelephone(const std::string& telephone) {
    // A "+" alone fails, because the text must be longer than the skipped sign.
    const std::size_t first = !telephone.empty() && telephone[0] == '+' ? 1 : 0;
    return telephone.size() > first &&
           telephone.find_first_not_of("0123456789", first) == std::string::npos;
}

std::string fileText(const std::string& telephone, unsigned pendingNumber,
                     const std::vector<std::string>& commands) {
    // Only one leading "+" is stripped before "+" is written again.
    const std::string digits = !telephone.empty() && telephone[0] == '+' ? telephone.substr(1) : telephone;
    return "0\n+" + digits + "\n" + messageBody(pendingNumber, commands);
}

}  // namespace command_file
