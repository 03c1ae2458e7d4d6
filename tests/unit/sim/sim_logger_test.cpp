/*
 * Drives SimLogger the way a link would. Text parsed by parseSimLoggerText builds a logger,
 * handleCommand takes a command string and answers with a SimReply whose kind is Ack, Refuse or
 * Block, and setupLines renders the selected slot's 16 setup lines so a test can see where a
 * command's bytes went. Commands select a slot, set the clock, write memory and setup bytes, or
 * arm a memory read that the next "I" returns in place of the setup. Every call gets the same
 * time, Noon, so results do not depend on the real clock.
 */
#include "sim_logger_file.h"
#include "sim_logger.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::time_t Noon = 1'700'000'000;

// A parse failure is recorded as a test failure and a default SimLogger is returned, so the caller
// runs on and its own checks fail against that default.
SimLogger loggerFrom(const std::string& text) {
    SimLoggerLoad load = parseSimLoggerText(text);
    EXPECT_TRUE(load.logger) << load.error;
    return load.logger ? *load.logger : SimLogger{};
}

SimLogger threeChannels() {
    return loggerFrom("[logger]\nfamily = multi\nchannels = 3\nfirmware = 900\nclock = image\n");
}

SimLogger withController() {
    return loggerFrom("[logger]\nfamily = multi\nchannels = 2\ncontroller = 1\nclock = image\n");
}

// The payload bytes a read of the selected slot reports at (line, byte..).
std::vector<int> reported(SimLogger& sim, int line, int byte, int count) {
    const auto lines = sim.setupLines(Noon);
    std::vector<int> out;
    for (int k = 0; k < count; ++k) out.push_back(lines[line][byte - 2 + k]);
    return out;
}

SimReply::Kind send(SimLogger& sim, const std::string& command) {
    return sim.handleCommand(command, Noon).kind;
}

} // namespace

TEST(SimLoggerFamily, ChannelCountFollowsTheChannelBits) {
    struct Case { int bits; int controller; int channels; };
    // The rows fit a count of the two-bit pairs (bits 0-1, 2-3, 4-5, 6-7) that have any bit set,
    // with at least one channel: 0x45 touches pairs 0, 1 and 3, giving 3. With either controller
    // mode, 0x55 gives 3 instead of 4.
    const Case cases[] = {{0x00, 0, 1}, {0x03, 0, 1}, {0x0F, 0, 2}, {0x2F, 0, 3},
                          {0x45, 0, 3}, {0x55, 0, 4}, {0x55, 1, 3}, {0x55, 2, 3}};
    for (const Case& c : cases) {
        SimLogger sim = loggerFrom("[logger]\nfamily = multi\ncontroller = " +
                                   std::to_string(c.controller) + "\n");
        sim.setByte(0, 4, 5, static_cast<std::uint8_t>(c.bits));
        EXPECT_EQ(sim.channelCount(), c.channels) << "bits " << c.bits << " controller " << c.controller;
    }
}

TEST(SimLoggerRead, IReadsTheSelectedChannelWithItsNumberInTheChannelByte) {
    SimLogger sim = threeChannels();
    // Operation 0x10 with data 02 selects slot 2, the third channel; a command is the C04 prefix,
    // a two-digit hex operation and then hex data.
    ASSERT_EQ(send(sim, "C041002"), SimReply::Kind::Ack);
    const SimReply reply = sim.handleCommand("I", Noon);
    ASSERT_EQ(reply.kind, SimReply::Kind::Block);
    ASSERT_EQ(reply.lines.size(), 16u);
    EXPECT_EQ(reply.lines[2][9 - 2] & 3, 2);
    EXPECT_EQ(reply.lines[1][5 - 2], 3);  // third channel's identity NW0003
}

TEST(SimLoggerRead, SelectingAChannelThatIsNotFittedIsRefusedAndKeepsTheSelection) {
    SimLogger sim = threeChannels();
    // On these two loggers slot 3 is refused without a controller and accepted with one; a refusal
    // leaves slot 0 selected.
    EXPECT_EQ(send(sim, "C041003"), SimReply::Kind::Refuse);
    EXPECT_EQ(sim.selectedSlot(), 0);
    SimLogger controller = withController();
    EXPECT_EQ(send(controller, "C041003"), SimReply::Kind::Ack);
    EXPECT_EQ(controller.selectedSlot(), 3);
}

TEST(SimLoggerRead, LiveClockReportsTheTimeTheClockCommandSet) {
    SimLogger sim = loggerFrom("[logger]\nfamily = single\n");
    // 14:05:09 on 21/06/25; the weekday byte sent is ignored, the report
    // carries the true one (a Saturday: 7)
    ASSERT_EQ(send(sim, "C04000" "5" "0e" "01" "15" "06" "19" "09"), SimReply::Kind::Ack);
    EXPECT_EQ(reported(sim, 0, 2, 6), (std::vector<int>{0x05, 0x0e, 0x07, 0x15, 0x06, 0x19}));
    EXPECT_EQ(reported(sim, 2, 8, 1), (std::vector<int>{0x09}));
}

