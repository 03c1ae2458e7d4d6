/*
 * Starts and joins a mode's worker thread, and runs the post, pause and act loop of the modes that
 * need no poll.
 */
#include "link_thread.h"

void LinkThread::start(std::function<void()> body) {
    // A second start while the thread is alive does nothing; once it has been joined, start runs a
    // new body.
    if (thread_.joinable()) return;
    requests_.reset(Request::ThreadEnded);
    thread_ = std::thread(std::move(body));
}

void LinkThread::stop() {
    if (!thread_.joinable()) return;
    requests_.set(Request::Stop);
    thread_.join();
}

void runSteps(LinkBlock& block, Clock& clock, std::chrono::milliseconds pause, const std::atomic<int>& state,
              const std::function<bool()>& act) {
    while (!block.requests.stopRequested()) {
        block.host.postState(state.load());
        if (!clock.pause(pause, block.requests) || !act()) break;
    }
    // Set on every way out of the loop, stop or act returning false.
    block.requests.set(Request::ThreadEnded);
}
