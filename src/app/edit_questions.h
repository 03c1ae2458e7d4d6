#pragma once

#include <string>
#include <vector>

struct LoggerWideSettings;

// The questions the dial-back and alarm dialogs ask before they keep what was
// entered, as plain checks, so that the window and loggerconfig-cli ask the
// same ones.

// Loggers up to this firmware number get the simple dial-back dialog, which
// does not ask about the messages left.
constexpr int LastSimpleDialBackFirmware = 0x349;

// String ids of WARNING 501 (no call-in day), 502 (host number shorter than
// four characters) and, in the full dialog, 503 (interval trigger with no
// messages left) that the call-in values raise, in the order they are asked.
std::vector<int> callInWarnings(const LoggerWideSettings& wide, int firmware);

// WARNING 401: an input's alarm is on while no alarm number is set.
bool alarmNumberMissing(int alarmMode, const std::string& alarmNumber);
