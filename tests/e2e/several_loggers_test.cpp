// One run that reads one logger after another, as a fleet worker does on its
// port: each read is shown, kept in the register and written as a setup file
// through the app core, and nothing of a logger read before may appear with
// the next one.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <fstream>
#include <memory>

#include "decoders.h"
#include "fleet_register.h"
#include "link_events.h"
#include "register_keeper.h"
#include "session.h"
#include "setup_apply.h"
#include "setup_file.h"
#include "shown_setup.h"
#include "sim_process.h"
#include "sms_test_support.h"
#include "test_host.h"
#include "two_loggers.h"

using nlohmann::json;
using namespace two_loggers;

namespace {

struct AskedQuestions : Prompter {
    bool askYesNo(const std::string& question) override {
        asked.push_back(question.substr(0, question.find(':')));
        return false;
    }
    std::vector<std::string> asked;
};

struct NoDefaultsQuestion : SetupHost {
    bool askYesNo(const std::string&) override { return false; }
    void pressSendCommand() override {}
};

class SeveralLoggersInOneRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(folder / "a.ini") << LoggerA;
        std::ofstream(folder / "b.ini") << LoggerB;
        SimProcess::Options options = simulatedLogger(folder / "a.ini");
        options.baud = SimProcess::FastLineBaud;
        options.replyDelayMs = 0;
        sim = std::make_unique<SimProcess>(options);
        ASSERT_TRUE(sim->running()) << sim->error();
        CommandLine commandLine;
        commandLine.portDevice = sim->devicePath();
        session = std::make_unique<Session>(commandLine, host, nullptr, clock);
        session->keeper().keepIn(address, "infra-red test", [](const std::string& told) { ADD_FAILURE() << told; });
        ASSERT_EQ(session->start(), Session::StartResult::Started) << session->error();
    }

    void TearDown() override {
        if (session) session->stop();
    }

    // Polls as a steady user does until a full read of `identity` was handed
    // over, then shows it and keeps it in the register as every front end does.
    bool readLogger(const std::string& identity) {
        LinkBlock& block = session->block();
        for (int polls = 0; polls < 200; ++polls) {
            block.requests.set(Request::Poll);
            const int code = host.waitForStates(++statesSeen_);
            if (code < 0) return false;
            if (linkEvent(code).event != LinkEvent::ReadDone) continue;
            {
                auto lock = block.lockData();
                if (decodeIdentity(block.records[0]) != identity) continue;
            }
            loadShownSetup(block, ShownLoad::FullRead, std::time(nullptr));
            session->keeper().keepRead(block, ShownLoad::FullRead, std::time(nullptr));
            return true;
        }
        return false;
    }

    // The setup as a setup file holds it.
    json setupFile() {
        LinkBlock& block = session->block();
        auto lock = block.lockData();
        return json::parse(
            jsonText(setupJson(shownPlaces(block, ShownLoad::FullRead), block.records[0], session->data().wide)));
    }

    json lastKeptVersion(const std::string& identity) {
        auto fleet = FleetRegister::open(address);
        const auto versions = fleet->versions(identity);
        if (versions.empty()) return json::object();
        return json::parse(fleet->version(identity, versions.back().number)->setupText);
    }

    // The questions `set` asks for the values, answered No.
    std::vector<std::string> questionsFor(const std::vector<Assignment>& values) {
        LinkBlock& block = session->block();
        auto lock = block.lockData();
        NoDefaultsQuestion defaults;
        SettingTarget target{session->data(), block.records.data(), LinkBlock::RecordCount, defaults};
        ApplyTarget shown{target, shownPlaces(block, ShownLoad::FullRead)};
        AskedQuestions prompter;
        applyChanges(nullptr, false, values, shown, prompter);
        return prompter.asked;
    }

    TempDir folder;
    RegisterAddress address{RegisterEngine::Sqlite, folder / "register.sqlite", "register"};
    std::unique_ptr<SimProcess> sim;
    TestHost host;
    SystemClock clock{SystemClock::MaxPauseDivisor};
    std::unique_ptr<Session> session;

private:
    std::size_t statesSeen_ = 0;
};

}  // namespace

TEST_F(SeveralLoggersInOneRun, TheNextLoggerShowsKeepsAndWritesNoneOfTheValuesOfTheOneBefore) {
    ASSERT_TRUE(readLogger(IdentityA));
    EXPECT_EQ(valueNotOfA(setupFile()), "");
    EXPECT_EQ(valueNotOfA(lastKeptVersion(IdentityA)), "");

    ASSERT_TRUE(sim->control("load " + (folder / "b.ini"))) << sim->error();
    ASSERT_TRUE(readLogger(IdentityB));
    const json keptB = lastKeptVersion(IdentityB);
    ASSERT_FALSE(keptB.empty());
    EXPECT_EQ(valueOfA(keptB), "");
    EXPECT_EQ(valueOfA(setupFile()), "");
    {
        LinkBlock& block = session->block();
        auto lock = block.lockData();
        EXPECT_EQ(session->data().wide.alarmNumber, "");
    }
    // With no alarm number of its own, arming B's alarm asks for one.
    EXPECT_EQ(questionsFor({{"ch0.pulseAlarmMode", "1"}}), std::vector<std::string>{"WARNING 401"});
}
