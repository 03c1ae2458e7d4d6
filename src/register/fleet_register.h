#pragma once

#include <chrono>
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
    // Opens (creating an SQLite file and its folder on first use) and brings
    // the schema up to date.
    static std::unique_ptr<FleetRegister> open(const RegisterAddress& address);
    ~FleetRegister();
    FleetRegister(const FleetRegister&) = delete;
    FleetRegister& operator=(const FleetRegister&) = delete;

    const RegisterAddress& address() const { return address_; }
    // Each statement, and the retries of a store that meets another writer,
    // wait on the database no longer than `limit` from now on.
    void waitNoLongerThan(std::chrono::seconds limit);
    int schemaVersion();

    // Stores a version and returns its number in the logger's history (1, 2 ...).
    int storeVersion(const NewVersion& version);

    std::vector<LoggerSummary> loggers();
    // The logger's versions, oldest first; empty when it is not known.
    std::vector<VersionSummary> versions(const std::string& identity);
    std::optional<StoredVersion> version(const std::string& identity, int number);
    bool knows(const std::string& identity);

    void intend(const std::string& identity, const IntendedSetup& setup);
    void intendGroup(const std::string& group, const IntendedSetup& setup);
    // Puts loggers in a group (a logger is in at most one); an empty group
    // name takes them out.
    void setGroup(const std::string& identity, const std::string& group);
    // The setup a logger should hold: its own, else its group's.
    std::optional<IntendedSetup> intended(const std::string& identity);

    // Loggers (of a group, when given) whose last read differs from the
    // setup they should hold, and with notReadSince ("2026-12-01") those
    // not read since.
    ComplianceReport compliance(const std::string& group, const std::string& notReadSince);

    soci::session& session() { return *sql_; }

private:
    FleetRegister(RegisterAddress address, std::unique_ptr<soci::session> sql);
    template <typename Work>
    auto inTransaction(Work work);
    RegisterError fault(const std::string& doing, const std::exception& e) const;

    RegisterAddress address_;
    std::unique_ptr<soci::session> sql_;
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
