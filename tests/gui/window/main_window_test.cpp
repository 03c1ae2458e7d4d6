// The main window against a link block driven by the test in place of a link
// thread: status texts and buttons by state, page loading, pacing and stand-by,
// the identity question, the clock, the offline captions and the closing sequence.
#include "activity_filter.h"
#include "app_flags.h"
#include "debug_window.h"
#include "fleet_register.h"
#include "handed_over.h"
#include "link_block.h"
#include "link_state.h"
#include "logger_config_dlg.h"
#include "message_box_answerer.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "register_keeper.h"
#include "session.h"
#include "session_data.h"
#include "window_run.h"

#include <nlohmann/json.hpp>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

namespace {

// Many ticks of the closing sequence.
constexpr int ClosingTickWaitMs = 20 * CLoggerConfigDlg::ClosingCheckMs;

// Tests that call setIdleWatchMs with this value count their waits in its ticks; for example,
// standByHoldsWhenAReleasedPollAnswers waits 5 * FastWatchMs for five idle ticks.
constexpr int FastWatchMs = WindowRun::FastIdleWatchMs;

// A two-channel logger of the multi-channel family: channels 0 and 1 fitted,
// identities NW0000 and NW0001 (both NW0000 with `sameIdentities`; NW1000 and
// NW1001 for `AnotherLogger`), clock 14:05:00 on 03/11/2004; other bytes as a
// fresh record holds them. Handed over as the link thread does after a read.
constexpr std::uint8_t AnotherLogger = 0x10;
// Builds one LoggerSetup per slot of LinkBlock::RecordCount and writes the same bytes into each
// slot. Only the identity low byte varies by slot, unless sameIdentities holds it at zero.
// identityHigh defaults to 0; the read-over-edits tests pass AnotherLogger.
void fillTwoChannelLogger(LinkBlock& block, bool sameIdentities = false, std::uint8_t identityHigh = 0) {
    std::array<LoggerSetup, LinkBlock::RecordCount> read;
    for (int channel = 0; channel < LinkBlock::RecordCount; ++channel) {
        LoggerSetup& record = read[std::size_t(channel)];
        record.setByte(4, 4, 23);
        record.setByte(4, 5, 0x05);
        record.setByte(2, 7, 0x05);
        record.setByte(1, 2, 'N');
        record.setByte(1, 3, 'W');
        record.setByte(1, 4, identityHigh);
        // Using the slot index as the low byte gives each channel its own identity. Forcing zero
        // gives duplicate identities, which identityQuestionAnsweredNoSendsNothing relies on to
        // raise its one question.
        record.setByte(1, 5, std::uint8_t(sameIdentities ? 0 : channel));
        record.setByte(0, 2, 5);
        record.setByte(0, 3, 14);
        record.setByte(0, 5, 3);
        record.setByte(0, 6, 11);
        record.setByte(0, 7, 4);
        record.setByte(2, 8, 0);
    }
    // If the block refuses the image, qFatal aborts the whole run, since every later check would
    // then test an empty block.
    if (!handOverRead(block, read)) qFatal("test image refused");
}

}  // namespace

// Each private slot is one Qt Test case, and init and cleanup run around every one. The window,
// the activity filter and the session are therefore rebuilt for each test and each data row.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Resets flags_ first because both the activity filter and the window are built from it. The
    // filter is installed on the whole application so that mouse and key events anywhere set
    // flags_.userActivity.
    void init();
    // The window is reset before the session it was attached to. block_ is cleared because it
    // points into that session. Deleting the filter object also removes it from qApp.
    void cleanup();

    void statusAndButtonsFollowLinkStates_data();
    void statusAndButtonsFollowLinkStates();
    void fullReadLoadsPagesFirmwareAndClock();
    void everyStateIsAnsweredWithAPollWhileActive();
    void idleLimitEntersStandByAndActivityWakes();
    void allWindowsInactiveEntersStandBy();
    void standByHoldsWhenAReleasedPollAnswers_data();
    void standByHoldsWhenAReleasedPollAnswers();
    void openMessageBoxKeepsTheProgramInFront();
    void identityQuestionAnsweredNoSendsNothing();
    void sendCommandSetsTheSendRequest();
    void clockFollowsSynchronisationAndHourOffset();
    void offlineCaptionsAndButtonsByMode_data();
    void offlineCaptionsAndButtonsByMode();
    void closingWaitsForTheThreadToEnd();
    void closingGivesUpOnAThreadThatWillNotEnd();
    void closingWithUnsentChangesAsksFirst_data();
    void closingWithUnsentChangesAsksFirst();
    void readOverEditsAsksBeforeReplacingThem_data();
    void readOverEditsAsksBeforeReplacingThem();
    void readOverEditsWaitsForAnOpenQuestion();
    void unknownSwitchEndsWithError102();
    void menuButtonOffersAboutAndTheDebugWindow();

