/*
 * Runs the modem connection's link thread end to end against a fake modem and a fake logger on a
 * manual clock. Each test configures the Hayes modem wrapper and starts the connection. The host's
 * state callback runs on the link thread and can set Poll, Send or Stop before the next step. The
 * test then waits up to 20 s of real time for ThreadEnded and stops the connection. Afterwards it
 * checks the posted state sequence, the command lines and frames the fake modem received, the
 * questions put to the host, the log, and the records, read under the data mutex.
 */
#include "modem_connection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "fake_modem.h"
#include "link_state.h"
#include "recording_log.h"
#include "session_data.h"
#include "string_ids.h"
#include "string_table.h"
#include "test_host.h"

namespace {

// The window side: sees every state on the link thread itself, so a test can
// answer with a poll, a send or a stop before the next step runs.
class ModemHost : public TestHost {
public:
    // The base class records the code first, so states() already includes it when onState runs.
    void postState(int code) override {
        TestHost::postState(code);
        if (onState) onState(code);
    }
    std::function<void(int)> onState;
};

// A modem result in the CR LF framing that the fake modem returns.
const std::string NoCarrier = "\r\nNO CARRIER\r\n";
// Hex text of DataBytes zero bytes, two characters per byte, used as padding in the expected
// frames and applied commands.
const std::string Zeros(2 * modemframe::DataBytes, '0');

class ModemConnectionTest : public ::testing::Test {
protected:
    // Stops a connection left running, for example when an ASSERT in runUntil returns early.
    ~ModemConnectionTest() override {
        if (connection) connection->stop();
    }

    // Each call builds a new connection and replaces any earlier one.
    void start(bool listen = false, int preCallForm = HayesModem::NoPreCall) {
        hayes.configure(listen, preCallForm);
        connection = std::make_unique<ModemConnection>(hayes, block, clock);
        connection->start();
    }

    // Runs the thread until `stopWhen` says so for a posted state (then the
    // stop request is set) or until the thread ends by itself. Every other
    // state is answered with a poll when `autoPoll` is set, as the window does
    // while the user is active.
    void runUntil(std::function<bool(int)> stopWhen, bool autoPoll = true,
                  std::function<void(int)> alsoOnState = nullptr) {
        // The handler is installed before the thread starts, so no state goes unanswered.
        host.onState = [this, stopWhen, autoPoll, alsoOnState](int code) {
            if (alsoOnState) alsoOnState(code);
            if (stopWhen(code)) {
                block.requests.set(Request::Stop);
            } else if (autoPoll) {
                block.requests.set(Request::Poll);
            }
        };
        // The fixture's listenForm and preCallForm are used, so a test sets them before calling
        // runUntil.
        start(listenForm, preCallForm);
        // waitAnyFor also clears ThreadEnded as it returns it.
        ASSERT_TRUE(block.requests.waitAnyFor({Request::ThreadEnded}, std::chrono::seconds(20)).has_value());
        connection->stop();
    }

    // The counter is shared, so copies of the returned function count together;
    // at(ModemConnectedIdle, 3) answers the first two idles with Poll and stops at the third.
    static std::function<bool(int)> at(int state, int occurrence = 1) {
        auto seen = std::make_shared<int>(0);
        return [state, occurrence, seen](int code) { return code == state && ++*seen == occurrence; };
    }

    int countLines(const std::string& line) const {
        return static_cast<int>(std::count(port.lines.begin(), port.lines.end(), line));
    }
    // True when first is directly followed by second anywhere in the posted states.
    bool followed(int first, int second) const {
        const auto states = host.states();
        for (std::size_t i = 0; i + 1 < states.size(); ++i)
            if (states[i] == first && states[i + 1] == second) return true;
        return false;
    }
    bool hasState(int state) const {
        const auto states = host.states();
        return std::find(states.begin(), states.end(), state) != states.end();
    }

