#pragma once

#include <string>

// How a traffic line is shown: sent or good, failed (red), matched or good
// reply in the modem dialogue (blue).
enum class LineKind : int { Good = 0, Failed = 1, Matched = 2 };

// Receives one line per command written and per frame read. Implementations
// must accept calls from any thread.
class TrafficLog {
public:
    virtual ~TrafficLog() = default;
    virtual void addLine(const std::string& text, LineKind kind) = 0;
};

// Adds a line to the log, when there is one, without its carriage returns and
// line feeds: a command's trailing "\r" or a modem's "\r\n" would show as
// blank lines. A line with nothing else (a wake-up "\r") is left out.
void logTraffic(TrafficLog* log, const std::string& text, LineKind kind);
