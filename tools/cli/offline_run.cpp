/*
 * Drives an already started SMS or archive link thread for the headless front end. The run waits
 * on the host's state codes until the thread reports a load, checks that the file was read whole,
 * and then prints it, changes and sends it, or deletes the pending setup. Each step returns false
 * after setting error_ and status_, and fail turns that pair into one line on standard error and
 * the exit status. Every wait shares the one deadline fixed at construction. When a keeper is set,
 * it is told of the load, of the send about to start, and whether that send is kept or dropped.
 */
#include "offline_run.h"

#include <ctime>
#include <iostream>

#include "link_events.h"
#include "register_actions.h"
#include "send_command.h"
#include "setup_values.h"
#include "command_file.h"
#include "setup_apply.h"
#include "setup_file.h"
#include "setup_review.h"
#include "shown_setup.h"
#include "string_ids.h"
#include "string_table.h"

// The deadline counts from here, so the load, the send and the reload share --timeout in all: with
// 60 s, a load that takes 50 s leaves 10 s for the send.
OfflineRun::OfflineRun(LinkBlock& block, SessionData& data, CliHost& host,
                       const CliOptions& options, RunMode mode, SessionState state)
    : block_(block),
      data_(data),
      host_(host),
      options_(options),
      mode_(mode),
      state_(std::move(state)),
      deadline_(std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds)) {}

int OfflineRun::run() {
    if (!waitForLoad() || !loadedWhole()) return fail(error_, status_);
    // The shown setup is built before the keeper keeps the read, so the keeper records the places
    // just loaded.
    loadShownSetup(block_, ShownLoad::OfflineLoad, std::time(nullptr));
    if (state_.keeper) state_.keeper->keepRead(block_, ShownLoad::OfflineLoad, std::time(nullptr));
    if (!loadedLogger()) return fail(error_, status_);
    if (options_.action == CliAction::DeletePending) {
        if (!sendDelete()) return fail(error_, status_);
    } else if (options_.action == CliAction::Set || options_.action == CliAction::Send ||
               options_.action == CliAction::Apply || options_.action == CliAction::Remediate) {
        if (!applyAndSend()) return fail(error_, status_);
        // A dry run has printed its review and commands and loaded nothing new, so the setup is
        // not printed again.
        if (options_.dryRun) return exit_status::Done;
    }
    printSetup();
    return exit_status::Done;
}

int OfflineRun::fail(const std::string& message, int status) {
    host_.endProgress();
    if (!host_.alreadyShown(message)) host_.writeLine("loggerconfig-cli: " + message);
    // An interrupt overrides the step's status, so Ctrl-C gives 130 whichever step failed.
    return host_.interrupted() ? exit_status::Interrupted : status;
}

bool OfflineRun::waitForLoad() {
    while (auto code = host_.nextState(deadline_))
        if (linkEvent(*code).event == LinkEvent::Loaded) return true;
    // The loop ends when nextState yields nothing. A thread that ended with its own message counts
    // as refused input, and a deadline that passed counts as no answer.
    status_ = host_.programEnded() ? exit_status::RefusedInput : exit_status::NoAnswer;
    error_ = host_.interrupted()     ? "interrupted before the setup was loaded; nothing was written"
             : host_.programEnded() ? host_.lastMessage()
                                    : "the setup was not loaded within " +
                                          std::to_string(options_.timeoutSeconds) + " s";
    return false;
}

// A file that could not be read shows no logger's setup: nothing is printed,
// changed or deleted on it.
bool OfflineRun::loadedWhole() {
    error_ = state_.loadFailure();
    return error_.empty();
}

// Sets the send request and waits for the send step and the load after it.
bool OfflineRun::waitForSendAndLoad() {
    block_.requests.set(Request::Send);
    bool sent = false;
    while (auto code = host_.nextState(deadline_)) {
        const LinkEvent event = linkEvent(*code).event;
        // A Loaded or NotWritten event before Sent belongs to earlier work and is skipped.
        if (event == LinkEvent::Sent) sent = true;
        // The thread has told why nothing was written.
        if (sent && event == LinkEvent::NotWritten) {
            nothingWritten_ = true;
            error_ = host_.lastMessage();
            // A question answered No means the user declined, so the status is NothingDone rather
            // than RefusedInput.
            status_ = host_.questionsAnsweredNo() > 0 ? exit_status::NothingDone : exit_status::RefusedInput;
            return false;
        }
        if (!sent || event != LinkEvent::Loaded) continue;
        loadShownSetup(block_, ShownLoad::OfflineLoad, std::time(nullptr));
        return true;
    }
    error_ = host_.programEnded() ? host_.lastMessage()
                                  : "the send did not finish within " +
                                        std::to_string(options_.timeoutSeconds) + " s";
    status_ = host_.programEnded() ? exit_status::RefusedInput : exit_status::NoAnswer;
    return false;
}

