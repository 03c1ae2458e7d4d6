/*
 * Exercises PendingSetup on a temporary tree from SmsFolders. loadRecord reads the record file,
 * create writes a pending setup from an edited LoggerSetup and a CommandQueue, deletePending
 * undoes it, and loadPendingForViewing picks a copy to show. A created setup marks the record with
 * 0x01 and the number's low and high bytes. It also writes three files named by that number: the
 * command file in delay, the report in receipt, and a copy of the record with the edited setup in
 * data. Whole-tree snapshots show that each failure leaves every file as it was and the queue
 * untouched.
 */
#include "pending_setup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "pending_lock.h"
#include "safe_file.h"
#include "sms_test_support.h"

namespace {

using Outcome = PendingSetup::CreateOutcome;
using FileMap = std::map<std::string, std::vector<std::uint8_t>>;

// Every file below a directory with its bytes, to show what a step changed.
FileMap snapshot(const std::string& root) {
    // Keys are full paths and directories are left out, so two snapshots match only when the same
    // regular files hold the same bytes, while an empty directory added or removed does not show.
    FileMap files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[entry.path().string()] = readFileBytes(entry.path());
    return files;
}

std::vector<std::uint8_t> recordBytes(std::uint8_t marker, unsigned number) {
    return markedRecord(11, marker, number);
}

LoggerSetup editedSetup() {
    LoggerSetup setup;
    for (int line = 0; line < 16; ++line)
        for (int byte = 2; byte <= 13; ++byte)
            setup.setByte(line, byte, static_cast<std::uint8_t>(0x80 + line * 3 + byte));
    return setup;
}

// The record with the edited setup's payload at offset 188.
std::vector<std::uint8_t> withEditedSetup(std::vector<std::uint8_t> bytes) {
    const LoggerSetup edited = editedSetup();
    for (int line = 0; line < 16; ++line)
        for (int byte = 2; byte <= 13; ++byte)
            bytes[188 + 12 * line + byte - 2] = edited.byteAt(line, byte);
    return bytes;
}

CommandQueue queueOf(std::size_t count) {
    CommandQueue queue;
    for (std::size_t i = 0; i < count; ++i) queue.queueCommand("C0406");
    return queue;
}

// Expected command file: "0", then "+" and the fixture's Telephone, then "30", the number in four
// digits, the count in two, and "06" plus 24 zeros for each queued C0406. Lines are joined with
// CRLF and there is none at the end; number 7 with 3 commands gives a body starting 30000703.
std::string commandText(unsigned number, std::size_t count) {
    char head[16];
    std::snprintf(head, sizeof head, "30%04u%02zu", number, count);
    std::string body = head;
    for (std::size_t i = 0; i < count; ++i) body += "06" + std::string(24, '0');
    return "0\r\n+" + Telephone + "\r\n" + body;
}

class PendingSetupFiles : public ::testing::Test, protected SmsFolders {
protected:
    PendingSetup makePending() {
        PendingSetup pending(recordPath, data, prog);
        pending.loadDirectories();
        return pending;
    }

    PendingSetup::CreateHooks hooks(int firmware) {
        PendingSetup::CreateHooks h;
        h.firmwareNumber = firmware;
        // The report is given with LF line ends, and the tests expect it on disk with CRLF:
        // "0\nreport\n" becomes "0\r\nreport\r\n".
        h.reportText = [] { return std::string("0\nreport\n"); };
        return h;
    }

    LoggerSetup edited = editedSetup();
};

}  // namespace

