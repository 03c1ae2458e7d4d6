/*
 * Tests FmsRecord, a fixed 380-byte record that is read from and written to a file whole and read
 * through fields at fixed offsets: a telephone number from byte 49, a three-byte pending marker at
 * 162 to 164, and logger setup bytes in 12-byte blocks from 188. The helpers load a test pattern
 * into a record with assign and copy its bytes back out, so each test compares the whole record
 * with the pattern and only the expected bytes changed. A read that fails leaves the record as it
 * was, and a write to a file with hard links is refused.
 */
#include "fms_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "logger_setup.h"
#include "sms_test_support.h"

namespace {

FmsRecord recordOf(const std::vector<std::uint8_t>& bytes) {
    FmsRecord record;
    record.assign(bytes.data(), bytes.size());
    return record;
}

std::vector<std::uint8_t> bytesOf(const FmsRecord& record) {
    return {record.bytes().begin(), record.bytes().end()};
}

}  // namespace

TEST(FmsRecordMarker, PendingNumberComesFromTheMarkerAndLittleEndianNumber) {
    // The number is low + 256 * high, so 0x50 and 0xC3 give 0xC350, which is 50000, when the
    // marker is 0x01; a blank 0x20 marker gives 0 whatever follows.
    const struct {
        std::uint8_t marker, low, high;
        unsigned number;
    } cases[] = {
        {0x20, 0x20, 0x20, 0},
        {0x20, 0x05, 0x00, 0},  // a blank marker hides any number
        {0x01, 0x02, 0x00, 2},
        {0x01, 0x01, 0x01, 257},
        {0x01, 0x50, 0xC3, 50000},
        {0x01, 0x00, 0x00, 0},
    };
    for (const auto& c : cases) {
        auto bytes = patternRecord();
        bytes[162] = c.marker;
        bytes[163] = c.low;
        bytes[164] = c.high;
        EXPECT_EQ(recordOf(bytes).pendingNumber(), c.number) << int(c.marker) << " " << int(c.low);
    }
}

TEST(FmsRecordMarker, SettingAndClearingTouchOnlyTheThreeMarkerBytes) {
    const auto original = patternRecord();
    FmsRecord record = recordOf(original);
    record.setPendingMarker(0x1234);
    // The marker becomes 0x01, then the number low byte first: 0x34, then 0x12.
    auto expected = original;
    expected[162] = 0x01;
    expected[163] = 0x34;
    expected[164] = 0x12;
    EXPECT_EQ(bytesOf(record), expected);
    record.clearPendingMarker();
    // Clearing writes a blank 0x20 into all three marker bytes, which reads back as no number.
    expected[162] = expected[163] = expected[164] = 0x20;
    EXPECT_EQ(bytesOf(record), expected);
    EXPECT_EQ(record.pendingNumber(), 0u);
}

TEST(FmsRecordTelephone, EndsAtTheZeroByteOrAtTheEndOfItsField) {
    auto bytes = patternRecord();
    const std::string digits = "447700900123";
    std::copy(digits.begin(), digits.end(), bytes.begin() + 49);
    bytes[49 + digits.size()] = 0;
    EXPECT_EQ(recordOf(bytes).telephoneNumber(), digits);

    // With no zero byte the number is the whole field, bytes 49 to 161, which is 113 bytes.
    std::fill(bytes.begin() + 49, bytes.begin() + 162, '9');
    bytes[162] = '8';  // the marker byte is never part of the number
    EXPECT_EQ(recordOf(bytes).telephoneNumber(), std::string(113, '9'));
}

TEST(FmsRecordSetup, LineBytesMapToTwelveByteBlocksFromOffset188) {
    LoggerSetup setup;
    for (int line = 0; line < LoggerSetup::LineCount; ++line)
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte)
            setup.setByte(line, byte, static_cast<std::uint8_t>(line * 16 + byte));
    const auto original = patternRecord();
    FmsRecord record = recordOf(original);
    record.storeSetup(setup);

    auto expected = original;
    for (int line = 0; line < 16; ++line)
        for (int byte = 2; byte <= 13; ++byte)
            expected[188 + 12 * line + (byte - 2)] = static_cast<std::uint8_t>(line * 16 + byte);
    EXPECT_EQ(bytesOf(record), expected);
    // setupLineHex gives the twelve stored bytes of a line as lower-case hex.
    EXPECT_EQ(record.setupLineHex(1), "12131415161718191a1b1c1d");

    LoggerSetup loaded;
    record.loadSetupInto(loaded);
    for (int line = 0; line < LoggerSetup::LineCount; ++line)
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte) {
            const bool payload = line < 16 && byte >= 2 && byte <= 13;
            // loadSetupInto fills every byte the record does not hold with a blank 0x20, so loaded
            // matches setup only on the stored bytes.
            EXPECT_EQ(loaded.byteAt(line, byte), payload ? setup.byteAt(line, byte) : 0x20)
                << line << "," << byte;
        }
}

