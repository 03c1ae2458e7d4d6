// The register on a real SQLite file and a real PostgreSQL database: the same
// cases on both engines.
#include <gtest/gtest.h>

#include <soci/soci.h>

#include <algorithm>
#include <thread>

#include "fleet_register.h"
#include "test_registers.h"

namespace {

// A small setup: one channel record and two logger-wide values; the
// identity and meter total are the logger's own.
NewVersion readOf(const std::string& identity, const std::string& pulse, const std::string& taken = "2026-12-01T08:00:00Z") {
    NewVersion v;
    v.identity = identity;
    v.takenAt = taken;
    v.link = "infra-red /dev/ttyUSB0";
    v.login = "tester";
    v.programVersion = "0.1.0";
    v.shape = {1, 1, 0, 852};
    v.setupText = "{\"logger\":\"" + identity + "\",\"pulse\":\"" + pulse + "\"}";
    v.values = {{"ch0.loggerIdText", identity, true},
                {"ch0.meterTotal", "000123", true},
                {"ch0.pulseValue", pulse, false},
                {"alarmNumber", "07700900111", false},
                {"loggingInterval", "15 min", false}};
    return v;
}

IntendedSetup intendedOf(const std::string& pulse, const std::string& alarm = "07700900111") {
    IntendedSetup s;
    s.shape = {1, 1, 0, 852};
    s.setupText = "{\"intended\":\"" + pulse + "\"}";
    s.values = {{"ch0.loggerIdText", "XX9999", true},
                {"ch0.meterTotal", "999999", true},
                {"ch0.pulseValue", pulse, false},
                {"alarmNumber", alarm, false},
                {"loggingInterval", "15 min", false}};
    return s;
}

class FleetRegisterTest : public ::testing::TestWithParam<RegisterEngine> {
protected:
    void SetUp() override {
        store_ = TestRegister::make(GetParam());
        if (!store_->unavailable().empty()) GTEST_SKIP() << engineName(GetParam()) << ": " << store_->unavailable();
        fleet_ = FleetRegister::open(store_->address());
    }

    std::vector<std::string> differingLoggers(const std::string& group = "") {
        std::vector<std::string> ids;
        for (const auto& e : fleet_->compliance(group, "").differing) ids.push_back(e.identity);
        return ids;
    }

    std::unique_ptr<TestRegister> store_;
    std::unique_ptr<FleetRegister> fleet_;
};

TEST_P(FleetRegisterTest, ReadsBecomeNumberedVersionsOfTheirLogger) {
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0001", "1.000")), 1);
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0002", "1.000")), 1);
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0001", "2.500", "2026-12-02T09:30:00Z")), 2);

    const auto versions = fleet_->versions("NW0001");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].takenAt, "2026-12-02T09:30:00Z");
    EXPECT_EQ(versions[1].link, "infra-red /dev/ttyUSB0");
    EXPECT_EQ(versions[1].login, "tester");
    EXPECT_EQ(versions[1].kind, VersionKind::Read);

    const auto stored = fleet_->version("NW0001", 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->setupText, readOf("NW0001", "2.500").setupText);
    EXPECT_FALSE(fleet_->version("NW0001", 3));
    EXPECT_TRUE(fleet_->versions("NW0404").empty());

    const auto loggers = fleet_->loggers();
    ASSERT_EQ(loggers.size(), 2u);
    EXPECT_EQ(loggers[0].identity, "NW0001");
    EXPECT_EQ(loggers[0].versions, 2);
    EXPECT_EQ(loggers[0].lastSeen, "2026-12-02T09:30:00Z");
    EXPECT_EQ(loggers[0].lastLink, "infra-red /dev/ttyUSB0");
}

TEST_P(FleetRegisterTest, SendKeepsWhatWasSentAcknowledgedAndReadBack) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    NewVersion send = readOf("NW0001", "2.500", "2026-12-01T08:05:00Z");
    send.kind = VersionKind::Send;
    send.identityBefore = "NW0001";
    send.sentText = "{\"sent\":1}";
    send.commands = {"C04072500", "C04100"};
    send.commandsAcknowledged = 1;
    EXPECT_EQ(fleet_->storeVersion(send), 2);

    const auto stored = fleet_->version("NW0001", 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->summary.kind, VersionKind::Send);
    EXPECT_EQ(stored->sentText, "{\"sent\":1}");
    EXPECT_EQ(stored->commands, send.commands);
    EXPECT_EQ(stored->summary.commandsSent, 2);
    EXPECT_EQ(stored->summary.commandsAcknowledged, 1);
    EXPECT_TRUE(stored->summary.readBack);
}

