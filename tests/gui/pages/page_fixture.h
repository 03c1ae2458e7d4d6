#pragma once

#include "command_builders.h"
#include "handed_over.h"
#include "logger_setup.h"
#include "page_context.h"
#include "quiet_answers.h"
#include "send_command.h"
#include "session_data.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A small multi-channel logger for the page tests, written in the logger's
// (line, byte) terms and loaded through the program's own path after a read.
namespace page_fixture {

inline void put(LoggerSetup& s, int line, int byte, std::initializer_list<int> bytes) {
    for (int b : bytes) s.setByte(line, byte++, static_cast<std::uint8_t>(b));
}

inline void putWord(LoggerSetup& s, int line, int byte, int value) { put(s, line, byte, {value >> 8, value & 0xFF}); }

inline void putText(LoggerSetup& s, int line, int byte, const std::string& text) {
    for (char c : text) s.setByte(line, byte++, static_cast<std::uint8_t>(c));
    s.setByte(line, byte, 0);
}

constexpr int MultiChannelFamily = 23;
// Start-stop, channel selection and profiling all apply above these.
constexpr int RecentFirmware = 0x370;

// The logger as the window holds it after a read: the records and the
// logger-wide values a link thread handed over and the program's load for the
// pages made ready, which the pages edit in place and Send Command turns into
// commands.
class Logger {
public:
    using Records = HandedOver::Read;

    Records& records() { return link_->block.records; }
    SessionData& session() { return link_->data; }
    PageRecords page(int channel) { return {&records()[std::size_t(channel)], &records()[0], &session(), nullptr}; }

    // Hands `read` over as a link thread does after a read and loads it for
    // the pages; false when the link thread would have refused it.
    bool handOver(const Records& read) { return link_->handOver(read); }

    // Presses Send Command with `frontChannel`'s page in front, as the window
    // does at the moment of the read (its logger time is the clock the read
    // found), the identity question answered Yes; the commands it queued.
    std::vector<std::string> sendCommand(int frontChannel = 0) {
        OnlineSend send;
        send.frontChannel = frontChannel;
        send.clockReference = link_->shown.loggerTime.clock;
        GoAhead answered;
        sendCommandsOnline(session(), records(), send, answered);
        return session().commands.commands();
    }
    // Of what Send Command queues, the commands for one channel: from that
    // channel's selection to the next selection.
    std::vector<std::string> channelCommands(int channel) {
        const std::vector<std::string> sent = sendCommand(channel);
        const auto first = std::find(sent.begin(), sent.end(), selectChannelCommand(channel));
        if (first == sent.end()) return {};
        return {first, std::find_if(first + 1, sent.end(), isSelection)};
    }
    // Of what Send Command queues, the logger-wide commands: those before the
    // first channel selection.
    std::vector<std::string> loggerCommands() {
        const std::vector<std::string> sent = sendCommand();
        return {sent.begin(), std::find_if(sent.begin(), sent.end(), isSelection)};
    }

private:
    static bool isSelection(const std::string& command) { return command.rfind(commandPrefix(opcode::SelectChannel), 0) == 0; }

    std::unique_ptr<HandedOver> link_ = std::make_unique<HandedOver>();
};

// One record of the logger: clock date 03/11/2004, identity NW000<channel>, location "Reservoir",
// register of 1234 pulses at 10 l/p, logging every second, the alarm number
// "0123456", and an analogue input of the given sensor kind and type when
// `analogueType` is not 0.
inline void writeRecord(LoggerSetup& s, int fitted, int firmware, int channel, int analogueType, int sensorKind,
                        int configInputs) {
    put(s, 4, 4, {MultiChannelFamily, fitted});
    put(s, 2, 13, {0x01 | 0x04});
    put(s, 2, 6, {configInputs});
    put(s, 2, 7, {0});
    put(s, 2, 9, {channel});
    putWord(s, 7, 11, firmware);
    put(s, 12, 2, {30, 10, 1, 1, 24, 0, 0, 0, 0, 0, 0, 0});
    put(s, 0, 5, {3, 11, 4});  // the logger's clock date, 03/11/2004
    put(s, 1, 2, {'N', 'W', 0x00, channel});
    put(s, 1, 6, {0x01, 0x00});
    put(s, 0, 8, {0x00, 0x00, 0x00, 0x00, 0x12, 0x34});
    putText(s, 10, 2, "Reservoir");
    put(s, 5, 2, {0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0x00, 0, 0});
    put(s, 6, 2, {0, 0, 0});
    putText(s, 6, 5, "0123456");
    put(s, 13, 2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    if (analogueType != 0) {
        put(s, 4, 2, {0x80 | sensorKind, analogueType});
        put(s, 3, 2, {12, 0, 0x30, 0, 1, 1, 1, 12, 0, 0x30, 0, 1});
        putWord(s, 1, 12, 0);
    }
}

// Hands the written images over as a link thread does after a read and loads
// them with the program's one load for the pages; the records and the
// logger-wide values then hold what the window would show. A setup the link
// thread would refuse is left as written.
inline void decode(Logger& logger) {
    const Logger::Records written = logger.records();
    logger.handOver(written);
}

// Two channels with pulse inputs only (so each may take a quadrature type).
inline void makePulse(Logger& logger, int firmware = RecentFirmware) {
    for (int channel = 0; channel < 2; ++channel) writeRecord(logger.records()[std::size_t(channel)], 0x05, firmware, channel, 0, 1, 0x00);
    decode(logger);
}

// Two channels with both inputs, each a Pressure sensor of the given kind.
inline void makeBoth(Logger& logger, int sensorKind = 0, int firmware = RecentFirmware) {
    for (int channel = 0; channel < 2; ++channel)
        writeRecord(logger.records()[std::size_t(channel)], 0x0F, firmware, channel, 2, sensorKind, 0x20);
    decode(logger);
}

// One channel with only an analogue input of the given type and sensor kind.
inline void makeAnalogue(Logger& logger, int type, int sensorKind, int firmware = RecentFirmware) {
    writeRecord(logger.records()[0], 0x02, firmware, 0, type, sensorKind, 0x10);
    decode(logger);
}

}  // namespace page_fixture
