/*
 * Builds the command queue for Send Command. queueCommands clears the queue and, online, asks the
 * identity question without holding the data lock. It stops if answerDropped finds the logger data
 * was replaced while the box was open. It then queues the commands through the core's online or
 * offline send under the lock. Online sends carry the front channel, the logger time and any clock
 * offset from WindowClock. They are also noted in a BrokenSendWatch, so reportBrokenSend can later
 * tell which values a broken send left on the logger; noteRead gives the watch a new starting
 * point.
 */
#include "window_send.h"

#include "answer_dropped.h"
#include "app_flags.h"
#include "link_block.h"
#include "page_assembly.h"
#include "string_ids.h"
#include "ui_text.h"
#include "window_clock.h"
#include "window_context.h"

#include <QMessageBox>

namespace {

// The identity question is asked before the commands are built, without the
// records locked (its message loop may deliver state messages that read them);
// this passes its answer on.
class AnsweredPrompter : public Prompter {
public:
    explicit AnsweredPrompter(bool yes) : yes_(yes) {}
    // Every question the core asks gets the stored answer, and nothing is shown.
    bool askYesNo(const std::string&) override { return yes_; }

private:
    bool yes_;
};

}  // namespace

WindowSend::WindowSend(QWidget& window, const WindowContext& run, const PageAssembly& pages, const WindowClock& clock)
    : window_(window), run_(run), pages_(pages), clock_(clock) {}

SendOutcome WindowSend::queueCommands() {
    const bool online = run_.online();
    {
        auto lock = run_.link->lockData();
        // The queue is cleared under a short lock of its own, so a cancelled send leaves nothing
        // queued.
        run_.link->session.commands.clearCommands();
    }
    // The guard is built from the logger generation and the data mutex before the question, so
    // answerDropped can tell whether the data changed meanwhile.
    const AnswerGuard answer(&run_.link->loggerGeneration, &run_.link->dataMutex);
    if (online && !askIdentityQuestion()) return SendOutcome::Cancelled;
    // The pages are shown again for the logger read meanwhile.
    if (answerDropped(answer, &window_)) return SendOutcome::Cancelled;
    const SendResult result = online ? queueOnlineCommands() : queueOfflineCommands();
    // Nothing was queued: the user enters the value and sends again.
    if (result.outcome == SendOutcome::ValueUnknown)
        QMessageBox::warning(&window_, loadText(strings::MainCaption), QString::fromStdString(result.message()));
    return result.outcome;
}

bool WindowSend::askIdentityQuestion() {
    {
        auto lock = run_.link->lockData();
        // Unique channel ids need no question; the lock is released before any box opens.
        if (channelIdsUnique(run_.link->records)) return true;
    }
    // No is the default button.
    return QMessageBox::warning(&window_, loadText(strings::MainCaption), loadText(strings::ChannelIdsNotUniqueWarning),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

SendResult WindowSend::queueOnlineCommands() {
    OnlineSend send;
    send.modem = run_.modem();
    send.frontChannel = pages_.frontChannel();
    if (const auto loggerTime = clock_.loggerTimeNow()) send.clockReference = *loggerTime;
    send.clockOffset = clock_.clockOffset();
    // The window has already asked the identity question, so the core's own prompt is answered
    // yes.
    AnsweredPrompter alreadyAnswered(true);
    auto lock = run_.link->lockData();
    // Under the same lock as the queueing, the watch notes the send and whether the pages were
    // edited since the last read.
    brokenSendWatch_.noteSend(*run_.link, send, brokenSendWatch_.editedSinceRead(*run_.link));
    return sendCommandsOnline(run_.link->session, run_.link->records, send, alreadyAnswered);
}

void WindowSend::noteRead() {
    auto lock = run_.link->lockData();
    brokenSendWatch_.noteRead(*run_.link);
}

std::optional<PartialSend> WindowSend::reportBrokenSend() {
    // No link is attached before a run, so there is nothing to report.
    if (run_.link == nullptr) return std::nullopt;
    std::optional<PartialSend> broken;
    {
        auto lock = run_.link->lockData();
        broken = brokenSendWatch_.brokenSend(*run_.link);
    }
    if (!broken) return std::nullopt;
    QString text;
    // Each report line becomes one line of the warning.
    for (const auto& line : partialSendLines(*broken)) text += QString::fromStdString(line) + QLatin1Char('\n');
    QMessageBox::warning(&window_, loadText(strings::MainCaption), text.trimmed());
    return broken;
}

SendResult WindowSend::queueOfflineCommands() {
    // Archive comes first, then the pending view, then plain SMS.
    const OfflineMode mode = run_.flags.archiveMode ? OfflineMode::Archive
                             : run_.flags.pendingView ? OfflineMode::SmsPendingView
                                                      : OfflineMode::Sms;
    auto lock = run_.link->lockData();
    // Only record 0 is sent offline.
    return sendCommandsOffline(run_.link->session, run_.link->records[0], mode, pages_.controllerPageFirst());
}
