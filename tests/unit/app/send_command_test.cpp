#include "send_command.h"

#include <gtest/gtest.h>

#include "../model/image_builder.h"
#include "decoders.h"
#include "logger_wide_settings.h"
#include "session_data.h"

using test_image::put;
using Commands = std::vector<std::string>;

namespace {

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

// The records of a decoded multi-channel logger: channels 0 and 1 (identities
// NW0000 and NW0001), and with a controller the controller record as element 3.
struct OnlineLogger {
    SessionData session;
    OnlineRecords records;

    OnlineLogger(int firmware, int controllerMode = 0) {
        LoggerSetup image = test_image::multiChannel(0x05, firmware);
        put(image, 9, 11, {0});  // no random hours to correct
        if (controllerMode != 0) test_image::addController(image, controllerMode);
        for (int i = 0; i < 4; ++i) {
            records[static_cast<std::size_t>(i)] = image;
            put(records[static_cast<std::size_t>(i)], 1, 2, {'N', 'W', 0x00, i});
        }
        EXPECT_EQ(decodeLogger(records[0], session.wide), SetupCheck::Valid);
        for (int i = 0; i < 3; ++i)
            decodeChannel(records[static_cast<std::size_t>(i)], session.wide);
        decodeController(records[ControllerPage]);
    }
};

}  // namespace

TEST(OnlineSend, OrderFollowsTheFirmwareThresholdsAndTheConnection) {
    struct Case {
        int firmware;
        bool modem;
        Commands commands;
    } cases[] = {
        {665, false, {"C040A4200"}},
        {666, false, {"C041000", "C041001", "C040A4200"}},
        {849, true, {"C041000", "C041001", "C040A4200"}},
        {850, false, {"C041000", "C041001", "C040A4200", "C041001"}},
        {850, true, {"C041C01", "C041000", "C041001", "C040A4200", "C041C00", "C041001"}},
    };
    for (const auto& c : cases) {
        OnlineLogger logger(c.firmware);
        struct NoHost : SetupHost {
            bool askYesNo(const std::string&) override { return false; }
            void pressSendCommand() override {}
        } host;
        logger.records[1].setLocationText("B", logger.session.wide, host);
        ScriptedPrompter prompter(true);
        OnlineSend send;
        send.modem = c.modem;
        send.frontChannel = 1;
        EXPECT_EQ(sendCommandsOnline(logger.session, logger.records, send, prompter),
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
    ASSERT_EQ(sendCommandsOnline(logger.session, logger.records, send, prompter),
              SendOutcome::Queued);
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
    ASSERT_EQ(sendCommandsOnline(logger.session, logger.records, send, prompter),
              SendOutcome::Queued);
    EXPECT_EQ(logger.session.commands.commands().front(), "C0400");
    EXPECT_EQ(logger.session.wide.clockOffset, std::chrono::seconds(-3600));
    EXPECT_EQ(logger.session.wide.clockReference, send.clockReference);
}

TEST(OnlineSend, DuplicateIdentitiesAskFirstAndNoSendsNothing) {
    for (bool answer : {false, true}) {
        OnlineLogger logger(900, 1);
        put(logger.records[ControllerPage], 1, 4, {0x00, 0x00});  // the controller repeats NW0000
        decodeController(logger.records[ControllerPage]);
        logger.session.wide.clockSetRequested = 1;
        logger.session.commands.queueCommand("left over");
        const auto before = logger.records[0].image();
        ScriptedPrompter prompter(answer);
        const SendOutcome outcome =
            sendCommandsOnline(logger.session, logger.records, OnlineSend{}, prompter);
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
    put(logger.records[2], 1, 4, {0x00, 0x00});
    decodeChannel(logger.records[2], logger.session.wide);
    EXPECT_TRUE(channelIdsUnique(logger.records));
    put(logger.records[1], 1, 4, {0x00, 0x00});
    decodeChannel(logger.records[1], logger.session.wide);
    EXPECT_FALSE(channelIdsUnique(logger.records));
}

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
        SessionData session;
        LoggerSetup record = test_image::multiChannel(0x05, 900);
        put(record, 2, 9, {0x06});  // the logger is set to channel 2
        put(record, 1, 6, {0x08});  // divisor 10: a count is 0.00001
        ASSERT_EQ(decodeLogger(record, session.wide), SetupCheck::Valid);
        decodeChannel(record, session.wide);
        ASSERT_TRUE(record.setMeterTotalText("0.00001"));
        session.wide.clockSetRequested = 1;
        sendCommandsOffline(session, record, c.mode, c.controllerFirst);
        EXPECT_EQ(session.commands.commands(), c.commands)
            << static_cast<int>(c.mode) << " " << c.controllerFirst;
    }
}
