#pragma once

#include <string>
#include <vector>

// A named pipe through which a test tells the running simulator to change its
// behaviour: one directive per line.
class ControlFifo {
public:
    ControlFifo() = default;
    ~ControlFifo();
    ControlFifo(const ControlFifo&) = delete;
    ControlFifo& operator=(const ControlFifo&) = delete;

    // Creates the pipe unless a pipe is already there; refuses any other file.
    bool open(const std::string& path, std::string& error);
    int fd() const { return readFd_; }
    // Complete lines that have arrived since the last call.
    std::vector<std::string> readLines();

private:
    int readFd_ = -1;
    int keepAliveFd_ = -1;  // our own writer, so the pipe never reports end of file
    std::string path_;
    bool created_ = false;
    std::string partial_;
};
