#include "modem_frames.h"
#include "modem_session.h"
#include "sim_logger_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
constexpr std::time_t Noon = 1'700'000'000;

std::string text(const std::vector<Output>& outputs) {
    std::string all;
    for (const Output& o : outputs) all.append(o.bytes.begin(), o.bytes.end());
    return all;
}

ir::Bytes bytes(const std::vector<Output>& outputs) {
    ir::Bytes all;
    for (const Output& o : outputs) all.insert(all.end(), o.bytes.begin(), o.bytes.end());
    return all;
}

int sum(const ir::Bytes& b, std::size_t from, std::size_t count) {
    int s = 0;
    for (std::size_t i = from; i < from + count; ++i) s += b[i];
    return s & 0xFF;
}

const std::string TwoChannels = "[logger]\nfamily = multi\nchannels = 2\nclock = image\n";

struct Fixture {
    explicit Fixture(ModemSession::Form form = ModemSession::Form::Modem, const std::string& setup = TwoChannels,
                     std::chrono::milliseconds guardTime = ModemSession::RealGuardTime)
        : logger(*parseSimLoggerText(setup).logger),
          session(form, logger, faults, [this](const std::string& c) { log.push_back(c); }, std::nullopt,
                  guardTime) {}

    SimLogger logger;
    FaultPlan faults;
    std::vector<std::string> log;
    ModemSession session;
    std::chrono::steady_clock::time_point clock{};

    Moment at() const { return {Noon, clock}; }
    void wait(std::chrono::milliseconds ms) { clock += ms; }
    std::vector<Output> feed(const std::string& s) {
        return session.receive(reinterpret_cast<const std::uint8_t*>(s.data()), s.size(), at());
    }
    std::vector<Output> feed(const ir::Bytes& b) { return session.receive(b.data(), b.size(), at()); }
    std::vector<Output> tick() { return session.tick(at()); }
    void connect() {
        feed("ATE0\r");
        ASSERT_NE(text(feed("ATDT0123\r")).find("CONNECT"), std::string::npos);
    }
};

} // namespace

TEST(ModemFrames, CommandFrameOfTheControllerSelectionIsTheKnownOne) {
    const ir::Bytes frame = modem::requestFrame(modem::CommandKind, 0x10, 0x03);
    ASSERT_EQ(frame.size(), 28u);
    EXPECT_EQ(frame[0], 0x0D);
    EXPECT_EQ(frame[2], 0x10);
    EXPECT_EQ(frame.back(), 0xE0);
    modem::RequestParser parser;
    std::optional<modem::RequestFrame> got;
    for (std::uint8_t b : ir::Bytes{'x', '+'}) EXPECT_FALSE(parser.push(b));
    for (std::uint8_t b : frame) got = parser.push(b);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->b, 0x10);
    EXPECT_EQ(got->c, 0x03);
    ir::Bytes spoilt = modem::requestFrame(modem::InfoPartKind, 0, 2);
    ++spoilt.back();
    for (std::uint8_t b : spoilt) EXPECT_FALSE(parser.push(b));
}

TEST(ModemHayes, CommandLinesGetTheirResults) {
    struct Case { const char* line; const char* answer; };
    const Case cases[] = {
        {"ATZH0\r", "ATZH0\r\r\nOK\r\n"},                 // echo is on after a reset
        {"ATX0E0S0=1\r", "ATX0E0S0=1\r\r\nOK\r\n"},       // the line itself is still echoed
        {"at e0 &f v1 s7?\r", "at e0 &f v1 s7?\r\r\nOK\r\n"},
        {"ATK\r", "ATK\r\r\nERROR\r\n"},
        {"ATS0\r", "ATS0\r\r\nERROR\r\n"},
        {"+++\r", "+++\r"},                               // not in a call: ignored
        {"ATO\r", "ATO\r\r\nNO CARRIER\r\n"},
        {"ATDT0123;\r", "ATDT0123;\r\r\nOK\r\n"},         // a voice call stays in command mode
    };
    for (const Case& c : cases) {
        Fixture f;
        EXPECT_EQ(text(f.feed(c.line)), c.answer) << c.line;
        EXPECT_FALSE(f.session.online()) << c.line;
    }
    Fixture f;
    f.feed("ATE0\r");
    EXPECT_EQ(text(f.feed("ATH\r")), "\r\nOK\r\n");
    EXPECT_EQ(f.log, (std::vector<std::string>{"ATE0", "ATH"}));
}