private:
    // Looks the button up by objectName and gives nullptr if there is none; the tests dereference
    // the result directly.
    QPushButton* button(const char* name) const { return window_->findChild<QPushButton*>(QLatin1String(name)); }
    // The caller must know that a QLineEdit with this name exists, since the lookup result is
    // dereferenced without a check.
    QString field(const char* name) const { return window_->findChild<QLineEdit*>(QLatin1String(name))->text(); }
    // Searches only inside channelPage0, so fields of other channel pages are not found. Returns
    // nullptr while that page does not exist yet, for example before a full read.
    QLineEdit* channelField(const char* name) const {
        QWidget* page = window_->findChild<QWidget*>(QStringLiteral("channelPage0"));
        return page ? page->findChild<QLineEdit*>(QLatin1String(name)) : nullptr;
    }
    void attach(RunMode mode, bool pendingView = false);
    void fullRead();
    // Types a location on channel 0's page and commits it with Enter.
    void editLocation(const QString& text);

    AppFlags flags_;
    // Handed to every Session built in attach.
    ManualClock clock_;
    std::unique_ptr<ActivityFilter> activity_;
    std::unique_ptr<CLoggerConfigDlg> window_;
    // A run that is never started: the test plays its link thread.
    std::unique_ptr<Session> session_;
    // Points into *session_ and is valid only between attach and cleanup.
    LinkBlock* block_ = nullptr;
};

void MainWindowTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
    window_ = std::make_unique<CLoggerConfigDlg>(flags_);
}

void MainWindowTest::cleanup() {
    window_.reset();
    session_.reset();
    block_ = nullptr;
    activity_.reset();
}

// Builds a Session for the given mode on the window's host and never starts it. block_ is taken
// from the session so the test can set requests and fill records in place of the link thread. The
// window is shown so that visibility and activation checks mean something.
void MainWindowTest::attach(RunMode mode, bool pendingView) {
    CommandLine commandLine;
    commandLine.mode = mode;
    commandLine.pendingView = pendingView;
    session_ = std::make_unique<Session>(commandLine, window_->host(), nullptr, clock_);
    block_ = &session_->block();
    window_->attachSession(*session_);
    window_->show();
}

// Focus plus selectAll makes the typed text replace the old location instead of adding to it. A
// failed QVERIFY here returns only from this helper; the caller goes on.
void MainWindowTest::editLocation(const QString& text) {
    QLineEdit* location = channelField("location");
    QVERIFY(location);
    location->setFocus();
    location->selectAll();
    QTest::keyClicks(location, text);
    QTest::keyClick(location, Qt::Key_Return);
}

// Hands over the default image (NW0000 and NW0001) and then reports IrFullReadDone, as the link
// thread would after a read.
void MainWindowTest::fullRead() {
    fillTwoChannelLogger(*block_);
    window_->onLinkState(IrFullReadDone);
}

// Each row gives a link state code, the status text expected after it, the animation kind as a
// bare number, and whether Send and Refresh are enabled. Example: "sending" expects "5. Sending
// Commands", kind 1, and both buttons disabled.
void MainWindowTest::statusAndButtonsFollowLinkStates_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("animation");
    QTest::addColumn<bool>("buttonsEnabled");
    QTest::newRow("no logger") << int(IrNoLogger) << "Searching." << 2 << false;
    QTest::newRow("sending") << int(IrSending) << "5. Sending Commands" << 1 << false;
    QTest::newRow("unchanged") << int(IrLoggerUnchanged) << "Comms established." << 3 << true;
    QTest::newRow("modem start") << int(ModemDialogueStart) << "Initialising Modem" << 2 << false;
    QTest::newRow("modem idle") << int(ModemConnectedIdle) << "Comms established" << 3 << true;
    QTest::newRow("modem gave up") << int(ModemGaveUp) << "Modem No Connection" << 3 << true;
    QTest::newRow("modem time-out") << int(ModemTimeOut) << "Time Out" << 3 << true;
}

