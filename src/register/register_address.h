#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Where the fleet register lives: an SQLite file (the default, one per user)
// or a PostgreSQL database given as libpq reads it (a postgresql:// URI or
// keyword=value pairs). The password of a PostgreSQL login never travels in
// the address: libpq takes it from PGPASSFILE (or ~/.pgpass), a file only
// its owner may read.
enum class RegisterEngine { Sqlite, Postgres };

struct RegisterAddress {
    RegisterEngine engine = RegisterEngine::Sqlite;
    std::string connect;  // the SQLite path, or the address handed to libpq
    std::string shown;    // how messages name the register: never a password
    // How long opening the register, or one of its statements, may wait on
    // the database (a server that does not answer, a file another program
    // holds locked): a run's work on the logger is never held longer.
    std::chrono::seconds waitLimit{30};
};

struct RegisterAddressParse {
    std::optional<RegisterAddress> address;
    std::string error;  // one line when address is empty
};

// "sqlite:PATH" or a plain path name an SQLite file; anything libpq reads as
// a connection (a "postgresql://" or "postgres://" URI, or keyword=value
// pairs) a PostgreSQL database. A text that is neither, or a PostgreSQL one
// libpq cannot read, is refused without being echoed. An address from which
// libpq would take a password (however it is written: user:password@, a
// password parameter with its name percent-encoded, password=...) is refused
// unless acceptInlinePassword, because a command line or an environment
// variable is readable by other programs and ends up in shell history.
RegisterAddressParse parseRegisterAddress(const std::string& text, bool acceptInlinePassword);

// True when libpq would take a password (or another secret) from the address.
bool hasInlinePassword(const std::string& address);

// The address as a setting keeps it: without any secret (a password accepted
// inline lasts one run, the password file serves every other); an address
// libpq reads with a secret becomes keyword=value pairs without it. A text
// that looks like a PostgreSQL address libpq cannot read is not kept at all.
std::string passwordRemoved(const std::string& address);

// The keyword=value text handed to libpq for a PostgreSQL address, its
// connect time limit no longer than `limit` (libpq waits at least 2 s).
std::string postgresConnection(const RegisterAddress& address, std::chrono::seconds limit);

// Every secret libpq reads from a PostgreSQL address, as libpq decodes it:
// what a message must never show.
std::vector<std::string> addressSecrets(const RegisterAddress& address);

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
