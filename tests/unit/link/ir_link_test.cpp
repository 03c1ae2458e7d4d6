/*
 * Tests the infra-red link against a fake port and a recording log, with the port and the link
 * sharing one manual clock, so every wait and pause shows up as elapsed time on that clock. The
 * tests cover sending text, the wake-up sequence, reading one checksummed reply line into a chosen
 * line of a logger setup record, the deadline that governs such a read, and recognising an
 * acknowledge. They also cover reading a numbered block of lines up to its end line. Parameterised
 * suites vary the start within a second, the reply offered as an acknowledge, and the order,
 * number and soundness of the lines in a block.
 */
#include "ir_link.h"

#include <gtest/gtest.h>

#include "fake_port.h"
#include "recording_log.h"

namespace {

// Members are constructed in declaration order, so the clock exists before the port, and both
// exist before the link that takes them and the log pointer.
class IrLinkTest : public ::testing::Test {
protected:
    ManualClock clock;
    FakePort port{clock};
    RecordingLog log;
    IrLink link{port, clock, &log};

    // Works only with a start value taken from the same clock with nowMs.
    std::int64_t elapsedMsSince(std::int64_t startMs) const { return clock.nowMs() - startMs; }
};

// The carriage return reaches the port, but the logged text drops it, and the line is marked Good.
TEST_F(IrLinkTest, SendTextWritesEveryCharacterAndLogsTheTextWithoutItsLineEnd) {
    EXPECT_TRUE(link.SendText("C041001\r"));
    EXPECT_EQ(port.written, "C041001\r");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].first, "C041001");
    EXPECT_EQ(log.lines()[0].second, LineKind::Good);
}

// With failWritesAfter at 3, only the first three characters, "C04", are written before SendText
// gives up; one line is still logged, marked Failed.
TEST_F(IrLinkTest, SendTextStopsAtTheFirstFailedWriteAndLogsItAsFailed) {
    port.failWritesAfter = 3;
    EXPECT_FALSE(link.SendText("C041001\r"));
    EXPECT_EQ(port.written, "C04");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].second, LineKind::Failed);
}

// A null log pointer is accepted, and the text is still written in full.
TEST_F(IrLinkTest, SendTextWithoutDebugWindowStillWrites) {
    IrLink quiet(port, clock, nullptr);
    EXPECT_TRUE(quiet.SendText("I\r"));
    EXPECT_EQ(port.written, "I\r");
}

// The pause is measured on the shared clock, and the bare returns add nothing to the log.
TEST_F(IrLinkTest, WakeUpSendsTwoReturnsAPauseApartAndShowsNoBlankLines) {
    const std::int64_t start = clock.nowMs();
    link.WakeUp();
    EXPECT_EQ(port.written, "\r\r");
    EXPECT_GE(elapsedMsSince(start), IrLink::WakeUpPauseMs);
    EXPECT_TRUE(log.lines().empty());
}

// A stop request that is already set.
class StoppedSignal : public StopSignal {
public:
    // Both members report the stop at once, so any pause or read that consults the signal ends
    // immediately.
    bool stopRequested() const override { return true; }
    bool waitForStop(std::chrono::milliseconds) const override { return true; }
};

// With the stop already set, WakeUp writes only its first return, and ReadBlock fails even though
// a whole 16-line block is waiting; together they use under 10 ms of clock time.
TEST_F(IrLinkTest, AStopRequestEndsTheWakeUpPauseAndTheRead) {
    StoppedSignal stopped;
    IrLink stopping(port, clock, &log, stopped);
    const std::int64_t start = clock.nowMs();
    stopping.WakeUp();
    EXPECT_EQ(port.written, "\r");
    port.feed(lines::block(16));
    LoggerSetup record;
    EXPECT_FALSE(stopping.ReadBlock(record, 16));
    EXPECT_LT(elapsedMsSince(start), 10);
}

