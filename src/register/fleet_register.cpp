/*
 * Keeps a register of logger setups in an SQLite file or a PostgreSQL database through SOCI. Each
 * read, send or pending setup is stored as a numbered version under its logger's identity; a read
 * that holds the same settings as a last version that held them becomes a sighting, kept as a JSON
 * patch, instead of a new version. A logger_state row points at the version that shows what the
 * logger holds. Intended setups, each for one logger or a group, are stored apart, and compliance
 * compares that state with them. Every write runs through inTransaction, which retries when it
 * meets another writer, and every public method turns a failure into a one-line RegisterError
 * through fault; open must come first, as it connects, checks the file and prepares or migrates
 * the tables.
 */
#include "fleet_register.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/soci.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

#include "register_schema.h"

namespace {

using soci::into;
using soci::use;

// With a sleep of 5 ms times the attempt number between tries, a store gives up after 39 sleeps, 5
// × (1 + … + 39) = 3900 ms in all.
constexpr int StoreAttempts = 40;
// Counts whole table preparations in open, each of which already retries contention inside
// inTransaction.
constexpr int MigrationAttempts = 4;

// A store that met another writer (an SQLite file locked by a second
// program, the same version number taken at the same moment on PostgreSQL)
// is run again from the start; anything else is a fault.
bool contention(const std::string& what) {
    // The test is a substring search in the engine's message text; the unique key name catches two
    // writers that gave the same logger the same version number at once, so the losing store runs
    // again and takes the next number.
    for (const char* word : {"locked", "busy", "versions_logger_id_number_key", "could not serialize", "deadlock"})
        if (what.find(word) != std::string::npos) return true;
    return false;
}

std::string kindColumn(VersionKind kind) { return versionKindText(kind); }

// Any other text, an empty column included, reads as Read.
VersionKind kindFromColumn(const std::string& text) {
    if (text == "send") return VersionKind::Send;
    if (text == "pending") return VersionKind::Pending;
    return VersionKind::Read;
}

// Each line gets its own line break, so {"a", "b"} becomes "a\nb\n", which splitLines turns back
// into the same two lines.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// A final line break adds no empty line, while an empty line between two others is kept: "a\n\nb"
// gives {"a", "", "b"}. An empty text gives no lines.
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

// A file that exists must be a register: marked with the register's
// application id, or unmarked and either empty or a register of the first
// schema. Checked before anything is written to it.
void checkIsRegister(soci::session& sql) {
    int applicationId = 0;
    sql << "pragma application_id", into(applicationId);
    if (applicationId == RegisterApplicationId) return;
    int tables = 0;
    int schemaTables = 0;
    sql << "select count(*) from sqlite_master", into(tables);
    sql << "select count(*) from sqlite_master where type = 'table' and name = 'register_schema'", into(schemaTables);
    // An unmarked file with no objects at all is new or empty; one with the register_schema table
    // is an older register. Anything else is refused before the journal mode is switched, since
    // that switch writes to the file.
    if (applicationId == 0 && (tables == 0 || schemaTables == 1)) return;
    throw std::runtime_error("the file is not a register but another program's database; it was left as it was");
}

// A new register file is made here rather than by SQLite, so that only its
// owner may read it; SQLite gives its journal files the same mode.
void createRegisterFile(const std::filesystem::path& path) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    // O_EXCL makes the file only where none exists; EEXIST, another program having made it since
    // the exists check, is accepted and the file it made is opened.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    else if (errno != EEXIST) throw std::runtime_error(std::string("cannot create the file: ") + std::strerror(errno));
}

std::unique_ptr<soci::session> connect(const RegisterAddress& address, bool mayCreate) {
    if (address.engine == RegisterEngine::Postgres) {
        auto sql = std::make_unique<soci::session>(*soci::factory_postgresql(), address.connect);
        // The server's notices ("already exists, skipping") are not the user's business.
        *sql << "set client_min_messages = warning";
        return sql;
    }
    // The path is quoted for SOCI's connection string; a quote in it would end it early.
    if (address.connect.find('"') != std::string::npos)
        throw std::runtime_error("a register file name may not contain a double quote");
    const std::filesystem::path path(address.connect);
    // Without mayCreate a missing file is an error, so a mistyped path does not leave an empty
    // register behind.
    if (!std::filesystem::exists(path)) {
        if (!mayCreate) throw std::runtime_error("there is no register file there");
        createRegisterFile(path);
    }
    auto sql = std::make_unique<soci::session>(*soci::factory_sqlite3(),
                                               "db=\"" + address.connect + "\" timeout=10");
    checkIsRegister(*sql);
    std::string mode;
    *sql << "pragma journal_mode=wal", into(mode);
    if (mode != "wal") throw std::runtime_error("the file cannot be switched to write-ahead logging");
    *sql << "pragma foreign_keys=on";
    return sql;
}

// Insert-or-ignore followed by a select gives the existing id or the new one alike, on both
// engines.
int loggerId(soci::session& sql, const std::string& identity) {
    sql << "insert into loggers(identity) values(:i) on conflict(identity) do nothing", use(identity);
    int id = 0;
    sql << "select id from loggers where identity = :i", into(id), use(identity);
    return id;
}

