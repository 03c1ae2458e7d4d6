// The channel page inside the main window over the infra-red link and the
// simulated logger: an identity typed on the page reaches the logger with Send
// Command and comes back with the next read.
#include "activity_filter.h"
#include "app_flags.h"
#include "normal_page.h"
#include "property_sheet1.h"
#include "validated_edit.h"
#include "window_run.h"

#include <QPointer>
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
    WindowRun run(flags, "multi_fw852.ini");
    QVERIFY2(run.start(), run.sim.error().c_str());
    CLoggerConfigDlg& window = run.window;
    const SimProcess& sim = run.sim;
    auto* sheet = window.findChild<CPropertySheet1*>();
    QTRY_COMPARE_WITH_TIMEOUT(sheet->count(), 2, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(window.statusText(), QStringLiteral("Comms established."), 10000);

    auto* page = qobject_cast<CNormalPage*>(sheet->widget(0));
    QVERIFY(page != nullptr);
    const QPointer<CNormalPage> loadedPage(page);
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
    // The read after the send loads new pages from the logger (the typed text
    // stays in the old page until then).
    QTRY_VERIFY_WITH_TIMEOUT(loadedPage.isNull(), 30000);
    QCOMPARE(sheet->widget(0)->findChild<ValidatedEdit*>(QStringLiteral("id"))->text(), QStringLiteral("AB12CD"));
    window.close();
    run.session->stop();
}

QTEST_MAIN(PagesInWindowSimTest)
#include "pages_in_window_sim_test.moc"
