/*
 * Routes SIGINT and SIGTERM to one watcher thread. The constructor blocks the signals in the
 * calling thread and starts the watcher, which takes them with sigwait. The destructor sends
 * SIGUSR1 to the watcher and joins it.
 */
#include "stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "cli_options.h"

namespace {

// SIGUSR1 only ends the watch when the run is over.
sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    return set;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> onFirst) : onFirst_(std::move(onFirst)) {
    const sigset_t set = watchedSignals();
    // The mask is set before the thread starts so the watcher inherits it; sigwait only collects
    // signals that are blocked.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals() {
    pthread_kill(watcher_.native_handle(), SIGUSR1);
    watcher_.join();
}

void StopSignals::watch() {
    const sigset_t set = watchedSignals();
    bool stopping = false;
    for (;;) {
        int received = 0;
        // SIGUSR1 or a failed sigwait ends the loop quietly, whether or not a stop was already
        // asked for.
        if (sigwait(&set, &received) != 0 || received == SIGUSR1) return;
        if (stopping) {
            static const char line[] = "\nloggerconfig-cli: interrupted again: ending at once\n";
            (void)!::write(STDERR_FILENO, line, sizeof line - 1);
            std::_Exit(exit_status::Interrupted);
        }
        stopping = true;
        onFirst_();
    }
}
