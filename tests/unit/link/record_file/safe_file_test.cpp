/*
 * Tests the file helpers used to store records: toTextMode puts a carriage return before every
 * line feed, and writeFileAtomically replaces a file's content whole and reports a FileStatus with
 * ok, path and reason. A replaced file must keep its permissions, owner and symbolic link, with no
 * other name left in the directory. A failing write (protected file, owner that cannot be kept,
 * read-only directory, full disk, missing directory) must keep the old bytes. readUpTo and
 * removeIfPresent are checked on an unreadable and a missing file.
 */
#include "safe_file.h"

#include <gtest/gtest.h>

#include "sms_test_support.h"

TEST(TextMode, EveryLineFeedGainsACarriageReturn) {
    const struct {
        std::string text;
        std::string stored;
    } cases[] = {
        {"", ""},
        {"0\n", "0\r\n"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"no line end", "no line end"},
        // Text mode converts blindly, as a Windows write does.
        {"x\r\n", "x\r\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(toTextMode(c.text), c.stored) << c.text;
}

TEST(AtomicWrite, ReplacesTheFileAndLeavesNothingBeside) {
    TempDir dir;
    const std::string path = dir / "00002.fms";
    writeFileBytes(path, {1, 2, 3, 4, 5, 6});
    const Bytes fresh = patternRecord();
    ASSERT_TRUE(writeFileAtomically(path, fresh));
    EXPECT_EQ(readFileBytes(path), fresh);
    // No other name is left beside the target after the replacement.
    EXPECT_EQ(directoryNames(dir.path()), std::vector<std::string>{"00002.fms"});
}

TEST(AtomicWrite, AReplacedFileKeepsItsPermissions) {
    TempDir dir;
    const std::string path = dir / "record.fms";
    writeFileBytes(path, {1});
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeFileAtomically(path, {2}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(AtomicWrite, ASymbolicLinkStaysALinkAndItsFileIsReplaced) {
    TempDir dir;
    const std::string real = dir.makeDir("host") + "/00012.FMS";
    const std::string link = dir / "record.fms";
    writeFileBytes(real, patternRecord(1));
    std::filesystem::create_symlink(real, link);
    // Writing through the link replaces the file it points to, not the link itself.
    ASSERT_TRUE(writeFileAtomically(link, patternRecord(2)));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), real);
    EXPECT_EQ(readFileBytes(real), patternRecord(2));
    EXPECT_EQ(directoryNames(dir / "host"), std::vector<std::string>{"00012.FMS"});

    std::filesystem::remove(real);
    // With the target gone the link dangles; the write fails instead of creating a file at the
    // target's path.
    const FileStatus dangling = writeFileAtomically(link, patternRecord(3));
    EXPECT_FALSE(dangling.ok);
    EXPECT_EQ(dangling.path, link);
    EXPECT_FALSE(std::filesystem::exists(real));
}

TEST(AtomicWrite, AReplacedFileKeepsItsOwner) {
    TempDir dir;
    const std::string path = dir / "record.fms";
    writeFileBytes(path, {1});
    // Only a process with the right to change owners can give the file to uid and gid 65534, so
    // this test needs those rights; the replacement must keep that owner.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_TRUE(writeFileAtomically(path, {2}));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(readFileBytes(path), (Bytes{2}));
}

// A file is refused, byte for byte as it was, when replacing it would drop a
// protection: no write bit (even for root), or an owner this user cannot keep.
TEST(AtomicWrite, AProtectedFileIsRefusedAndKeptWhole) {
    TempDir dir;
    const std::string readOnly = dir / "readonly.fms";
    writeFileBytes(readOnly, patternRecord(1));
    ::chmod(readOnly.c_str(), 0444);
    const FileStatus status = writeFileAtomically(readOnly, patternRecord(2));
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.path, readOnly);
    EXPECT_NE(status.reason.find("write-protected"), std::string::npos) << status.reason;
    EXPECT_EQ(readFileBytes(readOnly), patternRecord(1));

    // Owned by root, writable by all: the unprivileged user may write to it but
    // a replacement would become that user's.
    const std::string shared = dir / "shared.fms";
    writeFileBytes(shared, patternRecord(3));
    ::chmod(shared.c_str(), 0666);
    EXPECT_TRUE(runUnprivileged([&] {
        const FileStatus s = writeFileAtomically(shared, patternRecord(4));
        return !s.ok && s.reason.find("owner") != std::string::npos;
    }));
    EXPECT_EQ(readFileBytes(shared), patternRecord(3));
    struct stat st {};
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    // Neither refusal leaves any other name in the directory.
    EXPECT_EQ(directoryNames(dir.path()), (std::vector<std::string>{"readonly.fms", "shared.fms"}));
}

TEST(AtomicWrite, TextFileIsStoredWithCarriageReturns) {
    TempDir dir;
    const std::string path = dir / "00002.cmd";
    // writeTextFile goes through text mode, so each line feed is stored as carriage return and
    // line feed.
    ASSERT_TRUE(writeTextFile(path, "0\n+44\n30000200"));
    EXPECT_EQ(readFileText(path), "0\r\n+44\r\n30000200");
}

TEST(AtomicWrite, ReadOnlyDirectoryFailsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string data = dir.makeDir("data");
    const std::string path = data + "/record.fms";
    const Bytes old = patternRecord(1);
    writeFileBytes(path, old);
    ::chmod(data.c_str(), 0555);
    // With directory mode 0555 an unprivileged user cannot create a name there, so no replacement
    // can be made; the old file stays and no other name appears.
    const bool refused = runUnprivileged([&] {
        const FileStatus status = writeFileAtomically(path, patternRecord(2));
        return !status.ok && status.path == path && !status.reason.empty();
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(readFileBytes(path), old);
    EXPECT_EQ(directoryNames(data), std::vector<std::string>{"record.fms"});
}

TEST(AtomicWrite, FullDiskFailsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir / "record.fms";
    const Bytes old = patternRecord(1);
    writeFileBytes(path, old);
    FileStatus status;
    {
        // The limit holds only inside this block, and the pattern is larger than 100 bytes, so the
        // write runs out of room as on a full disk.
        FileSizeLimit limit(100);
        status = writeFileAtomically(path, patternRecord(2));
    }
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.path, path);
    EXPECT_EQ(readFileBytes(path), old);
    EXPECT_EQ(directoryNames(dir.path()), std::vector<std::string>{"record.fms"});
}

TEST(AtomicWrite, MissingDirectoryOrDirectoryInThePlaceFails) {
    TempDir dir;
    dir.makeDir("taken");
    // One path lies in a directory that does not exist, the other is an existing directory;
    // neither may be created or replaced.
    for (const std::string& path : {dir / "absent/record.fms", dir / "taken"}) {
        const FileStatus status = writeFileAtomically(path, {1, 2});
        EXPECT_FALSE(status.ok) << path;
        EXPECT_EQ(status.path, path);
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));
    EXPECT_EQ(directoryNames(dir.path()), std::vector<std::string>{"taken"});
}

TEST(ReadUpTo, UnreadableFileFails) {
    TempDir dir;
    const std::string path = dir / "locked";
    writeFileBytes(path, patternRecord());
    ::chmod(path.c_str(), 0200);
    // Mode 0200 lets no one read, but root would read anyway, so the read runs unprivileged; out
    // must stay empty.
    EXPECT_TRUE(runUnprivileged([&] {
        Bytes out;
        return !readUpTo(path, 380, out).ok && out.empty();
    }));
}

TEST(RemoveIfPresent, AMissingFileIsNoError) {
    TempDir dir;
    writeFileBytes(dir / "there", {1});
    EXPECT_TRUE(removeIfPresent(dir / "there"));
    // A name that never existed also reports success.
    EXPECT_TRUE(removeIfPresent(dir / "never"));
    EXPECT_FALSE(std::filesystem::exists(dir / "there"));
}
