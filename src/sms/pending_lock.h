#pragma once

#include <chrono>
#include <string>

#include "file_status.h"

// An exclusive lock (flock) on "pending.lock" in the delay directory. A run
// holds it from choosing a new pending number until its files are in place
// and the record file is marked, so two runs never take the same number: the
// second waits, and gives up with a clear error when the first takes too long.
// The holder removes the file before it lets go, so no lock file is left among
// the command files; a waiter that then holds the lock of a removed file sees
// that and tries again on the new one.
class PendingNumberLock {
public:
    static constexpr const char* FileName = "pending.lock";

    PendingNumberLock() = default;
    ~PendingNumberLock();
    PendingNumberLock(const PendingNumberLock&) = delete;
    PendingNumberLock& operator=(const PendingNumberLock&) = delete;

    // Waits at most `limit` for the lock; the lock file is created when missing.
    FileStatus acquire(const std::string& delayDir, std::chrono::milliseconds limit);

private:
    std::string path_;
    int fd_ = -1;
};
