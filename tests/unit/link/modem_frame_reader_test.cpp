/*
 * Tests the byte-level pieces of the modem link: request frames that end in a sum byte, hex
 * command text turned into an operation, a sub-code and a data buffer, byte-pair swapping, and the
 * streaming readers that take one byte per feed call. DataFrameReader is fed until it reports a
 * frame whose bytes add to zero, AckReader until its three bytes came in order, and TextMatcher
 * until its result leaves Pending. The helpers at the top build well-formed data frames, so each
 * case can spoil one byte and then check what a reader finds, skips and logs.
 */
#include "modem_frame_reader.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace modemframe;

namespace {

// Frames are compared as upper-case hex text so a failing case shows readable bytes.
std::string hexOf(const std::vector<std::uint8_t>& bytes) { return upperHex(bytes.data(), bytes.size()); }

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

using Bytes = std::vector<std::uint8_t>;

// A data frame with the given header, data bytes first, first + 1, ... and
// a correct sum.
Bytes dataFrame(std::array<std::uint8_t, 3> header = {FrameStart, 'd', 0}, std::uint8_t first = 1) {
    Bytes frame(header.begin(), header.end());
    for (int i = 0; i < BlockBytes; ++i) frame.push_back(static_cast<std::uint8_t>(first + i));
    std::uint8_t sum = 0;
    for (std::uint8_t b : frame) sum = static_cast<std::uint8_t>(sum + b);
    // The sum byte makes the whole frame add to zero in a byte: a running sum of 0x37 gives 0xC9,
    // and 0x37 + 0xC9 = 0x100 wraps to 0; a running sum of 0 gives 0x100, which the cast turns
    // into 0.
    frame.push_back(static_cast<std::uint8_t>(0x100 - sum));
    return frame;
}

// Concatenates the parts in the given order into one stream.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(RequestFrame, KindsWithAndWithoutDataAndTheirChecksums) {
    DataBuffer data{};
    data[0] = 0x11;
    data[22] = 0x22;
    data[23] = 0x33;  // beyond what a frame carries
    const std::string zeros(2 * DataBytes, '0');
    // Each expected string is the header bytes and then the sum byte: for 'A', 0, 3 the bytes 0D +
    // 41 + 00 + 03 add to 0x51, and 0x100 - 0x51 gives AF. Kinds 'C' and op 0x00 also carry data
    // bytes, shown as zeros when no buffer is given.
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
        // Cases without data pass an all-zero buffer, so only the last case shows data[0] and
        // data[22].
        EXPECT_EQ(hexOf(requestFrame(c.a, c.b, c.c, c.withData ? data : DataBuffer{})), c.expected);
    }
}

TEST(ConvertCommand, OperationSubAndDataPairs) {
    // After the first three characters come two hex digits of op and two of sub, then data as
    // digit pairs; "C040A4e57" gives op 0x0A, sub 0x4E and one data byte 0x57.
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
        // 0xEE in every slot exposes any byte the conversion neither writes nor clears, since the
        // expected buffer is zero past the parsed data.
        data.fill(0xEE);
        const auto frame = convertCommand(c.command, data);
        ASSERT_EQ(frame.has_value(), c.expected.has_value());
        if (!frame) continue;
        EXPECT_EQ(frame->op, (*c.expected)[0]);
        EXPECT_EQ(frame->sub, (*c.expected)[1]);
        DataBuffer expected{};
        // The expected buffer takes the listed bytes from index 2 on and is zero everywhere else.
        for (std::size_t i = 2; i < c.expected->size(); ++i) expected[i - 2] = (*c.expected)[i];
        // Bytes of an earlier, longer command never remain.
        EXPECT_EQ(data, expected);
    }
}

TEST(ConvertCommand, TheLongestCommandAFrameCarries) {
    DataBuffer data{};
    // Op 05, sub 00 and exactly DataBytes pairs of "aa": the largest command accepted, filling
    // data[0] to data[DataBytes - 1] with 0xAA while the next element stays zero.
    const std::string command = "C0405" + std::string(2, '0') + std::string(2 * DataBytes, 'a');
    const auto frame = convertCommand(command, data);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(data[DataBytes - 1], 0xAA);
    EXPECT_EQ(data[DataBytes], 0x00);
}