    ManualClock clock;
    FakeLogger logger;
    FakeModem port{clock, logger};
    RecordingLog log;
    SessionData data;
    ModemHost host;
    LinkBlock block{data, host};
    // The first number is dialled for the logger; the second is used for the pre-call, as
    // ATDT0999; in the pre-call test shows.
    HayesModem hayes{port, clock, &log, "0123456", "0999"};
    std::unique_ptr<ModemConnection> connection;
    bool listenForm = false;
    int preCallForm = HayesModem::NoPreCall;
};

TEST_F(ModemConnectionTest, DialledFullReadOfEveryChannelLeavesTheLoggerOnChannelZero) {
    // The logger starts on channel 1, so the read must record that channel and select channel 0
    // again before going idle.
    logger.selected = 1;
    runUntil(at(ModemConnectedIdle));

    const std::vector<int> expected{14, 15, 16, 17, 18, 20, 21, 26, 22, 23, 24};
    EXPECT_EQ(host.states(), expected);
    EXPECT_EQ(port.lines, (std::vector<std::string>{"+++", "ATZH0", "ATX0E0S0=1", "ATDT0123456", "", "ATZHO"}));
    std::lock_guard<std::mutex> lock(block.dataMutex);
    for (int channel = 0; channel < 2; ++channel)
        for (int line = 0; line < 16; ++line)
            for (int byte = 2; byte <= 13; ++byte)
                ASSERT_EQ(block.records[static_cast<std::size_t>(channel)].byteAt(line, byte),
                          logger.setupLine(channel, line)[static_cast<std::size_t>(byte)])
                    << channel << ":" << line << "," << byte;
    EXPECT_EQ(data.wide.currentChannel, 1);
    EXPECT_EQ(logger.selected, 0);
    // Channel 0 is read through its own selection; the logger is returned to 0 twice.
    EXPECT_EQ(std::count(port.frames.begin(), port.frames.end(), "0D001000" + Zeros + "E3"), 3);
    EXPECT_EQ(port.frames.front(), "0D430000" + Zeros + "B0");
}

// Each refusal ends the wait for the carrier at once and goes the way of a
// wrong answer: reset, initialise (counted) and dial again.
class DialRefusal : public ModemConnectionTest, public ::testing::WithParamInterface<const char*> {};

// Only the first dial gets the refusal, and later dials connect. The time from the first carrier
// wait to the next dialogue start must stay under 5000 ms of clock time, and the reset,
// initialisation and dial lines each appear twice.
TEST_P(DialRefusal, EndsTheWaitAtOnceIsNamedAndTheModemIsResetAndDialsAgain) {
    const std::string refusal = GetParam();
    port.dialAnswers = {"\r\n" + refusal + "\r\n"};
    std::int64_t waitStartedMs = -1;
    std::int64_t answeredMs = -1;
    runUntil(at(ModemFullReadDone), true, [&](int code) {
        if (code == ModemWaitingCarrier && waitStartedMs < 0) waitStartedMs = clock.nowMs();
        if (code == ModemDialogueStart && waitStartedMs >= 0 && answeredMs < 0) answeredMs = clock.nowMs();
    });
    EXPECT_TRUE(followed(ModemWaitingCarrier, ModemDialogueStart));
    ASSERT_GE(answeredMs, 0);
    EXPECT_LT(answeredMs - waitStartedMs, 5000);
    EXPECT_EQ(countLines("ATZH0"), 2);
    EXPECT_EQ(countLines("ATX0E0S0=1"), 2);
    EXPECT_EQ(countLines("ATDT0123456"), 2);
    EXPECT_TRUE(host.questions().empty());
    const auto lines = log.lines();
    // The refusal text is logged as a Failed line, and no question is asked.
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::make_pair(refusal, LineKind::Failed)), lines.end());
}

INSTANTIATE_TEST_SUITE_P(ModemAnswers, DialRefusal,
                         ::testing::Values("NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"));

TEST_F(ModemConnectionTest, CallDroppedBeforeTheLoggerGreetsEndsTheWaitAtOnce) {
    // The call connects and drops within one answer, and the same answer comes on every dial, so
    // the third dial ends in ModemGaveUp.
    port.connectAnswer = "\r\nCONNECT 19200\r\n" + NoCarrier;
    std::int64_t waitStartedMs = -1;
    std::int64_t answeredMs = -1;
    runUntil(at(ModemGaveUp), true, [&](int code) {
        if (code == ModemWaitingLogger && waitStartedMs < 0) waitStartedMs = clock.nowMs();
        if (code == ModemDialogueStart && waitStartedMs >= 0 && answeredMs < 0) answeredMs = clock.nowMs();
    });
    EXPECT_TRUE(followed(ModemWaitingLogger, ModemDialogueStart));
    ASSERT_GE(answeredMs, 0);
    EXPECT_LT(answeredMs - waitStartedMs, 5000);
    EXPECT_EQ(countLines("ATDT0123456"), 3);
}

