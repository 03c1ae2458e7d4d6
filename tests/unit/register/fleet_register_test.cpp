// The register on a real SQLite file and a real PostgreSQL database: the same
// cases on both engines.
#include <gtest/gtest.h>

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "fleet_register.h"
#include "register_schema.h"
#include "test_registers.h"

namespace {

// A small setup: one channel record and two logger-wide values; the
// identity and meter total are the logger's own.
NewVersion readOf(const std::string& identity, const std::string& pulse, const std::string& taken = "2026-12-01T08:00:00Z") {
    // Nothing sets kind here, yet a stored read is expected back as VersionKind::Read, so
    // NewVersion's default kind is what makes this a plain read.
    NewVersion v;
    v.identity = identity;
    v.takenAt = taken;
    v.link = "infra-red /dev/ttyUSB0";
    v.login = "tester";
    v.programVersion = "0.1.0";
    v.shape = {1, 1, 0, 852};
    // The setup text carries identity and pulse, so two reads of one logger with the same pulse
    // give identical text, and a new pulse gives different text.
    v.setupText = "{\"logger\":\"" + identity + "\",\"pulse\":\"" + pulse + "\"}";
    // The compliance cases expect only pulseValue to differ, even though intendedOf gives
    // loggerIdText and meterTotal other values. So the entries with true in the third field are
    // not compared; meterTotal also carries a true fourth field.
    v.values = {{"ch0.loggerIdText", identity, true},
                {"ch0.meterTotal", "000123", true, true},
                {"ch0.pulseValue", pulse, false},
                {"alarmNumber", "07700900111", false},
                {"loggingInterval", "15 min", false}};
    return v;
}

// loggerIdText and meterTotal are given values no read has, so any comparison of them would show
// up as a difference. The alarm parameter lets a group's setup differ from a read in one value
// only.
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

// Each test runs once per RegisterEngine, on a register made fresh for that run by
// TestRegister::make, so no test sees another's rows.
class FleetRegisterTest : public ::testing::TestWithParam<RegisterEngine> {
protected:
    void SetUp() override {
        store_ = TestRegister::make(GetParam());
        // GTEST_SKIP in SetUp stops the test body from running, so fleet_ stays null only in runs
        // that never use it.
        if (!store_->unavailable().empty()) GTEST_SKIP() << engineName(GetParam()) << ": " << store_->unavailable();
        fleet_ = FleetRegister::open(store_->address());
    }

    // An empty group asks about the whole fleet and the empty second argument sets no cut-off.
    // Identities come back in the report's own order, so callers can compare them with a vector.
    std::vector<std::string> differingLoggers(const std::string& group = "") {
        std::vector<std::string> ids;
        for (const auto& e : fleet_->compliance(group, "").differing) ids.push_back(e.identity);
        return ids;
    }

    std::unique_ptr<TestRegister> store_;
    std::unique_ptr<FleetRegister> fleet_;
};

TEST_P(FleetRegisterTest, ReadsBecomeNumberedVersionsOfTheirLogger) {
    // Version numbers count per logger: NW0002 starts at 1 even though NW0001 already holds a
    // version.
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0001", "1.000")), 1);
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0002", "1.000")), 1);
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0001", "2.500", "2026-12-02T09:30:00Z")), 2);

    const auto versions = fleet_->versions("NW0001");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].takenAt, "2026-12-02T09:30:00Z");
    EXPECT_EQ(versions[1].link, "infra-red /dev/ttyUSB0");
    EXPECT_EQ(versions[1].login, "tester");
    EXPECT_EQ(versions[1].kind, VersionKind::Read);

    // version() gives something testable as a bool. It is empty for a number past the last and for
    // an unknown logger alike.
    const auto stored = fleet_->version("NW0001", 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->setupText, readOf("NW0001", "2.500").setupText);
    EXPECT_FALSE(fleet_->version("NW0001", 3));
    EXPECT_TRUE(fleet_->versions("NW0404").empty());

    // loggers() lists NW0001 first. Its lastSeen is the later of its two reads, not the order in
    // which they were stored.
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
    // One of the two commands acknowledged. The stored summary is expected to count commandsSent
    // from the commands list, here 2.
    send.commandsAcknowledged = 1;
    EXPECT_EQ(fleet_->storeVersion(send), 2);

    const auto stored = fleet_->version("NW0001", 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->summary.kind, VersionKind::Send);
    EXPECT_EQ(stored->sentText, "{\"sent\":1}");
    EXPECT_EQ(stored->commands, send.commands);
    EXPECT_EQ(stored->summary.commandsSent, 2);
    EXPECT_EQ(stored->summary.commandsAcknowledged, 1);
    // readBack is never set on this send, yet it is stored as true, so NewVersion defaults it that
    // way.
    EXPECT_TRUE(stored->summary.readBack);
}

