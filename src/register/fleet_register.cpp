#include "fleet_register.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <thread>

#include "register_schema.h"

namespace {

using soci::into;
using soci::use;

constexpr int MigrationAttempts = 4;

// SQLite's primary result codes for a file another connection holds.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;

// A store that met another writer (an SQLite file locked by a second
// program; on PostgreSQL the same version number taken at the same moment,
// a serialization failure or a deadlock) is run again from the start;
// anything else is a fault. Told by the engines' own codes, never by the
// words of their messages.
bool contention(const soci::soci_error& e) {
    if (const auto* sqlite = dynamic_cast<const soci::sqlite3_soci_error*>(&e)) {
        const int primary = sqlite->result() & 0xFF;
        return primary == SqliteBusy || primary == SqliteLocked;
    }
    if (const auto* postgres = dynamic_cast<const soci::postgresql_soci_error*>(&e)) {
        const std::string state = postgres->sqlstate();
        return state == "23505" || state == "40001" || state == "40P01";
    }
    return false;
}

// A message of the engines can hold a whole statement with its bound values
// (a setup file of many kilobytes): a line is cut to what a person reads.
constexpr std::size_t LongestReason = 300;

std::string kindColumn(VersionKind kind) { return versionKindText(kind); }

VersionKind kindFromColumn(const std::string& text) {
    if (text == "send") return VersionKind::Send;
    if (text == "pending") return VersionKind::Pending;
    return VersionKind::Read;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A statement stuck behind another session's lock, or on a file another
// program holds, gives up once the address's wait limit has passed.
void applyWaitLimit(soci::session& sql, const RegisterAddress& address) {
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(address.waitLimit).count();
    if (address.engine == RegisterEngine::Postgres) {
        sql << "set statement_timeout = " + std::to_string(ms);
        sql << "set lock_timeout = " + std::to_string(ms);
    } else {
        sql << "pragma busy_timeout = " + std::to_string(ms);
    }
}

std::unique_ptr<soci::session> connect(const RegisterAddress& address) {
    if (address.engine == RegisterEngine::Postgres) {
        auto sql = std::make_unique<soci::session>(*soci::factory_postgresql(),
                                                   postgresConnection(address, address.waitLimit));
        // The server's notices ("already exists, skipping") are not the user's business.
        *sql << "set client_min_messages = warning";
        applyWaitLimit(*sql, address);
        return sql;
    }
    const std::filesystem::path path(address.connect);
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // The path is quoted for SOCI's connection string; a quote in it would end it early.
    if (address.connect.find('"') != std::string::npos)
        throw std::runtime_error("a register file name may not contain a double quote");
    auto sql = std::make_unique<soci::session>(*soci::factory_sqlite3(),
                                               "db=\"" + address.connect + "\" timeout=" +
                                                   std::to_string(address.waitLimit.count()));
    std::string mode;
    *sql << "pragma journal_mode=wal", into(mode);
    if (mode != "wal") throw std::runtime_error("the file cannot be switched to write-ahead logging");
    *sql << "pragma foreign_keys=on";
    return sql;
}

int loggerId(soci::session& sql, const std::string& identity) {
    sql << "insert into loggers(identity) values(:i) on conflict(identity) do nothing", use(identity);
    int id = 0;
    sql << "select id from loggers where identity = :i", into(id), use(identity);
    return id;
}

std::optional<int> knownLoggerId(soci::session& sql, const std::string& identity) {
    int id = 0;
    soci::indicator ind = soci::i_null;
    sql << "select id from loggers where identity = :i", into(id, ind), use(identity);
    if (!sql.got_data() || ind != soci::i_ok) return std::nullopt;
    return id;
}

// A send that gave the logger a new identity: the logger it was read as
// takes the new name, so its history stays together. A different logger
// that held the new name before keeps its history under "NAME~id".
int renamedLogger(soci::session& sql, const std::string& before, const std::string& after) {
    const int id = loggerId(sql, before);
    if (auto holder = knownLoggerId(sql, after)) {
        const std::string retired = after + "~" + std::to_string(*holder);
        sql << "update loggers set identity = :r where id = :h", use(retired), use(*holder);
    }
    sql << "update loggers set identity = :a where id = :i", use(after), use(id);
    return id;
}

// The values in the setup-file form, in order: [["ch0.pulseValue", "1.000"], ...].
std::string valuesText(const std::vector<RegisterValue>& values, bool dropOwn) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& v : values)
        if (!dropOwn || !v.own) list.push_back({v.name, v.value});
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<RegisterValue> valuesFromText(const std::string& text) {
    std::vector<RegisterValue> values;
    const auto list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return values;
    for (const auto& pair : list)
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
            values.push_back({pair[0].get<std::string>(), pair[1].get<std::string>(), false});
    return values;
}

int storeIntent(soci::session& sql, const IntendedSetup& setup) {
    std::vector<RegisterValue> kept;
    for (const auto& v : setup.values)
        if (!v.own) kept.push_back(v);
    const std::string digest = valuesDigest(kept);
    const std::string values = valuesText(kept, true);
    int id = 0;
    sql << "insert into intents(family, channel_count, controller_mode, firmware, setup_text, values_text, "
           "values_digest) values(:f, :c, :m, :w, :t, :v, :d) returning id",
        use(setup.shape.family), use(setup.shape.channelCount), use(setup.shape.controllerMode),
        use(setup.shape.firmware), use(setup.setupText), use(values), use(digest), into(id);
    return id;
}

// Each intended value that the read does not hold as intended, in the
// intended setup's order.
void valueDifferences(const std::vector<RegisterValue>& read, const std::vector<RegisterValue>& intended,
                      std::vector<ValueDifference>& out) {
    std::map<std::string, const std::string*> held;
    for (const auto& v : read) held[v.name] = &v.value;
    for (const auto& v : intended) {
        const auto found = held.find(v.name);
        if (found == held.end()) out.push_back({v.name, std::nullopt, v.value});
        else if (*found->second != v.value) out.push_back({v.name, *found->second, v.value});
    }
}

void shapeDifferences(const SetupShape& read, const SetupShape& intended, std::vector<ValueDifference>& out) {
    const std::pair<const char*, std::pair<int, int>> fields[] = {
        {"family", {read.family, intended.family}},
        {"channelCount", {read.channelCount, intended.channelCount}},
        {"controllerMode", {read.controllerMode, intended.controllerMode}},
    };
    for (const auto& [name, pair] : fields)
        if (pair.first != pair.second)
            out.push_back({name, std::to_string(pair.first), std::to_string(pair.second)});
}

}  // namespace