// Starts from a full read so that Send is known to be enabled. The single state report that
// follows must then switch both buttons to the row's value.
void MainWindowTest::statusAndButtonsFollowLinkStates() {
    QFETCH(int, code);
    QFETCH(QString, status);
    QFETCH(int, animation);
    QFETCH(bool, buttonsEnabled);
    attach(RunMode::InfraRed);
    fullRead();
    QVERIFY(button("sendCommandButton")->isEnabled());
    window_->onLinkState(code);
    QCOMPARE(window_->statusText(), status);
    QCOMPARE(window_->animationKind(), animation);
    QCOMPARE(button("sendCommandButton")->isEnabled(), buttonsEnabled);
    QCOMPARE(button("refreshButton")->isEnabled(), buttonsEnabled);
}

void MainWindowTest::fullReadLoadsPagesFirmwareAndClock() {
    attach(RunMode::InfraRed);
    QCOMPARE(window_->windowTitle(), QStringLiteral("Logger Configuration V3.00M (IR Online)"));
    // The block holds no records yet, so a completed read builds no pages.
    window_->onLinkState(IrFullReadDone);  // nothing read yet: no pages
    auto* sheet = window_->findChild<CPropertySheet1*>();
    QCOMPARE(sheet->count(), 0);
    fullRead();
    QCOMPARE(window_->statusText(), QStringLiteral("Load Internal."));
    QCOMPARE(window_->animationKind(), 3);
    // One page per channel; the first is selected.
    QCOMPARE(sheet->count(), 2);
    QCOMPARE(sheet->currentIndex(), 0);
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("firmwareLabel"))->text(), QStringLiteral("Firmware: V1.00"));
    QCOMPARE(field("loggerDate"), QStringLiteral("03/11/2004"));
    // Only the prefix is compared, so a few seconds passing between the read and this check do not
    // fail it.
    QVERIFY2(field("loggerTime").startsWith(QStringLiteral("14:05:0")), qPrintable(field("loggerTime")));
    QVERIFY(window_->findChild<QWidget*>(QStringLiteral("loggingPage"))->isVisible());
    QVERIFY(!window_->findChild<QWidget*>(QStringLiteral("profileList"))->isVisible());
}

// Poll is cleared first, so its being set afterwards shows that the window answered the state
// report with a new poll.
void MainWindowTest::everyStateIsAnsweredWithAPollWhileActive() {
    attach(RunMode::InfraRed);
    block_->requests.reset(Request::Poll);
    window_->onLinkState(IrIdle);
    QVERIFY(block_->requests.isSet(Request::Poll));
}

// At the watch's real period: stand-by comes once the limit has passed, not before.
void MainWindowTest::idleLimitEntersStandByAndActivityWakes() {
    // The timer starts before attach, so elapsed covers all setup. The limit is 1500 ms and the
    // lower bound 1400 ms, leaving 100 ms for timer granularity.
    QElapsedTimer idle;
    idle.start();
    attach(RunMode::InfraRed);
    window_->setIdleLimitMs(1500);
    // The window is marked active and no activity is recorded, so only the idle limit can bring
    // stand-by.
    flags_.mainWindowActive = true;
    flags_.userActivity = false;
    QTRY_COMPARE_WITH_TIMEOUT(window_->statusText(), QStringLiteral("6. Stand By"), 5000);
    QVERIFY2(idle.elapsed() >= 1400, qPrintable(QString::number(idle.elapsed())));
    QCOMPARE(window_->animationKind(), 0);
    block_->requests.reset(Request::Poll);
    window_->onLinkState(IrIdle);
    QVERIFY2(!block_->requests.isSet(Request::Poll), "stand-by releases no step");

    // Both events pass through the app-wide ActivityFilter, which sets userActivity. The next
    // watch tick wakes the link with a poll and clears the flag again.
    QTest::mouseMove(window_.get(), QPoint(20, 20));
    QTest::keyRelease(window_.get(), Qt::Key_Shift);
    QVERIFY(flags_.userActivity);
    QTRY_VERIFY_WITH_TIMEOUT(block_->requests.isSet(Request::Poll), 2000);
    QVERIFY(!flags_.userActivity);
    // Once awake, state reports are answered with polls again.
    block_->requests.reset(Request::Poll);
    window_->onLinkState(IrIdle);
    QVERIFY(block_->requests.isSet(Request::Poll));
}

