#include "logger_config_dlg.h"

#include "app_flags.h"
#include "clock_text.h"
#include "closing_dialog.h"
#include "debug_window.h"
#include "dialog_units.h"
#include "help_tip.h"
#include "menu_button.h"
#include "decoders.h"
#include "hour_up_down.h"
#include "link_block.h"
#include "link_pacing.h"
#include "link_state.h"
#include "control_page.h"
#include "logging_page.h"
#include "normal_page.h"
#include "profile_panel.h"
#include "activation_watch.h"
#include "progress_window.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "session_data.h"
#include "send_command.h"
#include "review_dialog.h"
#include "setup_apply.h"
#include "status_panel.h"
#include "string_ids.h"
#include "ui_text.h"
#include "unsent_changes.h"
#include "window_resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// State codes the window handles beyond those of the link threads: 0 reads like
// "no logger", 27 is the modem waiting for the connection, and 42 only carries
// the pacing's poll request.
constexpr int SearchingState = 0;
constexpr int ModemWaitingConnection = 27;
constexpr int PollOnlyState = 42;

// The states a poll of a logger that is still there ends with.
bool reportsPollResult(int code) { return code == IrLoggerUnchanged || code == ModemConnectedIdle; }

// Size of the window's template in dialog units.
constexpr int TemplateWidth = 297;
constexpr int TemplateHeight = 218;
// The sheet holds the widest page template with room for its frame; the side
// dialogs bring their own template sizes.
constexpr int SheetWidth = std::max(CNormalPage::TemplateWidth, CControlPage::TemplateWidth) + 6;
// The tallest page with the tabs and the sheet's frame.
constexpr int SheetHeight = std::max(CNormalPage::TemplateHeight, CControlPage::TemplateHeight) + 18;

QPushButton* makeButton(QWidget* parent, const char* name, int controlId) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    // Enter typed in an edit of a page must never press a button of the window.
    button->setAutoDefault(false);
    helpTip::setControlId(button, controlId);
    return button;
}

}  // namespace

CLoggerConfigDlg::CLoggerConfigDlg(AppFlags& flags, QWidget* parent)
    : QDialog(parent), flags_(flags), pacing_(std::make_unique<LinkPacing>(LinkPacing::InfraRedIdleLimitMs)),
      host_(new QtLinkHost(*this)) {
    initWindowResources();
    setObjectName(QStringLiteral("mainWindow"));
    buildControls();
    loadCaptions();
    debugWindow_ = new DebugWindow(this);
    fillWindowMenu(*windowMenu_);
    setWindowIcon(QIcon(QStringLiteral(":/window/icon.png")));
    new HelpKeyFilter(this);
    new ActivationWatch(this, flags_.mainWindowActive);
    new ActivationWatch(debugWindow_, flags_.debugWindowActive);

    idleTimer_.setInterval(IdleWatchMs);
    clockTimer_.setInterval(ClockMs);
    closingTimer_.setInterval(ClosingCheckMs);
    closingTimer_.setSingleShot(true);
    animationTimer_.setInterval(AnimationMs);
    connect(&idleTimer_, &QTimer::timeout, this, &CLoggerConfigDlg::onIdleTick);
    connect(&clockTimer_, &QTimer::timeout, this, &CLoggerConfigDlg::onClockTick);
    connect(&closingTimer_, &QTimer::timeout, this, &CLoggerConfigDlg::onClosingTick);
    connect(&animationTimer_, &QTimer::timeout, this, &CLoggerConfigDlg::onAnimationTick);
}

CLoggerConfigDlg::~CLoggerConfigDlg() = default;

void CLoggerConfigDlg::buildControls() {
    // The window's template holds the sheet with the side dialog under it and
    // the buttons, clock and status at the right.
    auto* layout = new QHBoxLayout(this);
    auto* pagesColumn = new QVBoxLayout;
    sheet_ = new CPropertySheet1(this);
    const DialogUnits units(font());
    sheet_->setMinimumSize(units.toPixelsX(SheetWidth), units.toPixelsY(SheetHeight));
    pagesColumn->addWidget(sheet_);

    side_ = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side_);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    emptyDialog_ = new QWidget(side_);
    emptyDialog_->setObjectName(QStringLiteral("emptyDialog"));
    sideLayout->addWidget(emptyDialog_);
    emptyDialog_->hide();
    // The profile panel stands in for the logging page while the controller page is in front.
    connect(sheet_, &QTabWidget::currentChanged, this, &CLoggerConfigDlg::showSideDialogFor);
    pagesColumn->addWidget(side_);
    pagesColumn->addStretch(1);
    layout->addLayout(pagesColumn, 1);

    layout->addWidget(buildRightColumn());
    resize(QSize(units.toPixelsX(TemplateWidth), units.toPixelsY(TemplateHeight)).expandedTo(sizeHint()));
}