const char* versionKindText(VersionKind kind) {
    switch (kind) {
        case VersionKind::Read: return "read";
        case VersionKind::Send: return "send";
        case VersionKind::Pending: return "pending";
    }
    return "read";
}

std::vector<ValueDifference> intendedDifferences(const SetupShape& readShape, const std::vector<RegisterValue>& read,
                                                 const IntendedSetup& intended) {
    std::vector<ValueDifference> differences;
    shapeDifferences(readShape, intended.shape, differences);
    valueDifferences(read, intended.values, differences);
    return differences;
}

std::string valuesDigest(const std::vector<RegisterValue>& values) {
    std::vector<const RegisterValue*> kept;
    for (const auto& v : values)
        if (!v.own) kept.push_back(&v);
    std::sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::uint64_t hash = 1469598103934665603ull;
    auto feed = [&hash](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xFFu) * 1099511628211ull;  // a separator no text holds
    };
    for (const auto* v : kept) {
        feed(v->name);
        feed(v->value);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

FleetRegister::FleetRegister(RegisterAddress address, std::unique_ptr<soci::session> sql)
    : address_(std::move(address)), sql_(std::move(sql)) {}

FleetRegister::~FleetRegister() = default;

RegisterError FleetRegister::fault(const std::string& doing, const std::exception& e) const {
    std::string reason = e.what();
    // libpq repeats the connection string in some messages; a password in it never reaches the user.
    if (address_.engine == RegisterEngine::Postgres && address_.connect != address_.shown) {
        for (std::size_t at; (at = reason.find(address_.connect)) != std::string::npos;)
            reason.replace(at, address_.connect.size(), address_.shown);
        const auto secrets = addressSecrets(address_);
        if (reason.find("password") != std::string::npos && !secrets.empty())
            reason = "the server refused the login";
        for (const auto& secret : secrets)
            for (std::size_t at; (at = reason.find(secret)) != std::string::npos;)
                reason.replace(at, secret.size(), "***");
    }
    // One line: the engines' line breaks and tabs become single blanks.
    std::string line;
    for (char c : reason) {
        const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!blank) line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (line.size() > LongestReason) {
        std::size_t cut = LongestReason;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
        line = line.substr(0, cut) + " ...";
    }
    return {"register " + address_.shown + ": " + doing + ": " + line};
}

template <typename Work>
auto FleetRegister::inTransaction(Work work) {
    // Another writer is waited for as long as one statement may wait, in all.
    const auto giveUp = std::chrono::steady_clock::now() + address_.waitLimit;
    for (int attempt = 1;; ++attempt) {
        try {
            soci::transaction transaction(*sql_);
            auto result = work(*sql_);
            transaction.commit();
            return result;
        } catch (const soci::soci_error& e) {
            const auto pause = std::chrono::milliseconds(5 * std::min(attempt, 20));
            if (!contention(e) || std::chrono::steady_clock::now() + pause >= giveUp) throw;
            std::this_thread::sleep_for(pause);
        }
    }
}

std::unique_ptr<FleetRegister> FleetRegister::open(const RegisterAddress& address) {
    std::unique_ptr<FleetRegister> reg;
    try {
        reg.reset(new FleetRegister(address, connect(address)));
    } catch (const std::exception& e) {
        FleetRegister shown(address, nullptr);
        throw shown.fault("cannot open", e);
    }
    // Two programs opening a new register at once both make its tables; on
    // PostgreSQL the second fails on the first's and then finds them made.
    for (int attempt = 1;; ++attempt) {
        try {
            reg->inTransaction([&](soci::session& sql) {
                migrateRegister(sql, address.engine);
                return 0;
            });
            return reg;
        } catch (const soci::soci_error& e) {
            if (attempt >= MigrationAttempts) throw reg->fault("cannot prepare its tables", e);
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
        } catch (const std::exception& e) {
            throw reg->fault("cannot prepare its tables", e);
        }
    }
}

void FleetRegister::waitNoLongerThan(std::chrono::seconds limit) {
    if (limit == address_.waitLimit) return;
    address_.waitLimit = limit;
    try {
        applyWaitLimit(*sql_, address_);
    } catch (const std::exception& e) {
        throw fault("cannot set how long it waits", e);
    }
}

int FleetRegister::schemaVersion() {
    try {
        return registerSchemaVersion(*sql_);
    } catch (const std::exception& e) {
        throw fault("cannot read its schema version", e);
    }
}

int FleetRegister::storeVersion(const NewVersion& v) {
    try {
        return inTransaction([&](soci::session& sql) {
            const bool renamed = !v.identityBefore.empty() && v.identityBefore != v.identity;
            const int logger = renamed ? renamedLogger(sql, v.identityBefore, v.identity) : loggerId(sql, v.identity);
            int number = 0;
            soci::indicator ind = soci::i_null;
            sql << "select max(number) from versions where logger_id = :l", into(number, ind), use(logger);
            number = ind == soci::i_ok ? number + 1 : 1;
            const std::string kind = kindColumn(v.kind);
            const std::string digest = valuesDigest(v.values);
            const std::string commands = joinLines(v.commands);
            const int readBack = v.readBack ? 1 : 0;
            const int sent = static_cast<int>(v.commands.size());
            const std::string values = valuesText(v.values, false);
            int id = 0;
            sql << "insert into versions(logger_id, number, kind, identity, taken_at, link, login, program_version, "
                   "family, channel_count, controller_mode, firmware, setup_text, values_text, values_digest, "
                   "read_back, sent_text, commands, commands_sent, commands_acknowledged) "
                   "values(:l, :n, :k, :i, :t, :li, :lo, :p, :f, :c, :m, :w, :s, :vt, :d, :r, :st, :cm, :cs, :ca) "
                   "returning id",
                use(logger), use(number), use(kind), use(v.identity), use(v.takenAt), use(v.link), use(v.login),
                use(v.programVersion), use(v.shape.family), use(v.shape.channelCount), use(v.shape.controllerMode),
                use(v.shape.firmware), use(v.setupText), use(values), use(digest), use(readBack), use(v.sentText),
                use(commands), use(sent), use(v.commandsAcknowledged), into(id);
            // Only a version that shows what the logger holds answers compliance.
            if (v.kind != VersionKind::Pending && v.readBack)
                sql << "update loggers set last_version_id = :v, last_seen = :t, last_link = :k where id = :l",
                    use(id), use(v.takenAt), use(v.link), use(logger);
            return number;
        });
    } catch (const std::exception& e) {
        throw fault("cannot store the version of " + v.identity, e);
    }
}

namespace {

// Column readers that take whatever integer width the engine reports
// (PostgreSQL counts are 64-bit) and an SQL null as empty.
int intAt(const soci::row& row, std::size_t i) {
    if (row.get_indicator(i) == soci::i_null) return 0;
    switch (row.get_properties(i).get_data_type()) {
        case soci::dt_integer: return row.get<int>(i);
        case soci::dt_long_long: return static_cast<int>(row.get<long long>(i));
        case soci::dt_unsigned_long_long: return static_cast<int>(row.get<unsigned long long>(i));
        case soci::dt_double: return static_cast<int>(row.get<double>(i));
        default: return std::stoi(row.get<std::string>(i));
    }
}

std::string textAt(const soci::row& row, std::size_t i) {
    return row.get_indicator(i) == soci::i_null ? std::string() : row.get<std::string>(i);
}

constexpr const char* VersionColumns =
    "v.number, v.kind, v.identity, v.taken_at, v.link, v.login, v.program_version, v.read_back, "
    "v.commands_sent, v.commands_acknowledged";

VersionSummary versionFrom(const soci::row& r) {
    VersionSummary s;
    s.number = intAt(r, 0);
    s.kind = kindFromColumn(textAt(r, 1));
    s.identity = textAt(r, 2);
    s.takenAt = textAt(r, 3);
    s.link = textAt(r, 4);
    s.login = textAt(r, 5);
    s.programVersion = textAt(r, 6);
    s.readBack = intAt(r, 7) != 0;
    s.commandsSent = intAt(r, 8);
    s.commandsAcknowledged = intAt(r, 9);
    return s;
}

LoggerSummary loggerFrom(const soci::row& r) {
    return {textAt(r, 0), textAt(r, 1), textAt(r, 2), textAt(r, 3), intAt(r, 4)};
}

constexpr const char* LoggerColumns =
    "select l.identity, l.group_name, l.last_seen, l.last_link, "
    "(select count(*) from versions c where c.logger_id = l.id) from loggers l ";

}  // namespace

std::vector<LoggerSummary> FleetRegister::loggers() {
    try {
        std::vector<LoggerSummary> list;
        soci::rowset<soci::row> rows = sql_->prepare << std::string(LoggerColumns) + "order by l.identity";
        for (const auto& r : rows) list.push_back(loggerFrom(r));
        return list;
    } catch (const std::exception& e) {
        throw fault("cannot list the loggers", e);
    }
}

bool FleetRegister::knows(const std::string& identity) {
    try {
        return knownLoggerId(*sql_, identity).has_value();
    } catch (const std::exception& e) {
        throw fault("cannot look up " + identity, e);
    }
}

std::vector<VersionSummary> FleetRegister::versions(const std::string& identity) {
    try {
        std::vector<VersionSummary> list;
        soci::rowset<soci::row> rows =
            (sql_->prepare << std::string("select ") + VersionColumns +
                                  " from versions v join loggers l on l.id = v.logger_id where l.identity = :i "
                                  "order by v.number",
             use(identity));
        for (const auto& r : rows) list.push_back(versionFrom(r));
        return list;
    } catch (const std::exception& e) {
        throw fault("cannot list the versions of " + identity, e);
    }
}

std::optional<StoredVersion> FleetRegister::version(const std::string& identity, int number) {
    try {
        soci::rowset<soci::row> rows =
            (sql_->prepare << std::string("select ") + VersionColumns +
                                  ", v.setup_text, v.sent_text, v.commands from versions v "
                                  "join loggers l on l.id = v.logger_id where l.identity = :i and v.number = :n",
             use(identity), use(number));
        for (const auto& r : rows)
            return StoredVersion{versionFrom(r), textAt(r, 10), textAt(r, 11), splitLines(textAt(r, 12))};
        return std::nullopt;
    } catch (const std::exception& e) {
        throw fault("cannot read version " + std::to_string(number) + " of " + identity, e);
    }
}

void FleetRegister::intend(const std::string& identity, const IntendedSetup& setup) {
    try {
        inTransaction([&](soci::session& sql) {
            const int logger = loggerId(sql, identity);
            const int intent = storeIntent(sql, setup);
            sql << "update loggers set intent_id = :n where id = :l", use(intent), use(logger);
            return 0;
        });
    } catch (const std::exception& e) {
        throw fault("cannot store the intended setup of " + identity, e);
    }
}

void FleetRegister::intendGroup(const std::string& group, const IntendedSetup& setup) {
    try {
        inTransaction([&](soci::session& sql) {
            const int intent = storeIntent(sql, setup);
            sql << "insert into logger_groups(name, intent_id) values(:g, :n) "
                   "on conflict(name) do update set intent_id = excluded.intent_id",
                use(group), use(intent);
            return 0;
        });
    } catch (const std::exception& e) {
        throw fault("cannot store the intended setup of group " + group, e);
    }
}

void FleetRegister::setGroup(const std::string& identity, const std::string& group) {
    try {
        inTransaction([&](soci::session& sql) {
            const int logger = loggerId(sql, identity);
            soci::indicator ind = group.empty() ? soci::i_null : soci::i_ok;
            sql << "update loggers set group_name = :g where id = :l", use(group, ind), use(logger);
            return 0;
        });
    } catch (const std::exception& e) {
        throw fault("cannot put " + identity + " in group " + group, e);
    }
}

std::optional<IntendedSetup> FleetRegister::intended(const std::string& identity) {
    try {
        int intent = 0;
        soci::indicator ind = soci::i_null;
        *sql_ << "select coalesce(l.intent_id, g.intent_id) from loggers l "
                 "left join logger_groups g on g.name = l.group_name where l.identity = :i",
            into(intent, ind), use(identity);
        if (!sql_->got_data() || ind != soci::i_ok) return std::nullopt;
        IntendedSetup setup;
        std::string values;
        *sql_ << "select family, channel_count, controller_mode, firmware, setup_text, values_text from intents "
                 "where id = :n",
            into(setup.shape.family), into(setup.shape.channelCount), into(setup.shape.controllerMode),
            into(setup.shape.firmware), into(setup.setupText), into(values), use(intent);
        setup.values = valuesFromText(values);
        return setup;
    } catch (const std::exception& e) {
        throw fault("cannot read the intended setup of " + identity, e);
    }
}

namespace {

// Loggers in scope that should hold an intended setup, with their last read.
constexpr const char* ScopedLoggers =
    " from loggers l left join logger_groups g on g.name = l.group_name "
    "join intents i on i.id = coalesce(l.intent_id, g.intent_id) "
    "left join versions v on v.id = l.last_version_id ";
constexpr const char* InGroup = "(:g1 = '' or l.group_name = :g2)";

}  // namespace

ComplianceReport FleetRegister::compliance(const std::string& group, const std::string& notReadSince) {
    try {
        ComplianceReport report;
        // The digests sort out the loggers that hold their intended setup;
        // only the others are compared value by value.
        soci::rowset<soci::row> loggers =
            (sql_->prepare << std::string("select l.identity, l.group_name, l.last_seen, v.id, v.family, "
                                          "v.channel_count, v.controller_mode, i.family, i.channel_count, "
                                          "i.controller_mode, v.values_text, i.values_text") +
                                  ScopedLoggers + "where " + InGroup +
                                  " and (v.id is null or v.values_digest <> i.values_digest or v.family <> i.family "
                                  "or v.channel_count <> i.channel_count or v.controller_mode <> i.controller_mode) "
                                  "order by l.identity",
             use(group), use(group));
        for (const auto& r : loggers) {
            ComplianceEntry entry{textAt(r, 0), textAt(r, 1), textAt(r, 2), r.get_indicator(3) == soci::i_null, {}};
            if (!entry.neverRead) {
                shapeDifferences({intAt(r, 4), intAt(r, 5), intAt(r, 6), 0}, {intAt(r, 7), intAt(r, 8), intAt(r, 9), 0},
                                 entry.differences);
                valueDifferences(valuesFromText(textAt(r, 10)), valuesFromText(textAt(r, 11)), entry.differences);
                // Another digest with no differing value: the last read holds
                // more values than the intended setup names, and every named one is equal.
                if (entry.differences.empty()) continue;
            }
            report.differing.push_back(entry);
        }
        if (!notReadSince.empty()) {
            soci::rowset<soci::row> stale =
                (sql_->prepare << std::string(LoggerColumns) + "where " + InGroup +
                                      " and (l.last_seen is null or l.last_seen < :d) order by l.identity",
                 use(group), use(group), use(notReadSince));
            for (const auto& r : stale) report.notReadSince.push_back(loggerFrom(r));
        }
        return report;
    } catch (const std::exception& e) {
        throw fault("cannot answer compliance", e);
    }
}
