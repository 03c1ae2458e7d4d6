#pragma once

#include "register_address.h"

namespace soci {
class session;
}

// The register's tables, numbered by schema version. Each step moves a
// register one version forward; a register made by a newer program (a
// version this one does not know) is refused rather than changed.
constexpr int RegisterSchemaVersion = 1;

// Brings the tables up to RegisterSchemaVersion inside the caller's
// transaction.
void migrateRegister(soci::session& sql, RegisterEngine engine);

// The version the tables are at (0 for a new register).
int registerSchemaVersion(soci::session& sql);