// Never creates a row; got_data is false when no logger has the identity.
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
    // Example: read as "A", sent as "B" while logger 7 holds "B": logger 7 becomes "B~7", then A's
    // row takes "B". An unknown "A" is created first by loggerId, so the new name always has a
    // row.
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
    // The replace handler puts the Unicode replacement character in place of invalid UTF-8 rather
    // than throwing, so any value text can be stored.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& v : values)
        if (!dropOwn || !v.own) list.push_back({v.name, v.value});
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<RegisterValue> valuesFromText(const std::string& text) {
    std::vector<RegisterValue> values;
    // Parsing without exceptions: text that is not JSON comes back discarded, which is not an
    // array, so the list is empty; entries that are not two strings are skipped, and every value
    // comes back with own false.
    const auto list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return values;
    for (const auto& pair : list)
        if (pair.is_array() && pair.size() == 2 && pair[0].is_string() && pair[1].is_string())
            values.push_back({pair[0].get<std::string>(), pair[1].get<std::string>(), false});
    return values;
}

// Column readers that take whatever integer width the engine reports
// (PostgreSQL counts are 64-bit) and an SQL null as empty.
int intAt(const soci::row& row, std::size_t i) {
    // A null column reads as 0, so a missing count or id is never told apart from zero here.
    if (row.get_indicator(i) == soci::i_null) return 0;
    switch (row.get_properties(i).get_data_type()) {
        case soci::dt_integer: return row.get<int>(i);
        case soci::dt_long_long: return static_cast<int>(row.get<long long>(i));
        case soci::dt_unsigned_long_long: return static_cast<int>(row.get<unsigned long long>(i));
        case soci::dt_double: return static_cast<int>(row.get<double>(i));
        // Any other type, such as a text column, is parsed as a decimal integer.
        default: return std::stoi(row.get<std::string>(i));
    }
}

std::string textAt(const soci::row& row, std::size_t i) {
    return row.get_indicator(i) == soci::i_null ? std::string() : row.get<std::string>(i);
}

// Gives UTC in the form YYYY-MM-DDTHH:MM:SSZ, whose texts sort in time order.
std::string utcNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