TEST_F(ModemConnectionTest, ThreeResetsWithoutOkEndInNoConnection) {
    // Every reset is answered with ERROR, so the initialisation line is never sent and no question
    // is asked.
    port.resetAnswer = "\r\nERROR\r\n";
    runUntil(at(ModemGaveUp));
    EXPECT_EQ(host.states(), (std::vector<int>{14, 15, 14, 15, 14, 15, 14, 28}));
    EXPECT_EQ(countLines("ATX0E0S0=1"), 0);
    EXPECT_TRUE(host.questions().empty());
}

TEST_F(ModemConnectionTest, ThirdFailedDialEndsInNoConnection) {
    // Three refused dials each come after their own initialisation, and the run ends in
    // ModemGaveUp.
    port.dialAnswers = {NoCarrier, NoCarrier, NoCarrier};
    runUntil(at(ModemGaveUp));
    EXPECT_EQ(countLines("ATX0E0S0=1"), 3);
    EXPECT_EQ(countLines("ATDT0123456"), 3);
    EXPECT_EQ(host.states().back(), ModemGaveUp);
}

// arrange sets up the fake modem for the failure, and warning is the string id of the only
// question expected.
struct Failure {
    const char* name;
    std::function<void(FakeModem&)> arrange;
    int warning;
};

TEST_F(ModemConnectionTest, EachFailureEndsAtTimeOutWithItsWarning) {
    const Failure failures[] = {
        {"modem silent after reset", [](FakeModem& m) { m.resetAnswer = ""; }, strings::ModemNoResponseWarning},
        {"modem silent after init", [](FakeModem& m) { m.initAnswer = ""; }, strings::ModemInitFailedWarning},
        {"dial never answered", [](FakeModem& m) { m.dialAnswers = {""}; }, strings::DialFailedWarning},
        {"no greeting", [](FakeModem& m) { m.connectAnswer = "\r\nCONNECT 19200\r\n"; },
         strings::LoggerNoResponseWarning},
        {"line dropped at the first part", [](FakeModem& m) { m.dropLineAtFrame = 1; },
         strings::CantReadLoggerDataWarning},
        {"every frame spoiled", [](FakeModem& m) { m.badChecksumFrames = 1'000'000; },
         strings::CantReadLoggerDataWarning},
        {"no acknowledge", [](FakeModem& m) { m.withholdAcks = true; }, strings::ChannelChangeWarning},
        {"line dropped at the channel change", [](FakeModem& m) { m.dropLineAtFrame = 9; },
         strings::ChannelChangeWarning},
        {"line dropped in the channel's parts", [](FakeModem& m) { m.dropLineAtFrame = 12; },
         strings::ChannelInternalsWarning},
    };
    // Each case builds its own clock, logger, modem, data and host, with no log and no pre-call
    // number. The host polls on every state, so only a time-out ends the thread.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        ManualClock failClock;
        FakeLogger failLogger;
        FakeModem failPort(failClock, failLogger);
        f.arrange(failPort);
        SessionData failData;
        ModemHost failHost;
        LinkBlock failBlock(failData, failHost);
        HayesModem failHayes(failPort, failClock, nullptr, "0123456", "");
        failHayes.configure(false, HayesModem::NoPreCall);
        failHost.onState = [&failBlock](int) { failBlock.requests.set(Request::Poll); };
        ModemConnection failConnection(failHayes, failBlock, failClock);
        failConnection.start();
        ASSERT_TRUE(failBlock.requests.waitAnyFor({Request::ThreadEnded}, std::chrono::seconds(20)).has_value());
        failConnection.stop();

        EXPECT_EQ(failHost.states().back(), ModemTimeOut);
        EXPECT_EQ(failHost.questions(), std::vector<std::string>{strings::loadString(f.warning)});
        // No ends the program at once, without hanging up.
        EXPECT_TRUE(failHost.programEnded());
        // The hang-up line is never sent, and channel 0's record stays untouched.
        EXPECT_EQ(std::count(failPort.lines.begin(), failPort.lines.end(), "ATZHO"), 0);
        std::lock_guard<std::mutex> lock(failBlock.dataMutex);
        EXPECT_TRUE(failBlock.records[0].untouched());
    }
}

