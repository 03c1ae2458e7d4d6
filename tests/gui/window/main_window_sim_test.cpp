// The main window driving the infra-red link thread against the simulated
// logger: a full read fills the pages, stand-by stops the polling and activity
// starts it again, and closing ends as soon as the thread has ended. Only the
// tests about stand-by give the window an idle limit.
#include "activity_filter.h"
#include "app_flags.h"
#include "clock.h"
#include "debug_window.h"
#include "link_pacing.h"
#include "message_box_answerer.h"
#include "window_run.h"
#include "link_block.h"
#include "logger_config_dlg.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "setup_values.h"
#include "sim_process.h"

#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// A report line of a value the logger did not take: never sent, or sent with
// its acknowledgement cut off with the line.
QRegularExpression notHeld(const char* value) {
    return QRegularExpression(QStringLiteral("(not sent|not confirmed): +") + QRegularExpression::escape(value));
}

int countOf(const std::vector<std::string>& commands, const std::string& command) {
    return int(std::count(commands.begin(), commands.end(), command));
}

// Notes, every few milliseconds while the window reads, whether Send Command
// was ever enabled while the sheet had no page to send from.
class EmptySheetWatch : public QObject {
public:
    EmptySheetWatch(QPushButton* send, CPropertySheet1* sheet) : send_(send), sheet_(sheet) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (sheet_->count() > 0) return timer_.stop();
            ++samples_;
            if (send_->isEnabled()) enabledWhileEmpty_ = true;
        });
        timer_.start(5);
    }
    int samples() const { return samples_; }
    bool enabledWhileEmpty() const { return enabledWhileEmpty_; }

private:
    QPushButton* send_;
    CPropertySheet1* sheet_;
    QTimer timer_;
    int samples_ = 0;
    bool enabledWhileEmpty_ = false;
};

// The reads of the logger once none has come for a while.
int readsOnceQuiet(const SimProcess& sim) {
    int reads = -1;
    for (int look = 0; look < 40 && reads != countOf(sim.commands(), "I"); ++look) {
        reads = countOf(sim.commands(), "I");
        QTest::qWait(250);
    }
    return reads;
}

// A key released in the window: user activity as the program's filter sees it.
void pressShift(QWidget& window) { QTest::keyClick(&window, Qt::Key_Shift); }

}  // namespace

class MainWindowSimTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullReadFillsThePagesAndEnablesTheButtons();
    void controllerPageBringsItsProfilePanel();
    void sendShowsItsStatesAndReachesTheLogger();
    void identityQuestionAnsweredNoSendsNothing();
    void aCutLinkIsReportedValueByValue();
    void standByStopsPollingAndActivityResumesIt();
    void closingDuringAReadEndsWithinTenSeconds();
    void closingWhileTheThreadPausesEndsAtOnce();

private:
    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
};

void MainWindowSimTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
}

void MainWindowSimTest::cleanup() { activity_.reset(); }

void MainWindowSimTest::fullReadFillsThePagesAndEnablesTheButtons() {
    WindowRun run(flags_, "multi_3ch_all_blocks.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    auto* send = run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"));
    auto* sheet = run.window.findChild<CPropertySheet1*>();
    EmptySheetWatch watch(send, sheet);
    QTRY_COMPARE_WITH_TIMEOUT(sheet->count(), 3, 30000);
    QVERIFY2(watch.samples() > 0, "the read was over before the window was watched");
    QVERIFY(!watch.enabledWhileEmpty());
    QCOMPARE(run.window.findChild<QLabel*>(QStringLiteral("firmwareLabel"))->text(),
             QStringLiteral("Firmware: V3.84"));
    QVERIFY(send->isEnabled());
    QVERIFY(run.window.findChild<QPushButton*>(QStringLiteral("refreshButton"))->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    QVERIFY(!run.window.debugWindow()->lines().isEmpty());
    QVERIFY(countOf(run.sim.commands(), "C041002") >= 1);
}

