#include "register_schema.h"

#include <soci/soci.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The one place the engines differ: how a table numbers its rows.
std::string idColumn(RegisterEngine engine) {
    return engine == RegisterEngine::Postgres ? "id serial primary key" : "id integer primary key";
}

std::vector<std::string> firstSchema(RegisterEngine engine) {
    const std::string id = idColumn(engine);
    return {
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
    };
}

// Step n takes the tables from version n - 1 to version n.
std::vector<std::vector<std::string>> migrationSteps(RegisterEngine engine) { return {firstSchema(engine)}; }

}  // namespace

int registerSchemaVersion(soci::session& sql) {
    sql << "create table if not exists register_schema (version integer not null)";
    int version = 0;
    soci::indicator ind = soci::i_null;
    sql << "select max(version) from register_schema", soci::into(version, ind);
    return ind == soci::i_ok ? version : 0;
}

void migrateRegister(soci::session& sql, RegisterEngine engine) {
    int version = registerSchemaVersion(sql);
    if (version > RegisterSchemaVersion)
        throw std::runtime_error("it was made by a newer program (schema version " + std::to_string(version) + ")");
    if (version == RegisterSchemaVersion) return;
    const auto steps = migrationSteps(engine);
    for (; version < RegisterSchemaVersion; ++version)
        for (const auto& statement : steps[static_cast<std::size_t>(version)]) sql << statement;
    sql << "delete from register_schema";
    sql << "insert into register_schema(version) values(:v)", soci::use(version);
}
