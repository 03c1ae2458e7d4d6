#include "offline_run.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <thread>

#include "archive_reader.h"
#include "pending_setup.h"
#include "program_launcher.h"
#include "safe_file.h"
#include "sms_test_support.h"
#include "sms_thread.h"
#include "viewer_thread.h"

namespace {

// Real time, but every pause of a step is one millisecond.
class QuickClock : public Clock {
public:
    std::time_t now() override { return std::time(nullptr); }
    void sleepFor(std::chrono::milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// A single-channel logger "NW0001" with firmware 0x400 in the record layout.
std::vector<std::uint8_t> recordFile(std::uint8_t marker, unsigned number) {
    std::vector<std::uint8_t> bytes(380, 0);
    std::copy(Telephone.begin(), Telephone.end(), bytes.begin() + 49);
    bytes[162] = marker;
    bytes[163] = marker == 0x20 ? 0x20 : static_cast<std::uint8_t>(number & 0xFF);
    bytes[164] = marker == 0x20 ? 0x20 : static_cast<std::uint8_t>(number >> 8);
    const auto at = [&bytes](int line, int byte) -> std::uint8_t& {
        return bytes[static_cast<std::size_t>(188 + 12 * line + byte - 2)];
    };
    at(1, 2) = 'N';
    at(1, 3) = 'W';
    at(1, 5) = 0x01;
    at(4, 4) = 0x10;
    at(7, 11) = 0x04;
    return bytes;
}

CliOptions optionsFor(CliAction action, std::vector<Assignment> assignments,
                      PendingViewChoice view = PendingViewChoice::Current) {
    CliOptions options;
    options.action = action;
    options.assignments = std::move(assignments);
    options.view = view;
    options.yes = true;
    options.timeoutSeconds = 20;
    return options;
}

struct RunResult {
    int status;
    std::string out;
    nlohmann::json setup;
};

class OfflineRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        prog = root.makeDir("prog");
        data = root.makeDir("data");
        delay = root.makeDir("prog/sms/delay");
        receipt = root.makeDir("prog/sms/receipt");
        recordPath = root.makeDir("rec") + "/logger.fms";
    }

    RunResult runSms(const CliOptions& options) {
        CliHost host(options);
        SessionData session;
        LinkBlock block(session, host);
        QuickClock clock;
        PendingSetup pending(recordPath, data, prog);
        SmsThread thread(block, pending, clock, nullptr);
        thread.start();
        testing::internal::CaptureStdout();
        const int status = OfflineRun(block, session, host, options, RunMode::Sms,
                                      [&thread] { return thread.pendingView(); })
                               .run();
        thread.stop();
        return result(status, testing::internal::GetCapturedStdout());
    }

    RunResult runArchive(const CliOptions& options, const std::string& archive) {
        CliHost host(options);
        SessionData session;
        LinkBlock block(session, host);
        QuickClock clock;
        ArchiveReader reader(archive, data, prog);
        SpawnLauncher launcher;
        ViewerThread thread(block, reader, launcher, clock);
        thread.start();
        testing::internal::CaptureStdout();
        const int status =
            OfflineRun(block, session, host, options, RunMode::Archive, [] { return false; }).run();
        thread.stop();
        return result(status, testing::internal::GetCapturedStdout());
    }

    static RunResult result(int status, const std::string& out) {
        return {status, out, status == 0 ? nlohmann::json::parse(out) : nlohmann::json()};
    }

    TempDir root;
    std::string prog, data, delay, receipt, recordPath;
};

}  // namespace

