#pragma once

#include "ir_frames.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// The time as a session sees it: the wall clock for the logger's own clock,
// the steady clock for guard times and pauses.
struct Moment {
    std::time_t wall = 0;
    std::chrono::steady_clock::time_point steady{};

    static Moment now() { return {std::time(nullptr), std::chrono::steady_clock::now()}; }
};

// Bytes to send, after the reply delay plus `extraDelayMs`.
struct Output {
    int extraDelayMs = 0;
    ir::Bytes bytes;
};

// What sits on the simulator's end of the line: the infra-red head, a modem
// in front of the logger, or a fixed line. Fed with the bytes received; gives
// back what to send.
class LineSession {
public:
    // Receives every command (or modem line or frame) as it is logged.
    using CommandSink = std::function<void(const std::string&)>;

    virtual ~LineSession() = default;
    virtual std::vector<Output> receive(const std::uint8_t* data, std::size_t size,
                                        const Moment& now) = 0;
    // Called often (every ~20 ms) for whatever happens with time alone.
    virtual std::vector<Output> tick(const Moment& now) {
        (void)now;
        return {};
    }
};
