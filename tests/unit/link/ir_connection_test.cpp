/*
 * Tests IrConnection, whose worker steps through states whenever a Poll request arrives, against
 * FakePort with FakeLogger answering each command. step() sets Poll and waits on TestHost for the
 * next posted state, so each test moves the worker one state at a time and then checks the
 * commands FakePort recorded, the records and session data shown under lockData, progress events
 * and request flags. The groups cover the first full read, later polls of an unchanged or changed
 * logger, faults during the read and recovery from them, the send path with its questions, and
 * clock and start commands rebuilt in several time zones. TZ is pinned to UTC unless a case sets
 * its own.
 */
#include "ir_connection.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "encodings.h"
#include "fake_logger.h"
#include "fake_port.h"
#include "link_state.h"
#include "recording_log.h"
#include "session_data.h"
#include "test_host.h"

namespace {

using Commands = std::vector<std::string>;

// FakePort records each command without its "\r", so the two bare carriage returns of a poll show
// as empty strings before "I".
const Commands PollCommands = {"", "", "I"};

// A full read of the default logger (two channels, set to channel 0,
// firmware 900: all five optional blocks).
const Commands FullReadCommands = {"C041001",       "I", "C041000",       "C041A0213A003", "I",
                                   "C041A02080009", "I", "C041A02065B01", "I",
                                   "C041A02137F03", "I", "C041A02040028", "I"};

// Takes `a` by value so the shared command lists stay unchanged while the joined copy is returned.
Commands concat(Commands a, const Commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class IrConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
        // Each command, completed by "\r", reaches logger.respond and its reply is queued for the
        // link's reads; tests below swap this responder to alter replies.
        port.responder = [this](const std::string& command) { return logger.respond(command); };
    }

    void start() { connection.start(); }

    // Releases one step and returns the state it posted.
    int step() {
        // The count is taken before the request so the wait is for the state this Poll produces,
        // not one already posted.
        const std::size_t before = host.stateCount();
        block.requests.set(Request::Poll);
        return host.waitForStates(before + 1);
    }
    std::vector<int> steps(int count) {
        std::vector<int> result;
        for (int i = 0; i < count; ++i) result.push_back(step());
        return result;
    }
    // Commands written since the mark.
    Commands commandsSince(std::size_t mark) const {
        return Commands(port.commands.begin() + static_cast<std::ptrdiff_t>(mark), port.commands.end());
    }
    void firstFullRead() {
        // A first full read takes three steps: idle, ready to poll, and the read itself.
        start();
        ASSERT_EQ(steps(3), (std::vector<int>{IrIdle, IrReadyToPoll, IrFullReadDone}));
    }
    void queue(const Commands& commands) {
        // The lock is held because the worker reads the same session data while the test writes
        // it.
        auto lock = block.lockData();
        for (const auto& c : commands) session.commands.queueCommand(c);
    }
    Commands queued() {
        auto lock = block.lockData();
        return session.commands.commands();
    }
    std::uint8_t shownByte(int record, int line, int byte) {
        auto lock = block.lockData();
        return block.records[static_cast<std::size_t>(record)].byteAt(line, byte);
    }
    bool shownUntouched(int record) {
        auto lock = block.lockData();
        return block.records[static_cast<std::size_t>(record)].untouched();
    }
    // A send of the queue: from state 1 the steps are 2, 3, 4 and the send.
    std::vector<int> sendFromFullRead() {
        // Send is set before the steps so it is taken at the ready step that follows.
        block.requests.set(Request::Send);
        return steps(4);
    }

    ManualClock clock;
    FakeLogger logger;
    // Members are built in declaration order: port needs clock, link needs port, clock and log,
    // block needs session and host, and connection needs all three before it.
    FakePort port{clock};
    RecordingLog log;
    IrLink link{port, clock, &log};
    SessionData session;
    TestHost host;
    LinkBlock block{session, host};
    IrConnection connection{link, block, clock};
};

