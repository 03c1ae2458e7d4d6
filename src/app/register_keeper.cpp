/*
 * Turns shown or read logger setups into register versions and writes them to the fleet register.
 * The register is opened on first use and dropped after a failure. A send is noted by noteSend
 * before it goes out, then ended by keepSend, keepBrokenSend or dropSend; keepShown routes each
 * shown load either to the noted send or to a read. identityAtRead_ ties each send to the identity
 * last read, and lastHeld_ feeds intendedStatus.
 */
#include "register_keeper.h"


#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "fleet_views.h"
#include "link_block.h"
#include "send_report.h"
#include "setup_apply.h"
#include "setup_file.h"
#include "setup_values.h"

#ifndef LOGGERCONFIG_VERSION
// Builds without a version definition still stamp each version with a program version.
#define LOGGERCONFIG_VERSION "unknown"
#endif

std::string linkText(const CommandLine& c) {
    switch (c.mode) {
        case RunMode::InfraRed:
            // An empty device name falls back to the port number, e.g. port 2 gives "infra-red
            // port 2".
            return "infra-red " + (c.portDevice.empty() ? "port " + std::to_string(c.portNumber) : c.portDevice);
        case RunMode::Modem: return "modem " + c.phoneNumber;
        case RunMode::Sms: return "SMS record file " + c.filePath;
        case RunMode::Archive: return "archive " + c.filePath;
    }
    return {};
}

std::string loginName() { return systemLogin(); }

std::string utcText(std::time_t time) {
    std::tm parts{};
    ::gmtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return text;
}

namespace {

NewVersion versionOfSetup(const std::vector<RecordPlace>& places, LoggerSetup& record0,
                          const LoggerWideSettings& wide) {
    const SetupFile now = currentSetup(places, record0, wide);
    NewVersion version;
    version.identity = record0.loggerIdText();
    version.shape = {now.family, now.channelCount, now.controllerMode, now.firmwareNumber};
    version.setupText = jsonText(setupJson(places, record0, wide));
    version.values = registerValues(now);
    version.programVersion = LOGGERCONFIG_VERSION;
    version.login = loginName();
    return version;
}

// The full read a link thread handed over while the pages still show what
// it replaced, as the version of the logger that was read. Decoded on
// copies: the block keeps what is about to be put back. Call with the
// block's data lock held.
NewVersion versionOfUnshownRead(LinkBlock& block) {
    auto records = block.records;
    LoggerWideSettings wide = block.session.wide;
    decodeFullRead(records, wide);
    return versionOfSetup(onlinePlaces(records, LinkBlock::ControllerRecord), records[0], wide);
}

}  // namespace

NewVersion versionOfShownSetup(LinkBlock& block, ShownLoad load) {
    return versionOfSetup(shownPlaces(block, load), block.records[0], block.session.wide);
}

void RegisterKeeper::keepIn(RegisterAddress address, std::string link, Teller tell, bool mayCreate) {
    address_ = std::move(address);
    mayCreate_ = mayCreate;
    link_ = std::move(link);
    tell_ = std::move(tell);
    // A new address drops any open register and clears a past failure, so the next fleetRegister
    // call opens afresh.
    register_.reset();
    failed_ = false;
}

void RegisterKeeper::keepNothing() {
    address_.reset();
    register_.reset();
    sent_.reset();
}

FleetRegister* RegisterKeeper::fleetRegister() {
    if (!keeping()) return nullptr;
    RegisterAddress address = *address_;
    // With a deadline, each call caps the wait at the seconds left; e.g. a 30 s limit with 12 s
    // left becomes 12 s, and 0 or less fails the register.
    if (deadline_) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(*deadline_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            failed("register " + address.shown + ": the run had no time left for it");
            return nullptr;
        }
        address.waitLimit = std::min(address.waitLimit, left);
    }
    try {
        // A register opened read-only is reported as failed, which resets register_, so null is
        // returned.
        if (!register_) {
            register_ = FleetRegister::open(address, mayCreate_);
            if (!register_->writable()) failed(register_->readOnlyReason());
        } else {
            // Later calls only narrow the statement wait to the time now left.
            register_->waitNoLongerThan(address.waitLimit);
        }
    } catch (const RegisterError& e) {
        failed(e.message);
    }
    return register_.get();
}

