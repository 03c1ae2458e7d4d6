#pragma once

#include <ctime>
#include <string>

#include "logger_setup.h"
#include "logger_wide_settings.h"

// What both online connections change in a queued command at the moment it is
// sent, and what a poll of an unchanged logger shows.
namespace sendreplacements {

constexpr char ClockOperation[] = "C0400";
constexpr char StartOperation[] = "C040C";

// The clock command for time t (local time): minute, hour, weekday, day,
// month, year, second.
std::string clockCommand(std::time_t t);
// The start-time command that follows a clock setting: the start at t (70 s
// later with start/stop logging), line 12 bytes 8..12 of record 0 and the
// pre-power code.
std::string startCommand(std::time_t t, const LoggerWideSettings& wide, const LoggerSetup& record0);

// A queued command as it goes on the line: the set-clock command carries the
// clock at the moment it is sent, and a start at the logger's time that
// follows it is rebuilt from that clock until the logger acknowledged it. A
// command is known by its operation, at the head of its text: its data may
// hold the same digits.
class CommandTimes {
public:
    // The text to send for `queued`; `loggerNow` is the logger's clock as the
    // tool keeps it.
    std::string outgoing(const std::string& queued, std::time_t loggerNow, const LoggerWideSettings& wide,
                         const LoggerSetup& record0);
    // The logger acknowledged the command of the last outgoing().
    void acknowledged();

private:
    bool clockSent_ = false;
    bool startRebuilt_ = false;
    std::time_t clockTime_ = 0;
};

// Copies the logger clock's hour, minute and second between two images.
void copyClockBytes(const LoggerSetup& from, LoggerSetup& to);

}  // namespace sendreplacements
