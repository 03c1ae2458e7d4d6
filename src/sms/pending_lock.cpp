/*
 * Takes an exclusive flock on the lock file in the delay directory, retrying until a deadline, and
 * releases it in the destructor. path_ and fd_ are set only on success, so an object whose acquire
 * failed releases nothing.
 */
#include "pending_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "safe_file.h"

namespace {

constexpr std::chrono::milliseconds RetryPause{20};

// True while `fd` is still the file at `path` (its holder has not removed it).
bool stillNamed(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

}  // namespace

// The file is unlinked before it is closed, so the name is gone while the lock is still held; a
// waiter that then wins the old file's lock sees this through stillNamed.
PendingNumberLock::~PendingNumberLock() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

FileStatus PendingNumberLock::acquire(const std::string& delayDir, std::chrono::milliseconds limit) {
    const std::string path = joinPath(delayDir, FileName);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) return FileStatus::fromErrno(path, errno, FileStatus::Action::Lock);
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // The lock was won on a file its holder had already unlinked, so the descriptor is
            // dropped and the next open creates a new file.
            if (stillNamed(fd, path)) {
                path_ = path;
                fd_ = fd;
                return FileStatus::success();
            }
            ::close(fd);
            continue;
        }
        const int error = errno;
        ::close(fd);
        // Errors other than "already locked" or an interrupt end the wait at once.
        if (error != EWOULDBLOCK && error != EINTR) return FileStatus::fromErrno(path, error, FileStatus::Action::Lock);
        // The deadline is checked only after a failed try, so at least one attempt is made. The
        // seconds in the message are truncated: a limit of 500 ms reads "0 s".
        if (std::chrono::steady_clock::now() >= deadline)
            return FileStatus::failure(
                path,
                "another run is creating a pending setup; gave up after " +
                    std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s",
                FileStatus::Action::Lock);
        std::this_thread::sleep_for(RetryPause);
    }
}