TEST_F(PendingSetupFiles, CreateMarksANewNumberAndWritesTheThreeFiles) {
    const struct {
        int firmware;
        unsigned number;
        const char* name;
    } cases[] = {{0x360, 2, "00002"}, {0x35F, 257, "00257"}, {0x900, 2, "00002"}};
    // Each case recreates data, delay and receipt so that the previous case's files do not take
    // its number; the substr gives each directory's path below root.
    for (const auto& c : cases) {
        const auto original = recordBytes(0x20, 0);
        writeFileBytes(recordPath, original);
        std::filesystem::remove_all(data);
        root.makeDir("data");
        for (const std::string& dir : {delay, receipt}) {
            std::filesystem::remove_all(dir);
            root.makeDir(dir.substr(root.path().size() + 1));
        }
        PendingSetup pending = makePending();
        ASSERT_TRUE(pending.loadRecord());
        CommandQueue queue = queueOf(1);
        const auto result = pending.create(edited, queue, hooks(c.firmware));
        ASSERT_EQ(result.outcome, Outcome::Written) << c.firmware << " " << result.status.reason;

        const std::string name = c.name;
        EXPECT_EQ(pending.pendingNumber(), c.number);
        // The record is marked 0x01 with the number's low and high bytes: 257 gives 0x01 and 0x01,
        // and 2 gives 0x02 and 0x00.
        EXPECT_EQ(readFileBytes(recordPath),
                  withMarker(original, 0x01, c.number & 0xFF, c.number >> 8));
        // The copy in data carries the edited setup and marker 0x01 with a zero number.
        EXPECT_EQ(readFileBytes(data + "/" + name + ".fms"),
                  withMarker(withEditedSetup(original), 0x01, 0, 0));
        EXPECT_EQ(readFileText(receipt + "/" + name + ".snd"), "0\r\nreport\r\n");
        EXPECT_EQ(readFileText(delay + "/" + name + ".cmd"), commandText(c.number, 1));
        EXPECT_TRUE(queue.empty());
        // Four files: the record and the three that create wrote.
        EXPECT_EQ(snapshot(root.path()).size(), 4u) << "no temporary file stays";
    }
}

TEST_F(PendingSetupFiles, NumbersInEitherReceiptDirectoryAreSkipped) {
    const std::string other = root.makeDir("elsewhere/receipt");
    // Lines four and five of sms-imp.txt name directories, each followed by a word. With them the
    // test expects receipt and elsewhere/receipt both to be searched for used numbers, and the
    // report for 5 to be written into elsewhere/receipt.
    writeFileText(prog + "/sms-imp.txt", "a\nb\nc\n" + delay + " x\n" + other + " x\n");
    writeFileText(receipt + "/00002.snd", "host");
    writeFileText(receipt + "/00003", "host");
    writeFileText(other + "/00004.txt", "host");
    writeFileBytes(recordPath, recordBytes(0x20, 0));
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    CommandQueue queue = queueOf(2);
    ASSERT_EQ(pending.create(edited, queue, hooks(0x400)).outcome, Outcome::Written);
    // 2 and 3 are taken in receipt and 4 in the other directory, so 5 is the first free number.
    EXPECT_EQ(pending.pendingNumber(), 5u);
    EXPECT_TRUE(isRegularFile(other + "/00005.snd"));
    EXPECT_EQ(readFileText(delay + "/00005.cmd"), commandText(5, 2));
    EXPECT_EQ(readFileText(receipt + "/00002.snd"), "host");
}

TEST_F(PendingSetupFiles, OverwriteKeepsTheNumberAndLeavesTheRecordFileAlone) {
    // A record already marked 0x01 with 7 keeps 7: the old command file and report are replaced
    // and the record file is not rewritten.
    const auto original = recordBytes(0x01, 7);
    writeFileBytes(recordPath, original);
    writeFileText(delay + "/00007.cmd", "old");
    writeFileText(receipt + "/00007.snd", "old");
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    EXPECT_EQ(pending.pendingNumber(), 7u);
    CommandQueue queue = queueOf(3);
    ASSERT_EQ(pending.create(edited, queue, hooks(0x400)).outcome, Outcome::Written);
    EXPECT_EQ(readFileBytes(recordPath), original);
    EXPECT_EQ(readFileText(delay + "/00007.cmd"), commandText(7, 3));
    EXPECT_EQ(readFileText(receipt + "/00007.snd"), "0\r\nreport\r\n");
    EXPECT_EQ(readFileBytes(data + "/00007.fms"),
              withMarker(withEditedSetup(original), 0x01, 0, 0));
}

