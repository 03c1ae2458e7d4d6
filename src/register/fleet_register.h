#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "register_address.h"

namespace soci {
class session;
}

// One value of a setup in the setup-file form ("ch1.pulseValue" = "2.500").
// Own values (identity, location, meter total, clock trim) belong to one
// logger: they are kept in its versions but never in an intended setup.
struct RegisterValue {
    std::string name;
    std::string value;
    bool own = false;
    // Changes on its own (the meter total): a read that differs from the
    // last version only in such values is a sighting of that version.
    bool drifts = false;
};

// The shape a setup has; a setup of another shape cannot be made to comply.
struct SetupShape {
    int family = 0;
    int channelCount = 0;
    int controllerMode = 0;
    int firmware = 0;
};

enum class VersionKind { Read, Send, Pending };

// What one full read or one send hands to the register.
struct NewVersion {
    VersionKind kind = VersionKind::Read;
    // The identity the logger showed: as read, or after a send as read back.
    std::string identity;
    // A send: the identity the logger was read with before it. When it
    // differs from `identity` the send changed it, and the logger keeps its
    // history under the new one.
    std::string identityBefore;
    std::string takenAt;  // UTC, "2026-12-13T10:41:07Z"
    std::string link;     // port, phone number or record file
    std::string login;
    std::string programVersion;
    SetupShape shape;
    // The setup file of the logger as read (images, logger-wide bytes and
    // values); for a send without a read-back, the setup as sent.
    std::string setupText;
    std::vector<RegisterValue> values;
    bool readBack = true;  // a send: the logger was read again after it
    // A send: the setup as sent, the commands in order, and how many the
    // logger acknowledged.
    std::string sentText;
    std::vector<std::string> commands;
    int commandsAcknowledged = 0;
};

struct LoggerSummary {
    std::string identity;
    std::string group;
    std::string lastSeen;  // empty when never read
    std::string lastLink;
    int versions = 0;
};

struct VersionSummary {
    int number = 0;
    VersionKind kind = VersionKind::Read;
    std::string identity;
    std::string takenAt;
    std::string link;
    std::string login;
    std::string programVersion;
    bool readBack = true;
    int commandsSent = 0;
    int commandsAcknowledged = 0;
    // Later reads that held what this version holds, and when the last was.
    int sightings = 0;
    std::string lastSighted;
};

// A version with its shape and values, as History compares them.
struct VersionValues {
    VersionSummary summary;
    SetupShape shape;
    std::vector<RegisterValue> values;
};

// What became of a stored read or send.
struct StoreOutcome {
    int number = 0;         // the version it is, or the one it was a sighting of
    bool sighting = false;  // it held what the last version holds: kept as a sighting
    // Set when the logger read differs in its fixed properties (shape,
    // firmware, modem number) from the last one that went by its identity.
    std::string warning;
};

struct StoredVersion {
    VersionSummary summary;
    std::string setupText;
    std::string sentText;
    std::vector<std::string> commands;
};

struct ValueDifference {
    std::string name;
    std::optional<std::string> read;      // as last read; empty: not held
    std::optional<std::string> intended;  // empty: not in the intended setup
};

struct ComplianceEntry {
    std::string identity;
    std::string group;
    std::string lastSeen;
    bool neverRead = false;
    std::vector<ValueDifference> differences;  // in the order of the intended setup
};

struct ComplianceReport {
    std::vector<ComplianceEntry> differing;    // loggers whose last read differs from their intended setup
    std::vector<LoggerSummary> notReadSince;  // with a date: loggers not read since it
    std::vector<LoggerSummary> noIntended;    // loggers without an intended setup
    // What was checked: every logger in scope, and those that match.
    int loggers = 0;
    int matching = 0;
};

// Who changed an intended setup or a group, or deleted a logger, and when.
struct AuditEntry {
    std::string takenAt;
    std::string login;
    std::string action;  // "intend", "group", "ungroup", "delete"
    std::string subject;
    std::string detail;
};

struct IntendedSetup {
    SetupShape shape;
    std::string setupText;
    std::vector<RegisterValue> values;  // own values are dropped when stored
};

// A register fault: one line naming the register, never a password.
struct RegisterError {
    std::string message;
};

