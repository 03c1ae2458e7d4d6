/*
 * Owns a named pipe that tests write directives into. open makes or reuses the pipe and opens both
 * of its ends without blocking. readLines drains whatever has arrived and splits it into lines.
 * The destructor closes both ends and removes the pipe only when open created it.
 */
#include "control_fifo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ControlFifo::~ControlFifo() {
    if (readFd_ >= 0) ::close(readFd_);
    if (keepAliveFd_ >= 0) ::close(keepAliveFd_);
    if (created_) ::unlink(path_.c_str());
}

bool ControlFifo::open(const std::string& path, std::string& error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISFIFO(st.st_mode)) {
            error = path + " exists and is not a named pipe";
            return false;
        }
    } else if (::mkfifo(path.c_str(), 0600) == 0) {
        created_ = true;
    } else {
        error = "mkfifo " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    readFd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The read end is opened first because a nonblocking open for writing fails when the pipe has
    // no reader.
    keepAliveFd_ = readFd_ >= 0 ? ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (readFd_ < 0 || keepAliveFd_ < 0) {
        error = "open " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

std::vector<std::string> ControlFifo::readLines() {
    std::vector<std::string> lines;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(readFd_, buffer, sizeof buffer);
        if (n <= 0) break;
        partial_.append(buffer, static_cast<std::size_t>(n));
    }
    std::size_t start = 0;
    for (std::size_t nl; (nl = partial_.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(partial_.substr(start, nl - start));
    // Text after the last newline stays in partial_ until a later call brings the rest of its
    // line.
    partial_.erase(0, start);
    return lines;
}
