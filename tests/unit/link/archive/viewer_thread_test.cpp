/*
 * Tests the viewer thread, which loads an archive record file into the shown setup. On a Send it
 * hands the changed settings to the viewer through a ProgramLauncher, then loads the archive
 * again. RecordingLauncher keeps each argument list and returns a chosen error. The
 * ViewerThreadRun fixture gives each test a temporary directory, a session, a FakeLinkHost and a
 * LinkBlock joining them. Its onWaits scripts what happens at each idle wait of the thread, and
 * the last wait sets Stop so run returns. Tests then check the host's state codes and messages,
 * the shown record and the launches.
 */
#include "viewer_thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "archive_reader.h"
#include "fake_link_host.h"
#include "logger_wide_settings.h"
#include "program_launcher.h"
#include "session_data.h"
#include "sms_test_support.h"

namespace {

// Takes no action of its own: it stores the arguments and returns error, which is empty by default
// and then counts as a start.
class RecordingLauncher : public ProgramLauncher {
public:
    std::string launch(const std::vector<std::string>& args) override {
        launches.push_back(args);
        return error;
    }
    std::vector<std::vector<std::string>> launches;
    std::string error;
};

LoggerWideSettings intervalSettings(int startStop, int code, int fastestStartStopMs) {
    LoggerWideSettings wide;
    wide.startStopMode = startStop;
    wide.loggingIntervalCode = code;
    wide.fastestStartStopMs = fastestStartStopMs;
    return wide;
}

}  // namespace

// With start/stop mode 0, the code alone picks the entry: codes 0, 7, 5, 6, 1, 2, 3, 4 give
// entries 0..7, or 1 s up to 3600 s. With mode 8, the fastest start/stop time also matters. For
// example, code 4 at 1000 ms gives entry 12 (5 s), and code 5 at 10 ms gives entry 21 (1 s).
TEST(ViewerIntervalEntry, TheLoggingIntervalSelectsItsEntryOfTheList) {
    const struct {
        int startStop, code, fastest, entry, seconds;
    } cases[] = {
        {0, 0, 60000, 0, 1},    {0, 7, 60000, 1, 5},    {0, 5, 60000, 2, 10},
        {0, 6, 60000, 3, 30},   {0, 1, 60000, 4, 60},   {0, 2, 60000, 5, 300},
        {0, 3, 60000, 6, 900},  {0, 4, 60000, 7, 3600}, {8, 4, 1000, 12, 5},
        {8, 7, 100, 15, 60},    {8, 1, 1000, 9, 1},     {8, 5, 10, 21, 1},
    };
    for (const auto& c : cases) {
        const auto wide = intervalSettings(c.startStop, c.code, c.fastest);
        EXPECT_EQ(loggingIntervalListEntry(wide), c.entry) << c.startStop << " " << c.code;
        EXPECT_EQ(viewerIntervalSeconds(c.entry), c.seconds) << c.entry;
    }
}

// The location and identity setters of the pages, with no defaults question.
struct NoQuestions : SetupHost {
    // Answers no to every question, and pressing Send does nothing, so setting text only changes
    // the record.
    bool askYesNo(const std::string&) override { return false; }
    void pressSendCommand() override {}
};

// An untouched record gives just the program and "-F" arguments. Selecting interval 2 sets code 2,
// which in mode 0 is entry 5 and so "-M300". The identity is compared through loggerIdText(), so
// the test does not depend on how the id text is stored. The location keeps its quotes unescaped.
TEST(ViewerSettingsOfRecord, OnlyChangedSettingsAreHandedOn) {
    LoggerSetup record;
    LoggerWideSettings wide = intervalSettings(0, 0, 60000);
    EXPECT_EQ(viewerArguments("/p", "/a.DAT", viewerSettingsOf(record, wide)),
              (std::vector<std::string>{"/p/TOLMERA.EXE", "-F/a.DAT"}));

    const std::string location = "Main St \"North\"";
    NoQuestions questions;
    ASSERT_TRUE(record.setLocationText(location, wide, questions));
    ASSERT_TRUE(record.setLoggerIdText("NW1234", false));
    ASSERT_TRUE(record.setPulseDivisor(12345));
    wide.selectLoggingInterval(2);
    ASSERT_EQ(wide.loggingIntervalCode, 2);
    EXPECT_EQ(viewerArguments("/p", "/a.DAT", viewerSettingsOf(record, wide)),
              (std::vector<std::string>{"/p/TOLMERA.EXE", "-F/a.DAT", "-L" + location,
                                        "-I" + record.loggerIdText(), "-P12345", "-M300"}));
}