TEST_F(IrConnectionTest, FirstPollReadsEveryChannelAndTheOptionalBlocks) {
    // Memory at 0x065B and 0x0400 is filled so the optional blocks read values the checks below
    // can find.
    for (int i = 0; i < 12; ++i) logger.memory[0x065B + i] = static_cast<std::uint8_t>(0x30 + i);
    for (int i = 0; i < 480; ++i) logger.memory[0x0400 + i] = static_cast<std::uint8_t>(i * 7);
    firstFullRead();

    EXPECT_EQ(port.commands, concat(PollCommands, FullReadCommands));
    for (int channel = 0; channel < 2; ++channel) {
        for (int line = 0; line < FakeLogger::Lines; ++line) {
            const auto expected = logger.setupLine(channel, line);
            for (int byte = 0; byte < 15; ++byte)
                ASSERT_EQ(shownByte(channel, line, byte), expected[static_cast<std::size_t>(byte)])
                    << "channel " << channel << " line " << line << " byte " << byte;
        }
    }
    EXPECT_TRUE(shownUntouched(2)) << "the logger has two channels";
    auto lock = block.lockData();
    EXPECT_EQ(session.wide.firmwareA, 900);
    // 0x3031 joins the first two bytes filled at 0x065B (0x30, 0x31), and lastError 0x34 is the
    // fifth (0x30 + 4).
    EXPECT_EQ(session.wide.messageCountA, 0x3031);
    EXPECT_EQ(session.wide.lastError, 0x34);
    // Index [9][47] is profile byte 9 * 48 + 47 = 479, the last of the 480 filled, so it holds 479
    // * 7 truncated to a byte.
    EXPECT_EQ(session.wide.alarmProfiles[9][47], static_cast<std::uint8_t>(479 * 7));
}

TEST_F(IrConnectionTest, FullReadShowsItsProgressAndClosesIt) {
    firstFullRead();
    const std::vector<std::string> expected = {"open reading 9", "pos 0", "pos 1", "pos 2", "pos 3", "pos 4",
                                               "pos 5",          "pos 6", "pos 7", "pos 8", "close"};
    // The progress bar opens at 9 and steps through pos 0 to 8 before closing.
    EXPECT_EQ(host.progressEvents(), expected);
}

TEST_F(IrConnectionTest, LoggerIsLeftOnTheChannelItWasShowing) {
    logger.selected = 1;
    firstFullRead();
    // With channel 1 showing, the poll reads channel 1, the read then selects and reads channel 0
    // and finally selects channel 1 again.
    const Commands expected = {"", "", "I", "C041000", "I", "C041001"};
    EXPECT_EQ(Commands(port.commands.begin(), port.commands.begin() + 6), expected);
    EXPECT_EQ(logger.selected, 1);
    auto lock = block.lockData();
    EXPECT_EQ(session.wide.currentChannel, 1);
    // Each channel's data lands in its own record: the 'B' of channel 1 in record 1, the 'A' of
    // channel 0 in record 0.
    EXPECT_EQ(block.records[1].byteAt(10, 2), 'B');
    EXPECT_EQ(block.records[0].byteAt(10, 2), 'A');
}

TEST_F(IrConnectionTest, ControllerIsReadIntoRecordThree) {
    logger.setAll(5, 2, 255);
    logger.setAll(5, 3, 252);
    firstFullRead();
    const Commands expected = {"", "", "I", "C041001", "I", "C041003", "I", "C041000"};
    EXPECT_EQ(Commands(port.commands.begin(), port.commands.begin() + 8), expected);
    EXPECT_EQ(shownByte(LinkBlock::ControllerRecord, 10, 2), 'D');
}

TEST_F(IrConnectionTest, SingleChannelLoggerIsReadByThePollAlone) {
    logger.setAll(4, 4, 5);  // not of the multi-channel family
    firstFullRead();
    EXPECT_EQ(port.commands, PollCommands);
    EXPECT_EQ(shownByte(0, 10, 2), 'A');
    // The progress still opens at 9 but closes straight after pos 0, as the poll alone makes up
    // the read.
    EXPECT_EQ(host.progressEvents(), (std::vector<std::string>{"open reading 9", "pos 0", "close"}));
}

