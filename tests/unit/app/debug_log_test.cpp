/*
 * Tests DebugLog, a capped list of debug lines kept newest first that can be paused, and its line
 * store (setup.obj here): the store's first line holds a time stamp, and its second the path that
 * save writes to. Each test gets a fresh temporary folder from the fixture, and filesInDir checks
 * that saving leaves no extra files behind. ReadLine and ReplaceLine, which read and rewrite one
 * numbered line of a store, are tested directly. Failed writes are forced through a read-only
 * folder and a file-size limit.
 */
#include "debug_log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class DebugLogFiles : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "debuglogXXXXXX").string();
        // mkdtemp fills the pattern in place, which the writable data() of std::string allows.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    // Write permission is given back first, because one test makes the folder read-only and
    // remove_all would fail in it.
    void TearDown() override {
        ::chmod(dir_.c_str(), 0755);
        fs::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static void writeBytes(const std::string& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }
    static std::string readBytes(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        // Reads every byte, CR included; a missing file gives an empty string.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> filesInDir() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.insert(entry.path().filename().string());
        return names;
    }

    fs::path dir_;
};

std::time_t localTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // -1 lets mktime settle daylight saving itself, so the hour comes back as given.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::vector<std::string> textsOf(const DebugLog& log) {
    std::vector<std::string> texts;
    for (const DebugLine& line : log.lines()) texts.push_back(line.text);
    return texts;
}

// Kind 1 and kind 2 have their own colours; 0, 3 and -1 all give 0x000000.
TEST(DebugLineColour, KindGivesColourRef) {
    const struct {
        int kind;
        std::uint32_t colour;
    } cases[] = {{0, 0x000000}, {1, 0x0000FF}, {2, 0xFF0000}, {3, 0x000000}, {-1, 0x000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(debugLineColour(c.kind), c.colour);
    }
}

// Format is "HH:MM DD/MM/YY", each field two digits.
TEST(DebugTimeStamp, HoursMinutesDayMonthTwoDigitYear) {
    EXPECT_EQ(debugTimeStamp(localTime(2004, 11, 3, 14, 5)), "14:05 03/11/04");
    EXPECT_EQ(debugTimeStamp(localTime(2010, 1, 9, 0, 0)), "00:00 09/01/10");
}

TEST_F(DebugLogFiles, NewestLineIsOnTopWithItsKind) {
    DebugLog log(path("setup.obj"));
    log.addLine("C041003", DebugLineKind::Good);
    log.addLine("65 9b", DebugLineKind::Failed);
    log.addLine("0D 65 8E", DebugLineKind::Matched);
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "0D 65 8E");
    EXPECT_EQ(lines[0].kind, DebugLineKind::Matched);
    EXPECT_EQ(lines[1].text, "65 9b");
    EXPECT_EQ(lines[1].kind, DebugLineKind::Failed);
    EXPECT_EQ(lines[2].text, "C041003");
    EXPECT_EQ(lines[2].kind, DebugLineKind::Good);
}

TEST_F(DebugLogFiles, TheLineBeyondTwoHundredPushesOutTheOldest) {
    DebugLog log(path("setup.obj"));
    for (int i = 0; i <= 200; ++i) log.addLine("line " + std::to_string(i), DebugLineKind::Good);
    const auto texts = textsOf(log);
    ASSERT_EQ(texts.size(), DebugLog::MaxLines);
    EXPECT_EQ(texts.front(), "line 200");
    EXPECT_EQ(texts.back(), "line 1");
}

// Lines given while paused are lost, not held back for later.
TEST_F(DebugLogFiles, LinesAddedWhilePausedAreDropped) {
    DebugLog log(path("setup.obj"));
    log.addLine("before", DebugLineKind::Good);
    log.setPaused(true);
    EXPECT_TRUE(log.isPaused());
    log.addLine("while paused", DebugLineKind::Good);
    log.setPaused(false);
    log.addLine("after", DebugLineKind::Good);
    EXPECT_EQ(textsOf(log), (std::vector<std::string>{"after", "before"}));
}

TEST_F(DebugLogFiles, ClearRemovesEveryLineAndReleasesPause) {
    DebugLog log(path("setup.obj"));
    log.addLine("one", DebugLineKind::Good);
    log.addLine("two", DebugLineKind::Failed);
    log.setPaused(true);
    log.clear();
    EXPECT_FALSE(log.isPaused());
    EXPECT_TRUE(log.lines().empty());
    log.addLine("three", DebugLineKind::Good);
    EXPECT_EQ(textsOf(log), std::vector<std::string>{"three"});
}

TEST_F(DebugLogFiles, ChangesAreAnnouncedAfterTheLockIsReleased) {
    DebugLog log(path("setup.obj"));
    std::vector<std::size_t> sizesSeen;
    // The listener reads the log back, which would deadlock if it ran under the lock.
    log.setOnChange([&] { sizesSeen.push_back(log.lines().size()); });
    log.addLine("one", DebugLineKind::Good);
    log.clear();
    EXPECT_EQ(sizesSeen, (std::vector<std::size_t>{1, 0}));
}

