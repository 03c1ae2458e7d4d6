#pragma once

#include "ir_frames.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// What the logger answers to one command.
struct SimReply {
    enum class Kind {
        None,    // nothing at all (a wake-up carriage return)
        Ack,     // the end line 'e' 0x9B
        Refuse,  // the short line 'v' 0x8A
        Block,   // numbered data lines closed by the end line
    };
    Kind kind = Kind::None;
    std::vector<ir::Payload> lines;
};

// The simulated logger itself: one setup image per channel (slot 3 doubles as
// the pressure controller), a logger memory for the memory blocks, the channel
// it is set to and its clock. It answers text commands and applies the ones
// it understands to its own setup, so a later read shows the change.
class SimLogger {
public:
    static constexpr int SlotCount = 4;
    static constexpr int ControllerSlot = 3;
    static constexpr int SetupLines = 16;
    static constexpr int FirstPayloadByte = 2;
    static constexpr int LastPayloadByte = 13;
    static constexpr int MemorySize = 0x10000;
    static constexpr int MemoryLineBytes = 12;

    using SlotImage = std::array<ir::Payload, SetupLines>;

    SimLogger();

    // Image positions are (line, byte) with byte 2..13, as the program
    // addresses them; positions outside that are read as 0 and never written.
    std::uint8_t byteAt(int slot, int line, int byte) const;
    void setByte(int slot, int line, int byte, std::uint8_t value);
    std::uint8_t memoryAt(int address) const;
    void setMemory(int address, std::uint8_t value);

    bool isMultiChannelFamily() const;
    int controllerMode() const;
    int channelCount() const;
    int selectedSlot() const { return selected_; }
    void selectSlot(int slot) { selected_ = slot; }

    // A live clock (the default) runs from the host clock plus whatever
    // offset the clock command set; otherwise the image's clock bytes stay.
    void setLiveClock(bool live) { liveClock_ = live; }
    bool liveClock() const { return liveClock_; }
    std::time_t clockAt(std::time_t hostNow) const { return hostNow + clockOffset_; }

    // `text` is one command without its carriage return.
    SimReply handleCommand(const std::string& text, std::time_t hostNow);

    // The sixteen setup lines of the selected slot as the logger reports
    // them now (clock and channel bytes filled in).
    std::vector<ir::Payload> setupLines(std::time_t hostNow) const;

    // Applies "C04" + op + payload bytes; false when refused. `padded` says
    // the payload came zero-filled to a fixed size (the modem's frames), so
    // fixed-length commands take what they need and ignore the rest.
    bool applyCommand(int op, const std::vector<std::uint8_t>& payload, bool padded,
                      std::time_t hostNow);

    // Everything the logger stores, as text a test can compare byte for byte:
    // "channel N" (the channel it is set to), "clock-offset S" (seconds a clock
    // command moved it from the host clock), "slot S line L" and its 12 payload
    // bytes for every slot and line, and "memory AAAA" with 16 bytes for each
    // row of logger memory that is not all zero. A live clock runs beside the
    // image, so its ticking never shows here.
    std::string storedSetupText() const;

    // Memory block that the next "I" reads, selected by "C041A02".
    bool blockPending() const { return pendingLines_ > 0; }
    std::vector<ir::Payload> memoryLines(int address, int count) const;

private:
    struct Run { int line; int byte; int count; };

    bool controllerSelected() const;
    void writeRuns(const std::vector<Run>& runs, const std::vector<std::uint8_t>& payload);
    void writeSelected(int line, int byte, std::uint8_t value);
    bool applyFixed(int op, const std::vector<std::uint8_t>& payload, bool padded);
    bool applyAlarms(const std::vector<std::uint8_t>& payload, bool padded);
    bool applyAlarmNumber(const std::vector<std::uint8_t>& payload, bool padded);
    bool applyStart(const std::vector<std::uint8_t>& payload, bool padded);
    bool applyClock(const std::vector<std::uint8_t>& payload, std::time_t hostNow);
    bool applySelect(const std::vector<std::uint8_t>& payload);
    bool applyMemoryRead(const std::vector<std::uint8_t>& payload);
    bool applyMemoryWrite(const std::vector<std::uint8_t>& payload, bool padded);

    std::array<SlotImage, SlotCount> slots_{};
    std::vector<std::uint8_t> memory_;
    int selected_ = 0;
    bool liveClock_ = true;
    std::time_t clockOffset_ = 0;
    int pendingAddress_ = 0;
    int pendingLines_ = 0;
};