QWidget* CLoggerConfigDlg::buildRightColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* logo = new QLabel(column);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(QPixmap(QStringLiteral(":/window/logo.png")));
    logo->setAlignment(Qt::AlignCenter);
    helpTip::setControlId(logo, LogoId);
    auto* top = new QHBoxLayout;
    top->addWidget(logo, 1);
    top->addWidget(makeMenuButton(column, windowMenu_), 0, Qt::AlignTop);
    layout->addLayout(top);

    refresh_ = makeButton(column, "refreshButton", RefreshId);
    sendCommand_ = makeButton(column, "sendCommandButton", SendCommandId);
    connect(refresh_, &QPushButton::clicked, this, &CLoggerConfigDlg::onRefresh);
    connect(sendCommand_, &QPushButton::clicked, this, &CLoggerConfigDlg::onSendCommand);
    layout->addWidget(refresh_);
    layout->addWidget(sendCommand_);
    reviewChanges_ = makeButton(column, "reviewChangesButton", ReviewChangesId);
    saveSetup_ = makeButton(column, "saveSetupButton", SaveSetupId);
    loadSetup_ = makeButton(column, "loadSetupButton", LoadSetupId);
    connect(reviewChanges_, &QPushButton::clicked, this, &CLoggerConfigDlg::onReviewChanges);
    connect(saveSetup_, &QPushButton::clicked, this, &CLoggerConfigDlg::onSaveSetup);
    connect(loadSetup_, &QPushButton::clicked, this, &CLoggerConfigDlg::onLoadSetup);
    for (auto* button : {reviewChanges_, saveSetup_, loadSetup_}) {
        button->setEnabled(false);
        layout->addWidget(button);
    }

    firmware_ = new QLabel(column);
    firmware_->setObjectName(QStringLiteral("firmwareLabel"));
    helpTip::setControlId(firmware_, FirmwareId);
    layout->addWidget(firmware_);

    auto* clockGroup = new QGroupBox(column);
    clockGroup->setObjectName(QStringLiteral("loggerTimeGroup"));
    auto* clockLayout = new QVBoxLayout(clockGroup);
    syncClock_ = makeButton(clockGroup, "syncClockButton", SyncClockId);
    syncClock_->setCheckable(true);
    connect(syncClock_, &QPushButton::clicked, this, &CLoggerConfigDlg::onSyncClockClicked);
    clockLayout->addWidget(syncClock_);
    auto* clockRow = new QHBoxLayout;
    auto* clockFields = new QVBoxLayout;
    loggerDate_ = new QLineEdit(clockGroup);
    loggerDate_->setObjectName(QStringLiteral("loggerDate"));
    loggerTime_ = new QLineEdit(clockGroup);
    loggerTime_->setObjectName(QStringLiteral("loggerTime"));
    for (auto* field : {loggerDate_, loggerTime_}) {
        field->setReadOnly(true);
        field->setAlignment(Qt::AlignCenter);
        clockFields->addWidget(field);
    }
    helpTip::setControlId(loggerDate_, LoggerDateId);
    helpTip::setControlId(loggerTime_, LoggerTimeId);
    clockRow->addLayout(clockFields);
    hourUpDown_ = new HourUpDown(clockGroup);
    hourUpDown_->setObjectName(QStringLiteral("hourUpDown"));
    helpTip::setControlId(hourUpDown_, HourUpDownId);
    hourUpDown_->hide();
    connect(hourUpDown_, &HourUpDown::deltaPos, this, &CLoggerConfigDlg::onHourDelta);
    clockRow->addWidget(hourUpDown_);
    clockLayout->addLayout(clockRow);
    layout->addWidget(clockGroup);

    auto* commsGroup = new QGroupBox(column);
    commsGroup->setObjectName(QStringLiteral("commsGroup"));
    helpTip::setControlId(commsGroup, CommsGroupId);
    auto* commsLayout = new QVBoxLayout(commsGroup);
    statusPicture_ = new QLabel(commsGroup);
    statusPicture_->setObjectName(QStringLiteral("statusPicture"));
    statusPicture_->setAlignment(Qt::AlignCenter);
    statusPicture_->setPixmap(status_picture::pixmap(status_picture::Still));
    helpTip::setControlId(statusPicture_, StatusPictureId);
    status_ = new StatusPanel(commsGroup);
    commsLayout->addWidget(statusPicture_);
    commsLayout->addWidget(status_);
    layout->addWidget(commsGroup);
    layout->addStretch(1);
    return column;
}

