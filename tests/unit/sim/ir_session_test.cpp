#include "fault_plan.h"
#include "ir_session.h"
#include "sim_logger_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::time_t Noon = 1'700'000'000;

struct Line {
    std::vector<std::uint8_t> bytes;
    int sum() const {
        int s = 0;
        for (auto b : bytes) s += b;
        return s & 0xFF;
    }
};

// Splits wire bytes into the lines a reader would take: data lines of 15
// bytes after a 0x04 marker, two-byte short lines after 'e' or 'v'.
std::vector<Line> splitLines(const ir::Bytes& bytes) {
    std::vector<Line> lines;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t size = bytes[i] == ir::DataMarker ? ir::DataLineSize : 2;
        lines.push_back({{bytes.begin() + static_cast<long>(i),
                          bytes.begin() + static_cast<long>(std::min(bytes.size(), i + size))}});
        i += size;
    }
    return lines;
}

struct Fixture {
    SimLogger logger = defaultLogger();
    FaultPlan faults;
    std::vector<std::string> log;
    IrSession session{logger, faults, [this](const std::string& c) { log.push_back(c); }};

    std::vector<ir::Bytes> feed(const std::string& text) {
        std::vector<ir::Bytes> replies;
        for (const Output& o : session.receive(reinterpret_cast<const std::uint8_t*>(text.data()),
                                               text.size(), {Noon, {}}))
            replies.push_back(o.bytes);
        return replies;
    }
    ir::Bytes one(const std::string& command) {
        const auto replies = feed(command + "\r");
        return replies.empty() ? ir::Bytes{} : replies.front();
    }
};

} // namespace

TEST(IrSession, WakeUpIsSilentAndABlockIsSixteenGoodLinesAndTheEndLine) {
    Fixture f;
    EXPECT_TRUE(f.feed("\r").empty());
    const auto replies = f.feed("I\r");
    ASSERT_EQ(replies.size(), 1u);
    const auto lines = splitLines(replies[0]);
    ASSERT_EQ(lines.size(), 17u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(lines[k].bytes.size(), 15u);
        EXPECT_EQ(lines[k].bytes[1], k);
        EXPECT_EQ(lines[k].sum(), 0) << k;
    }
    EXPECT_EQ(lines[16].bytes, ir::endLine());
    EXPECT_EQ(f.log, (std::vector<std::string>{"I"}));
}

TEST(IrSession, CommandsSplitAcrossReadsAreLoggedExactlyAndAnsweredOnce) {
    Fixture f;
    EXPECT_TRUE(f.feed("C04").empty());
    const auto replies = f.feed("1000\r\nC04FF\r");
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0], ir::endLine());
    EXPECT_EQ(replies[1], ir::refuseLine());
    EXPECT_EQ(f.log, (std::vector<std::string>{"C041000", "C04FF"}));
}

TEST(IrSession, OverlongCommandIsDroppedWhole) {
    Fixture f;
    const std::string junk(IrSession::MaxCommandLength + 10, '7');
    EXPECT_TRUE(f.feed(junk + "\r").empty());
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.one("C041000"), ir::endLine());
}

TEST(IrSessionFaults, CountedFaultsApplyThatManyTimesThenTheLoggerBehaves) {
    Fixture f;
    f.faults.set(FaultPlan::Fault::NoAck, 1);
    EXPECT_TRUE(f.one("C041000").empty());
    EXPECT_EQ(f.one("C041000"), ir::endLine());
    f.faults.set(FaultPlan::Fault::Refuse, 2);
    EXPECT_EQ(f.one("C041000"), ir::refuseLine());
    EXPECT_EQ(f.one("C041000"), ir::refuseLine());
    EXPECT_EQ(f.one("C041000"), ir::endLine());
}