// 4 threads of 150 lines each give 600 lines, trimmed to MaxLines. Each line's kind must be its
// thread number mod 3 (thread 3 gives kind 0), so text and kind of a line are never mixed between
// threads.
TEST_F(DebugLogFiles, LinesFromSeveralThreadsAllArriveWhole) {
    DebugLog log(path("setup.obj"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&log, t] {
            for (int i = 0; i < 150; ++i) log.addLine("thread " + std::to_string(t), t % 3);
        });
    }
    for (auto& thread : threads) thread.join();
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), DebugLog::MaxLines);
    for (const DebugLine& line : lines) {
        ASSERT_EQ(line.text.rfind("thread ", 0), 0u);
        EXPECT_EQ(line.kind, (line.text.back() - '0') % 3);
    }
}

TEST_F(DebugLogFiles, SaveWritesTopToBottomWithCrLf) {
    // The store names log.txt on its second line, so save writes there.
    writeBytes(path("setup.obj"), "09:00 01/02/03\r\n" + path("log.txt") + "\r\n");
    DebugLog log(path("setup.obj"));
    ASSERT_EQ(log.savePath(), path("log.txt"));
    log.addLine("C04100\r", DebugLineKind::Good);
    log.addLine("", DebugLineKind::Good);
    log.addLine("CONNECT\n", DebugLineKind::Matched);
    log.addLine("04 00 0a", DebugLineKind::Failed);
    ASSERT_TRUE(log.save());
    // A line feed inside a line ends with carriage return too, as a text-mode write does.
    EXPECT_EQ(readBytes(path("log.txt")), "04 00 0a\r\nCONNECT\r\n\r\n\r\nC04100\r\r\n");
    // No temporary file is left next to the saved one.
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"log.txt", "setup.obj"}));
}

// "debug.txt" is used when the store is missing or its second line is absent or empty; a relative
// name is kept as written.
TEST_F(DebugLogFiles, SavePathIsDebugTxtUnlessTheLineStoreNamesOne) {
    const struct {
        const char* name;
        const char* content;  // nullptr: no line store
        std::string expected;
    } cases[] = {
        {"no line store", nullptr, "debug.txt"},
        {"only a time stamp", "14:05 03/11/04\r\n", "debug.txt"},
        {"empty second line", "14:05 03/11/04\r\n\r\n", "debug.txt"},
        {"a path", "14:05 03/11/04\r\n/data/log one.txt\r\n", "/data/log one.txt"},
        {"a path, no line end", "14:05 03/11/04\r\nsaved.txt", "saved.txt"},
        {"line feeds only", "14:05 03/11/04\nsaved.txt\n", "saved.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path("setup.obj"));
        if (c.content) writeBytes(path("setup.obj"), c.content);
        EXPECT_EQ(DebugLog(path("setup.obj")).savePath(), c.expected);
    }
}

TEST_F(DebugLogFiles, SaveAsRecordsTimeAndPathInTheLineStore) {
    const std::time_t now = localTime(2004, 11, 3, 14, 5);
    const std::string chosen = path("chosen.txt");
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"two lines", "10:00 01/01/01\r\nold.txt\r\n", "14:05 03/11/04\r\n" + chosen + "\r\n"},
        {"one line", "10:00 01/01/01\r\n", "14:05 03/11/04\r\n" + chosen + "\r\n"},
        {"empty", "", "14:05 03/11/04\r\n" + chosen + "\r\n"},
        {"more lines are kept", "10:00 01/01/01\nold.txt\nkept\n", "14:05 03/11/04\r\n" + chosen + "\r\nkept\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("setup.obj"), c.before);
        DebugLog log(path("setup.obj"));
        log.addLine("49\r", DebugLineKind::Good);
        const auto result = log.saveAs(chosen, now);
        EXPECT_TRUE(result.written);
        EXPECT_TRUE(result.pathRecorded);
        EXPECT_EQ(readBytes(chosen), "49\r\r\n");
        EXPECT_EQ(readBytes(path("setup.obj")), c.after);
        EXPECT_EQ(log.savePath(), chosen);
        EXPECT_EQ(filesInDir(), (std::set<std::string>{"chosen.txt", "setup.obj"}));
    }
}

TEST_F(DebugLogFiles, SaveAsPathComesBackOnTheNextStart) {
    writeBytes(path("setup.obj"), "10:00 01/01/01\r\nold.txt\r\n");
    DebugLog first(path("setup.obj"));
    ASSERT_TRUE(first.saveAs(path("kept.txt"), localTime(2020, 6, 1, 8, 30)).pathRecorded);
    DebugLog next(path("setup.obj"));
    EXPECT_EQ(next.savePath(), path("kept.txt"));
    EXPECT_EQ(ReadLine(path("setup.obj"), 1), std::optional<std::string>("08:30 01/06/20"));
}

