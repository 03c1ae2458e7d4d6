#include "serial_port.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using SteadyClock = std::chrono::steady_clock;

bool speedOf(std::uint32_t rate, speed_t& speed) {
    struct Entry {
        std::uint32_t rate;
        speed_t speed;
    };
    static const Entry table[] = {
        {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
        {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400},
    };
    for (const Entry& entry : table) {
        if (entry.rate == rate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

int remainingMs(SteadyClock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// A port that reports a hang-up or an error answers at once; waiting out the
// read time-out keeps callers that poll in a loop from spinning.
int failAfter(SteadyClock::time_point deadline) {
    std::this_thread::sleep_until(deadline);
    return BytePort::ReadFailed;
}

bool inGroup(gid_t group) {
    if (::getegid() == group) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    if (::getgroups(count, groups.data()) < 0) return false;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// Waits until the port takes a byte again, for at most the given time.
bool waitWritable(int handle, int limitMs) {
    pollfd entry{handle, POLLOUT, 0};
    int result;
    do {
        result = ::poll(&entry, 1, limitMs);
    } while (result < 0 && errno == EINTR);
    return result > 0 && (entry.revents & POLLOUT) != 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
}

}  // namespace

SerialPort::SerialPort(PortTable ports) : ports_(std::move(ports)) {}

SerialPort::~SerialPort() { close(); }

int SerialPort::SetPort(int index) {
    portIndex_ = index;
    const std::string& device = ports_.deviceFor(index);
    if (device.empty()) {
        close();
        lastError_ = "No device for port COM" + std::to_string(index);
        return -1;
    }
    return open(device);
}

int SerialPort::SetDevice(const std::string& path) { return open(path); }

int SerialPort::open(const std::string& path) {
    close();
    gone_ = false;
    deviceName_ = path;
    lastError_.clear();
    const int handle = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) {
        failOpen(path, errno);
        return -1;
    }
    // Not shared: a second user of the same device is refused.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        lastError_ = "Cannot open " + path + ": the port is in use";
        return -1;
    }
    handle_ = handle;
    if (!applyLineSettings() || !raiseModemLines()) {
        lastError_ = "Cannot set up " + path + ": " + std::strerror(errno);
        close();
        return -1;
    }
    return 1;
}

void SerialPort::failOpen(const std::string& path, int error) {
    lastError_ = "Cannot open " + path + ": " + std::strerror(error);
    if (error == EACCES || error == EPERM) {
        const std::string advice = groupAccessAdvice(path);
        if (!advice.empty()) lastError_ += ". " + advice;
    }
}

// Joining a group helps only when the group may read and write the device,
// the user is not in it yet, and it is not the superuser's own group (whose
// members hold far more than a serial port).
std::string groupAccessAdvice(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_gid == 0) return {};
    if ((info.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP) || inGroup(info.st_gid)) return {};
    const group* entry = ::getgrgid(info.st_gid);
    if (entry == nullptr) return {};
    const std::string name = entry->gr_name;
    return "The group '" + name + "' may use it: join it (sudo usermod -aG " + name + " $USER) and log in again";
}

void SerialPort::close() {
    if (handle_ >= 0) ::close(handle_);
    handle_ = -1;
}

int SerialPort::SetBaud(std::uint32_t rate) {
    baudRate_ = rate;
    if (handle_ < 0) return -1;
    return applyLineSettings() ? 1 : -1;
}

bool SerialPort::applyLineSettings() {
    speed_t speed;
    if (!speedOf(baudRate_, speed)) {
        errno = EINVAL;
        return false;
    }
    termios settings{};
    if (::tcgetattr(handle_, &settings) != 0) return false;
    // Raw bytes both ways: frames may hold any byte value, including the
    // software flow-control characters. Hardware flow control stays as reported.
    settings.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                                IXOFF | IXANY | INPCK);
    settings.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    if (stopBits_ != OneStopBit) settings.c_cflag |= CSTOPB;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, speed) != 0 || ::cfsetospeed(&settings, speed) != 0) return false;
    return ::tcsetattr(handle_, TCSANOW, &settings) == 0;
}

bool SerialPort::raiseModemLines() {
    for (int line : {TIOCM_RTS, TIOCM_DTR}) {
        // A device without modem lines (a pseudo-terminal) refuses the request.
        if (::ioctl(handle_, TIOCMBIS, &line) != 0 && errno != ENOTTY && errno != EINVAL) return false;
    }
    return true;
}

bool SerialPort::WriteByte(std::uint8_t byte) {
    if (handle_ < 0) return false;
    ::tcflush(handle_, TCIFLUSH);
    for (;;) {
        const ssize_t written = ::write(handle_, &byte, 1);
        if (written == 1) return true;
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(handle_, WriteWaitLimitMs))
            continue;
        if (written < 0 && (errno == EIO || errno == ENXIO || errno == ENODEV)) gone_ = true;
        return false;
    }
}

int SerialPort::goneAfter(SteadyClock::time_point deadline) {
    gone_ = true;
    return failAfter(deadline);
}

int SerialPort::ReadByte(std::uint8_t& byte) {
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(ReadTimeoutMs);
    if (handle_ < 0) return failAfter(deadline);
    for (;;) {
        pollfd entry{handle_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) return ReadFailed;
        if (ready < 0) return failAfter(deadline);
        if ((entry.revents & POLLIN) != 0) {
            const ssize_t got = ::read(handle_, &byte, 1);
            if (got == 1) return ReadOk;
            if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            return goneAfter(deadline);  // 0 bytes or EIO: the far end is gone
        }
        return goneAfter(deadline);  // POLLHUP, POLLERR or POLLNVAL without data
    }
}