void MainWindowSimTest::controllerPageBringsItsProfilePanel() {
    WindowRun run(flags_, "controller_mode1.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    auto* sheet = run.window.findChild<CPropertySheet1*>();
    QTRY_COMPARE_WITH_TIMEOUT(sheet->count(), 3, 30000);
    QVERIFY(sheet->isControllerPage(2));
    auto* logging = run.window.findChild<QWidget*>(QStringLiteral("loggingPage"));
    auto* profile = run.window.findChild<QWidget*>(QStringLiteral("profileList"));
    struct Shown {
        int page;
        bool profileShown;
    };
    for (const Shown& shown : {Shown{2, true}, Shown{0, false}, Shown{2, true}, Shown{1, false}}) {
        sheet->setCurrentIndex(shown.page);
        QCOMPARE(profile->isVisible(), shown.profileShown);
        QCOMPARE(logging->isVisible(), !shown.profileShown);
    }
}

void MainWindowSimTest::sendShowsItsStatesAndReachesTheLogger() {
    WindowRun run(flags_, "multi_fw852.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 2, 30000);
    pressShift(run.window);  // the user goes on, should the window have stood by meanwhile
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    QSignalSpy statuses(run.window.findChild<QWidget*>(QStringLiteral("statusText")), SIGNAL(textChanged(QString)));
    // The send asks nothing: a box that comes fails the test by name and is closed.
    MessageBoxAnswerer noQuestion;
    run.window.findChild<QPushButton*>(QStringLiteral("syncClockButton"))->click();
    auto* send = run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"));
    send->click();
    QVERIFY(!send->isEnabled());
    const auto seenStatuses = [&statuses] {
        QStringList seen;
        for (const auto& signal : statuses) seen << signal.at(0).toString();
        return seen;
    };
    // After the send the thread reads the logger again.
    QTRY_VERIFY2_WITH_TIMEOUT(statuses.count() > 0 && statuses.last().at(0) == QStringLiteral("Comms established."),
                              qPrintable(seenStatuses().join(QLatin1Char('|')) + " question: " + openModal()),
                              30000);
    const QStringList seen = seenStatuses();
    const int sending = seen.indexOf(QStringLiteral("5. Sending Commands"));
    QVERIFY2(sending >= 0, qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY2(seen.indexOf(QStringLiteral("Load Internal."), sending) > sending, qPrintable(seen.join(QLatin1Char('|'))));
    QVERIFY(send->isEnabled());
    const auto commands = run.sim.commands();
    QVERIFY(std::any_of(commands.begin(), commands.end(),
                        [](const std::string& c) { return c.rfind("C0400", 0) == 0; }));
}

// The line goes after the logger acknowledged the host number: the window
// says at once which values the logger took and which it did not.
void MainWindowSimTest::aCutLinkIsReportedValueByValue() {
    WindowRun run(flags_, "multi_3ch_all_blocks.ini", {SimProcess::FastLineBaud, 0});
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 3, 30000);
    QVERIFY2(run.sim.control("close-after-sets 2"), run.sim.error().c_str());  // the call-in pair
    QCOMPARE(run.setValues({{"hostNumber", "01632960001"}, {"ch0.pulseDelay", "7"}, {"ch1.pulseDelay", "9"}}),
             std::string());
    QString report;
    MessageBoxAnswerer answers(
        {MessageBoxAnswerer::Answer(QMessageBox::Ok).whileOpen([&report](QMessageBox& box) { report = box.text(); })});
    QElapsedTimer sent;
    sent.start();
    run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!report.isEmpty(), 15000);
    QVERIFY2(sent.elapsed() < 5000, qPrintable(QString::number(sent.elapsed())));
    QVERIFY2(report.contains(QStringLiteral("the link to the logger is gone")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("acknowledged:     hostNumber=01632960001")), qPrintable(report));
    QVERIFY2(report.contains(notHeld("ch0.pulseDelay=7")), qPrintable(report));
    QVERIFY2(report.contains(notHeld("ch1.pulseDelay=9")), qPrintable(report));
}

void MainWindowSimTest::identityQuestionAnsweredNoSendsNothing() {
    QTemporaryDir dir;
    const QString setup = dir.filePath(QStringLiteral("same_ids.ini"));
    {
        QFile file(setup);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[logger]\nfamily = multi\nchannels = 2\nfirmware = 852\n[channel 0]\nid = NW0777\n"
                   "[channel 1]\nid = NW0777\n");
    }
    WindowRun run(flags_, setup.toStdString());
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 2, 30000);
    // The pages come before the read has settled; Send Command waits for that.
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    MessageBoxAnswerer answers({QMessageBox::No});
    auto* send = run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"));
    send->click();
    QVERIFY(answers.waitAllAnswered());
    // No sends nothing: the button is back for the next try.
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), 5000);
    QVERIFY(QTest::qWaitForWindowActive(&run.window));
    pressShift(run.window);  // the user goes on, should the window have stood by meanwhile
    const std::size_t before = run.sim.commands().size();
    // The thread goes on polling; a few polls later nothing but reads has come.
    QTRY_VERIFY_WITH_TIMEOUT(run.sim.commands().size() > before + 2, 20000);
    const auto commands = run.sim.commands();
    for (std::size_t i = before; i < commands.size(); ++i) {
        const std::string& c = commands[i];
        const bool read = c == "I" || c.rfind("C0410", 0) == 0 || c.rfind("C041A02", 0) == 0;
        QVERIFY2(read, c.c_str());
    }
}

