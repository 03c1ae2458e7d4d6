#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "byte_port.h"
#include "clock.h"
#include "logger_setup.h"
#include "modem_frame_reader.h"
#include "traffic_log.h"

// A Hayes-compatible modem with the logger behind it: the modem dialogue in
// text, then the logger's binary request and data frames. Every wait counts
// whole seconds of the wall clock; every byte goes through the port.
class HayesModem {
public:
    // The modem strings, in order.
    enum ModemString : int {
        ProfileName = 0,
        ResetText,
        ResetAnswer,
        InitText,
        InitAnswer,
        DialPrefix,
        DialSuffix,
        ConnectText,
        NoCarrierText,
        HangUpText,
        ModemStringCount
    };
    enum PreCallForm : int { NoPreCall = 0, PreCallRing = 1, PreCallTones = 2 };

    static constexpr std::uint32_t ModemBaudRate = 19200;
    static constexpr int TextPacingMs = 50;
    static constexpr int TildePauseMs = 500;
    static constexpr int ExpectSeconds = 3;
    static constexpr int FrameStartSeconds = 3;
    static constexpr int FrameByteSeconds = 1;
    static constexpr int AckOverallSeconds = 20;
    static constexpr int AckSeconds = 3;
    static constexpr int Attempts = 20;
    static constexpr int MemoryRetryPauseMs = 500;
    // The timed-out code of ExpectText ("Time Out").
    static constexpr int TimedOut = 29;
    static constexpr int InfoParts = 8;
    static constexpr int MaxMemoryBlocks = 21;
    static constexpr int MemoryBufferSize = MaxMemoryBlocks * modemframe::BlockBytes;

    // `log` may be null (no debug window). A stop request given by `stop` ends
    // a read or a wait at once (it then fails); modem texts still go out whole,
    // so the hang-up of a stopping thread is complete.
    HayesModem(BytePort& port, Clock& clock, TrafficLog* log, std::string number, std::string preCallNumber,
               const StopSignal& stop = noStop());
    virtual ~HayesModem() = default;
    HayesModem(const HayesModem&) = delete;
    HayesModem& operator=(const HayesModem&) = delete;

    // Stores the listen flag and the pre-call form and sets the port to 19200.
    void configure(bool listen, int preCallForm);

    bool SendModemText(const std::string& text);
    // matchCode when the text came, failCode when a partial match was broken
    // or one of the refusals came, TimedOut when 3 s passed.
    int ExpectText(const std::string& text, int matchCode, int failCode,
                   const std::vector<std::string>& refusals = {});
    // What a modem may answer a dial with instead of "CONNECT".
    static const std::vector<std::string>& dialRefusals();
    void SendFrame(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                   const modemframe::DataBuffer& data = modemframe::DataBuffer{});
    bool SendFrameAcked(std::uint8_t a, std::uint8_t b, std::uint8_t c,
                        const modemframe::DataBuffer& data = modemframe::DataBuffer{});
    // Reads n data frames and appends their data bytes to `buffer`, never past
    // `capacity` bytes. Frames carry no position the program knows, so a
    // frame found only after a spoiled one fails the read.
    bool ReadDataFrames(std::uint8_t* buffer, std::size_t capacity, int n);
    // Information parts 0..n-1 into image lines T(i) and T(i)+1, bytes 2..13.
    bool ReadInfoParts(LoggerSetup& record, int n);
    // Reads `blocks` memory blocks from block start / 24 and writes `lines`
    // lines of 12 bytes from address `wanted` into lines 0.. bytes 2..13 of
    // `scratch`. False for a request that does not fit the read buffer.
    bool ReadMemory(LoggerSetup& scratch, int start, int blocks, int wanted, int lines);

    const std::string& modemString(int index) const { return strings_[static_cast<std::size_t>(index)]; }
    bool listen() const { return listen_; }
    int preCallForm() const { return preCallForm_; }
    void clearPreCall() { preCallForm_ = NoPreCall; }
    const std::string& number() const { return number_; }
    const std::string& preCallNumber() const { return preCallNumber_; }
    BytePort& port() { return port_; }
    TrafficLog* trafficLog() const { return log_; }

    // True when the text holds only digits and the dial characters # , + P T
    // W (either case): nothing that could end the dial command or start another.
    static bool validDialString(const std::string& text);

    // The first image line of information part i (T = 0, 2, 4, 6, 10, 12, 14, 8).
    static int infoPartFirstLine(int part);

private:
    // Reads one data frame; every byte that arrives goes to `reader`.
    bool readDataFrame(modemframe::DataFrameReader& reader);
    bool stopRequested() const { return stop_.stopRequested(); }
    // A stop request, or a line that is gone and answers nothing: no read
    // or wait goes on after either.
    bool ended() const { return stopRequested() || port_.gone(); }
    void log(const std::string& text, LineKind kind);

    BytePort& port_;
    Clock& clock_;
    TrafficLog* log_;
    const StopSignal& stop_;
    bool listen_ = false;
    int preCallForm_ = NoPreCall;
    std::array<std::string, ModemStringCount> strings_;
    std::string number_;
    std::string preCallNumber_;
};