TEST_P(FleetRegisterTest, SendThatChangesTheIdentityKeepsTheHistoryTogether) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    // Stored before the rename, this logger holds NW0007 and must be moved aside when NW0001 takes
    // the name.
    fleet_->storeVersion(readOf("NW0007", "1.000"));  // another logger that already goes by the new name
    NewVersion send = readOf("NW0007", "1.000", "2026-12-01T09:00:00Z");
    send.kind = VersionKind::Send;
    send.identityBefore = "NW0001";
    // The send continues NW0001's numbering, giving version 2 under the new identity. The next
    // read of NW0007 therefore becomes 3, not 2 of the other logger.
    EXPECT_EQ(fleet_->storeVersion(send), 2);
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0007", "2.000", "2026-12-02T09:00:00Z")), 3);

    const auto versions = fleet_->versions("NW0007");
    ASSERT_EQ(versions.size(), 3u);
    // Each version keeps the identity it was taken under, so the renamed history still shows
    // NW0001 on its first entry.
    EXPECT_EQ(versions[0].identity, "NW0001");
    EXPECT_EQ(versions[2].identity, "NW0007");
    EXPECT_FALSE(fleet_->knows("NW0001"));

    // The other logger's history stays whole under a name of its own.
    const auto loggers = fleet_->loggers();
    // The displaced logger is found by the "NW0007~" prefix only, since the rest of its new name
    // is not fixed here.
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
    // NW0002 reads 1.000 as intended and so does not appear; only loggers that differ are listed.
    ASSERT_EQ(report.differing.size(), 1u);
    const ComplianceEntry& entry = report.differing[0];
    EXPECT_EQ(entry.identity, "NW0001");
    ASSERT_EQ(entry.differences.size(), 1u);  // identity and meter total are the logger's own
    EXPECT_EQ(entry.differences[0].name, "ch0.pulseValue");
    EXPECT_EQ(entry.differences[0].read, "2.500");
    EXPECT_EQ(entry.differences[0].intended, "1.000");

    // A later read with the intended pulse clears the entry, so compliance looks at the newest
    // version, not at any version.
    fleet_->storeVersion(readOf("NW0001", "1.000", "2026-12-03T08:00:00Z"));
    EXPECT_TRUE(fleet_->compliance("", "").differing.empty());
}

TEST_P(FleetRegisterTest, ComplianceNamesAValueTheLoggerDoesNotHoldAndAnotherShape) {
    NewVersion read = readOf("NW0001", "1.000");
    // pop_back drops the last entry, loggingInterval, so the logger does not hold a value that the
    // intended setup names.
    read.values.pop_back();  // no logging interval
    read.shape.channelCount = 2;
    fleet_->storeVersion(read);
    fleet_->intend("NW0001", intendedOf("1.000"));

    const auto report = fleet_->compliance("", "");
    ASSERT_EQ(report.differing.size(), 1u);
    std::vector<std::string> names;
    for (const auto& d : report.differing[0].differences) names.push_back(d.name);
    // The shape difference is expected before the value difference, and each is named by its field
    // or value name.
    EXPECT_EQ(names, (std::vector<std::string>{"channelCount", "loggingInterval"}));
    // differences[1] is loggingInterval; its read side is an empty optional, not an empty string,
    // because the logger holds no such value.
    EXPECT_FALSE(report.differing[0].differences[1].read.has_value());
}

