#pragma once

#include "fault_plan.h"
#include "line_session.h"
#include "modem_frames.h"
#include "sim_logger.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>

// A Hayes-compatible modem with the logger behind it, or (fixed line) the
// logger alone on a line that is connected from the start.
//
// Modem: AT command lines in command mode (echo while E1, results as
// "\r\nOK\r\n" and so on); a dial connects with "CONNECT 19200", after which
// the logger greets with ".." every second until the program's first byte;
// online, the program's request frames are answered by the logger, and "+++"
// framed by the guard time of silence on each side (a real modem's second, or
// a shorter one for test runs whose program shortens its own) returns to
// command mode.
// Fixed line: on the program's "UUUU" greeting the logger asks "A\r"; the
// program's "1\r" lets it start with "." and go on in frames.
class ModemSession : public LineSession {
public:
    enum class Form { Modem, FixedLine };

    static constexpr auto RealGuardTime = std::chrono::milliseconds(1000);

    // `frameHeader`: the three bytes every data frame starts with; by default
    // 0x0D, 'd' and the frame's number.
    ModemSession(Form form, SimLogger& logger, FaultPlan& faults, CommandSink onCommand,
                 std::optional<std::array<std::uint8_t, 3>> frameHeader = std::nullopt,
                 std::chrono::milliseconds guardTime = RealGuardTime);

    std::vector<Output> receive(const std::uint8_t* data, std::size_t size,
                                const Moment& now) override;
    std::vector<Output> tick(const Moment& now) override;

    bool online() const { return mode_ == Mode::Online; }

    static constexpr auto GreetingInterval = std::chrono::milliseconds(1000);
    static constexpr int DialDelayMs = 500;
    static constexpr std::size_t MaxLineLength = 256;

private:
    enum class Mode { Command, Online, FixedLineCall };

    // Ends an escape whose closing guard time has passed; true then.
    bool escapeEnded(const Moment& now, std::vector<Output>& out);
    void commandByte(std::uint8_t byte, const Moment& now, std::vector<Output>& out);
    void onlineByte(std::uint8_t byte, const Moment& now, std::vector<Output>& out);
    void fixedLineByte(std::uint8_t byte, std::vector<Output>& out);
    void runCommandLine(const std::string& line, const Moment& now, std::vector<Output>& out);
    void dial(const std::string& number, const Moment& now, std::vector<Output>& out);
    void goOnline(const Moment& now);
    void hangUp();
    void feedFrame(std::uint8_t byte, const Moment& now, std::vector<Output>& out);
    void answerFrame(const modem::RequestFrame& frame, const Moment& now, std::vector<Output>& out);
    ir::Bytes infoPart(int part, const Moment& now);
    ir::Bytes memoryBlocks(int blocks, int firstBlock);
    ir::Bytes acknowledge();
    std::array<std::uint8_t, 3> headerOf(int frameNumber) const;
    static Output result(const std::string& text, int delayMs = 0);

    Form form_;
    SimLogger& logger_;
    FaultPlan& faults_;
    CommandSink onCommand_;
    std::optional<std::array<std::uint8_t, 3>> frameHeader_;
    std::chrono::milliseconds guardTime_;

    Mode mode_;
    bool echo_ = true;
    bool connected_ = false;      // a call is up (online, or escaped to command mode)
    std::string line_;
    bool overlong_ = false;
    modem::RequestParser parser_;
    bool greeting_ = false;       // sending ".." until the program's first byte
    std::chrono::steady_clock::time_point nextGreeting_{};
    std::chrono::steady_clock::time_point lastByte_{};
    int pluses_ = 0;
    std::chrono::steady_clock::time_point lastPlus_{};
};
