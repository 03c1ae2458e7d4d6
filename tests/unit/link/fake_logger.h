#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "fake_port.h"

// A logger behind the in-memory port: answers the wake-up, "I" blocks,
// channel and memory-block selections and other commands like a logger, and
// misbehaves on request. Starts as a two-channel logger of the multi-channel
// family with firmware 900, set to channel 0.
class FakeLogger {
public:
    static constexpr int Channels = 4;
    static constexpr int Lines = 16;

    FakeLogger() {
        memory.assign(0x2000, 0);
        for (auto& channel : images)
            for (auto& line : channel) line.fill(0);
        setAll(4, 4, 23);    // multi-channel family
        setAll(4, 5, 0x05);  // channels 0 and 1 fitted
        setAll(2, 7, 0x01);
        setAll(2, 13, 0x01);  // the firmware number is in line 7
        setFirmware(900);
        setIdentity('N', 'W', 0x00, 0x01);
        // Bytes that tell the channels apart: location text and calibration.
        for (int channel = 0; channel < Channels; ++channel) {
            set(channel, 10, 2, static_cast<std::uint8_t>('A' + channel));
            for (int byte = 2; byte <= 13; ++byte) set(channel, 3, byte, static_cast<std::uint8_t>(0x10 * channel + byte));
        }
    }

    // Payload byte `byte` (2..13) of a line of one channel's setup.
    void set(int channel, int line, int byte, std::uint8_t value) {
        images[static_cast<std::size_t>(channel)][static_cast<std::size_t>(line)][static_cast<std::size_t>(byte - 2)] = value;
    }
    std::uint8_t get(int channel, int line, int byte) const {
        return images[static_cast<std::size_t>(channel)][static_cast<std::size_t>(line)][static_cast<std::size_t>(byte - 2)];
    }
    void setAll(int line, int byte, std::uint8_t value) {
        for (int channel = 0; channel < Channels; ++channel) set(channel, line, byte, value);
    }
    void setFirmware(int number) {
        setAll(7, 11, static_cast<std::uint8_t>(number >> 8));
        setAll(7, 12, static_cast<std::uint8_t>(number & 0xFF));
    }
    void setIdentity(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        setAll(1, 2, a);
        setAll(1, 3, b);
        setAll(1, 4, c);
        setAll(1, 5, d);
    }

    // The full line as the logger sends it while channel c is selected (line 2
    // byte 9 shows the selected channel).
    std::vector<std::uint8_t> setupLine(int channel, int line) const {
        std::vector<std::uint8_t> payload(images[static_cast<std::size_t>(channel)][static_cast<std::size_t>(line)].begin(),
                                          images[static_cast<std::size_t>(channel)][static_cast<std::size_t>(line)].end());
        if (line == 2) payload[9 - 2] = static_cast<std::uint8_t>(channel);
        return lines::dataLine(line, payload);
    }

    std::vector<std::uint8_t> respond(const std::string& command) {
        if (silent || command.empty()) return {};
        if (command == "I") return readReply();
        if (withholdAck && withholdAck(command)) return {};
        if (command.rfind("C0410", 0) == 0 && command.size() == 7) {
            selected = std::atoi(command.c_str() + 5);
        } else if (command.rfind("C041A02", 0) == 0 && command.size() == 13) {
            blockAddress = static_cast<int>(std::strtol(command.substr(7, 4).c_str(), nullptr, 16));
            blockLines = static_cast<int>(std::strtol(command.substr(11, 2).c_str(), nullptr, 16));
        } else {
            applied.push_back(command);
        }
        return lines::endLine();
    }

    std::array<std::array<std::array<std::uint8_t, 12>, Lines>, Channels> images{};
    std::vector<std::uint8_t> memory;
    int selected = 0;
    std::vector<std::string> applied;  // commands other than selections

    // Misbehaviour.
    bool silent = false;
    std::function<bool(const std::string&)> withholdAck;  // true: no acknowledge
    int corruptLineOfNextBlock = -1;   // that line gets a bad checksum
    int stopNextBlockAfterLines = -1;  // the logger stops sending mid-block

private:
    std::vector<std::vector<std::uint8_t>> replyLines() {
        std::vector<std::vector<std::uint8_t>> result;
        if (blockLines > 0) {
            for (int i = 0; i < blockLines; ++i) {
                const auto start = memory.begin() + blockAddress + 12 * i;
                result.push_back(lines::dataLine(i, std::vector<std::uint8_t>(start, start + 12)));
            }
            blockLines = 0;
        } else {
            for (int line = 0; line < Lines; ++line) result.push_back(setupLine(selected, line));
        }
        return result;
    }

    std::vector<std::uint8_t> readReply() {
        auto all = replyLines();
        std::vector<std::uint8_t> bytes;
        for (int i = 0; i < static_cast<int>(all.size()); ++i) {
            if (i == stopNextBlockAfterLines) {
                stopNextBlockAfterLines = -1;
                return bytes;
            }
            if (i == corruptLineOfNextBlock) {
                all[static_cast<std::size_t>(i)][14] ^= 0x20;
                corruptLineOfNextBlock = -1;
            }
            lines::append(bytes, all[static_cast<std::size_t>(i)]);
        }
        lines::append(bytes, lines::endLine());
        return bytes;
    }

    int blockAddress = 0;
    int blockLines = 0;
};
