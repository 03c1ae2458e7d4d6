#include "register_schema.h"

#include <soci/soci.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// One step of the schema: its statements, and the oldest schema version a
// program may know and still read, or write, the tables once it is taken.
// A step that only adds what older programs never touch (a table of their
// own) keeps the numbers of the step before.
struct SchemaStep {
    int readableFrom;
    int writableFrom;
    std::vector<std::string> statements;
};

// The one place the engines differ: how a table numbers its rows.
std::string idColumn(RegisterEngine engine) {
    return engine == RegisterEngine::Postgres ? "id serial primary key" : "id integer primary key";
}

SchemaStep firstSchema(RegisterEngine engine) {
    const std::string id = idColumn(engine);
    return {1, 1, {
        "create table intents (" + id +
            ", family integer not null, channel_count integer not null, controller_mode integer not null, "
            "firmware integer not null, setup_text text not null, values_text text not null, "
            "values_digest text not null)",
        "create table logger_groups (name text primary key, intent_id integer references intents(id))",
        "create table loggers (" + id +
            ", identity text not null unique, group_name text, intent_id integer references intents(id), "
            "last_version_id integer, last_seen text, last_link text)",
        "create table versions (" + id +
            ", logger_id integer not null references loggers(id), number integer not null, kind text not null, "
            "identity text not null, taken_at text not null, link text not null, login text not null, "
            "program_version text not null, family integer not null, channel_count integer not null, "
            "controller_mode integer not null, firmware integer not null, setup_text text not null, "
            "values_text text not null, values_digest text not null, read_back integer not null, sent_text text not null, "
            "commands text not null, commands_sent integer not null, commands_acknowledged integer not null, "
            "unique (logger_id, number))",
        "create index loggers_group on loggers(group_name)",
        "create index loggers_last_seen on loggers(last_seen)",
    }};
}

// Each logger's current state in a narrow table kept with each store, so
// compliance reads a few bytes per logger instead of whole versions; the
// values of a setup kept once per distinct setup; a read that holds what
// the last version holds kept as a sighting of it; who changed intended
// setups and groups, and when. Every store must keep the current state,
// so an older program may no longer write.
SchemaStep currentStateAndSightings(RegisterEngine engine) {
    const std::string id = idColumn(engine);
    SchemaStep step{2, 2, {
        "create table value_sets (" + id + ", digest text not null unique, values_text text not null)",
        "insert into value_sets(digest, values_text) select v.values_digest, min(v.values_text) from versions v "
            "join loggers l on l.last_version_id = v.id group by v.values_digest",
        "create table logger_state (logger_id integer primary key references loggers(id), "
            "version_id integer not null references versions(id), "
            "value_set_id integer not null references value_sets(id), values_digest text not null, "
            "family integer not null, channel_count integer not null, controller_mode integer not null, "
            "firmware integer not null)",
        "insert into logger_state(logger_id, version_id, value_set_id, values_digest, family, channel_count, "
            "controller_mode, firmware) select l.id, v.id, s.id, v.values_digest, v.family, v.channel_count, "
            "v.controller_mode, v.firmware from loggers l join versions v on v.id = l.last_version_id "
            "join value_sets s on s.digest = v.values_digest",
        "alter table versions add column settings_digest text",
        "create table sightings (" + id +
            ", version_id integer not null references versions(id), taken_at text not null, link text not null, "
            "login text not null, program_version text not null, changes text not null)",
        "create index sightings_version on sightings(version_id)",
        "alter table intents add column subject text",
        "alter table intents add column taken_at text",
        "alter table intents add column login text",
        "create table register_audit (" + id +
            ", taken_at text not null, login text not null, action text not null, subject text not null, "
            "detail text not null)",
        "alter table register_schema add column readable_from integer",
        "alter table register_schema add column writable_from integer",
    }};
    if (engine == RegisterEngine::Sqlite)
        step.statements.push_back("pragma application_id = " + std::to_string(RegisterApplicationId));
    return step;
}

// Step n takes the tables from version n - 1 to version n.
std::vector<SchemaStep> migrationSteps(RegisterEngine engine) {
    return {firstSchema(engine), currentStateAndSightings(engine)};
}

}  // namespace

RegisterFit registerFit(const RegisterSchemaState& state) {
    if (state.version < RegisterSchemaVersion) return RegisterFit::Upgrade;
    if (state.version == RegisterSchemaVersion) return RegisterFit::Current;
    if (RegisterSchemaVersion < state.readableFrom) return RegisterFit::Refused;
    return RegisterSchemaVersion < state.writableFrom ? RegisterFit::ReadOnly : RegisterFit::Current;
}

RegisterSchemaState registerSchemaState(soci::session& sql) {
    sql << "create table if not exists register_schema (version integer not null)";
    RegisterSchemaState state;
    soci::indicator ind = soci::i_null;
    sql << "select max(version) from register_schema", soci::into(state.version, ind);
    if (ind != soci::i_ok) state.version = 0;
    state.readableFrom = state.writableFrom = state.version;
    // The first schema kept no more than its version.
    if (state.version >= 2) {
        int readable = 0, writable = 0;
        soci::indicator readInd = soci::i_null, writeInd = soci::i_null;
        sql << "select readable_from, writable_from from register_schema where version = :v",
            soci::into(readable, readInd), soci::into(writable, writeInd), soci::use(state.version);
        // A version row without them asks for a program of that version.
        if (readInd == soci::i_ok) state.readableFrom = readable;
        if (writeInd == soci::i_ok) state.writableFrom = writable;
    }
    return state;
}

void migrateRegister(soci::session& sql, RegisterEngine engine, int target) {
    const int version = registerSchemaState(sql).version;
    if (version >= target) return;
    const auto steps = migrationSteps(engine);
    int readableFrom = 1, writableFrom = 1;
    for (int taken = 0; taken < target; ++taken) {
        const SchemaStep& step = steps[static_cast<std::size_t>(taken)];
        readableFrom = std::max(readableFrom, step.readableFrom);
        writableFrom = std::max(writableFrom, step.writableFrom);
        if (taken < version) continue;
        for (const auto& statement : step.statements) sql << statement;
    }
    sql << "delete from register_schema";
    // The first schema keeps its version alone.
    if (target == 1) sql << "insert into register_schema(version) values(1)";
    else
        sql << "insert into register_schema(version, readable_from, writable_from) values(:v, :r, :w)",
            soci::use(target), soci::use(readableFrom), soci::use(writableFrom);
}