namespace {

class ViewerThreadRun : public ::testing::Test {
protected:
    void SetUp() override {
        prog = root.makeDir("prog dir");
        archivePath = root / "LOG 1.DAT";
        host.attach(block);
    }

    // run executes on its own std::thread and is joined. The onWaits script must therefore set
    // Stop, or the join never returns, and the thread must mark ThreadEnded as it leaves.
    void runThread(ProgramLauncher& launcher, bool readOnly = false) {
        ArchiveReader reader(archivePath, root / "data", prog);
        ViewerThread thread(block, reader, launcher, clock);
        thread.setReadOnly(readOnly);
        std::thread worker([&thread] { thread.run(); });
        worker.join();
        EXPECT_TRUE(block.requests.isSet(Request::ThreadEnded));
    }

    // Only ArchiveLaunching calls count, and seen numbers them from 1. The n-th such wait runs
    // actions[n-1], and the first wait after the list sets Stop. With an empty list, the first
    // wait stops the thread. The actions are captured by value because the callback outlives this
    // call.
    void onWaits(std::vector<std::function<void()>> actions) {
        host.onState = [this, actions](int code, int seen) {
            if (code != ArchiveLaunching) return;
            if (seen <= static_cast<int>(actions.size()))
                actions[static_cast<std::size_t>(seen - 1)]();
            else
                block.requests.set(Request::Stop);
        };
    }

    TempDir root;
    std::string prog, archivePath;
    SessionData session;
    FakeLinkHost host;
    // Declared after session and host, so both are constructed before the block that refers to
    // them.
    LinkBlock block{session, host};
    ManualClock clock;
};

}  // namespace

TEST_F(ViewerThreadRun, LoadsTheArchiveIntoTheShownSetup) {
    const auto archive = patternRecord(21);
    writeFileBytes(archivePath, archive);
    RecordingLauncher launcher;
    onWaits({});
    runThread(launcher);

    EXPECT_EQ(host.states, (std::vector<int>{37, 38, 39, 40}));
    const LoggerSetup& shown = block.records[0];
    for (int line = 0; line < LoggerSetup::LineCount; ++line)
        for (int byte = 0; byte < LoggerSetup::LineSize; ++byte) {
            const bool payload = line < 16 && byte >= 2 && byte <= 13;
            ASSERT_EQ(shown.byteAt(line, byte),
                      payload ? archive[static_cast<std::size_t>(188 + 12 * line + byte - 2)] : 0x20)
                << line << "," << byte;
        }
    EXPECT_EQ(session.wide.currentChannel, archive[188 + 12 * 2 + 7] & 3);
    EXPECT_TRUE(launcher.launches.empty());
}

// An archive holds no numbers, counters or alarm number of the logger: a
// load shows none of those of the setup shown before it.
TEST_F(ViewerThreadRun, ALoadKeepsNothingOfTheSetupShownBefore) {
    writeFileBytes(archivePath, patternRecord(21));
    session.wide.alarmNumber = "07700900111";
    session.wide.voiceNumber = "447700900123";
    session.wide.messageCountA = 42;
    session.wide.lastError = 3;
    RecordingLauncher launcher;
    onWaits({});
    runThread(launcher);

    EXPECT_EQ(session.wide.alarmNumber, "");
    EXPECT_EQ(session.wide.voiceNumber, "");
    EXPECT_EQ(session.wide.messageCountA, 0);
    EXPECT_EQ(session.wide.lastError, 0);
}

// With no file, the payload bytes read 0. Byte 0 is outside the payload, so it keeps 0x20.
TEST_F(ViewerThreadRun, AMissingArchiveShowsAnAllZeroSetup) {
    RecordingLauncher launcher;
    onWaits({});
    runThread(launcher);
    EXPECT_EQ(block.records[0].byteAt(5, 7), 0);
    EXPECT_EQ(block.records[0].byteAt(5, 0), 0x20);
}

