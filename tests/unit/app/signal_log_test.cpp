/*
 * Tests appendSignalLog's exact CRLF output: the header block, an ID line, a Location line, the
 * save date, the caption and an optional 10x10 sample grid. They also check that entries append to
 * existing text and that a missing folder gives a failed Write status. A final test checks how
 * absolutePath resolves relative and absolute paths.
 */
#include "signal_log.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own temporary directory. TearDown unlinks the file before rmdir, because
// rmdir only removes an empty directory.
class SignalLogFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/signal_log_testXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ + "/signalog.txt";
    }
    void TearDown() override {
        ::unlink(path_.c_str());
        ::rmdir(dir_.c_str());
    }
    // Reads in binary so the CRLF pairs are compared exactly as written.
    std::string contents() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    std::string dir_;
    std::string path_;
};

SignalLogEntry entryWithSamples() {
    SignalLogEntry e;
    e.loggerId = "AB1234";
    e.location = "Pump house";
    e.savedAt = CalendarTime::fromParts(2024, 3, 7, 9, 5, 59);
    e.caption = "Save 3s Signal Log";
    std::array<std::uint8_t, 100> samples{};
    // Values cycle 0..31 over 100 samples; for example, sample 37 is 5.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i % 32);
    e.samples = samples;
    return e;
}

// Builds ten rows, each opened by CRLF, a label and two spaces, then ten zero-padded values each
// followed by a space. For example, row 3 cell 4 is (34 % 32) = 2, written as "02 ".
std::string expectedRows() {
    const char* labels[] = {"00:00", "00:30", "01:00", "01:30", "02:00", "02:30", "03:00", "03:30", "04:00", "04:30"};
    std::string rows;
    for (int r = 0; r < 10; ++r) {
        rows += std::string("\r\n") + labels[r] + "  ";
        for (int k = 0; k < 10; ++k) {
            char cell[8];
            std::snprintf(cell, sizeof cell, "%02d ", (r * 10 + k) % 32);
            rows += cell;
        }
    }
    return rows;
}

}  // namespace

// The saved time 09:05:59 prints as 09:05, so seconds are dropped, not rounded. The ID and
// Location lines keep a space before the CRLF.
TEST_F(SignalLogFile, ShortTermRecordIsWrittenByteForByteWithCrLf) {
    ASSERT_TRUE(appendSignalLog(path_, entryWithSamples()));
    const std::string expected =
        "\r\n\r\n*****************************************\r\n"
        "ID: AB1234 \r\n"
        "Location: Pump house \r\n"
        "Date & Time Saved: 07/03/2024  09:05\r\n\r\n"
        "Save 3s Signal Log" +
        expectedRows();
    EXPECT_EQ(contents(), expected);
}

// With no samples the entry ends right at the caption, so the second entry follows it directly and
// the earlier text is kept ahead of both.
TEST_F(SignalLogFile, DailyCaptionEndsTheEntryAndEntriesAppend) {
    {
        std::ofstream old(path_, std::ios::binary);
        old << "earlier entry";
    }
    SignalLogEntry e = entryWithSamples();
    e.samples.reset();
    e.caption = "Daily Signal Log";
    ASSERT_TRUE(appendSignalLog(path_, e));
    ASSERT_TRUE(appendSignalLog(path_, e));
    const std::string one =
        "\r\n\r\n*****************************************\r\nID: AB1234 \r\nLocation: Pump house \r\n"
        "Date & Time Saved: 07/03/2024  09:05\r\n\r\nDaily Signal Log";
    EXPECT_EQ(contents(), "earlier entry" + one + one);
}

// The Data subfolder is never created, so the write fails and the failure message names the file.
TEST_F(SignalLogFile, MissingFolderIsReportedAsAFailedWrite) {
    const std::string inMissingFolder = dir_ + "/Data/signalog.txt";
    const FileStatus status = appendSignalLog(inMissingFolder, entryWithSamples());
    EXPECT_FALSE(status.ok);
    EXPECT_EQ(status.action, FileStatus::Action::Write);
    EXPECT_NE(failureMessage(status).find("signalog.txt"), std::string::npos);
}

TEST(SignalLogPath, RelativePathsAreMadeAbsoluteFromTheWorkingDirectory) {
    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // A relative default path is joined to the working directory, and an absolute path is returned
    // unchanged.
    EXPECT_EQ(absolutePath(SignalLogPath), std::string(cwd) + "/Data/signalog.txt");
    EXPECT_EQ(absolutePath("/var/log/x"), "/var/log/x");
}
