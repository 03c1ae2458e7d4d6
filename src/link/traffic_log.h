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
