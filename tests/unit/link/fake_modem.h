#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "byte_port.h"
#include "clock.h"
#include "fake_logger.h"
#include "modem_frame_reader.h"

// A Hayes modem with a logger behind it on an in-memory port. In command mode
// it collects lines up to each carriage return and answers them from the
// scripted texts below; a dial that connects puts it online, where request
// frames are answered by the logger (the images and memory of a FakeLogger)
// with data frames and acknowledgements. "+++" online returns to command
// mode. Every write first throws away what was received, as the real port
// does. Only the link thread uses it while a connection runs.
class FakeModem : public BytePort {
public:
    static constexpr std::uint8_t DataHeader = 'd';

    FakeModem(ManualClock& clock, FakeLogger& logger) : clock_(clock), logger_(logger) {}

    bool WriteByte(std::uint8_t byte) override {
        input_.clear();
        if (lineGone) return false;
        if (failWritesAfter >= 0 && written.size() >= static_cast<std::size_t>(failWritesAfter)) return false;
        written.push_back(byte);
        if (online_) {
            onlineByte(byte);
        } else {
            commandByte(byte);
        }
        return true;
    }

    int ReadByte(std::uint8_t& byte) override {
        if (lineGone || input_.empty()) {
            clock_.advance(std::chrono::milliseconds(110));
            return ReadFailed;
        }
        byte = input_.front();
        input_.pop_front();
        clock_.advance(std::chrono::milliseconds(1));
        return ReadOk;
    }

    int SetBaud(std::uint32_t rate) override {
        baud = rate;
        return 1;
    }

    void feed(const std::string& text) { input_.insert(input_.end(), text.begin(), text.end()); }
    void feed(const std::vector<std::uint8_t>& bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }

    // Command lines as received (without the carriage return).
    std::vector<std::string> lines;
    // Request frames as received, each as "%02X" per byte.
    std::vector<std::string> frames;
    std::vector<std::uint8_t> written;
    std::uint32_t baud = 0;

    // Scripted answers of the modem.
    std::string resetAnswer = "\r\nOK\r\n";
    std::string initAnswer = "\r\nOK\r\n";
    std::deque<std::string> dialAnswers;           // one per dial; "CONNECT" when none is left
    std::string connectAnswer = "\r\nCONNECT 19200\r\n..";
    // The logger's misbehaviour.
    int badChecksumFrames = 0;     // the next data frames carry a wrong checksum
    int dropLineAtFrame = -1;      // this request frame (counted from 0) gets NO CARRIER and ends the call
    bool withholdAcks = false;     // 'B' and command frames get no acknowledge
    bool withholdCommandAcks = false;  // command frames other than channel selections get none
    long failWritesAfter = -1;
    bool lineGone = false;  // the device is gone: nothing more is read or written

    bool gone() const override { return lineGone; }

    // Fixed line: the logger on the line, greeting in text until it sees "1".
    bool fixedLine = false;

private:
    void commandByte(std::uint8_t byte) {
        if (byte != '\r') {
            line_ += static_cast<char>(byte);
            return;
        }
        std::string line;
        line.swap(line_);
        lines.push_back(line);
        if (fixedLine) return fixedLineAnswer(line);
        if (line.rfind("ATZ", 0) == 0) {
            feed(resetAnswer);
        } else if (line.rfind("ATX0", 0) == 0) {
            feed(initAnswer);
        } else if (line.rfind("ATDT", 0) == 0 || line.rfind(";ATDT", 0) == 0) {
            if (!line.empty() && line.back() == ';') return feed(std::string("\r\nOK\r\n"));
            std::string answer = connectAnswer;
            if (!dialAnswers.empty()) {
                answer = dialAnswers.front();
                dialAnswers.pop_front();
            }
            feed(answer);
            online_ = answer == connectAnswer;
        }
    }

    void fixedLineAnswer(const std::string& line) {
        if (line.find("UUUU") != std::string::npos || line == "0") {
            feed(std::string("A\r"));
        } else if (line == "1") {
            feed(std::string("."));
            online_ = true;
        }
    }

