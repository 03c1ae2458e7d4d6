/*
 * Runs SMS mode as a state machine on a LinkThread. run loads the directories, then runSteps calls
 * act every StepPauseMs until a step returns false. load reads the record file, and optionally the
 * pending record for viewing. decode shows the setup under the data lock, and ready clears the
 * refresh request. wait turns requests into the next state. create or remove writes or deletes the
 * pending setup, and the pending view flag chooses between them on Send.
 */
#include "sms_thread.h"

#include "decoders.h"
#include "pending_setup.h"
#include "session_data.h"
#include "setup_report.h"
#include "string_ids.h"
#include "string_table.h"

SmsThread::SmsThread(LinkBlock& block, PendingSetup& pending, Clock& clock, TrafficLog* log,
                     std::atomic<bool>& pendingView)
    : block_(block), pending_(pending), clock_(clock), log_(log), pendingView_(pendingView), thread_(block.requests) {}

SmsThread::~SmsThread() { stop(); }

void SmsThread::start() {
    thread_.start([this] { run(); });
}

void SmsThread::stop() { thread_.stop(); }

int SmsThread::run() {
    pending_.loadDirectories();
    state_ = SmsLoad;
    // The step returns false to end the loop: on the stop request in wait, or when decode's check
    // is not continued.
    runSteps(block_, clock_, std::chrono::milliseconds(StepPauseMs), state_, [this] { return act(); });
    return 0;
}

bool SmsThread::act() {
    switch (state_) {
        case SmsLoad:
            load();
            return true;
        case SmsDecode:
            return decode();
        case SmsReady:
            ready();
            return true;
        case SmsWait:
            return wait();
        case SmsCreate:
            create();
            return true;
        case SmsDelete:
            remove();
            return true;
        case SmsNotWritten:
            // A create that wrote nothing comes here; going straight to wait keeps the edited
            // shown setup instead of reloading it.
            state_ = SmsWait;
            return true;
        // Any unknown state starts again with a load.
        default:
            state_ = SmsLoad;
            return true;
    }
}

void SmsThread::load() {
    // A record file that cannot be read leaves the image as it was; the setup
    // shown is then not the logger's, and creating a pending setup is refused.
    const FileStatus status = pending_.loadRecord();
    // The view question is asked only when the record file loaded and holds a non-zero pending
    // number.
    if (status && pending_.pendingNumber() != 0) {
        const bool viewPending = block_.host.choosePendingView();
        pendingView_ = viewPending;
        // A pending record that cannot be read leaves the record file's setup
        // shown; the pending setup can still be deleted.
        if (viewPending)
            if (const FileStatus view = pending_.loadPendingForViewing(); !view)
                logLine(failureMessage(view), LineKind::Failed);
    } else {
        // With no pending setup there is nothing to view or delete, -N or not.
        pendingView_ = false;
    }
    noteLoadFailure(status);
    state_ = SmsDecode;
}

void SmsThread::noteLoadFailure(const FileStatus& status) {
    const std::string text = status ? std::string() : failureMessage(status);
    if (!text.empty()) logLine(text, LineKind::Failed);
    // loadFailure() reads this from other threads, hence the mutex; an empty text means the last
    // load succeeded.
    std::lock_guard<std::mutex> lock(loadFailureMutex_);
    loadFailure_ = text;
}

std::string SmsThread::loadFailure() const {
    std::lock_guard<std::mutex> lock(loadFailureMutex_);
    return loadFailure_;
}

bool SmsThread::decode() {
    // Each setup line is logged as hex before decoding, for the debug window.
    for (int line = 0; line < FmsRecord::SetupLines; ++line)
        logLine(pending_.record().setupLineHex(line), LineKind::Good);
    SetupCheck check = SetupCheck::Valid;
    {
        auto lock = block_.lockData();
        LoggerSetup& shown = block_.records[0];
        pending_.record().loadSetupInto(shown);
        LoggerSetup& received = pending_.receivedSetup();
        // The received copy keeps the image as read, for the report's received side.
        received.copyImageFrom(shown);
        // A load is a setup of its own: nothing of one shown before stays.
        LoggerWideSettings wide;
        takeCurrentChannel(shown, wide);
        check = decodeLogger(received, wide);
        decodeChannel(received, wide);
        block_.showLoggerWide(wide);
    }
    // The check is judged after the data lock is released, since continueAfterCheck is given the
    // host.
    if (!continueAfterCheck(check, block_.host)) return false;
    state_ = SmsReady;
    return true;
}

void SmsThread::ready() {
    // A refresh requested before this point is dropped, so wait does not start another load at
    // once.
    block_.requests.reset(Request::Refresh);
    state_ = SmsWait;
}

bool SmsThread::wait() {
    LinkRequests& requests = block_.requests;
    if (requests.isSet(Request::Stop)) return false;
    if (requests.isSet(Request::Send)) {
        // Send is cleared before acting, so one press does one create or delete. Refresh stays set
        // until ready clears it after the reload.
        requests.reset(Request::Send);
        state_ = pendingView_ ? SmsDelete : SmsCreate;
    } else if (requests.isSet(Request::Refresh)) {
        state_ = SmsLoad;
    } else if (requests.isSet(Request::Poll)) {
        requests.reset(Request::Poll);
    }
    return true;
}

void SmsThread::create() {
    // Only a written setup is loaded again: a load would replace the edits.
    state_ = SmsNotWritten;
    if (pending_.record().pendingNumber() != 0 &&
        !block_.host.askYesNo(strings::loadString(strings::OverwritePendingQuestion))) {
        tell(strings::loadString(strings::PendingNotOverwritten));
        return;
    }

    LoggerSetup edited;
    CommandQueue commands;
    LoggerWideSettings wide;
    {
        auto lock = block_.lockData();
        // Copies are taken under the lock, so the create and the report work on a fixed snapshot.
        edited = block_.records[0];
        commands = block_.session.commands;
        wide = block_.session.wide;
    }
    const LoggerSetup& received = pending_.receivedSetup();
    PendingSetup::CreateHooks hooks;
    hooks.firmwareNumber = received.firmwareNumber(wide);
    // The lambda captures edited, wide and received by reference, so it is valid only while this
    // call runs.
    hooks.reportText = [&] {
        return report::formatReport(report::collect(received, edited, wide,
                                                    pending_.record().telephoneNumber(),
                                                    report::localTimeNow()));
    };
    hooks.encodedLine = [this](int, const std::string& hex) { logLine(hex, LineKind::Matched); };

    const auto result = pending_.create(edited, commands, hooks);
    switch (result.outcome) {
        case PendingSetup::CreateOutcome::Written: {
            auto lock = block_.lockData();
            // Only a written setup empties the session's command queue, under the lock, and then
            // reloads so the new pending setup is read.
            block_.session.commands.clearCommands();
            state_ = SmsLoad;
            break;
        }
        case PendingSetup::CreateOutcome::TooManyCommands:
            tell(strings::loadString(strings::TooManyCommandsMessage));
            break;
        default:
            tell(failureMessage(result.status) + "\nThe pending setup was not written.");
            break;
    }
}

void SmsThread::remove() {
    tell(strings::loadString(strings::DeletePendingMessage));
    const FileStatus status = pending_.deletePending();
    if (!status) tell(failureMessage(status));
    // Cleared whatever the delete returned; the following load decides the view again.
    pendingView_ = false;
    state_ = SmsLoad;
}

void SmsThread::logLine(const std::string& text, LineKind kind) {
    if (log_ != nullptr) log_->addLine(text, kind);
}

void SmsThread::tell(const std::string& text) { block_.host.showMessage(text); }
