/*
 * Runs OfflineRun end to end on real files in the folders SmsFolders provides, with a worker
 * thread serving the run: SmsThread over a record file with its delay and receipt folders, or
 * ViewerThread over an archive and a viewer program. Each helper builds the shared LinkBlock and
 * SessionData, starts the thread, captures standard output and error, runs one action to
 * completion and stops the thread before reading the captures. A successful run prints the setup
 * as JSON, which result parses. Failures are judged by exit status, error text, and files left
 * byte for byte as they were.
 */
#include "offline_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "archive_reader.h"
#include "fleet_register.h"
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
    // Ignoring the requested duration lets the threads' waiting loops turn over quickly, so the
    // timing checks measure how long OfflineRun itself waits rather than the steps' pauses.
    void sleepFor(std::chrono::milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// In these tests marker 0x01 stands for a record with a pending setup (pendingOnDisk selects it)
// and number 7 matches the 00007 delay and receipt files, while 0x20 with 0 is a record without
// one.
std::vector<std::uint8_t> recordFile(std::uint8_t marker, unsigned number) {
    return singleChannelRecord(marker, number);
}

// Options for an unattended run: yes answers the questions Yes, and the 20 second limit is the one
// the timing checks halve to prove a run ended early.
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

// setup is filled only for status 0, when standard output must hold one JSON document; otherwise
// it stays null.
struct RunResult {
    int status;
    std::string out;
    std::string err;
    nlohmann::json setup;
};

// runSms and runArchive each build and run one complete session and return what it printed and its
// status.
class OfflineRunTest : public ::testing::Test, protected SmsFolders {
protected:
    // `minusN`: the run was started with -N.
    RunResult runSms(const CliOptions& options, bool minusN = false, RegisterKeeper* keeper = nullptr) {
        CliHost host(options);
        SessionData session;
        LinkBlock block(session, host);
        QuickClock clock;
        PendingSetup pending(recordPath, data, prog);
        // The shared flag starts true for a run begun with -N, so the thread treats the pending
        // view as shown from the start.
        std::atomic<bool> pendingView{minusN};
        SmsThread thread(block, pending, clock, nullptr, pendingView);
        thread.start();
        // Capture starts after the thread is running, and the captures are read only after it
        // stops, so whatever either side prints during the run lands in out or err.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        // OfflineRun asks the live thread through these callbacks whether the pending view is
        // shown and whether loading failed; keeper stays null unless a test wants the register
        // updated.
        const OfflineRun::SessionState state{[&thread] { return thread.pendingView(); },
                                             [&thread] { return thread.loadFailure(); }, keeper};
        // run returns once the action finishes or fails, and only then is the thread stopped, so
        // it serves OfflineRun's requests for the whole run.
        const int status = OfflineRun(block, session, host, options, RunMode::Sms, state).run();
        thread.stop();
        return result(status);
    }

    // Same shape as runSms, but the thread reads an archive file and starts a viewer program
    // instead of writing command files.
    RunResult runArchive(const CliOptions& options, const std::string& archive, bool readOnly = false) {
        CliHost host(options);
        SessionData session;
        LinkBlock block(session, host);
        QuickClock clock;
        ArchiveReader reader(archive, data, prog);
        SpawnLauncher launcher;
        ViewerThread thread(block, reader, launcher, clock);
        // The read-only flag is set before start and also answers OfflineRun's first callback, so
        // a read-only archive run appears to OfflineRun like a run started with -N.
        thread.setReadOnly(readOnly);
        thread.start();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const OfflineRun::SessionState state{[readOnly] { return readOnly; },
                                             [&thread] { return thread.loadFailure(); }};
        const int status = OfflineRun(block, session, host, options, RunMode::Archive, state).run();
        thread.stop();
        return result(status);
    }

    static RunResult result(int status) {
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        // Only a successful run's output is parsed, so a failed run with empty or partial output
        // does not throw here.
        return {status, out, err, status == 0 ? nlohmann::json::parse(out) : nlohmann::json()};
    }
};

}  // namespace