TEST(ModemHayes, DialAnswersByTheFaultAskedFor) {
    struct Case { std::optional<FaultPlan::Fault> fault; const char* answer; bool online; };
    const Case cases[] = {
        {std::nullopt, "\r\nCONNECT 19200\r\n", true},
        {FaultPlan::Fault::NoCarrier, "\r\nNO CARRIER\r\n", false},
        {FaultPlan::Fault::Busy, "\r\nBUSY\r\n", false},
        {FaultPlan::Fault::NoAnswer, "", false},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.feed("ATE0\r");
        if (c.fault) f.faults.set(*c.fault, 1);
        EXPECT_EQ(text(f.feed("ATDT0123\r")), c.answer);
        EXPECT_EQ(f.session.online(), c.online) << c.answer;
        if (c.fault) {
            EXPECT_NE(text(f.feed("ATDT0123\r")).find("CONNECT"), std::string::npos) << "applies once";
        }
    }
}

TEST(ModemOnline, LoggerGreetsWithDotsUntilTheProgramSpeaks) {
    Fixture f;
    f.connect();
    f.wait(600ms);
    EXPECT_EQ(text(f.tick()), "..");
    EXPECT_EQ(text(f.tick()), "");
    f.wait(1000ms);
    EXPECT_EQ(text(f.tick()), "..");
    f.feed(modem::requestFrame(modem::DataBufferKind, 0, 0));
    f.wait(2000ms);
    EXPECT_EQ(text(f.tick()), "");
}

// A real modem's second of silence on each side of "+++", and a shorter guard
// time given to the simulator, which frames the escape at its own length.
TEST(ModemOnline, EscapeNeedsTheGuardTimeOfSilenceOnEachSide) {
    for (const std::chrono::milliseconds guard : {1000ms, 100ms}) {
        SCOPED_TRACE(guard.count());
        Fixture f(ModemSession::Form::Modem, TwoChannels, guard);
        f.connect();
        f.feed(modem::requestFrame(modem::DataBufferKind, 0, 0));
        f.wait(guard / 5);
        f.feed("+++");  // too soon after the last byte: data, not an escape
        f.wait(guard * 3 / 2);
        EXPECT_EQ(text(f.tick()), "");
        EXPECT_TRUE(f.session.online());

        f.feed("+++");
        f.wait(guard / 2);
        EXPECT_EQ(text(f.tick()), "");
        f.wait(guard * 6 / 10);
        EXPECT_EQ(text(f.tick()), "\r\nOK\r\n");
        EXPECT_FALSE(f.session.online());
        EXPECT_EQ(f.log.back(), "+++");
        EXPECT_EQ(text(f.feed("ATO\r")), "\r\nCONNECT 19200\r\n");  // the call is still up
        f.wait(guard * 11 / 10);
        f.feed("+++");
        f.wait(guard * 11 / 10);
        f.tick();
        EXPECT_EQ(text(f.feed("ATZHO\r")), "\r\nOK\r\n");
        EXPECT_EQ(text(f.feed("ATO\r")), "ATO\r\r\nNO CARRIER\r\n") << "reset hung up and echoes again";
    }
}

// The escape is over once its closing guard time has passed, whether or not a
// tick came in between: the next line is a command, not data.
TEST(ModemOnline, ALineRightAfterTheClosingGuardTimeIsACommand) {
    Fixture f;
    f.connect();
    f.wait(1100ms);
    f.feed("+++");
    f.wait(1000ms);
    EXPECT_EQ(text(f.feed("ATZHO\r")), "\r\nOK\r\n\r\nOK\r\n") << "the escape's OK, then the reset's";
    EXPECT_EQ(f.log, (std::vector<std::string>{"ATE0", "ATDT0123", "+++", "ATZHO"}));
}

TEST(ModemOnline, InformationPartsCarryTheirTwoSetupLines) {
    const int firstLine[] = {0, 2, 4, 6, 10, 12, 14, 8};
    Fixture f;
    f.connect();
    for (int part = 0; part < 8; ++part) {
        const ir::Bytes frame = bytes(f.feed(modem::requestFrame(modem::InfoPartKind, 0, part)));
        ASSERT_EQ(frame.size(), 28u) << part;
        EXPECT_EQ(sum(frame, 0, 28), 0) << part;
        const int line = firstLine[part];
        for (int k = 0; k < 12; ++k) {
            EXPECT_EQ(frame[3 + k], f.logger.byteAt(0, line, 2 + k)) << part << "," << k;
            EXPECT_EQ(frame[15 + k], f.logger.byteAt(0, line + 1, 2 + k)) << part << "," << k;
        }
    }
}

