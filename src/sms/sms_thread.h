#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "clock.h"
#include "file_status.h"
#include "link_block.h"
#include "link_thread.h"
#include "link_state.h"
#include "traffic_log.h"

class PendingSetup;

// SMS mode's worker thread: loads the logger's setup from its record file,
// tells the window when it is ready (state 33), and on Send Command creates,
// overwrites or deletes the pending setup; a create that writes nothing keeps
// the shown setup with its edits and waits again. Questions and messages go through
// the block's LinkHost; the shown setup is block.records[0], filled under the
// block's data mutex; the session's command queue is read and emptied under it.
class SmsThread {
public:
    static constexpr int StepPauseMs = 333;

    // `pendingView` is the run's one pending view flag, owned by the caller
    // (set by -N); the thread sets it when the user chooses to view the pending
    // setup and clears it when there is none to view or it was deleted.
    // `log` may be null (no debug window).
    SmsThread(LinkBlock& block, PendingSetup& pending, Clock& clock, TrafficLog* log,
              std::atomic<bool>& pendingView);
    ~SmsThread();
    SmsThread(const SmsThread&) = delete;
    SmsThread& operator=(const SmsThread&) = delete;

    // Clears the thread-ended request and starts the thread (once).
    void start();
    // Sets the stop request and waits for the thread to end. The host must
    // answer any open question for the thread to get there.
    void stop();

    // The thread body: runs until the stop request, then sets thread ended.
    // Returns 0, the thread's result. start() runs it on a thread of its own.
    int run();

    int state() const { return state_; }
    // The pending view flag: set while the pending setup is shown, so that
    // Send Command deletes it ("Delete Pending") instead of creating one.
    bool pendingView() const { return pendingView_; }
    // Why the last load could not read the record file; empty when it could.
    // Read after state 33.
    std::string loadFailure() const;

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
    void noteLoadFailure(const FileStatus& status);

    LinkBlock& block_;
    PendingSetup& pending_;
    Clock& clock_;
    TrafficLog* log_;
    std::atomic<bool>& pendingView_;
    mutable std::mutex loadFailureMutex_;
    std::string loadFailure_;
    std::atomic<int> state_{SmsLoad};
    LinkThread thread_;
};