// The fleet register over one database connection. Every store is one
// transaction: a fault leaves nothing half-written. Methods throw
// RegisterError.
class FleetRegister {
public:
    // Opens and brings the schema up to date. An SQLite file that does not
    // exist is created (mode 0600, with its folder) only when mayCreate; a
    // file that is not a register is refused untouched. A register of a
    // newer program that this one may read but not write opens read-only.
    static std::unique_ptr<FleetRegister> open(const RegisterAddress& address, bool mayCreate = true);
    ~FleetRegister();
    FleetRegister(const FleetRegister&) = delete;
    FleetRegister& operator=(const FleetRegister&) = delete;

    const RegisterAddress& address() const { return address_; }
    int schemaVersion();
    // False for a register of a newer program that this one may only read;
    // readOnlyReason() says so in one line.
    bool writable() const { return readOnlyReason_.empty(); }
    const std::string& readOnlyReason() const { return readOnlyReason_; }
    // Who the register's audit names: the database login, else the user's.
    const std::string& login() const { return login_; }

    // Stores a version: a read that holds what the logger's last version
    // holds (every value but those that change on their own) becomes a
    // sighting of it, with what did change.
    StoreOutcome keepVersion(const NewVersion& version);
    // Several versions in one transaction, as keepVersion keeps each (for
    // filling a register in bulk).
    std::vector<StoreOutcome> keepVersions(const std::vector<NewVersion>& versions);
    // keepVersion's number in the logger's history (1, 2 ...).
    int storeVersion(const NewVersion& version) { return keepVersion(version).number; }

    std::vector<LoggerSummary> loggers();
    // The logger's versions, oldest first; empty when it is not known.
    std::vector<VersionSummary> versions(const std::string& identity);
    // The versions with their shape and values, oldest first, in one query.
    std::vector<VersionValues> versionValues(const std::string& identity);
    std::optional<StoredVersion> version(const std::string& identity, int number);
    bool knows(const std::string& identity);
    // A group that has an intended setup or a logger in it.
    bool knowsGroup(const std::string& group);
    // Deletes a known logger with its versions and sightings; the audit keeps a line.
    void deleteLogger(const std::string& identity);
    std::vector<AuditEntry> audit();

    void intend(const std::string& identity, const IntendedSetup& setup);
    void intendGroup(const std::string& group, const IntendedSetup& setup);
    // Puts a known logger in a group (a logger is in at most one); an empty
    // group name takes it out. An unknown logger is refused.
    void setGroup(const std::string& identity, const std::string& group);
    // The setup a logger should hold: its own, else its group's.
    std::optional<IntendedSetup> intended(const std::string& identity);
    // An intended setup as it was stored, by the number the audit names;
    // earlier ones stay.
    std::optional<IntendedSetup> intendedByNumber(int number);

    // Every logger (of a group, when given) checked: those whose last read
    // differs from the setup they should hold, those without one, and with
    // notReadSince ("2026-12-01") those not read since.
    ComplianceReport compliance(const std::string& group, const std::string& notReadSince);

    soci::session& session() { return *sql_; }

private:
    FleetRegister(RegisterAddress address, std::unique_ptr<soci::session> sql);
    template <typename Work>
    auto inTransaction(Work work);
    RegisterError fault(const std::string& doing, const std::exception& e) const;
    StoreOutcome storeIn(soci::session& sql, const NewVersion& version);
    // Throws the read-only reason for a register this program may not write.
    void requireWritable(const std::string& doing) const;
    void noteAudit(soci::session& sql, const std::string& action, const std::string& subject,
                   const std::string& detail);

    RegisterAddress address_;
    std::unique_ptr<soci::session> sql_;
    std::string readOnlyReason_;
    std::string login_;
};

const char* versionKindText(VersionKind kind);

// Where a setup as read differs from the setup it should hold: its shape,
// then each intended value it does not hold as intended, in the intended
// setup's order. Compliance answers the same way.
std::vector<ValueDifference> intendedDifferences(const SetupShape& readShape, const std::vector<RegisterValue>& read,
                                                 const IntendedSetup& intended);

// FNV-1a over the values that are not own, in order: equal setups give equal
// digests, so compliance compares one column before it compares values.
std::string valuesDigest(const std::vector<RegisterValue>& values);

// The user running the program.
std::string systemLogin();
