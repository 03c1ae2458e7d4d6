/*
 * Drives SmsThread against a fake link host, a manual clock and record and pending files in the
 * SmsFolders directories. Tests write a record file and script what happens at each wait state
 * through the host's onState hook. They then run the thread and check the posted state codes, the
 * dialogs and messages the host saw, the setup shown in the link block, the log lines and the
 * files left in the delay, receipt and data folders. Requests such as Send, Poll, Refresh and Stop
 * are set on the block from inside the hook, and the thread's reaction shows in the states posted
 * after it.
 */
#include "sms_thread.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "fake_link_host.h"
#include "pending_setup.h"
#include "safe_file.h"
#include "session_data.h"
#include "sms_test_support.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

// Keeps every log line the thread writes, with its kind. The mutex guards the vector because lines
// are added from the worker thread; tests read them only after the join.
class RecordingLog : public TrafficLog {
public:
    void addLine(const std::string& text, LineKind kind) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines.emplace_back(text, kind);
    }
    std::vector<std::pair<std::string, LineKind>> lines;

private:
    std::mutex mutex_;
};

// A record whose setup block is a recognisable pattern of a single-channel
// logger with firmware 0x400, with the given marker and number.
std::vector<std::uint8_t> recordFile(std::uint8_t seed, std::uint8_t marker, unsigned number) {
    auto bytes = markedRecord(seed, marker, number);
    bytes[188 + 12 * 4 + 2] = 0x10;  // line 4 bytes 4..5: a family with firmware in line 7
    bytes[188 + 12 * 4 + 3] = 0x00;
    bytes[188 + 12 * 7 + 9] = 0x04;  // line 7 bytes 11..12: firmware 0x400
    bytes[188 + 12 * 7 + 10] = 0x00;
    return bytes;
}

// Uses the same layout as recordFile. Only bytes 2..13 of a line are stored, so other byte numbers
// land in a neighbouring line.
std::uint8_t setupByteOf(const std::vector<std::uint8_t>& record, int line, int byte) {
    return record[static_cast<std::size_t>(188 + 12 * line + byte - 2)];
}

// Owns the session, the fake host, the link block the thread works on and the pending setup built
// from the SmsFolders paths. SmsFolders is a base, so those paths are set before pending is built.
class SmsThreadRun : public ::testing::Test, protected SmsFolders {
protected:
    void SetUp() override {
        host.attach(block);
    }

    // Runs the thread's loop on a separate thread and joins it. The join returns only once a
    // scripted wait sets Stop or the thread ends by itself, so a test scripts its waits with
    // onWaits first. Afterwards the thread's final view flag is copied into pendingView, and the
    // test checks that the thread raised ThreadEnded on the way out.
    void runThread() {
        // Starting from pendingViewAtStart lets a test begin as if the pending setup had already
        // been chosen for viewing.
        std::atomic<bool> pendingViewFlag{pendingViewAtStart};
        SmsThread thread(block, pending, clock, &log, pendingViewFlag);
        std::thread worker([&thread] { thread.run(); });
        worker.join();
        pendingView = thread.pendingView();
        EXPECT_TRUE(block.requests.isSet(Request::ThreadEnded));
    }

    // Acts on the n-th state 34 (waiting) and stops at the one after the last action.
    void onWaits(std::vector<std::function<void()>> actions) {
        // Other state codes pass through untouched. With actions {a, b}, the first wait runs a,
        // the second runs b and the third sets Stop. With no actions, the first wait already stops
        // the run.
        host.onState = [this, actions](int code, int seen) {
            if (code != SmsWait) return;
            if (seen <= static_cast<int>(actions.size()))
                actions[static_cast<std::size_t>(seen - 1)]();
            else
                block.requests.set(Request::Stop);
        };
    }

    // The commands are queued under the data lock, and the lock is released before Send is raised,
    // so the thread finds the whole batch.
    void queueAndSend(std::size_t count) {
        {
            auto lock = block.lockData();
            for (std::size_t i = 0; i < count; ++i) session.commands.queueCommand("C0406");
        }
        block.requests.set(Request::Send);
    }

    // An edit of the shown setup that a load of the record file would undo.
    static constexpr std::uint8_t EditedByte = 0xAB;
    void editShownSetup() {
        auto lock = block.lockData();
        block.records[0].setByte(3, 5, EditedByte);
    }
    std::uint8_t shownByte() {
        auto lock = block.lockData();
        return block.records[0].byteAt(3, 5);
    }