// Speeds the watch up, then gives activation to another top-level widget so that mainWindowActive
// drops to false. Stand-by follows even though userActivity is set, so an inactive window alone is
// enough.
void MainWindowTest::allWindowsInactiveEntersStandBy() {
    attach(RunMode::InfraRed);
    window_->setIdleWatchMs(FastWatchMs);
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    QWidget otherProgram;
    otherProgram.show();
    otherProgram.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&otherProgram));
    QVERIFY(!flags_.mainWindowActive);
    flags_.userActivity = true;
    QTRY_COMPARE_WITH_TIMEOUT(window_->statusText(), QStringLiteral("6. Stand By"), 2000);
}

void MainWindowTest::standByHoldsWhenAReleasedPollAnswers_data() {
    QTest::addColumn<int>("state");
    QTest::newRow("infra-red logger unchanged") << int(IrLoggerUnchanged);
    QTest::newRow("modem connected") << int(ModemConnectedIdle);
}

// Enters stand-by through the 1000 ms idle limit. It then reports a state that an answered poll
// would bring; both rows run in RunMode::InfraRed, including the modem row. That report must
// neither leave stand-by nor restart the animation.
void MainWindowTest::standByHoldsWhenAReleasedPollAnswers() {
    QFETCH(int, state);
    attach(RunMode::InfraRed);
    window_->setIdleWatchMs(FastWatchMs);
    window_->setIdleLimitMs(1000);
    flags_.userActivity = false;
    QTRY_COMPARE_WITH_TIMEOUT(window_->statusText(), QStringLiteral("6. Stand By"), 5000);
    window_->onLinkState(state);
    QCOMPARE(window_->statusText(), QStringLiteral("6. Stand By"));
    QCOMPARE(window_->animationKind(), 0);
    // Five watch ticks with no activity must not bring the status back from stand-by either.
    QTest::qWait(5 * FastWatchMs);  // idle ticks without activity
    QCOMPARE(window_->statusText(), QStringLiteral("6. Stand By"));
}

// A message box owned by the window takes activation, and mainWindowActive is forced false.
// Activity recorded on each of four watch ticks must keep the program out of stand-by and keep
// polls answered.
void MainWindowTest::openMessageBoxKeepsTheProgramInFront() {
    attach(RunMode::InfraRed);
    window_->setIdleWatchMs(FastWatchMs);
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->onLinkState(IrLoggerUnchanged);
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Logger Configuration"),
                         QStringLiteral("Overwrite the logger's setup?"), QMessageBox::Yes | QMessageBox::No,
                         window_.get());
    question.open();
    question.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&question));
    flags_.mainWindowActive = false;  // as window managers report the owner of an open box
    // The user reads the box and moves the mouse over it: still working.
    for (int tick = 0; tick < 4; ++tick) {
        flags_.userActivity = true;
        QTest::qWait(FastWatchMs);
    }
    QVERIFY(window_->statusText() != QStringLiteral("6. Stand By"));
    block_->requests.reset(Request::Poll);
    window_->onLinkState(IrLoggerUnchanged);
    QVERIFY(block_->requests.isSet(Request::Poll));
}

// Identical identities raise one question, answered No. The queued command is then dropped, no
// Send is requested, and both buttons stay disabled until the next state report enables Send
// again.
void MainWindowTest::identityQuestionAnsweredNoSendsNothing() {
    attach(RunMode::InfraRed);
    fillTwoChannelLogger(*block_, true);
    window_->onLinkState(IrFullReadDone);
    block_->session.commands.queueCommand("C041001");
    // The answerer holds exactly one answer; allAnswered proves that the click used it.
    MessageBoxAnswerer answers({QMessageBox::No});
    button("sendCommandButton")->click();
    QVERIFY(answers.allAnswered());
    QVERIFY(!block_->requests.isSet(Request::Send));
    QVERIFY(block_->session.commands.empty());
    QVERIFY(!button("sendCommandButton")->isEnabled());
    QVERIFY(!button("refreshButton")->isEnabled());
    window_->onLinkState(IrLoggerUnchanged);
    QVERIFY(button("sendCommandButton")->isEnabled());
}

