#include "modem_frame_reader.h"

#include <gtest/gtest.h>

#include <optional>

using namespace modemframe;

namespace {

std::string hexOf(const std::vector<std::uint8_t>& bytes) { return upperHex(bytes.data(), bytes.size()); }

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// A data frame with header 0x0D 'd' 0, data bytes 1..24 and a correct sum.
std::vector<std::uint8_t> goodDataFrame() {
    std::vector<std::uint8_t> frame{FrameStart, 'd', 0};
    for (int i = 1; i <= BlockBytes; ++i) frame.push_back(static_cast<std::uint8_t>(i));
    std::uint8_t sum = 0;
    for (std::uint8_t b : frame) sum = static_cast<std::uint8_t>(sum + b);
    frame.push_back(static_cast<std::uint8_t>(0x100 - sum));
    return frame;
}

TEST(RequestFrame, KindsWithAndWithoutDataAndTheirChecksums) {
    DataBuffer data{};
    data[0] = 0x11;
    data[22] = 0x22;
    data[23] = 0x33;  // beyond what a frame carries
    const std::string zeros(2 * DataBytes, '0');
    struct Case {
        std::uint8_t a, b, c;
        bool withData;
        std::string expected;
    } cases[] = {
        {'A', 0, 3, false, "0D410003AF"},
        {'B', 0, 0, false, "0D420000B1"},
        {0xC5, 0x00, 0x55, false, "0DC50055D9"},
        {'C', 0, 0, false, "0D430000" + zeros + "B0"},
        {0x00, 0x10, 0x03, false, "0D001003" + zeros + "E0"},
        {0x00, 0x05, 0x01, true, "0D00050111" + std::string(2 * 21, '0') + "22BA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(hexOf(requestFrame(c.a, c.b, c.c, c.withData ? data : DataBuffer{})), c.expected);
    }
}

TEST(ConvertCommand, OperationSubAndDataPairs) {
    struct Case {
        std::string command;
        std::optional<std::vector<std::uint8_t>> expected;  // op, sub, then data bytes
    } cases[] = {
        {"C041003", std::vector<std::uint8_t>{0x10, 0x03}},
        {"C040A4e57", std::vector<std::uint8_t>{0x0A, 0x4E, 0x57}},
        {"C040aFF0aB", std::vector<std::uint8_t>{0x0A, 0xFF, 0x0A, 0x0B}},  // either case; odd: last digit alone
        {"C041C01", std::vector<std::uint8_t>{0x1C, 0x01}},
        {"C0410", std::nullopt},            // too short
        {"C04G001", std::nullopt},          // not a hex digit
        {"C04050100zz", std::nullopt},
        {"C0405" + std::string(2 + 2 * DataBytes + 2, '1'), std::nullopt},  // more than a frame carries
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        DataBuffer data{};
        data.fill(0xEE);
        const auto frame = convertCommand(c.command, data);
        ASSERT_EQ(frame.has_value(), c.expected.has_value());
        if (!frame) continue;
        EXPECT_EQ(frame->op, (*c.expected)[0]);
        EXPECT_EQ(frame->sub, (*c.expected)[1]);
        DataBuffer expected{};
        for (std::size_t i = 2; i < c.expected->size(); ++i) expected[i - 2] = (*c.expected)[i];
        // Bytes of an earlier, longer command never remain.
        EXPECT_EQ(data, expected);
    }
}

TEST(ConvertCommand, TheLongestCommandAFrameCarries) {
    DataBuffer data{};
    const std::string command = "C0405" + std::string(2, '0') + std::string(2 * DataBytes, 'a');
    const auto frame = convertCommand(command, data);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(data[DataBytes - 1], 0xAA);
    EXPECT_EQ(data[DataBytes], 0x00);
}

TEST(SwapBytePairs, SwapsEveryPairAndLeavesAnOddLastByte) {
    std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    swapBytePairs(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 1, 4, 3, 5}));
}