bool OfflineRun::applyAndSend() {
    const bool sms = mode_ == RunMode::Sms;
    if (sms && state_.pendingView()) {
        error_ = "the pending setup is shown: it can only be deleted (use --view current to change "
                 "the logger's setup)";
        return false;
    }
    // Outside SMS mode, the pending view flag marks the archive as read-only.
    if (!sms && state_.pendingView()) {
        error_ = "the archive is open read-only (-N): nothing can be set";
        return false;
    }
    {
        // The data lock covers applying the changes, building the commands and noting the send.
        // Its scope ends before the wait for the send.
        auto lock = block_.lockData();
        // This copy is taken before any change, so the dry-run review can compare against it.
        const SetupFile asRead = currentSetup(shownPlaces(block_, ShownLoad::OfflineLoad), block_.records[0], data_.wide);
        CliAnswers answers(options_, !sms, host_);
        SettingTarget target{data_, block_.records.data(), 1, answers, !sms};
        ApplyTarget shown{target, shownPlaces(block_, ShownLoad::OfflineLoad)};
        const ChangesApplied applied = applyChanges(options_.setupFile ? &*options_.setupFile : nullptr,
                                                    options_.withIdentity, options_.assignments, shown, answers);
        if (!applied.taken()) {
            error_ = refusalText(applied);
            // A refusal caused by a No answer exits 6, and any other refusal exits 1.
            status_ = answers.answeredNo() ? exit_status::NothingDone : exit_status::RefusedInput;
            return false;
        }
        tellOwnValuesLeftOut(applied.ownLeftOut);
        const SendResult result =
            sendCommandsOffline(data_, block_.records[0], sms ? OfflineMode::Sms : OfflineMode::Archive,
                                offlineRecordIsController(block_.records[0], data_.wide));
        if (result.outcome == SendOutcome::ValueUnknown) {
            error_ = oneLine(result.message());
            // status_ is left as it stands: RefusedInput unless an earlier step set it.
            return false;
        }
        if (options_.dryRun) {
            printDryRun(asRead);
            return true;
        }
        // One pending setup carries at most MaxCommands commands, so a larger set is refused
        // before anything is written.
        if (sms && data_.commands.size() > command_file::MaxCommands) {
            error_ = "these changes need " + std::to_string(data_.commands.size()) +
                     " commands, and one pending setup carries at most " +
                     std::to_string(command_file::MaxCommands) +
                     "; nothing was written. Send part of the changes now and the rest once the logger has "
                     "taken them.";
            return false;
        }
        if (state_.keeper) state_.keeper->noteSend(block_, ShownLoad::OfflineLoad);
    }
    const std::string messageBefore = host_.lastMessage();
    const bool loaded = waitForSendAndLoad();
    if (state_.keeper) {
        // A declined or refused write leaves no send for the keeper. Otherwise the send is kept,
        // even after a timeout.
        if (nothingWritten_) state_.keeper->dropSend();
        else state_.keeper->keepSend(block_, ShownLoad::OfflineLoad, false, std::time(nullptr));
    }
    if (!loaded) return false;
    // A new message appearing during the send and the reload is taken as the failure text.
    if (host_.lastMessage() != messageBefore) {
        error_ = host_.lastMessage();
        return false;
    }
    if (!loadedWhole()) return false;
    if (sms) {
        auto lock = block_.lockData();
        // Commands still queued after the reload mean the pending setup was not written.
        if (!data_.commands.empty()) {
            error_ = "the pending setup was not written";
            return false;
        }
    }
    return true;
}

// remediate: the intended setup is the named logger's; another logger's file is left alone.
bool OfflineRun::loadedLogger() {
    if (options_.action != CliAction::Remediate) return true;
    auto lock = block_.lockData();
    // An empty message means the loaded record is the logger named for remediate.
    error_ = otherLoggerMessage(block_.records[0], options_.logger);
    return error_.empty();
}

bool OfflineRun::sendDelete() {
    // Deleting needs SMS mode with the pending setup shown. Otherwise there is nothing to delete,
    // which exits 6.
    if (mode_ != RunMode::Sms || !state_.pendingView()) {
        error_ = "no pending setup is shown (it needs SMS mode with a pending setup and --view pending)";
        status_ = exit_status::NothingDone;
        return false;
    }
    if (!waitForSendAndLoad()) return false;
    // The thread announces the deletion; any later message is a failure.
    if (host_.lastMessage() != strings::loadString(strings::DeletePendingMessage)) {
        error_ = host_.lastMessage();
        return false;
    }
    return true;
}

// Called with the data lock held, after Send Command built the commands.
void OfflineRun::printDryRun(const SetupFile& asRead) {
    host_.endProgress();
    const auto groups = reviewChanges(asRead, shownPlaces(block_, ShownLoad::OfflineLoad), block_.records[0], data_.wide);
    std::cout << reviewText(groups) << "\nCommands that would be "
              << (mode_ == RunMode::Sms ? "written to the pending setup" : "given to the viewer")
              << " (--dry-run: nothing was written):\n";
    for (const auto& command : data_.commands.commands()) std::cout << "  " << command << "\n";
    std::cout.flush();
    // The commands are cleared so that none built for the dry run stay queued.
    data_.commands.clearCommands();
}

void OfflineRun::printSetup() {
    host_.endProgress();
    auto lock = block_.lockData();
    // The shown setup is printed as one JSON text while the data lock is held.
    std::cout << jsonText(setupJson(shownPlaces(block_, ShownLoad::OfflineLoad), block_.records[0], data_.wide))
              << std::endl;
}
