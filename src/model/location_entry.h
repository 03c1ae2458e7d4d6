#pragma once

#include <mutex>
#include <string>

#include "logger_setup.h"

struct LoggerWideSettings;

// Enters a location typed on a page. The record and the logger-wide settings
// are edited under `dataMutex` (null when no other thread shares them), but
// the defaults question of "ZNLTT" is worked out on a copy and asked with the
// lock released, so that neither the window's own message handling nor the
// link thread ever waits on a question. The answer is then applied to the
// record itself, and a Send Command the setter asks for reaches `host` only
// after the lock is released.
void enterLocationText(LoggerSetup& record, LoggerWideSettings& wide, std::mutex* dataMutex,
                       const std::string& text, SetupHost& host);