void RegisterKeeper::failed(const std::string& message) {
    failed_ = true;
    register_.reset();
    // Since failed_ makes keeping() false, fleetRegister returns null from then on, and the
    // message is told once until keepIn is called again.
    if (tell_) tell_(message + "; the work on the logger goes on without it");
}

void RegisterKeeper::store(NewVersion version) {
    // Pending versions and versions whose readBack is false are written without becoming
    // lastHeld_.
    if (version.kind != VersionKind::Pending && version.readBack) lastHeld_ = version;
    write(std::move(version));
}

void RegisterKeeper::write(NewVersion version) {
    FleetRegister* fleet = fleetRegister();
    if (!fleet) return;
    version.link = link_;
    try {
        const StoreOutcome outcome = fleet->keepVersion(version);
        if (!outcome.warning.empty()) {
            if (warn_) warn_(outcome.warning);
            else if (tell_) tell_(outcome.warning);
        }
    } catch (const RegisterError& e) {
        failed(e.message);
    }
}

void RegisterKeeper::keepRead(LinkBlock& block, ShownLoad load, std::time_t now) {
    if (!keeping()) return;
    NewVersion version;
    {
        auto lock = block.lockData();
        version = versionOfShownSetup(block, load);
    }
    // The identity read becomes the base a later send is measured from, as identityBefore.
    identityAtRead_ = version.identity;
    version.kind = VersionKind::Read;
    version.takenAt = utcText(now);
    store(std::move(version));
}

void RegisterKeeper::keepUnshownRead(LinkBlock& block, std::time_t now) {
    if (!keeping()) return;
    NewVersion version;
    {
        auto lock = block.lockData();
        version = versionOfUnshownRead(block);
    }
    version.kind = VersionKind::Read;
    version.takenAt = utcText(now);
    // Going through write rather than store is what leaves lastHeld_ untouched.
    write(std::move(version));
}

void RegisterKeeper::noteSend(LinkBlock& block, ShownLoad load) {
    if (!keeping()) return;
    sent_ = versionOfShownSetup(block, load);
    // The queued commands are kept as the list reported when the send never reaches the logger.
    sent_->commands = block.session.commands.commands();
    // sendsBegun is compared at the end to tell whether the link took this send on.
    sendsBegunAtNote_ = block.sendLog.sendsBegun;
}

RegisterKeeper::CommandsSent RegisterKeeper::commandsSent(const LinkBlock& block, bool pending) const {
    // A pending setup, or a send the link never took on, reached no logger.
    if (pending || block.sendLog.sendsBegun == sendsBegunAtNote_) return {sent_->commands, 0};
    // The link may add commands of its own (the selection that puts the
    // logger back on its record): what it sent is what the logger
    // acknowledged, then what it left queued.
    CommandsSent sent{block.sendLog.acknowledged, block.sendLog.acknowledged.size()};
    // E.g. 5 acknowledged and 2 still queued give 7 commands, with acknowledged = 5.
    const auto& left = block.session.commands.commands();
    sent.commands.insert(sent.commands.end(), left.begin(), left.end());
    return sent;
}

void RegisterKeeper::keepSend(LinkBlock& block, ShownLoad load, bool readBack, std::time_t now) {
    if (!keeping() || !sent_) return;
    // An offline load after a noted send is a pending SMS setup and never a read, so no read-back
    // is taken.
    const bool pending = load == ShownLoad::OfflineLoad;
    const bool readAfter = readBack && !pending;
    NewVersion version;
    CommandsSent sent;
    {
        auto lock = block.lockData();
        sent = commandsSent(block, pending);
        if (readAfter) version = versionOfShownSetup(block, load);
    }
    if (!readAfter) {
        // Without a read after it, the version shows what was sent, not what the logger holds.
        version = *sent_;
        // The send is credited to the logger last read rather than the identity in the sent setup,
        // when one was read.
        version.identity = identityAtRead_.empty() ? sent_->identity : identityAtRead_;
    }
    storeSend(std::move(version), std::move(sent), pending, readAfter, now);
}

