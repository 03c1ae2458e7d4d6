#pragma once

#include <ctime>
#include <string>

#include "report_text.h"

class LoggerSetup;
class PendingSetup;
struct LoggerWideSettings;

// The readable report of a pending setup: what the engineer changed, as
// received from the logger and, marked "->", as the commands will set it.
namespace report {

// The trigger line of the call-in group, from the string table.
std::string callInTriggerText(const LoggerWideSettings& wide);

// The report's content. `received` is the setup read from the record file,
// `edited` the setup the pages changed (its image carries what the builders
// wrote), `wide` the session's logger-wide values with their change flags.
// The call-in group decodes each setup's logger-wide values (into copies:
// the session's values are left alone); since that decoding clears the
// alarm number's change flag, the alarm number group only appears without the
// call-in group.
Content collect(const LoggerSetup& received, const LoggerSetup& edited,
                const LoggerWideSettings& wide, const std::string& telephone,
                const std::tm& written);

// The local time now, for the head of the report.
std::tm localTimeNow();

}  // namespace report
