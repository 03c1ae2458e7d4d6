#pragma once

#include <cstdint>

// Single-byte access to the wire, as the framing layers use it. The real
// serial port implements it; tests use an in-memory port.
class BytePort {
public:
    static constexpr int ReadOk = 1;
    static constexpr int ReadFailed = -1;

    virtual ~BytePort() = default;

    // Throws away what has been received so far, then writes one byte.
    virtual bool WriteByte(std::uint8_t byte) = 0;
    // ReadOk with one byte, ReadFailed after the read time-out or an error.
    virtual int ReadByte(std::uint8_t& byte) = 0;
    // Stores the line speed and applies it to an open port: 1 or -1.
    virtual int SetBaud(std::uint32_t rate) = 0;
    // True once the far end has gone (device removed, line hung up): no
    // later read or write can succeed, so nobody need wait for an answer.
    virtual bool gone() const { return false; }
};