    SessionData session;
    FakeLinkHost host;
    // Built from session and host, which are declared above it and so are constructed first.
    LinkBlock block{session, host};
    ManualClock clock;
    RecordingLog log;
    // Copied into the atomic flag by runThread, so tests set it before calling runThread.
    bool pendingViewAtStart = false;
    bool pendingView = false;  // the thread's flag when it ended
    PendingSetup pending{recordPath, data, prog};
};

}  // namespace

// With marker 0x20 there is no pending setup, so the load posts 31 to 34 and offers no view
// choice. Bytes 2..13 of each of the 16 shown lines come from the file, and every other byte reads
// 0x20.
TEST_F(SmsThreadRun, ABlankMarkerLoadsTheRecordWithoutADialog) {
    const auto record = recordFile(3, 0x20, 0);
    writeFileBytes(recordPath, record);
    onWaits({});
    runThread();

    EXPECT_EQ(host.states, (std::vector<int>{31, 32, 33, 34}));
    EXPECT_EQ(host.viewChoices, 0);
    EXPECT_TRUE(host.messages.empty());
    const LoggerSetup& shown = block.records[0];
    for (int line = 0; line < 16; ++line)
        for (int byte = 0; byte < 16; ++byte) {
            const bool payload = byte >= 2 && byte <= 13;
            ASSERT_EQ(shown.byteAt(line, byte), payload ? setupByteOf(record, line, byte) : 0x20)
                << line << "," << byte;
        }
    EXPECT_EQ(pending.receivedSetup().image(), shown.image());
    EXPECT_EQ(session.wide.currentChannel, setupByteOf(record, 2, 9) & 3);
    // One log line per setup line, each the hex of that record line, marked Good after a plain
    // load.
    ASSERT_EQ(log.lines.size(), 16u);
    EXPECT_EQ(log.lines[0].first, pending.record().setupLineHex(0));
    EXPECT_EQ(log.lines[0].second, LineKind::Good);
}

// A record file holds no numbers, counters or alarm number of the logger: a
// load shows none of those of the setup shown before it.
TEST_F(SmsThreadRun, ALoadKeepsNothingOfTheSetupShownBefore) {
    writeFileBytes(recordPath, recordFile(3, 0x20, 0));
    session.wide.alarmNumber = "07700900111";
    session.wide.voiceNumber = "447700900123";
    session.wide.messageCountA = 42;
    session.wide.lastError = 3;
    onWaits({});
    runThread();

    EXPECT_EQ(session.wide.alarmNumber, "");
    EXPECT_EQ(session.wide.voiceNumber, "");
    EXPECT_EQ(session.wide.messageCountA, 0);
    EXPECT_EQ(session.wide.lastError, 0);
}

// The one scripted wait sends a single command. State 35 follows, the thread loads again (31 to
// 34), and the second wait stops it.
TEST_F(SmsThreadRun, SendCreatesThePendingSetupAndLoadsAgain) {
    const auto record = recordFile(3, 0x20, 0);
    writeFileBytes(recordPath, record);
    onWaits({[this] { queueAndSend(1); }});
    runThread();

    EXPECT_EQ(host.states, (std::vector<int>{31, 32, 33, 34, 35, 31, 32, 33, 34}));
    // The record now carries marker 0x01 with 2 as its number, matching the names of the three new
    // 00002 files.
    EXPECT_EQ(readFileBytes(recordPath), withMarker(record, 0x01, 2, 0));
    EXPECT_EQ(readFileText(delay + "/00002.cmd"),
              "0\r\n+" + Telephone + "\r\n3000020106" + std::string(24, '0'));
    EXPECT_EQ(readFileText(receipt + "/00002.snd").substr(0, 19), "0\r\n00:00 00/00/00\r\n");
    EXPECT_TRUE(isRegularFile(data + "/00002.fms"));
    EXPECT_TRUE(session.commands.empty());
    EXPECT_EQ(host.viewChoices, 1) << "the reload finds the new pending number";
    // After the reload, each of the 16 lines matches the pending setup and is logged as Matched.
    int blueLines = 0;
    for (const auto& line : log.lines) blueLines += line.second == LineKind::Matched ? 1 : 0;
    EXPECT_EQ(blueLines, 16);
}

