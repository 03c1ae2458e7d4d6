// The channel page inside the main window over the infra-red link and the
// simulated logger: an identity typed on the page reaches the logger with Send
// Command and comes back with the next read.
#include "activity_filter.h"
#include "app_flags.h"
#include "debug_window.h"
#include "logger_config_dlg.h"
#include "normal_page.h"
#include "property_sheet1.h"
#include "qt_link_host.h"
#include "session.h"
#include "sim_process.h"
#include "validated_edit.h"

#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <memory>

class PagesInWindowSimTest : public QObject {
    Q_OBJECT
private slots:
    void identityTypedOnThePageReachesTheLogger();
};

void PagesInWindowSimTest::identityTypedOnThePageReachesTheLogger() {
    AppFlags flags;
    ActivityFilter activity(flags);
    qApp->installEventFilter(&activity);
    SimProcess sim(SimProcess::Options{std::string(LOGGER_SAMPLES_DIR) + "/multi_fw852.ini", {}, 19200, 10, {}});
    QVERIFY2(sim.running(), sim.error().c_str());
    SystemClock clock;
    CLoggerConfigDlg window(flags);
    CommandLine commandLine;
    commandLine.portDevice = sim.devicePath();
    Session session(commandLine, window.host(), window.debugWindow(), clock);
    QVERIFY(session.start() == Session::StartResult::Started);
    window.attachSession(session);
    window.setIdleLimitMs(3'600'000);  // no stand-by on a slow machine
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto* sheet = window.findChild<CPropertySheet1*>();
    QTRY_COMPARE_WITH_TIMEOUT(sheet->count(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(window.statusText(), QStringLiteral("Comms established."), 10000);

    auto* page = qobject_cast<CNormalPage*>(sheet->widget(0));
    QVERIFY(page != nullptr);
    auto* id = page->findChild<ValidatedEdit*>(QStringLiteral("id"));
    QCOMPARE(id->text(), QStringLiteral("NW0354"));
    id->setFocus();
    QTest::keyClick(id, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(id, QStringLiteral("AB12CD"));
    window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"))->click();

    const std::string identity = "C0402" "4142" "12CD";
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto commands = sim.commands();
            return std::any_of(commands.begin(), commands.end(),
                               [&](const std::string& c) { return c.rfind(identity, 0) == 0; });
        }(),
        30000);
    // The read after the send loads the pages again from the logger.
    QTRY_COMPARE_WITH_TIMEOUT(qobject_cast<CNormalPage*>(sheet->widget(0))
                                  ->findChild<ValidatedEdit*>(QStringLiteral("id"))
                                  ->text(),
                              QStringLiteral("AB12CD"), 30000);
    window.close();
    session.stop();
}

QTEST_MAIN(PagesInWindowSimTest)
#include "pages_in_window_sim_test.moc"
