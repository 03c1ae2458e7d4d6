// The fleet register at fleet scale, on an SQLite file and on a PostgreSQL
// server with fsync on. The register is filled through its store function
// with reads of four kinds of logger (each logger with its own identity and
// location and several versions, one in a hundred last read differing from
// its intended setup) and kept between runs in a folder of its own. Then:
// storing one version (p95), `loggerconfig-cli compliance` warm and cold
// (the register's files evicted from the page cache with
// posix_fadvise(POSIX_FADV_DONTNEED), PostgreSQL restarted), the same with
// three quarters of the loggers differing, `history` of a logger with 1,000
// versions, the register's size, and the bytes a daily read adds.
//
//   register_bench [--loggers N] [--versions V] [--folder DIR] [--engine sqlite|postgresql|both] [--days D]
#include <fcntl.h>
#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "fleet_register.h"
#include "fleet_views.h"
#include "run_program.h"
#include "setup_file.h"
#include "sim_process.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Defaults used when no switch is given; the SQLite file and the PostgreSQL database are named
// after the logger count, so each scale keeps a register of its own in the folder.
struct Options {
    int loggers = 10000;
    int versions = 5;
    int days = 30;  // daily reads of a thousand loggers, for the bytes a sighting takes
    std::string folder = "/var/tmp/loggerconfig-register-bench";
    bool sqlite = true;
    bool postgres = true;
};

// HistoryVersions sets the length of HIST0001's history. Batch is how many versions go to one
// keepVersions call. DifferingEvery picks the loggers whose last version departs from the intended
// setup. StoreSamples is the number of single stores timed.
constexpr int HistoryVersions = 1000;
constexpr int Batch = 500;
constexpr int DifferingEvery = 100;
constexpr int StoreSamples = 200;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// One kind of logger as read from the simulated logger: its setup text, and
// the same as values.
struct Kind {
    std::string name;
    nlohmann::json setup;
    // The read output parsed as a setup file: register values, intended setups and the version
    // shape come from it, while setup is the copy that gets edited and dumped as stored text.
    SetupFile file;
};

// Reads the sample with no reply delay, at the fast line rate and with --no-register, so the
// sample read stores nothing. The reader's standard output is what loggerKinds caches, and a
// non-zero exit throws with its error output.
std::string readWithSimulator(const std::string& sample) {
    SimProcess::Options options;
    options.setupPath = std::string(LOGGER_SAMPLES_DIR) + "/" + sample;
    options.replyDelayMs = 0;
    options.baud = SimProcess::FastLineBaud;
    SimProcess sim(options);
    if (!sim.running()) throw std::runtime_error("the simulated logger did not start: " + sim.error());
    const auto result = runProgram(LOGGERCONFIG_CLI_PATH, {"-C" + sim.linkPath(), "--no-register", "read"},
                                   std::chrono::seconds(120), {ShortestLinkPauses});
    if (result.exitCode != 0) throw std::runtime_error("reading " + sample + ": " + result.err);
    return result.out;
}

// The four kinds, read once and kept in the folder.
std::vector<Kind> loggerKinds(const std::string& folder) {
    std::vector<Kind> kinds;
    for (const char* sample : {"single_channel.ini", "multi_4ch.ini", "controller_mode1.ini",
                               "multi_3ch_controller_all_blocks.ini"}) {
        // The cache is named after the sample file and written only when absent, so the simulator
        // runs only on a folder's first use. A cached file that does not read as a setup file
        // stops the run.
        const std::string cached = folder + "/" + sample + ".json";
        if (!fs::exists(cached)) std::ofstream(cached) << readWithSimulator(sample);
        const SetupFileRead read = readSetupFile(cached);
        if (!read.file) throw std::runtime_error(cached + ": " + read.error);
        kinds.push_back({sample, nlohmann::json::parse(read.text), *read.file});
    }
    return kinds;
}

// Numbers are zero padded to six digits, so logger 42 is NW000042; fill's SQL reads the digits
// after the two letters back as the logger number.
std::string identityOf(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "NW%06d", n);
    return text;
}

void setValue(std::vector<RegisterValue>& values, const std::string& name, const std::string& value) {
    for (auto& v : values)
        if (v.name == name) v.value = value;
}