TEST_P(FleetRegisterTest, GroupSetupAppliesToMembersUnlessALoggerHasItsOwn) {
    for (const char* id : {"NW0001", "NW0002", "NW0003"}) fleet_->storeVersion(readOf(id, "1.000"));
    fleet_->intendGroup("north", intendedOf("1.000", "07700900999"));
    fleet_->setGroup("NW0001", "north");
    fleet_->setGroup("NW0002", "north");
    // NW0002 is in the group but matches its own setup, so the group's differing alarm number no
    // longer applies to it.
    fleet_->intend("NW0002", intendedOf("1.000"));  // its own setup wins over the group's

    // NW0001 differs only in the alarm number, the group's 07700900999 against the 07700900111 it
    // read. NW0003 is in no group and has no setup of its own, so it is never listed.
    EXPECT_EQ(differingLoggers(), std::vector<std::string>{"NW0001"});
    EXPECT_EQ(differingLoggers("north"), std::vector<std::string>{"NW0001"});
    EXPECT_TRUE(differingLoggers("south").empty());

    // An empty group name takes NW0001 out of north, leaving it with nothing intended and so
    // nothing to differ from.
    fleet_->setGroup("NW0001", "");
    EXPECT_TRUE(differingLoggers().empty());
    // intended() returns only a logger's own setup: NW0003, with neither its own nor a group's,
    // gives nothing.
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
    // A send that was not read back does not show what the logger holds.
    fleet_->storeVersion(unconfirmed);
    NewVersion pending = readOf("NW0001", "8.888", "2026-12-06T08:00:00Z");
    pending.kind = VersionKind::Pending;
    pending.readBack = false;
    // A pending version is kept too but, like the unconfirmed send, is expected not to answer
    // compliance.
    fleet_->storeVersion(pending);

    EXPECT_EQ(fleet_->versions("NW0001").size(), 3u);
    EXPECT_TRUE(differingLoggers().empty());
    // lastSeen stays at the first read's time, since neither later version was taken from the
    // logger.
    EXPECT_EQ(fleet_->loggers()[0].lastSeen, "2026-12-01T08:00:00Z");
}

TEST_P(FleetRegisterTest, LoggersNotReadSinceADateAndIntendedButNeverRead) {
    fleet_->storeVersion(readOf("NW0001", "1.000", "2026-11-20T08:00:00Z"));
    fleet_->storeVersion(readOf("NW0002", "1.000", "2026-12-01T00:00:00Z"));
    fleet_->intend("NW0003", intendedOf("1.000"));

    // The second argument is a cut-off: loggers last read before it, or never read, are listed in
    // notReadSince.
    const auto report = fleet_->compliance("", "2026-12-01");
    std::vector<std::string> stale;
    for (const auto& l : report.notReadSince) stale.push_back(l.identity);
    // NW0002, read at midnight on the cut-off day itself, is not stale. NW0003 is listed although
    // it was never read.
    EXPECT_EQ(stale, (std::vector<std::string>{"NW0001", "NW0003"}));
    ASSERT_EQ(report.differing.size(), 1u);
    EXPECT_EQ(report.differing[0].identity, "NW0003");
    // A logger that was intended but never read also counts as differing, flagged neverRead rather
    // than given differences.
    EXPECT_TRUE(report.differing[0].neverRead);
}

TEST_P(FleetRegisterTest, ReopenedRegisterKeepsItsVersionsAndSchema) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    fleet_.reset();
    // The register is reopened from the same address, which is how the versions are shown to
    // outlive the object.
    fleet_ = FleetRegister::open(store_->address());
    EXPECT_EQ(fleet_->schemaVersion(), RegisterSchemaVersion);
    EXPECT_EQ(fleet_->versions("NW0001").size(), 1u);
}

TEST_P(FleetRegisterTest, RegisterOfANewerProgramIsRefusedUnchanged) {
    // The raw session writes a schema row with version 99 straight past the register's own checks.
    fleet_->session() << "insert into register_schema(version) values(99)";
    fleet_.reset();
    try {
        FleetRegister::open(store_->address());
        FAIL() << "a register of schema 99 was opened";
    } catch (const RegisterError& e) {
        EXPECT_NE(e.message.find("newer program"), std::string::npos) << e.message;
        // The message must begin with "register " and the address's shown form, so a user can tell
        // which register was refused.
        EXPECT_EQ(e.message.rfind("register " + store_->address().shown, 0), 0u) << e.message;
    }
}

TEST_P(FleetRegisterTest, TwoWritersAtOnceLoseNothing) {
    constexpr int PerWriter = 15;
    // Every read holds another setup, so each is a version of its own.
    auto writer = [this](const std::string& pulse) {
        // Each thread opens its own FleetRegister and so its own connection; the two share nothing
        // but the database.
        auto own = FleetRegister::open(store_->address());
        for (int i = 0; i < PerWriter; ++i) own->storeVersion(readOf("NW0001", pulse + std::to_string(i)));
    };
    std::thread a(writer, "1.00");
    std::thread b(writer, "2.00");
    a.join();
    b.join();
    const auto versions = fleet_->versions("NW0001");
    // Thirty versions numbered 1 to 30 with no gap or repeat show that the two writers never took
    // the same number.
    ASSERT_EQ(versions.size(), 2u * PerWriter);
    for (std::size_t i = 0; i < versions.size(); ++i) EXPECT_EQ(versions[i].number, static_cast<int>(i) + 1);
}

