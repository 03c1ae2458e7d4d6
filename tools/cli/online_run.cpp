/*
 * Runs one online session from the command line. Each state the link thread posts is answered with
 * a poll request, and the run waits for the first full read. For set, send, apply and remediate it
 * then applies the requested values under the data lock, queues a send and waits for the re-read
 * that follows it. The session's block is shared with the link thread: requests are raised on it,
 * and records, commands and the send log are touched only while its data lock is held. Each
 * failing step leaves its text in error_ and its exit status in status_, which fail() reports.
 */
#include "online_run.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <thread>

#include "after_send.h"
#include "setup_review.h"

#include "fleet_views.h"
#include "link_events.h"
#include "register_actions.h"
#include "send_command.h"
#include "setup_values.h"
#include "setup_apply.h"
#include "setup_file.h"
#include "shown_setup.h"
#include "string_ids.h"
#include "string_table.h"

namespace {

// Why the link thread ended the program: its last message, or (modem Time Out
// answered No) the question, which went to standard error with its answer.
std::string endedReason(const CliHost& host) {
    const std::string message = host.lastMessage();
    return message.empty() ? "the program was ended at a question answered No" : message;
}

}  // namespace

OnlineRun::OnlineRun(Session& session, CliHost& host, const CliOptions& options)
    : session_(session),
      host_(host),
      options_(options),
      deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds)) {}

int OnlineRun::run() {
    // The thread waits for its first step as it waits for every other one.
    session_.block().requests.set(Request::Poll);
    if (!waitForFullRead("no logger answered")) return fail(error_, status_);
    shown_ = loadShownSetup(session_.block(), ShownLoad::FullRead, std::time(nullptr));
    RegisterKeeper& keeper = session_.keeper();
    // The read is handed to the register keeper before the required-register check below, which
    // looks at whether this call faulted.
    keeper.keepRead(session_.block(), ShownLoad::FullRead, std::time(nullptr));
    // A register that must keep the run and did not keep its read sees no send.
    if (options_.registerRequired && keeper.faulted()) return exit_status::Register;
    // Apply and remediate both write a setup file's values and afterwards check that they were
    // read back; remediate first confirms the logger's identity and skips the send when nothing
    // differs.
    const bool apply = options_.action == CliAction::Apply || options_.action == CliAction::Remediate;
    // A wrong logger leaves its message in error_; status_ is still its default after a good read,
    // so this exit is RefusedInput.
    if (options_.action == CliAction::Remediate && !readLogger()) return fail(error_, status_);
    if (options_.action == CliAction::Remediate && holdsIntendedSetup()) {
        printSetup();
        std::cerr << "loggerconfig-cli: " << options_.logger << " already holds its intended setup; nothing was sent"
                  << std::endl;
        return exit_status::NothingDone;
    }
    // Any other action only prints the setup as read.
    const bool sends = options_.action == CliAction::Set || options_.action == CliAction::Send || apply;
    if (sends) {
        if (!applyAndSend()) return fail(error_, status_);
        // A dry run returns before a send was requested, and printDryRun drops the commands that
        // were built.
        if (options_.dryRun) {
            printDryRun();
            return exit_status::Done;
        }
        // False means the re-read never came; the setup shown then stays the one from the first
        // read, and the keeper is told the send was not read back.
        const bool readBack = waitForSendAndReRead();
        if (readBack) shown_ = loadShownSetup(session_.block(), ShownLoad::FullRead, std::time(nullptr));
        keeper.keepSend(session_.block(), ShownLoad::FullRead, readBack, std::time(nullptr));
        if (!readBack) {
            if (host_.interrupted()) return fail(error_, exit_status::Interrupted);
            // partlySent_ is set only when the broken-send report shows a value acknowledged;
            // otherwise the status chosen by the failing step stands.
            return fail(error_, partlySent_ ? exit_status::PartlySent : status_);
        }
    }
    printSetup();
    if (sends) printAfterSendLine();
    // The file is compared with the read-back values only after the JSON and the after-send line
    // are printed, so a mismatch still shows the logger's actual setup.
    if (apply && !appliedValuesReadBack()) return fail(error_, exit_status::RefusedInput);
    return exit_status::Done;
}

