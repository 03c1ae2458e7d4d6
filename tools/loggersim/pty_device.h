#pragma once

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// The simulator's end of a pseudo-terminal. The far end (the slave device,
// which the program opens as its serial port) is held open here as well so
// that the line does not hang up between the program's opens, and set to raw
// mode so that nothing is echoed or translated before the program sets it.
class PtyDevice {
public:
    PtyDevice() = default;
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    // Opens a new pseudo-terminal; with a non-empty `linkPath` also makes that
    // path a symbolic link to the device. False with `error` set on failure.
    bool open(const std::string& linkPath, std::string& error);
    void close();
    bool isOpen() const { return master_ >= 0; }

    int fd() const { return master_; }
    const std::string& devicePath() const { return devicePath_; }

    // Reads what is there without waiting; 0 when nothing, -1 on failure.
    long readAvailable(std::uint8_t* buffer, std::size_t size);
    // Writes one byte at a time, each taking the time of 10 bits at `baud`.
    bool writePaced(const std::vector<std::uint8_t>& bytes, int baud);
    // Waits until `count` bytes that have just been read would have arrived
    // over a line of the given speed after the bytes read before them: the
    // logger cannot answer a command before its last byte is in.
    void awaitArrival(std::size_t count, int baud);

private:
    int master_ = -1;
    std::chrono::steady_clock::time_point lastArrival_{};
    int slave_ = -1;
    std::string devicePath_;
    std::string linkPath_;
};