// The setup text without the blanks and line breaks of its printed form; a
// text that is not JSON is kept as it is.
std::string compactJson(const std::string& text) {
    // Parsing without exceptions: a text that fails stays exactly as given.
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return text;
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Own values are dropped before both the digest and the text, so an intent's digest is made like
// the values_digest of logger_state, which compliance compares it with. The statement's returning
// clause hands back the new row's id.
int storeIntent(soci::session& sql, const IntendedSetup& setup, const std::string& subject, const std::string& login) {
    std::vector<RegisterValue> kept;
    for (const auto& v : setup.values)
        if (!v.own) kept.push_back(v);
    const std::string digest = valuesDigest(kept);
    const std::string values = valuesText(kept, true);
    const std::string text = compactJson(setup.setupText);
    const std::string takenAt = utcNow();
    int id = 0;
    sql << "insert into intents(family, channel_count, controller_mode, firmware, setup_text, values_text, "
           "values_digest, subject, taken_at, login) values(:f, :c, :m, :w, :t, :v, :d, :s, :ta, :lo) returning id",
        use(setup.shape.family), use(setup.shape.channelCount), use(setup.shape.controllerMode),
        use(setup.shape.firmware), use(text), use(values), use(digest), use(subject), use(takenAt), use(login),
        into(id);
    return id;
}

// FNV-1a over the kept values sorted by name, after a prefix.
std::string digestOf(const std::vector<RegisterValue>& values, bool (*keep)(const RegisterValue&),
                     const std::string& prefix) {
    // Sorting pointers by name makes the digest independent of the order of the values in the
    // list.
    std::vector<const RegisterValue*> kept;
    for (const auto& v : values)
        if (keep(v)) kept.push_back(&v);
    std::sort(kept.begin(), kept.end(), [](auto* a, auto* b) { return a->name < b->name; });
    std::uint64_t hash = 1469598103934665603ull;
    // Each text ends with the separator byte, so the pairs ("ab", "c") and ("a", "bc") feed
    // different bytes and give different hashes.
    auto feed = [&hash](const std::string& text) {
        for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ 0xFFu) * 1099511628211ull;  // a separator no text holds
    };
    feed(prefix);
    for (const auto* v : kept) {
        feed(v->name);
        feed(v->value);
    }
    char text[17];
    // Always 16 lowercase hex digits, zero-padded, so a stored digest is never empty.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Every settable value and the shape: two reads with the same one hold the
// same setup, whatever their meter totals say.
std::string settingsDigest(const NewVersion& v) {
    // Example: family 3, 2 channels, controller mode 0 and firmware 852 give the prefix
    // "3/2/0/852"; values marked drifts are left out, so a new clock or meter total does not
    // change the digest.
    const std::string shape = std::to_string(v.shape.family) + "/" + std::to_string(v.shape.channelCount) + "/" +
                              std::to_string(v.shape.controllerMode) + "/" + std::to_string(v.shape.firmware);
    return digestOf(v.values, [](const RegisterValue& value) { return !value.drifts; }, shape);
}

// The logger's newest version, as a new read is measured against it.
struct LastVersion {
    int id = 0;
    int number = 0;
    std::string settingsDigest;  // empty for a version kept before digests were
    std::string setupText;
    SetupShape shape;
    std::string link;
    bool holds = false;  // it shows what the logger held: a read, or a send read back
};

// Only the highest number is fetched; the loop returns on the first row, and an empty result gives
// nothing.
std::optional<LastVersion> lastVersion(soci::session& sql, int logger) {
    soci::rowset<soci::row> rows =
        (sql.prepare << "select id, number, settings_digest, setup_text, family, channel_count, controller_mode, "
                        "firmware, link, kind, read_back from versions where logger_id = :l "
                        "order by number desc limit 1",
         use(logger));
    for (const auto& r : rows)
        return LastVersion{intAt(r, 0),
                           intAt(r, 1),
                           textAt(r, 2),
                           textAt(r, 3),
                           {intAt(r, 4), intAt(r, 5), intAt(r, 6), intAt(r, 7)},
                           textAt(r, 8),
                           textAt(r, 9) != "pending" && intAt(r, 10) != 0};
    return std::nullopt;
}

// A read that holds what the last version holds is kept as what changed
// (the clock, the meter total, the counters): a JSON patch from the
// version's setup text to the read's. Nothing when a text is not JSON.
std::optional<std::string> sightingChanges(const std::string& versionText, const std::string& readText) {
    // nlohmann's diff gives a JSON Patch turning the version's text into the read's; identical
    // texts give "[]".
    const auto from = nlohmann::json::parse(versionText, nullptr, false);
    const auto to = nlohmann::json::parse(readText, nullptr, false);
    if (from.is_discarded() || to.is_discarded()) return std::nullopt;
    return nlohmann::json::diff(from, to).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// "modem 01632960001" -> "01632960001"; empty for any other link.
std::string modemNumber(const std::string& link) {
    const std::string prefix = "modem ";
    // rfind from position 0 tests only whether the link starts with the prefix.
    return link.rfind(prefix, 0) == 0 ? link.substr(prefix.size()) : std::string();
}

// The fixed properties in which a read differs from the last version of
// its identity, as "channels 1 -> 3, firmware 852 -> 900"; empty when none.
std::string fixedPropertyChanges(const NewVersion& v, const LastVersion& last) {
    std::string changes;
    // Equal values add nothing, so the text names only what changed, joined by ", ".
    auto note = [&changes](const std::string& name, const std::string& from, const std::string& to) {
        if (from == to) return;
        changes += (changes.empty() ? "" : ", ") + name + " " + from + " -> " + to;
    };
    note("family", std::to_string(last.shape.family), std::to_string(v.shape.family));
    note("channels", std::to_string(last.shape.channelCount), std::to_string(v.shape.channelCount));
    note("controller mode", std::to_string(last.shape.controllerMode), std::to_string(v.shape.controllerMode));
    note("firmware", std::to_string(last.shape.firmware), std::to_string(v.shape.firmware));
    const std::string number = modemNumber(v.link), lastNumber = modemNumber(last.link);
    // A modem number is compared only when both the read and the last version came by modem.
    if (!number.empty() && !lastNumber.empty()) note("modem number", lastNumber, number);
    return changes;
}

// Insert-or-ignore on the digest keeps one row per distinct set of values, however many loggers or
// reads share it.
int valueSetId(soci::session& sql, const std::vector<RegisterValue>& values) {
    const std::string digest = valuesDigest(values);
    const std::string text = valuesText(values, true);
    sql << "insert into value_sets(digest, values_text) values(:d, :t) on conflict(digest) do nothing", use(digest),
        use(text);
    int id = 0;
    sql << "select id from value_sets where digest = :d", into(id), use(digest);
    return id;
}

// The logger's current state: the version that shows what it holds, its
// values (kept once per distinct setup) and shape, when and how it was seen.
void keepState(soci::session& sql, int logger, int versionId, const NewVersion& v, const std::string& link) {
    // An upsert keeps exactly one state row per logger, replaced by every version or sighting that
    // shows what it holds.
    const int valueSet = valueSetId(sql, v.values);
    const std::string digest = valuesDigest(v.values);
    sql << "insert into logger_state(logger_id, version_id, value_set_id, values_digest, family, channel_count, "
           "controller_mode, firmware) values(:l, :v, :s, :d, :f, :c, :m, :w) on conflict(logger_id) do update set "
           "version_id = excluded.version_id, value_set_id = excluded.value_set_id, "
           "values_digest = excluded.values_digest, family = excluded.family, channel_count = excluded.channel_count, "
           "controller_mode = excluded.controller_mode, firmware = excluded.firmware",
        use(logger), use(versionId), use(valueSet), use(digest), use(v.shape.family), use(v.shape.channelCount),
        use(v.shape.controllerMode), use(v.shape.firmware);
    // last_seen takes the read's own time, not the time of storing.
    sql << "update loggers set last_version_id = :v, last_seen = :t, last_link = :k where id = :l", use(versionId),
        use(v.takenAt), use(link), use(logger);
}

// Each intended value that the read does not hold as intended, in the
// intended setup's order.
void valueDifferences(const std::vector<RegisterValue>& read, const std::vector<RegisterValue>& intended,
                      std::vector<ValueDifference>& out) {
    // A name that appears twice in the read keeps its last value. A name the intended setup lacks
    // is never reported, while one the read lacks is reported with no read value.
    std::map<std::string, const std::string*> held;
    for (const auto& v : read) held[v.name] = &v.value;
    for (const auto& v : intended) {
        const auto found = held.find(v.name);
        if (found == held.end()) out.push_back({v.name, std::nullopt, v.value});
        else if (*found->second != v.value) out.push_back({v.name, *found->second, v.value});
    }
}

void shapeDifferences(const SetupShape& read, const SetupShape& intended, std::vector<ValueDifference>& out) {
    // Firmware is not compared, so a logger differing only in firmware matches its intended shape.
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

// The fallback covers a value outside the enumeration.
const char* versionKindText(VersionKind kind) {
    switch (kind) {
        case VersionKind::Read: return "read";
        case VersionKind::Send: return "send";
        case VersionKind::Pending: return "pending";
    }
    return "read";
}

// Shape differences come first in the list, then value differences in the intended setup's order.
std::vector<ValueDifference> intendedDifferences(const SetupShape& readShape, const std::vector<RegisterValue>& read,
                                                 const IntendedSetup& intended) {
    std::vector<ValueDifference> differences;
    shapeDifferences(readShape, intended.shape, differences);
    valueDifferences(read, intended.values, differences);
    return differences;
}

std::string valuesDigest(const std::vector<RegisterValue>& values) {
    // Own values and the shape are left out, so two setups with the same other names and values
    // give the same digest.
    return digestOf(values, [](const RegisterValue& value) { return !value.own; }, "");
}

std::string systemLogin() {
    // The account of the effective user id comes first, then the USER variable, then "uid" and the
    // number, so the login is never empty.
    if (const passwd* entry = ::getpwuid(::geteuid())) return entry->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "uid " + std::to_string(::geteuid());
}

FleetRegister::FleetRegister(RegisterAddress address, std::unique_ptr<soci::session> sql)
    : address_(std::move(address)), sql_(std::move(sql)) {}

FleetRegister::~FleetRegister() = default;

// Example: with connect "host=db user=u password=p" and shown "host=db user=u", every copy of the
// first in the message becomes the second. If the message still mentions a password and the
// connect string holds one, the whole reason is replaced.
RegisterError FleetRegister::fault(const std::string& doing, const std::exception& e) const {
    std::string reason = e.what();
    // libpq repeats the connection string in some messages; a password in it never reaches the user.
    if (address_.engine == RegisterEngine::Postgres && address_.connect != address_.shown) {
        for (std::size_t at; (at = reason.find(address_.connect)) != std::string::npos;)
            reason.replace(at, address_.connect.size(), address_.shown);
        if (reason.find("password") != std::string::npos && hasInlinePassword(address_.connect))
            reason = "the server refused the login";
    }
    // One line: the engines' line breaks and tabs become single blanks.
    std::string line;
    // Runs of blanks collapse and leading blanks are dropped: "\n\tbad  row\n" becomes "bad row"
    // once the trailing blank is trimmed below.
    for (char c : reason) {
        const bool blank = c == '\n' || c == '\t' || c == ' ';
        if (!blank) line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    reason = line;
    // The form is "register <shown>: <doing>: <reason>".
    return {"register " + address_.shown + ": " + doing + ": " + reason};
}

template <typename Work>
auto FleetRegister::inTransaction(Work work) {
    // Each attempt runs work from the start in a fresh transaction, so work must build its results
    // inside itself. A soci::transaction not committed rolls back when destroyed, so a failed
    // attempt leaves nothing; exceptions other than soci_error leave at once.
    for (int attempt = 1;; ++attempt) {
        try {
            soci::transaction transaction(*sql_);
            auto result = work(*sql_);
            transaction.commit();
            return result;
        } catch (const soci::soci_error& e) {
            if (attempt >= StoreAttempts || !contention(e.what())) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * attempt));
        }
    }
}

std::unique_ptr<FleetRegister> FleetRegister::open(const RegisterAddress& address, bool mayCreate) {
    std::unique_ptr<FleetRegister> reg;
    try {
        // On PostgreSQL the login recorded in audits and versions is the server's user, elsewhere
        // the account running the program.
        reg.reset(new FleetRegister(address, connect(address, mayCreate)));
        if (address.engine == RegisterEngine::Postgres) *reg->sql_ << "select current_user", into(reg->login_);
        else reg->login_ = systemLogin();
    } catch (const std::exception& e) {
        // fault only reads the address, so a register without a session is made to word the
        // message.
        FleetRegister shown(address, nullptr);
        throw shown.fault("cannot open", e);
    }
    // Two programs opening a new register at once both make its tables; on
    // PostgreSQL the second fails on the first's and then finds them made.
    for (int attempt = 1;; ++attempt) {
        try {
            reg->inTransaction([&](soci::session& sql) {
                const RegisterSchemaState state = registerSchemaState(sql);
                const std::string made = "it was made by a newer program (schema version " +
                                         std::to_string(state.version) + ")";
                // Refused aborts the open; ReadOnly keeps the register open with a reason that
                // requireWritable reports; Upgrade migrates the tables inside this transaction, so
                // a failed migration leaves them as they were.
                switch (registerFit(state)) {
                    case RegisterFit::Refused: throw std::runtime_error(made + " that this program may not read");
                    case RegisterFit::ReadOnly:
                        reg->readOnlyReason_ = "register " + address.shown + ": " + made +
                                               "; this program may read it but not write to it";
                        break;
                    case RegisterFit::Upgrade: migrateRegister(sql, address.engine); break;
                    case RegisterFit::Current: break;
                }
                // inTransaction returns what work returns, so a value is needed even when nothing
                // is used.
                return 0;
            });
            return reg;
        } catch (const soci::soci_error& e) {
            if (attempt >= MigrationAttempts) throw reg->fault("cannot prepare its tables", e);
            std::this_thread::sleep_for(std::chrono::milliseconds(10 * attempt));
        } catch (const std::exception& e) {
            // Errors that are not soci's, such as a refused schema, are not retried.
            throw reg->fault("cannot prepare its tables", e);
        }
    }
}

void FleetRegister::requireWritable(const std::string& doing) const {
    // The message reads "<reason>; <doing> is not possible" and is thrown as it stands, without
    // passing through fault.
    if (!writable()) throw RegisterError{readOnlyReason_ + "; " + doing + " is not possible"};
}

void FleetRegister::noteAudit(soci::session& sql, const std::string& action, const std::string& subject,
                              const std::string& detail) {
    // Written in the caller's transaction, so the audit line and the change it records are kept or
    // lost together.
    const std::string takenAt = utcNow();
    sql << "insert into register_audit(taken_at, login, action, subject, detail) values(:t, :l, :a, :s, :d)",
        use(takenAt), use(login_), use(action), use(subject), use(detail);
}

int FleetRegister::schemaVersion() {
    try {
        return registerSchemaState(*sql_).version;
    } catch (const std::exception& e) {
        throw fault("cannot read its schema version", e);
    }
}

StoreOutcome FleetRegister::storeIn(soci::session& sql, const NewVersion& v) {
    // An empty identityBefore, or one equal to the identity, means no rename.
    const bool renamed = !v.identityBefore.empty() && v.identityBefore != v.identity;
    const int logger = renamed ? renamedLogger(sql, v.identityBefore, v.identity) : loggerId(sql, v.identity);
    const std::string settings = settingsDigest(v);
    const auto last = lastVersion(sql, logger);
    StoreOutcome outcome;
    // Only reads may become sightings; sends and pending setups always make a new version.
    if (last && v.kind == VersionKind::Read) {
        // The warning is given even when the read then turns out to be a sighting.
        if (const std::string changes = fixedPropertyChanges(v, *last); !changes.empty())
            outcome.warning = v.identity + " was read as a logger that differs from the last one of that "
                              "identity (" + changes + "): two loggers may go by it";
        // The settings digest includes the shape, so a read differing in family, channels, mode or
        // firmware is never a sighting. A stored empty digest never equals a computed one, which
        // has 16 digits, so a version kept without one gets no sightings.
        const bool holdsTheSame = last->holds && last->settingsDigest == settings;
        const auto sighted = holdsTheSame ? sightingChanges(last->setupText, v.setupText) : std::nullopt;
        if (sighted) {
            sql << "insert into sightings(version_id, taken_at, link, login, program_version, changes) "
                   "values(:v, :t, :li, :lo, :p, :c)",
                use(last->id), use(v.takenAt), use(v.link), use(v.login), use(v.programVersion), use(*sighted);
            // The state points at the existing version but takes its values, shape and time from
            // this read.
            keepState(sql, logger, last->id, v, v.link);
            outcome.number = last->number;
            outcome.sighting = true;
            return outcome;
        }
    }
    // Example: a last version 4 makes this one 5; a logger's first version is 1. Two writers
    // taking the same number at once collide on the unique key, and the retry of the losing one
    // takes the next number.
    outcome.number = last ? last->number + 1 : 1;
    const std::string kind = kindColumn(v.kind);
    const std::string digest = valuesDigest(v.values);
    const std::string commands = joinLines(v.commands);
    const int readBack = v.readBack ? 1 : 0;
    // commands_sent counts the command lines given; acknowledged comes from the caller.
    const int sent = static_cast<int>(v.commands.size());
    const std::string values = valuesText(v.values, false);
    const std::string setup = compactJson(v.setupText);
    const std::string sentSetup = v.sentText.empty() ? v.sentText : compactJson(v.sentText);
    int id = 0;
    sql << "insert into versions(logger_id, number, kind, identity, taken_at, link, login, program_version, "
           "family, channel_count, controller_mode, firmware, setup_text, values_text, values_digest, "
           "read_back, sent_text, commands, commands_sent, commands_acknowledged, settings_digest) "
           "values(:l, :n, :k, :i, :t, :li, :lo, :p, :f, :c, :m, :w, :s, :vt, :d, :r, :st, :cm, :cs, :ca, :sd) "
           "returning id",
        use(logger), use(outcome.number), use(kind), use(v.identity), use(v.takenAt), use(v.link),
        use(v.login), use(v.programVersion), use(v.shape.family), use(v.shape.channelCount),
        use(v.shape.controllerMode), use(v.shape.firmware), use(setup), use(values), use(digest),
        use(readBack), use(sentSetup), use(commands), use(sent), use(v.commandsAcknowledged), use(settings),
        into(id);
    // Only a version that shows what the logger holds answers compliance.
    if (v.kind != VersionKind::Pending && v.readBack) keepState(sql, logger, id, v, v.link);
    return outcome;
}

StoreOutcome FleetRegister::keepVersion(const NewVersion& v) {
    // Checked outside the try, so the read-only message is not wrapped again by fault.
    requireWritable("keeping the version of " + v.identity);
    try {
        return inTransaction([&](soci::session& sql) { return storeIn(sql, v); });
    } catch (const std::exception& e) {
        throw fault("cannot store the version of " + v.identity, e);
    }
}

// All versions share one transaction: if any store fails, none is kept, and a retry stores them
// all again.
std::vector<StoreOutcome> FleetRegister::keepVersions(const std::vector<NewVersion>& versions) {
    requireWritable("keeping versions");
    try {
        return inTransaction([&](soci::session& sql) {
            std::vector<StoreOutcome> outcomes;
            for (const auto& v : versions) outcomes.push_back(storeIn(sql, v));
            return outcomes;
        });
    } catch (const std::exception& e) {
        throw fault("cannot store " + std::to_string(versions.size()) + " versions", e);
    }
}

namespace {

// A version's summary, with its sightings counted.
constexpr const char* VersionColumns =
    "v.number, v.kind, v.identity, v.taken_at, v.link, v.login, v.program_version, v.read_back, "
    "v.commands_sent, v.commands_acknowledged, "
    "(select count(*) from sightings s where s.version_id = v.id), "
    "(select max(s.taken_at) from sightings s where s.version_id = v.id)";
// Must equal the number of columns in VersionColumns; callers read their extra columns from this
// index on.
constexpr std::size_t VersionColumnCount = 12;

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
    s.sightings = intAt(r, 10);
    s.lastSighted = textAt(r, 11);
    return s;
}

// The fifth column is the logger's count of versions.
LoggerSummary loggerFrom(const soci::row& r) {
    return {textAt(r, 0), textAt(r, 1), textAt(r, 2), textAt(r, 3), intAt(r, 4)};
}

constexpr const char* LoggerColumns =
    "select l.identity, l.group_name, l.last_seen, l.last_link, "
    "(select count(*) from versions c where c.logger_id = l.id) from loggers l ";

// Starts with " from" and ends with a blank, so callers append "order by …" or "and …" directly.
constexpr const char* OfLogger = " from versions v join loggers l on l.id = v.logger_id where l.identity = :i ";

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

bool FleetRegister::knowsGroup(const std::string& group) {
    try {
        // The group is bound twice under two names, one per subquery.
        int found = 0;
        *sql_ << "select (select count(*) from logger_groups where name = :g1) + "
                 "(select count(*) from loggers where group_name = :g2)",
            into(found), use(group), use(group);
        // A group is known when it has an intended setup or any logger names it.
        return found > 0;
    } catch (const std::exception& e) {
        throw fault("cannot look up group " + group, e);
    }
}

std::vector<VersionSummary> FleetRegister::versions(const std::string& identity) {
    try {
        std::vector<VersionSummary> list;
        soci::rowset<soci::row> rows =
            (sql_->prepare << std::string("select ") + VersionColumns + OfLogger + "order by v.number", use(identity));
        for (const auto& r : rows) list.push_back(versionFrom(r));
        return list;
    } catch (const std::exception& e) {
        throw fault("cannot list the versions of " + identity, e);
    }
}

std::vector<VersionValues> FleetRegister::versionValues(const std::string& identity) {
    try {
        std::vector<VersionValues> list;
        soci::rowset<soci::row> rows =
            (sql_->prepare << std::string("select ") + VersionColumns +
                                  ", v.family, v.channel_count, v.controller_mode, v.firmware, v.values_text" +
                                  OfLogger + "order by v.number",
             use(identity));
        const std::size_t n = VersionColumnCount;
        for (const auto& r : rows)
            list.push_back({versionFrom(r),
                            {intAt(r, n), intAt(r, n + 1), intAt(r, n + 2), intAt(r, n + 3)},
                            valuesFromText(textAt(r, n + 4))});
        return list;
    } catch (const std::exception& e) {
        throw fault("cannot list the versions of " + identity, e);
    }
}

// Only the version with that number is selected; no such logger or number gives nothing.
std::optional<StoredVersion> FleetRegister::version(const std::string& identity, int number) {
    try {
        soci::rowset<soci::row> rows =
            (sql_->prepare << std::string("select ") + VersionColumns + ", v.setup_text, v.sent_text, v.commands" +
                                  OfLogger + "and v.number = :n",
             use(identity), use(number));
        const std::size_t n = VersionColumnCount;
        for (const auto& r : rows)
            return StoredVersion{versionFrom(r), textAt(r, n), textAt(r, n + 1), splitLines(textAt(r, n + 2))};
        return std::nullopt;
    } catch (const std::exception& e) {
        throw fault("cannot read version " + std::to_string(number) + " of " + identity, e);
    }
}

// Sightings, state and versions go before the logger row, as the foreign keys switched on at
// connect need; intended setups stay. The audit detail counts the versions removed, as "1 version"
// or "3 versions".
void FleetRegister::deleteLogger(const std::string& identity) {
    requireWritable("deleting " + identity);
    try {
        inTransaction([&](soci::session& sql) {
            const auto logger = knownLoggerId(sql, identity);
            if (!logger) throw RegisterError{"the register holds no logger " + identity};
            int versions = 0;
            sql << "select count(*) from versions where logger_id = :l", into(versions), use(*logger);
            sql << "delete from sightings where version_id in (select id from versions where logger_id = :l)",
                use(*logger);
            sql << "delete from logger_state where logger_id = :l", use(*logger);
            sql << "delete from versions where logger_id = :l", use(*logger);
            sql << "delete from loggers where id = :l", use(*logger);
            noteAudit(sql, "delete", identity, std::to_string(versions) + (versions == 1 ? " version" : " versions"));
            return 0;
        });
    } catch (const std::exception& e) {
        throw fault("cannot delete " + identity, e);
    }
}

std::vector<AuditEntry> FleetRegister::audit() {
    try {
        std::vector<AuditEntry> list;
        soci::rowset<soci::row> rows =
            sql_->prepare << "select taken_at, login, action, subject, detail from register_audit order by id";
        for (const auto& r : rows) list.push_back({textAt(r, 0), textAt(r, 1), textAt(r, 2), textAt(r, 3), textAt(r, 4)});
        return list;
    } catch (const std::exception& e) {
        throw fault("cannot read its audit", e);
    }
}

// loggerId creates an unknown logger, so a setup can be intended before its first read. Each call
// adds a new intent row and points the logger at it; earlier ones stay in the table.
void FleetRegister::intend(const std::string& identity, const IntendedSetup& setup) {
    requireWritable("keeping the intended setup of " + identity);
    try {
        inTransaction([&](soci::session& sql) {
            const int logger = loggerId(sql, identity);
            const int intent = storeIntent(sql, setup, identity, login_);
            sql << "update loggers set intent_id = :n where id = :l", use(intent), use(logger);
            noteAudit(sql, "intend", identity, "intended setup " + std::to_string(intent));
            return 0;
        });
    } catch (const std::exception& e) {
        throw fault("cannot store the intended setup of " + identity, e);
    }
}

// An upsert on the group name creates the group or repoints it at the new intent.
void FleetRegister::intendGroup(const std::string& group, const IntendedSetup& setup) {
    requireWritable("keeping the intended setup of group " + group);
    try {
        inTransaction([&](soci::session& sql) {
            const int intent = storeIntent(sql, setup, "group " + group, login_);
            sql << "insert into logger_groups(name, intent_id) values(:g, :n) "
                   "on conflict(name) do update set intent_id = excluded.intent_id",
                use(group), use(intent);
            noteAudit(sql, "intend", "group " + group, "intended setup " + std::to_string(intent));
            return 0;
        });
    } catch (const std::exception& e) {
        throw fault("cannot store the intended setup of group " + group, e);
    }
}

// An empty group is stored as SQL null, taking the logger out of any group, and is audited as
// "ungroup".
void FleetRegister::setGroup(const std::string& identity, const std::string& group) {
    requireWritable("changing the group of " + identity);
    try {
        inTransaction([&](soci::session& sql) {
            const auto logger = knownLoggerId(sql, identity);
            if (!logger) throw RegisterError{"the register holds no logger " + identity};
            soci::indicator ind = group.empty() ? soci::i_null : soci::i_ok;
            sql << "update loggers set group_name = :g where id = :l", use(group, ind), use(*logger);
            noteAudit(sql, group.empty() ? "ungroup" : "group", identity, group);
            return 0;
        });
    } catch (const std::exception& e) {
        throw fault("cannot put " + identity + " in group " + group, e);
    }
}

namespace {

// Reads the intent row with the given id; intendedByNumber checks that it exists first.
IntendedSetup intendedFrom(soci::session& sql, int intent) {
    IntendedSetup setup;
    std::string values;
    sql << "select family, channel_count, controller_mode, firmware, setup_text, values_text from intents "
           "where id = :n",
        into(setup.shape.family), into(setup.shape.channelCount), into(setup.shape.controllerMode),
        into(setup.shape.firmware), into(setup.setupText), into(values), use(intent);
    setup.values = valuesFromText(values);
    return setup;
}

}  // namespace

// coalesce prefers the logger's own intent to its group's; a logger with neither, or an unknown
// identity, gives nothing.
std::optional<IntendedSetup> FleetRegister::intended(const std::string& identity) {
    try {
        int intent = 0;
        soci::indicator ind = soci::i_null;
        *sql_ << "select coalesce(l.intent_id, g.intent_id) from loggers l "
                 "left join logger_groups g on g.name = l.group_name where l.identity = :i",
            into(intent, ind), use(identity);
        if (!sql_->got_data() || ind != soci::i_ok) return std::nullopt;
        return intendedFrom(*sql_, intent);
    } catch (const std::exception& e) {
        throw fault("cannot read the intended setup of " + identity, e);
    }
}

std::optional<IntendedSetup> FleetRegister::intendedByNumber(int number) {
    try {
        int found = 0;
        *sql_ << "select count(*) from intents where id = :n", into(found), use(number);
        if (found == 0) return std::nullopt;
        return intendedFrom(*sql_, number);
    } catch (const std::exception& e) {
        throw fault("cannot read intended setup " + std::to_string(number), e);
    }
}

namespace {

// An intended setup as compliance compares it: its digest, shape and values.
struct IntentFacts {
    std::string digest;
    SetupShape shape;
    std::vector<RegisterValue> values;
};

// Each logger in scope: its group and intended setup (own, else its
// group's), and its current state when it has been read.
constexpr const char* ScopedLoggers =
    "select l.identity, l.group_name, l.last_seen, l.last_link, coalesce(l.intent_id, g.intent_id), "
    "s.value_set_id, s.values_digest, s.family, s.channel_count, s.controller_mode "
    "from loggers l left join logger_groups g on g.name = l.group_name "
    "left join logger_state s on s.logger_id = l.id "
    "where (:g1 = '' or l.group_name = :g2) order by l.identity";

}  // namespace

// Each logger in scope counts once. It goes to noIntended without its own or a group intent;
// otherwise it matches, or goes to differing with its differences, or with neverRead set and none.
// notReadSince compares the time texts directly, and an empty value turns that list off; a logger
// may be in both lists.
ComplianceReport FleetRegister::compliance(const std::string& group, const std::string& notReadSince) {
    try {
        ComplianceReport report;
        // Loggers share few distinct setups and intended setups: each is
        // read once, and each pair of them compared once. The digests sort
        // out the loggers that hold their intended setup.
        std::map<int, IntentFacts> intents;
        std::map<int, std::vector<RegisterValue>> valueSets;
        std::map<std::pair<int, int>, std::vector<ValueDifference>> compared;
        auto intentOf = [&](int id) -> const IntentFacts& {
            auto found = intents.find(id);
            if (found != intents.end()) return found->second;
            IntentFacts facts;
            std::string values;
            *sql_ << "select values_digest, family, channel_count, controller_mode, values_text from intents "
                     "where id = :n",
                into(facts.digest), into(facts.shape.family), into(facts.shape.channelCount),
                into(facts.shape.controllerMode), into(values), use(id);
            facts.values = valuesFromText(values);
            return intents.emplace(id, std::move(facts)).first->second;
        };
        auto differencesOf = [&](int valueSet, int intent) -> const std::vector<ValueDifference>& {
            const auto key = std::make_pair(valueSet, intent);
            auto found = compared.find(key);
            if (found != compared.end()) return found->second;
            auto set = valueSets.find(valueSet);
            if (set == valueSets.end()) {
                std::string values;
                *sql_ << "select values_text from value_sets where id = :n", into(values), use(valueSet);
                set = valueSets.emplace(valueSet, valuesFromText(values)).first;
            }
            std::vector<ValueDifference> differences;
            valueDifferences(set->second, intentOf(intent).values, differences);
            return compared.emplace(key, std::move(differences)).first->second;
        };
        // An empty group makes ":g1 = ''" true, so every logger is in scope.
        soci::rowset<soci::row> rows = (sql_->prepare << ScopedLoggers, use(group), use(group));
        for (const auto& r : rows) {
            ++report.loggers;
            const LoggerSummary logger{textAt(r, 0), textAt(r, 1), textAt(r, 2), textAt(r, 3), 0};
            if (!notReadSince.empty() && (logger.lastSeen.empty() || logger.lastSeen < notReadSince))
                report.notReadSince.push_back(logger);
            if (r.get_indicator(4) == soci::i_null) {
                report.noIntended.push_back(logger);
                continue;
            }
            const int intent = intAt(r, 4);
            const bool neverRead = r.get_indicator(5) == soci::i_null;
            ComplianceEntry entry{logger.identity, logger.group, logger.lastSeen, neverRead, {}};
            if (!neverRead) {
                const IntentFacts& intended = intentOf(intent);
                // Firmware is passed as 0, since shapeDifferences does not compare it.
                shapeDifferences({intAt(r, 7), intAt(r, 8), intAt(r, 9), 0}, intended.shape, entry.differences);
                // The fast path: equal shape and equal digest count as matching without loading
                // any values.
                if (entry.differences.empty() && textAt(r, 6) == intended.digest) {
                    ++report.matching;
                    continue;
                }
                // Reached only with a different digest or a different shape; the differences of
                // each pair of value set and intent are computed once and shared by all loggers
                // holding that pair.
                const auto& values = differencesOf(intAt(r, 5), intent);
                entry.differences.insert(entry.differences.end(), values.begin(), values.end());
                // Another digest with no differing value: the last read holds
                // more values than the intended setup names, and every named one is equal.
                if (entry.differences.empty()) {
                    ++report.matching;
                    continue;
                }
            }
            report.differing.push_back(std::move(entry));
        }
        return report;
    } catch (const std::exception& e) {
        throw fault("cannot answer compliance", e);
    }
}