// Ends the progress display first so the message starts on its own line; a message the host has
// already shown is not written twice.
int OnlineRun::fail(const std::string& message, int status) {
    host_.endProgress();
    if (!host_.alreadyShown(message)) host_.writeLine("loggerconfig-cli: " + message);
    return status;
}

bool OnlineRun::waitForFullRead(const char* what) {
    LinkBlock& block = session_.block();
    // When nextState yields no state the loop ends; the checks after it tell why: an interruption,
    // an ended program, or else the timeout.
    while (auto code = host_.nextState(deadline_)) {
        // The poll is raised before the state is judged, even for the state that ends the wait.
        block.requests.set(Request::Poll);
        if (linkEvent(*code).event == LinkEvent::GaveUp) {
            error_ = strings::loadString(strings::StatusModemNoConnection);
            status_ = exit_status::NoAnswer;
            return false;
        }
        if (linkEvent(*code).event != LinkEvent::ReadDone) continue;
        auto lock = block.lockData();
        // A ReadDone whose record 0 is still untouched carried no setup, so the wait goes on.
        if (!block.records[0].untouched()) return true;
    }
    if (host_.interrupted()) {
        error_ = "interrupted before the read was done; nothing was sent";
        status_ = exit_status::Interrupted;
    } else if (host_.programEnded()) {
        error_ = endedReason(host_);
        // The modem's Time Out answered No ends the program with no message of its own.
        status_ = host_.lastMessage().empty() ? exit_status::NothingDone : exit_status::RefusedInput;
    } else {
        // Example: with timeoutSeconds 30 the text reads "no logger answered within 30 s".
        error_ = std::string(what) + " within " + std::to_string(options_.timeoutSeconds) + " s";
        status_ = exit_status::NoAnswer;
    }
    return false;
}

bool OnlineRun::applyAndSend() {
    LinkBlock& block = session_.block();
    // The data lock is held until return, across applying the values, building the commands and
    // raising the send request.
    auto lock = block.lockData();
    CliAnswers answers(options_, false, host_);
    // The watch records the state as read, so it can later tell which values this run edited and
    // whether a send broke part-way.
    brokenSendWatch_.noteRead(block);
    // For a dry run the setup is kept before any change, so printDryRun can review old against
    // new.
    if (options_.dryRun)
        asRead_ = currentSetup(shownPlaces(block, ShownLoad::FullRead), block.records[0], session_.data().wide);
    SettingTarget target{session_.data(), block.records.data(), LinkBlock::RecordCount, answers, false};
    ApplyTarget shown{target, shownPlaces(block, ShownLoad::FullRead)};
    const ChangesApplied applied = applyChanges(options_.setupFile ? &*options_.setupFile : nullptr,
                                                options_.withIdentity, options_.assignments, shown, answers);
    if (!applied.taken()) {
        error_ = refusalText(applied);
        // A question answered No is a choice, not bad input, so it exits with NothingDone; any
        // other refusal is RefusedInput.
        status_ = answers.answeredNo() ? exit_status::NothingDone : exit_status::RefusedInput;
        return false;
    }
    applied_ = applied.fileValues;
    sent_ = brokenSendWatch_.editedSinceRead(block);
    LoggerWideSettings& wide = session_.data().wide;
    OnlineSend send;
    send.modem = wide.modemVariant != 0;
    // The page the window would put in front.
    send.frontChannel = shown_.frontPage == shown_.channelCount ? ControllerPage : shown_.frontPage;
    send.clockReference = shown_.loggerTime.at(std::time(nullptr));
    const SendResult result = sendCommandsOnline(session_.data(), block.records, send, answers);
    if (result.outcome == SendOutcome::Cancelled) {
        error_ = "Send Command was cancelled at the identity question; nothing was sent";
        status_ = exit_status::NothingDone;
        return false;
    }
    // status_ is left as it stands, which after a good read is the default RefusedInput.
    if (result.outcome == SendOutcome::ValueUnknown) {
        error_ = oneLine(result.message());
        return false;
    }
    // The commands are built, but no send request is raised and nothing is noted on the watch or
    // the keeper.
    if (options_.dryRun) return true;
    // The watch gets both the file's values and the command-line settings, so a partial-send
    // report can name every requested value.
    std::vector<Assignment> changed = applied_;
    changed.insert(changed.end(), applied.settings.begin(), applied.settings.end());
    brokenSendWatch_.noteSend(block, send, std::move(changed));
    // This count lets reportAfterStop tell whether the send began.
    sendsEndedBefore_ = block.sendLog.sendsEnded;
    session_.keeper().noteSend(block, ShownLoad::FullRead);
    // The send request is raised last, once the watch and the keeper have noted the send.
    block.requests.set(Request::Send);
    return true;
}

