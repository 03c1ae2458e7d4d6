#pragma once

#include <string>

#include "byte_port.h"
#include "clock.h"
#include "logger_setup.h"
#include "traffic_log.h"

// The infra-red framing: ASCII commands ended by "\r" (the caller appends
// it), answered by reply lines that are stored byte for byte into lines of a
// setup image. Every wait counts whole seconds of the wall clock.
class IrLink {
public:
    // Seconds a line may take to start, and between two of its bytes.
    static constexpr int LineTimeoutSeconds = 2;
    static constexpr int WakeUpPauseMs = 100;
    // A block never holds more lines than this, however many the logger
    // sends, so a talkative or faulty logger cannot keep a read going forever.
    static constexpr int MaxLinesPerBlock = 2 * LoggerSetup::LineCount;

    // `log` may be null (no debug window). A stop request given by `stop`
    // ends a pause or a read at once (the read then fails).
    IrLink(BytePort& port, Clock& clock, TrafficLog* log, const StopSignal& stop = noStop());
    virtual ~IrLink() = default;

    // Writes the characters one by one, stopping at the first failed write.
    bool SendText(const std::string& text);
    // "\r", a pause of 100 ms, "\r".
    void WakeUp();
    // Reads one reply line into line k of the record's image. True for a
    // complete line whose sum is 0. A stop request ends the wait at once
    // unless `waitOutStop`.
    bool ReadReplyLine(LoggerSetup& record, int k, bool waitOutStop = false);
    // True when the next line is good and starts with 'e'. With `waitOutStop`
    // the answer to a command already on the wire is waited for even when a
    // stop is requested, so that whether the logger took it is known.
    bool ReadAck(bool waitOutStop = false);
    // Reads numbered lines into lines 0, 1, 2 ... of the record until the end
    // line, which is stored after them. True when exactly `expected` numbered
    // lines came in order. Never writes past the last line of the image.
    bool ReadBlock(LoggerSetup& record, int expected);
    // The far end has gone: nothing sent will be answered.
    bool portGone() const { return port_.gone(); }

private:
    void log(const std::string& text, bool good);

    BytePort& port_;
    Clock& clock_;
    TrafficLog* log_;
    const StopSignal& stop_;
};