// A logging interval other than the kind's own, `step` apart.
std::string otherInterval(const Kind& kind, int step) {
    // Steps the kind's own interval digit and wraps at ten: an interval of 3 with step 1 gives 4,
    // and 9 with step 1 gives 0. A missing or non-numeric interval counts as 0.
    const std::string own = kind.setup["settings"].value("loggingInterval", "0");
    return std::to_string((std::atoi(own.c_str()) + step) % 10);
}

// Logger n's version k of its kind: its own identity, location and meter
// total; the pulse value differs from version to version, the last holds
// the kind's setup, but for one logger in a hundred whose logging interval differs.
NewVersion versionOf(const Kind& kind, int n, int k, int versions) {
    nlohmann::json setup = kind.setup;
    std::vector<RegisterValue> values = registerValues(kind.file);
    const std::string identity = identityOf(n);
    const std::string location = "Site " + std::to_string(n);
    // The meter total is 100000 plus seven times the logger number, plus the version number, so
    // logger 3 has 100022 in version 1 and 100026 in version 5.
    const std::string meter = std::to_string(100000 + n * 7 + k);
    // Only the last version carries the kind's own pulse value (1.000 when the sample has none).
    // The others get k.500, so versions 1 to 4 of five read 1.500 to 4.500.
    const std::string pulse = k == versions ? kind.setup["records"][0]["settings"].value("pulseValue", "1.000")
                                            : std::to_string(k) + ".500";
    // The text and the value list are edited side by side: the text in record 0's settings, the
    // values under their ch0 names, so both say the same.
    auto& own = setup["records"][0]["settings"];
    own["loggerIdText"] = identity;
    own["locationText"] = location;
    own["meterTotal"] = meter;
    own["pulseValue"] = pulse;
    setValue(values, "ch0.loggerIdText", identity);
    setValue(values, "ch0.locationText", location);
    setValue(values, "ch0.meterTotal", meter);
    setValue(values, "ch0.pulseValue", pulse);
    // The departure lands only on the last version. With the defaults, loggers 100, 200 and so on
    // get an interval one step from their kind's.
    if (k == versions && n % DifferingEvery == 0) {
        setup["settings"]["loggingInterval"] = otherInterval(kind, 1);
        setValue(values, "loggingInterval", otherInterval(kind, 1));
    }
    NewVersion v;
    v.identity = identity;
    v.takenAt = "2026-12-01T08:00:00Z";
    v.link = "modem 0163296" + std::to_string(1000 + n % 9000);
    v.login = "bench";
    v.programVersion = "bench";
    v.shape = {kind.file.family, kind.file.channelCount, kind.file.controllerMode, kind.file.firmwareNumber};
    v.setupText = setup.dump();
    v.values = std::move(values);
    return v;
}

int countOf(FleetRegister& fleet, const std::string& query) {
    long long n = 0;
    fleet.session() << query, soci::into(n);
    return static_cast<int>(n);
}

void fill(FleetRegister& fleet, const std::vector<Kind>& kinds, const Options& options) {
    // Loggers already stored are counted and numbering resumes after them, so a kept register is
    // only topped up. A full one returns at once, without touching the groups.
    const int have = countOf(fleet, "select count(*) from loggers where identity like 'NW%'");
    if (have >= options.loggers) return;
    const auto start = Clock::now();
    std::vector<NewVersion> batch;
    for (int n = have + 1; n <= options.loggers; ++n) {
        for (int k = 1; k <= options.versions; ++k)
            batch.push_back(versionOf(kinds[static_cast<std::size_t>(n % 4)], n, k, options.versions));
        // A batch is written once it holds Batch versions or holds the last logger; with five
        // versions a logger, that is every hundred loggers.
        if (batch.size() >= Batch || n == options.loggers) {
            fleet.keepVersions(batch);
            batch.clear();
        }
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // Each kind's group is intended to hold the kind's own read. The update puts every NW
        // logger whose number mod 4 equals the kind index into that group.
        fleet.intendGroup("kind" + std::to_string(i), intendedSetup(kinds[i].file, kinds[i].setup.dump()));
        const std::string group = "kind" + std::to_string(i);
        const int kind = static_cast<int>(i);
        fleet.session() << "update loggers set group_name = :g where cast(substr(identity, 3) as integer) % 4 = :k "
                           "and identity like 'NW%'",
            soci::use(group), soci::use(kind);
    }
    std::printf("  filled loggers %d to %d (%d versions each) in %.0f s\n", have + 1, options.loggers,
                options.versions, secondsSince(start));
}

