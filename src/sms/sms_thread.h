#pragma once

#include <atomic>

#include "clock.h"
#include "link_block.h"
#include "link_state.h"
#include "traffic_log.h"

class PendingSetup;

// SMS mode's worker thread: loads the logger's setup from its record file,
// tells the window when it is ready (state 33), and on Send Command creates,
// overwrites or deletes the pending setup. Questions and messages go through
// the block's LinkHost; the shown setup is block.records[0], filled under the
// block's data mutex; the session's command queue is read and emptied under it.
class SmsThread {
public:
    static constexpr int StepPauseMs = 333;

    // `pendingView` is the application's pending view flag, shared with the
    // window; `log` may be null (no debug window).
    SmsThread(LinkBlock& block, PendingSetup& pending, std::atomic<bool>& pendingView,
              Clock& clock, TrafficLog* log);

    // The thread body: runs until the stop request, then sets thread ended.
    // Returns 0, the thread's result.
    int run();

    int state() const { return state_; }

private:
    // Each step returns false to leave the loop.
    bool act();
    void load();
    bool decode();
    void ready();
    bool wait();
    void create();
    void remove();

    void logLine(const std::string& text, LineKind kind);
    void tell(const std::string& text);

    LinkBlock& block_;
    PendingSetup& pending_;
    std::atomic<bool>& pendingView_;
    Clock& clock_;
    TrafficLog* log_;
    std::atomic<int> state_{SmsLoad};
};
