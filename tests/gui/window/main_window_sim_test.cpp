// The main window driving the infra-red link thread against the simulated
// logger: a full read fills the pages, stand-by stops the polling and activity
// starts it again, and closing during a read ends well within ten seconds.
#include "activity_filter.h"
#include "app_flags.h"
#include "clock.h"
#include "debug_window.h"
#include "ir_connection.h"
#include "ir_link.h"
#include "link_block.h"
#include "logger_config_dlg.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "serial_port.h"
#include "session_data.h"
#include "sim_process.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

int countOf(const std::vector<std::string>& commands, const std::string& command) {
    return int(std::count(commands.begin(), commands.end(), command));
}

// Everything one run of the window over the infra-red link needs, in the
// order it must be built and torn down.
struct IrRun {
    explicit IrRun(AppFlags& flags, const std::string& setupFile)
        : sim(SimProcess::Options{std::string(LOGGER_SAMPLES_DIR) + "/" + setupFile, {}, 19200, 10, {}}),
          window(flags), block(data, window.host()) {}

    bool start() {
        if (!sim.running() || port.SetDevice(sim.devicePath()) != 1) return false;
        link = std::make_unique<IrLink>(port, clock, window.debugWindow());
        connection = std::make_unique<IrConnection>(*link, block, clock);
        CommandLine commandLine;
        commandLine.portDevice = sim.devicePath();
        window.attachLink(block, commandLine);
        connection->start();
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    SimProcess sim;
    SerialPort port;
    SystemClock clock;
    CLoggerConfigDlg window;
    SessionData data;
    LinkBlock block;
    std::unique_ptr<IrLink> link;
    std::unique_ptr<IrConnection> connection;
};

}  // namespace

class MainWindowSimTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fullReadFillsThePagesAndEnablesTheButtons();
    void standByStopsPollingAndActivityResumesIt();
    void closingDuringAReadEndsWithinTenSeconds();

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
    IrRun run(flags_, "multi_3ch_all_blocks.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    auto* send = run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"));
    auto* sheet = run.window.findChild<CPropertySheet1*>();
    QVERIFY(!send->isEnabled() || sheet->count() == 0);
    QTRY_COMPARE_WITH_TIMEOUT(sheet->count(), 3, 30000);
    QCOMPARE(run.window.findChild<QLabel*>(QStringLiteral("firmwareLabel"))->text(),
             QStringLiteral("Firmware: V3.84"));
    QVERIFY(send->isEnabled());
    QVERIFY(run.window.findChild<QPushButton*>(QStringLiteral("refreshButton"))->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    QVERIFY(!run.window.debugWindow()->lines().isEmpty());
    QVERIFY(countOf(run.sim.commands(), "C041002") >= 1);
}

void MainWindowSimTest::standByStopsPollingAndActivityResumesIt() {
    IrRun run(flags_, "single_channel.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.findChild<CPropertySheet1*>()->count(), 1, 30000);
    run.window.setIdleLimitMs(1000);
    flags_.userActivity = false;
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("6. Stand By"), 5000);
    // Let a step that was already released finish, then nothing more may come.
    QTest::qWait(1500);
    const int readsAtRest = countOf(run.sim.commands(), "I");
    QTest::qWait(2000);
    QCOMPARE(countOf(run.sim.commands(), "I"), readsAtRest);

    QTest::mouseMove(&run.window, QPoint(30, 30));
    flags_.userActivity = true;  // the offscreen platform may drop a synthetic move
    run.window.setIdleLimitMs(30000);
    QTRY_VERIFY_WITH_TIMEOUT(countOf(run.sim.commands(), "I") > readsAtRest, 10000);
}

void MainWindowSimTest::closingDuringAReadEndsWithinTenSeconds() {
    IrRun run(flags_, "multi_3ch_all_blocks.ini");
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

QTEST_MAIN(MainWindowSimTest)
#include "main_window_sim_test.moc"