// With no store, none is created.
TEST_F(DebugLogFiles, SaveAsWithoutALineStoreWritesTheFileButRecordsNothing) {
    DebugLog log(path("setup.obj"));
    log.addLine("I\r", DebugLineKind::Good);
    const auto result = log.saveAs(path("chosen.txt"), localTime(2004, 11, 3, 14, 5));
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.pathRecorded);
    EXPECT_EQ(readBytes(path("chosen.txt")), "I\r\r\n");
    EXPECT_EQ(filesInDir(), std::set<std::string>{"chosen.txt"});
}

// A failed write changes neither the remembered path nor the store file.
TEST_F(DebugLogFiles, SaveAsThatCannotWriteKeepsTheSavePathAndLineStore) {
    const std::string store = "10:00 01/01/01\r\nold.txt\r\n";
    writeBytes(path("setup.obj"), store);
    DebugLog log(path("setup.obj"));
    const auto result = log.saveAs(path("no such dir/chosen.txt"), localTime(2004, 11, 3, 14, 5));
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.pathRecorded);
    EXPECT_EQ(log.savePath(), "old.txt");
    EXPECT_EQ(readBytes(path("setup.obj")), store);
}

// Lines count from 1; CR LF, bare LF and a last line without an end are all read. Numbers 0, below
// 0 or past the end give nothing.
TEST_F(DebugLogFiles, ReadLineGivesTheNumberedLine) {
    writeBytes(path("store"), "first\r\nsecond\nthird");
    const struct {
        int n;
        std::optional<std::string> line;
    } cases[] = {{1, "first"}, {2, "second"}, {3, "third"}, {4, std::nullopt}, {0, std::nullopt}, {-1, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(ReadLine(path("store"), c.n), c.line);
    }
    EXPECT_EQ(ReadLine(path("missing"), 1), std::nullopt);
}

// Text with a line break would split into two lines, so it is refused; a refused call leaves the
// file byte for byte. A missing file is not created.
TEST_F(DebugLogFiles, ReplaceLineRefusesWhatWouldBreakTheStore) {
    const std::string before = "a\r\nb\r\n";
    const struct {
        const char* name;
        std::string text;
        int n;
    } cases[] = {
        {"line feed in the text", "evil\npath", 2},
        {"carriage return in the text", "evil\rpath", 2},
        {"line 0", "x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(path("store"), before);
        EXPECT_FALSE(ReplaceLine(path("store"), c.text, c.n));
        EXPECT_EQ(readBytes(path("store")), before);
    }
    EXPECT_FALSE(ReplaceLine(path("missing"), "x", 1));
    EXPECT_FALSE(fs::exists(path("missing")));
}

TEST_F(DebugLogFiles, ReplaceLineBeyondTheEndFillsEmptyLines) {
    writeBytes(path("store"), "a\r\n");
    ASSERT_TRUE(ReplaceLine(path("store"), "d", 4));
    EXPECT_EQ(readBytes(path("store")), "a\r\n\r\n\r\nd\r\n");
}

TEST_F(DebugLogFiles, FailedWriteInReadOnlyDirectoryLeavesOldFileWhole) {
    const std::string old = "old log\r\n";
    writeBytes(path("setup.obj"), "10:00 01/01/01\r\n" + path("log.txt") + "\r\n");
    writeBytes(path("log.txt"), old);
    DebugLog log(path("setup.obj"));
    log.addLine("new line", DebugLineKind::Good);
    // Without write permission on the folder, no new file can be made beside log.txt.
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    // Permission bits do not hold for root; run the save as an ordinary user then.
    const bool dropped = ::geteuid() == 0;
    if (dropped) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const bool saved = log.save();
    if (dropped) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(path("log.txt")), old);
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"log.txt", "setup.obj"}));
}

TEST_F(DebugLogFiles, FailedWriteOfAFullDiskLeavesOldFileAndNoTemporary) {
    const std::string old = "old log\r\n";
    writeBytes(path("setup.obj"), "10:00 01/01/01\r\n" + path("log.txt") + "\r\n");
    writeBytes(path("log.txt"), old);
    DebugLog log(path("setup.obj"));
    for (int i = 0; i < 50; ++i) log.addLine("a line long enough to pass the limit", DebugLineKind::Good);
    // A file size limit makes the write stop part-way, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 50 lines of about 36 characters are far beyond 64 bytes.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = log.save();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(ok);
    EXPECT_EQ(readBytes(path("log.txt")), old);
    EXPECT_EQ(filesInDir(), (std::set<std::string>{"log.txt", "setup.obj"}));
}

}  // namespace
