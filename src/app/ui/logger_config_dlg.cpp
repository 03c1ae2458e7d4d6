#include "logger_config_dlg.h"

#include "activation_watch.h"
#include "answer_dropped.h"
#include "app_flags.h"
#include "closing_dialog.h"
#include "debug_window.h"
#include "help_tip.h"
#include "link_block.h"
#include "link_events.h"
#include "link_pacing.h"
#include "link_state.h"
#include "main_window_controls.h"
#include "no_answer_watch.h"
#include "progress_window.h"
#include "qt_link_host.h"
#include "session.h"
#include "setup_file_actions.h"
#include "status_view.h"
#include "string_ids.h"
#include "ui_text.h"
#include "unsent_changes.h"
#include "window_clock.h"
#include "window_questions.h"
#include "window_register.h"
#include "window_resources.h"
#include "window_send.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

CLoggerConfigDlg::CLoggerConfigDlg(AppFlags& flags, QWidget* parent)
    : QDialog(parent), run_(flags), pacing_(std::make_unique<LinkPacing>(LinkPacing::InfraRedIdleLimitMs)) {
    initWindowResources();
    setObjectName(QStringLiteral("mainWindow"));
    controls_ = std::make_unique<MainWindowControls>(*this);
    host_ = new QtLinkHost(*this);
    status_ = new StatusView(*controls_, run_, this);
    loggerClock_ = new WindowClock(*controls_, run_, this);
    pages_ = new PageAssembly(*controls_, run_, *this);
    setupFiles_ = new SetupFileActions(*this, run_, *pages_);
    register_ = new WindowRegister(*this, run_, *setupFiles_, *controls_->intendedStatus);
    send_ = std::make_unique<WindowSend>(*this, run_, *pages_, *loggerClock_);
    debugWindow_ = new DebugWindow(this);
    fillWindowMenu(*controls_->windowMenu);
    setWindowIcon(QIcon(QStringLiteral(":/window/icon.png")));
    new HelpKeyFilter(this);
    new ActivationWatch(this, flags.mainWindowActive);
    new ActivationWatch(debugWindow_, flags.debugWindowActive);
    connectControls();
}

CLoggerConfigDlg::~CLoggerConfigDlg() = default;

void CLoggerConfigDlg::connectControls() {
    connect(host_, &QtLinkHost::linkState, this, &CLoggerConfigDlg::onLinkState);
    connect(host_, &QtLinkHost::progressWindowCreated, this, &CLoggerConfigDlg::attachProgressWindow);
    connect(host_, &QtLinkHost::endProgramRequested, this, [] { endProgramNow(); });
    connect(controls_->refresh, &QPushButton::clicked, this, &CLoggerConfigDlg::onRefresh);
    connect(controls_->sendCommand, &QPushButton::clicked, this, &CLoggerConfigDlg::onSendCommand);
    connect(pages_, &PageAssembly::sendCommandRequested, this, &CLoggerConfigDlg::onSendCommand);
    connect(controls_->reviewChanges, &QPushButton::clicked, setupFiles_, &SetupFileActions::onReviewChanges);
    connect(controls_->saveSetup, &QPushButton::clicked, setupFiles_, &SetupFileActions::onSaveSetup);
    connect(controls_->loadSetup, &QPushButton::clicked, setupFiles_, &SetupFileActions::onLoadSetup);
    connect(controls_->history, &QPushButton::clicked, register_, &WindowRegister::onHistory);

    idleTimer_.setInterval(IdleWatchMs);
    closingTimer_.setInterval(ClosingCheckMs);
    closingTimer_.setSingleShot(true);
    connect(&idleTimer_, &QTimer::timeout, this, &CLoggerConfigDlg::onIdleTick);
    connect(&closingTimer_, &QTimer::timeout, this, &CLoggerConfigDlg::onClosingTick);
}