TEST_F(IrConnectionTest, UnchangedLoggerRefreshesOnlyTheThreeClockBytes) {
    firstFullRead();
    logger.set(0, 0, 2, 0x21);  // minute
    logger.set(0, 0, 3, 0x13);  // hour
    logger.set(0, 2, 8, 0x45);  // second
    logger.set(0, 0, 5, 0x1C);  // day: not refreshed by a poll
    logger.set(0, 10, 3, 'Q');  // location: not refreshed either
    const std::size_t mark = port.commands.size();

    // An unchanged logger ends the poll at IrLoggerUnchanged with no further commands.
    EXPECT_EQ(steps(3), (std::vector<int>{IrIdle, IrReadyToPoll, IrLoggerUnchanged}));
    EXPECT_EQ(commandsSince(mark), PollCommands);
    EXPECT_EQ(shownByte(0, 0, 2), 0x21);
    EXPECT_EQ(shownByte(0, 0, 3), 0x13);
    EXPECT_EQ(shownByte(0, 2, 8), 0x45);
    EXPECT_EQ(shownByte(0, 0, 5), 0x00);
    EXPECT_EQ(shownByte(0, 10, 3), 0x00);
}

// The window may go on showing the edits of a logger that has left the head:
// the poll of the logger there now does not write its clock into them.
TEST_F(IrConnectionTest, APollLeavesTheClockOfAnotherShownLoggerAlone) {
    firstFullRead();
    {
        auto lock = block.lockData();
        block.records[0].setByte(1, 5, 0x99);
    }
    logger.set(0, 0, 2, 0x21);  // minute
    EXPECT_EQ(steps(3), (std::vector<int>{IrIdle, IrReadyToPoll, IrLoggerUnchanged}));
    // The minute stays at its earlier value: the clock refresh is skipped when the shown identity
    // differs.
    EXPECT_EQ(shownByte(0, 0, 2), 0x00);
}

struct IdentityCase {
    const char* name;
    int byte;  // of line 1
    int expectedState;
};

class LoggerChange : public IrConnectionTest, public ::testing::WithParamInterface<IdentityCase> {};

TEST_P(LoggerChange, AnotherLoggerInFrontIsReadWhole) {
    firstFullRead();
    logger.setAll(1, GetParam().byte, 0x77);
    EXPECT_EQ(steps(3), (std::vector<int>{IrIdle, IrReadyToPoll, GetParam().expectedState}));
    // Only identity bytes 2 and 5 trigger a full read; a change to byte 6 or 7 alone leaves the
    // shown record as it was.
    EXPECT_EQ(shownByte(0, 1, GetParam().byte) == 0x77, GetParam().expectedState == IrFullReadDone);
}