    void onlineByte(std::uint8_t byte) {
        if (byte == '+' && frame_.empty()) {
            if (++pluses_ == 3) {
                online_ = false;
                pluses_ = 0;
            }
            return;
        }
        pluses_ = 0;
        if (frame_.empty() && byte != modemframe::FrameStart) return;
        frame_.push_back(byte);
        if (frame_.size() < 4) return;
        const std::size_t size = 4 + (modemframe::carriesData(frame_[1]) ? modemframe::DataBytes : 0) + 1;
        if (frame_.size() < size) return;
        std::vector<std::uint8_t> frame;
        frame.swap(frame_);
        answerFrame(frame);
    }

    void answerFrame(const std::vector<std::uint8_t>& frame) {
        std::uint8_t sum = 0;
        for (std::uint8_t b : frame) sum = static_cast<std::uint8_t>(sum + b);
        frames.push_back(modemframe::upperHex(frame.data(), frame.size()));
        if (sum != 0) return;
        if (static_cast<int>(frames.size()) - 1 == dropLineAtFrame) {
            online_ = false;
            return feed(std::string("\r\nNO CARRIER\r\n"));
        }
        const std::uint8_t kind = frame[1];
        if (kind == modemframe::InfoPartKind) {
            infoPart(frame[3]);
        } else if (kind == modemframe::BatchKind) {
            acknowledge();
        } else if (kind == modemframe::CommandKind) {
            command(frame);
        } else if (kind > modemframe::MemoryReadKind) {
            memoryRead(kind - modemframe::MemoryReadKind, frame[2] * 256 + frame[3]);
        }
    }

    void acknowledge() {
        if (!withholdAcks) feed(std::vector<std::uint8_t>(modemframe::Acknowledge.begin(), modemframe::Acknowledge.end()));
    }

    void command(const std::vector<std::uint8_t>& frame) {
        if (frame[2] == modemframe::ChannelOperation) {
            logger_.selected = frame[3];
            return acknowledge();
        }
        if (withholdCommandAcks) return;
        std::string text;
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", frame[2]);
        text = std::string("C04") + pair;
        for (std::size_t i = 3; i + 1 < frame.size(); ++i) {
            std::snprintf(pair, sizeof pair, "%02x", frame[i]);
            text += pair;
        }
        logger_.applied.push_back(text);
        acknowledge();
    }

    void sendDataFrame(int index, const std::array<std::uint8_t, modemframe::BlockBytes>& data) {
        std::vector<std::uint8_t> out{modemframe::FrameStart, DataHeader, static_cast<std::uint8_t>(index)};
        out.insert(out.end(), data.begin(), data.end());
        std::uint8_t sum = 0;
        for (std::uint8_t b : out) sum = static_cast<std::uint8_t>(sum + b);
        out.push_back(static_cast<std::uint8_t>(0x100 - sum));
        if (badChecksumFrames > 0) {
            --badChecksumFrames;
            ++out.back();
        }
        feed(out);
    }

    void infoPart(int part) {
        static constexpr int FirstLine[] = {0, 2, 4, 6, 10, 12, 14, 8};
        if (part < 0 || part > 7) return;
        std::array<std::uint8_t, modemframe::BlockBytes> data{};
        for (int half = 0; half < 2; ++half) {
            const auto line = logger_.setupLine(logger_.selected, FirstLine[part] + half);
            for (int i = 0; i < 12; ++i) data[static_cast<std::size_t>(12 * half + i)] = line[static_cast<std::size_t>(2 + i)];
        }
        sendDataFrame(part, data);
    }

    // The logger keeps 16-bit words and sends each low byte first.
    void memoryRead(int blocks, int firstBlock) {
        for (int j = 0; j < blocks; ++j) {
            std::array<std::uint8_t, modemframe::BlockBytes> data{};
            const std::size_t base = static_cast<std::size_t>((firstBlock + j) * modemframe::BlockBytes);
            for (std::size_t k = 0; k < data.size(); k += 2) {
                data[k] = logger_.memory.at(base + k + 1);
                data[k + 1] = logger_.memory.at(base + k);
            }
            sendDataFrame(j, data);
        }
    }

    ManualClock& clock_;
    FakeLogger& logger_;
    std::deque<std::uint8_t> input_;
    std::string line_;
    std::vector<std::uint8_t> frame_;
    bool online_ = false;
    int pluses_ = 0;
};
