#pragma once

#include <string>

#include "send_command.h"
#include "setup_values.h"

// Answers every setter's question No and remembers no Send Command press.
struct QuietHost : SetupHost {
    bool askYesNo(const std::string&) override { return false; }
    void pressSendCommand() override {}
};

// Goes ahead at every question of Send Command.
struct GoAhead : Prompter {
    bool askYesNo(const std::string&) override { return true; }
};