void RegisterKeeper::keepBrokenSend(LinkBlock& block, const PartialSend& broken, std::time_t now) {
    if (!keeping() || !sent_) return;
    CommandsSent sent;
    {
        auto lock = block.lockData();
        sent = commandsSent(block, false);
    }
    SendSnapshot held = broken.held;
    // The held snapshot is the setup rebuilt from the acknowledged values only, so the version
    // records what the logger took, not what was sent.
    NewVersion version = versionOfSetup(onlinePlaces(held.records, ControllerPage), held.records[0], held.data.wide);
    storeSend(std::move(version), std::move(sent), false, false, now);
}

void RegisterKeeper::storeSend(NewVersion version, CommandsSent sent, bool pending, bool readBack, std::time_t now) {
    version.kind = pending ? VersionKind::Pending : VersionKind::Send;
    version.readBack = readBack;
    version.identityBefore = identityAtRead_;
    version.takenAt = utcText(now);
    // sentText always records the setup as noted, even when the version itself is a read-back.
    version.sentText = sent_->setupText;
    version.commands = std::move(sent.commands);
    version.commandsAcknowledged = static_cast<int>(sent.acknowledged);
    // The version's identity becomes the base for the next send, and clearing sent_ ends the noted
    // send.
    identityAtRead_ = version.identity;
    sent_.reset();
    store(std::move(version));
}

void RegisterKeeper::keepShown(LinkBlock& block, ShownLoad load, std::time_t now) {
    // A shown full read after a noted send is its read-back; any other load ends the send without
    // one.
    if (sent_) keepSend(block, load, load == ShownLoad::FullRead, now);
    else keepRead(block, load, now);
}

IntendedStatus RegisterKeeper::intendedStatus() {
    IntendedStatus status;
    // Without a held version there is no identity to look up, so the register is not even opened.
    FleetRegister* fleet = lastHeld_ ? fleetRegister() : nullptr;
    if (!fleet) return status;
    status.identity = lastHeld_->identity;
    try {
        const auto intended = fleet->intended(lastHeld_->identity);
        if (!intended) {
            status.state = IntendedStatus::State::NoIntended;
            return status;
        }
        // The intervals read in the interval table the intended setup was made on.
        const SetupFileRead intendedFile = parseSetupFile(intended->setupText);
        // A setup text that does not parse gives no words, and the lines are built without them.
        const auto words = intendedFile.file ? intendedFile.file->words : std::nullopt;
        for (const auto& d : intendedDifferences(lastHeld_->shape, lastHeld_->values, *intended))
            status.differences.push_back(differenceLine(d.name, d.read, d.intended, words, words));
        status.state = status.differences.empty() ? IntendedStatus::State::Matches : IntendedStatus::State::Differs;
    } catch (const RegisterError& e) {
        failed(e.message);
        // A register error during the comparison drops any differences gathered so far and reports
        // NotKept.
        status = IntendedStatus{};
    }
    return status;
}

std::string intendedStatusText(const IntendedStatus& status) {
    switch (status.state) {
        case IntendedStatus::State::NotKept: return "No register in use";
        case IntendedStatus::State::NoIntended: return status.identity + " has no intended setup";
        case IntendedStatus::State::Matches: return status.identity + " matches its intended setup";
        case IntendedStatus::State::Differs: {
            const std::size_t n = status.differences.size();
            // E.g. 1 difference gives "in 1 value" and 2 give "in 2 values".
            return status.identity + " differs from its intended setup in " + std::to_string(n) +
                   (n == 1 ? " value" : " values");
        }
    }
    return {};
}