TEST_F(OfflineRunTest, ReadPrintsTheRecordsSetup) {
    writeFileBytes(recordPath, recordFile(0x20, 0));
    const RunResult r = runSms(optionsFor(CliAction::Read, {}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.setup["records"][0]["loggerIdText"], "NW0001");
    EXPECT_EQ(r.setup["firmwareNumber"], 0x400);
    EXPECT_EQ(directoryNames(delay), std::vector<std::string>{});
}

TEST_F(OfflineRunTest, SetCreatesThePendingSetupWithTheChangedSettings) {
    writeFileBytes(recordPath, recordFile(0x20, 0));
    const RunResult r = runSms(optionsFor(CliAction::Set, {{"alarmNumber", "0999"}}));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(readFileBytes(recordPath)[162], 0x01);
    EXPECT_EQ(readFileBytes(recordPath)[163], 2);
    const std::string command = readFileText(delay + "/00002.cmd");
    EXPECT_EQ(command.substr(0, 24), "0\r\n+" + Telephone + "\r\n300002");
    EXPECT_NE(command.find("0F8030393939"), std::string::npos) << command;  // "0999"
    EXPECT_NE(readFileText(receipt + "/00002.snd").find("Alarm Number\r\n"), std::string::npos);
}

TEST_F(OfflineRunTest, DeletePendingRemovesTheFilesTheThreadShows) {
    auto record = recordFile(0x01, 7);
    writeFileBytes(recordPath, record);
    writeFileText(delay + "/00007.cmd", "cmd");
    writeFileText(receipt + "/00007.snd", "report");
    const RunResult r = runSms(optionsFor(CliAction::DeletePending, {}, PendingViewChoice::Pending));
    ASSERT_EQ(r.status, 0);
    record[162] = record[163] = record[164] = 0x20;
    EXPECT_EQ(readFileBytes(recordPath), record);
    EXPECT_TRUE(directoryNames(delay).empty());
    EXPECT_TRUE(directoryNames(receipt).empty());
}

TEST_F(OfflineRunTest, RefusedRunsFailAndWriteNothing) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> record;
        CliOptions options;
    } cases[] = {
        {"delete without a pending setup", recordFile(0x20, 0),
         optionsFor(CliAction::DeletePending, {}, PendingViewChoice::Pending)},
        {"set while the pending setup is shown", recordFile(0x01, 7),
         optionsFor(CliAction::Set, {{"alarmNumber", "1"}}, PendingViewChoice::Pending)},
        {"unknown setting", recordFile(0x20, 0), optionsFor(CliAction::Set, {{"nonsense", "1"}})},
    };
    for (const auto& c : cases) {
        writeFileBytes(recordPath, c.record);
        const auto before = readFileBytes(recordPath);
        EXPECT_EQ(runSms(c.options).status, 1) << c.name;
        EXPECT_EQ(readFileBytes(recordPath), before) << c.name;
        EXPECT_TRUE(directoryNames(delay).empty()) << c.name;
    }
}

TEST_F(OfflineRunTest, ACreateThatCannotWriteFails) {
    writeFileBytes(recordPath, recordFile(0x20, 0));
    std::filesystem::remove_all(receipt);
    const auto before = readFileBytes(recordPath);
    EXPECT_EQ(runSms(optionsFor(CliAction::Set, {{"alarmNumber", "0999"}})).status, 1);
    EXPECT_EQ(readFileBytes(recordPath), before);
    EXPECT_TRUE(directoryNames(delay).empty());
}

TEST_F(OfflineRunTest, ArchiveSetStartsTheViewerWithTheChangedSettings) {
    const std::string archive = root / "LOG 1.DAT";
    writeFileBytes(archive, recordFile(0x20, 0));
    writeFileText(prog + "/TOLMERA.EXE",
                  "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/args\"\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                  "mv \"$out.tmp\" \"$out.bin\"\n");
    ::chmod((prog + "/TOLMERA.EXE").c_str(), 0755);
    const RunResult r = runArchive(optionsFor(CliAction::Set, {{"ch0.pulseDivisor", "12345"}}), archive);
    ASSERT_EQ(r.status, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(prog + "/args.bin") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(readFileText(prog + "/args.bin"), "-F" + archive + '\0' + "-P12345" + '\0');
}

TEST_F(OfflineRunTest, ArchiveSetFailsWhenTheViewerCannotStart) {
    const std::string archive = root / "LOG.DAT";
    writeFileBytes(archive, recordFile(0x20, 0));
    EXPECT_EQ(runArchive(optionsFor(CliAction::Set, {{"ch0.pulseDivisor", "12345"}}), archive).status, 1);
}
