#include "online_run.h"

#include <algorithm>
#include <ctime>
#include <iostream>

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
    if (!waitForFullRead("no logger answered")) return fail(error_);
    shown_ = loadShownSetup(session_.block(), ShownLoad::FullRead, std::time(nullptr));
    RegisterKeeper& keeper = session_.keeper();
    keeper.keepRead(session_.block(), ShownLoad::FullRead, std::time(nullptr));
    const bool apply = options_.action == CliAction::Apply || options_.action == CliAction::Remediate;
    if (options_.action == CliAction::Remediate && !readLogger()) return fail(error_);
    if (options_.action == CliAction::Set || options_.action == CliAction::Send || apply) {
        if (!applyAndSend()) return fail(error_);
        const bool readBack = waitForSendAndReRead();
        if (readBack) shown_ = loadShownSetup(session_.block(), ShownLoad::FullRead, std::time(nullptr));
        if (broken_) keeper.keepBrokenSend(session_.block(), *broken_, std::time(nullptr));
        else keeper.keepSend(session_.block(), ShownLoad::FullRead, readBack, std::time(nullptr));
        if (!readBack) {
            const int status = fail(error_);
            return partlySent_ ? PartlySentStatus : status;
        }
    }
    printSetup();
    if (apply && !appliedValuesReadBack()) return fail(error_);
    return 0;
}

int OnlineRun::fail(const std::string& message) {
    if (!host_.alreadyShown(message)) std::cerr << "loggerconfig-cli: " << message << std::endl;
    return 1;
}

bool OnlineRun::waitForFullRead(const char* what) {
    LinkBlock& block = session_.block();
    while (auto code = host_.nextState(deadline_)) {
        block.requests.set(Request::Poll);
        if (linkEvent(*code).event == LinkEvent::GaveUp) {
            error_ = strings::loadString(strings::StatusModemNoConnection);
            return false;
        }
        if (linkEvent(*code).event != LinkEvent::ReadDone) continue;
        auto lock = block.lockData();
        if (!block.records[0].untouched()) return true;
    }
    error_ = host_.programEnded() ? endedReason(host_)
                                  : std::string(what) + " within " + std::to_string(options_.timeoutSeconds) + " s";
    return false;
}

bool OnlineRun::applyAndSend() {
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    CliAnswers answers(options_, false);
    brokenSendWatch_.noteRead(block);
    SettingTarget target{session_.data(), block.records.data(), LinkBlock::RecordCount, answers, false};
    ApplyTarget shown{target, shownPlaces(block, ShownLoad::FullRead)};
    const ChangesApplied applied = applyChanges(options_.setupFile ? &*options_.setupFile : nullptr,
                                                options_.withIdentity, options_.assignments, shown, answers);
    if (!applied.taken()) {
        error_ = refusalText(applied);
        return false;
    }
    applied_ = applied.fileValues;
    tellOwnValuesLeftOut(applied.ownLeftOut);
    LoggerWideSettings& wide = session_.data().wide;
    OnlineSend send;
    send.modem = wide.modemVariant != 0;
    // The page the window would put in front.
    send.frontChannel = shown_.frontPage == shown_.channelCount ? ControllerPage : shown_.frontPage;
    send.clockReference = shown_.loggerTime.at(std::time(nullptr));
    const SendResult result = sendCommandsOnline(session_.data(), block.records, send, answers);
    if (result.outcome == SendOutcome::Cancelled) {
        error_ = "Send Command was cancelled at the identity question; nothing was sent";
        return false;
    }
    if (result.outcome == SendOutcome::ValueUnknown) {
        error_ = oneLine(result.message());
        return false;
    }
    std::vector<Assignment> changed = applied_;
    changed.insert(changed.end(), options_.assignments.begin(), options_.assignments.end());
    brokenSendWatch_.noteSend(block, send, std::move(changed));
    session_.keeper().noteSend(block, ShownLoad::FullRead);
    block.requests.set(Request::Send);
    return true;
}

// remediate: the intended setup is the named logger's; another logger is left alone.
bool OnlineRun::readLogger() {
    auto lock = session_.block().lockData();
    error_ = otherLoggerMessage(session_.block().records[0], options_.logger);
    return error_.empty();
}

bool OnlineRun::appliedValuesReadBack() {
    LinkBlock& block = session_.block();
    // The read after the send has been loaded for the pages already.
    auto lock = block.lockData();
    const SetupFile now = currentSetup(shownPlaces(block, ShownLoad::FullRead), block.records[0], session_.data().wide);
    const auto differing = valuesNotReadBack(applied_, now);
    if (differing.empty()) return true;
    error_ = errorLines("the logger does not hold every value of the file:", differing);
    return false;
}

bool OnlineRun::waitForSendAndReRead() {
    LinkBlock& block = session_.block();
    bool sending = false;
    while (auto code = host_.nextState(deadline_)) {
        block.requests.set(Request::Poll);
        const LinkEvent event = linkEvent(*code).event;
        if (event == LinkEvent::Sending) sending = true;
        if (partialSendReported()) return false;
        if (!sending || event != LinkEvent::ReadDone) continue;
        auto lock = block.lockData();
        const std::size_t left = session_.data().commands.size();
        if (left == 0) return true;
        error_ = std::to_string(left) + " command(s) were not acknowledged by the logger";
        return false;
    }
    error_ = host_.programEnded() ? endedReason(host_)
                                  : "the send did not finish within " + std::to_string(options_.timeoutSeconds) + " s";
    return false;
}

bool OnlineRun::partialSendReported() {
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    const auto report = brokenSendWatch_.brokenSend(block);
    if (!report) return false;
    const auto lines = partialSendLines(*report);
    error_ = errorLines(lines.front(), {lines.begin() + 1, lines.end()});
    // Nothing that reached the logger leaves it as it was: a plain failure.
    partlySent_ = std::any_of(report->values.begin(), report->values.end(),
                              [](const ValueSent& v) { return v.delivery != Delivery::NotSent; });
    broken_ = report;
    return true;
}

void OnlineRun::printSetup() {
    LinkBlock& block = session_.block();
    auto lock = block.lockData();
    std::cout << jsonText(setupJson(shownPlaces(block, ShownLoad::FullRead), block.records[0], session_.data().wide))
              << std::endl;
}