TEST_P(FleetRegisterTest, SendThatChangesTheIdentityKeepsTheHistoryTogether) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    fleet_->storeVersion(readOf("NW0007", "1.000"));  // another logger that already goes by the new name
    NewVersion send = readOf("NW0007", "1.000", "2026-12-01T09:00:00Z");
    send.kind = VersionKind::Send;
    send.identityBefore = "NW0001";
    EXPECT_EQ(fleet_->storeVersion(send), 2);
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0007", "1.000", "2026-12-02T09:00:00Z")), 3);

    const auto versions = fleet_->versions("NW0007");
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].identity, "NW0001");
    EXPECT_EQ(versions[2].identity, "NW0007");
    EXPECT_FALSE(fleet_->knows("NW0001"));

    // The other logger's history stays whole under a name of its own.
    const auto loggers = fleet_->loggers();
    auto other = std::find_if(loggers.begin(), loggers.end(),
                              [](const LoggerSummary& l) { return l.identity.rfind("NW0007~", 0) == 0; });
    ASSERT_NE(other, loggers.end());
    EXPECT_EQ(other->versions, 1);
}

TEST_P(FleetRegisterTest, ComplianceListsExactlyTheValuesThatDifferFromTheIntendedSetup) {
    fleet_->storeVersion(readOf("NW0001", "2.500"));
    fleet_->storeVersion(readOf("NW0002", "1.000"));
    fleet_->intend("NW0001", intendedOf("1.000"));
    fleet_->intend("NW0002", intendedOf("1.000"));

    const auto report = fleet_->compliance("", "");
    ASSERT_EQ(report.differing.size(), 1u);
    const ComplianceEntry& entry = report.differing[0];
    EXPECT_EQ(entry.identity, "NW0001");
    ASSERT_EQ(entry.differences.size(), 1u);  // identity and meter total are the logger's own
    EXPECT_EQ(entry.differences[0].name, "ch0.pulseValue");
    EXPECT_EQ(entry.differences[0].read, "2.500");
    EXPECT_EQ(entry.differences[0].intended, "1.000");

    fleet_->storeVersion(readOf("NW0001", "1.000", "2026-12-03T08:00:00Z"));
    EXPECT_TRUE(fleet_->compliance("", "").differing.empty());
}

TEST_P(FleetRegisterTest, ComplianceNamesAValueTheLoggerDoesNotHoldAndAnotherShape) {
    NewVersion read = readOf("NW0001", "1.000");
    read.values.pop_back();  // no logging interval
    read.shape.channelCount = 2;
    fleet_->storeVersion(read);
    fleet_->intend("NW0001", intendedOf("1.000"));

    const auto report = fleet_->compliance("", "");
    ASSERT_EQ(report.differing.size(), 1u);
    std::vector<std::string> names;
    for (const auto& d : report.differing[0].differences) names.push_back(d.name);
    EXPECT_EQ(names, (std::vector<std::string>{"channelCount", "loggingInterval"}));
    EXPECT_FALSE(report.differing[0].differences[1].read.has_value());
}

TEST_P(FleetRegisterTest, GroupSetupAppliesToMembersUnlessALoggerHasItsOwn) {
    for (const char* id : {"NW0001", "NW0002", "NW0003"}) fleet_->storeVersion(readOf(id, "1.000"));
    fleet_->intendGroup("north", intendedOf("1.000", "07700900999"));
    fleet_->setGroup("NW0001", "north");
    fleet_->setGroup("NW0002", "north");
    fleet_->intend("NW0002", intendedOf("1.000"));  // its own setup wins over the group's

    EXPECT_EQ(differingLoggers(), std::vector<std::string>{"NW0001"});
    EXPECT_EQ(differingLoggers("north"), std::vector<std::string>{"NW0001"});
    EXPECT_TRUE(differingLoggers("south").empty());

    fleet_->setGroup("NW0001", "");
    EXPECT_TRUE(differingLoggers().empty());
    ASSERT_TRUE(fleet_->intended("NW0002"));
    EXPECT_EQ(fleet_->intended("NW0002")->setupText, intendedOf("1.000").setupText);
    EXPECT_FALSE(fleet_->intended("NW0003"));
}

