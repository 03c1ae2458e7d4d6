/*
 * Keeps the flag and its reminder in file-level state; lower clears both, so remind does nothing
 * until raise runs again.
 */
#include "input_rejected.h"

#include <utility>

namespace {
bool raisedFlag = false;
std::function<void()> currentReminder;
}  // namespace

namespace inputRejected {

bool isRaised() { return raisedFlag; }

void raise(std::function<void()> reminder) {
    raisedFlag = true;
    currentReminder = std::move(reminder);
}

void lower() {
    raisedFlag = false;
    currentReminder = nullptr;
}

void remind() {
    if (raisedFlag && currentReminder) currentReminder();
}

}  // namespace inputRejected