TEST_F(SmsThreadRun, OverwritingAPendingSetupAsksFirst) {
    // Runs twice, first declining and then accepting the question about overwriting pending number
    // 7. The Stop left by the earlier pass is reset, and questions and states are cleared, so each
    // pass starts alone.
    for (bool yes : {false, true}) {
        const auto record = recordFile(5, 0x01, 7);
        writeFileBytes(recordPath, record);
        writeFileText(delay + "/00007.cmd", "old");
        host.yesAnswer = yes;
        host.questions.clear();
        host.states.clear();
        block.requests.reset(Request::Stop);
        onWaits({[this] {
            editShownSetup();
            queueAndSend(2);
        }});
        runThread();

        EXPECT_EQ(host.questions,
                  std::vector<std::string>{strings::loadString(strings::OverwritePendingQuestion)});
        // Declined, nothing is loaded again: the edits stay shown, and the user is told.
        EXPECT_EQ(host.states, yes ? (std::vector<int>{31, 32, 33, 34, 35, 31, 32, 33, 34})
                                   : (std::vector<int>{31, 32, 33, 34, 35, 43, 34}))
            << yes;
        EXPECT_EQ(shownByte() == EditedByte, !yes) << yes;
        EXPECT_EQ(host.messages, yes ? std::vector<std::string>{}
                                     : std::vector<std::string>{strings::loadString(strings::PendingNotOverwritten)})
            << yes;
        host.messages.clear();
        EXPECT_EQ(readFileBytes(recordPath), record) << yes;
        // Only the pending files differ between answers. Accepting replaces the old command file
        // and writes a receipt; declining leaves the command file as it was and writes no receipt.
        EXPECT_EQ(readFileText(delay + "/00007.cmd") == "old", !yes) << yes;
        EXPECT_EQ(isRegularFile(receipt + "/00007.snd"), yes) << yes;
        {
            auto lock = block.lockData();
            // Accepting consumes the queued commands and declining leaves them queued, so they are
            // cleared before the next pass.
            EXPECT_EQ(session.commands.empty(), yes) << yes;
            session.commands.clearCommands();
        }
    }
}

TEST_F(SmsThreadRun, ViewingThePendingSetupThenSendingDeletesIt) {
    const auto record = recordFile(5, 0x01, 7);
    writeFileBytes(recordPath, record);
    // The record has marker 0x01 and number 7, all three pending files exist, and a different
    // setup sits under prog/Data. Answering yes to the view choice shows that copy instead of the
    // record.
    root.makeDir("prog/Data");
    const auto viewed = recordFile(9, 0x01, 0);
    writeFileBytes(prog + "/Data/00007.FMS", viewed);
    writeFileText(delay + "/00007.cmd", "cmd");
    writeFileText(receipt + "/00007.snd", "report");
    writeFileBytes(data + "/00007.fms", viewed);
    host.viewPendingAnswer = true;
    std::uint8_t shownByte = 0;
    // At the first wait the test notes the shown byte, then sends while the pending setup is
    // viewed. This posts 36 instead of 35.
    onWaits({[&] {
        {
            auto lock = block.lockData();
            shownByte = block.records[0].byteAt(3, 5);
        }
        block.requests.set(Request::Send);
    }});
    runThread();

    EXPECT_EQ(shownByte, setupByteOf(viewed, 3, 5));
    EXPECT_EQ(host.states, (std::vector<int>{31, 32, 33, 34, 36, 31, 32, 33, 34}));
    EXPECT_EQ(host.messages,
              std::vector<std::string>{strings::loadString(strings::DeletePendingMessage)});
    // The record gets 0x20 as its marker and in both following withMarker fields. The command,
    // receipt and data files of number 7 are removed.
    EXPECT_EQ(readFileBytes(recordPath), withMarker(record, 0x20, 0x20, 0x20));
    EXPECT_FALSE(std::filesystem::exists(delay + "/00007.cmd"));
    EXPECT_FALSE(std::filesystem::exists(receipt + "/00007.snd"));
    EXPECT_FALSE(std::filesystem::exists(data + "/00007.fms"));
    EXPECT_FALSE(pendingView);
    EXPECT_EQ(host.viewChoices, 1) << "after the delete there is nothing to choose";
}