TEST_P(FleetRegisterTest, OnlyAVersionThatShowsTheLoggerAnswersCompliance) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    fleet_->intend("NW0001", intendedOf("1.000"));
    NewVersion unconfirmed = readOf("NW0001", "9.999", "2026-12-05T08:00:00Z");
    unconfirmed.kind = VersionKind::Send;
    unconfirmed.readBack = false;
    fleet_->storeVersion(unconfirmed);
    NewVersion pending = readOf("NW0001", "8.888", "2026-12-06T08:00:00Z");
    pending.kind = VersionKind::Pending;
    pending.readBack = false;
    fleet_->storeVersion(pending);

    EXPECT_EQ(fleet_->versions("NW0001").size(), 3u);
    EXPECT_TRUE(differingLoggers().empty());
    EXPECT_EQ(fleet_->loggers()[0].lastSeen, "2026-12-01T08:00:00Z");
}

TEST_P(FleetRegisterTest, LoggersNotReadSinceADateAndIntendedButNeverRead) {
    fleet_->storeVersion(readOf("NW0001", "1.000", "2026-11-20T08:00:00Z"));
    fleet_->storeVersion(readOf("NW0002", "1.000", "2026-12-01T00:00:00Z"));
    fleet_->intend("NW0003", intendedOf("1.000"));

    const auto report = fleet_->compliance("", "2026-12-01");
    std::vector<std::string> stale;
    for (const auto& l : report.notReadSince) stale.push_back(l.identity);
    EXPECT_EQ(stale, (std::vector<std::string>{"NW0001", "NW0003"}));
    ASSERT_EQ(report.differing.size(), 1u);
    EXPECT_EQ(report.differing[0].identity, "NW0003");
    EXPECT_TRUE(report.differing[0].neverRead);
}

TEST_P(FleetRegisterTest, ReopenedRegisterKeepsItsVersionsAndSchema) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    fleet_.reset();
    fleet_ = FleetRegister::open(store_->address());
    EXPECT_EQ(fleet_->schemaVersion(), 1);
    EXPECT_EQ(fleet_->versions("NW0001").size(), 1u);
}

TEST_P(FleetRegisterTest, RegisterOfANewerProgramIsRefusedUnchanged) {
    fleet_->session() << "insert into register_schema(version) values(99)";
    fleet_.reset();
    try {
        FleetRegister::open(store_->address());
        FAIL() << "a register of schema 99 was opened";
    } catch (const RegisterError& e) {
        EXPECT_NE(e.message.find("newer program"), std::string::npos) << e.message;
        EXPECT_EQ(e.message.rfind("register " + store_->address().shown, 0), 0u) << e.message;
    }
}

TEST_P(FleetRegisterTest, TwoWritersAtOnceLoseNothing) {
    constexpr int PerWriter = 15;
    auto writer = [this](const std::string& pulse) {
        auto own = FleetRegister::open(store_->address());
        for (int i = 0; i < PerWriter; ++i) own->storeVersion(readOf("NW0001", pulse));
    };
    std::thread a(writer, "1.000");
    std::thread b(writer, "2.000");
    a.join();
    b.join();
    const auto versions = fleet_->versions("NW0001");
    ASSERT_EQ(versions.size(), 2u * PerWriter);
    for (std::size_t i = 0; i < versions.size(); ++i) EXPECT_EQ(versions[i].number, static_cast<int>(i) + 1);
}

TEST_P(FleetRegisterTest, FailedStoreLeavesNothingHalfWritten) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    // A table the store cannot write: the new logger's row, written first, must go as well.
    fleet_->session() << "alter table versions rename column login to login_name";
    EXPECT_THROW(fleet_->storeVersion(readOf("NW0002", "2.000")), RegisterError);
    fleet_->session() << "alter table versions rename column login_name to login";
    EXPECT_FALSE(fleet_->knows("NW0002"));
    EXPECT_EQ(fleet_->loggers().size(), 1u);
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0002", "3.000")), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, FleetRegisterTest, ::testing::Values(RegisterEngine::Sqlite, RegisterEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

}  // namespace