TEST_F(IrLinkTest, ReadReplyLineStoresTheLineByteForByteIntoLineK) {
    const auto line = lines::dataLine(4, {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0});
    port.feed(line);
    LoggerSetup record;
    ASSERT_TRUE(link.ReadReplyLine(record, 9));
    for (int b = 0; b < 15; ++b) EXPECT_EQ(record.byteAt(9, b), line[b]) << "byte " << b;
    EXPECT_EQ(record.byteAt(9, 15), 0x20) << "byte 15 is never received";
    EXPECT_EQ(record.byteAt(8, 0), 0x20);
    EXPECT_EQ(record.byteAt(10, 0), 0x20);
    ASSERT_EQ(log.lines().size(), 1u);
    // The log shows all 15 received bytes as two-digit lowercase hex; the last byte is the
    // checksum computed by lines::dataLine, so its hex is built at run time.
    EXPECT_EQ(log.lines()[0].first, "0404102030405060708090a0b0c0" + [&] {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", line[14]);
        return std::string(hex);
    }());
    EXPECT_EQ(log.lines()[0].second, LineKind::Good);
}

// Adding one to byte 14 spoils the checksum; the read fails, and the line is still logged once,
// marked Failed.
TEST_F(IrLinkTest, ReadReplyLineRefusesABadChecksumAndLogsItRed) {
    auto line = lines::dataLine(0, {1});
    line[14] = static_cast<std::uint8_t>(line[14] + 1);
    port.feed(line);
    LoggerSetup record;
    EXPECT_FALSE(link.ReadReplyLine(record, 0));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].second, LineKind::Failed);
}

// The first wait lasts until the next whole second after now + 1 s: between
// one and two seconds depending on where in the second the read starts.
struct DeadlineCase {
    // The offset within the second at which the read starts.
    int startOffsetMs;
    // The bounds below and above the expected wait allow a little slack for the read loop's own
    // steps.
    int minimumMs;
    int maximumMs;
};

class ReadReplyLineDeadline : public ::testing::TestWithParam<DeadlineCase> {};

// Each case builds its own clock and advances it before the port and the link exist, so the read
// starts at the chosen offset.
TEST_P(ReadReplyLineDeadline, SilenceGivesUpAtTheWholeSecondDeadline) {
    ManualClock clock;
    clock.advance(std::chrono::milliseconds(GetParam().startOffsetMs));
    FakePort port(clock);
    RecordingLog log;
    IrLink link(port, clock, &log);
    const std::int64_t start = clock.nowMs();
    LoggerSetup record;
    EXPECT_FALSE(link.ReadReplyLine(record, 0));
    const std::int64_t waited = clock.nowMs() - start;
    EXPECT_GE(waited, GetParam().minimumMs);
    EXPECT_LE(waited, GetParam().maximumMs);
    EXPECT_TRUE(record.untouched());
    // Nothing came, so nothing is shown: no blank line.
    EXPECT_TRUE(log.lines().empty());
}

// Start 500: now + 1 s is 1500, and the next whole second is 2000, so the wait is 1500 ms, allowed
// 1400 to 1610. Start 0 gives 2000, and start 990 gives 1010, because a deadline landing exactly
// on a second moves to the next one.
INSTANTIATE_TEST_SUITE_P(StartWithinTheSecond, ReadReplyLineDeadline,
                         ::testing::Values(DeadlineCase{0, 1900, 2000 + 110}, DeadlineCase{500, 1400, 1500 + 110},
                                           DeadlineCase{990, 1000, 1010 + 110}));

TEST_F(IrLinkTest, EachAcceptedByteRenewsTheDeadline) {
    // Bytes arrive 0.9 s apart: the line takes far longer than one time-out,
    // but each byte comes before the deadline the previous one set.
    std::vector<std::uint8_t> line = lines::dataLine(0, {5});
    // Advancing the clock 900 ms before each byte keeps every byte inside the one-second minimum
    // wait, so the read succeeds only if each accepted byte moves the deadline on.
    struct SlowPort : FakePort {
        using FakePort::FakePort;
        ManualClock* clockRef = nullptr;
        int ReadByte(std::uint8_t& byte) override {
            clockRef->advance(std::chrono::milliseconds(900));
            return FakePort::ReadByte(byte);
        }
    } slow(clock);
    // Must be set before the link reads, since ReadByte dereferences it and the inherited
    // constructor takes only the clock.
    slow.clockRef = &clock;
    slow.feed(line);
    IrLink slowLink(slow, clock, &log);
    const std::int64_t start = clock.nowMs();
    LoggerSetup record;
    EXPECT_TRUE(slowLink.ReadReplyLine(record, 0));
    EXPECT_GT(clock.nowMs() - start, 10000);
}