TEST(SwapBytePairs, SwapsEveryPairAndLeavesAnOddLastByte) {
    // With five bytes the pairs (1,2) and (3,4) swap, and the fifth has no partner, so it stays.
    std::vector<std::uint8_t> bytes{1, 2, 3, 4, 5};
    swapBytePairs(bytes.data(), bytes.size());
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{2, 1, 4, 3, 5}));
}

// Frames are found by their sum alone, whatever their header; a lost, extra
// or spoiled byte costs the frame it fell in and the next one is found.
TEST(DataFrameReader, FindsTheFrameByItsSum) {
    // This frame's data starts at 0x40, so a case can tell it apart from the damaged frame before
    // it.
    const Bytes second = dataFrame({0x0D, 'd', 1}, 0x40);
    Bytes lostByte = dataFrame();
    lostByte.erase(lostByte.begin() + 10);
    Bytes extraByte = dataFrame();
    extraByte.insert(extraByte.begin() + 10, 0x5A);
    Bytes badSum = dataFrame();
    ++badSum.back();
    struct Case {
        const char* name;
        Bytes stream;
        std::uint8_t firstData;
        // A whole frame here is 28 bytes (3 header, 24 data, 1 sum), so skipped is the damaged
        // frame's length: 27 with a byte lost, 29 with one extra, 28 with a bad sum; or the 3
        // noise bytes.
        std::size_t skipped;
    } cases[] = {
        {"header 0D 64 00", dataFrame({0x0D, 'd', 0x00}), 1, 0},
        {"header 00 00 00", dataFrame({0x00, 0x00, 0x00}), 1, 0},
        {"header FF 80 7F", dataFrame({0xFF, 0x80, 0x7F}), 1, 0},
        {"header that is all start bytes", dataFrame({0x0D, 0x0D, 0x0D}), 1, 0},
        {"noise before the frame", joined({{'.', '.', 0x0D}, dataFrame()}), 1, 3},
        {"one byte lost", joined({lostByte, second}), 0x40, 27},
        {"one extra byte", joined({extraByte, second}), 0x40, 29},
        {"a bad checksum, then a good frame", joined({badSum, second}), 0x40, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataFrameReader reader;
        // fed stops at the byte whose feed returned true, so it ends as the index of the frame's
        // last byte, not a count.
        std::size_t fed = 0;
        while (fed < c.stream.size() && !reader.feed(c.stream[fed])) ++fed;
        ASSERT_TRUE(reader.complete());
        EXPECT_EQ(fed + 1, c.stream.size());  // the frame ends with the stream
        // data(i) is the i-th data byte of the found frame, counting from after the header.
        for (int i = 0; i < BlockBytes; ++i) EXPECT_EQ(reader.data(i), static_cast<std::uint8_t>(c.firstData + i)) << i;
        EXPECT_EQ(reader.skipped(), Bytes(c.stream.begin(), c.stream.begin() + static_cast<long>(c.skipped)));
        EXPECT_TRUE(reader.feed(0x00));  // a found frame stays as it is
        EXPECT_EQ(reader.data(0), c.firstData);
    }
}

TEST(DataFrameReader, SpoiledOrCutFrameIsNoFrame) {
    Bytes spoiled = dataFrame();
    spoiled[10] ^= 0x01;
    DataFrameReader bad;
    for (std::uint8_t b : spoiled) EXPECT_FALSE(bad.feed(b));
    EXPECT_FALSE(bad.complete());
    // With no frame found, skipped() is empty even though every byte was taken.
    EXPECT_TRUE(bad.skipped().empty());

    // Bytes that sum to 0 but are fewer than a frame are no frame.
    DataFrameReader cut;
    for (std::uint8_t b : Bytes{FrameStart, 0xF3}) EXPECT_FALSE(cut.feed(b));
    // Without a frame, logPieces() gives the held bytes as one hex string instead of header, data
    // and sum apart.
    EXPECT_EQ(cut.logPieces(), std::vector<std::string>{"0DF3"});
}

TEST(DataFrameReader, LogsHeaderDataAndChecksumApart) {
    const Bytes frame = dataFrame({0xFF, 0x80, 0x7F});
    DataFrameReader reader;
    for (std::uint8_t b : frame) reader.feed(b);
    const auto pieces = reader.logPieces();
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0], "FF807F");
    // Data bytes 1 to 24 in upper-case hex.
    EXPECT_EQ(pieces[1], "0102030405060708090A0B0C0D0E0F101112131415161718");
    EXPECT_EQ(pieces[2], hexOf({frame.back()}));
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
        // result holds the return of the last feed only, and in each accepted case the final byte
        // completes the acknowledgement.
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
        // Failed follows once a match has begun and a byte breaks it; Pending means no byte ever
        // started one, as BUSY holds no 'C', or nothing came at all.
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
        // Every byte is fed, even after a result, so a match stays matched through the trailing
        // line end.
        for (const char* p = c.received; *p != '\0'; ++p) matcher.feed(static_cast<std::uint8_t>(*p));
        EXPECT_EQ(matcher.result(), c.result);
    }
}

