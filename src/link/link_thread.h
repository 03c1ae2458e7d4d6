#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "clock.h"
#include "link_block.h"
#include "link_requests.h"

// The one worker thread of a mode. Starting clears the thread-ended request;
// stopping sets the stop request and waits for the thread to leave.
class LinkThread {
public:
    explicit LinkThread(LinkRequests& requests) : requests_(requests) {}
    ~LinkThread() { stop(); }
    LinkThread(const LinkThread&) = delete;
    LinkThread& operator=(const LinkThread&) = delete;

    // Runs `body` on a thread of its own (once).
    void start(std::function<void()> body);
    // The host must answer any open question for the thread to get there.
    void stop();

private:
    LinkRequests& requests_;
    std::thread thread_;
};

// The loop of a thread whose steps need no poll request (SMS and archive):
// post the state, pause, act, until the stop request or until `act` says the
// thread ends; then set thread ended.
void runSteps(LinkBlock& block, Clock& clock, std::chrono::milliseconds pause, const std::atomic<int>& state,
              const std::function<bool()>& act);