TEST_F(PendingSetupFiles, CreateOverwriteAndDeleteLeaveTheRecordAsItWas) {
    const auto original = recordBytes(0x20, 0);
    writeFileBytes(recordPath, original);
    const FileMap before = snapshot(root.path());
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    CommandQueue first = queueOf(1);
    ASSERT_EQ(pending.create(edited, first, hooks(0x400)).outcome, Outcome::Written);
    // After the first create the record holds 0x01 with 2 and 0; the second create keeps those
    // bytes and replaces the command file with a four-command one.
    const auto marked = withMarker(original, 0x01, 2, 0);
    EXPECT_EQ(readFileBytes(recordPath), marked);

    ASSERT_TRUE(pending.loadRecord());
    EXPECT_EQ(pending.pendingNumber(), 2u);
    CommandQueue second = queueOf(4);
    ASSERT_EQ(pending.create(edited, second, hooks(0x400)).outcome, Outcome::Written);
    EXPECT_EQ(readFileBytes(recordPath), marked);
    EXPECT_EQ(readFileText(delay + "/00002.cmd"), commandText(2, 4));
    EXPECT_EQ(snapshot(root.path()).size(), 4u);

    ASSERT_TRUE(pending.deletePending());
    // After the delete the tree equals the one taken before any create, record bytes included.
    EXPECT_EQ(snapshot(root.path()), before);
    EXPECT_EQ(pending.record().pendingNumber(), 0u);
}

TEST_F(PendingSetupFiles, DeleteClearsOnlyTheMarkerAndPassesOverMissingFiles) {
    const auto original = recordBytes(0x01, 9);
    writeFileBytes(recordPath, original);
    writeFileText(receipt + "/00009.snd", "report");
    writeFileText(receipt + "/00010.snd", "another");
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    ASSERT_TRUE(pending.deletePending());
    // Delete writes 0x20 in all three marker bytes and removes 00009.snd even though no cmd or fms
    // file for 9 existed; 00010.snd is left alone.
    EXPECT_EQ(readFileBytes(recordPath), withMarker(original, 0x20, 0x20, 0x20));
    EXPECT_FALSE(std::filesystem::exists(receipt + "/00009.snd"));
    EXPECT_TRUE(std::filesystem::exists(receipt + "/00010.snd"));
}

TEST_F(PendingSetupFiles, TenCommandsFitAndElevenWriteNothing) {
    const struct {
        std::size_t count;
        Outcome outcome;
    } cases[] = {{10, Outcome::Written}, {11, Outcome::TooManyCommands}};
    for (const auto& c : cases) {
        writeFileBytes(recordPath, recordBytes(0x20, 0));
        const FileMap before = snapshot(root.path());
        PendingSetup pending = makePending();
        ASSERT_TRUE(pending.loadRecord());
        CommandQueue queue = queueOf(c.count);
        EXPECT_EQ(pending.create(edited, queue, hooks(0x400)).outcome, c.outcome) << c.count;
        if (c.outcome == Outcome::Written) {
            EXPECT_EQ(readFileText(delay + "/00002.cmd"), commandText(2, 10));
            // After the ten-command case the sms directories and the copy are cleared and the
            // directories remade, so the eleven-command case starts from the same tree.
            std::filesystem::remove_all(root / "prog/sms");
            std::filesystem::remove(data + "/00002.fms");
            root.makeDir("prog/sms/delay");
            root.makeDir("prog/sms/receipt");
        } else {
            EXPECT_EQ(snapshot(root.path()), before);
            // Eleven commands are refused before anything is written, and the queue keeps all
            // eleven.
            EXPECT_EQ(queue.size(), c.count);
        }
    }
}