TEST_F(ModemConnectionTest, YesAtTimeOutGivesTheCountersBackAndDialsAgain) {
    // Without the counters given back, the sixth dial would never happen.
    port.dialAnswers = {NoCarrier, NoCarrier, "", NoCarrier, NoCarrier};
    host.answer({true});
    runUntil(at(ModemFullReadDone));
    EXPECT_EQ(host.questions(), std::vector<std::string>{strings::loadString(strings::DialFailedWarning)});
    EXPECT_TRUE(followed(ModemTimeOut, ModemDialogueStart));
    EXPECT_EQ(countLines("ATDT0123456"), 6);
    EXPECT_FALSE(hasState(ModemGaveUp));
}

TEST_F(ModemConnectionTest, IdleWithoutPollTimesOutWithTheLastWarning) {
    // No state is answered with a poll and no stop is set, so the idle connection runs into its
    // time-out and asks its question on its own.
    runUntil([](int) { return false; }, false);
    EXPECT_TRUE(followed(ModemConnectedIdle, ModemTimeOut));
    EXPECT_EQ(host.questions(), std::vector<std::string>{strings::loadString(strings::LoggerNoResponseWarning)});
}

TEST_F(ModemConnectionTest, PollWhileIdleRefreshesOnlyTheShownClock) {
    int idles = 0;
    runUntil(at(ModemConnectedIdle, 3), true, [&](int code) {
        // Only at the first idle: the fake logger's data changes, and the user edits the record.
        // The later idles show what a poll brings back.
        if (code != ModemConnectedIdle || ++idles != 1) return;
        logger.setAll(0, 2, 0x37);  // the logger's minute moves on
        logger.setAll(1, 12, 0x44);
        std::lock_guard<std::mutex> lock(block.dataMutex);
        block.records[0].setByte(1, 2, 'X');  // the user edits the identity
    });
    std::lock_guard<std::mutex> lock(block.dataMutex);
    EXPECT_EQ(block.records[0].byteAt(0, 2), 0x37);
    EXPECT_EQ(block.records[0].byteAt(1, 2), 'X');
    EXPECT_NE(block.records[0].byteAt(1, 12), 0x44);
}

TEST_F(ModemConnectionTest, SendTurnsEachCommandIntoAFrameAndReadsAgain) {
    {
        std::lock_guard<std::mutex> lock(block.dataMutex);
        for (const char* command : {"C041C01", "C040A4e57", "C041003", "C041C00"})
            data.commands.queueCommand(command);
    }
    bool sent = false;
    // Stopping at the second ModemFullReadDone requires a full read after the sends.
    runUntil(at(ModemFullReadDone, 2), true, [&](int code) {
        if (code == ModemConnectedIdle && !sent) {
            sent = true;
            block.requests.set(Request::Send);
        }
    });
    EXPECT_TRUE(followed(ModemSending, ModemConnectedReading));
    // The first command frame must follow the frame 0D420000B1, and the others follow in queue
    // order.
    const auto sendStart = std::find(port.frames.begin(), port.frames.end(), "0D001C01" + Zeros + "D6");
    ASSERT_NE(sendStart, port.frames.end());
    EXPECT_EQ(*(sendStart - 1), "0D420000B1");
    // The frame shows the command in uppercase hex, and the 9-character command leaves two fewer
    // padding characters than the 7-character ones.
    EXPECT_EQ(*(sendStart + 1), "0D000A4E57" + Zeros.substr(2) + "44");
    EXPECT_EQ(*(sendStart + 2), "0D001003" + Zeros + "E0");
    EXPECT_EQ(logger.applied, (std::vector<std::string>{"C041C01" + Zeros, "C040A4e57" + Zeros.substr(2),
                                                        "C041C00" + Zeros}));
    std::lock_guard<std::mutex> lock(block.dataMutex);
    EXPECT_TRUE(data.commands.empty());
}

TEST_F(ModemConnectionTest, UnacknowledgedCommandStaysAtTheHeadOfTheQueue) {
    // Send is requested at every idle, but one question ends the run, and both commands stay
    // queued in their order.
    port.withholdCommandAcks = true;
    {
        std::lock_guard<std::mutex> lock(block.dataMutex);
        data.commands.queueCommand("C041C01");
        data.commands.queueCommand("C040A4e57");
    }
    runUntil([](int) { return false; }, true, [&](int code) {
        if (code == ModemConnectedIdle) block.requests.set(Request::Send);
    });
    EXPECT_EQ(host.questions(), std::vector<std::string>{strings::loadString(strings::CommandFrameWarning)});
    std::lock_guard<std::mutex> lock(block.dataMutex);
    EXPECT_EQ(data.commands.commands(), (std::vector<std::string>{"C041C01", "C040A4e57"}));
}

