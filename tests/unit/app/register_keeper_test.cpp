#include "register_keeper.h"

#include <gtest/gtest.h>

#include "../model/image_builder.h"
#include "command_builders.h"
#include "handed_over.h"
#include "quiet_answers.h"
#include "sms_test_support.h"

namespace {

// How far the link got with the noted send when it is kept.
struct LinkCase {
    const char* name;
    bool takenOn;              // the link began the send and added its selection
    std::size_t acknowledged;  // commands the logger acknowledged
    bool ended;
    bool readBack;
};

// A three-channel logger read into a register of its own, one value changed
// and Send Command run, the send noted as a front end notes it.
struct KeptSend : HandedOver {
    TempDir folder;
    RegisterAddress address{RegisterEngine::Sqlite, folder / "register.sqlite", "register"};
    RegisterKeeper keeper;
    std::vector<std::string> queued;

    KeptSend() {
        Read read;
        for (auto& record : read) record = test_image::multiChannel(0x07, 900);
        EXPECT_TRUE(handOver(read));
        keeper.keepIn(address, "infra-red test", [](const std::string& told) { ADD_FAILURE() << told; });
        keeper.keepRead(block, ShownLoad::FullRead, 0);
        auto lock = block.lockData();
        QuietHost quiet;
        SettingTarget target{data, block.records.data(), 3, quiet};
        EXPECT_EQ(applySetting({"ch0.pulseDelay", "7"}, target), std::nullopt);
        GoAhead ahead;
        EXPECT_EQ(sendCommandsOnline(data, block.records, OnlineSend{}, ahead).outcome, SendOutcome::Queued);
        queued = data.commands.commands();
        keeper.noteSend(block, ShownLoad::FullRead);
    }

    // The link's part, as its send steps do it under the data lock.
    void linkSends(const LinkCase& c) {
        auto lock = block.lockData();
        if (!c.takenOn) return;
        data.commands.queueCommand(selectChannelCommand(0));
        block.sendLog.begin();
        for (std::size_t i = 0; i < c.acknowledged; ++i) {
            block.sendLog.acknowledged.push_back(data.commands.at(0));
            data.commands.dropFront(1);
        }
        if (c.ended) block.sendLog.finish(c.acknowledged == queued.size() + 1 ? SendLog::End::Finished
                                                                              : SendLog::End::LinkGone);
    }

    StoredVersion kept() {
        auto fleet = FleetRegister::open(address);
        const auto loggers = fleet->loggers();
        EXPECT_EQ(loggers.size(), 1u);
        const auto versions = fleet->versions(loggers.at(0).identity);
        EXPECT_EQ(versions.size(), 2u);
        return *fleet->version(loggers.at(0).identity, versions.back().number);
    }
};

}  // namespace

// The version of a send holds the commands as the link sent them, the
// selection it adds of its own included, and how many the logger
// acknowledged: the counts a broken send's report gives.
TEST(RegisterKeeper, ASendIsKeptWithTheCommandsTheLinkSentAndThoseAcknowledged) {
    const LinkCase cases[] = {
        {"every command acknowledged and read back", true, 0, true, true},
        {"cut after two commands", true, 2, true, false},
        {"kept while the link was still sending", true, 1, false, false},
        {"never taken on by the link", false, 0, false, false},
    };
    for (LinkCase c : cases) {
        SCOPED_TRACE(c.name);
        KeptSend send;
        ASSERT_GT(send.queued.size(), 2u);
        if (c.readBack) c.acknowledged = send.queued.size() + 1;
        send.linkSends(c);
        send.keeper.keepSend(send.block, ShownLoad::FullRead, c.readBack, 0);

        std::vector<std::string> sent = send.queued;
        if (c.takenOn) sent.push_back(selectChannelCommand(0));
        const StoredVersion version = send.kept();
        EXPECT_EQ(version.summary.kind, VersionKind::Send);
        EXPECT_EQ(version.summary.readBack, c.readBack);
        EXPECT_EQ(version.commands, sent);
        EXPECT_EQ(version.summary.commandsSent, int(sent.size()));
        EXPECT_EQ(version.summary.commandsAcknowledged, int(c.acknowledged));
    }
}