// A logger with a long history: 1,000 versions, each changing one value.
void fillHistory(FleetRegister& fleet, const Kind& kind) {
    // The history logger is built only once; a kept register that already knows it skips the
    // thousand versions.
    if (fleet.knows("HIST0001")) return;
    std::vector<NewVersion> versions;
    for (int k = 1; k <= HistoryVersions; ++k) {
        // Passing one more than the count keeps k below versions, so no version takes the kind's
        // pulse or the departing interval. Version k holds pulse k.500 and meter total 100000 plus
        // k, since logger 0 adds nothing.
        NewVersion v = versionOf(kind, 0, k, HistoryVersions + 1);
        v.identity = "HIST0001";
        setValue(v.values, "ch0.loggerIdText", v.identity);
        versions.push_back(std::move(v));
    }
    fleet.keepVersions(versions);
}

// Sorts its own copy and picks the element at p times the last index, rounded down. With 200
// samples, p95 is index 189 (0.95 × 199 = 189.05).
double percentile(std::vector<double> times, double p) {
    std::sort(times.begin(), times.end());
    return times[static_cast<std::size_t>(p * static_cast<double>(times.size() - 1))];
}

// Store one version at a time into the filled register: a new setup for
// loggers spread over the register, then a read of the same (a sighting).
void measureStores(FleetRegister& fleet, const std::vector<Kind>& kinds, const Options& options) {
    std::vector<double> versions, sightings;
    for (int i = 0; i < StoreSamples; ++i) {
        // Samples step through the register 7919 loggers at a time, wrapping at its size. With
        // 10,000 loggers, sample 1 is logger 7920 and sample 2 is logger 5839.
        const int n = 1 + (i * 7919) % options.loggers;
        NewVersion v = versionOf(kinds[static_cast<std::size_t>(n % 4)], n, 1, options.versions);
        // The pulse is changed in the value list only, to 1000 plus the sample number, which no
        // filled k.500 value matches. The first timed store is therefore a new version.
        setValue(v.values, "ch0.pulseValue", std::to_string(1000 + i) + ".000");
        v.takenAt = "2026-12-02T08:00:00Z";
        auto start = Clock::now();
        fleet.keepVersion(v);
        versions.push_back(secondsSince(start) * 1000);
        // A second store that changes only the meter total must come back as a sighting. If it
        // does not, the run throws rather than time something else.
        setValue(v.values, "ch0.meterTotal", "999999");
        start = Clock::now();
        if (!fleet.keepVersion(v).sighting) throw std::runtime_error("a read of the same setup was not a sighting");
        sightings.push_back(secondsSince(start) * 1000);
    }
    std::printf("  store one version     p50 %6.2f ms  p95 %6.2f ms\n", percentile(versions, 0.5),
                percentile(versions, 0.95));
    std::printf("  store one sighting    p50 %6.2f ms  p95 %6.2f ms\n", percentile(sightings, 0.5),
                percentile(sightings, 0.95));
}

// The bytes one daily read adds: a thousand loggers read again each day.
void measureSightingBytes(FleetRegister& fleet, const std::vector<Kind>& kinds, const Options& options,
                          const std::function<long long()>& size) {
    const long long before = size();
    const int loggers = std::min(1000, options.loggers);
    for (int day = 1; day <= options.days; ++day) {
        std::vector<NewVersion> reads;
        for (int n = 1; n <= loggers; ++n) {
            // Each day starts from every logger's last version. The meter total changes in the
            // values and the text, and one image entry changes in the text, so each read differs
            // from the day before.
            NewVersion v = versionOf(kinds[static_cast<std::size_t>(n % 4)], n, options.versions, options.versions);
            setValue(v.values, "ch0.meterTotal", std::to_string(200000 + day * 13 + n));
            nlohmann::json setup = nlohmann::json::parse(v.setupText);
            setup["records"][0]["settings"]["meterTotal"] = std::to_string(200000 + day * 13 + n);
            setup["records"][0]["image"][1] = "0A0B0C0D0E0F" + std::to_string(100000 + day);
            v.setupText = setup.dump();
            // The day of the month is capped at 28, with a leading zero below 10.
            v.takenAt = "2027-01-" + std::string(day < 10 ? "0" : "") + std::to_string(std::min(day, 28)) + "T08:00:00Z";
            reads.push_back(std::move(v));
        }
        fleet.keepVersions(reads);
    }
    // Growth is divided by the reads stored: 1,000 loggers times 30 days gives 30,000. The printed
    // figure scales the size per read to 10,000 loggers read 365 times.
    const double perRead = static_cast<double>(size() - before) / (static_cast<double>(loggers) * options.days);
    std::printf("  one daily read        %6.0f bytes (10,000 loggers for a year: %.2f GB)\n", perRead,
                perRead * 10000 * 365 / 1e9);
}