TEST_F(PendingSetupFiles, ARecordFileThatCannotBeReadIsNeverWritten) {
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"missing", [](const std::string&) {}},
        {"short", [](const std::string& p) { writeFileBytes(p, std::vector<std::uint8_t>(200, 1)); }},
        {"empty", [](const std::string& p) { writeFileBytes(p, {}); }},
        {"directory", [](const std::string& p) { std::filesystem::create_directory(p); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(recordPath);
        c.make(recordPath);
        const FileMap before = snapshot(root.path());
        PendingSetup pending = makePending();
        // Each kind of unreadable record fails loadRecord with the record path, and create and
        // deletePending then refuse as well.
        const FileStatus read = pending.loadRecord();
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_EQ(read.path, recordPath) << c.name;
        CommandQueue queue = queueOf(1);
        const auto result = pending.create(edited, queue, hooks(0x400));
        EXPECT_EQ(result.outcome, Outcome::RecordNotRead) << c.name;
        EXPECT_EQ(result.status.path, recordPath) << c.name;
        EXPECT_FALSE(pending.deletePending().ok) << c.name;
        EXPECT_EQ(snapshot(root.path()), before) << c.name;
        // Snapshots list no directories, so this checks separately that a record path which is a
        // directory is still one afterwards.
        EXPECT_EQ(std::filesystem::is_directory(recordPath), std::string(c.name) == "directory");
    }
}

