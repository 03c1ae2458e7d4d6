#pragma once

#include <optional>
#include <string>

// Where the fleet register lives: an SQLite file (the default, one per user)
// or a PostgreSQL database given by a connection URI. The password of a
// PostgreSQL login never travels in the address: libpq takes it from
// PGPASSFILE (or ~/.pgpass), a file only its owner may read.
enum class RegisterEngine { Sqlite, Postgres };

struct RegisterAddress {
    RegisterEngine engine = RegisterEngine::Sqlite;
    std::string connect;  // the SQLite path, or the URI handed to libpq
    std::string shown;    // how messages name the register: never a password
};

struct RegisterAddressParse {
    std::optional<RegisterAddress> address;
    std::string error;  // one line when address is empty
};

// "postgresql://..." or "postgres://..." name a PostgreSQL database;
// "sqlite:PATH" or a plain path an SQLite file. A URI that carries a password
// (user:password@host, or a password= parameter) is refused unless
// acceptInlinePassword, because a command line or an environment variable is
// readable by other programs and ends up in shell history.
RegisterAddressParse parseRegisterAddress(const std::string& text, bool acceptInlinePassword);

// True when a PostgreSQL URI holds a password.
bool hasInlinePassword(const std::string& uri);

// The URI with any password replaced by "***", for messages.
std::string withoutPassword(const std::string& uri);

// The URI with any password taken out, as a setting keeps it: a password
// accepted inline lasts one run, the password file serves every other.
std::string passwordRemoved(const std::string& uri);

// The register used when none is given: register.sqlite in the user's data
// folder ($XDG_DATA_HOME/loggerconfig, else ~/.local/share/loggerconfig).
std::string defaultRegisterPath();

// The register a run keeps its versions in, or why none can be used: the
// address given (a command-line option or the window's setting), else
// LOGGERCONFIG_REGISTER, else the default file. A PostgreSQL address needs
// a private password file (see passwordFileProblem).
struct RegisterChoice {
    std::optional<RegisterAddress> address;
    std::string error;
};
RegisterChoice chooseRegister(const std::string& given, bool acceptInlinePassword);

// PGPASSFILE, when set, must name a file only its owner can read; libpq would
// otherwise skip it with a warning and ask for a password nobody types. The
// reason when it does not hold, else empty.
std::string passwordFileProblem();