// remediate: the intended setup is the named logger's; another logger is left alone.
bool OnlineRun::readLogger() {
    auto lock = session_.block().lockData();
    // An empty message means record 0's identity text equals the name given, so error_ is also
    // cleared on success.
    error_ = otherLoggerMessage(session_.block().records[0], options_.logger);
    return error_.empty();
}

bool OnlineRun::holdsIntendedSetup() {
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    const SetupFile now = currentSetup(shownPlaces(block, ShownLoad::FullRead), block.records[0], session_.data().wide);
    const SetupShape shape{now.family, now.channelCount, now.controllerMode, now.firmwareNumber};
    // For remediate, options_.setupFile must hold the intended setup; it is dereferenced here.
    IntendedSetup intended = intendedSetup(*options_.setupFile, {});
    // The logger's own values (identity, location ...) are never part of what it should hold.
    intended.values.erase(std::remove_if(intended.values.begin(), intended.values.end(),
                                         [](const RegisterValue& v) { return v.own; }),
                          intended.values.end());
    // No differences means nothing would change, so run() prints the setup and sends nothing.
    return intendedDifferences(shape, registerValues(now), intended).empty();
}

bool OnlineRun::appliedValuesReadBack() {
    LinkBlock& block = session_.block();
    // The read after the send has been loaded for the pages already.
    auto lock = block.lockData();
    const SetupFile now = currentSetup(shownPlaces(block, ShownLoad::FullRead), block.records[0], session_.data().wide);
    // Only applied_, the setup file's values, is checked; command-line settings given with the
    // file are not compared.
    const auto differing = valuesNotReadBack(applied_, now);
    if (differing.empty()) return true;
    error_ = errorLines("the logger does not hold every value of the file:", differing);
    return false;
}

bool OnlineRun::waitForSendAndReRead() {
    LinkBlock& block = session_.block();
    bool sending = false;
    // sending turns true at the first Sending event and stays true, so a ReadDone that comes
    // before the send started is not taken as the re-read.
    while (auto code = host_.nextState(deadline_)) {
        block.requests.set(Request::Poll);
        const LinkEvent event = linkEvent(*code).event;
        if (event == LinkEvent::Sending) sending = true;
        // A broken send is looked for on every state, before the ReadDone test, so it wins over a
        // later read.
        if (partialSendReported()) return false;
        if (!sending || event != LinkEvent::ReadDone) continue;
        auto lock = block.lockData();
        // The re-read counts as done only with the command queue empty; e.g. 2 left gives "2
        // command(s) were not acknowledged by the logger" and NothingDone.
        const std::size_t left = session_.data().commands.size();
        if (left == 0) return true;
        error_ = std::to_string(left) + " command(s) were not acknowledged by the logger";
        status_ = exit_status::NothingDone;
        return false;
    }
    if (host_.interrupted()) {
        // error_ says whether the send had begun; run() returns Interrupted because the host was
        // interrupted.
        reportAfterStop();
        return false;
    }
    error_ = host_.programEnded() ? endedReason(host_)
                                  : "the send did not finish within " + std::to_string(options_.timeoutSeconds) + " s";
    // Here an ended program counts as refused input, unlike in the first read, where an ended
    // program without a message exits with NothingDone.
    status_ = host_.programEnded() ? exit_status::RefusedInput : exit_status::NoAnswer;
    return false;
}