// The view flag starts set but the answer to the view choice is no. The flag is cleared, so the
// send posts SmsCreate as the fifth state, right after 31 to 34.
TEST_F(SmsThreadRun, ChoosingTheCurrentSetupClearsTheViewFlagSoSendCreates) {
    writeFileBytes(recordPath, recordFile(5, 0x01, 7));
    pendingViewAtStart = true;
    host.viewPendingAnswer = false;
    onWaits({[this] { queueAndSend(1); }});
    runThread();
    EXPECT_EQ(host.states[4], SmsCreate);
    EXPECT_TRUE(isRegularFile(delay + "/00007.cmd"));
}

TEST_F(SmsThreadRun, PendingViewWithoutAPendingSetupCreatesAndNeverDeletesNumberZero) {
    const auto record = recordFile(3, 0x20, 0);
    writeFileBytes(recordPath, record);
    // With a blank marker there is no pending number, so a set view flag alone does not lead to a
    // delete. The send creates number 2, and this unrelated 00000.cmd stays as written.
    writeFileText(delay + "/00000.cmd", "not ours");
    pendingViewAtStart = true;  // -N
    onWaits({[this] { queueAndSend(1); }});
    runThread();
    EXPECT_EQ(host.states[4], SmsCreate);
    EXPECT_EQ(host.viewChoices, 1) << "only the reload finds a pending setup";
    EXPECT_EQ(readFileText(delay + "/00000.cmd"), "not ours");
    EXPECT_EQ(readFileBytes(recordPath), withMarker(record, 0x01, 2, 0));
}

TEST_F(SmsThreadRun, ALoadThatCannotReadItsFileSaysSo) {
    // Each case leaves recordPath unreadable in a different way: absent, three bytes long, or a
    // directory. remove_all clears whatever the previous case left there.
    const struct {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"missing", [] {}},
        {"short", [this] { writeFileBytes(recordPath, {1, 2, 3}); }},
        {"a directory", [this] { root.makeDir("rec/logger.fms"); }},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(recordPath);
        c.arrange();
        host.states.clear();
        block.requests.reset(Request::Stop);
        std::atomic<bool> flag{true};
        // Built directly instead of through runThread, so loadFailure can be read after the join.
        // The view flag starts true, and a failed load is expected to clear it.
        SmsThread thread(block, pending, clock, &log, flag);
        onWaits({});
        std::thread worker([&thread] { thread.run(); });
        worker.join();
        EXPECT_EQ(thread.loadFailure().rfind("Could not read " + recordPath + ": ", 0), 0u)
            << c.name << ": " << thread.loadFailure();
        EXPECT_FALSE(flag) << c.name;
    }
    std::filesystem::remove_all(recordPath);
    // A readable record afterwards gives an empty loadFailure.
    writeFileBytes(recordPath, recordFile(3, 0x20, 0));
    std::atomic<bool> flag{false};
    SmsThread thread(block, pending, clock, &log, flag);
    block.requests.reset(Request::Stop);
    onWaits({});
    std::thread worker([&thread] { thread.run(); });
    worker.join();
    EXPECT_EQ(thread.loadFailure(), "");
}

TEST_F(SmsThreadRun, RefusalsAndFailuresAreShownAndWriteNothing) {
    // The send can fail in four ways: eleven commands, an absent or short record, or a missing
    // receipt directory. Each case expects one message and 35, 43 and 34 after the first wait with
    // no reload. The edit must stay shown and every folder must look as before.
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::size_t commands;
        std::string message;
    } cases[] = {
        {"eleven commands", [] {}, 11, strings::loadString(strings::TooManyCommandsMessage)},
        {"record file missing", [this] { std::filesystem::remove(recordPath); }, 1,
         "Could not read " + recordPath},
        {"record file short", [this] { writeFileBytes(recordPath, {1, 2, 3}); }, 1,
         "Could not read " + recordPath},
        {"receipt directory missing", [this] { std::filesystem::remove_all(receipt); }, 1,
         "Could not write " + receipt + "/00002.snd"},
    };
    for (const auto& c : cases) {
        writeFileBytes(recordPath, recordFile(3, 0x20, 0));
        c.arrange();
        // The listing and record bytes are taken after arrange, so the case's own change is part
        // of the baseline.
        const auto before = directoryNames(root.path());
        const auto recordBefore = readFileBytes(recordPath);
        host.messages.clear();
        host.states.clear();
        block.requests.reset(Request::Stop);
        {
            auto lock = block.lockData();
            session.commands.clearCommands();
        }
        onWaits({[this, &c] {
            editShownSetup();
            queueAndSend(c.commands);
        }});
        runThread();

        ASSERT_EQ(host.messages.size(), 1u) << c.name;
        EXPECT_EQ(host.states, (std::vector<int>{31, 32, 33, 34, 35, 43, 34})) << c.name;
        EXPECT_EQ(shownByte(), EditedByte) << c.name << ": the edits stay shown";
        EXPECT_EQ(host.messages[0].rfind(c.message, 0), 0u) << c.name << ": " << host.messages[0];
        EXPECT_EQ(readFileBytes(recordPath), recordBefore) << c.name;
        EXPECT_TRUE(directoryNames(delay).empty()) << c.name;
        EXPECT_TRUE(directoryNames(data).empty()) << c.name;
        EXPECT_EQ(directoryNames(root.path()), before) << c.name;
        // Restores the receipt directory, which the last case removes.
        root.makeDir("prog/sms/receipt");
    }
}

