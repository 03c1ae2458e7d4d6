/*
 * Checks that ArchiveReader::ReadArchive takes a record only from a regular file of exactly 380
 * bytes. On any refusal it returns false, records the reason, and keeps the record it held before.
 */
#include "archive_reader.h"

#include <gtest/gtest.h>

#include "sms_test_support.h"

namespace {

// Copies the record's bytes, so each comparison uses a snapshot taken at that moment.
std::vector<std::uint8_t> imageOf(const ArchiveReader& reader) {
    return {reader.record().bytes().begin(), reader.record().bytes().end()};
}

}  // namespace

TEST(ArchiveReader, ReadsTheWholeRecordAndKeepsItWhenAFileCannotBeOpened) {
    TempDir dir;
    writeFileBytes(dir / "LOG.DAT", patternRecord(4));
    ArchiveReader reader(dir / "LOG.DAT", dir / "data", dir.path());
    ASSERT_TRUE(reader.ReadArchive(reader.archivePath()));
    EXPECT_EQ(imageOf(reader), patternRecord(4));

    dir.makeDir("folder.DAT");
    // A missing path and a directory both fail without disturbing the record read from LOG.DAT.
    EXPECT_FALSE(reader.ReadArchive(dir / "missing.DAT"));
    EXPECT_FALSE(reader.ReadArchive(dir / "folder.DAT"));
    EXPECT_EQ(imageOf(reader), patternRecord(4));
}

// Only a file of exactly one record is taken: the record keeps what it held
// and the file is left as it stands, with its size named.
TEST(ArchiveReader, AFileOfAnyOtherSizeIsRefusedWithItsSizeNamed) {
    TempDir dir;
    ArchiveReader reader(dir / "LOG.DAT", "", "");
    writeFileBytes(reader.archivePath(), patternRecord(4));
    ASSERT_TRUE(reader.ReadArchive(reader.archivePath()));
    // Sizes on both sides of 380, plus empty and very large, each give a reason naming that size,
    // and reading back the 0xAB bytes shows the file itself was not changed.
    for (std::size_t size : {std::size_t(0), std::size_t(10), std::size_t(379), std::size_t(381),
                             std::size_t(5000380)}) {
        SCOPED_TRACE(size);
        const std::string path = dir / ("OTHER" + std::to_string(size) + ".DAT");
        writeFileBytes(path, std::vector<std::uint8_t>(size, 0xAB));
        EXPECT_FALSE(reader.ReadArchive(path));
        EXPECT_EQ(reader.lastRead().reason,
                  "the file has " + std::to_string(size) + " bytes; a record file has exactly 380");
        EXPECT_EQ(imageOf(reader), patternRecord(4));
        EXPECT_EQ(readFileBytes(path), std::vector<std::uint8_t>(size, 0xAB));
    }
}
