/*
 * Feeds a ReplyLineReader one byte at a time and checks what it reports afterwards: whether a line
 * is complete, whether its checksum is good, and how many bytes it took. A table of cases runs
 * through one parameterised test. The cases are built from the lines:: helpers, plus local helpers
 * that add junk in front, flip a bit or append bytes. Two further tests cover the hex text of the
 * bytes taken and reset.
 */
#include "reply_line_reader.h"

#include <gtest/gtest.h>

#include "fake_port.h"

namespace {

// One byte feed and what the reader should report after it; name becomes the test's name suffix,
// so it must be unique and a valid identifier.
struct ReaderCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool complete;
    bool good;
    int size;
};

class ReplyLineReaderCases : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReplyLineReaderCases, AssemblesLinesAndChecksTheSum) {
    const ReaderCase& c = GetParam();
    ReplyLineReader reader;
    for (std::uint8_t b : c.bytes) reader.feed(b);
    EXPECT_EQ(reader.complete(), c.complete);
    EXPECT_EQ(reader.good(), c.good);
    EXPECT_EQ(reader.size(), c.size);
}

// These bytes come before the marker, and the case still expects size 15, the same as a bare data
// line, so the reader takes none of them.
std::vector<std::uint8_t> withJunkInFront(std::vector<std::uint8_t> line) {
    line.insert(line.begin(), {0x00, 0x41, 0xFF, '\r'});
    return line;
}

// Flipping the low bit of byte 14 breaks only the sum: the reader still completes at 15 bytes but
// reports the line as not good.
std::vector<std::uint8_t> badSum() {
    auto line = lines::dataLine(3, {1, 2, 3});
    line[14] ^= 0x01;
    return line;
}

std::vector<std::uint8_t> withTrailing(std::vector<std::uint8_t> line) {
    line.push_back(0x04);
    line.push_back(0x01);
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyLineReaderCases,
    ::testing::Values(
        ReaderCase{"DataLine", lines::dataLine(7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), true, true, 15},
        ReaderCase{"EndLine", lines::endLine(), true, true, 2},
        ReaderCase{"VLine", lines::vLine(), true, true, 2},
        ReaderCase{"JunkBeforeMarkerDropped", withJunkInFront(lines::dataLine(0)), true, true, 15},
        ReaderCase{"BadChecksum", badSum(), true, false, 15},
        // 'e' followed by another byte is the start of a long line, not an end line.
        ReaderCase{"EWithOtherSecondByteGoesOn", {'e', 0x9A}, false, false, 2},
        ReaderCase{"VWithOtherSecondByteGoesOn", {'v', 0x9B}, false, false, 2},
        ReaderCase{"TruncatedLine", {0x04, 0x00, 0x01}, false, false, 3},
        ReaderCase{"BytesAfterCompleteLineNotTaken", withTrailing(lines::endLine()), true, true, 2},
        ReaderCase{"OnlyJunk", {0x00, 0x9B, 0x8A}, false, false, 0}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(ReplyLineReader, HexTextHoldsTheTakenBytesInLowerCase) {
    ReplyLineReader reader;
    // The leading 0x7F is not taken, so the text holds only 'e' and 0x9B.
    for (std::uint8_t b : {std::uint8_t{0x7F}, std::uint8_t{'e'}, std::uint8_t{0x9B}}) reader.feed(b);
    EXPECT_EQ(reader.hexText(), "659b");
}

TEST(ReplyLineReader, ResetStartsANewLine) {
    ReplyLineReader reader;
    for (std::uint8_t b : lines::endLine()) reader.feed(b);
    reader.reset();
    EXPECT_FALSE(reader.complete());
    EXPECT_EQ(reader.size(), 0);
    EXPECT_EQ(reader.hexText(), "");
    for (std::uint8_t b : lines::vLine()) reader.feed(b);
    EXPECT_TRUE(reader.complete());
    EXPECT_EQ(reader.at(0), 'v');
}

}  // namespace