// A read queues nothing: the delay folder must stay empty.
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
    // A set on a record without a pending setup writes byte 162 as 0x01 and byte 163 as 2, and the
    // delay and receipt files are numbered 00002 to match; the 24-character prefix spans the
    // header lines built from Telephone and that number.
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
    // DeletePending puts bytes 162 to 164 back to 0x20, the bytes set writes, removes both
    // numbered files, and must leave every other byte of the record as it was.
    record[162] = record[163] = record[164] = 0x20;
    EXPECT_EQ(readFileBytes(recordPath), record);
    EXPECT_TRUE(directoryNames(delay).empty());
    EXPECT_TRUE(directoryNames(receipt).empty());
}

TEST_F(OfflineRunTest, RefusedRunsFailAndWriteNothing) {
    // Status 6 marks a delete with nothing to delete; status 1 marks a set that cannot be applied,
    // including a set made while the pending setup is the one shown.
    const struct {
        const char* name;
        std::vector<std::uint8_t> record;
        CliOptions options;
        int status;  // nothing to do, or refused input
    } cases[] = {
        {"delete without a pending setup", recordFile(0x20, 0),
         optionsFor(CliAction::DeletePending, {}, PendingViewChoice::Pending), 6},
        {"set while the pending setup is shown", recordFile(0x01, 7),
         optionsFor(CliAction::Set, {{"alarmNumber", "1"}}, PendingViewChoice::Pending), 1},
        {"unknown setting", recordFile(0x20, 0), optionsFor(CliAction::Set, {{"nonsense", "1"}}), 1},
    };
    for (const auto& c : cases) {
        writeFileBytes(recordPath, c.record);
        const auto before = readFileBytes(recordPath);
        // Each case must leave the record untouched and no command file in the delay folder,
        // whatever its status.
        EXPECT_EQ(runSms(c.options).status, c.status) << c.name;
        EXPECT_EQ(readFileBytes(recordPath), before) << c.name;
        EXPECT_TRUE(directoryNames(delay).empty()) << c.name;
    }
}

// Without the receipt folder the report cannot be written, so the create fails with status 1, and
// the record and the delay folder must still look as they did before.
TEST_F(OfflineRunTest, ACreateThatCannotWriteFails) {
    writeFileBytes(recordPath, recordFile(0x20, 0));
    std::filesystem::remove_all(receipt);
    const auto before = readFileBytes(recordPath);
    EXPECT_EQ(runSms(optionsFor(CliAction::Set, {{"alarmNumber", "0999"}})).status, 1);
    EXPECT_EQ(readFileBytes(recordPath), before);
    EXPECT_TRUE(directoryNames(delay).empty());
}