std::optional<QString> CLoggerConfigDlg::start(const std::vector<std::string>& arguments) {
    const char* home = std::getenv("HOME");
    const CommandLine commandLine = parseArguments(arguments, defaultDirectories(home ? home : "."));
    if (commandLine.unknownSwitch) return QString::fromStdString(unknownSwitchMessage(commandLine.badArgument));
    if (!commandLine.directoryFileError.empty()) return QString::fromStdString(commandLine.directoryFileError);
    ownSession_ = std::make_unique<Session>(commandLine, *host_, debugWindow_, clock_);
    switch (ownSession_->start()) {
    case Session::StartResult::Started:
        attachSession(*ownSession_);
        return std::nullopt;
    case Session::StartResult::PortNotAvailable:
        // The box gives the reason (and a hint such as the dialout group) under
        // the error; standard error keeps it for whatever started the program.
        std::fprintf(stderr, "%s\n", ownSession_->error().c_str());
        return QString::fromStdString(ownSession_->error());
    case Session::StartResult::ModeNotAvailable:
        break;
    }
    return QString::fromStdString(ownSession_->error());
}

void CLoggerConfigDlg::attachSession(Session& session) {
    run_.session = &session;
    run_.link = &session.block();
    const CommandLine& commandLine = session.commandLine();
    run_.flags.pendingView = session.pendingView();
    run_.flags.smsMode = commandLine.mode == RunMode::Sms;
    run_.flags.archiveMode = commandLine.mode == RunMode::Archive;
    pacing_->setIdleLimit(session.idleLimitMs());
    // The port in use is named in the caption and in the debug window.
    const QString port = QString::fromStdString(session.portName());
    portSuffix_ = port.isEmpty() ? QString() : QStringLiteral(" - ") + port;
    setWindowTitle(loadText(strings::MainCaption) + QString::fromStdString(session.captionSuffix()) + portSuffix_);
    if (debugWindow_) debugWindow_->setPortName(port);
    noAnswer_ = std::make_unique<NoAnswerWatch>(session.portName());
    register_->attach(session);
    status_->setAnimation(LinkAnimation::Searching);
    // Nothing to send from, nor to refresh, before the first setup is shown.
    status_->setButtonsEnabled(false);
    status_->startAnimation();
    idleTimer_.start();
}

void CLoggerConfigDlg::setDialBackOpener(PageAssembly::DialBackOpener opener) {
    pages_->setDialBackOpener(std::move(opener));
}

void CLoggerConfigDlg::setIdleLimitMs(int idleLimitMs) { pacing_->setIdleLimit(idleLimitMs); }

QString CLoggerConfigDlg::statusText() const { return status_->text(); }

int CLoggerConfigDlg::animationKind() const { return status_->animationKind(); }

int CLoggerConfigDlg::hourOffsetSeconds() const { return loggerClock_->hourOffsetSeconds(); }

void CLoggerConfigDlg::attachProgressWindow(ProgressWindow* window) {
    new ActivationWatch(window, run_.flags.progressWindowActive);
}

// ---- the link thread's steps and the pacing --------------------------------

void CLoggerConfigDlg::onLinkState(int code) {
    // No read follows a broken send: it is kept with what was acknowledged.
    if (const auto broken = send_->reportBrokenSend()) register_->keepBrokenSend(*broken);
    const LinkEventInfo& info = linkEvent(code);
    status_->show(info);
    if (noAnswer_ && run_.online() && !run_.modem() && noAnswer_->note(code))
        status_->setStatusText(QString::fromStdString(noAnswer_->hint()));
    showLinkEvent(info);
    // Nothing was written: the edits stay shown for another try, and the
    // register keeps no version of a pending setup that does not exist.
    if (info.event == LinkEvent::NotWritten) register_->dropSend();
    giveFocusBack();
    if (info.updatesClock) loggerClock_->update(false);
    // The answer to a step released before stand-by does not end stand-by.
    if (!pacing_->autoStep() && info.event == LinkEvent::PollResult) status_->enterStandBy();
    if (pacing_->pollAfterLinkState() && run_.link) run_.link->requests.set(Request::Poll);
}

void CLoggerConfigDlg::showLinkEvent(const LinkEventInfo& info) {
    if (info.event != LinkEvent::ReadDone && info.event != LinkEvent::Loaded) return;
    loggerClock_->start();
    pacing_->fullReadAnnounced();
    if (info.event == LinkEvent::Loaded) return loadOfflineSetup();
    if (!run_.setupFilled()) return;
    status_->setAnimation(LinkAnimation::Receiving);
    loadSetupIntoPages();
}