// One database under test: its address for --register, evict to drop its data from memory before a
// cold run, and size for the bytes it takes on disk.
struct Engine {
    std::string name;
    std::string address;  // as --register takes it
    std::function<void()> evict;
    std::function<long long()> size;
};

// Puts --register and the address in front, so args[2] is the subcommand named in the error. An
// exit status other than the one expected throws.
double cliSeconds(const Engine& engine, std::vector<std::string> args, int expectedStatus) {
    args.insert(args.begin(), {"--register", engine.address});
    const auto start = Clock::now();
    const auto result = runProgram(LOGGERCONFIG_CLI_PATH, args, std::chrono::seconds(300));
    const double seconds = secondsSince(start);
    if (result.exitCode != expectedStatus)
        throw std::runtime_error(args[2] + " ended with " + std::to_string(result.exitCode) + ": " + result.err);
    return seconds;
}

// compliance is expected to end with status 1 in both register states measured. Warm is the best
// of three runs that follow the two cold ones.
void measureAnswers(const Engine& engine, const std::string& what) {
    engine.evict();
    const double cold = cliSeconds(engine, {"compliance"}, 1);
    // The comma operator evicts again first, so the --json run is cold as well.
    const double coldJson = (engine.evict(), cliSeconds(engine, {"compliance", "--json"}, 1));
    double warm = 1e9;
    for (int i = 0; i < 3; ++i) warm = std::min(warm, cliSeconds(engine, {"compliance"}, 1));
    std::printf("  compliance, %-18s cold %6.3f s (--json %6.3f s)  warm %6.3f s\n", what.c_str(), cold, coldJson,
                warm);
}

void measure(const Engine& engine, const RegisterAddress& address, const std::vector<Kind>& kinds,
             const Options& options) {
    std::printf("%s, %d loggers:\n", engine.name.c_str(), options.loggers);
    // The register is filled and timed in this process, then closed with reset before each
    // eviction and command-line run. The PostgreSQL eviction stops and restarts the server.
    auto fleet = FleetRegister::open(address);
    fill(*fleet, kinds, options);
    fillHistory(*fleet, kinds[3]);
    std::printf("  register size         %.2f GB\n", static_cast<double>(engine.size()) / 1e9);
    measureStores(*fleet, kinds, options);
    fleet.reset();
    measureAnswers(engine, "1 in 100 differ");
    // Three kinds of four intended otherwise: three quarters differ.
    fleet = FleetRegister::open(address);
    // Kinds 1 to 3 are intended two interval steps from their own, and kind 0 keeps its own, so
    // loggers numbered 1, 2 or 3 mod 4 differ. The loop after the measurement restores the kinds'
    // own setups.
    for (std::size_t i = 1; i < kinds.size(); ++i) {
        IntendedSetup other = intendedSetup(kinds[i].file, kinds[i].setup.dump());
        setValue(other.values, "loggingInterval", otherInterval(kinds[i], 2));
        fleet->intendGroup("kind" + std::to_string(i), other);
    }
    fleet.reset();
    measureAnswers(engine, "3 in 4 differ");
    fleet = FleetRegister::open(address);
    for (std::size_t i = 1; i < kinds.size(); ++i)
        fleet->intendGroup("kind" + std::to_string(i), intendedSetup(kinds[i].file, kinds[i].setup.dump()));
    fleet.reset();
    engine.evict();
    const double historyCold = cliSeconds(engine, {"history", "HIST0001"}, 0);
    const double historyWarm = cliSeconds(engine, {"history", "HIST0001"}, 0);
    std::printf("  history of %d versions cold %6.3f s  warm %6.3f s\n", HistoryVersions, historyCold, historyWarm);
    fleet = FleetRegister::open(address);
    measureSightingBytes(*fleet, kinds, options, engine.size);
}

