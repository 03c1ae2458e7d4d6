#pragma once

#include <mutex>
#include <string>

#include "logger_setup.h"

struct LoggerWideSettings;

// The side of a typed location that asks the defaults question.
class LocationHost : public SetupHost {
public:
    // False when a read of another logger replaced the record while the last
    // question was open: the answer is dropped then.
    virtual bool answerApplies() const { return true; }
};

// Enters a location typed on a page. The record and the logger-wide settings
// are edited under `dataMutex` (null when no other thread shares them), but
// the defaults question of "ZNLTT" is worked out on a copy and asked with the
// lock released, so that neither the window's own message handling nor the
// link thread ever waits on a question. The answer is then applied to the
// record itself, and a Send Command the setter asks for reaches `host` only
// after the lock is released. False, with nothing stored, when the host says
// the question's answer no longer applies (another logger was read while it
// was open).
bool enterLocationText(LoggerSetup& record, LoggerWideSettings& wide, std::mutex* dataMutex,
                       const std::string& text, LocationHost& host);