void CLoggerConfigDlg::loadCaptions() {
    setWindowTitle(loadText(strings::MainCaption));
    refresh_->setText(loadText(strings::RefreshButton));
    sendCommand_->setText(loadText(strings::SendCommandButton));
    reviewChanges_->setText(loadText(strings::ReviewChangesButton));
    saveSetup_->setText(loadText(strings::SaveSetupButton));
    loadSetup_->setText(loadText(strings::LoadSetupButton));
    syncClock_->setText(loadText(strings::SyncClockButton));
    firmware_->setText(loadText(strings::FirmwareLabel));
    findChild<QGroupBox*>(QStringLiteral("loggerTimeGroup"))->setTitle(loadText(strings::LoggerTimeGroup));
    findChild<QGroupBox*>(QStringLiteral("commsGroup"))->setTitle(loadText(strings::CommsGroup));
}

QString CLoggerConfigDlg::statusText() const { return status_->text(); }

void CLoggerConfigDlg::setStatus(int textId) { status_->setText(loadText(textId)); }

void CLoggerConfigDlg::setButtonsEnabled(bool enabled) {
    refresh_->setEnabled(enabled);
    sendCommand_->setEnabled(enabled);
    // A setup file needs a shown setup; the pending setup is only looked at.
    const bool shown = enabled && setupAsRead_;
    reviewChanges_->setEnabled(shown);
    saveSetup_->setEnabled(shown);
    loadSetup_->setEnabled(shown && !flags_.pendingView);
}

void CLoggerConfigDlg::onAnimationTick() {
    const int picture = animation_.tick();
    if (picture != 0) statusPicture_->setPixmap(status_picture::pixmap(picture));
}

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
}

void CLoggerConfigDlg::setIdleLimitMs(int idleLimitMs) { pacing_->setIdleLimit(idleLimitMs); }

void CLoggerConfigDlg::onLinkState(int code) {
    reportBrokenSend();
    switch (code) {
    case SearchingState:
    case IrNoLogger:
        setStatus(strings::StatusSearching);
        animation_.setKind(StatusAnimation::Searching);
        setButtonsEnabled(false);
        break;
    case IrFullReadDone:
    case ModemFullReadDone:
        setStatus(strings::StatusLoadInternal);
        startClockTimer();
        pacing_->fullReadAnnounced();
        if (setupFilled()) {
            {
                auto lock = link_->lockData();
                brokenSendWatch_.noteRead(*link_);
            }
            animation_.setKind(StatusAnimation::Receiving);
            loadSetupIntoPages();
        }
        break;
    case IrSending:
        setStatus(strings::StatusSending);
        animation_.setKind(StatusAnimation::Sending);
        setButtonsEnabled(false);
        break;
    case IrLoggerUnchanged:
        setStatus(strings::StatusCommsEstablishedIr);
        animation_.setKind(StatusAnimation::Receiving);
        setButtonsEnabled(true);
        break;
    case ModemDialogueStart:
        setStatus(strings::StatusInitialisingModem);
        animation_.setKind(StatusAnimation::Searching);
        setButtonsEnabled(false);
        break;
    case ModemDialling:
        setStatus(strings::StatusDialing);
        break;
    case ModemWaitingCarrier:
        setStatus(strings::StatusWaitingForResponse);
        break;
    case ModemConnectedReading:
        setStatus(strings::StatusCommsEstablished);
        animation_.setKind(StatusAnimation::Receiving);
        break;
    case ModemConnectedIdle:
        setStatus(strings::StatusCommsEstablished);
        animation_.setKind(StatusAnimation::Receiving);
        setButtonsEnabled(true);
        updateClockDisplay(false);
        break;
    case ModemSending:
        animation_.setKind(StatusAnimation::Sending);
        break;
    case ModemWaitingLogger:
        setStatus(strings::StatusModemWaitDot);
        break;
    case ModemWaitingConnection:
        setStatus(strings::StatusModemWaitConn);
        break;
    case ModemGaveUp:
        setStatus(strings::StatusModemNoConnection);
        break;
    case ModemTimeOut:
        setStatus(strings::StatusTimeOut);
        break;
    case SmsReady:
    case ArchiveLoaded:
        animation_.setKind(StatusAnimation::Receiving);
        startClockTimer();
        pacing_->fullReadAnnounced();
        loadOfflineSetup();
        break;
    default:
        if (code > ModemDialogueStart && code < ModemDialling) animation_.setKind(StatusAnimation::Searching);
        break;
    }
    // The answer to a step released before stand-by does not end stand-by.
    if (!pacing_->autoStep() && reportsPollResult(code)) enterStandBy();
    if (pacing_->pollAfterLinkState() && link_) link_->requests.set(Request::Poll);
}