void OnlineRun::reportAfterStop() {
    LinkRequests& requests = session_.block().requests;
    requests.set(Request::Stop);
    constexpr auto Step = std::chrono::milliseconds(20);
    // Checks every 20 ms until the thread reports it ended or the run's deadline passes; after the
    // deadline the lines below read whatever the send log then holds.
    while (!requests.isSet(Request::ThreadEnded) && std::chrono::steady_clock::now() < deadline_)
        std::this_thread::sleep_for(Step);
    if (partialSendReported()) return;
    auto lock = session_.block().lockData();
    const SendLog& log = session_.block().sendLog;
    // An unchanged count of ended sends means this send never began; a changed count with no
    // broken-send report means it ended with every command acknowledged.
    error_ = log.sendsEnded == sendsEndedBefore_
                 ? "interrupted before the send began; nothing was sent"
                 : "interrupted after the send: the logger acknowledged all " +
                       std::to_string(log.acknowledged.size()) + " commands; they were not read back";
}

bool OnlineRun::partialSendReported() {
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    const auto report = brokenSendWatch_.brokenSend(block);
    if (!report) return false;
    const auto lines = partialSendLines(*report);
    // The first report line is the heading and the rest follow as its detail lines.
    error_ = errorLines(lines.front(), {lines.begin() + 1, lines.end()});
    // Nothing acknowledged leaves the logger as it was: a plain failure.
    partlySent_ =
        std::any_of(report->values.begin(), report->values.end(), [](const ValueSent& v) { return v.acknowledged; });
    // Link gone maps to NoAnswer, not acknowledged to NothingDone, and any other end to
    // Interrupted.
    status_ = report->end == SendLog::End::LinkGone          ? exit_status::NoAnswer
              : report->end == SendLog::End::NotAcknowledged ? exit_status::NothingDone
                                                             : exit_status::Interrupted;
    return true;
}

void OnlineRun::printDryRun() {
    host_.endProgress();
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    // Compares the setup kept before the changes (asRead_) with the records as changed.
    const auto groups = reviewChanges(*asRead_, shownPlaces(block, ShownLoad::FullRead), block.records[0],
                                      session_.data().wide);
    std::cout << reviewText(groups) << "\nCommands that would be sent (--dry-run: none was):\n";
    for (const auto& command : session_.data().commands.commands()) std::cout << "  " << command << "\n";
    std::cout.flush();
    // Nothing of the dry run may go out with a later step of the thread.
    session_.data().commands.clearCommands();
}

void OnlineRun::printAfterSendLine() {
    // quiet suppresses only this line; the JSON setup has already been printed.
    if (options_.quiet) return;
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    const SetupFile now = currentSetup(shownPlaces(block, ShownLoad::FullRead), block.records[0], session_.data().wide);
    // Built from the values edited since the read, the setup as re-read and the count of commands
    // still queued.
    host_.writeLine("loggerconfig-cli: " + afterSendLine(sent_, now, session_.data().commands.size()));
}

void OnlineRun::printSetup() {
    host_.endProgress();
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    std::cout << jsonText(setupJson(shownPlaces(block, ShownLoad::FullRead), block.records[0], session_.data().wide))
              << std::endl;
}