void CLoggerConfigDlg::onIdleTick() {
    showPagesAfterAnswer();
    AppFlags& flags = run_.flags;
    LinkPacing::TickInput input;
    input.mainWindowActive = flags.mainWindowActive;
    input.progressWindowActive = flags.progressWindowActive || flags.debugWindowActive || flags.otherToolWindowActive;
    // Every dialog of the program counts, message boxes and questions included.
    input.popupOpen = qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr;
    input.modemThreadExists = run_.modem() && !linkThreadEnded();
    input.userActive = flags.userActivity;
    switch (pacing_->tick(input)) {
    case LinkPacing::TickAction::Poll:
        flags.userActivity = false;
        onLinkState(PollOnlyStep);
        break;
    case LinkPacing::TickAction::StandBy:
        status_->enterStandBy();
        break;
    case LinkPacing::TickAction::None:
        break;
    }
}

void CLoggerConfigDlg::onRefresh() {
    if (changesUnsent()) {
        if (!windowQuestions::dropUnsentEdits(this, strings::RefreshAction)) return;
        readOverEdits_.expectRead();
    }
    run_.link->requests.set(Request::Refresh);
}

// Back to where the user was before Send Command, once the buttons take the
// focus again; not to whichever control the focus fell to meanwhile.
void CLoggerConfigDlg::giveFocusBack() {
    if (!focusBeforeSend_ || !focusBeforeSend_->isEnabled() || !focusBeforeSend_->isVisible()) return;
    focusBeforeSend_->setFocus(Qt::OtherFocusReason);
    focusBeforeSend_.clear();
}

void CLoggerConfigDlg::onSendCommand() {
    const AnswerGuard answer(&run_.link->loggerGeneration, &run_.link->dataMutex);
    if (run_.flags.smsMode && run_.flags.pendingView && !windowQuestions::deletePending(this)) return;
    if (answerDropped(answer, this)) return;
    if (const auto refusal = readOverEdits_.sendRefusal(*run_.link)) {
        QMessageBox::warning(this, loadText(strings::MainCaption), QString::fromStdString(*refusal));
        return;
    }
    focusBeforeSend_ = focusWidget();
    status_->setButtonsEnabled(false);
    switch (send_->queueCommands()) {
    case SendOutcome::Cancelled:
        // The buttons stay disabled until the thread's next state message.
        return;
    case SendOutcome::ValueUnknown:
        status_->setButtonsEnabled(true);
        return;
    case SendOutcome::Queued:
        break;
    }
    if (!run_.online()) controls_->syncClock->setEnabled(false);
    // The read that follows a send shows what the logger took.
    readOverEdits_.expectRead();
    register_->noteSend();
    run_.link->requests.set(Request::Send);
    update();
}

// ---- showing a read or a loaded setup --------------------------------------

void CLoggerConfigDlg::loadSetupIntoPages() {
    if (readOverEdits_.mustAsk(*run_.link)) readQuestionWaiting_ = true;
    if (readQuestionWaiting_) return askAboutReadOverEdits();
    showFullRead();
}

void CLoggerConfigDlg::askAboutReadOverEdits() {
    // Over another question the answer could not be given; the idle watch
    // comes back once it is closed.
    if (QApplication::activeModalWidget() != nullptr) return;
    readQuestionWaiting_ = false;
    if (readOverEdits_.settledBySend(*run_.link)) return;
    const ReadOverEdits::Loggers loggers = readOverEdits_.loggers(*run_.link);
    const bool keep = windowQuestions::keepEditsOverRead(this, loggers.read, loggers.edited);
    // A read that came while the box was open is settled by the same answer.
    readQuestionWaiting_ = false;
    if (keep) {
        // Every full read is kept in the register, shown or not.
        register_->keepUnshownRead();
        return readOverEdits_.keepEdits(*run_.link);
    }
    showFullRead();
}

