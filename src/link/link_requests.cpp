/*
 * Every change to a flag happens under mutex_, and set wakes every waiter on changed_, which tests
 * its predicate again under the mutex. The waits take a flag by clearing it inside the predicate,
 * so a flag handed to one waiter is not seen by another.
 */
#include "link_requests.h"

namespace {
std::size_t indexOf(Request request) { return static_cast<std::size_t>(request); }
}  // namespace

void LinkRequests::set(Request request) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        flags_[indexOf(request)] = true;
    }
    // Notified after the lock is released; a waiter tests the flags again under the mutex, so no
    // set is lost.
    changed_.notify_all();
}

void LinkRequests::reset(Request request) {
    std::lock_guard<std::mutex> lock(mutex_);
    flags_[indexOf(request)] = false;
}

bool LinkRequests::isSet(Request request) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return flags_[indexOf(request)];
}

bool LinkRequests::waitForStop(std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // False when the limit passes without a stop; the flag stays set for stopRequested to see.
    return changed_.wait_for(lock, limit, [this] { return flags_[indexOf(Request::Stop)]; });
}

// Called only with mutex_ held, from inside the wait predicates.
std::optional<Request> LinkRequests::takeFirstSet(std::initializer_list<Request> requests) {
    for (Request request : requests) {
        if (flags_[indexOf(request)]) {
            flags_[indexOf(request)] = false;
            return request;
        }
    }
    return std::nullopt;
}

Request LinkRequests::waitAny(std::initializer_list<Request> requests) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<Request> taken;
    // A flag set before the wait begins is taken at once, as wait tests the predicate before it
    // blocks.
    changed_.wait(lock, [&] { return (taken = takeFirstSet(requests)).has_value(); });
    return *taken;
}

std::optional<Request> LinkRequests::waitAnyFor(std::initializer_list<Request> requests,
                                                std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    std::optional<Request> taken;
    // When the time-out ends the wait, taken keeps the predicate's last result, which is nullopt
    // unless a flag was taken.
    changed_.wait_for(lock, timeout, [&] { return (taken = takeFirstSet(requests)).has_value(); });
    return taken;
}