// Selecting page 1 makes channel 1 current. After the clock is synchronised, the click must
// request Send with channel 1, ask for the clock to be set and queue commands. Send then stays
// disabled while the link works.
void MainWindowTest::sendCommandSetsTheSendRequest() {
    attach(RunMode::InfraRed);
    fullRead();
    window_->findChild<CPropertySheet1*>()->setCurrentIndex(1);
    button("syncClockButton")->click();
    button("sendCommandButton")->click();
    QVERIFY(block_->requests.isSet(Request::Send));
    QCOMPARE(block_->session.wide.currentChannel, 1);
    QVERIFY2(block_->session.wide.clockSetRequested, "a synchronised clock is sent");
    QVERIFY(!block_->session.commands.empty());
    QVERIFY(!button("sendCommandButton")->isEnabled());
}

// The hour control appears only while the clock is synchronised, and the shown time then follows
// the PC clock. Each arrow press moves the offset by 3600 s, down to -3600. The window's value and
// the session's clockOffset must agree at each step.
void MainWindowTest::clockFollowsSynchronisationAndHourOffset() {
    attach(RunMode::InfraRed);
    fullRead();
    auto* upDown = window_->findChild<QWidget*>(QStringLiteral("hourUpDown"));
    QVERIFY(!upDown->isVisible());
    button("syncClockButton")->click();
    QVERIFY(upDown->isVisible());
    const auto pcClock = [] { return QDateTime::currentDateTime(); };
    const auto shown = [this] {
        return QDateTime::fromString(field("loggerDate") + QLatin1Char(' ') + field("loggerTime"),
                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    };
    // The fields show whole seconds and time passes between the two reads, hence the 2 s
    // tolerance.
    QVERIFY(qAbs(shown().secsTo(pcClock())) <= 2);

    struct Press {
        const char* arrow;
        int offset;
    };
    for (const Press& press : {Press{"hourUp", 3600}, Press{"hourUp", 7200}, Press{"hourDown", 3600},
                               Press{"hourDown", 0}, Press{"hourDown", -3600}}) {
        QTest::mouseClick(upDown->findChild<QWidget*>(QLatin1String(press.arrow)), Qt::LeftButton);
        QCOMPARE(window_->hourOffsetSeconds(), press.offset);
        QCOMPARE(block_->session.wide.clockOffset.count(), press.offset);
        QVERIFY(qAbs(shown().secsTo(pcClock().addSecs(press.offset))) <= 2);
    }

    // Pressing the button again ends synchronisation: the control is hidden, the offset returns to
    // 0, and the logger's own date is shown again.
    button("syncClockButton")->click();
    QVERIFY(!upDown->isVisible());
    QCOMPARE(window_->hourOffsetSeconds(), 0);
    QCOMPARE(field("loggerDate"), QStringLiteral("03/11/2004"));
}

// Rows cover SMS pending or current and archive read-only or editable. Example: "sms pending"
// expects the Send button to read "Delete Pending" and Refresh to be hidden.
void MainWindowTest::offlineCaptionsAndButtonsByMode_data() {
    QTest::addColumn<RunMode>("mode");
    QTest::addColumn<bool>("pendingView");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("sendText");
    QTest::addColumn<bool>("sendShown");
    QTest::addColumn<bool>("refreshShown");
    QTest::addColumn<QString>("status");
    const QString base = QStringLiteral("Logger Configuration V3.00M");
    QTest::newRow("sms pending") << RunMode::Sms << true << base + " (SMS_Pending)" << "Delete Pending" << true
                                 << false << "Viewing Pending Setup";
    QTest::newRow("sms current") << RunMode::Sms << false << base + " (SMS_Current)" << "Create Pending" << true
                                 << true << "Current Logger Setup";
    QTest::newRow("archive read-only") << RunMode::Archive << true << base + " (ReadOnly Archive)"
                                       << "Send Command" << false << false << "Read Only Logger Setup";
    QTest::newRow("archive") << RunMode::Archive << false << base + " (Archive)" << "Save Settings" << true << true
                             << "Logger Setup";
}

// SMS modes report SmsReady, and archive modes report ArchiveLoaded. In every row the sheet holds
// one page, even though the block was filled with two channel identities, and clock
// synchronisation is disabled.
void MainWindowTest::offlineCaptionsAndButtonsByMode() {
    QFETCH(RunMode, mode);
    QFETCH(bool, pendingView);
    QFETCH(QString, caption);
    QFETCH(QString, sendText);
    QFETCH(bool, sendShown);
    QFETCH(bool, refreshShown);
    QFETCH(QString, status);
    attach(mode, pendingView);
    fillTwoChannelLogger(*block_);
    window_->onLinkState(mode == RunMode::Sms ? SmsReady : ArchiveLoaded);
    QCOMPARE(window_->windowTitle(), caption);
    QCOMPARE(button("sendCommandButton")->text(), sendText);
    QCOMPARE(button("sendCommandButton")->isVisible(), sendShown);
    QCOMPARE(button("refreshButton")->isVisible(), refreshShown);
    QVERIFY(!button("syncClockButton")->isEnabled());
    QCOMPARE(window_->statusText(), status);
    QCOMPARE(window_->findChild<CPropertySheet1*>()->count(), 1);
    // A hidden button stays hidden through later states.
    window_->onLinkState(mode == RunMode::Sms ? SmsReady : ArchiveLoaded);
    QCOMPARE(button("refreshButton")->isVisible(), refreshShown);
}

// ThreadEnded is cleared so that closing cannot finish by itself. close() then leaves the window
// shown, asks the link to Stop and opens closingDialog. Once the test marks the thread ended, the
// window hides within 3 s, the dialog is gone and finished is emitted exactly once.
void MainWindowTest::closingWaitsForTheThreadToEnd() {
    attach(RunMode::InfraRed);
    block_->requests.reset(Request::ThreadEnded);
    QSignalSpy finished(window_.get(), &QDialog::finished);
    window_->close();
    QVERIFY(window_->isVisible());
    QVERIFY(block_->requests.isSet(Request::Stop));
    auto* closing = window_->findChild<QDialog*>(QStringLiteral("closingDialog"));
    QVERIFY(closing && closing->isVisible());
    QElapsedTimer elapsed;
    elapsed.start();
    block_->requests.set(Request::ThreadEnded);
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 3000);
    QVERIFY(elapsed.elapsed() < 3000);
    QVERIFY(!window_->findChild<QDialog*>(QStringLiteral("closingDialog")));
    QCOMPARE(finished.count(), 1);  // the program's event loop ends on it
}