TEST_F(SmsThreadRun, PollStaysWaitingAndRefreshLoadsAgain) {
    writeFileBytes(recordPath, recordFile(3, 0x20, 0));
    // The first wait sets Poll, which posts 34 again without loading. The second sets Refresh,
    // which loads again, and the third stops. Both requests are cleared once handled.
    onWaits({[this] { block.requests.set(Request::Poll); },
             [this] { block.requests.set(Request::Refresh); }});
    runThread();
    EXPECT_EQ(host.states, (std::vector<int>{31, 32, 33, 34, 34, 31, 32, 33, 34}));
    EXPECT_FALSE(block.requests.isSet(Request::Poll));
    EXPECT_FALSE(block.requests.isSet(Request::Refresh));
}

TEST_F(SmsThreadRun, EveryStepWaitsAThirdOfASecond) {
    writeFileBytes(recordPath, recordFile(3, 0x20, 0));
    onWaits({});
    const std::int64_t start = clock.nowMs();
    runThread();
    // Three steps, each after its pause; the stop that came with the fourth
    // post ends the pause after it at once.
    EXPECT_EQ(clock.nowMs() - start, 3 * SmsThread::StepPauseMs);
}

TEST_F(SmsThreadRun, AnInvalidMultiChannelSetupEndsTheProgram) {
    auto record = recordFile(3, 0x20, 0);
    record[188 + 12 * 4 + 2] = 23;  // multi-channel family
    record[188 + 12 * 4 + 3] = 0;   // with no channel fitted
    writeFileBytes(recordPath, record);
    onWaits({});
    runThread();
    EXPECT_EQ(host.states, (std::vector<int>{31, 32}));
    EXPECT_EQ(host.messages,
              std::vector<std::string>{strings::loadString(strings::InvalidSetupError)});
    EXPECT_EQ(host.programEnds, 1);
}

TEST_F(SmsThreadRun, StartAndStopRunTheThreadAndTheViewChoiceSetsTheFlag) {
    writeFileBytes(recordPath, recordFile(5, 0x01, 7));
    host.viewPendingAnswer = true;
    // Uses start and stop instead of run. The hook signals the first wait through one promise and
    // holds the thread there until the test fulfils the other. told makes later waits return
    // without setting Stop, so only stop() ends the thread.
    std::promise<void> waiting;
    std::promise<void> looked;
    std::shared_future<void> lookedAt = looked.get_future().share();
    std::atomic<bool> told{false};
    // The thread waits in its first post of 34 until the test has looked.
    host.onState = [&](int code, int) {
        if (code != SmsWait || told.exchange(true)) return;
        waiting.set_value();
        lookedAt.wait();
    };
    std::atomic<bool> pendingViewFlag{false};
    SmsThread thread(block, pending, clock, &log, pendingViewFlag);
    EXPECT_FALSE(thread.pendingView());
    // Setting ThreadEnded beforehand lets the test see start clear it and stop set it again.
    block.requests.set(Request::ThreadEnded);
    thread.start();
    waiting.get_future().wait();
    // The record has marker 0x01 and the host answers yes to viewing, so the flag is set by the
    // first wait.
    EXPECT_TRUE(thread.pendingView());
    EXPECT_FALSE(block.requests.isSet(Request::ThreadEnded));
    looked.set_value();
    thread.stop();
    EXPECT_TRUE(block.requests.isSet(Request::ThreadEnded));
}