// The first wait sets only Poll, which adds an idle state but launches nothing. The second wait
// changes the interval under the data lock and sends. That gives one launch ending "-M300" (code
// 2, mode 0), then the loading states again, and the third wait stops.
TEST_F(ViewerThreadRun, SendStartsTheViewerAndLoadsAgain) {
    writeFileBytes(archivePath, patternRecord(21));
    RecordingLauncher launcher;
    onWaits({[this] {
                 block.requests.set(Request::Poll);
             },
             [this] {
                 {
                     auto lock = block.lockData();
                     session.wide.loggingIntervalCode = 2;
                     session.wide.startStopMode = 0;
                     session.wide.loggingIntervalChanged = 1;
                 }
                 block.requests.set(Request::Send);
             }});
    runThread(launcher);

    EXPECT_EQ(host.states, (std::vector<int>{37, 38, 39, 40, 40, 41, 37, 38, 39, 40}));
    ASSERT_EQ(launcher.launches.size(), 1u);
    EXPECT_EQ(launcher.launches[0], (std::vector<std::string>{prog + "/TOLMERA.EXE",
                                                              "-F" + archivePath, "-M300"}));
    EXPECT_TRUE(host.messages.empty());
}

// The archive's logger-wide values are decoded as after a read, so a save
// followed by the reload leaves nothing changed to send again.
TEST_F(ViewerThreadRun, TheReloadAfterASaveDecodesTheLoggerAndClearsItsChanges) {
    writeFileBytes(archivePath, singleChannelRecord(0x20, 0));
    RecordingLauncher launcher;
    int firmware = 0;
    const auto send = [this] { block.requests.set(Request::Send); };
    onWaits({[this, &firmware, send] {
                 {
                     auto lock = block.lockData();
                     firmware = block.records[0].firmwareNumber(session.wide);
                     session.wide.selectLoggingInterval(5);
                 }
                 send();
             },
             send});
    runThread(launcher);
    EXPECT_EQ(firmware, 0x400);
    ASSERT_EQ(launcher.launches.size(), 2u);
    EXPECT_EQ(launcher.launches[0].size(), 3u);
    EXPECT_EQ(launcher.launches[0].back().rfind("-M", 0), 0u);
    EXPECT_EQ(launcher.launches[1], (std::vector<std::string>{prog + "/TOLMERA.EXE", "-F" + archivePath}));
}

// A viewer that cannot start saves nothing: the changes stay shown and are
// handed on again by the next Save Settings, with no reload in between.
TEST_F(ViewerThreadRun, AViewerThatCannotStartKeepsTheChanges) {
    writeFileBytes(archivePath, singleChannelRecord(0x20, 0));
    RecordingLauncher launcher;
    launcher.error = "No such file or directory";
    const auto change = [this] {
        {
            auto lock = block.lockData();
            session.wide.selectLoggingInterval(5);
        }
        block.requests.set(Request::Send);
    };
    onWaits({change, [this] { block.requests.set(Request::Send); }});
    runThread(launcher);
    ASSERT_EQ(launcher.launches.size(), 2u);
    EXPECT_EQ(launcher.launches[1], launcher.launches[0]) << "the second save hands on the same changes";
    EXPECT_EQ(launcher.launches[0].back().rfind("-M", 0), 0u);
    EXPECT_EQ(std::count(host.states.begin(), host.states.end(), ArchiveLoading), 1) << "no reload after a failure";
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_NE(host.messages[0].find("No such file or directory"), std::string::npos);
    EXPECT_NE(host.messages[0].find("Your changes are kept"), std::string::npos);
}

TEST_F(ViewerThreadRun, AReadOnlyArchiveNeverStartsTheViewer) {
    writeFileBytes(archivePath, singleChannelRecord(0x20, 0));
    RecordingLauncher launcher;
    onWaits({[this] { block.requests.set(Request::Send); }});
    // Read-only mode turns the Send into a message containing "read-only" instead of a launch.
    runThread(launcher, true);
    EXPECT_TRUE(launcher.launches.empty());
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("read-only"), std::string::npos);
}