TEST_F(PendingSetupFiles, AnUnreadableRecordFileIsNeverWritten) {
    // The record is then set to mode 0200, which leaves it writable but not readable by its owner.
    writeFileBytes(recordPath, recordBytes(0x01, 3));
    ::chmod(recordPath.c_str(), 0200);
    const FileMap before = snapshot(root.path());
    // The steps run inside runUnprivileged and come back as one bool, so any failed step shows
    // only as a false result.
    EXPECT_TRUE(runUnprivileged([&] {
        PendingSetup pending = makePending();
        if (pending.loadRecord().ok) return false;
        CommandQueue queue = queueOf(1);
        return pending.create(edited, queue, hooks(0x400)).outcome == Outcome::RecordNotRead &&
               !pending.deletePending().ok;
    }));
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST_F(PendingSetupFiles, AFileThatCannotBeWrittenLeavesEveryFileAsItWas) {
    writeFileBytes(recordPath, recordBytes(0x20, 0));
    const struct {
        const char* name;
        std::function<void()> breakIt;
        std::string failedPath;
    } cases[] = {
        {"receipt directory missing", [&] { std::filesystem::remove_all(receipt); },
         receipt + "/00002.snd"},
        // The number is chosen under a lock in the delay directory.
        {"delay directory missing", [&] { std::filesystem::remove_all(delay); },
         delay + "/pending.lock"},
        {"data directory missing", [&] { std::filesystem::remove_all(data); },
         data + "/00002.fms"},
    };
    for (const auto& c : cases) {
        // The directory is removed before the snapshot, so before already lacks it; the failure
        // path then names the file create tried to make there, or the lock file in delay's case.
        c.breakIt();
        const FileMap before = snapshot(root.path());
        PendingSetup pending = makePending();
        ASSERT_TRUE(pending.loadRecord());
        CommandQueue queue = queueOf(1);
        const auto result = pending.create(edited, queue, hooks(0x400));
        EXPECT_EQ(result.outcome, Outcome::WriteFailed) << c.name;
        EXPECT_EQ(result.status.path, c.failedPath) << c.name;
        EXPECT_EQ(snapshot(root.path()), before) << c.name;
        EXPECT_EQ(queue.size(), 1u) << c.name;
        // Remade so that the next case breaks only its own directory.
        root.makeDir("data");
        root.makeDir("prog/sms/delay");
        root.makeDir("prog/sms/receipt");
    }
}

TEST_F(PendingSetupFiles, ReadOnlyDirectoriesFailWithTheirFileNamed) {
    const struct {
        const char* name;
        std::string dir;
        std::string failedPath;
    } cases[] = {
        {"data directory", data, data + "/00002.fms"},
        {"record directory", root / "rec", recordPath},
    };
    for (const auto& c : cases) {
        writeFileBytes(recordPath, recordBytes(0x20, 0));
        const FileMap before = snapshot(root.path());
        ::chmod(c.dir.c_str(), 0555);
        // The directory was just set to 0555, readable and listable but not writable; it goes back
        // to 0777 before the checks so that later cases can write there.
        const bool failedAsExpected = runUnprivileged([&] {
            PendingSetup pending = makePending();
            if (!pending.loadRecord()) return false;
            CommandQueue queue = queueOf(1);
            const auto result = pending.create(edited, queue, hooks(0x400));
            return result.outcome == Outcome::WriteFailed && result.status.path == c.failedPath;
        });
        ::chmod(c.dir.c_str(), 0777);
        EXPECT_TRUE(failedAsExpected) << c.name;
        EXPECT_EQ(snapshot(root.path()), before) << c.name;
    }
}

TEST_F(PendingSetupFiles, AFullDiskLeavesEveryFileAsItWas) {
    writeFileBytes(recordPath, recordBytes(0x01, 3));
    // An existing copy 00003.fms holds patternRecord(1), and the equal snapshots show it still
    // does after the write into it failed.
    writeFileBytes(data + "/00003.fms", patternRecord(1));
    const FileMap before = snapshot(root.path());
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    CommandQueue queue = queueOf(1);
    PendingSetup::CreateResult result{Outcome::Written, {}};
    {
        // The limit lives only in this block, so it covers the create call and nothing after it;
        // result is declared outside the block to outlive it.
        FileSizeLimit limit(100);
        result = pending.create(edited, queue, hooks(0x400));
    }
    EXPECT_EQ(result.outcome, Outcome::WriteFailed);
    EXPECT_EQ(result.status.path, data + "/00003.fms");
    EXPECT_EQ(snapshot(root.path()), before);
}

// Sets a file's modification time to `seconds` after the epoch.
void setModified(const std::string& path, long seconds) {
    // Sets access and modification time alike; the call's result is not checked.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

TEST_F(PendingSetupFiles, ViewingReadsTheCopyThisRunWroteElseTheNewerOfTheTwo) {
    writeFileBytes(recordPath, recordBytes(0x01, 4));
    const std::string copy = data + "/00004.fms";
    const std::string viewing = root.makeDir("prog/Data") + "/00004.FMS";
    const struct {
        const char* name;
        long copyTime;   // 0: no such file
        long viewingTime;
        std::uint8_t shown;  // seed of the pattern shown
    } cases[] = {
        {"only the copy", 100, 0, 40},
        {"only the program's Data folder", 0, 100, 41},
        {"the Data folder newer", 100, 200, 41},
        {"the copy newer", 200, 100, 40},
        {"both as old", 100, 100, 40},
    };
    // Each case removes both files and writes only those with a nonzero time, seed 40 for the data
    // copy and 41 for prog/Data, so the bytes shown tell which file was read; equal times go to
    // the copy.
    for (const auto& c : cases) {
        std::filesystem::remove(copy);
        std::filesystem::remove(viewing);
        if (c.copyTime) writeFileBytes(copy, patternRecord(40)), setModified(copy, c.copyTime);
        if (c.viewingTime) writeFileBytes(viewing, patternRecord(41)), setModified(viewing, c.viewingTime);
        PendingSetup pending = makePending();
        ASSERT_TRUE(pending.loadRecord());
        ASSERT_TRUE(pending.loadPendingForViewing()) << c.name;
        EXPECT_EQ(pending.record().fileBytes(), patternRecord(c.shown)) << c.name;
    }

    // Overwritten by this run, the copy is shown even beside a newer stale file.
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    CommandQueue queue = queueOf(1);
    ASSERT_EQ(pending.create(edited, queue, hooks(0x400)).outcome, Outcome::Written);
    // After create, the copy is made older than the viewing file and is still the one shown.
    setModified(copy, 100);
    setModified(viewing, 200);
    ASSERT_TRUE(pending.loadRecord());
    ASSERT_TRUE(pending.loadPendingForViewing());
    EXPECT_EQ(pending.record().fileBytes(), readFileBytes(copy));

    std::filesystem::remove(viewing);
    std::filesystem::remove(copy);
    ASSERT_TRUE(pending.loadRecord());
    // With neither file present, viewing fails and record() still gives the record loaded from
    // recordPath.
    EXPECT_FALSE(pending.loadPendingForViewing().ok);
    EXPECT_EQ(pending.record().fileBytes(), recordBytes(0x01, 4));
}

TEST_F(PendingSetupFiles, ANewNumberWaitsForTheLockAndGivesUpClearly) {
    writeFileBytes(recordPath, recordBytes(0x20, 0));
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    // A 200 ms wait keeps the test short while the lock below is held.
    pending.setLockWaitLimit(std::chrono::milliseconds(200));
    {
        PendingNumberLock held;
        // Acquired with no wait in the delay directory, the lock stays held until held leaves the
        // block.
        ASSERT_TRUE(held.acquire(delay, std::chrono::milliseconds(0)));
        const FileMap before = snapshot(root.path());
        CommandQueue queue = queueOf(1);
        const auto result = pending.create(edited, queue, hooks(0x400));
        EXPECT_EQ(result.outcome, Outcome::WriteFailed);
        EXPECT_EQ(result.status.path, delay + "/pending.lock");
        EXPECT_NE(failureMessage(result.status).find("another run"), std::string::npos);
        EXPECT_EQ(snapshot(root.path()), before);
        EXPECT_EQ(queue.size(), 1u);
    }
    CommandQueue queue = queueOf(1);
    ASSERT_EQ(pending.create(edited, queue, hooks(0x400)).outcome, Outcome::Written);
    // Once the lock is released the same create succeeds, and the delay directory keeps only the
    // command file.
    EXPECT_EQ(directoryNames(delay), std::vector<std::string>{"00002.cmd"}) << "the lock file goes";
}

TEST_F(PendingSetupFiles, AReceiptDirectoryThatCannotBeListedRefusesANewNumber) {
    writeFileBytes(recordPath, recordBytes(0x20, 0));
    writeFileText(receipt + "/00002.snd", "another logger's report");
    ::chmod(receipt.c_str(), 0333);  // writable, not listable
    const FileMap before = snapshot(root.path());
    // Used numbers cannot be known from a receipt directory that cannot be listed, so create
    // returns NoFreeNumber naming that directory rather than reusing 00002.
    const bool refused = runUnprivileged([&] {
        PendingSetup pending = makePending();
        if (!pending.loadRecord()) return false;
        CommandQueue queue = queueOf(1);
        const auto result = pending.create(edited, queue, hooks(0x400));
        return result.outcome == Outcome::NoFreeNumber && result.status.path == receipt;
    });
    ::chmod(receipt.c_str(), 0777);
    EXPECT_TRUE(refused);
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST_F(PendingSetupFiles, ATelephoneNumberThatIsNotOneIsRefused) {
    const struct {
        std::string telephone;
        bool accepted;
        std::string secondLine;
    } cases[] = {
        {"447700900123", true, "+447700900123"},
        {"+447700900123", true, "+447700900123"},
        {"4477\n30000101", false, ""},
        {"4477 00", false, ""},
        {"44+77", false, ""},
        {"+", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        for (const std::string& dir : {delay, receipt, data}) {
            std::filesystem::remove_all(dir);
            root.makeDir(dir.substr(root.path().size() + 1));
        }
        auto bytes = recordBytes(0x20, 0);
        // The telephone field is bytes 49 to 161 of the record; it is zeroed and the case's text
        // is copied to its start.
        std::fill(bytes.begin() + 49, bytes.begin() + 162, 0);
        std::copy(c.telephone.begin(), c.telephone.end(), bytes.begin() + 49);
        writeFileBytes(recordPath, bytes);
        const FileMap before = snapshot(root.path());
        PendingSetup pending = makePending();
        ASSERT_TRUE(pending.loadRecord());
        CommandQueue queue = queueOf(1);
        const auto result = pending.create(edited, queue, hooks(0x400));
        if (c.accepted) {
            ASSERT_EQ(result.outcome, Outcome::Written) << c.telephone;
            const std::string command = readFileText(delay + "/00002.cmd");
            // The command file begins "0\r\n", so its second line starts at index 3 and runs to
            // the next CRLF; a leading + is not doubled.
            EXPECT_EQ(command.substr(3, command.find("\r\n", 3) - 3), c.secondLine);
        } else {
            // A newline, a space, a + after the start, a lone + and an empty field are each
            // refused with the record's path before any file changes.
            EXPECT_EQ(result.outcome, Outcome::BadTelephone) << c.telephone;
            EXPECT_EQ(result.status.path, recordPath);
            EXPECT_EQ(snapshot(root.path()), before) << c.telephone;
        }
    }
}

TEST_F(PendingSetupFiles, ADeleteThatFailsHalfWayKeepsTheMarkerAndCanBeRepeated) {
    const auto original = recordBytes(0x01, 7);
    writeFileBytes(recordPath, original);
    writeFileText(delay + "/00007.cmd", "cmd");
    writeFileText(receipt + "/00007.snd", "report");
    writeFileBytes(data + "/00007.fms", patternRecord(3));
    ::chmod(receipt.c_str(), 0555);
    // Receipt at 0555 stops the .snd from being removed after the command file in delay is already
    // gone, and the record keeps its marker.
    const bool failed = runUnprivileged([&] {
        PendingSetup pending = makePending();
        if (!pending.loadRecord()) return false;
        const FileStatus status = pending.deletePending();
        return !status.ok && status.path == receipt + "/00007.snd";
    });
    ::chmod(receipt.c_str(), 0777);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(std::filesystem::exists(delay + "/00007.cmd")) << "the host can no longer send it";
    EXPECT_EQ(readFileBytes(recordPath), original) << "the marker stays for the next try";

    // With permissions restored, a second delete finds number 7 again, finishes, clears the marker
    // and empties receipt and data.
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    EXPECT_EQ(pending.pendingNumber(), 7u);
    ASSERT_TRUE(pending.deletePending());
    EXPECT_EQ(readFileBytes(recordPath), withMarker(original, 0x20, 0x20, 0x20));
    EXPECT_TRUE(directoryNames(receipt).empty());
    EXPECT_TRUE(directoryNames(data).empty());
}

TEST_F(PendingSetupFiles, ADeleteWithoutAPendingSetupTouchesNothing) {
    writeFileBytes(recordPath, recordBytes(0x20, 0));
    // A stray 00000.cmd matches number 0 and must survive a delete on a record without a pending
    // setup, which fails naming the record path.
    writeFileText(delay + "/00000.cmd", "not ours");
    const FileMap before = snapshot(root.path());
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    const FileStatus status = pending.deletePending();
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.path, recordPath);
    EXPECT_EQ(snapshot(root.path()), before);
}

TEST_F(PendingSetupFiles, ASymbolicLinkToTheRecordFileStaysALink) {
    const std::string real = root.makeDir("host") + "/00012.FMS";
    writeFileBytes(real, recordBytes(0x20, 0));
    std::filesystem::remove(recordPath);
    // The record path becomes a symbolic link to host/00012.FMS. Create writes through the link,
    // so the target gains 0x01 and number 2 while the link remains a link.
    std::filesystem::create_symlink(real, recordPath);
    PendingSetup pending = makePending();
    ASSERT_TRUE(pending.loadRecord());
    CommandQueue queue = queueOf(1);
    ASSERT_EQ(pending.create(edited, queue, hooks(0x400)).outcome, Outcome::Written);
    EXPECT_TRUE(std::filesystem::is_symlink(recordPath));
    EXPECT_EQ(readFileBytes(real), recordBytes(0x01, 2));
}

TEST(PendingSetupPaths, NamesFollowTheNumberInTheirDirectories) {
    // Paths only: the command file goes to prog/sms/delay as .cmd, the report to prog/sms/receipt
    // as .snd, the copy to data as .fms, and the viewing file to prog/Data as upper-case .FMS,
    // each named with five digits.
    PendingSetup pending("/r/x.fms", "/d", "/p");
    EXPECT_EQ(pending.commandFilePath(12), "/p/sms/delay/00012.cmd");
    EXPECT_EQ(pending.reportPath(12), "/p/sms/receipt/00012.snd");
    EXPECT_EQ(pending.pendingCopyPath(12), "/d/00012.fms");
    EXPECT_EQ(pending.viewingPath(12), "/p/Data/00012.FMS");
}
