#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "byte_port.h"
#include "port_table.h"

// One serial port with single-byte reads and writes: 8 data bits, no parity,
// raw mode, RTS and DTR raised. A read waits at most 110 ms for its byte;
// every write first throws away what has been received, so a reply can only
// be read after the last byte of a command. Errors are results, never crashes:
// a device that goes away mid-run makes reads and writes fail.
class SerialPort : public BytePort {
public:
    static constexpr std::uint32_t DefaultBaudRate = 19200;
    // Stop-bit codes as the port settings take them.
    static constexpr std::uint8_t OneStopBit = 0;
    static constexpr std::uint8_t TwoStopBits = 2;
    // 10 ms per byte times one byte plus a constant of 100 ms.
    static constexpr int ReadTimeoutMs = 110;
    // A write that cannot start within this time fails instead of hanging.
    static constexpr int WriteWaitLimitMs = 2000;

    explicit SerialPort(PortTable ports = PortTable());
    ~SerialPort() override;
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens port `index` of the port table (closing any open one): 1 or -1.
    int SetPort(int index);
    // Opens the device at `path` directly: 1 or -1.
    int SetDevice(const std::string& path);
    int SetBaud(std::uint32_t rate) override;
    bool WriteByte(std::uint8_t byte) override;
    int ReadByte(std::uint8_t& byte) override;

    // Takes effect at the next open or SetBaud.
    void setStopBits(std::uint8_t code) { stopBits_ = code; }

    bool gone() const override { return gone_; }
    bool isOpen() const { return handle_ >= 0; }
    std::uint32_t baudRate() const { return baudRate_; }
    int portIndex() const { return portIndex_; }
    const std::string& deviceName() const { return deviceName_; }
    // Why the last open failed; empty after a successful one.
    const std::string& lastError() const { return lastError_; }

private:
    int open(const std::string& path);
    void close();
    bool applyLineSettings();
    bool raiseModemLines();
    void failOpen(const std::string& path, int error);

    // Notes that the far end went away and fails the read after its time-out.
    int goneAfter(std::chrono::steady_clock::time_point deadline);

    int handle_ = -1;
    bool gone_ = false;
    std::uint32_t baudRate_ = DefaultBaudRate;
    std::uint8_t stopBits_ = OneStopBit;
    int portIndex_ = 1;
    PortTable ports_;
    std::string deviceName_;
    std::string lastError_;
};

// What a user refused access to a serial device can do: join the group that
// owns it, when that group may read and write it, is not the superuser's and
// the user is not in it already. Empty when joining a group would not help.
std::string groupAccessAdvice(const std::string& path);
