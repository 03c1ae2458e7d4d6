/*
 * Tests how Send Command turns a logger's shown records into queued commands, online and offline.
 * OnlineLogger hands over a four-record read made from one multi-channel image with distinct
 * identities, and the tests then edit those records or read them again. A ScriptedPrompter stands
 * in for the user, logging every question and giving one fixed answer. The tests check both what
 * was queued and whether the duplicate-identity warning was asked. A refused send must leave the
 * queue and the records as they were.
 */
#include "send_command.h"

#include <gtest/gtest.h>

#include "../model/image_builder.h"
#include "handed_over.h"
#include "logger_wide_settings.h"
#include "quiet_answers.h"
#include "session_data.h"

using test_image::put;
using Commands = std::vector<std::string>;

namespace {

// Records each question in order and gives the same answer to all of them. An empty questions list
// after a send shows that no warning was raised.
class ScriptedPrompter : public Prompter {
public:
    explicit ScriptedPrompter(bool answer) : answer_(answer) {}
    bool askYesNo(const std::string& question) override {
        questions.push_back(question);
        return answer_;
    }
    std::vector<std::string> questions;

private:
    bool answer_;
};

// A multi-channel logger with channels 0 and 1 (identities NW0000 and NW0001),
// and with a controller the controller record as element 3 (NW0003), handed
// over and loaded as after a read.
struct OnlineLogger : HandedOver {
    Read read;
    SessionData& session = data;
    OnlineRecords& records = block.records;

    OnlineLogger(int firmware, int controllerMode = 0) {
        LoggerSetup image = test_image::multiChannel(0x05, firmware);
        put(image, 9, 11, {0});      // no random hours to correct
        put(image, 0, 5, {1, 1, 24});  // the logger's clock date is valid
        if (controllerMode != 0) test_image::addController(image, controllerMode);
        // All four slots start from the same image and differ only in the last identity byte.
        // Identities stay unique until a test writes zeros over the last two identity bytes, which
        // makes that record repeat NW0000.
        for (int i = 0; i < 4; ++i) {
            read[static_cast<std::size_t>(i)] = image;
            put(read[static_cast<std::size_t>(i)], 1, 2, {'N', 'W', 0x00, i});
        }
        EXPECT_TRUE(handOver(read));
    }

    // Reads the logger again after its record `index` was changed by `change`.
    template <typename Change>
    void reRead(int index, Change change) {
        // The change goes into the kept read, not the shown record, and the whole read is handed
        // over again. Earlier changes made through reRead therefore stay in place.
        change(read[static_cast<std::size_t>(index)]);
        EXPECT_TRUE(handOver(read));
    }
};

}  // namespace

// The front channel is 1 in every case. Below firmware 850 no closing selection is expected, and
// from 850 a closing selection of record 1 is queued. A modem send at 850 also adds one command at
// the start and another before the closing selection.
TEST(OnlineSend, OrderFollowsTheFirmwareThresholdsAndTheConnection) {
    struct Case {
        int firmware;
        bool modem;
        Commands commands;
    } cases[] = {
        {665, false, {"C041000", "C041001", "C040A4200"}},  // two channels: selected at any firmware
        {666, false, {"C041000", "C041001", "C040A4200"}},
        {849, true, {"C041000", "C041001", "C040A4200"}},
        {850, false, {"C041000", "C041001", "C040A4200", "C041001"}},
        {850, true, {"C041C01", "C041000", "C041001", "C040A4200", "C041C00", "C041001"}},
    };
    for (const auto& c : cases) {
        OnlineLogger logger(c.firmware);
        QuietHost host;
        // The location edit on record 1 gives channel 1 a command to send, while record 0, left
        // unchanged, queues only its selection.
        logger.records[1].setLocationText("B", logger.session.wide, host);
        ScriptedPrompter prompter(true);
        OnlineSend send;
        send.modem = c.modem;
        send.frontChannel = 1;
        EXPECT_EQ(sendCommandsOnline(logger.session, logger.records, send, prompter).outcome,
                  SendOutcome::Queued);
        EXPECT_EQ(logger.session.commands.commands(), c.commands)
            << c.firmware << " modem " << c.modem;
        EXPECT_EQ(logger.session.wide.modemVariant, c.modem ? 1 : 0);
        EXPECT_TRUE(prompter.questions.empty());
    }
}