TEST(SimLoggerRead, MemoryBlockIsReadByTheNextIOnlyThenTheSetupAgain) {
    SimLogger sim = threeChannels();
    for (int k = 0; k < 24; ++k) sim.setMemory(0x13A0 + k, static_cast<std::uint8_t>(k + 1));
    // Operation 0x1A arms a read of two 12-byte lines from address 0x13A0, so the last byte of the
    // second line is memory 0x13B7, which holds 24.
    ASSERT_EQ(send(sim, "C041A0213A002"), SimReply::Kind::Ack);
    SimReply block = sim.handleCommand("I", Noon);
    ASSERT_EQ(block.lines.size(), 2u);
    EXPECT_EQ(block.lines[0][0], 1);
    EXPECT_EQ(block.lines[1][11], 24);
    EXPECT_EQ(sim.handleCommand("I", Noon).lines.size(), 16u);
}

TEST(SimLoggerCommands, MalformedOrUnknownCommandsAreRefused) {
    const char* commands[] = {"C04", "C040", "X0410", "C0410a", "C0402zz", "C04FF00", "C0404010203",
                              "C041A020800", "C041A020800ff", "C041B0206560240", "C040F82303132"};
    for (const char* c : commands) {
        // A fresh logger for each row, so no refusal can come from state an earlier row left
        // behind.
        SimLogger sim = threeChannels();
        EXPECT_EQ(send(sim, c), SimReply::Kind::Refuse) << c;
    }
}

// Each accepted command shows in the next read of the channel at its place.
TEST(SimLoggerCommands, ChannelCommandsLandWhereTheReadShowsThem) {
    struct Case { const char* command; int line; int byte; std::vector<int> bytes; };
    const Case cases[] = {
        {"C0401000000654321", 0, 8, {0, 0, 0, 0x65, 0x43, 0x21}},
        {"C04024142123420", 1, 2, {'A', 'B', 0x12, 0x34, 0x20}},
        {"C04040102", 1, 12, {1, 2}},
        {"C040580112233", 2, 2, {0x80, 0x11, 0x22, 0x33}},
        {"C0408010203040506ff", 3, 2, {1, 2, 3, 4, 5, 6, 0xff}},
        {"C04090a0b0c0d0e8103", 4, 2, {0x81, 0x03}},
        {"C040A52657300", 10, 2, {'R', 'e', 's', 0}},
        {"C040D" "5805" "00000000000000000000", 13, 2, {'X', 5, 0}},
        {"C040F80303132333435363738", 6, 5, {'0', '1', '2', '3', '4', '5', '6', '7', '8'}},
        {"C040F81393837363534333231", 7, 2, {'9', '8', '7', '6', '5', '4', '3', '2', '1'}},
    };
    for (const Case& c : cases) {
        SimLogger sim = threeChannels();
        ASSERT_EQ(send(sim, c.command), SimReply::Kind::Ack) << c.command;
        EXPECT_EQ(reported(sim, c.line, c.byte, static_cast<int>(c.bytes.size())), c.bytes) << c.command;
    }
}

TEST(SimLoggerCommands, AlarmCommandKeepsTheStoredBit7AndFillsLines5And6) {
    SimLogger sim = threeChannels();
    sim.setByte(0, 5, 4, 0x00);
    ASSERT_EQ(send(sim, "C040E89" "0102" "0304" "05" "08" "0a0b" "0c0d" "0e"), SimReply::Kind::Ack);
    EXPECT_EQ(reported(sim, 5, 4, 1), (std::vector<int>{0x09}));
    EXPECT_EQ(reported(sim, 5, 6, 8), (std::vector<int>{1, 2, 3, 4, 5, 8, 0x0a, 0x0b}));
    EXPECT_EQ(reported(sim, 6, 2, 3), (std::vector<int>{0x0c, 0x0d, 0x0e}));
}

TEST(SimLoggerCommands, StartCommandTakesTheFullAndTheAfterClockForm) {
    SimLogger full = threeChannels();
    full.setByte(0, 12, 7, 0x44);
    ASSERT_EQ(send(full, "C040C" "1e0a0f0419" "05" "0000000000" "c1"), SimReply::Kind::Ack);
    EXPECT_EQ(reported(full, 12, 2, 12),
              (std::vector<int>{0x1e, 0x0a, 0x0f, 0x04, 0x19, 0x05, 0, 0, 0, 0, 0, 0xc1}));
    SimLogger shortForm = threeChannels();
    shortForm.setByte(0, 12, 7, 0x44);
    ASSERT_EQ(send(shortForm, "C040C" "1e0a0f0419" "0000000000" "c1"), SimReply::Kind::Ack);
    EXPECT_EQ(reported(shortForm, 12, 2, 12),
              (std::vector<int>{0x1e, 0x0a, 0x0f, 0x04, 0x19, 0x44, 0, 0, 0, 0, 0, 0xc1}));
}

