/*
 * Checks the text of a command file. messageBody writes "30", the message number as at least four
 * digits and a two-digit command count. It then writes each command with its first three
 * characters dropped, padded with "00" pairs until it is at least 26 characters long. fileText
 * puts "0", the telephone with "+" added and that body on three lines.
 */
#include "command_file.h"

#include <gtest/gtest.h>

TEST(CommandFileBody, CommandsLoseTheirPrefixAndArePaddedTo26) {
    const struct {
        const char* name;
        unsigned number;
        std::vector<std::string> commands;
        std::string body;
    } cases[] = {
        {"no command", 2, {}, "30000200"},
        {"bare operation", 2, {"C0406"}, "30000201" "06" + std::string(24, '0')},
        {"three commands", 12, {"C0406", "C0410", "C0411ab"},
         "30001203" "06" + std::string(24, '0') + "10" + std::string(24, '0') + "11ab" +
             std::string(22, '0')},
        {"exactly 26 stays", 7, {"C04" + std::string(26, 'f')}, "30000701" + std::string(26, 'f')},
        {"odd length pads past 26", 7, {"C04" + std::string(25, 'a')},
         "30000701" + std::string(25, 'a') + "00"},
        {"longer than 26 unpadded", 7, {"C04" + std::string(30, 'b')},
         "30000701" + std::string(30, 'b')},
        {"five-digit number", 50000, {"C0406"}, "305000001" "06" + std::string(24, '0')},
        {"command shorter than its prefix", 3, {"C0"}, "30000301" + std::string(26, '0')},
    };
    // A 25-character command gets one "00" pair and ends at 27 characters, and a command shorter
    // than the prefix leaves nothing, which pads to 26 zeros.
    for (const auto& c : cases) EXPECT_EQ(command_file::messageBody(c.number, c.commands), c.body) << c.name;
}

TEST(CommandFileBody, TenCommandsFillTheMessage) {
    const std::vector<std::string> ten(10, "C0406");
    const std::string body = command_file::messageBody(1, ten);
    EXPECT_EQ(body.substr(0, 8), "30000110");
    EXPECT_EQ(body.size(), 8 + 10 * 26u);
}

TEST(CommandFileText, NumberLineThenBodyWithoutLineEnd) {
    EXPECT_EQ(command_file::fileText("447700900123", 2, {"C0406"}),
              "0\n+447700900123\n30000201" "06" + std::string(24, '0'));
}