// Drops a file's pages from the page cache, and only that file's.
void evictFile(const fs::path& path) {
    // A file that cannot be opened, such as an absent -wal or -shm, is skipped. fdatasync writes
    // the dirty pages back first, since POSIX_FADV_DONTNEED does not drop dirty pages.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Adds the main file and its write-ahead log, each only when it exists; the -shm file is not
// counted.
long long fileBytes(const std::string& path) {
    long long bytes = 0;
    for (const char* end : {"", "-wal"})
        if (fs::exists(path + end)) bytes += static_cast<long long>(fs::file_size(path + end));
    return bytes;
}

void runSqlite(const Options& options, const std::vector<Kind>& kinds) {
    const std::string file = options.folder + "/register-" + std::to_string(options.loggers) + ".sqlite";
    const Engine engine{"SQLite", file,
                        [file] {
                            for (const char* end : {"", "-wal", "-shm"}) evictFile(file + end);
                        },
                        [file] { return fileBytes(file); }};
    measure(engine, {RegisterEngine::Sqlite, file, file}, kinds, options);
}

void runPostgres(const Options& options, const std::vector<Kind>& kinds) {
    const std::string server = options.folder + "/pg";
    const std::string script = TEST_POSTGRES_SCRIPT;
    // start-kept and stop-kept act on a server kept in the folder. A failed start throws, while
    // the status of a stop is ignored.
    auto start = [&] {
        if (std::system((script + " start-kept " + server).c_str()) != 0)
            throw std::runtime_error("the PostgreSQL server did not start");
    };
    auto stop = [&] { std::system((script + " stop-kept " + server).c_str()); };
    start();
    ::setenv("PGPASSFILE", (server + "/pgpass").c_str(), 1);
    // PGPASSFILE, which libpq reads, points at the server folder's password file for every later
    // connection. The database is named after the logger count and created only when pg_database
    // lacks it.
    const std::string database = "fleet" + std::to_string(options.loggers);
    {
        soci::session sql(*soci::factory_postgresql(), "postgresql://postgres@/postgres?host=" + server);
        long long exists = 0;
        sql << "select count(*) from pg_database where datname = :d", soci::into(exists), soci::use(database);
        if (!exists) sql << "create database " + database;
    }
    const std::string uri = "postgresql://postgres@/" + database + "?host=" + server;
    const Engine engine{"PostgreSQL (fsync on)", uri,
                        [&] {
                            stop();
                            for (const auto& entry : fs::recursive_directory_iterator(server + "/data"))
                                if (entry.is_regular_file()) evictFile(entry.path());
                            start();
                        },
                        [uri] {
                            soci::session sql(*soci::factory_postgresql(), uri);
                            long long bytes = 0;
                            sql << "select pg_database_size(current_database())", soci::into(bytes);
                            return bytes;
                        }};
    // The server is stopped whether measure returns or throws; the exception then goes on to main.
    try {
        measure(engine, {RegisterEngine::Postgres, uri, uri}, kinds, options);
    } catch (...) {
        stop();
        throw;
    }
    stop();
}

Options parse(int argc, char** argv) {
    Options options;
    // Switches are read as name and value pairs. A name left without a value at the end is
    // ignored, and a number std::stoi cannot read throws to main.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--loggers") options.loggers = std::stoi(value);
        else if (name == "--versions") options.versions = std::stoi(value);
        else if (name == "--days") options.days = std::stoi(value);
        else if (name == "--folder") options.folder = value;
        else if (name == "--engine") {
            // sqlite turns PostgreSQL off, postgresql turns SQLite off, and both or any other
            // value leaves both on.
            options.sqlite = value != "postgresql";
            options.postgres = value != "sqlite";
        } else throw std::runtime_error("unknown option " + name);
    }
    return options;
}

}  // namespace

// Parses the options, makes the folder, reads or loads the kinds, then runs each chosen engine in
// turn. Any failure prints its message and exits with 1.
int main(int argc, char** argv) {
    try {
        const Options options = parse(argc, argv);
        fs::create_directories(options.folder);
        const auto kinds = loggerKinds(options.folder);
        if (options.sqlite) runSqlite(options, kinds);
        if (options.postgres) runPostgres(options, kinds);
        return 0;
    } catch (const RegisterError& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    return 1;
}