void MainWindowSimTest::standByStopsPollingAndActivityResumesIt() {
    WindowRun run(flags_, "single_channel.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 1, 30000);
    QVERIFY(QTest::qWaitForWindowActive(&run.window));
    // With no key or mouse event for two ticks of the watch the window stands by.
    run.window.setIdleLimitMs(2 * LinkPacing::TickMs);
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("6. Stand By"), 5000);
    // Let a step that was already released finish, then nothing more may come
    // for many times as long as the thread takes for a step.
    const int readsAtRest = readsOnceQuiet(run.sim);
    QTest::qWait(1000);
    QCOMPARE(countOf(run.sim.commands(), "I"), readsAtRest);
    QCOMPARE(run.window.statusText(), QStringLiteral("6. Stand By"));

    run.window.setIdleLimitMs(LinkPacing::StandByOff);
    pressShift(run.window);
    QTRY_VERIFY_WITH_TIMEOUT(countOf(run.sim.commands(), "I") > readsAtRest, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(run.window.statusText() != QStringLiteral("6. Stand By"), 10000);
}

void MainWindowSimTest::closingDuringAReadEndsWithinTenSeconds() {
    WindowRun run(flags_, "multi_3ch_all_blocks.ini", {WindowRun::RealBaud, 10, WindowRun::RealPauses});
    QVERIFY2(run.start(), run.sim.error().c_str());
    // The window's event loop must run while the read goes on.
    QTRY_VERIFY_WITH_TIMEOUT(countOf(run.sim.commands(), "C041001") == 1, 20000);
    QElapsedTimer elapsed;
    elapsed.start();
    run.window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!run.window.isVisible(), 11000);
    QVERIFY(run.window.linkThreadEnded());
    QVERIFY2(elapsed.elapsed() < 10000, qPrintable(QString::number(elapsed.elapsed())));
}

void MainWindowSimTest::closingWhileTheThreadPausesEndsAtOnce() {
    WindowRun run(flags_, "single_channel.ini", {SimProcess::FastLineBaud, 10, WindowRun::RealPauses});
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 30000);
    // From stand-by, activity releases a step; the thread posts its state and
    // pauses, and the window shows the state: close right then.
    QVERIFY(QTest::qWaitForWindowActive(&run.window));
    run.window.setIdleLimitMs(2 * LinkPacing::TickMs);
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("6. Stand By"), 5000);
    run.window.setIdleLimitMs(LinkPacing::StandByOff);
    pressShift(run.window);
    QTRY_VERIFY_WITH_TIMEOUT(run.window.statusText() != QStringLiteral("6. Stand By"), 10000);
    QElapsedTimer elapsed;
    elapsed.start();
    run.window.close();
    QTRY_VERIFY_WITH_TIMEOUT(!run.window.isVisible(), 2000);
    QVERIFY(run.window.linkThreadEnded());
    QVERIFY2(elapsed.elapsed() < 200, qPrintable(QString::number(elapsed.elapsed())));
}

QTEST_MAIN(MainWindowSimTest)
#include "main_window_sim_test.moc"