// run is called on the test's own thread, three times over one ViewerThread, checking loadFailure
// after each run. No file gives a message starting "Could not read <path>: ". 379 bytes gives an
// exact length message, and a full record clears it.
TEST_F(ViewerThreadRun, AShortOrMissingArchiveIsAFailedLoad) {
    RecordingLauncher launcher;
    ArchiveReader reader(archivePath, root / "data", prog);
    ViewerThread thread(block, reader, launcher, clock);
    onWaits({});
    thread.run();
    EXPECT_EQ(thread.loadFailure().rfind("Could not read " + archivePath + ": ", 0), 0u) << thread.loadFailure();
    writeFileBytes(archivePath, std::vector<std::uint8_t>(379, 0));
    // Clears the Stop set by the previous run's last wait, or the next run could stop at once.
    block.requests.reset(Request::Stop);
    host.states.clear();
    thread.run();
    EXPECT_EQ(thread.loadFailure(), "Could not read " + archivePath + ": the file has 379 bytes; a record file has exactly 380");
    writeFileBytes(archivePath, singleChannelRecord(0x20, 0));
    block.requests.reset(Request::Stop);
    host.states.clear();
    thread.run();
    EXPECT_EQ(thread.loadFailure(), "");
}

// A real SpawnLauncher with nothing at the viewer path must put the start failure in one message.
TEST_F(ViewerThreadRun, AViewerThatCannotStartIsReported) {
    writeFileBytes(archivePath, patternRecord(21));
    SpawnLauncher launcher;
    onWaits({[this] { block.requests.set(Request::Send); }});
    runThread(launcher);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("Could not start " + prog + "/TOLMERA.EXE: ", 0), 0u)
        << host.messages[0];
}

TEST_F(ViewerThreadRun, TheStandInViewerGetsTheLocationAsOneArgument) {
    writeFileBytes(archivePath, patternRecord(21));
    const std::string viewer = prog + "/TOLMERA.EXE";
    writeFileText(viewer,
                  "#!/bin/sh\n"
                  "out=\"$(dirname \"$0\")/args\"\n"
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$out.tmp\"\n"
                  "mv \"$out.tmp\" \"$out.bin\"\n");
    ::chmod(viewer.c_str(), 0755);
    const std::string marker = root / "ran";
    // Only the first 24 characters are set as the location. Even so, they hold a quote, a ';' and
    // the start of a touch command.
    const std::string location = "a b\";touch " + marker + ";$(touch " + marker + ")";
    SpawnLauncher launcher;
    onWaits({[&] {
        {
            auto lock = block.lockData();
            NoQuestions questions;
            ASSERT_TRUE(block.records[0].setLocationText(location.substr(0, 24), session.wide, questions));
        }
        block.requests.set(Request::Send);
    }});
    runThread(launcher);

    // Polls up to ten seconds for the file the script renames into place. The expected text has no
    // "-M" because the interval was not changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(prog + "/args.bin") &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::string text = readFileText(prog + "/args.bin");
    const std::string expected = "-F" + archivePath + '\0' + "-L" + location.substr(0, 24) + '\0';
    EXPECT_EQ(text, expected);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// ThreadEnded is set first so the test can see start() clear it. The first ArchiveLaunching wait
// signals loaded and then blocks until the test has looked. The record is therefore read while the
// thread is parked, and stop() must then end the thread and set ThreadEnded again.
TEST_F(ViewerThreadRun, StartAndStopRunTheThread) {
    writeFileBytes(archivePath, patternRecord(21));
    RecordingLauncher launcher;
    ArchiveReader reader(archivePath, root / "data", prog);
    std::promise<void> loaded;
    std::promise<void> looked;
    std::shared_future<void> lookedAt = looked.get_future().share();
    std::atomic<bool> told{false};
    // The thread waits in its first idle post until the test has looked.
    host.onState = [&](int code, int) {
        // exchange lets only the first idle wait signal, since a promise can be set only once.
        if (code != ArchiveLaunching || told.exchange(true)) return;
        loaded.set_value();
        lookedAt.wait();
    };
    ViewerThread thread(block, reader, launcher, clock);
    block.requests.set(Request::ThreadEnded);
    thread.start();
    loaded.get_future().wait();
    EXPECT_FALSE(block.requests.isSet(Request::ThreadEnded));
    {
        auto lock = block.lockData();
        EXPECT_EQ(block.records[0].byteAt(0, 2), patternRecord(21)[188]);
    }
    looked.set_value();
    thread.stop();
    EXPECT_TRUE(block.requests.isSet(Request::ThreadEnded));
}