void CLoggerConfigDlg::showFullRead() {
    readOverEdits_.readShown();
    const ShownSetup shown = loadShownSetup(*run_.link, ShownLoad::FullRead, std::time(nullptr));
    register_->keepShown(ShownLoad::FullRead);
    // The values as read, decoded: what a send that breaks is measured against.
    send_->noteRead();
    // A page that asked a question waits for the answer inside its own handler,
    // with the box its child: removing it now would delete both under it.
    if (QApplication::activeModalWidget() != nullptr) {
        readAwaitingAnswer_ = shown;
        return;
    }
    showReadPages(shown);
}

void CLoggerConfigDlg::showPagesAfterAnswer() {
    if (readQuestionWaiting_) askAboutReadOverEdits();
    if (!readAwaitingAnswer_ || QApplication::activeModalWidget() != nullptr) return;
    const ShownSetup shown = *readAwaitingAnswer_;
    readAwaitingAnswer_.reset();
    showReadPages(shown);
}

void CLoggerConfigDlg::showReadPages(const ShownSetup& shown) {
    PageLayout layout;
    layout.channelCount = shown.channelCount;
    if (shown.controller) layout.controllerRecord = shown.controllerRecord;
    layout.frontPage = shown.frontPage;
    layout.offline = run_.offline();
    // A record file holds the record of the channel the logger was set to,
    // and is sent as that channel; an archive's record is sent as channel 0.
    layout.firstChannel = run_.flags.smsMode ? shown.currentChannel : 0;
    pages_->rebuild(layout);
    finishLoading(shown);
}

void CLoggerConfigDlg::finishLoading(const ShownSetup& shown) {
    const unsigned firmware = unsigned(shown.firmware);
    controls_->firmware->setText(formatText(strings::FirmwareText, (firmware >> 8) & 0xFFu, firmware & 0xFFu));
    loggerClock_->showLoggerTimeAtRead(shown.loggerTime);
    setupFiles_->rememberSetupAsRead();
    status_->markSetupShown();
    status_->setButtonsEnabled(true);
    if (!setupFileToLoad_.isEmpty()) {
        // After the pages are on the screen, so its questions sit over them.
        QTimer::singleShot(0, setupFiles_, [files = setupFiles_, path = std::exchange(setupFileToLoad_, QString())] {
            files->loadSetupFrom(path);
        });
    }
}

void CLoggerConfigDlg::loadOfflineSetup() {
    // The session holds the run's one pending view flag; the SMS thread has
    // set or cleared it by the answer to the pending setup question.
    run_.flags.pendingView = run_.session->pendingView();
    showOfflineMode();
    // The setup shown after a file that could not be read is not the logger's.
    if (const std::string failure = run_.session->loadFailure(); !failure.empty())
        QMessageBox::warning(this, loadText(strings::MainCaption), QString::fromStdString(failure));
    if (!run_.setupFilled()) return;
    const ShownSetup shown = loadShownSetup(*run_.link, ShownLoad::OfflineLoad, std::time(nullptr));
    register_->keepShown(ShownLoad::OfflineLoad);
    showReadPages(shown);
}

// The caption, the Send Command caption and the status text of the offline
// modes; a button hidden here stays hidden for the rest of the run.
void CLoggerConfigDlg::showOfflineMode() {
    const bool sms = run_.session->mode() == RunMode::Sms;
    const bool pending = run_.flags.pendingView;
    controls_->syncClock->setEnabled(false);
    if (sms && pending) {
        setWindowTitle(captionFor(strings::SuffixSmsPending));
        controls_->sendCommand->setText(loadText(strings::DeletePendingButton));
        controls_->refresh->hide();
        status_->setStatus(strings::StatusViewingPending);
    } else if (sms) {
        setWindowTitle(captionFor(strings::SuffixSmsCurrent));
        controls_->sendCommand->setText(loadText(strings::CreatePendingButton));
        status_->setStatus(strings::StatusCurrentSetup);
    } else if (pending) {
        setWindowTitle(captionFor(strings::SuffixReadOnlyArchive));
        controls_->sendCommand->hide();
        controls_->refresh->hide();
        status_->setStatus(strings::StatusReadOnlySetup);
    } else {
        setWindowTitle(captionFor(strings::SuffixArchive));
        controls_->sendCommand->setText(loadText(strings::SaveSettingsButton));
        status_->setStatus(strings::StatusLoggerSetup);
    }
}