TEST(IrSessionFaults, SilentLoggerNeitherAnswersNorActsButTheCommandIsLogged) {
    Fixture f;
    f.faults.set(FaultPlan::Fault::Silent, FaultPlan::UntilCleared);
    EXPECT_TRUE(f.one("C040A4f6e6500").empty());
    EXPECT_TRUE(f.one("I").empty());
    EXPECT_EQ(f.log.size(), 2u);
    f.faults.clear();
    EXPECT_NE(f.logger.byteAt(0, 10, 2), 'O');
    EXPECT_FALSE(f.one("I").empty());
}

TEST(IrSessionFaults, BlockFaultsBreakTheBlockTheWayAReaderNotices) {
    struct Case { FaultPlan::Fault fault; const char* name; };
    const Case cases[] = {{FaultPlan::Fault::BadChecksum, "bad checksum"},
                          {FaultPlan::Fault::WrongLineNumbers, "wrong line numbers"},
                          {FaultPlan::Fault::StopMidBlock, "stop mid block"}};
    for (const Case& c : cases) {
        Fixture f;
        f.faults.set(c.fault, 1);
        EXPECT_EQ(f.one("C041000"), ir::endLine()) << c.name << " leaves acknowledgements alone";
        const auto lines = splitLines(f.one("I"));
        std::size_t firstBad = 0;
        while (firstBad < lines.size() && lines[firstBad].bytes.size() == 15 &&
               lines[firstBad].sum() == 0 && lines[firstBad].bytes[1] == firstBad)
            ++firstBad;
        EXPECT_EQ(firstBad, 8u) << c.name << ": the block goes wrong in its middle";
        const auto again = splitLines(f.one("I"));
        EXPECT_EQ(again.size(), 17u) << c.name << " applies once";
    }
}

TEST(FaultDirectives, ParseNamesCountsAndArguments) {
    struct Case { const char* text; bool ok; Directive::Kind kind; int number; };
    const Case cases[] = {
        {"silent", true, Directive::Kind::SetFault, FaultPlan::UntilCleared},
        {"no-ack 3", true, Directive::Kind::SetFault, 3},
        {"stop-mid-block 0", true, Directive::Kind::SetFault, 0},
        {"drop-line", true, Directive::Kind::SetFault, FaultPlan::UntilCleared},
        {"reply-delay-ms 250", true, Directive::Kind::ReplyDelay, 250},
        {"baud 9600", true, Directive::Kind::Baud, 9600},
        {"normal", true, Directive::Kind::Normal, 0},
        {"close", true, Directive::Kind::Close, 0},
        {"reopen", true, Directive::Kind::Reopen, 0},
        {"identity NW00A2", true, Directive::Kind::Identity, 0},
        {"", false, Directive::Kind::Normal, 0},
        {"no-ack x", false, Directive::Kind::Normal, 0},
        {"no-ack -1", false, Directive::Kind::Normal, 0},
        {"no-ack 1 2", false, Directive::Kind::Normal, 0},
        {"identity NW00G2", false, Directive::Kind::Normal, 0},
        {"baud", false, Directive::Kind::Normal, 0},
        {"explode", false, Directive::Kind::Normal, 0},
        {"normal now", false, Directive::Kind::Normal, 0},
    };
    for (const Case& c : cases) {
        const DirectiveParse p = parseDirective(c.text);
        ASSERT_EQ(p.directive.has_value(), c.ok) << c.text << ": " << p.error;
        if (!c.ok) {
            EXPECT_FALSE(p.error.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(p.directive->kind, c.kind) << c.text;
        if (c.kind == Directive::Kind::SetFault || c.kind == Directive::Kind::ReplyDelay ||
            c.kind == Directive::Kind::Baud) {
            EXPECT_EQ(p.directive->number, c.number) << c.text;
        }
    }
    const DirectiveParse load = parseDirective("load /tmp/a logger.ini");
    ASSERT_TRUE(load.directive);
    EXPECT_EQ(load.directive->text, "/tmp/a logger.ini");
}