// A create that writes nothing ends the run at once with the thread's word
// for it, not at the time limit, and the register keeps the read alone: no
// pending setup was made.
TEST_F(OfflineRunTest, ACreateThatWritesNothingFailsAtOnceAndKeepsNoPendingVersion) {
    const struct {
        const char* name;
        bool pendingOnDisk;
        bool yes;  // the overwrite question's answer
        bool receiptMissing;
        std::string told;
        int status;  // answered No, or the write failed
    } cases[] = {
        {"overwrite declined", true, false, false, "Nothing was written: the pending setup stays as it was.", 6},
        {"receipt directory missing", false, true, true, "The pending setup was not written.", 1},
    };
    for (const auto& c : cases) {
        const auto record = recordFile(c.pendingOnDisk ? 0x01 : 0x20, 7);
        writeFileBytes(recordPath, record);
        if (c.receiptMissing) std::filesystem::remove_all(receipt);
        // Each case gets its own SQLite register file named after the case, and the failure
        // callback turns any problem in keeping the register into a test failure.
        const RegisterAddress address{RegisterEngine::Sqlite, root / (std::string(c.name) + ".sqlite"), "register"};
        RegisterKeeper keeper;
        keeper.keepIn(address, "record file", [](const std::string& told) { ADD_FAILURE() << told; });
        CliOptions options = optionsFor(CliAction::Set, {{"alarmNumber", "0999"}});
        options.yes = c.yes;
        const auto started = std::chrono::steady_clock::now();
        const RunResult r = runSms(options, false, &keeper);
        // Half the 20 second limit is the bound: a run that waited for the time limit before
        // failing would exceed it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(options.timeoutSeconds / 2))
            << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_NE(r.err.find(c.told), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(readFileBytes(recordPath), record) << c.name;
        EXPECT_TRUE(directoryNames(delay).empty()) << c.name;
        // Reopening the register shows exactly one version for NW0001, of kind Read: the read was
        // kept and the failed create added none.
        const auto fleet = FleetRegister::open(address);
        const auto versions = fleet->versions("NW0001");
        ASSERT_EQ(versions.size(), 1u) << c.name;
        EXPECT_EQ(versions[0].kind, VersionKind::Read) << c.name;
        // Recreates the receipt folder a case may have removed, so every case starts from the same
        // folders.
        root.makeDir("prog/sms/receipt");
    }
}

TEST_F(OfflineRunTest, ArchiveSetStartsTheViewerWithTheChangedSettings) {
    const std::string archive = root / "LOG 1.DAT";
    writeFileBytes(archive, recordFile(0x20, 0));
    // The viewer here is a shell script that writes each argument NUL-terminated to args.tmp and
    // renames it to args.bin, so args.bin appears only once complete.
    writeFileText(prog + "/TOLMERA.EXE",
                  "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/args\"\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                  "mv \"$out.tmp\" \"$out.bin\"\n");
    ::chmod((prog + "/TOLMERA.EXE").c_str(), 0755);
    const RunResult r = runArchive(optionsFor(CliAction::Set, {{"ch0.pulseDivisor", "12345"}}), archive);
    ASSERT_EQ(r.status, 0);
    // The thread starts the viewer, which may finish after run returns, so the test polls for
    // args.bin for up to 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(prog + "/args.bin") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The settings reach the viewer as arguments: -F with the archive path, its space kept inside
    // one argument, and -P with the value 12345.
    EXPECT_EQ(readFileText(prog + "/args.bin"), "-F" + archive + '\0' + "-P12345" + '\0');
}

// With no viewer to start, the run ends at once with the thread's message,
// not at its time limit, and the archive stays as it was.
TEST_F(OfflineRunTest, ArchiveSetFailsWhenTheViewerCannotStart) {
    const std::string archive = root / "LOG.DAT";
    writeFileBytes(archive, recordFile(0x20, 0));
    const auto before = readFileBytes(archive);
    const CliOptions options = optionsFor(CliAction::Set, {{"ch0.pulseDivisor", "12345"}});
    const auto started = std::chrono::steady_clock::now();
    const RunResult r = runArchive(options, archive);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(options.timeoutSeconds / 2));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Could not start "), std::string::npos) << r.err;
    // Both the launch failure and the fact that nothing was saved must be reported, and the
    // archive bytes are compared to back up the second.
    EXPECT_NE(r.err.find("Nothing was saved."), std::string::npos) << r.err;
    EXPECT_EQ(readFileBytes(archive), before);
}