TEST_P(FleetRegisterTest, FailedStoreLeavesNothingHalfWritten) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    // A table the store cannot write: the new logger's row, written first, must go as well.
    fleet_->session() << "alter table versions rename column login to login_name";
    EXPECT_THROW(fleet_->storeVersion(readOf("NW0002", "2.000")), RegisterError);
    fleet_->session() << "alter table versions rename column login_name to login";
    // After the column is restored, NW0002 must be absent and only NW0001 listed, so the failed
    // store was undone whole.
    EXPECT_FALSE(fleet_->knows("NW0002"));
    EXPECT_EQ(fleet_->loggers().size(), 1u);
    // Version 1 here shows that nothing of the failed attempt, not even a number, was kept.
    EXPECT_EQ(fleet_->storeVersion(readOf("NW0002", "3.000")), 1);
}

// The same logger read again: the meter total (which changes on its own)
// and the setup text's clock differ, every settable value is the same.
NewVersion readAgain(const std::string& identity, const std::string& pulse, const std::string& meter,
                     const std::string& taken) {
    // values[1] is meterTotal in readOf's order, replaced with the new total while its flags are
    // kept.
    NewVersion v = readOf(identity, pulse, taken);
    v.values[1] = {"ch0.meterTotal", meter, true, true};
    v.setupText = "{\"logger\":\"" + identity + "\",\"pulse\":\"" + pulse + "\",\"meter\":\"" + meter +
                  "\",\"clock\":\"" + taken + "\"}";
    return v;
}

TEST_P(FleetRegisterTest, AReadHoldingWhatTheLastVersionHoldsIsASightingOfIt) {
    const NewVersion first = readAgain("NW0001", "1.000", "000123", "2026-12-01T08:00:00Z");
    const NewVersion again = readAgain("NW0001", "1.000", "000456", "2026-12-02T08:00:00Z");
    // keepVersion, unlike storeVersion, returns a StoreOutcome holding the number, a sighting flag
    // and a warning.
    EXPECT_EQ(fleet_->keepVersion(first).number, 1);
    const StoreOutcome sighted = fleet_->keepVersion(again);
    EXPECT_TRUE(sighted.sighting);
    EXPECT_EQ(sighted.number, 1);
    // A third read that differs again only in meter and clock is also a sighting of version 1.
    EXPECT_EQ(fleet_->keepVersion(readAgain("NW0001", "1.000", "000789", "2026-12-03T08:00:00Z")).number, 1);

    auto versions = fleet_->versions("NW0001");
    ASSERT_EQ(versions.size(), 1u);
    // The first read made the version, so the two later reads count as 2 sightings, and
    // lastSighted and lastSeen take the latest one.
    EXPECT_EQ(versions[0].sightings, 2);
    EXPECT_EQ(versions[0].lastSighted, "2026-12-03T08:00:00Z");
    EXPECT_EQ(fleet_->loggers()[0].lastSeen, "2026-12-03T08:00:00Z");

    // What changed is kept with the sighting: the version's text patched gives the read's.
    std::string changes;
    // Ordered by id, the value read is that of the earliest sighting, made by again, which the
    // comparison below relies on.
    fleet_->session() << "select changes from sightings order by id", soci::into(changes);
    // nlohmann::json::patch applies a JSON Patch, so changes must hold the operations that turn
    // the version's text into the read's.
    const auto patched = nlohmann::json::parse(fleet_->version("NW0001", 1)->setupText)
                             .patch(nlohmann::json::parse(changes));
    EXPECT_EQ(patched, nlohmann::json::parse(again.setupText));

    // A settable value that differs makes a version; going back makes another, not a sighting of the first.
    EXPECT_FALSE(fleet_->keepVersion(readAgain("NW0001", "2.500", "000790", "2026-12-04T08:00:00Z")).sighting);
    // Going back to 1.000 matches version 1 but not version 2, the last, so it becomes version 3.
    const StoreOutcome back = fleet_->keepVersion(readAgain("NW0001", "1.000", "000791", "2026-12-05T08:00:00Z"));
    EXPECT_FALSE(back.sighting);
    EXPECT_EQ(back.number, 3);
    // A send is a version even when it changed nothing.
    NewVersion send = readAgain("NW0001", "1.000", "000792", "2026-12-06T08:00:00Z");
    send.kind = VersionKind::Send;
    // storeVersion gives the send number 4 although its settable values match version 3.
    EXPECT_EQ(fleet_->storeVersion(send), 4);
}