TEST_F(IrLinkTest, JunkDoesNotRenewTheDeadline) {
    // A stream of non-marker bytes never starts a line; the read still ends.
    struct JunkPort : FakePort {
        using FakePort::FakePort;
        ManualClock* clockRef = nullptr;
        // Every read returns 0x55 after 5 ms, so bytes never stop arriving, yet none of them can
        // start a line.
        int ReadByte(std::uint8_t& byte) override {
            clockRef->advance(std::chrono::milliseconds(5));
            byte = 0x55;
            return ReadOk;
        }
    } junk(clock);
    junk.clockRef = &clock;
    IrLink junkLink(junk, clock, &log);
    const std::int64_t start = clock.nowMs();
    LoggerSetup record;
    EXPECT_FALSE(junkLink.ReadReplyLine(record, 0));
    // The read must end by the first deadline, 2000 ms from a start at 0, plus one 5 ms read step.
    EXPECT_LE(clock.nowMs() - start, 2000 + 5);
}

TEST_F(IrLinkTest, ALineCutShortFailsEvenWhenItsBytesSumToZero) {
    // 0x04 + 0xFC = 0x100 wraps to 0 in a byte, so the sum alone would pass; the read must still
    // fail on the missing bytes.
    port.feed({0x04, 0xFC});  // sums to 0 but is no complete line
    LoggerSetup record;
    EXPECT_FALSE(link.ReadReplyLine(record, 0));
}

// The name becomes the generated test's name.
struct AckCase {
    const char* name;
    std::vector<std::uint8_t> reply;
    bool acknowledged;
};

class ReadAckCases : public ::testing::TestWithParam<AckCase> {};

TEST_P(ReadAckCases, OnlyAGoodLineStartingWithEIsAnAcknowledge) {
    ManualClock clock;
    FakePort port(clock);
    IrLink link(port, clock, nullptr);
    port.feed(GetParam().reply);
    EXPECT_EQ(link.ReadAck(), GetParam().acknowledged);
}

// The right first byte, with a second byte other than the 0x9B that the accepted end line uses.
std::vector<std::uint8_t> badEndLine() { return {'e', 0x9C}; }

// A well-formed V line or data line is not an acknowledge, and leading bytes before the end line
// are skipped.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReadAckCases,
    ::testing::Values(AckCase{"EndLine", lines::endLine(), true}, AckCase{"VLine", lines::vLine(), false},
                      AckCase{"DataLine", lines::dataLine(0), false}, AckCase{"Nothing", {}, false},
                      AckCase{"EndLineWithWrongSecondByte", badEndLine(), false},
                      AckCase{"JunkThenEndLine", {0x00, 0x0D, 'e', 0x9B}, true}),
    [](const ::testing::TestParamInfo<AckCase>& info) { return std::string(info.param.name); });

// lines::block gives line k the value k at byte 1 and k + 1 at byte 2, and the end line is stored
// in the slot after the last data line; slot 17 keeps its fill.
TEST_F(IrLinkTest, ReadBlockOfSixteenLinesStoresTheEndLineInLineSixteen) {
    port.feed(lines::block(16));
    LoggerSetup record;
    ASSERT_TRUE(link.ReadBlock(record, 16));
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(record.byteAt(k, 1), k);
        EXPECT_EQ(record.byteAt(k, 2), k + 1);
    }
    EXPECT_EQ(record.byteAt(16, 0), 'e');
    EXPECT_EQ(record.byteAt(16, 1), 0x9B);
    EXPECT_EQ(record.byteAt(17, 0), 0x20);
}

// The lines are fed back to back, expected is the count passed to ReadBlock, and result is its
// return.
struct BlockCase {
    const char* name;
    std::vector<std::vector<std::uint8_t>> replyLines;
    int expected;
    bool result;
};

class ReadBlockCases : public ::testing::TestWithParam<BlockCase> {};

TEST_P(ReadBlockCases, CountsLinesInOrderUpToTheEndLine) {
    ManualClock clock;
    FakePort port(clock);
    IrLink link(port, clock, nullptr);
    for (const auto& line : GetParam().replyLines) port.feed(line);
    LoggerSetup record;
    EXPECT_EQ(link.ReadBlock(record, GetParam().expected), GetParam().result);
}

