#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <initializer_list>
#include <mutex>
#include <optional>

#include "clock.h"

// The five requests between the main window and a link thread.
enum class Request : int { Stop = 0, ThreadEnded, Send, Poll, Refresh };

// Auto-reset flags under one mutex and condition variable. A flag stays set
// until it is reset or taken by `waitAny`; setting a set flag again changes
// nothing, so several requests before the next wait release one step.
class LinkRequests : public StopSignal {
public:
    void set(Request request);
    void reset(Request request);
    // Tests a flag without waiting and without clearing it.
    bool isSet(Request request) const;

    bool stopRequested() const override { return isSet(Request::Stop); }
    // Waits for the stop request without taking it.
    bool waitForStop(std::chrono::milliseconds limit) const override;

    // Waits until one of the given flags is set, clears it and returns it.
    // When several are set, the first in the list wins.
    Request waitAny(std::initializer_list<Request> requests);
    // As waitAny, but gives up after the time-out and returns nothing.
    std::optional<Request> waitAnyFor(std::initializer_list<Request> requests,
                                      std::chrono::milliseconds timeout);

private:
    static constexpr std::size_t Count = 5;

    std::optional<Request> takeFirstSet(std::initializer_list<Request> requests);

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::array<bool, Count> flags_{};
};