TEST_P(FleetRegisterTest, AReadIsNoSightingOfAVersionThatDoesNotShowTheLogger) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    NewVersion pending = readOf("NW0001", "2.500", "2026-12-02T08:00:00Z");
    pending.kind = VersionKind::Pending;
    pending.readBack = false;
    // This pending version is the logger's last version when the next read arrives.
    fleet_->storeVersion(pending);
    // The logger took the pending setup: its read is a version that answers compliance.
    const StoreOutcome read = fleet_->keepVersion(readOf("NW0001", "2.500", "2026-12-03T08:00:00Z"));
    EXPECT_FALSE(read.sighting);
    EXPECT_EQ(read.number, 3);
    // With 2.500 intended, no differences show that the new read, not the pending version, now
    // answers compliance.
    fleet_->intend("NW0001", intendedOf("2.500"));
    EXPECT_TRUE(differingLoggers().empty());
}

TEST_P(FleetRegisterTest, HistoryValuesComeWithEachVersionInOneQuery) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    NewVersion wider = readOf("NW0001", "2.500", "2026-12-02T08:00:00Z");
    wider.shape.channelCount = 2;
    fleet_->storeVersion(wider);
    // versionValues returns the full values and shape of each version, not just the summaries that
    // versions() gives.
    const auto versions = fleet_->versionValues("NW0001");
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[1].summary.number, 2);
    EXPECT_EQ(versions[1].shape.channelCount, 2);
    ASSERT_EQ(versions[1].values.size(), wider.values.size());
    // Values come back in the order they were stored, so index 2 is pulseValue as in readOf.
    EXPECT_EQ(versions[1].values[2].name, "ch0.pulseValue");
    EXPECT_EQ(versions[1].values[2].value, "2.500");
}

TEST_P(FleetRegisterTest, ComplianceSaysWhatItCheckedAndNamesLoggersWithoutAnIntendedSetup) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    fleet_->storeVersion(readOf("NW0002", "2.500"));
    fleet_->storeVersion(readOf("NW0003", "1.000"));  // nothing intended for it
    fleet_->intendGroup("north", intendedOf("1.000"));
    fleet_->setGroup("NW0001", "north");
    fleet_->setGroup("NW0002", "north");
    fleet_->intend("NW0004", intendedOf("1.000"));  // intended, never read

    const auto report = fleet_->compliance("", "");
    // Four loggers are counted, including NW0004, which was only intended and never read.
    EXPECT_EQ(report.loggers, 4);
    EXPECT_EQ(report.matching, 1);
    ASSERT_EQ(report.differing.size(), 2u);
    // NW0002's pulse differs from the group's setup. NW0004 follows it, flagged neverRead.
    EXPECT_EQ(report.differing[0].identity, "NW0002");
    EXPECT_TRUE(report.differing[1].neverRead);
    // NW0003 is read but has nothing intended, so it is listed apart rather than counted as
    // matching.
    ASSERT_EQ(report.noIntended.size(), 1u);
    EXPECT_EQ(report.noIntended[0].identity, "NW0003");

    const auto north = fleet_->compliance("north", "");
    EXPECT_EQ(north.loggers, 2);
    EXPECT_EQ(north.matching, 1);
    // knowsGroup matches the name exactly, so a misspelt group is unknown.
    EXPECT_TRUE(fleet_->knowsGroup("north"));
    EXPECT_FALSE(fleet_->knowsGroup("nrth"));
}

// Many loggers share one setup: each differs in the same value, answered
// from the values kept once.
TEST_P(FleetRegisterTest, LoggersSharingASetupEachGetTheirDifferences) {
    // The group's setup is given before any logger exists or joins it.
    fleet_->intendGroup("all", intendedOf("1.000"));
    for (const char* id : {"NW0001", "NW0002", "NW0003"}) {
        fleet_->storeVersion(readOf(id, "2.500"));
        fleet_->setGroup(id, "all");
    }
    const auto report = fleet_->compliance("all", "");
    ASSERT_EQ(report.differing.size(), 3u);
    for (const auto& entry : report.differing) {
        ASSERT_EQ(entry.differences.size(), 1u) << entry.identity;
        EXPECT_EQ(entry.differences[0].read, "2.500");
    }
    int valueSets = 0;
    fleet_->session() << "select count(*) from value_sets", soci::into(valueSets);
    // One value_sets row is expected after three loggers' reads and one intended setup.
    EXPECT_EQ(valueSets, 1);
}