TEST(TextMatcher, RefusalsFailAsSoonAsTheyCameWhole) {
    using R = TextMatcher::Result;
    const std::vector<std::string> refusals{"NO CARRIER", "BUSY", "NO ANSWER", "NO DIALTONE"};
    struct Case {
        const char* received;
        R result;
        const char* refusal;
        std::size_t used;  // bytes taken before the result was known
    } cases[] = {
        {"\r\nBUSY\r\n", R::Failed, "BUSY", 6},
        {"\r\nNO CARRIER\r\n", R::Failed, "NO CARRIER", 12},  // not at the 'A' that breaks "CONNECT"
        {"\r\nNO ANSWER\r\n", R::Failed, "NO ANSWER", 11},
        {"\r\nNO DIALTONE\r\n", R::Failed, "NO DIALTONE", 13},
        {"\r\nCONNECT 19200\r\n", R::Matched, "", 9},
        {"\r\nCX", R::Failed, "", 4},    // a broken match that is no refusal
        {"\r\nCBUSY", R::Failed, "BUSY", 7},
        {"\r\nNO CA", R::Pending, "", 7},  // broken; the rest of "NO CARRIER" may follow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.received);
        TextMatcher matcher("CONNECT", refusals);
        std::size_t used = 0;
        // The loop stops once result() leaves Pending, so used counts up to and including the
        // deciding byte: 2 for the line end plus 4 for BUSY gives 6.
        for (const char* p = c.received; *p != '\0' && matcher.result() == R::Pending; ++p, ++used)
            matcher.feed(static_cast<std::uint8_t>(*p));
        EXPECT_EQ(matcher.result(), c.result);
        EXPECT_EQ(matcher.refusal(), c.refusal);
        EXPECT_EQ(used, c.used);
    }
    // broken() reports that the CONNECT match broke at 'A' even while the result still waits for a
    // refusal that may follow.
    TextMatcher broken("CONNECT", refusals);
    for (char c : std::string("NO CA")) broken.feed(static_cast<std::uint8_t>(c));
    EXPECT_TRUE(broken.broken());
}

TEST(ModemTextSteps, ControlCharactersPausesAndPlainBytes) {
    const auto steps = modemTextSteps("~~~+++~~~^MATZH0^M");
    std::string shown;
    // Each step is either a pause, shown as '~', or one byte to send.
    for (const ModemTextStep& s : steps) shown += s.pause ? std::string("~") : std::string(1, static_cast<char>(s.byte));
    // 1.5 s of silence, "+++", 1.5 s, carriage return, "ATZH0", carriage return.
    EXPECT_EQ(shown, "~~~+++~~~\rATZH0\r");

    const auto trailing = modemTextSteps("AT^");
    // A '^' with nothing after it is sent as itself, so "AT^" gives three plain bytes.
    ASSERT_EQ(trailing.size(), 3u);
    EXPECT_EQ(trailing[2].byte, '^');
    const auto control = modemTextSteps("^[^m");
    ASSERT_EQ(control.size(), 2u);
    // '[' is 0x5B, and 0x5B AND 0x1F is 0x1B.
    EXPECT_EQ(control[0].byte, 0x1B);
    EXPECT_EQ(control[1].byte, 0x0D);  // 'm' AND 0x1F
}

}  // namespace