void CLoggerConfigDlg::onIdleTick() {
    showPagesAfterAnswer();
    LinkPacing::TickInput input;
    input.mainWindowActive = flags_.mainWindowActive;
    input.progressWindowActive =
        flags_.progressWindowActive || flags_.debugWindowActive || flags_.otherToolWindowActive;
    // Every dialog of the program counts, message boxes and questions included.
    input.popupOpen = qobject_cast<QDialog*>(QApplication::activeWindow()) != nullptr;
    input.modemThreadExists = session_->mode() == RunMode::Modem && !linkThreadEnded();
    input.userActive = flags_.userActivity;
    switch (pacing_->tick(input)) {
    case LinkPacing::TickAction::Poll:
        flags_.userActivity = false;
        onLinkState(PollOnlyState);
        break;
    case LinkPacing::TickAction::StandBy:
        enterStandBy();
        break;
    case LinkPacing::TickAction::None:
        break;
    }
}

void CLoggerConfigDlg::enterStandBy() {
    setStatus(strings::StatusStandBy);
    animation_.setKind(StatusAnimation::Still);
}

void CLoggerConfigDlg::startClockTimer() {
    if (!clockTimer_.isActive()) clockTimer_.start();
}

void CLoggerConfigDlg::onClockTick() { updateClockDisplay(true); }

void CLoggerConfigDlg::onSyncClockClicked() {
    syncChecked_ = syncClock_->isChecked();
    hourUpDown_->setVisible(syncChecked_);
    hourOffsetSeconds_ = 0;
    setModelClockOffset(0);
    updateClockDisplay(false);
}

void CLoggerConfigDlg::onHourDelta(int delta) {
    hourOffsetSeconds_ += delta == HourUpDown::DownDelta ? -HourSeconds : HourSeconds;
    setModelClockOffset(hourOffsetSeconds_);
    updateClockDisplay(false);
}

void CLoggerConfigDlg::updateClockDisplay(bool timeOnly) {
    CalendarTime shown;
    if (syncChecked_) {
        shown = localTimePlus(hourOffsetSeconds_);
    } else if (loggerTimeAtRead_) {
        shown = shownLoggerTime();
    } else {
        return;
    }
    const ClockText text = formatClock(shown);
    loggerTime_->setText(text.time);
    if (!timeOnly) loggerDate_->setText(text.date);
}

// The logger's clock keeps running after the read.
CalendarTime CLoggerConfigDlg::shownLoggerTime() const {
    return loggerTimeAtRead_->at(std::time(nullptr));
}

void CLoggerConfigDlg::onRefresh() { link_->requests.set(Request::Refresh); }