TEST(SimLoggerCommands, LoggerWideSettingsReachEveryChannelChannelSettingsOnlyOne) {
    SimLogger sim = threeChannels();
    ASSERT_EQ(send(sim, "C0418" "0506" "7f" "303132333435363738"), SimReply::Kind::Ack);
    ASSERT_EQ(send(sim, "C04062500"), SimReply::Kind::Ack);  // interval 5, inputs 10
    ASSERT_EQ(send(sim, "C040A4f6e6500"), SimReply::Kind::Ack);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(sim.byteAt(slot, 8, 2), 0x05) << slot;
        EXPECT_EQ(sim.byteAt(slot, 8, 13), '8') << slot;
        EXPECT_EQ(sim.byteAt(slot, 2, 6) & 0x0F, 0x05) << slot;
    }
    EXPECT_EQ(sim.byteAt(0, 10, 2), 'O');
    EXPECT_EQ(sim.byteAt(1, 10, 2), 'S');  // "Simulated logger" stays on channel 1
    // Channel 1 is set to 0x13 and the command is sent again: the low nibble becomes 5 from 0x25
    // while the upper nibble 1 stays, giving 0x15.
    sim.setByte(1, 2, 6, 0x13);
    ASSERT_EQ(send(sim, "C04062500"), SimReply::Kind::Ack);
    EXPECT_EQ(sim.byteAt(1, 2, 6), 0x15);  // channel 1 keeps its own input bits
}

TEST(SimLoggerCommands, ControllerSelectedTakesTheControllerLayout) {
    SimLogger sim = withController();
    ASSERT_EQ(send(sim, "C041003"), SimReply::Kind::Ack);
    const std::uint8_t channelStart = sim.byteAt(0, 12, 2);
    ASSERT_EQ(send(sim, "C040C" "0102030405060708" "58020100"), SimReply::Kind::Ack);
    ASSERT_EQ(send(sim, "C04150b"), SimReply::Kind::Ack);
    ASSERT_EQ(send(sim, "C041621002d"), SimReply::Kind::Ack);
    ASSERT_EQ(send(sim, "C0402" "4e57" "0009" "33"), SimReply::Kind::Ack);
    ASSERT_EQ(send(sim, "C0417" "ffffffff" "010326ff" "1e0926ff"), SimReply::Kind::Ack);
    EXPECT_EQ(reported(sim, 12, 10, 4), (std::vector<int>{0x58, 0x02, 0x01, 0x00}));
    EXPECT_EQ(reported(sim, 0, 11, 2), (std::vector<int>{0x0b, 0x21}));
    EXPECT_EQ(reported(sim, 4, 12, 2), (std::vector<int>{0x00, 0x2d}));
    EXPECT_EQ(reported(sim, 1, 2, 4), (std::vector<int>{'N', 'W', 0x00, 0x09}));
    EXPECT_EQ(reported(sim, 1, 7, 1), (std::vector<int>{0x33}));
    EXPECT_EQ(reported(sim, 7, 6, 3), (std::vector<int>{0x01, 0x03, 0x26}));
    EXPECT_EQ(sim.byteAt(0, 12, 2), channelStart);  // the channels' logging start is untouched
}

TEST(SimLoggerCommands, MemoryWriteIsReadBackByABlockRead) {
    SimLogger sim = threeChannels();
    ASSERT_EQ(send(sim, "C041B0206560240bd"), SimReply::Kind::Ack);
    EXPECT_EQ(sim.memoryAt(0x0656), 0x40);
    EXPECT_EQ(sim.memoryAt(0x0657), 0xbd);
    // Operation 0x1B counts in bytes (two, then eight) while 0x1A counts in 12-byte lines, so one
    // line read back covers the eight bytes written at 0x04c0.
    ASSERT_EQ(send(sim, "C041B0204c0080102030405060708"), SimReply::Kind::Ack);
    ASSERT_EQ(send(sim, "C041A0204c001"), SimReply::Kind::Ack);
    const SimReply block = sim.handleCommand("I", Noon);
    ASSERT_EQ(block.lines.size(), 1u);
    EXPECT_EQ(block.lines[0][0], 1);
    EXPECT_EQ(block.lines[0][7], 8);
}

TEST(SimLoggerCommands, ModemPaddedPayloadsTakeTheirFixedLength) {
    SimLogger sim = threeChannels();
    std::vector<std::uint8_t> payload(24, 0);
    payload[0] = 'Z';
    payload[1] = 'Q';
    payload[2] = 0x00;
    payload[3] = 0x07;
    EXPECT_TRUE(sim.applyCommand(0x02, payload, true, Noon));
    EXPECT_EQ(sim.byteAt(0, 1, 2), 'Z');
    EXPECT_EQ(sim.byteAt(0, 1, 5), 0x07);
    std::vector<std::uint8_t> alarms(24, 0);
    alarms[0] = 0x81;
    alarms[2] = 0x12;  // analogue value A high byte follows the modem's extra byte
    EXPECT_TRUE(sim.applyCommand(0x0E, alarms, true, Noon));
    EXPECT_EQ(sim.byteAt(0, 5, 6), 0x12);
}
