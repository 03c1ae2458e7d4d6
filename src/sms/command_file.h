#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The command file the SMS host program sends to the logger: "0", "+" and the
// logger's number, then the message body without a line end.
namespace command_file {

// A GSM message holds at most this many commands.
constexpr std::size_t MaxCommands = 10;
// Every command in the body is padded with "00" to at least this length.
constexpr std::size_t CommandWidth = 26;

// "30", the pending number as "%04u", the count as "%02d", then each command
// without its "C04" prefix, padded with "00" to at least 26 characters.
std::string messageBody(unsigned pendingNumber, const std::vector<std::string>& commands);

// A telephone number fit for the command file's second line: digits, with at
// most a leading "+". Anything else (a line feed, a blank) would change the
// file the SMS host program reads, so such a record is refused.
bool validTelephone(const std::string& telephone);

// The whole file text with "\n" line ends (text mode adds the carriage returns).
// The number is written after one "+"; a "+" it already has is not doubled.
std::string fileText(const std::string& telephone, unsigned pendingNumber,
                     const std::vector<std::string>& commands);

}  // namespace command_file