TEST_P(FleetRegisterTest, GroupingAnUnknownLoggerIsRefusedAndChangesAreAudited) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    // The identity has the letter O in place of a zero. It was never stored, so grouping it throws
    // and does not create it.
    EXPECT_THROW(fleet_->setGroup("NW9O01", "north"), RegisterError);
    EXPECT_FALSE(fleet_->knows("NW9O01"));

    fleet_->intend("NW0001", intendedOf("1.000"));
    fleet_->intend("NW0001", intendedOf("2.500"));
    fleet_->setGroup("NW0001", "north");
    // Setting an empty group is audited as "ungroup", not as a group change.
    fleet_->setGroup("NW0001", "");
    fleet_->deleteLogger("NW0001");
    EXPECT_FALSE(fleet_->knows("NW0001"));
    EXPECT_TRUE(fleet_->versions("NW0001").empty());
    // A second delete throws, so deleting a logger that is gone is an error, not a no-op.
    EXPECT_THROW(fleet_->deleteLogger("NW0001"), RegisterError);

    const auto audit = fleet_->audit();
    std::vector<std::string> actions;
    for (const auto& entry : audit) {
        actions.push_back(entry.action + " " + entry.subject);
        EXPECT_EQ(entry.login, fleet_->login());
        // 20 characters fits a UTC time with a four-digit year, seconds and a trailing Z, in the
        // same form as the reads' takenAt.
        EXPECT_EQ(entry.takenAt.size(), 20u) << entry.takenAt;
    }
    // The failed grouping of the unknown identity left no audit line: the list starts with the
    // first intend.
    EXPECT_EQ(actions, (std::vector<std::string>{"intend NW0001", "intend NW0001", "group NW0001", "ungroup NW0001",
                                                 "delete NW0001"}));
    EXPECT_FALSE(fleet_->login().empty());
    // The delete's detail counts the versions it removed, here the single read.
    EXPECT_EQ(audit.back().detail, "1 version");
    // The earlier intended setup can still be had by the number its line names.
    const std::string first = audit[0].detail;
    ASSERT_EQ(first.rfind("intended setup ", 0), 0u) << first;
    // "intended setup " is 15 characters long, so substr(15) leaves only the number for stoi.
    const auto earlier = fleet_->intendedByNumber(std::stoi(first.substr(15)));
    ASSERT_TRUE(earlier);
    EXPECT_EQ(earlier->setupText, intendedOf("1.000").setupText);
}