TEST(OnlineSend, ControllerCommandsFollowTheChannelsAndItsPageLeavesTheLoggerOnBlock3) {
    OnlineLogger logger(900, 1);
    ScriptedPrompter prompter(true);
    OnlineSend send;
    send.frontChannel = ControllerPage;
    ASSERT_EQ(sendCommandsOnline(logger.session, logger.records, send, prompter).outcome,
              SendOutcome::Queued);
    // The controller's record is selected after both channels and, being the front page, again at
    // the end, so the logger is left on record 3.
    EXPECT_EQ(logger.session.commands.commands(),
              (Commands{"C041000", "C041001", "C041003", "C041003"}));
    EXPECT_EQ(logger.session.wide.currentChannel, 3);
}

TEST(OnlineSend, ASetTimeQueuesTheClockPlaceholderAndKeepsTheOffset) {
    OnlineLogger logger(600);
    ScriptedPrompter prompter(true);
    OnlineSend send;
    send.clockReference = CalendarTime::fromParts(2024, 1, 2, 3, 4, 5);
    send.clockOffset = std::chrono::seconds(-3600);
    ASSERT_EQ(sendCommandsOnline(logger.session, logger.records, send, prompter).outcome,
              SendOutcome::Queued);
    // With a clock reference given, the queue opens with the clock placeholder, and both the
    // offset and the reference are kept in the logger-wide settings.
    EXPECT_EQ(logger.session.commands.commands().front(), "C0400");
    EXPECT_EQ(logger.session.wide.clockOffset, std::chrono::seconds(-3600));
    EXPECT_EQ(logger.session.wide.clockReference, send.clockReference);
}

TEST(OnlineSend, DuplicateIdentitiesAskFirstAndNoSendsNothing) {
    for (bool answer : {false, true}) {
        OnlineLogger logger(900, 1);
        // The controller repeats NW0000; the logger's clock date is invalid, so a
        // send would set its clock.
        logger.reRead(ControllerPage, [](LoggerSetup& r) { put(r, 1, 4, {0x00, 0x00}); });
        logger.reRead(0, [](LoggerSetup& r) { put(r, 0, 5, {0, 0, 0}); });
        // A leftover command is queued first. After No the queue is empty, and after Yes the clock
        // placeholder is at the front, so neither answer keeps the leftover ahead of the send.
        logger.session.commands.queueCommand("left over");
        const auto before = logger.records[0].image();
        ScriptedPrompter prompter(answer);
        const SendOutcome outcome =
            sendCommandsOnline(logger.session, logger.records, OnlineSend{}, prompter).outcome;
        ASSERT_EQ(prompter.questions.size(), 1u);
        EXPECT_EQ(prompter.questions[0].substr(0, 12), "WARNING 101:");
        if (answer) {
            EXPECT_EQ(outcome, SendOutcome::Queued);
            EXPECT_EQ(logger.session.commands.at(0), "C0400");
        } else {
            EXPECT_EQ(outcome, SendOutcome::Cancelled);
            EXPECT_TRUE(logger.session.commands.empty());
            EXPECT_EQ(logger.records[0].image(), before);
        }
    }
}

TEST(OnlineSend, IdentitiesOfChannelsTheLoggerDoesNotHaveAreNotCompared) {
    OnlineLogger logger(900);
    // Record 2 repeats NW0000, but this logger has only channels 0 and 1, so the check still
    // passes. The same repeat in record 1 makes it fail.
    logger.reRead(2, [](LoggerSetup& r) { put(r, 1, 4, {0x00, 0x00}); });
    EXPECT_TRUE(channelIdsUnique(logger.records));
    logger.reRead(1, [](LoggerSetup& r) { put(r, 1, 4, {0x00, 0x00}); });
    EXPECT_FALSE(channelIdsUnique(logger.records));
}