TEST(DataFrameReader, AssemblesAGoodFrameAfterNoise) {
    DataFrameReader reader;
    EXPECT_EQ(reader.feed('.'), DataFrameReader::Step::Dropped);
    EXPECT_EQ(reader.feed(' '), DataFrameReader::Step::Dropped);
    const auto frame = goodDataFrame();
    DataFrameReader::Step last = DataFrameReader::Step::Dropped;
    for (std::uint8_t b : frame) last = reader.feed(b);
    EXPECT_EQ(last, DataFrameReader::Step::Complete);
    EXPECT_TRUE(reader.good());
    EXPECT_EQ(reader.data(0), 1);
    EXPECT_EQ(reader.data(23), 24);
    EXPECT_EQ(reader.feed(FrameStart), DataFrameReader::Step::Dropped);
    const auto pieces = reader.logPieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "0D6400");
    EXPECT_EQ(pieces[1], "0102030405060708090A0B0C0D0E0F101112131415161718");
    EXPECT_EQ(pieces[2], hexOf({frame.back()}));
}

TEST(DataFrameReader, BadSumOrShortFrameIsNotGood) {
    auto spoiled = goodDataFrame();
    spoiled[10] ^= 0x01;
    DataFrameReader bad;
    for (std::uint8_t b : spoiled) bad.feed(b);
    EXPECT_TRUE(bad.complete());
    EXPECT_FALSE(bad.good());

    // A cut frame whose bytes happen to sum to 0 is still refused.
    DataFrameReader cut;
    for (std::uint8_t b : std::vector<std::uint8_t>{FrameStart, 0xF3}) cut.feed(b);
    EXPECT_FALSE(cut.complete());
    EXPECT_FALSE(cut.good());
    EXPECT_EQ(cut.logPieces(), std::vector<std::string>{"0DF3"});
}

TEST(AckReader, NeedsTheThreeBytesInOrder) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool acknowledged;
    } cases[] = {
        {{0x0D, 'e', 0x8E}, true},
        {{'.', 0x0D, 'x', 'e', 'y', 0x8E}, true},  // other bytes between are skipped
        {{'e', 0x8E, 0x0D}, false},
        {{0x0D, 0x8E, 'e'}, false},
        {{0x0D, 'e'}, false},
        {bytesOf("\r\nNO CARRIER\r\n"), false},
    };
    for (const Case& c : cases) {
        AckReader reader;
        bool result = false;
        for (std::uint8_t b : c.bytes) result = reader.feed(b);
        EXPECT_EQ(result, c.acknowledged) << hexOf(c.bytes);
        EXPECT_EQ(reader.acknowledged(), c.acknowledged);
    }
}

TEST(TextMatcher, MatchesFailsOrWaits) {
    using R = TextMatcher::Result;
    struct Case {
        const char* expected;
        const char* received;
        R result;
    } cases[] = {
        {"OK", "\r\nOK\r\n", R::Matched},
        {"OK", "ATX0E0S0=1\r\r\nOK", R::Matched},  // echo before the answer
        {"OK", "\r\nERROR\r\n", R::Failed},        // the 'O' of ERROR starts a match, 'R' breaks it
        {"CONNECT", "\r\nNO CARRIER\r\n", R::Failed},  // 'C' of CARRIER, then 'A'
        {"CONNECT", "\r\nBUSY\r\n", R::Pending},
        {"CONNECT", "\r\nCONNECT 19200\r\n", R::Matched},
        {"..", " 19200\r\n..", R::Matched},
        {"..", ".x", R::Failed},
        {"OK", "", R::Pending},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expected) + " <- " + c.received);
        TextMatcher matcher(c.expected);
        for (const char* p = c.received; *p != '\0'; ++p) matcher.feed(static_cast<std::uint8_t>(*p));
        EXPECT_EQ(matcher.result(), c.result);
    }
}

TEST(ModemTextSteps, ControlCharactersPausesAndPlainBytes) {
    const auto steps = modemTextSteps("~~~+++~~~^MATZH0^M");
    std::string shown;
    for (const ModemTextStep& s : steps) shown += s.pause ? std::string("~") : std::string(1, static_cast<char>(s.byte));
    // 1.5 s of silence, "+++", 1.5 s, carriage return, "ATZH0", carriage return.
    EXPECT_EQ(shown, "~~~+++~~~\rATZH0\r");

    const auto trailing = modemTextSteps("AT^");
    ASSERT_EQ(trailing.size(), 3u);
    EXPECT_EQ(trailing[2].byte, '^');
    const auto control = modemTextSteps("^[^m");
    ASSERT_EQ(control.size(), 2u);
    EXPECT_EQ(control[0].byte, 0x1B);
    EXPECT_EQ(control[1].byte, 0x0D);  // 'm' AND 0x1F
}

}  // namespace