TEST_P(FleetRegisterTest, AReadOfAnotherLoggerUnderTheSameIdentityIsWarnedOf) {
    struct Case {
        const char* what;
        SetupShape shape;
        const char* link;
        const char* warned;  // nullptr: no warning
    };
    const Case cases[] = {
        {"the same logger", {1, 1, 0, 852}, "modem 01632960001", nullptr},
        {"more channels, newer firmware", {1, 3, 0, 900}, "modem 01632960001", "channels 1 -> 3, firmware 852 -> 900"},
        {"another modem number", {1, 1, 0, 852}, "modem 01632960999", "modem number 01632960001 -> 01632960999"},
        {"another port of the same logger", {1, 1, 0, 852}, "infra-red /dev/ttyUSB1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh register for each case keeps one case's versions from becoming another's last
        // version.
        auto fresh = TestRegister::make(GetParam());
        auto fleet = FleetRegister::open(fresh->address());
        NewVersion first = readOf("NW0001", "1.000");
        first.link = "modem 01632960001";
        // The first read of a logger has nothing to compare with, so it gives no warning.
        EXPECT_EQ(fleet->keepVersion(first).warning, "");
        NewVersion next = readOf("NW0001", "2.000", "2026-12-02T08:00:00Z");
        next.shape = c.shape;
        next.link = c.link;
        const std::string warning = fleet->keepVersion(next).warning;
        // Different channels and firmware, or another modem number, are warned of. A link of
        // another kind, an infra-red port, is not.
        if (!c.warned) EXPECT_EQ(warning, "");
        else EXPECT_NE(warning.find(c.warned), std::string::npos) << warning;
    }
}

TEST_P(FleetRegisterTest, ARegisterOfANewerProgramIsReadOnlyOrRefusedAsItAllows) {
    fleet_->storeVersion(readOf("NW0001", "1.000"));
    const int current = RegisterSchemaVersion, newer = RegisterSchemaVersion + 1;
    // The schema now claims a newer version that this program may read, since readable_from is the
    // current version, but may not write.
    fleet_->session() << "update register_schema set version = :v, readable_from = :r, writable_from = :w",
        soci::use(newer), soci::use(current), soci::use(newer);
    fleet_.reset();
    auto reader = FleetRegister::open(store_->address());
    EXPECT_FALSE(reader->writable());
    // readOnlyReason explains the read-only state; writable() alone gives only a bool.
    EXPECT_NE(reader->readOnlyReason().find("may read it but not write"), std::string::npos) << reader->readOnlyReason();
    EXPECT_EQ(reader->versions("NW0001").size(), 1u);
    EXPECT_THROW(reader->storeVersion(readOf("NW0001", "2.000")), RegisterError);
    EXPECT_THROW(reader->setGroup("NW0001", "north"), RegisterError);
    // The newer version number survives the open, so opening read-only did not migrate or rewrite
    // the schema row.
    EXPECT_EQ(reader->schemaVersion(), RegisterSchemaVersion + 1) << "the register was not changed";

    // The raw session still runs SQL directly; here it raises readable_from so this program may
    // not even read.
    reader->session() << "update register_schema set readable_from = :r", soci::use(newer);
    reader.reset();
    try {
        FleetRegister::open(store_->address());
        FAIL() << "a register this program may not read was opened";
    } catch (const RegisterError& e) {
        EXPECT_NE(e.message.find("may not read"), std::string::npos) << e.message;
    }
}

// A register of the first schema, with a logger read twice, an intended
// setup, a group and a logger never read: everything is kept and answers as
// before after the upgrade.
TEST_P(FleetRegisterTest, UpgradeFromTheFirstSchemaKeepsEverythingAndAnswersAsBefore) {
    auto old = TestRegister::make(GetParam());
    {
        std::unique_ptr<soci::session> sql;
        if (GetParam() == RegisterEngine::Sqlite) {
            // The folder is made first because SQLite creates a missing file but not a missing
            // folder.
            std::filesystem::create_directories(std::filesystem::path(old->address().connect).parent_path());
            sql = std::make_unique<soci::session>(*soci::factory_sqlite3(), "db=" + old->address().connect);
        } else {
            sql = std::make_unique<soci::session>(*soci::factory_postgresql(), old->address().connect);
        }
        soci::transaction transaction(*sql);
        // Builds the first schema only, so the rows below are laid out as the old program wrote
        // them.
        migrateRegister(*sql, GetParam(), 1);
        const NewVersion a1 = readOf("NW0001", "1.000"), a2 = readOf("NW0001", "2.500", "2026-12-02T08:00:00Z");
        const NewVersion b1 = readOf("NW0002", "1.000");
        const IntendedSetup intended = intendedOf("1.000");
        const std::string intendedValues =
            R"([["ch0.pulseValue","1.000"],["alarmNumber","07700900111"],["loggingInterval","15 min"]])";
        const std::string intendedDigest = valuesDigest(intended.values);
        *sql << "insert into intents(family, channel_count, controller_mode, firmware, setup_text, values_text, "
                "values_digest) values(1, 1, 0, 852, :t, :v, :d)",
            soci::use(intended.setupText), soci::use(intendedValues), soci::use(intendedDigest);
        *sql << "insert into logger_groups(name, intent_id) values('north', 1)";
        *sql << "insert into loggers(identity, group_name) values('NW0001', 'north'), ('NW0002', 'north'), "
                "('NW0003', 'north')";
        // id follows the versions' insert order and is used as each row's key for last_version_id,
        // which relies on a fresh table numbering from 1.
        int id = 0;
        for (const auto* v : {&a1, &a2, &b1}) {
            ++id;
            // Logger keys 1 and 2 rely on NW0001 and NW0002 being inserted first, in that order.
            const int logger = v->identity == "NW0001" ? 1 : 2;
            const int number = v == &a2 ? 2 : 1;
            std::string values = "[";
            for (const auto& value : v->values)
                values += std::string(values.size() > 1 ? "," : "") + "[\"" + value.name + "\",\"" + value.value + "\"]";
            values += "]";
            const std::string digest = valuesDigest(v->values);
            *sql << "insert into versions(logger_id, number, kind, identity, taken_at, link, login, program_version, "
                    "family, channel_count, controller_mode, firmware, setup_text, values_text, values_digest, "
                    "read_back, sent_text, commands, commands_sent, commands_acknowledged) values(:l, :n, 'read', :i, "
                    ":t, :li, 'tester', '0.1.0', 1, 1, 0, 852, :s, :v, :d, 1, '', '', 0, 0)",
                soci::use(logger), soci::use(number), soci::use(v->identity), soci::use(v->takenAt), soci::use(v->link),
                soci::use(v->setupText), soci::use(values), soci::use(digest);
            *sql << "update loggers set last_version_id = :v, last_seen = :t, last_link = :k where id = :l",
                soci::use(id), soci::use(v->takenAt), soci::use(v->link), soci::use(logger);
        }
        transaction.commit();
    }

    auto fleet = FleetRegister::open(old->address());
    EXPECT_EQ(fleet->schemaVersion(), RegisterSchemaVersion);
    EXPECT_TRUE(fleet->writable());
    ASSERT_EQ(fleet->versions("NW0001").size(), 2u);
    EXPECT_EQ(fleet->version("NW0001", 2)->setupText, readOf("NW0001", "2.500").setupText);
    // NW0001's latest read, 2.500, differs. NW0002 matches. NW0003 has no versions and so shows as
    // neverRead.
    const auto report = fleet->compliance("north", "");
    EXPECT_EQ(report.loggers, 3);
    EXPECT_EQ(report.matching, 1);
    ASSERT_EQ(report.differing.size(), 2u);
    EXPECT_EQ(report.differing[0].identity, "NW0001");
    ASSERT_EQ(report.differing[0].differences.size(), 1u);
    EXPECT_EQ(report.differing[0].differences[0].read, "2.500");
    EXPECT_TRUE(report.differing[1].neverRead);

    // Stores go on from where the old program left off.
    EXPECT_EQ(fleet->storeVersion(readOf("NW0001", "1.000", "2026-12-03T08:00:00Z")), 3);
    // The same settable values again are a sighting, so storeVersion returns the existing number 3
    // rather than 4.
    EXPECT_TRUE(fleet->storeVersion(readOf("NW0001", "1.000", "2026-12-04T08:00:00Z")) == 3);
    EXPECT_EQ(fleet->compliance("north", "").matching, 2);
    if (GetParam() == RegisterEngine::Sqlite) {
        int applicationId = 0;
        fleet->session() << "pragma application_id", soci::into(applicationId);
        EXPECT_EQ(applicationId, RegisterApplicationId);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FleetRegisterTest, ::testing::Values(RegisterEngine::Sqlite, RegisterEngine::Postgres),
                         [](const auto& info) { return std::string(engineName(info.param)); });

// An SQLite register file: made only when asked, readable by its owner
// alone, and another program's database given in its place is left as it was.
class SqliteRegisterFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the Xs in place, so the array must be writable and folder_ gets the
        // folder actually made.
        char folder[] = "/tmp/registerfileXXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    RegisterAddress at(const std::string& name) const {
        const std::string path = folder_ + "/" + name;
        // The same path is given for both strings of the address.
        return {RegisterEngine::Sqlite, path, path};
    }
    static std::string bytesOf(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // Reads the whole file so that a later copy can be compared byte for byte.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string folder_;
};

TEST_F(SqliteRegisterFile, ANewRegisterIsMadeOnlyWhenAskedAndOnlyItsOwnerMayReadIt) {
    const RegisterAddress missing = at("typo/register.sqlite");
    try {
        // With false the register may not be created, so a missing file is an error.
        FleetRegister::open(missing, false);
        FAIL() << "a register that does not exist was opened";
    } catch (const RegisterError& e) {
        EXPECT_NE(e.message.find("no register file"), std::string::npos) << e.message;
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/typo")) << "no folder is made for a mistyped path";

    // With umask 0022 a file created as 0666 would get 0644. Expecting 0600 shows the register
    // sets its own mode.
    const ::mode_t before = ::umask(0022);
    auto fleet = FleetRegister::open(missing, true);
    fleet->storeVersion(readOf("NW0001", "1.000"));
    ::umask(before);
    // The empty suffix checks the database file itself; "-wal" checks the write-ahead log beside
    // it.
    for (const char* file : {"", "-wal"}) {
        struct stat st {};
        ASSERT_EQ(::stat((missing.connect + file).c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << missing.connect + file;
    }
    fleet.reset();
    // Reopened without leave to create, the file now exists and keeps the stored read.
    EXPECT_EQ(FleetRegister::open(missing, false)->versions("NW0001").size(), 1u);
}

TEST_F(SqliteRegisterFile, AnotherProgramsDatabaseIsRefusedUntouched) {
    const RegisterAddress foreign = at("customers.sqlite");
    {
        soci::session sql(*soci::factory_sqlite3(), "db=" + foreign.connect);
        sql << "create table customers (name text)";
        sql << "insert into customers values ('Mill Lane')";
    }
    const std::string bytes = bytesOf(foreign.connect);
    try {
        // Leave to create does not let the register take over a database it does not recognise.
        FleetRegister::open(foreign, true);
        FAIL() << "another program's database was opened as a register";
    } catch (const RegisterError& e) {
        EXPECT_NE(e.message.find("not a register"), std::string::npos) << e.message;
    }
    // Identical bytes and no -wal file show the open neither wrote to the file nor switched its
    // journal mode.
    EXPECT_EQ(bytesOf(foreign.connect), bytes);
    EXPECT_FALSE(std::filesystem::exists(foreign.connect + "-wal"));
}

}  // namespace