void CLoggerConfigDlg::setModelClockOffset(int seconds) {
    auto lock = link_->lockData();
    link_->session.wide.clockOffset = std::chrono::seconds(seconds);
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

bool CLoggerConfigDlg::closeDespiteUnsentChanges() {
    bool unsent = syncChecked_;
    if (link_) {
        auto lock = link_->lockData();
        const bool offline = flags_.smsMode || flags_.archiveMode;
        unsent = unsent || (!link_->records[0].untouched() && changesNotSent(link_->session, link_->records, offline));
    }
    if (!unsent) return true;
    return QMessageBox::question(this, loadText(strings::MainCaption), loadText(strings::CloseWithUnsentChangesQuestion),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CLoggerConfigDlg::closeEvent(QCloseEvent* event) {
    if (closing_ == Closing::NotAsked && !closeDespiteUnsentChanges()) {
        event->ignore();
        return;
    }
    if (closing_ == Closing::NotAsked && !linkThreadEnded()) {
        closing_ = Closing::Waiting;
        closingDialog_ = new ClosingDialog(this);
        closingDialog_->show();
        host_->beginClosing();
        link_->requests.set(Request::Stop);
        closingElapsed_.start();
        closingTimer_.start();
        event->ignore();
        return;
    }
    delete closingDialog_;
    closingDialog_ = nullptr;
    idleTimer_.stop();
    closingTimer_.stop();
    animationTimer_.stop();
    clockTimer_.stop();
    debugWindow_->hide();
    event->accept();
    done(QDialog::Accepted);
}

void CLoggerConfigDlg::onClosingTick() {
    if (linkThreadEnded() || closingElapsed_.hasExpired(closingLimitMs_)) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    closingTimer_.start();
}


void CLoggerConfigDlg::attachSession(Session& session) {
    session_ = &session;
    link_ = &session.block();
    const CommandLine& commandLine = session.commandLine();
    flags_.pendingView = session.pendingView();
    flags_.smsMode = commandLine.mode == RunMode::Sms;
    flags_.archiveMode = commandLine.mode == RunMode::Archive;
    pacing_->setIdleLimit(session.idleLimitMs());
    setWindowTitle(loadText(strings::MainCaption) + QString::fromStdString(session.captionSuffix()));
    animation_.setKind(StatusAnimation::Searching);
    // Nothing to send from, nor to refresh, before the first setup is shown.
    setButtonsEnabled(false);
    animationTimer_.start();
    idleTimer_.start();
}

QString CLoggerConfigDlg::captionFor(int suffixId) const {
    return loadText(strings::MainCaption) + loadText(suffixId);
}

void CLoggerConfigDlg::attachProgressWindow(ProgressWindow* window) {
    new ActivationWatch(window, flags_.progressWindowActive);
}

bool CLoggerConfigDlg::linkThreadEnded() const {
    return !link_ || link_->requests.isSet(Request::ThreadEnded);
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

bool CLoggerConfigDlg::setupFilled() const {
    auto lock = link_->lockData();
    return !link_->records[0].untouched();
}

void CLoggerConfigDlg::addChannelPages(int count, int firstChannel) {
    std::vector<CNormalPage*> pages;
    for (int channel = 0; channel < count; ++channel) {
        auto* page = new CNormalPage;
        page->setObjectName(QStringLiteral("channelPage%1").arg(channel));
        connect(page, &CNormalPage::sendCommandRequested, this, &CLoggerConfigDlg::onSendCommand);
        sheet_->addPage(page, QStringLiteral("%1 %2")
                                  .arg(loadText(strings::ChannelPageTitle))
                                  .arg(firstChannel + channel + 1));
        pages.push_back(page);
    }
    // Channels 0 and 1 are told of each other for the quadrature pulse types.
    // A page's channel decides its choices and its alarm profile slots.
    for (int channel = 0; channel < count; ++channel) {
        CNormalPage* partner = channel < 2 && count > 1 ? pages[std::size_t(1 - channel)] : nullptr;
        pages[std::size_t(channel)]->load(pageRecords(channel), firstChannel + channel, partner, pageMode());
    }
}

PageRecords CLoggerConfigDlg::pageRecords(int channel) const {
    const bool offline = flags_.smsMode || flags_.archiveMode;
    return {&link_->records[std::size_t(channel)], &link_->records[0], &link_->session, &link_->dataMutex,
            offline ? 1 : LinkBlock::RecordCount};
}

PageMode CLoggerConfigDlg::pageMode() const {
    PageMode mode;
    mode.modem = session_->mode() == RunMode::Modem;
    mode.sms = flags_.smsMode;
    mode.archive = flags_.archiveMode;
    mode.readOnly = flags_.pendingView;
    return mode;
}

void CLoggerConfigDlg::openDialBackFromLoggingPage() {
    const int record = sheet_->isControllerPage(sheet_->currentIndex()) ? 0 : std::max(sheet_->currentIndex(), 0);
    if (dialBackOpener_ && dialBackOpener_(this, *link_, record, pageMode().readOnly || pageMode().archive))
        loggingPage_->refreshCallInSummary();
}

// Pages larger than the sheet's room widen it, and the window with it.
void CLoggerConfigDlg::fitToPages() {
    sheet_->setMinimumSize(sheet_->minimumSize().expandedTo(sheet_->sizeHint()));
    resize(size().expandedTo(sizeHint()));
}

void CLoggerConfigDlg::addControllerPage(int record) {
    auto* page = new CControlPage;
    page->setObjectName(QStringLiteral("controllerPage"));
    connect(page, &CControlPage::sendCommandRequested, this, &CLoggerConfigDlg::onSendCommand);
    sheet_->markControllerPage(page);
    sheet_->addPage(page, loadText(strings::ControllerPageTitle));
    const PageMode mode = pageMode();
    const bool locked = mode.readOnly || mode.archive || mode.sms;
    page->Load(*link_, record, locked, mode.archive);
    profileList_->Load(*link_, record, locked);
}

// The side dialogs have nothing to show before the first setup arrives, so they
// are built then, which keeps them out of the program's start-up time.
void CLoggerConfigDlg::ensureSideDialogs() {
    if (loggingPage_) return;
    auto* sideLayout = static_cast<QVBoxLayout*>(side_->layout());
    loggingPage_ = new CLoggingPage(side_);
    connect(loggingPage_, &CLoggingPage::dialBackRequested, this, &CLoggerConfigDlg::openDialBackFromLoggingPage);
    profileList_ = new CProfilePanel(side_);
    profileList_->setObjectName(QStringLiteral("profileList"));
    profileList_->hide();
    sideLayout->insertWidget(0, profileList_);
    sideLayout->insertWidget(0, loggingPage_);
}

// The controller page has the profile panel beside the sheet, every other page
// the logging page; the empty dialog stays hidden.
void CLoggerConfigDlg::showSideDialogFor(int pageIndex) {
    if (!loggingPage_) return;
    const bool controller = sheet_->isControllerPage(pageIndex);
    loggingPage_->setVisible(!controller);
    profileList_->setVisible(controller);
    emptyDialog_->hide();
}

void CLoggerConfigDlg::loadSetupIntoPages() {
    const ShownSetup shown = loadShownSetup(*link_, ShownLoad::FullRead, std::time(nullptr));
    // A page that asked a question waits for the answer inside its own handler,
    // with the box its child: removing it now would delete both under it.
    if (QApplication::activeModalWidget() != nullptr) {
        readAwaitingAnswer_ = shown;
        return;
    }
    showReadPages(shown);
}

void CLoggerConfigDlg::showPagesAfterAnswer() {
    if (!readAwaitingAnswer_ || QApplication::activeModalWidget() != nullptr) return;
    const ShownSetup shown = *readAwaitingAnswer_;
    readAwaitingAnswer_.reset();
    showReadPages(shown);
}

void CLoggerConfigDlg::showReadPages(const ShownSetup& shown) {
    ensureSideDialogs();
    sheet_->removeAllPages();
    addChannelPages(shown.channelCount);
    if (shown.controller) addControllerPage(shown.controllerRecord);
    fitToPages();
    sheet_->setCurrentIndex(shown.frontPage);
    showSideDialogFor(sheet_->currentIndex());
    finishLoading(shown);
}

void CLoggerConfigDlg::finishLoading(const ShownSetup& shown) {
    const unsigned firmware = unsigned(shown.firmware);
    firmware_->setText(formatText(strings::FirmwareText, (firmware >> 8) & 0xFFu, firmware & 0xFFu));
    hourUpDown_->hide();
    syncClock_->setChecked(false);
    syncChecked_ = false;
    hourOffsetSeconds_ = 0;
    loggerTimeAtRead_ = shown.loggerTime;
    updateClockDisplay(false);
    loggingPage_->load(pageRecords(0), pageMode());
    rememberSetupAsRead();
    setButtonsEnabled(true);
}

void CLoggerConfigDlg::loadOfflineSetup() {
    // The session holds the run's one pending view flag; the SMS thread has
    // set or cleared it by the answer to the pending setup question.
    flags_.pendingView = session_->pendingView();
    const bool sms = session_->mode() == RunMode::Sms;
    const bool pending = flags_.pendingView;
    syncClock_->setEnabled(false);
    if (sms && pending) {
        setWindowTitle(captionFor(strings::SuffixSmsPending));
        sendCommand_->setText(loadText(strings::DeletePendingButton));
        refresh_->hide();
        setStatus(strings::StatusViewingPending);
    } else if (sms) {
        setWindowTitle(captionFor(strings::SuffixSmsCurrent));
        sendCommand_->setText(loadText(strings::CreatePendingButton));
        setStatus(strings::StatusCurrentSetup);
    } else if (pending) {
        setWindowTitle(captionFor(strings::SuffixReadOnlyArchive));
        sendCommand_->hide();
        refresh_->hide();
        setStatus(strings::StatusReadOnlySetup);
    } else {
        setWindowTitle(captionFor(strings::SuffixArchive));
        sendCommand_->setText(loadText(strings::SaveSettingsButton));
        setStatus(strings::StatusLoggerSetup);
    }
    // The setup shown after a file that could not be read is not the logger's.
    if (const std::string failure = session_->loadFailure(); !failure.empty())
        QMessageBox::warning(this, loadText(strings::MainCaption), QString::fromStdString(failure));
    if (!setupFilled()) return;
    const ShownSetup shown = loadShownSetup(*link_, ShownLoad::OfflineLoad, std::time(nullptr));
    ensureSideDialogs();
    sheet_->removeAllPages();
    // A record file holds the record of the channel the logger was set to,
    // and is sent as that channel; an archive's record is sent as channel 0.
    addChannelPages(shown.channelCount, flags_.smsMode ? shown.currentChannel : 0);
    if (shown.controller) addControllerPage(shown.controllerRecord);
    fitToPages();
    loggingPage_->show();
    profileList_->setVisible(shown.controller);
    finishLoading(shown);
}

namespace {

// The identity question is asked before the commands are built, without the
// records locked (its message loop may deliver state messages that read them);
// this passes its answer on.
class AnsweredPrompter : public Prompter {
public:
    explicit AnsweredPrompter(bool yes) : yes_(yes) {}
    bool askYesNo(const std::string&) override { return yes_; }

private:
    bool yes_;
};

}  // namespace

bool CLoggerConfigDlg::askIdentityQuestion() {
    {
        auto lock = link_->lockData();
        if (channelIdsUnique(link_->records)) return true;
    }
    return QMessageBox::warning(this, loadText(strings::MainCaption), loadText(strings::ChannelIdsNotUniqueWarning),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void CLoggerConfigDlg::onSendCommand() {
    setButtonsEnabled(false);
    const bool online = !flags_.pendingView && !flags_.archiveMode && !flags_.smsMode;
    {
        auto lock = link_->lockData();
        link_->session.commands.clearCommands();
    }
    // On No to the identity question the buttons stay disabled until the
    // thread's next state message.
    if (online && !askIdentityQuestion()) return;
    const SendResult result = online ? queueOnlineCommands() : queueOfflineCommands();
    if (result.outcome == SendOutcome::ValueUnknown) {
        // Nothing was queued: the user enters the value and sends again.
        QMessageBox::warning(this, loadText(strings::MainCaption), QString::fromStdString(result.message()));
        setButtonsEnabled(true);
        return;
    }
    if (!online) syncClock_->setEnabled(false);
    link_->requests.set(Request::Send);
    update();
}

SendResult CLoggerConfigDlg::queueOnlineCommands() {
    OnlineSend send;
    send.modem = session_->mode() == RunMode::Modem;
    const int page = sheet_->currentIndex();
    send.frontChannel = sheet_->isControllerPage(page) ? ControllerPage : std::max(page, 0);
    if (loggerTimeAtRead_) send.clockReference = shownLoggerTime();
    if (syncChecked_) send.clockOffset = std::chrono::seconds(hourOffsetSeconds_);
    AnsweredPrompter alreadyAnswered(true);
    auto lock = link_->lockData();
    brokenSendWatch_.noteSend(*link_, send, brokenSendWatch_.editedSinceRead(*link_));
    return sendCommandsOnline(link_->session, link_->records, send, alreadyAnswered);
}

void CLoggerConfigDlg::reportBrokenSend() {
    if (link_ == nullptr) return;
    std::optional<PartialSend> broken;
    {
        auto lock = link_->lockData();
        broken = brokenSendWatch_.brokenSend(*link_);
    }
    if (!broken) return;
    QString text;
    for (const auto& line : partialSendLines(*broken)) text += QString::fromStdString(line) + QLatin1Char('\n');
    QMessageBox::warning(this, loadText(strings::MainCaption), text.trimmed());
}

SendResult CLoggerConfigDlg::queueOfflineCommands() {
    const OfflineMode mode = flags_.archiveMode ? OfflineMode::Archive
                             : flags_.pendingView ? OfflineMode::SmsPendingView
                                                  : OfflineMode::Sms;
    const bool controllerPageFirst = sheet_->count() > 0 && sheet_->isControllerPage(0);
    auto lock = link_->lockData();
    return sendCommandsOffline(link_->session, link_->records[0], mode, controllerPageFirst);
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
        // The reason (and a hint such as the dialout group) goes to standard error.
        std::fprintf(stderr, "%s\n", ownSession_->error().c_str());
        return loadText(strings::PortNotAvailableError);
    case Session::StartResult::ModeNotAvailable:
        break;
    }
    return QString::fromStdString(ownSession_->error());
}

// ---- setup files and the review of changes ---------------------------------

std::vector<RecordPlace> CLoggerConfigDlg::shownPlaces() const {
    if (flags_.smsMode || flags_.archiveMode)
        return offlinePlaces(link_->records[0], link_->session.wide);
    return onlinePlaces(link_->records, LinkBlock::ControllerRecord);
}

void CLoggerConfigDlg::rememberSetupAsRead() {
    auto lock = link_->lockData();
    setupAsRead_ = std::make_unique<SetupFile>(currentSetup(shownPlaces(), link_->records[0], link_->session.wide));
}

std::vector<ReviewGroup> CLoggerConfigDlg::reviewOfChanges() const {
    if (!setupAsRead_) return {};
    auto lock = link_->lockData();
    return reviewChanges(*setupAsRead_, shownPlaces(), link_->records[0], link_->session.wide);
}

void CLoggerConfigDlg::onReviewChanges() {
    ReviewDialog review(reviewOfChanges(), this);
    review.exec();
}

void CLoggerConfigDlg::onSaveSetup() {
    const QString path = QFileDialog::getSaveFileName(this, loadText(strings::SaveSetupButton).remove(QStringLiteral("...")),
                                                      QString(), loadText(strings::SetupFileFilter));
    if (!path.isEmpty()) saveSetupTo(path);
}

void CLoggerConfigDlg::onLoadSetup() {
    const QString path = QFileDialog::getOpenFileName(this, loadText(strings::LoadSetupButton).remove(QStringLiteral("...")),
                                                      QString(), loadText(strings::SetupFileFilter));
    if (!path.isEmpty()) loadSetupFrom(path);
}

bool CLoggerConfigDlg::saveSetupTo(const QString& path) {
    std::string text;
    {
        auto lock = link_->lockData();
        std::vector<ShownRecord> shown;
        for (const auto& place : shownPlaces()) shown.push_back({place.channel, place.record, place.controller});
        text = jsonText(setupJson(shown, link_->records[0], link_->session.wide)) + "\n";
    }
    const FileStatus status = writeSetupFile(path.toStdString(), text);
    if (status) return true;
    QMessageBox::warning(this, loadText(strings::MainCaption), QString::fromStdString(failureMessage(status)));
    return false;
}

namespace {

// Answers the defaults question No: a location of "ZNLTT" in a file is a
// location like any other and puts no logger back to its defaults.
class NoDefaults : public SetupHost {
public:
    bool askYesNo(const std::string&) override { return false; }
    void pressSendCommand() override {}
};

}  // namespace

bool CLoggerConfigDlg::loadSetupFrom(const QString& path) {
    const SetupFileRead read = readSetupFile(path.toStdString());
    if (!read.file) {
        QMessageBox::warning(this, loadText(strings::MainCaption), QString::fromStdString(read.error));
        return false;
    }
    SetupApplied applied;
    {
        auto lock = link_->lockData();
        NoDefaults host;
        SettingTarget target{link_->session, link_->records.data(), LinkBlock::RecordCount, host, flags_.archiveMode};
        ApplyTarget shown{target, shownPlaces()};
        applied = applySetupFile(*read.file, shown, false);
    }
    if (!applied.refusals.empty()) {
        QStringList lines{loadText(strings::SetupFileDoesNotFit)};
        for (const auto& reason : applied.refusals) lines << QString::fromStdString(reason);
        QMessageBox::warning(this, loadText(strings::MainCaption), lines.join(QLatin1Char('\n')));
        return false;
    }
    showEditedRecords();
    return true;
}

void CLoggerConfigDlg::showEditedRecords() {
    const int front = sheet_->currentIndex();
    std::vector<RecordPlace> places;
    // A page that decodes its record as it loads clears the record's change
    // flags; the loaded values must still be sent.
    std::array<LoggerSetup::ChangeFlags, LinkBlock::RecordCount> flags;
    {
        auto lock = link_->lockData();
        places = shownPlaces();
        for (std::size_t i = 0; i < flags.size(); ++i) flags[i] = link_->records[i].flags();
    }
    sheet_->removeAllPages();
    const auto isChannel = [](const RecordPlace& place) { return !place.controller; };
    addChannelPages(int(std::count_if(places.begin(), places.end(), isChannel)));
    for (const RecordPlace& place : places)
        if (place.controller) addControllerPage(int(place.record - link_->records.data()));
    {
        auto lock = link_->lockData();
        for (std::size_t i = 0; i < flags.size(); ++i) link_->records[i].flags() = flags[i];
    }
    fitToPages();
    sheet_->setCurrentIndex(std::max(front, 0));
    showSideDialogFor(sheet_->currentIndex());
    loggingPage_->load(pageRecords(0), pageMode());
}

