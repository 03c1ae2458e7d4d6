#pragma once

#include "register_address.h"

namespace soci {
class session;
}

// The register's tables, numbered by schema version. Each step moves a
// register one version forward. A register keeps, beside its version, the
// oldest version a program must know to read it and to write it, so a
// program older than the register's last step may still read (or write) it
// when that step did not change what the program relies on.
constexpr int RegisterSchemaVersion = 2;

// SQLite's application id of a register file ("LCRG"): a file with another
// one belongs to another program and is left untouched.
constexpr int RegisterApplicationId = 0x4C435247;

struct RegisterSchemaState {
    int version = 0;       // 0 for a new register
    int readableFrom = 0;  // the oldest schema version that may read it
    int writableFrom = 0;  // ... and write it
};

// What a program of this schema version may do with a register in `state`.
enum class RegisterFit { Current, Upgrade, ReadOnly, Refused };
RegisterFit registerFit(const RegisterSchemaState& state);

// Brings the tables up to `target` (RegisterSchemaVersion but in tests of
// the upgrade) inside the caller's transaction. Only for a register that
// fits as Current or Upgrade.
void migrateRegister(soci::session& sql, RegisterEngine engine, int target = RegisterSchemaVersion);

// The version the tables are at and who may use them; creates the version
// table of a new register.
RegisterSchemaState registerSchemaState(soci::session& sql);
