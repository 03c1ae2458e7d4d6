/*
 * Gives one test a register of its own on either engine and removes it again afterwards. For
 * SQLite, make creates a temporary folder and points the address at a file below it. For
 * PostgreSQL, it connects to the maintenance database of the server named by the environment,
 * creates a uniquely named database and points the address there. Failures are kept in
 * unavailable_ instead of thrown, so callers check unavailable() before using the register.
 */
#include "test_registers.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

const char* engineName(RegisterEngine engine) { return engine == RegisterEngine::Postgres ? "PostgreSQL" : "SQLite"; }

namespace {

// Unique within the run: process id plus a per-process counter, so process 4321 gives "t4321_0",
// then "t4321_1". The leading letter lets the name stand unquoted in the create statement.
std::string uniqueName() {
    static std::atomic<int> counter{0};
    return "t" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
}

// The URI of the server with another database in place of the last path part.
std::string withDatabase(const std::string& uri, const std::string& database) {
    const std::size_t authority = uri.find("://") + 3;
    const std::size_t slash = uri.find('/', authority);
    const std::size_t query = uri.find('?', authority);
    const std::string rest = query == std::string::npos ? "" : uri.substr(query);
    return uri.substr(0, slash == std::string::npos ? query : slash) + "/" + database + rest;
}

}  // namespace

std::unique_ptr<TestRegister> TestRegister::make(RegisterEngine engine) {
    std::unique_ptr<TestRegister> reg(new TestRegister);
    reg->address_.engine = engine;
    if (engine == RegisterEngine::Sqlite) {
        // mkdtemp overwrites the XXXXXX in place, so the pattern must be a writable array, not a
        // literal.
        char folder[] = "/tmp/registertestXXXXXX";
        if (!::mkdtemp(folder)) {
            reg->unavailable_ = "no temporary folder";
            return reg;
        }
        reg->folder_ = folder;
        reg->address_.connect = reg->address_.shown = reg->folder_ + "/fleet/register.sqlite";
        return reg;
    }
    const char* server = std::getenv("LOGGERCONFIG_TEST_PG_DIR");
    // An empty variable counts as unset.
    if (!server || !*server) {
        reg->unavailable_ = "LOGGERCONFIG_TEST_PG_DIR is not set (ctest starts the server)";
        return reg;
    }
    // The password is in the server's password file, as a user keeps it.
    ::setenv("PGPASSFILE", (std::string(server) + "/pgpass").c_str(), 1);
    reg->serverUri_ = std::string("postgresql://postgres@/postgres?host=") + server;
    reg->database_ = uniqueName();
    try {
        soci::session sql(*soci::factory_postgresql(), reg->serverUri_);
        // The name is spliced in unquoted; uniqueName only yields a letter, digits and an
        // underscore.
        sql << "create database " + reg->database_;
    } catch (const std::exception& e) {
        reg->unavailable_ = e.what();
        return reg;
    }
    reg->address_.connect = reg->address_.shown = withDatabase(reg->serverUri_, reg->database_);
    return reg;
}

TestRegister::~TestRegister() {
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    // database_ is set before the create is tried, so only an empty unavailable_ shows the
    // database really exists.
    if (!database_.empty() && unavailable_.empty()) {
        try {
            soci::session sql(*soci::factory_postgresql(), serverUri_);
            // "with (force)" ends sessions a test left open, which would otherwise make the drop
            // fail.
            sql << "drop database if exists " + database_ + " with (force)";
        } catch (const std::exception&) {
            // The server is stopped and removed at the end of the run anyway.
        }
    }
}

std::string TestRegister::uri() const {
    return address_.engine == RegisterEngine::Sqlite ? "sqlite:" + address_.connect : address_.connect;
}