void MainWindowTest::closingGivesUpOnAThreadThatWillNotEnd() {
    attach(RunMode::InfraRed);
    block_->requests.reset(Request::ThreadEnded);
    QElapsedTimer elapsed;
    elapsed.start();
    window_->close();
    QTest::qWait(8000);
    QVERIFY2(window_->isVisible(), "the thread gets about ten seconds");
    QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 4000);
    QVERIFY(elapsed.elapsed() >= 9500 && elapsed.elapsed() < 11500);
    // The window records that it closed without the thread ending.
    QVERIFY(!window_->linkThreadEnded());
}

void MainWindowTest::closingWithUnsentChangesAsksFirst_data() {
    QTest::addColumn<bool>("edited");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::newRow("edited, No keeps it open") << true << int(QMessageBox::No) << true << false;
    QTest::newRow("edited, Yes closes") << true << int(QMessageBox::Yes) << true << true;
    QTest::newRow("nothing edited") << false << int(QMessageBox::No) << false << true;
}

// The edit is typed without Enter. ThreadEnded is cleared so that nothing can finish before the
// question is checked. Only an answer that lets closing go on sets Stop.
void MainWindowTest::closingWithUnsentChangesAsksFirst() {
    QFETCH(bool, edited);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    attach(RunMode::InfraRed);
    fullRead();
    if (edited) {
        auto* location = window_->findChild<QWidget*>(QStringLiteral("channelPage0"))
                             ->findChild<QLineEdit*>(QStringLiteral("location"));
        // Ctrl+A selects the old location so that the typed "Mill" replaces it.
        QTest::mouseClick(location, Qt::LeftButton);
        QTest::keyClick(location, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(location, QStringLiteral("Mill"));
    }
    MessageBoxAnswerer answers;
    if (asked) answers.add({QMessageBox::StandardButton(answer)});
    block_->requests.reset(Request::ThreadEnded);
    window_->close();
    QVERIFY(answers.allAnswered());
    if (asked)
        QCOMPARE(answers.asked(), QStringList{QStringLiteral("Changes have not been sent to the logger. \n Close anyway?")});
    // Closing goes on only after the question: the link is told to stop.
    QCOMPARE(block_->requests.isSet(Request::Stop), closes);
    block_->requests.set(Request::ThreadEnded);
    if (closes) {
        QTRY_VERIFY_WITH_TIMEOUT(!window_->isVisible(), 3000);
    } else {
        // Twenty closing ticks would have been enough for a started sequence to end, so a window
        // still shown with no closingDialog means closing never began.
        QTest::qWait(ClosingTickWaitMs);
        QVERIFY(window_->isVisible());
        QVERIFY(!window_->findChild<QDialog*>(QStringLiteral("closingDialog")));
    }
}

void MainWindowTest::readOverEditsAsksBeforeReplacingThem_data() {
    QTest::addColumn<bool>("keep");
    QTest::newRow("keep my changes") << true;
    QTest::newRow("show the logger just read") << false;
}

// A read that arrives while the pages hold edits not yet sent asks before it
// replaces them. Kept, the edits stay shown and Send Command refuses, naming
// both loggers, while another logger is at the head; once the edited logger
// is back (and the edits kept again) it sends. Taken, the pages show the read.
// Either way the read goes to the register as a read of the logger at the
// head, while the status goes on naming the logger shown.
void MainWindowTest::readOverEditsAsksBeforeReplacingThem() {
    QFETCH(bool, keep);
    attach(RunMode::InfraRed);
    QTemporaryDir dir;
    // The register is a SQLite file in a temporary directory, so each data row starts with an
    // empty register.
    const RegisterAddress address{RegisterEngine::Sqlite, dir.filePath(QStringLiteral("register.sqlite")).toStdString(), {}};
    // Any line the keeper reports fails the test; QFAIL here returns from the lambda only.
    session_->keeper().keepIn(address, "infra-red port 1", [](const std::string& line) { QFAIL(line.c_str()); });
    fullRead();
    editLocation(QStringLiteral("Mill"));

    QString question;
    // The answer is chosen by button text. whileOpen captures the main and informative texts
    // before the box is answered.
    MessageBoxAnswerer answers{MessageBoxAnswerer::Answer(keep ? "Keep my changes" : "Show the logger just read")
                                   .whileOpen([&question](QMessageBox& box) {
                                       question = box.text() + QLatin1Char('\n') + box.informativeText();
                                   })};
    // The logger now at the head carries identities NW1000 and NW1001.
    fillTwoChannelLogger(*block_, false, AnotherLogger);
    window_->onLinkState(IrFullReadDone);
    QVERIFY(answers.waitAllAnswered());
    QVERIFY2(question.contains(QStringLiteral("logger NW1000 was just read")) &&
                 question.contains(QStringLiteral("made for logger NW0000")),
             qPrintable(question));
    // Kept, the pages go on showing NW0000 with "Mill". Taken, they show NW1000 with an empty
    // location, which is compared trimmed.
    QCOMPARE(channelField("id")->text(), keep ? QStringLiteral("NW0000") : QStringLiteral("NW1000"));
    QCOMPARE(channelField("location")->text().trimmed(), keep ? QStringLiteral("Mill") : QString());
    QCOMPARE(window_->findChild<QLabel*>(QStringLiteral("intendedStatus"))->text(),
             keep ? QStringLiteral("NW0000 has no intended setup") : QStringLiteral("NW1000 has no intended setup"));
    {
        // The register is opened in its own scope, so that handle ends before the test goes on.
        auto fleet = FleetRegister::open(address);
        const auto versions = fleet->versions("NW1000");
        // Exactly one version is stored under NW1000, and it is a Read.
        QCOMPARE(versions.size(), std::size_t(1));
        QCOMPARE(versions[0].kind, VersionKind::Read);
        const auto read = fleet->version("NW1000", versions[0].number);
        QVERIFY(read);
        // The bytes as read: the logger at the head's identity, not the edited one's location.
        const nlohmann::json setup = nlohmann::json::parse(read->setupText);
        // Record 0's image row 1 is compared as hex text to the bytes handed over.
        QCOMPARE(setup["records"][0]["image"][1].get<std::string>(), std::string("20204e57100020202020202020202020"));
        // The stored location is 24 spaces, not the edited "Mill".
        QCOMPARE(setup["records"][0]["settings"]["locationText"].get<std::string>(), std::string(24, ' '));
    }
    // A taken read ends here; the rest checks the kept edits.
    if (!keep) return;

    // Ok answers the refusal box. Its text is asked().value(1), because value(0) is the keep
    // question.
    answers.add({QMessageBox::Ok});
    button("sendCommandButton")->click();
    QVERIFY(answers.waitAllAnswered());
    QCOMPARE(answers.asked().value(1),
             QStringLiteral("Nothing was sent: the changes shown were made for logger NW0000, but logger NW1000 is at "
                            "the head now.\nPut logger NW0000 back at the head, or press Refresh to show the setup of "
                            "logger NW1000 (your changes are then dropped)."));
    QVERIFY(!block_->requests.isSet(Request::Send));
    QVERIFY(block_->session.commands.empty());
    // The refusal leaves the kept edits in place.
    QCOMPARE(channelField("location")->text(), QStringLiteral("Mill"));

    // NW0000 is read again, and the edits are kept a second time; with the edited logger back at
    // the head, Send is now requested.
    answers.add({"Keep my changes"});
    fillTwoChannelLogger(*block_);
    window_->onLinkState(IrFullReadDone);
    QVERIFY(answers.waitAllAnswered());
    QCOMPARE(channelField("location")->text(), QStringLiteral("Mill"));
    button("sendCommandButton")->click();
    QVERIFY(block_->requests.isSet(Request::Send));
    QVERIFY(!block_->session.commands.empty());
}

// A read over edits that arrives while another box is open is asked about
// once that box is closed, not on top of it.
void MainWindowTest::readOverEditsWaitsForAnOpenQuestion() {
    // The first answer closes the "Open" box with Ok, but while that box is open it plays a read
    // over edits. The order of asked() then proves that the read question waited for the box to
    // close before "Keep my changes" answered it.
    attach(RunMode::InfraRed);
    fullRead();
    editLocation(QStringLiteral("Mill"));

    MessageBoxAnswerer answers{MessageBoxAnswerer::Answer(QMessageBox::Ok).whileOpen([this](QMessageBox&) {
                                   fillTwoChannelLogger(*block_, false, AnotherLogger);
                                   window_->onLinkState(IrFullReadDone);
                               }),
                               "Keep my changes"};
    // QMessageBox::information runs its own event loop until the answerer closes the box.
    QMessageBox::information(window_.get(), QStringLiteral("Another question"), QStringLiteral("Open"));
    QVERIFY(answers.waitAllAnswered());
    QCOMPARE(answers.asked().value(0), QStringLiteral("Open"));
    QCOMPARE(answers.asked().value(1),
             QStringLiteral("The setup of logger NW1000 was just read, but the pages hold changes not yet sent."));
    QCOMPARE(channelField("location")->text(), QStringLiteral("Mill"));
}

// Runs on the window from init with no session. "-C1" is accepted, and the unknown "-X" yields
// error text that ends with its letter.
void MainWindowTest::unknownSwitchEndsWithError102() {
    const auto error = window_->start({"-C1", "-X"});
    QVERIFY(error.has_value());
    QCOMPARE(*error,
             QStringLiteral("ERROR 102: Command line arguments not known. \n Program will now close. Letter-X"));
}

// isVisibleTo checks against the window, so the button counts even though this test never shows
// the window.
void MainWindowTest::menuButtonOffersAboutAndTheDebugWindow() {
    auto* button = window_->findChild<QToolButton*>(QStringLiteral("menuButton"));
    QVERIFY(button != nullptr);
    QVERIFY(button->isVisibleTo(window_.get()));
    QStringList items;
    for (const QAction* action : button->menu()->actions()) items << action->text();
    // The items must appear in exactly this order, which the trigger of index 1 below relies on.
    QCOMPARE(items, (QStringList{QStringLiteral("&About settings..."), QStringLiteral("&Debug Window"),
                                 QStringLiteral("Register...")}));
    button->menu()->actions().at(1)->trigger();
    QVERIFY(window_->debugWindow()->isVisible());
}

// QTEST_MAIN creates the application and runs every private slot. The .moc include is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
