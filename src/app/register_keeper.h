#pragma once

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "fleet_register.h"
#include "shown_setup.h"

struct LinkBlock;
struct PartialSend;

// What the register calls the link a run reached its logger through.
std::string linkText(const CommandLine& commandLine);

// The login name of the user running the program.
std::string loginName();

// "2026-12-13T10:41:07Z"
std::string utcText(std::time_t time);

// The shown setup as a version: the setup file of the shown records (their
// images, the logger-wide bytes and every value), its values with the
// logger's own ones marked, its shape and the identity the logger goes by.
// Call with the block's data lock held.
NewVersion versionOfShownSetup(LinkBlock& block, ShownLoad load);

// Hands every full read and every send of a run to the fleet register. The
// register is opened on first use; a register that cannot be opened or
// written is told once through `tell` and left alone for the rest of the
// run, and the work on the logger goes on.
// Where the shown logger stands against its intended setup.
struct IntendedStatus {
    enum class State { NotKept, NoIntended, Matches, Differs };
    State state = State::NotKept;
    std::string identity;
    // Differs: each value as read -> as intended, in the words of `diff`.
    std::vector<std::string> differences;
};

// "matches its intended setup", "differs from its intended setup in 2 values" ...
std::string intendedStatusText(const IntendedStatus& status);

class RegisterKeeper {
public:
    using Teller = std::function<void(const std::string&)>;

    // Versions go to the register at `address` from now on; an SQLite file
    // that does not exist is made only when mayCreate.
    void keepIn(RegisterAddress address, std::string link, Teller tell, bool mayCreate = true);
    // Keeps nothing from now on.
    void keepNothing();
    // Where a kept read's warning goes (a logger that differs from the last one
    // of its identity in fixed properties); the teller of keepIn when unset.
    void onWarning(Teller warn) { warn_ = std::move(warn); }
    // The register may hold the run no later than `deadline`: opening it and
    // each statement wait on the database only as long as is left (a run
    // bounded by a time limit), and one with no time left is told as failed.
    void waitNoLaterThan(std::chrono::steady_clock::time_point deadline) { deadline_ = deadline; }
    bool keeping() const { return address_.has_value() && !failed_; }
    // The register failed (or may not be written) in this run, which has been told.
    bool faulted() const { return failed_; }

    // A full read (or offline load) has been loaded for the pages.
    void keepRead(LinkBlock& block, ShownLoad load, std::time_t now);
    // A full read that is not shown (the user kept the edits it came over):
    // kept as a read of the logger it came from. The shown logger's intended
    // status, the identity a send is measured from and a noted send stay as
    // they are. Call before the edits are put back.
    void keepUnshownRead(LinkBlock& block, std::time_t now);
    // Send Command has queued its commands; call with the data lock held,
    // before the send request is set.
    void noteSend(LinkBlock& block, ShownLoad load);
    // The send has ended: with the read that followed it loaded for the
    // pages (readBack), or without one. It counts the commands as the link
    // sent them, its own included, and those the logger acknowledged. An SMS
    // pending setup is kept as such.
    void keepSend(LinkBlock& block, ShownLoad load, bool readBack, std::time_t now);
    // The noted send broke part-way and no read follows it: kept as the
    // setup the logger holds as far as its acknowledgements tell, with the
    // commands as the link sent them and how many were acknowledged.
    void keepBrokenSend(LinkBlock& block, const PartialSend& broken, std::time_t now);
    // The noted send wrote nothing (an SMS pending setup that was not
    // written): no version is kept for it.
    void dropSend() { sent_.reset(); }

    // A front end that follows the link thread's events (the window) hands
    // over each read or load it shows. After a noted send it ends that send:
    // online it is the read that followed it; offline the file is loaded
    // again after the pending setup or the save, and that load is not a read
    // of the logger. Anything else is kept as a read.
    void keepShown(LinkBlock& block, ShownLoad load, std::time_t now);

    // How the setup last kept as read or read back stands against the setup
    // its logger should hold. NotKept when no register is in use (or it has
    // failed, which has been told).
    IntendedStatus intendedStatus();

    // The open register, opening it when needed; nothing after a fault
    // (which has been told).
    FleetRegister* fleetRegister();
    // The identity the shown logger goes by in the register: that of the
    // last version that shows what it holds; empty before one.
    std::string heldIdentity() const { return lastHeld_ ? lastHeld_->identity : std::string(); }
    // The register the versions go to; empty when none is kept.
    const std::optional<RegisterAddress>& address() const { return address_; }

private:
    struct CommandsSent {
        std::vector<std::string> commands;
        std::size_t acknowledged = 0;
    };
    // The noted send's commands as they went out and how many the logger
    // acknowledged. Call with the data lock held.
    CommandsSent commandsSent(const LinkBlock& block, bool pending) const;
    // Ends the noted send with its version: the commands, the counts and the
    // setup as sent are added.
    void storeSend(NewVersion version, CommandsSent sent, bool pending, bool readBack, std::time_t now);
    // Stores a version that shows what its logger holds (or sent, or is pending).
    void store(NewVersion version);
    // Writes a version to the register, with nothing else noted.
    void write(NewVersion version);
    void failed(const std::string& message);

    std::optional<RegisterAddress> address_;
    std::string link_;
    Teller tell_;
    Teller warn_;
    std::unique_ptr<FleetRegister> register_;
    bool mayCreate_ = true;
    bool failed_ = false;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::string identityAtRead_;
    // The last version that shows what the logger holds, for its intended status.
    std::optional<NewVersion> lastHeld_;
    std::optional<NewVersion> sent_;  // noted at the send, stored when it ends
    int sendsBegunAtNote_ = 0;        // the link's count of sends taken on, at the note
};