TEST(FmsRecordFile, ReadsAndWritesByteForByte) {
    TempDir dir;
    const auto original = patternRecord(3);
    writeFileBytes(dir / "in.fms", original);
    FmsRecord record;
    ASSERT_TRUE(record.readFile(dir / "in.fms"));
    ASSERT_TRUE(record.writeFile(dir / "out.fms"));
    EXPECT_EQ(readFileBytes(dir / "out.fms"), original);
}

TEST(FmsRecordFile, AFileThatCannotBeReadLeavesTheRecordAsItWas) {
    TempDir dir;
    writeFileBytes(dir / "short.fms", std::vector<std::uint8_t>(100, 0x55));
    dir.makeDir("folder.fms");
    const auto before = patternRecord(5);
    for (const std::string& path : {dir / "missing.fms", dir / "short.fms", dir / "folder.fms"}) {
        FmsRecord record = recordOf(before);
        // readFile returns a FileStatus whose ok is false and whose path names the file that
        // failed.
        const FileStatus status = record.readFile(path);
        EXPECT_FALSE(status.ok) << path;
        EXPECT_EQ(status.path, path);
        EXPECT_EQ(bytesOf(record), before) << path;
    }
}

// Bytes past 380 would be lost by the next write of the record, and a short
// file has no record: both are refused with the size named.
TEST(FmsRecordFile, AFileOfAnyOtherSizeIsRefusedWithItsSize) {
    TempDir dir;
    const auto before = patternRecord(5);
    for (const std::size_t size : {std::size_t(0), std::size_t(379), std::size_t(381), std::size_t(5000380)}) {
        const std::string path = dir / ("size" + std::to_string(size) + ".fms");
        writeFileBytes(path, std::vector<std::uint8_t>(size, 0x55));
        FmsRecord record = recordOf(before);
        const FileStatus status = record.readFile(path);
        EXPECT_FALSE(status.ok) << size;
        EXPECT_EQ(status.reason, "the file has " + std::to_string(size) + " bytes; a record file has exactly 380");
        EXPECT_EQ(bytesOf(record), before) << size;
        // A refused file keeps its size on disk as well.
        EXPECT_EQ(readFileBytes(path).size(), size);
    }
}

// Replacing the file under one name would leave its other names with the old
// bytes, so a record with hard links is left as it is and the write refused.
TEST(FmsRecordFile, ARecordWithHardLinksIsRefusedAndBothNamesKeepTheirBytes) {
    TempDir dir;
    const std::string path = dir / "logger.fms";
    const std::string other = dir / "other-name.fms";
    writeFileBytes(path, patternRecord(1));
    // A second name for the same file, which the refusal counts as one other name.
    ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    const FileStatus status = recordOf(patternRecord(2)).writeFile(path);
    EXPECT_FALSE(status.ok);
    EXPECT_NE(status.reason.find("1 other name(s) (hard links)"), std::string::npos) << status.reason;
    EXPECT_EQ(readFileBytes(path), patternRecord(1));
    EXPECT_EQ(readFileBytes(other), patternRecord(1));
    // Once the other name is gone the file has a single link and the same write succeeds.
    ASSERT_EQ(::unlink(other.c_str()), 0);
    EXPECT_TRUE(recordOf(patternRecord(2)).writeFile(path));
    EXPECT_EQ(readFileBytes(path), patternRecord(2));
}

TEST(FmsRecordFile, ANewRecordIsAllZero) {
    EXPECT_EQ(bytesOf(FmsRecord()), std::vector<std::uint8_t>(380, 0));
}
