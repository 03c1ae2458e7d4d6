/*
 * Checks HayesModem against a FakeModem that stands in for the modem and a FakeLogger behind it,
 * all on a ManualClock, so every timing check measures simulated milliseconds advanced by port
 * reads and the modem's own pauses, never wall time. The fixture dials once in its constructor, so
 * each TEST_F starts connected. The tests cover text pacing, frame sending and acknowledgement,
 * information and memory reads with their retry limits, dial refusals, stop requests, a gone line
 * and dial-string checks. GappedPort replays a fixed byte stream with a pause at one position to
 * test frame reassembly, and StoppedSignal supplies a stop that is already set.
 */
#include "hayes_modem.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_modem.h"
#include "recording_log.h"

namespace {

class HayesModemTest : public ::testing::Test {
protected:
    // Connected: the logger answers frames.
    HayesModemTest() {
        port.connectAnswer = "";
        // The dial text is written before any test body runs, so tests that inspect port.written
        // either clear it first or measure from its size at that moment.
        hayes.SendModemText("ATDT1^M");
    }

    // Only simulated time counts here: the difference reflects the advances made by port reads and
    // by the modem's own waits on the shared ManualClock.
    std::int64_t elapsedMs(std::int64_t since) const { return clock.nowMs() - since; }

    ManualClock clock;
    FakeLogger logger;
    FakeModem port{clock, logger};
    RecordingLog log;
    // Members are built in declaration order, so clock and logger must come before port, which
    // holds both, and port, clock and log before hayes; reordering them would hand out references
    // to unbuilt objects.
    HayesModem hayes{port, clock, &log, "1", ""};
};

TEST_F(HayesModemTest, ConfigureSetsTheModemSpeedWhateverCameBefore) {
    // Starting from a different rate shows that configure sets 19200 itself rather than keeping
    // whatever rate came before.
    port.SetBaud(9600);
    hayes.configure(true, HayesModem::PreCallTones);
    EXPECT_EQ(port.baud, 19200u);
    EXPECT_TRUE(hayes.listen());
    EXPECT_EQ(hayes.preCallForm(), HayesModem::PreCallTones);
}

TEST_F(HayesModemTest, SendModemTextPacesBytesAndPausesAtTildes) {
    port.written.clear();
    const std::int64_t start = clock.nowMs();
    // Worked timing: the reset text holds six tildes, each a 500 ms pause, and ten written bytes,
    // each followed by 50 ms, so 3000 + 500 = 3500 ms; the tildes themselves are never written and
    // each "^M" goes out as "\r".
    EXPECT_TRUE(hayes.SendModemText(hayes.modemString(HayesModem::ResetText)));
    EXPECT_EQ(std::string(port.written.begin(), port.written.end()), "+++\rATZH0\r");
    // Six pauses of 500 ms and 50 ms after each of the ten bytes.
    EXPECT_EQ(elapsedMs(start), 6 * 500 + 10 * 50);
    // The log keeps the text as it was given, tildes and caret notation included, rather than the
    // bytes that reached the port.
    EXPECT_EQ(log.lines().back(), std::make_pair(std::string("~~~+++~~~^MATZH0^M"), LineKind::Good));
}

TEST_F(HayesModemTest, SendModemTextStopsAtTheFirstFailedWrite) {
    // The limit is set relative to the bytes already written, so the failure lands partway through
    // the dial text rather than at its start.
    port.failWritesAfter = static_cast<long>(port.written.size()) + 2;
    EXPECT_FALSE(hayes.SendModemText("ATDT123^M"));
    EXPECT_EQ(log.lines().back().second, LineKind::Failed);
}

TEST_F(HayesModemTest, SendFrameLogsItsBytesAndAFailedWriteAsFailed) {
    hayes.SendFrame('B', 0, 0);
    EXPECT_EQ(log.lines().back(), std::make_pair(std::string("0D420000B1"), LineKind::Good));
    // The same frame is sent again; only the line kind in the log tells the failed write apart
    // from the good one.
    port.failWritesAfter = static_cast<long>(port.written.size()) + 2;
    hayes.SendFrame('B', 0, 0);
    EXPECT_EQ(log.lines().back(), std::make_pair(std::string("0D420000B1"), LineKind::Failed));
}

TEST_F(HayesModemTest, ExpectTextGivesMatchFailOrTimeOut) {
    struct Case {
        std::string answer;
        int result;
        LineKind kind;
    } cases[] = {
        {"\r\nOK\r\n", 16, LineKind::Matched},
        {"\r\nERROR\r\n", 14, LineKind::Failed},
        {"", HayesModem::TimedOut, LineKind::Failed},
        {"\r\nO", HayesModem::TimedOut, LineKind::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        port.feed(c.answer);
        const std::int64_t start = clock.nowMs();
        // ExpectText gives its second argument on a match and its third on a failure answer; an
        // empty answer, or a partial "O" that never completes the match, gives TimedOut.
        EXPECT_EQ(hayes.ExpectText("OK", 16, 14), c.result);
        EXPECT_EQ(log.lines().back().second, c.kind);
        // The deadline counts whole seconds: never more than 3 s.
        EXPECT_LE(elapsedMs(start), 3000);
        // Only a time-out has to wait out the deadline, so only then must more than 2 s of
        // simulated time have passed.
        if (c.result == HayesModem::TimedOut) {
            EXPECT_GT(elapsedMs(start), 2000);
        }
    }
}

TEST_F(HayesModemTest, SendFrameAckedTakesTheAcknowledgeAmongOtherBytes) {
    EXPECT_TRUE(hayes.SendFrameAcked('B', 0, 0));
    EXPECT_EQ(port.frames.back(), "0D420000B1");
    // The acknowledgement is logged as a Matched line even though other bytes arrived around it.
    EXPECT_EQ(log.lines().back(), std::make_pair(std::string("0D658E"), LineKind::Matched));
}

TEST_F(HayesModemTest, SendFrameAckedGivesUpAfterTwentySeconds) {
    port.withholdAcks = true;
    const std::size_t framesBefore = port.frames.size();
    const std::int64_t start = clock.nowMs();
    // With every acknowledgement held back, the call must give up somewhere between 19 and 21 s of
    // simulated time.
    EXPECT_FALSE(hayes.SendFrameAcked('B', 0, 0));
    EXPECT_LE(elapsedMs(start), 21000);
    EXPECT_GE(elapsedMs(start), 19000);
    // Resent at every 3-second wait, never more than twenty times.
    const std::size_t sent = port.frames.size() - framesBefore;
    EXPECT_GE(sent, 7u);
    EXPECT_LE(sent, 20u);
    // Nothing came back, so no blank line follows the last frame sent.
    EXPECT_EQ(log.lines().back(), std::make_pair(std::string("0D420000B1"), LineKind::Good));
}

TEST_F(HayesModemTest, ReadInfoPartsFillsOnlyThePayloadOfTheirLines) {
    LoggerSetup record;
    ASSERT_TRUE(hayes.ReadInfoParts(record, HayesModem::InfoParts));
    for (int line = 0; line < 16; ++line) {
        for (int byte = 2; byte <= 13; ++byte)
            EXPECT_EQ(record.byteAt(line, byte), logger.setupLine(0, line)[static_cast<std::size_t>(byte)])
                << line << "," << byte;
        // Marker, line number, checksum and the last byte stay as they were.
        for (int byte : {0, 1, 14, 15}) EXPECT_EQ(record.byteAt(line, byte), LoggerSetup().byteAt(line, byte));
    }
    EXPECT_EQ(record.byteAt(16, 2), LoggerSetup().byteAt(16, 2));
    EXPECT_EQ(port.frames.back(), "0D410007AB");
}

TEST_F(HayesModemTest, ReadInfoPartsRetriesABadFrameWithoutKeepingItsBytes) {
    LoggerSetup record;
    // One frame with a bad checksum means two parts take three frames: the spoiled one, its retry
    // and the second part.
    port.badChecksumFrames = 1;
    ASSERT_TRUE(hayes.ReadInfoParts(record, 2));
    EXPECT_EQ(record.byteAt(3, 2), logger.get(0, 3, 2));
    EXPECT_EQ(port.frames.size(), 3u);
    bool sawFailedFrame = false;
    // The rejected frame must still leave a Failed line in the log, anywhere among the lines.
    for (const auto& line : log.lines()) sawFailedFrame |= line.second == LineKind::Failed;
    EXPECT_TRUE(sawFailedFrame);
}

TEST_F(HayesModemTest, ReadInfoPartsFailsAfterTwentyBadFrames) {
    LoggerSetup record;
    port.badChecksumFrames = 20;
    EXPECT_FALSE(hayes.ReadInfoParts(record, 1));
    // Twenty spoiled frames exhaust the retries, and none of their bytes may reach the record.
    EXPECT_TRUE(record.untouched());
    EXPECT_EQ(port.frames.size(), 20u);
}

TEST_F(HayesModemTest, ReadDataFramesEndsWhenTheLoggerGoesQuiet) {
    // Using the current frame count makes the logger drop the line at the very next frame, the
    // 0xC1 one sent below.
    port.dropLineAtFrame = static_cast<int>(port.frames.size());
    hayes.SendFrame(0xC1, 0, 0);
    std::array<std::uint8_t, 24> buffer{};
    const std::int64_t start = clock.nowMs();
    // The read must give up within 4 s of simulated time and log "DID NOT WORK" as Failed.
    EXPECT_FALSE(hayes.ReadDataFrames(buffer.data(), buffer.size(), 1));
    EXPECT_LE(elapsedMs(start), 4000);
    EXPECT_EQ(log.lines().back(), std::make_pair(std::string("DID NOT WORK"), LineKind::Failed));
}

// Logger memory where every byte differs from its neighbours.
void fillMemory(FakeLogger& logger) {
    for (std::size_t a = 0; a < logger.memory.size(); ++a)
        logger.memory[a] = static_cast<std::uint8_t>((a * 7 + a / 256) & 0xFF);
}

TEST_F(HayesModemTest, ReadMemoryPutsEveryWantedByteInItsPlace) {
    fillMemory(logger);
    struct Case {
        int start, blocks, wanted, lines;
        const char* frame;
    } cases[] = {
        {0x1398, 2, 0x13A0, 3, "0DC200D160"},
        {0x07F8, 5, 0x0800, 9, "0DC50055D9"},
        {0x0648, 3, 0x065B, 1, "0DC30043ED"},
        {0x1368, 3, 0x137F, 3, "0DC300CF61"},
        // The profiles: 504 bytes, of which every pair comes swapped, also
        // past the first 240.
        {0x03F0, 21, 0x0400, 40, "0DD5002AF4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        LoggerSetup scratch;
        // Each case gives the start address, block count, wanted address and line count; line j
        // must hold the twelve bytes from wanted + 12 * j at positions 2 to 13, e.g. 0x13A0 with 3
        // lines covers 0x13A0 to 0x13C3.
        ASSERT_TRUE(hayes.ReadMemory(scratch, c.start, c.blocks, c.wanted, c.lines));
        EXPECT_EQ(port.frames.back(), c.frame);
        for (int j = 0; j < c.lines; ++j)
            for (int i = 0; i < 12; ++i)
                ASSERT_EQ(scratch.byteAt(j, 2 + i), logger.memory[static_cast<std::size_t>(c.wanted + 12 * j + i)])
                    << "line " << j << " byte " << 2 + i;
        // The line just after the last wanted one must stay at its default, proving nothing was
        // written past the request.
        EXPECT_EQ(scratch.byteAt(c.lines, 2), LoggerSetup().byteAt(c.lines, 2));
    }
}

TEST_F(HayesModemTest, ReadMemoryRefusesReadsOutsideItsBuffer) {
    struct Case {
        int start, blocks, wanted, lines;
    } cases[] = {
        {0x03F0, 22, 0x0400, 40},  // more blocks than the buffer holds
        {0x03F0, 0, 0x0400, 1},
        {0x03F0, 21, 0x0400, 42},  // lines past the read
        {0x0400, 2, 0x03F0, 1},    // wanted before the start
    };
    for (const Case& c : cases) {
        LoggerSetup scratch;
        const std::size_t framesBefore = port.frames.size();
        // Each refusal happens before anything is sent: no new frame and an untouched buffer; 21
        // blocks with 40 lines pass in the profile case above, while 22 blocks or 42 lines fail
        // here.
        EXPECT_FALSE(hayes.ReadMemory(scratch, c.start, c.blocks, c.wanted, c.lines));
        EXPECT_EQ(port.frames.size(), framesBefore);
        EXPECT_TRUE(scratch.untouched());
    }
}

TEST_F(HayesModemTest, ReadMemoryRetriesAfterABadFrame) {
    fillMemory(logger);
    port.badChecksumFrames = 1;
    LoggerSetup scratch;
    ASSERT_TRUE(hayes.ReadMemory(scratch, 0x1398, 2, 0x13A0, 3));
    EXPECT_EQ(scratch.byteAt(2, 13), logger.memory[0x13A0 + 35]);
}

TEST_F(HayesModemTest, ADialRefusalEndsTheWaitAtOnceAndIsNamed) {
    for (const std::string& refusal : HayesModem::dialRefusals()) {
        SCOPED_TRACE(refusal);
        port.feed("\r\n" + refusal + "\r\n");
        const std::int64_t start = clock.nowMs();
        // A refusal must end the wait with the failure code at once, in under 100 ms, rather than
        // after the deadline.
        EXPECT_EQ(hayes.ExpectText("CONNECT", 26, 14, HayesModem::dialRefusals()), 14);
        EXPECT_LT(elapsedMs(start), 100);
        // The answer shows without its line ends.
        EXPECT_EQ(log.lines().back(), std::make_pair(refusal, LineKind::Failed));
    }
    // Cut off after "NO CA": the match is broken, so the wait fails, not times out.
    port.feed("\r\nNO CA");
    // The partial "NO CA" can no longer become "CONNECT", so the wait fails with the failure code
    // instead of running to its time-out.
    EXPECT_EQ(hayes.ExpectText("CONNECT", 26, 14, HayesModem::dialRefusals()), 14);
}

// Replays bytes, going quiet for a few read time-outs after byte `gapAfter`.
class GappedPort : public BytePort {
public:
    GappedPort(ManualClock& clock, std::vector<std::uint8_t> bytes, std::size_t gapAfter, int gapReads)
        : clock_(clock), bytes_(std::move(bytes)), gapAfter_(gapAfter), gapReads_(gapReads) {}
    bool WriteByte(std::uint8_t) override { return true; }
    int ReadByte(std::uint8_t& byte) override {
        // A read fails and spends 110 ms once the bytes run out, or at index gapAfter_ while gap
        // reads remain; the short-circuit means gapReads_ only counts down at that index, and
        // after that many failures reading resumes there.
        if (next_ >= bytes_.size() || (next_ == gapAfter_ && gapReads_-- > 0)) {
            clock_.advance(std::chrono::milliseconds(110));
            return ReadFailed;
        }
        // Each delivered byte costs 1 ms, as FakePort's reads do.
        byte = bytes_[next_++];
        clock_.advance(std::chrono::milliseconds(1));
        return ReadOk;
    }
    int SetBaud(std::uint32_t) override { return 1; }

private:
    ManualClock& clock_;
    std::vector<std::uint8_t> bytes_;
    std::size_t gapAfter_;
    int gapReads_;
    std::size_t next_ = 0;
};

// Data bytes first, first + 1, ...
std::vector<std::uint8_t> frameWithHeader(std::uint8_t h0, std::uint8_t h1, std::uint8_t h2, std::uint8_t first = 0x30) {
    // Builds three header bytes, BlockBytes data bytes counting up from `first`, then a last byte
    // that brings the sum of all bytes to 0 modulo 256; a sum of 0x37, for example, gives 0xC9.
    std::vector<std::uint8_t> frame{h0, h1, h2};
    for (int i = 0; i < modemframe::BlockBytes; ++i) frame.push_back(static_cast<std::uint8_t>(first + i));
    std::uint8_t sum = 0;
    for (std::uint8_t b : frame) sum = static_cast<std::uint8_t>(sum + b);
    frame.push_back(static_cast<std::uint8_t>(0x100 - sum));
    return frame;
}

TEST(HayesModemFrames, AFrameSplitAtAnyByteIsReadWhole) {
    const auto frame = frameWithHeader(0x00, 0xA5, 0xFF);
    // Every split point from the second byte to the last gets three failed reads (330 ms) inside
    // the frame, and the frame must still arrive whole.
    for (std::size_t split = 1; split < frame.size(); ++split) {
        SCOPED_TRACE(split);
        ManualClock clock;
        GappedPort port(clock, frame, split, 3);
        HayesModem hayes(port, clock, nullptr, "1", "");
        std::array<std::uint8_t, modemframe::BlockBytes> buffer{};
        ASSERT_TRUE(hayes.ReadDataFrames(buffer.data(), buffer.size(), 1));
        EXPECT_EQ(buffer.front(), 0x30);
        EXPECT_EQ(buffer.back(), 0x30 + modemframe::BlockBytes - 1);
    }
}

TEST(HayesModemFrames, ASpoiledFrameInAMemoryReadFailsTheReadInsteadOfShiftingItsData) {
    auto middle = frameWithHeader(0x0D, 'd', 1, 0x51);
    // Index 5 is a data byte, after the three header bytes, so the middle frame is one byte short
    // and a reader that took bytes from the following frame would shift the data.
    middle.erase(middle.begin() + 5);
    std::vector<std::uint8_t> stream = frameWithHeader(0x0D, 'd', 0, 0x10);
    stream.insert(stream.end(), middle.begin(), middle.end());
    const auto last = frameWithHeader(0x0D, 'd', 2, 0xA7);
    stream.insert(stream.end(), last.begin(), last.end());
    ManualClock clock;
    // A gap placed at the stream's end never triggers, so the stream is read straight through.
    GappedPort port(clock, stream, stream.size(), 0);
    RecordingLog log;
    HayesModem hayes(port, clock, &log, "1", "");
    std::array<std::uint8_t, 3 * modemframe::BlockBytes> buffer{};
    EXPECT_FALSE(hayes.ReadDataFrames(buffer.data(), buffer.size(), 3));
    // The spoiled frame's bytes are shown apart, in red.
    const auto lines = log.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::make_pair(modemframe::upperHex(middle.data(), middle.size()), LineKind::Failed)),
              lines.end())
        << ::testing::PrintToString(lines);
}

// A stop request that is already set.
class StoppedSignal : public StopSignal {
public:
    // Both calls answer at once with a stop, so any wait on them ends without sleeping.
    bool stopRequested() const override { return true; }
    bool waitForStop(std::chrono::milliseconds) const override { return true; }
};

TEST(HayesModemStop, AStopRequestEndsReadsAndWaitsButNotModemTexts) {
    ManualClock clock;
    FakeLogger logger;
    FakeModem port(clock, logger);
    StoppedSignal stopped;
    HayesModem hayes(port, clock, nullptr, "1", "", stopped);
    const std::int64_t start = clock.nowMs();
    EXPECT_EQ(hayes.ExpectText("OK", 16, 14), HayesModem::TimedOut);
    LoggerSetup record;
    // Each read or wait must return false without writing a byte, all within 200 ms of simulated
    // time.
    EXPECT_FALSE(hayes.ReadInfoParts(record, 1));
    EXPECT_FALSE(hayes.SendFrameAcked('B', 0, 0));
    EXPECT_FALSE(hayes.ReadMemory(record, 0x1398, 2, 0x13A0, 3));
    EXPECT_LT(clock.nowMs() - start, 200);
    EXPECT_TRUE(port.written.empty());
    // The hang-up of a stopping thread still goes out whole.
    EXPECT_TRUE(hayes.SendModemText(hayes.modemString(HayesModem::HangUpText)));
    EXPECT_EQ(std::string(port.written.begin(), port.written.end()), "+++\rATZHO\r");
}

// A line that is gone answers nothing: a read or wait in progress ends at once
// instead of waiting out its time limit and its retries.
TEST_F(HayesModemTest, AGoneLineEndsReadsAndWaitsAtOnce) {
    // With the line marked gone, all four operations must fail within 1 s instead of running
    // through their retries.
    port.lineGone = true;
    const std::int64_t start = clock.nowMs();
    LoggerSetup record;
    EXPECT_FALSE(hayes.ReadInfoParts(record, 1));
    EXPECT_FALSE(hayes.SendFrameAcked('B', 0, 0));
    std::array<std::uint8_t, 2 * modemframe::BlockBytes> buffer{};
    EXPECT_FALSE(hayes.ReadDataFrames(buffer.data(), buffer.size(), 2));
    EXPECT_FALSE(hayes.ReadMemory(record, 0x1398, 2, 0x13A0, 3));
    EXPECT_LT(elapsedMs(start), 1000);
}

TEST(DialString, OnlyDigitsAndDialCharacters) {
    struct Case {
        std::string text;
        bool valid;
    } cases[] = {
        {"01234567890", true}, {"9,0123#", true}, {"+44123", true}, {"T123W456", true}, {"", true},
        {"123^MATS0=1", false}, {"123;", false}, {"12~3", false}, {"12 3", false}, {std::string("12\0" "3", 4), false},
        {"123\r", false},
    };
    for (const Case& c : cases) EXPECT_EQ(HayesModem::validDialString(c.text), c.valid) << c.text;
}

}  // namespace