TEST_F(ModemConnectionTest, LoggerThatStopsAcknowledgingFailsTheSend) {
    {
        std::lock_guard<std::mutex> lock(block.dataMutex);
        data.commands.queueCommand("C041C01");
    }
    runUntil([](int) { return false; }, true, [&](int code) {
        // Acknowledges stop from the first idle on, so the send fails with its own warning and the
        // command stays queued.
        if (code != ModemConnectedIdle) return;
        port.withholdAcks = true;
        block.requests.set(Request::Send);
    });
    EXPECT_EQ(host.questions(), std::vector<std::string>{strings::loadString(strings::SendChannelChangeWarning)});
    std::lock_guard<std::mutex> lock(block.dataMutex);
    EXPECT_EQ(data.commands.size(), 1u);
}

TEST_F(ModemConnectionTest, PreCallRingsFirstThenResetsAndDialsTheLogger) {
    struct Case {
        int form;
        bool tones;
    } cases[] = {{HayesModem::PreCallRing, false}, {HayesModem::PreCallTones, true}};
    // Each pre-call form runs on fresh objects, and Stop is set at the first ModemFullReadDone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        ManualClock callClock;
        FakeLogger callLogger;
        FakeModem callPort(callClock, callLogger);
        SessionData callData;
        ModemHost callHost;
        LinkBlock callBlock(callData, callHost);
        HayesModem callHayes(callPort, callClock, nullptr, "0123456", "0999");
        callHayes.configure(false, c.form);
        callHost.onState = [&callBlock](int code) {
            callBlock.requests.set(code == ModemFullReadDone ? Request::Stop : Request::Poll);
        };
        ModemConnection callConnection(callHayes, callBlock, callClock);
        const std::int64_t startMs = callClock.nowMs();
        callConnection.start();
        ASSERT_TRUE(callBlock.requests.waitAnyFor({Request::ThreadEnded}, std::chrono::seconds(20)).has_value());
        callConnection.stop();

        const auto& lines = callPort.lines;
        const auto preCall = std::find(lines.begin(), lines.end(), "ATDT0999;");
        const auto dial = std::find(lines.begin(), lines.end(), "ATDT0123456");
        ASSERT_NE(preCall, lines.end());
        ASSERT_NE(dial, lines.end());
        // A second reset and initialisation come between the pre-call and the dial.
        EXPECT_EQ(std::count(preCall, dial, "ATZH0"), 1);
        EXPECT_EQ(std::count(preCall, dial, "ATX0E0S0=1"), 1);
        // Either spelling of the tone line counts, and tone lines must appear only for the tones
        // form.
        const auto tones = std::count_if(preCall, dial, [](const std::string& l) {
            return l == ";ATDT1#1;" || l == "ATDT1#1;";
        });
        EXPECT_EQ(tones > 0, c.tones);
        // The pre-call and the repeated setup take at least 40 s of clock time.
        EXPECT_GE(callClock.nowMs() - startMs, 40'000);
        EXPECT_TRUE(callHost.questions().empty());
    }
}

TEST_F(ModemConnectionTest, FixedLineGreetsAnswersTheLoggerAndReads) {
    // A fixed line with the listen form: the first two lines sent are checked, no reset is posted,
    // and the dialogue goes straight to reading.
    port.fixedLine = true;
    listenForm = true;
    runUntil(at(ModemFullReadDone));
    ASSERT_GE(port.lines.size(), 2u);
    EXPECT_EQ(port.lines[0], "UUUU");
    EXPECT_EQ(port.lines[1], "1");
    EXPECT_FALSE(hasState(ModemResetSent));
    EXPECT_TRUE(followed(ModemDialogueStart, ModemConnectedReading));
    std::lock_guard<std::mutex> lock(block.dataMutex);
    // A byte from the second channel's record shows that channel was read.
    EXPECT_EQ(block.records[1].byteAt(10, 2), 'B');
}

}  // namespace