INSTANTIATE_TEST_SUITE_P(Line1Bytes, LoggerChange,
                         ::testing::Values(IdentityCase{"IdentityLetter", 2, IrFullReadDone},
                                           IdentityCase{"IdentityNumber", 5, IrFullReadDone},
                                           IdentityCase{"PulseDivisor", 6, IrLoggerUnchanged},
                                           IdentityCase{"Intervals", 7, IrLoggerUnchanged}),
                         [](const ::testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

TEST_F(IrConnectionTest, RefreshRequestReadsTheSameLoggerAgain) {
    firstFullRead();
    block.requests.set(Request::Refresh);
    // Setting the flag twice still yields a single full read, as the flag is cleared once it is
    // taken.
    block.requests.set(Request::Refresh);
    const std::size_t mark = port.commands.size();
    EXPECT_EQ(steps(3), (std::vector<int>{IrIdle, IrReadyToPoll, IrFullReadDone}));
    EXPECT_EQ(commandsSince(mark), concat(PollCommands, FullReadCommands));
    EXPECT_FALSE(block.requests.isSet(Request::Refresh));
    EXPECT_EQ(steps(3).back(), IrLoggerUnchanged) << "several refresh presses cause one full read";
}

TEST_F(IrConnectionTest, NothingInFrontOfTheHeadGivesNoLoggerAndKeepsPolling) {
    logger.silent = true;
    start();
    // A silent logger posts IrNoLogger each round and polling keeps going, with record 0 never
    // touched.
    EXPECT_EQ(steps(6), (std::vector<int>{IrIdle, IrReadyToPoll, IrNoLogger, IrIdle, IrReadyToPoll, IrNoLogger}));
    EXPECT_TRUE(shownUntouched(0));
    logger.silent = false;
    EXPECT_EQ(steps(3), (std::vector<int>{IrIdle, IrReadyToPoll, IrFullReadDone}));
}

TEST_F(IrConnectionTest, NoStepIsMadeWithoutAPollRequest) {
    start();
    EXPECT_EQ(step(), IrIdle);
    // Real sleep: with no further Poll the worker must post nothing beyond its first state.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(host.stateCount(), 1u);
}

// Faults during the first full read, set up after the poll's own block.
struct FaultCase {
    const char* name;
    std::function<void(FakeLogger&, FakePort&)> inject;
};

// Lets gtest print the case name instead of raw bytes when a parameter is shown.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class FullReadFault : public IrConnectionTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FullReadFault, FailedFullReadShowsNothingAndIsRepeatedOnTheNextPoll) {
    start();
    ASSERT_EQ(steps(2), (std::vector<int>{IrIdle, IrReadyToPoll}));
    // The fault starts once the poll has read its block.
    bool injected = false;
    // `injected` lives in the test body, which outlives every step taken here; the flag keeps the
    // fault to the first "C041001", the full read's first command.
    port.responder = [this, &injected](const std::string& command) {
        if (!injected && command == "C041001") {
            injected = true;
            GetParam().inject(logger, port);
        }
        return logger.respond(command);
    };
    EXPECT_EQ(step(), IrIdle);
    // A failed read ends back at IrIdle with Refresh set, so the next round reads the logger
    // again.
    EXPECT_TRUE(block.requests.isSet(Request::Refresh));
    // Nothing from a failed read reaches any record: all are still untouched.
    for (int record = 0; record < LinkBlock::RecordCount; ++record) EXPECT_TRUE(shownUntouched(record)) << record;
    EXPECT_EQ(host.progressEvents().back(), "close");

    // Clears the port-level faults set by DeviceDisappears.
    port.failWrites = false;
    port.stallReads = false;
    // Replaces the logger in place; the responder reads `logger` through `this` on each call, so
    // it answers from the fresh one, and `injected` stays set so no new fault is started.
    logger = FakeLogger();
    const std::size_t mark = port.commands.size();
    // From IrIdle the next two steps are ready and a complete full read, with the poll's commands
    // repeated first.
    EXPECT_EQ(steps(2), (std::vector<int>{IrReadyToPoll, IrFullReadDone}));
    EXPECT_EQ(commandsSince(mark), concat(PollCommands, FullReadCommands));
    EXPECT_EQ(shownByte(1, 10, 2), 'B');
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FullReadFault,
    ::testing::Values(
        FaultCase{"ChannelSelectionNotAcknowledged",
                  [](FakeLogger& l, FakePort&) { l.withholdAck = [](const std::string& c) { return c == "C041001"; }; }},
        FaultCase{"BadChecksumInChannelBlock", [](FakeLogger& l, FakePort&) { l.corruptLineOfNextBlock = 5; }},
        FaultCase{"LoggerStopsMidBlock", [](FakeLogger& l, FakePort&) { l.stopNextBlockAfterLines = 9; }},
        FaultCase{"ProfilesBlockNotAcknowledged",
                  [](FakeLogger& l, FakePort&) {
                      l.withholdAck = [](const std::string& c) { return c == "C041A02040028"; };
                  }},
        FaultCase{"DeviceDisappears",
                  [](FakeLogger&, FakePort& p) {
                      p.failWrites = true;
                      p.stallReads = true;
                  }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(IrConnectionTest, OutOfOrderLineInAChannelBlockFailsTheRead) {
    start();
    ASSERT_EQ(steps(2), (std::vector<int>{IrIdle, IrReadyToPoll}));
    port.responder = [this](const std::string& command) {
        auto reply = logger.respond(command);
        if (command == "I" && logger.selected == 1) {
            // Line 4 arrives numbered 5, then line 5: line 4 is missing.
            reply[4 * 15 + 1] = 5;
            // The number byte rose by one, so lowering the checksum byte by one keeps the line's
            // sum valid; only the line-order check can catch this line.
            reply[4 * 15 + 14] = static_cast<std::uint8_t>(reply[4 * 15 + 14] - 1);
        }
        return reply;
    };
    EXPECT_EQ(step(), IrIdle);
    EXPECT_TRUE(block.requests.isSet(Request::Refresh));
}

TEST_F(IrConnectionTest, InvalidMultiChannelSetupEndsTheProgram) {
    logger.setAll(4, 5, 0x04);  // channel 1 fitted without channel 0
    logger.setAll(2, 7, 0x04);
    start();
    ASSERT_EQ(steps(2), (std::vector<int>{IrIdle, IrReadyToPoll}));
    block.requests.set(Request::Poll);
    // The worker ends itself, so the test waits up to 20 s for ThreadEnded instead of stepping.
    ASSERT_TRUE(block.requests.waitAnyFor({Request::ThreadEnded}, std::chrono::seconds(20)).has_value());
    EXPECT_TRUE(host.programEnded());
    EXPECT_EQ(host.messages(), (std::vector<std::string>{"ERROR 101: Logger has invalid setup. \n Program will now close."}));
    // No state follows the ready step: the invalid setup ends the program before the read posts.
    EXPECT_EQ(host.stateCount(), 2u);
    EXPECT_TRUE(shownUntouched(0));
}

TEST_F(IrConnectionTest, StopEndsTheThreadAndSetsThreadEnded) {
    firstFullRead();
    // After stop, ThreadEnded is set and a later Poll produces no fourth state.
    connection.stop();
    EXPECT_TRUE(block.requests.isSet(Request::ThreadEnded));
    block.requests.set(Request::Poll);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(host.stateCount(), 3u);
}

// Real time: the 300 ms pause after a step gives way to the stop request.
TEST(IrConnectionStop, AStopDuringThePauseAfterAStepEndsTheThreadAtOnce) {
    ManualClock portClock;
    FakePort port{portClock};
    // The link and connection run on a real SystemClock so the pause after a step takes real time,
    // while the port keeps its own ManualClock.
    SystemClock clock;
    SessionData session;
    TestHost host;
    LinkBlock block{session, host};
    // The link is given block.requests so a stop request can cut its waits short.
    IrLink link{port, clock, nullptr, block.requests};
    IrConnection connection{link, block, clock};
    connection.start();
    block.requests.set(Request::Poll);
    ASSERT_EQ(host.waitForStates(1), IrIdle);  // posted just before the pause
    const auto asked = std::chrono::steady_clock::now();
    connection.stop();
    // Stop must return within 200 ms of real time even though the state was posted just before the
    // pause.
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200));
    EXPECT_TRUE(block.requests.isSet(Request::ThreadEnded));
}

TEST_F(IrConnectionTest, SendWritesEveryCommandAndReadsTheLoggerAgain) {
    firstFullRead();
    queue({"C040E0102", "C04100abc", "C0412ff"});
    host.clearProgressEvents();
    const std::size_t mark = port.commands.size();

    EXPECT_EQ(sendFromFullRead(), (std::vector<int>{IrIdle, IrReadyToPoll, IrSending, IrIdle}));
    // Queued commands follow the poll's two empty commands, then "C041000" reselects channel 0,
    // the channel the logger was on.
    EXPECT_EQ(commandsSince(mark), (Commands{"", "", "C040E0102", "C04100abc", "C0412ff", "C041000"}));
    EXPECT_EQ(logger.applied, (Commands{"C040E0102", "C04100abc", "C0412ff"}));
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(block.requests.isSet(Request::Refresh));
    EXPECT_FALSE(block.requests.isSet(Request::Send));
    // Four progress positions cover the three queued commands plus the channel selection.
    EXPECT_EQ(host.progressEvents(), (std::vector<std::string>{"open sending 4", "pos 0", "pos 1", "pos 2", "pos 3",
                                                               "pos 4", "close"}));
    // The Refresh set by the send makes the next round a full read.
    EXPECT_EQ(steps(2), (std::vector<int>{IrReadyToPoll, IrFullReadDone}));
}

TEST_F(IrConnectionTest, SendRequestDuringIdleIsTakenAtTheNextReadyStep) {
    firstFullRead();
    EXPECT_EQ(step(), IrIdle);
    queue({"C0412ff"});
    block.requests.set(Request::Send);
    // The Send request set while idle is acted on at the following ready step.
    EXPECT_EQ(steps(3), (std::vector<int>{IrReadyToPoll, IrSending, IrIdle}));
    EXPECT_EQ(logger.applied, (Commands{"C0412ff"}));
}

struct FirmwareCase {
    int firmware;
    int fittedChannels;  // line 4 byte 5: 0x01 one channel, 0x05 two
    bool channelSelectionAppended;
};

class SendFirmware : public IrConnectionTest, public ::testing::WithParamInterface<FirmwareCase> {};

// The logger goes back to the channel it was on whenever the send selected
// channels: above firmware 665, and on an older logger with several channels.
TEST_P(SendFirmware, ChannelSelectionIsAppendedWhenTheSendSelectsChannels) {
    const FirmwareCase& c = GetParam();
    logger.setFirmware(c.firmware);
    logger.setAll(4, 5, static_cast<std::uint8_t>(c.fittedChannels));
    // A two-channel logger is left on channel 1 so the appended selection has to name that
    // channel.
    logger.selected = c.fittedChannels == 0x05 ? 1 : 0;
    firstFullRead();
    queue({"C0412ff"});
    const std::size_t mark = port.commands.size();
    sendFromFullRead();
    Commands expected = {"", "", "C0412ff"};
    // Cases: firmware 665 appends the selection only with two channels fitted, while 666 and 900
    // append it always.
    if (c.channelSelectionAppended) expected.push_back(encodings::formatText("C04100%d", logger.selected));
    EXPECT_EQ(commandsSince(mark), expected);
}

INSTANTIATE_TEST_SUITE_P(Firmware, SendFirmware,
                         ::testing::Values(FirmwareCase{665, 0x01, false}, FirmwareCase{665, 0x05, true},
                                           FirmwareCase{666, 0x01, true}, FirmwareCase{900, 0x05, true}));

TEST_F(IrConnectionTest, UnacknowledgedCommandIsRetriedOnYesAndStaysQueuedOnNo) {
    logger.setFirmware(600);
    logger.setAll(4, 5, 0x01);  // one channel: no channel selection appended, ten commands in all
    firstFullRead();
    Commands commands;
    for (int i = 0; i < 10; ++i) commands.push_back(encodings::formatText("C0412%02x", i));
    queue(commands);
    logger.withholdAck = [](const std::string& c) { return c == "C041203"; };
    // The first question is answered yes, which resends the refused command, and the second no,
    // which stops the send.
    host.answer({true, false});
    const std::size_t mark = port.commands.size();

    EXPECT_EQ(sendFromFullRead(), (std::vector<int>{IrIdle, IrReadyToPoll, IrSending, IrIdle}));
    const std::string question =
        "WARNING 201: Only sent 3 out of 10 commands. \n Yes to Retry sending commnads. \n or No to refresh?";
    EXPECT_EQ(host.questions(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(commandsSince(mark),
              (Commands{"", "", "C041200", "C041201", "C041202", "C041203", "", "", "C041203"}));
    // On "no" the refused command and all after it stay queued, while the three that were
    // acknowledged are removed.
    EXPECT_EQ(queued(), Commands(commands.begin() + 3, commands.end()));
    EXPECT_EQ(logger.applied, Commands(commands.begin(), commands.begin() + 3));
    EXPECT_TRUE(block.requests.isSet(Request::Refresh));
    EXPECT_EQ(steps(2), (std::vector<int>{IrReadyToPoll, IrFullReadDone}));
}

TEST_F(IrConnectionTest, RetriedCommandGoesOutOnceAcknowledged) {
    logger.setFirmware(600);
    logger.setAll(4, 5, 0x01);
    firstFullRead();
    queue({"C041200", "C041201"});
    int refusals = 1;
    // `refusals` drops to 0 after the first refusal, so the retry is acknowledged.
    logger.withholdAck = [&refusals](const std::string& c) { return c == "C041201" && refusals-- > 0; };
    host.answer({true});
    sendFromFullRead();
    EXPECT_EQ(host.questions().size(), 1u);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(logger.applied, (Commands{"C041200", "C041201"}));
}

// The clock and start commands carry the PC's time when they are sent.
class ClockCommands : public IrConnectionTest {
protected:
    void SetUp() override {
        IrConnectionTest::SetUp();
        logger.set(0, 12, 8, 0xA8);
        logger.set(0, 12, 9, 0xA9);
        logger.set(0, 12, 10, 0xAA);
        logger.set(0, 12, 11, 0xAB);
        logger.set(0, 12, 12, 0xAC);
        firstFullRead();
    }

    void setWide(int startMode, int startStopMode, std::chrono::seconds offset) {
        auto lock = block.lockData();
        session.wide.startMode = startMode;
        session.wide.startStopMode = startStopMode;
        session.wide.clockOffset = offset;
        session.wide.prePowerCode = 0x3C;
    }

    // Puts the PC clock at 2024-02-29 23:58:00 UTC, a leap day's last minutes.
    void clockAtLeapDayEnd() {
        constexpr std::time_t LeapDayEnd = 1709251080;
        // Moves the manual clock by the difference, forward or back, so now() lands exactly on
        // LeapDayEnd.
        clock.advance(std::chrono::seconds(LeapDayEnd - clock.now()));
    }

    static std::string withoutSeconds(const std::string& clockCommand) {
        // The last two hex characters of a clock command are its seconds byte.
        return clockCommand.substr(0, clockCommand.size() - 2);
    }
    static int secondsOf(const std::string& clockCommand) {
        // Parses those two characters as hex, so "2a" gives 42.
        return std::stoi(clockCommand.substr(clockCommand.size() - 2), nullptr, 16);
    }
};

// The logger keeps local time: the commands carry the PC's local clock in the
// time zone the program runs in, known bytes for each.
struct StartCase {
    const char* name;
    const char* zone;
    int startStopMode;
    const char* clockCommand;  // without its seconds byte
    const char* startCommand;
};

class StartCommand : public ClockCommands, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartCommand, ClockThenStartNowAreRebuiltWithTheCurrentLocalTime) {
    ::setenv("TZ", GetParam().zone, 1);
    ::tzset();
    const std::chrono::seconds offset(3600);
    setWide(2, GetParam().startStopMode, offset);
    queue({"C04000000000000000000", "C040C00000000000000000000", "C0412ff"});
    clockAtLeapDayEnd();
    // Stepping the PC clock back an hour means the 3600 s offset brings the logger's time back to
    // LeapDayEnd.
    clock.advance(-std::chrono::hours(1));  // the offset puts the logger an hour ahead
    sendFromFullRead();

    ASSERT_GE(logger.applied.size(), 3u);
    EXPECT_EQ(withoutSeconds(logger.applied[0]), GetParam().clockCommand);
    // The read before the send takes a few seconds at most; the start follows in the same minute.
    EXPECT_LT(secondsOf(logger.applied[0]), 50);
    EXPECT_EQ(logger.applied[1], GetParam().startCommand);
    EXPECT_EQ(logger.applied[2], "C0412ff");
}

INSTANTIATE_TEST_SUITE_P(
    ZonesAndStartStop, StartCommand,
    ::testing::Values(
        // Thursday 29/02/24 23:58 UTC; start-stop starts 70 s later, at 23:59.
        StartCase{"Utc", "UTC0", 0, "C04003a17051d0218", "C040C3a171d0218a8a9aaabac3c"},
        StartCase{"UtcStartStop", "UTC0", 8, "C04003a17051d0218", "C040C3b171d0218a8a9aaabac3c"},
        // Five hours behind: 18:58 the same Thursday.
        StartCase{"Behind", "EST5", 0, "C04003a12051d0218", "C040C3a121d0218a8a9aaabac3c"},
        // Five and a half hours ahead: already Friday 01/03/24, 05:28.
        StartCase{"Ahead", "<+0530>-5:30", 0, "C04001c0506010318", "C040C1c05010318a8a9aaabac3c"},
        StartCase{"AheadStartStop", "<+0530>-5:30", 8, "C04001c0506010318", "C040C1d05010318a8a9aaabac3c"}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(ClockCommands, StartCommandWithoutClockCommandGoesOutAsQueued) {
    setWide(2, 0, std::chrono::seconds(0));
    queue({"C040C0102030405060708090a0b"});
    sendFromFullRead();
    // Without a clock command in the queue the start command is sent exactly as queued.
    EXPECT_EQ(logger.applied, (Commands{"C040C0102030405060708090a0b"}));
}

TEST_F(ClockCommands, StartCommandIsNotRebuiltUnlessStartingNow) {
    setWide(1, 0, std::chrono::seconds(0));
    queue({"C04000000000000000000", "C040C0102030405060708090a0b"});
    sendFromFullRead();
    ASSERT_EQ(logger.applied.size(), 2u);
    // With startMode 1 the clock command is still rebuilt, but the start command is not.
    EXPECT_NE(logger.applied[0], "C04000000000000000000");
    EXPECT_EQ(logger.applied[1], "C040C0102030405060708090a0b");
}

}  // namespace
