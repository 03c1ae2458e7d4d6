#pragma once

#include "command_queue.h"
#include "logger_wide_settings.h"

// The state one run shares between its window side and its link thread. One
// per session; nothing of it is global, so tests run independent sessions.
struct SessionData {
    LoggerWideSettings wide;
    CommandQueue commands;
};