TEST(ModemOnline, CommandFramesAreAppliedAndAcknowledged) {
    Fixture f;
    f.connect();
    const ir::Bytes ack = modem::acknowledgement();
    EXPECT_EQ(bytes(f.feed(modem::requestFrame(modem::BatchKind, 0, 0))), ack);
    EXPECT_EQ(bytes(f.feed(modem::requestFrame(modem::CommandKind, 0x10, 1))), ack);
    EXPECT_EQ(f.logger.selectedSlot(), 1);
    // "C040A" + "Pump" + 00: the op is the frame's first parameter, the first
    // payload byte its second, the rest the data bytes.
    EXPECT_EQ(bytes(f.feed(modem::requestFrame(modem::CommandKind, 0x0A, 'P', {'u', 'm', 'p'}))), ack);
    EXPECT_EQ(f.logger.byteAt(1, 10, 2), 'P');
    EXPECT_EQ(f.logger.byteAt(1, 10, 5), 'p');
    EXPECT_EQ(f.logger.byteAt(1, 10, 6), 0);
    EXPECT_EQ(bytes(f.feed(modem::requestFrame(modem::CommandKind, 0x10, 3))), ir::Bytes{})
        << "no third channel: refused, so no acknowledgement";
    ASSERT_EQ(f.log.size(), 6u);  // ATE0, ATDT0123, then one line per frame
    EXPECT_EQ(f.log[4].rfind("frame 0D000A50756D7000", 0), 0u) << f.log[4];
}

TEST(ModemOnline, MemoryReadSendsWholeBlocksWithEveryByteParSwapped) {
    Fixture f;
    f.connect();
    for (int a = 0; a < 48; ++a) f.logger.setMemory(0x03F0 + a, static_cast<std::uint8_t>(a));
    const int block = 0x03F0 / 24;
    const ir::Bytes got = bytes(f.feed(modem::requestFrame(0xC2, block >> 8, block & 0xFF)));
    ASSERT_EQ(got.size(), 56u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(sum(got, 28 * j, 28), 0);
        for (int k = 0; k < 24; ++k) EXPECT_EQ(got[28 * j + 3 + k], 24 * j + (k ^ 1)) << j << "," << k;
    }
}

TEST(ModemOnline, FaultsSpoilTheAnswerAsAsked) {
    struct Case { FaultPlan::Fault fault; const char* name; };
    const Case cases[] = {{FaultPlan::Fault::BadChecksum, "bad checksum"},
                          {FaultPlan::Fault::StopMidBlock, "stop mid block"},
                          {FaultPlan::Fault::Silent, "silent"}};
    for (const Case& c : cases) {
        Fixture f;
        f.connect();
        f.faults.set(c.fault, 1);
        const ir::Bytes spoilt = bytes(f.feed(modem::requestFrame(modem::InfoPartKind, 0, 0)));
        EXPECT_FALSE(spoilt.size() == 28 && sum(spoilt, 0, 28) == 0) << c.name;
        const ir::Bytes good = bytes(f.feed(modem::requestFrame(modem::InfoPartKind, 0, 0)));
        EXPECT_EQ(good.size(), 28u) << c.name;
    }
    Fixture f;
    f.connect();
    f.faults.set(FaultPlan::Fault::NoAck, 1);
    EXPECT_TRUE(bytes(f.feed(modem::requestFrame(modem::BatchKind, 0, 0))).empty());
    EXPECT_EQ(bytes(f.feed(modem::requestFrame(modem::BatchKind, 0, 0))), modem::acknowledgement());
    f.faults.set(FaultPlan::Fault::DropLine, 1);
    EXPECT_EQ(text(f.feed(modem::requestFrame(modem::InfoPartKind, 0, 0))), "\r\nNO CARRIER\r\n");
    EXPECT_FALSE(f.session.online());
    EXPECT_EQ(text(f.feed("ATO\r")), "\r\nNO CARRIER\r\n");
}

TEST(FixedLine, GreetingAnsweredThenDotStartsTheSessionInFrames) {
    Fixture f(ModemSession::Form::FixedLine);
    EXPECT_FALSE(f.session.online());
    EXPECT_EQ(text(f.feed("UUUU\r")), "A\r");
    EXPECT_EQ(text(f.feed("0\r")), "A\r");
    EXPECT_EQ(text(f.feed("1\r")), ".");
    EXPECT_TRUE(f.session.online());
    EXPECT_EQ(bytes(f.feed(modem::requestFrame(modem::BatchKind, 0, 0))), modem::acknowledgement());
    EXPECT_EQ(f.log[0], "UUUU");
}
