// One window run in which a second logger comes to the head: the window
// shows, keeps in the register and saves none of the first logger's values
// with the second, and the second's alarm dialog asks for an alarm number of
// its own.
#include "alarm_dialog.h"
#include "dialog_answerer.h"
#include "fleet_register.h"
#include "message_box_answerer.h"
#include "property_sheet1.h"
#include "register_setting_dialog.h"
#include "setup_file_actions.h"
#include "two_loggers.h"
#include "window_run.h"
#include "window_test_home.h"

#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

using namespace two_loggers;

namespace {

// Saves the shown setup through the same call as Save Setup and reads the file back as JSON. A
// failed save gives an empty object, so later checks find no values rather than reading a stale
// file.
nlohmann::json savedSetup(WindowRun& run, const QString& path) {
    if (!run.window.setupFiles().saveSetupTo(path)) return nlohmann::json::object();
    std::ifstream in(path.toStdString());
    return nlohmann::json::parse(in);
}

}  // namespace

class SeveralLoggersWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theNextLoggerShowsKeepsAndSavesNoneOfTheValuesOfTheOneBefore();

private:
    // Made in init and destroyed in cleanup, so each run starts from a fresh test home whose flags
    // the window uses.
    std::unique_ptr<WindowTestHome> home_;
};

void SeveralLoggersWindowTest::init() { home_ = std::make_unique<WindowTestHome>(); }

void SeveralLoggersWindowTest::cleanup() { home_.reset(); }

void SeveralLoggersWindowTest::theNextLoggerShowsKeepsAndSavesNoneOfTheValuesOfTheOneBefore() {
    QTemporaryDir dir;
    const std::string fileA = dir.filePath(QStringLiteral("a.ini")).toStdString();
    const std::string fileB = dir.filePath(QStringLiteral("b.ini")).toStdString();
    std::ofstream(fileA) << LoggerA;
    std::ofstream(fileB) << LoggerB;
    const QString registerPath = dir.filePath(QStringLiteral("register.sqlite"));
    // Points the register at a SQLite file in the temporary folder, so the test can open the same
    // store through the address built next.
    saveRegisterSetting({true, registerPath, false});
    const RegisterAddress address{RegisterEngine::Sqlite, registerPath.toStdString(), "register"};
    // Opens the register anew on each call and parses the setup text of the last listed version.
    // It gives an empty object while the logger has no kept version, which the timed waits below
    // treat as not kept yet.
    auto keptVersion = [&](const std::string& identity) {
        auto fleet = FleetRegister::open(address);
        const auto versions = fleet->versions(identity);
        return versions.empty() ? nlohmann::json::object()
                                : nlohmann::json::parse(fleet->version(identity, versions.back().number)->setupText);
    };

    WindowRun run(home_->flags, fileA);
    QVERIFY2(run.read(2), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    // An empty string from valueNotOfA is what both the saved file and the kept version of logger
    // A must give.
    QCOMPARE(QString::fromStdString(valueNotOfA(savedSetup(run, dir.filePath(QStringLiteral("a.json"))))), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!keptVersion(IdentityA).empty(), 5000);
    QCOMPARE(QString::fromStdString(valueNotOfA(keptVersion(IdentityA))), QString());

    // Swaps the simulated logger for B in the middle of the run. The window is not restarted, so
    // it must notice the new logger through its own polling.
    QVERIFY2(run.sim.control("load " + fileB), run.sim.error().c_str());
    // The read of B is shown once the register keeps it.
    QTRY_VERIFY_WITH_TIMEOUT(!keptVersion(IdentityB).empty(), 30000);
    // Waiting for the status after B is kept makes sure the window has finished showing B before
    // its pages are counted and its setup saved.
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    QCOMPARE(run.sheet()->count(), 2);
    QCOMPARE(QString::fromStdString(valueOfA(keptVersion(IdentityB))), QString());
    const nlohmann::json savedB = savedSetup(run, dir.filePath(QStringLiteral("b.json")));
    // The first record's identity in B's saved file must be B's own, so the save describes the
    // logger now at the head.
    QCOMPARE(QString::fromStdString(savedB.value("records", nlohmann::json::array()).at(0).value("loggerIdText", "")),
             QString::fromLatin1(IdentityB));
    QCOMPARE(QString::fromStdString(valueOfA(savedB)), QString());

    // B's alarm dialog shows no alarm number, and arming the alarm asks for one.
    QTabBar* tabs = run.sheet()->tabBar();
    // Selects the first page, where the pulse alarm button is looked for.
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    auto* opener = run.sheet()->currentWidget()->findChild<QPushButton*>(QStringLiteral("pulseAlarm"));
    QVERIFY(opener && opener->isVisible());
    // Starts as a text the dialog never shows, so the empty-text check fails if the handler never
    // ran.
    QString numberShown = QStringLiteral("not shown");
    MessageBoxAnswerer warnings;
    const DialogAnswerer<AlarmDialog> dialog([&](AlarmDialog& shown) {
        numberShown = shown.findChild<QLineEdit*>(QStringLiteral("alarmNumber"))->text();
        auto* on = shown.findChild<QCheckBox*>(QStringLiteral("alarmOn"));
        // Ticks the alarm only when it is not already ticked, so it ends armed either way.
        if (!on->isChecked()) QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, QPoint(6, on->height() / 2));
        // Arms the answer just before OK, so the box that OK raises is answered No and counted.
        warnings.add({QMessageBox::No});
        QTest::mouseClick(shown.findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    QTest::mouseClick(opener, Qt::LeftButton);
    QVERIFY(dialog.waitClosed());
    QCOMPARE(numberShown, QString());
    QCOMPARE(warnings.asked().size(), qsizetype(1));
    QVERIFY2(warnings.asked().at(0).startsWith(QStringLiteral("WARNING 401")), qPrintable(warnings.asked().at(0)));
}

QTEST_MAIN(SeveralLoggersWindowTest)
#include "several_loggers_window_test.moc"