// Each line carries its number as its first data byte; numbered({}) yields only the end line.
std::vector<std::vector<std::uint8_t>> numbered(std::initializer_list<int> numbers, bool end = true) {
    std::vector<std::vector<std::uint8_t>> result;
    for (int n : numbers) result.push_back(lines::dataLine(n, {static_cast<std::uint8_t>(n)}));
    if (end) result.push_back(lines::endLine());
    return result;
}

// Flipping bit 0x40 of byte 14 spoils that line's checksum. Position indexes the vector, whose
// last entry is the end line.
std::vector<std::vector<std::uint8_t>> withBadLineAt(int position) {
    auto result = numbered({0, 1, 2, 3});
    result[static_cast<std::size_t>(position)][14] ^= 0x40;
    return result;
}

std::vector<std::vector<std::uint8_t>> withVLineAfter(int position) {
    auto result = numbered({0, 1, 2});
    result.insert(result.begin() + position + 1, lines::vLine());
    return result;
}

// A slot is kept only when the next line belongs there: {0, 1, 1, 2} with 3 expected succeeds,
// because the second 1 is replaced by 2, and the end line then lands in slot 3 as expected.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ReadBlockCases,
    ::testing::Values(
        BlockCase{"ExactCount", numbered({0, 1, 2}), 3, true},
        BlockCase{"FewerLinesThanExpected", numbered({0, 1}), 3, false},
        BlockCase{"MoreLinesThanExpected", numbered({0, 1, 2, 3}), 3, false},
        BlockCase{"EmptyBlockWithOnlyEndLine", numbered({}), 0, true},
        // Line 5 where 4 is due is overwritten by the next line.
        BlockCase{"OutOfOrderLineIsOverwritten", numbered({0, 1, 2, 3, 5, 4}), 5, true},
        BlockCase{"OutOfOrderLineThenEarlyEnd", numbered({0, 1, 2, 3, 5}), 16, false},
        BlockCase{"RepeatedLineIsOverwritten", numbered({0, 1, 1, 2}), 3, true},
        BlockCase{"VLineInsideBlockIsOverwritten", withVLineAfter(1), 3, true},
        BlockCase{"BadChecksumEndsTheBlock", withBadLineAt(2), 4, false},
        BlockCase{"SilenceBeforeEndLine", numbered({0, 1, 2}, false), 3, false},
        BlockCase{"SilenceFromTheStart", {}, 3, false}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// 40 data lines fill slots 0 to 39, and the end line takes slot 40.
TEST_F(IrLinkTest, ReadBlockOfFortyLinesFillsTheWholeImage) {
    port.feed(lines::block(40));
    LoggerSetup record;
    ASSERT_TRUE(link.ReadBlock(record, 40));
    EXPECT_EQ(record.byteAt(39, 1), 39);
    EXPECT_EQ(record.byteAt(40, 0), 'e');
}

TEST_F(IrLinkTest, ReadBlockRefusesMoreNumberedLinesThanTheImageHolds) {
    std::vector<std::uint8_t> bytes;
    // 60 numbered lines exceed the 40 expected, so the read must stop before the end line.
    for (int i = 0; i < 60; ++i) lines::append(bytes, lines::dataLine(i, {0xAA}));
    lines::append(bytes, lines::endLine());
    port.feed(bytes);
    LoggerSetup record;
    EXPECT_FALSE(link.ReadBlock(record, 40));
    EXPECT_EQ(record.byteAt(40, 1), 40) << "line 40 is the last one written";
    EXPECT_GT(port.pending(), 0u) << "the read stopped at the end of the image";
}

TEST_F(IrLinkTest, ReadBlockEndsOnAnEndlessRunOfWronglyNumberedLines) {
    std::vector<std::uint8_t> bytes;
    // Every line carries number 7, so no line ever matches the slot that is due; the read must
    // give up after a bounded number of lines and leave input unread.
    for (int i = 0; i < 3 * IrLink::MaxLinesPerBlock; ++i) lines::append(bytes, lines::dataLine(7));
    port.feed(bytes);
    LoggerSetup record;
    EXPECT_FALSE(link.ReadBlock(record, 16));
    EXPECT_GT(port.pending(), 0u);
}

}  // namespace