QString CLoggerConfigDlg::captionFor(int suffixId) const {
    return loadText(strings::MainCaption) + loadText(suffixId) + portSuffix_;
}

// ---- menu, keys and closing -------------------------------------------------

void CLoggerConfigDlg::contextMenuEvent(QContextMenuEvent* event) {
    // The window's system menu additions, offered where this platform has no
    // system menu of the application's own.
    QMenu menu(this);
    fillWindowMenu(menu);
    if (!menu.isEmpty()) menu.exec(event->globalPos());
}

void CLoggerConfigDlg::fillWindowMenu(QMenu& menu) {
    const QString about = loadText(strings::AboutMenuItem);
    if (about.isEmpty()) return;
    menu.addAction(about, this, [this] {
        QMessageBox::about(this, loadText(strings::MainCaption), loadText(strings::MainCaption));
    });
    menu.addAction(loadText(strings::DebugWindowMenuItem), this, [this] { debugWindow_->showBeside(this); });
    menu.addAction(loadText(strings::RegisterMenuItem), register_, &WindowRegister::onRegisterSetting);
}

// Esc and Enter end here once the focused control has done its own part (the
// identity and location edits put their text back on Esc): a dialog would
// close on Esc and press its default button on Enter, and this window is the
// whole program.
void CLoggerConfigDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commitFocusedEdit();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Enter commits an edit as leaving it would: the focus goes out, so every
// control stores its text through its own focus-out handling, and comes back.
void CLoggerConfigDlg::commitFocusedEdit() {
    QWidget* focused = focusWidget();
    if (!focused) return;
    focused->clearFocus();
    focused->setFocus(Qt::OtherFocusReason);
}

bool CLoggerConfigDlg::changesUnsent() const {
    bool unsent = loggerClock_->syncChecked();
    if (LinkBlock* link = run_.link) {
        auto lock = link->lockData();
        unsent = unsent || (!link->records[0].untouched() && changesNotSent(link->session.wide, link->records, run_.offline()));
    }
    return unsent;
}

bool CLoggerConfigDlg::closeDespiteUnsentChanges() {
    if (!changesUnsent()) return true;
    return QMessageBox::question(this, loadText(strings::MainCaption), loadText(strings::CloseWithUnsentChangesQuestion),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CLoggerConfigDlg::closeEvent(QCloseEvent* event) {
    if (closing_ == Closing::NotAsked && !closeDespiteUnsentChanges()) {
        event->ignore();
        return;
    }
    if (closing_ == Closing::NotAsked && !linkThreadEnded()) {
        beginClosing();
        event->ignore();
        return;
    }
    delete closingDialog_;
    closingDialog_ = nullptr;
    idleTimer_.stop();
    closingTimer_.stop();
    status_->stopAnimation();
    loggerClock_->stop();
    debugWindow_->hide();
    register_->keepSendWithoutReadBack();
    event->accept();
    done(QDialog::Accepted);
}

// Asks the link thread to stop and waits for it without blocking the window.
void CLoggerConfigDlg::beginClosing() {
    closing_ = Closing::Waiting;
    closingDialog_ = new ClosingDialog(this);
    closingDialog_->show();
    host_->beginClosing();
    run_.link->requests.set(Request::Stop);
    closingElapsed_.start();
    closingTimer_.start();
}

void CLoggerConfigDlg::onClosingTick() {
    if (linkThreadEnded() || closingElapsed_.hasExpired(closingLimitMs_)) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    closingTimer_.start();
}

bool CLoggerConfigDlg::linkThreadEnded() const {
    return !run_.link || run_.link->requests.isSet(Request::ThreadEnded);
}

int CLoggerConfigDlg::finish() {
    if (!linkThreadEnded()) endProgramNow();
    return 0;
}

void CLoggerConfigDlg::endProgramNow() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

void CLoggerConfigDlg::reject() { close(); }
