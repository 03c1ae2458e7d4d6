// The fleet register's speed on SQLite and on a private PostgreSQL server:
// storing one version, compliance over 10,000 loggers with 5 versions each,
// and one logger's history (its versions and the changes between them), each
// against a plain SELECT count(*) over the versions in the same run.
#include <soci/soci.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "fleet_register.h"
#include "fleet_views.h"
#include "setup_file.h"

namespace {

constexpr int Loggers = 10000;
constexpr int VersionsEach = 5;
constexpr int Rounds = 7;
constexpr int DifferingEvery = 100;  // one logger in a hundred differs from its intended setup

using Clock = std::chrono::steady_clock;

double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The largest setup there is (three channels, a controller and every
// optional memory block), as read from the simulated logger.
struct Setup {
    std::string text;
    SetupFile file;
};

Setup largestSetup() {
    const SetupFileRead read = readSetupFile(BENCH_SETUP_PATH);
    if (!read.file) throw std::runtime_error(read.error);
    return {read.text, *read.file};
}

NewVersion versionOf(const Setup& setup, const std::string& identity) {
    NewVersion v;
    v.identity = identity;
    v.takenAt = "2026-12-01T08:00:00Z";
    v.link = "infra-red /dev/ttyUSB0";
    v.login = "bench";
    v.programVersion = "bench";
    v.shape = {setup.file.family, setup.file.channelCount, setup.file.controllerMode, setup.file.firmwareNumber};
    v.setupText = setup.text;
    v.values = registerValues(setup.file);
    return v;
}

// The fleet, made inside the database from one stored logger: 10,000
// loggers with 5 versions each, every value of every version, one logger in
// a hundred with a last read that differs in one value.
void fillFleet(FleetRegister& fleet, const Setup& setup) {
    fleet.storeVersion(versionOf(setup, "TEMPLATE"));
    fleet.intendGroup("all", intendedSetup(setup.file, setup.text));
    soci::session& sql = fleet.session();
    soci::transaction transaction(sql);
    sql << "with recursive seq(n) as (select 1 union all select n + 1 from seq where n < " + std::to_string(Loggers) +
               ") insert into loggers(identity, group_name, last_seen, last_link) "
               "select 'NW' || n, 'all', '2026-12-01T08:00:00Z', 'infra-red /dev/ttyUSB0' from seq";
    sql << "with recursive k(n) as (select 1 union all select n + 1 from k where n < " +
               std::to_string(VersionsEach) + ") "
               "insert into versions(logger_id, number, kind, identity, taken_at, link, login, program_version, "
               "family, channel_count, controller_mode, firmware, setup_text, values_text, values_digest, read_back, "
               "sent_text, commands, commands_sent, commands_acknowledged) "
               "select l.id, k.n, t.kind, l.identity, t.taken_at, t.link, t.login, t.program_version, t.family, "
               "t.channel_count, t.controller_mode, t.firmware, t.setup_text, t.values_text, t.values_digest, "
               "t.read_back, t.sent_text, t.commands, t.commands_sent, t.commands_acknowledged "
               "from loggers l cross join k cross join versions t "
               "where t.identity = 'TEMPLATE' and l.identity like 'NW%'";
    sql << "update loggers set last_version_id = (select v.id from versions v where v.logger_id = loggers.id "
           "and v.number = " + std::to_string(VersionsEach) + ") where identity like 'NW%'";
    // The differing ones: another pulse value in the last read, and so another digest.
    sql << "update versions set values_digest = 'differs', values_text = replace(values_text, "
           "'[\"ch0.pulseValue\",\"1.000\"]', '[\"ch0.pulseValue\",\"2.500\"]') where id in "
           "(select l.last_version_id from loggers l where l.id % " + std::to_string(DifferingEvery) + " = 0)";
    transaction.commit();
}

// The history as the front end shows it: the versions, then each stored
// setup against the one before.
std::size_t history(FleetRegister& fleet, const std::string& identity) {
    std::size_t lines = 0;
    std::string before;
    for (const auto& v : fleet.versions(identity)) {
        const auto stored = fleet.version(identity, v.number);
        if (!before.empty()) lines += versionChanges(before, stored->setupText).size();
        before = stored->setupText;
    }
    return lines;
}

void measure(const char* engine, const RegisterAddress& address) {
    auto fleet = FleetRegister::open(address);
    const Setup setup = largestSetup();
    int n = 0;
    const double store = medianMs(Rounds, [&] { fleet->storeVersion(versionOf(setup, "STORE" + std::to_string(n++))); });
    const auto filling = Clock::now();
    fillFleet(*fleet, setup);
    const double filled = std::chrono::duration<double>(Clock::now() - filling).count();
    std::size_t differing = 0;
    const double compliance = medianMs(Rounds, [&] { differing = fleet->compliance("", "").differing.size(); });
    // A logger with a history of changes: five sends, each with another value.
    for (int i = 0; i < VersionsEach; ++i) {
        NewVersion changed = versionOf(setup, "NW0000");
        const std::string from = "\"pulseValue\": \"1.000\"";
        changed.setupText.replace(changed.setupText.find(from), from.size(), "\"pulseValue\": \"" + std::to_string(i) + ".000\"");
        fleet->storeVersion(changed);
    }
    std::size_t changes = 0;
    const double oneHistory = medianMs(Rounds, [&] { changes = history(*fleet, "NW0000"); });
    long long versions = 0;
    const double count = medianMs(Rounds, [&] { fleet->session() << "select count(*) from versions", soci::into(versions); });
    std::printf("%s: filled %d loggers x %d versions (%lld versions) in %.1f s\n", engine, Loggers, VersionsEach,
                versions, filled);
    std::printf("  store one version      %8.2f ms   (%.1f x count)\n", store, store / count);
    std::printf("  compliance (%zu differ) %8.2f ms   (%.1f x count)\n", differing, compliance, compliance / count);
    std::printf("  one logger's history   %8.2f ms   (%.1f x count; %d versions, %zu changes)\n", oneHistory,
                oneHistory / count, VersionsEach, changes);
    std::printf("  select count(*)        %8.2f ms\n", count);
}

}  // namespace

int main() {
    char folder[] = "/tmp/registerbenchXXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string dir = folder;
    int status = 0;
    try {
        const std::string file = dir + "/register.sqlite";
        measure("SQLite", {RegisterEngine::Sqlite, file, file});
        // A folder of its own: the server's user must reach it.
        const std::string server = "/tmp/registerbench-pg-" + std::to_string(::getpid());
        const std::string script = std::string(TEST_POSTGRES_SCRIPT);
        if (std::system((script + " start " + server).c_str()) != 0) throw RegisterError{"the PostgreSQL server did not start"};
        ::setenv("PGPASSFILE", (server + "/pgpass").c_str(), 1);
        const std::string uri = "postgresql://postgres@/postgres?host=" + server;
        try {
            measure("PostgreSQL", {RegisterEngine::Postgres, uri, uri});
        } catch (const RegisterError& e) {
            std::fprintf(stderr, "%s\n", e.message.c_str());
            status = 1;
        }
        std::system((script + " stop " + server).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    } catch (const RegisterError& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        status = 1;
    }
    std::system(("rm -rf '" + dir + "'").c_str());
    return status;
}
