/*
 * Creates a pseudo-terminal that stands in for a serial line and paces traffic across it like a
 * real line. open sets up a non-blocking master and a raw slave, and can publish a symbolic link
 * to the slave. close undoes all of that, and every failure path and the destructor call it.
 * readAvailable polls the master without waiting. writePaced and awaitArrival turn a baud rate
 * into per-byte delays, and awaitArrival keeps lastArrival_ so that consecutive reads queue behind
 * one another.
 */
#include "pty_device.h"

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int BitsPerByte = 10;  // start bit, 8 data bits, stop bit

// Reads errno as it builds the text, so it must be called before any other call can change errno.
std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// Replaces `path` only when it is missing or already a symbolic link, so a
// mistyped --link never deletes a real file.
bool makeLink(const std::string& target, const std::string& path, std::string& error) {
    struct stat st {};
    // lstat examines a link itself rather than its target, so a dangling link still counts as
    // present and gets replaced.
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + " exists and is not a symbolic link";
            return false;
        }
        ::unlink(path.c_str());
    }
    if (::symlink(target.c_str(), path.c_str()) != 0) {
        error = systemError("symlink " + path);
        return false;
    }
    return true;
}

} // namespace

PtyDevice::~PtyDevice() { close(); }

bool PtyDevice::open(const std::string& linkPath, std::string& error) {
    // Closing first lets open be called on a device that is already open: the old link is removed
    // and both descriptors are released before a new terminal is made.
    close();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
        error = systemError("pseudo-terminal");
        close();
        return false;
    }
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
        error = systemError("ptsname");
        close();
        return false;
    }
    devicePath_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY);
    termios tio{};
    if (slave_ < 0 || ::tcgetattr(slave_, &tio) != 0) {
        error = systemError(devicePath_);
        close();
        return false;
    }
    ::cfmakeraw(&tio);
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (!linkPath.empty()) {
        if (!makeLink(devicePath_, linkPath, error)) {
            close();
            return false;
        }
        linkPath_ = linkPath;
    }
    return true;
}

void PtyDevice::close() {
    if (!linkPath_.empty()) ::unlink(linkPath_.c_str());
    linkPath_.clear();
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
}

long PtyDevice::readAvailable(std::uint8_t* buffer, std::size_t size) {
    if (master_ < 0) return -1;
    const ssize_t n = ::read(master_, buffer, size);
    if (n >= 0) return n;
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
}

void PtyDevice::awaitArrival(std::size_t count, int baud) {
    const auto byteTime = std::chrono::nanoseconds(1'000'000'000LL * BitsPerByte / baud);
    // Taking the later of now and the previous arrival queues bursts: two 5-byte reads back to
    // back at 9600 baud end about 10.4 ms after the first, not 5.2 ms.
    lastArrival_ = std::max(std::chrono::steady_clock::now(), lastArrival_) +
                   byteTime * static_cast<long>(count);
    std::this_thread::sleep_until(lastArrival_);
}

bool PtyDevice::writePaced(const std::vector<std::uint8_t>& bytes, int baud) {
    using Clock = std::chrono::steady_clock;
    const auto byteTime = std::chrono::nanoseconds(1'000'000'000LL * BitsPerByte / baud);
    auto due = Clock::now();
    for (std::uint8_t b : bytes) {
        for (;;) {
            if (master_ < 0) return false;
            const ssize_t n = ::write(master_, &b, 1);
            if (n == 1) break;
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            // A full buffer shows as EAGAIN on the non-blocking master; waiting a millisecond and
            // retrying keeps the byte instead of dropping it.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // due advances from a fixed start, not from each wake-up, so time lost in retries or
        // oversleeping is caught up by later bytes.
        due += byteTime;
        std::this_thread::sleep_until(due);
    }
    return true;
}