// Sms selects record 2, the channel the logger is set to, and Archive selects record 0.
// SmsPendingView queues only the clock command. With controllerFirst, record 3 is selected and no
// meter command is queued.
TEST(OfflineSend, ModesBuildTheirRecordsCommands) {
    struct Case {
        OfflineMode mode;
        bool controllerFirst;
        Commands commands;
    } cases[] = {
        {OfflineMode::Sms, false, {"C0400", "C041002", "C0401000000000001"}},
        {OfflineMode::Archive, false, {"C0400", "C041000", "C0401000000000001"}},
        {OfflineMode::SmsPendingView, false, {"C0400"}},
        {OfflineMode::Archive, true, {"C0400", "C041003"}},
    };
    for (const auto& c : cases) {
        HandedOver file;
        HandedOver::Read read;
        read[0] = test_image::multiChannel(0x05, 900);
        put(read[0], 2, 9, {0x06});  // the logger is set to channel 2
        put(read[0], 1, 6, {0x08});  // divisor 10: a count is 0.00001
        // The logger's clock date (line 0) is left invalid: the send sets the clock.
        ASSERT_TRUE(file.handOver(read, ShownLoad::OfflineLoad));
        LoggerSetup& record = file.block.records[0];
        // One count at divisor 10 gives the send a meter total to queue.
        ASSERT_TRUE(record.setMeterTotalText("0.00001"));
        EXPECT_EQ(sendCommandsOffline(file.data, record, c.mode, c.controllerFirst).outcome,
                  SendOutcome::Queued);
        EXPECT_EQ(file.data.commands.commands(), c.commands)
            << static_cast<int>(c.mode) << " " << c.controllerFirst;
    }
}

TEST(UnknownControllerValues, ASendThatWouldCarryOneSendsNothingAndNamesIt) {
    struct Case {
        const char* what;
        void (*edit)(LoggerSetup&);
        const char* named;  // nullptr: the send goes ahead
    } cases[] = {
        {"control on alone", [](LoggerSetup& r) { r.setControllerParam(1, 0); }, "Target(m)"},
        {"an emptied target", [](LoggerSetup& r) { r.setControllerSetpointText("  ", 2); }, nullptr},
        {"a target entered", [](LoggerSetup& r) {
             r.setControllerParam(1, 0);
             r.setControllerSetpointText("12.5", 2);
         }, nullptr},
    };
    for (const auto& c : cases) {
        // Mode 2 leaves the controller's target and limit unknown as read. Switching control on
        // with no target is refused and the target is named, while emptying the target or entering
        // one lets the send go ahead.
        OnlineLogger logger(900, 2);
        LoggerSetup& controller = logger.records[ControllerPage];
        EXPECT_FALSE(controller.controllerSetpointKnown());
        EXPECT_FALSE(controller.controllerLimitKnown());
        c.edit(controller);
        ScriptedPrompter prompter(true);
        OnlineSend send;
        send.frontChannel = ControllerPage;
        // A copy of every record, so the test can show that a refusal leaves all of them as they
        // were.
        const auto before = logger.records;
        const SendResult result = sendCommandsOnline(logger.session, logger.records, send, prompter);
        if (c.named == nullptr) {
            EXPECT_EQ(result.outcome, SendOutcome::Queued) << c.what;
            // No limit was entered in any case that goes ahead, so no command starting C0411 may
            // be queued.
            for (const auto& command : logger.session.commands.commands())
                EXPECT_NE(command.substr(0, 5), "C0411") << c.what << ": no limit was entered";
            continue;
        }
        EXPECT_EQ(result.outcome, SendOutcome::ValueUnknown) << c.what;
        EXPECT_TRUE(logger.session.commands.empty()) << c.what;
        EXPECT_TRUE(prompter.questions.empty()) << c.what;
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(logger.records[i].image(), before[i].image()) << c.what;
        EXPECT_NE(result.message().find(c.named), std::string::npos) << result.message();
    }
}

TEST(UnknownControllerValues, OfflineControllerSendRefusesLikeTheOnlineOne) {
    HandedOver file;
    HandedOver::Read read;
    read[0] = test_image::multiChannel(0x05, 900);
    test_image::addController(read[0], 1);
    put(read[0], 2, 9, {3});  // the controller's record
    ASSERT_TRUE(file.handOver(read, ShownLoad::OfflineLoad));
    LoggerSetup& record = file.block.records[0];
    // Changing controller parameter 2 while the target is unknown makes the offline send refuse
    // with ControllerTarget and queue nothing.
    record.setControllerParam(2, 0);
    const SendResult result = sendCommandsOffline(file.data, record, OfflineMode::Sms, true);
    EXPECT_EQ(result.outcome, SendOutcome::ValueUnknown);
    EXPECT_EQ(result.unknownValue, UnknownValue::ControllerTarget);
    EXPECT_TRUE(file.data.commands.empty());
}