// Every refused run: exit status 1, one line on standard error that names the
// file or the reason, nothing on standard output, and every file byte for byte
// as it was.
TEST_F(OfflineRunTest, BadInputsFailWithOneLineAndChangeNothing) {
    const std::string archive = root / "LOG.DAT";
    // This viewer only creates a marker file, which is checked after all cases to show that no
    // refused run started it.
    writeFileText(prog + "/TOLMERA.EXE", "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
    ::chmod((prog + "/TOLMERA.EXE").c_str(), 0755);
    // Returns an arrange step for a case; bytes is captured by value so each case keeps its own
    // copy.
    const auto writeRecord = [this](std::vector<std::uint8_t> bytes) {
        return [this, bytes] { writeFileBytes(recordPath, bytes); };
    };
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<RunResult()> run;
        std::string message;
        int status = 1;  // refused input, unless there was nothing to do
    } cases[] = {
        {"read of a missing record file", [] {}, [this] { return runSms(optionsFor(CliAction::Read, {})); },
         "Could not read " + recordPath + ": No such file or directory"},
        {"read of a short record file", writeRecord(std::vector<std::uint8_t>(379, 0x20)),
         [this] { return runSms(optionsFor(CliAction::Read, {})); },
         "Could not read " + recordPath + ": the file has 379 bytes; a record file has exactly 380"},
        // What followed byte 380 would be lost when the record is written back.
        {"read of a long record file", writeRecord(std::vector<std::uint8_t>(5000380, 0x20)),
         [this] { return runSms(optionsFor(CliAction::Read, {})); },
         "Could not read " + recordPath + ": the file has 5000380 bytes; a record file has exactly 380"},
        {"set on a long record file", writeRecord(std::vector<std::uint8_t>(381, 0x20)),
         [this] { return runSms(optionsFor(CliAction::Set, {{"alarmNumber", "0999"}})); },
         "Could not read " + recordPath + ": the file has 381 bytes; a record file has exactly 380"},
        {"read of a record that is a directory", [this] { root.makeDir("rec/logger.fms"); },
         [this] { return runSms(optionsFor(CliAction::Read, {})); },
         "Could not read " + recordPath + ": not a regular file"},
        {"read of a record that is a FIFO", [this] { ::mkfifo(recordPath.c_str(), 0600); },
         [this] { return runSms(optionsFor(CliAction::Read, {})); },
         "Could not read " + recordPath + ": not a regular file"},
        {"set on a missing record file", [] {},
         [this] { return runSms(optionsFor(CliAction::Set, {{"alarmNumber", "0999"}})); },
         "Could not read " + recordPath},
        // The SMS thread's own message is the one line, not printed twice.
        {"set on a write-protected record file",
         [this] {
             // The record is made read-only only after it has been written, so reading it succeeds
             // and the write back is the step that is refused.
             writeFileBytes(recordPath, recordFile(0x20, 0));
             ::chmod(recordPath.c_str(), 0444);
         },
         [this] { return runSms(optionsFor(CliAction::Set, {{"alarmNumber", "0999"}})); },
         "Could not write " + recordPath + ": the file is write-protected; it was left as it is"},
        {"-N and delete without a pending setup", writeRecord(recordFile(0x20, 0)),
         [this] { return runSms(optionsFor(CliAction::DeletePending, {}, PendingViewChoice::Pending), true); },
         "no pending setup is shown", 6},
        {"read of a short archive", [&archive] { writeFileBytes(archive, std::vector<std::uint8_t>(100, 0)); },
         [this, &archive] { return runArchive(optionsFor(CliAction::Read, {}), archive); },
         "Could not read " + archive + ": the file has 100 bytes; a record file has exactly 380"},
        {"set on a read-only archive (-N)", [&archive] { writeFileBytes(archive, recordFile(0x20, 0)); },
         [this, &archive] { return runArchive(optionsFor(CliAction::Set, {{"ch0.pulseDivisor", "12345"}}), archive, true); },
         "the archive is open read-only (-N)"},
    };
    // Each case starts with no record or archive and with a foreign 00000.cmd, which must survive
    // untouched, showing that refused runs leave other files in the delay folder alone.
    for (const auto& c : cases) {
        std::filesystem::remove_all(recordPath);
        std::filesystem::remove(archive);
        writeFileText(delay + "/00000.cmd", "not ours");
        c.arrange();
        // The listing of the whole tree is taken after arranging, so any file a run adds or
        // removes anywhere shows up as a difference.
        const auto before = directoryNames(root.path());
        // Only regular files are compared: opening a FIFO would wait for a writer.
        const auto bytesOf = [](const std::string& path) {
            return std::filesystem::is_regular_file(path) ? readFileBytes(path) : std::vector<std::uint8_t>{};
        };
        const auto recordBefore = bytesOf(recordPath);
        const auto archiveBefore = bytesOf(archive);
        const RunResult r = c.run();
        EXPECT_EQ(r.status, c.status) << c.name;
        // rfind at position 0 checks that the error starts with the program name and the message,
        // and a count of one newline means exactly one line.
        EXPECT_EQ(r.err.rfind("loggerconfig-cli: " + c.message, 0), 0u) << c.name << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(directoryNames(root.path()), before) << c.name;
        EXPECT_EQ(bytesOf(recordPath), recordBefore) << c.name;
        EXPECT_EQ(bytesOf(archive), archiveBefore) << c.name;
        EXPECT_EQ(readFileText(delay + "/00000.cmd"), "not ours") << c.name;
        EXPECT_TRUE(directoryNames(receipt).empty()) << c.name;
    }
    // The viewer would be launched in the background, so the test waits 200 ms before checking
    // that the marker file was never made.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(std::filesystem::exists(prog + "/started")) << "the viewer was started";
}
