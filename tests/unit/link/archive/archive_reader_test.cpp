#include "archive_reader.h"

#include <gtest/gtest.h>

#include "sms_test_support.h"

namespace {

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
    EXPECT_FALSE(reader.ReadArchive(dir / "missing.DAT"));
    EXPECT_FALSE(reader.ReadArchive(dir / "folder.DAT"));
    EXPECT_EQ(imageOf(reader), patternRecord(4));
}

TEST(ArchiveReader, AShortFileFillsOnlyItsOwnLength) {
    TempDir dir;
    writeFileBytes(dir / "SHORT.DAT", std::vector<std::uint8_t>(10, 0xAB));
    ArchiveReader reader(dir / "SHORT.DAT", "", "");
    ASSERT_TRUE(reader.ReadArchive(reader.archivePath()));
    auto expected = std::vector<std::uint8_t>(380, 0);
    std::fill(expected.begin(), expected.begin() + 10, 0xAB);
    EXPECT_EQ(imageOf(reader), expected);
}
