// The fleet register in the window against the simulated logger: reads and
// sends are kept as versions, History... lists them and loads an older one
// through Load Setup and the review, Send Command puts it back on the logger,
// the intended-setup status follows the register, and a register that cannot
// be used is told once while the work on the logger goes on.
#include "dialog_answerer.h"
#include "fleet_views.h"
#include "history_dialog.h"
#include "message_box_answerer.h"
#include "property_sheet1.h"
#include "register_setting_dialog.h"
#include "review_dialog.h"
#include "setup_file.h"
#include "setup_file_actions.h"
#include "stored_setup.h"
#include "window_register.h"
#include "window_run.h"
#include "window_test_home.h"

#include <nlohmann/json.hpp>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <fstream>
#include <functional>

namespace {

QString registerPath(const QTemporaryDir& dir) { return dir.filePath(QStringLiteral("register.sqlite")); }

}  // namespace

class RegisterWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void anOlderVersionIsLoadedReviewedAndSentBack();
    void theStatusSaysHowTheLoggerStandsAgainstItsIntendedSetup();
    void aSendTheLinkCutIsKeptWithWhatTheLoggerAcknowledged();
    void aRegisterThatCannotBeOpenedIsToldOnceAndTheReadGoesOn();
    void theSettingKeepsNoPasswordAndRefusesOneNotAccepted();

private:
    void waitForRead(WindowRun& run);
    void sendAndWaitForReadBack(WindowRun& run);

    std::unique_ptr<WindowTestHome> home_;
};

void RegisterWindowTest::init() { home_ = std::make_unique<WindowTestHome>(); }

void RegisterWindowTest::cleanup() { home_.reset(); }

void RegisterWindowTest::waitForRead(WindowRun& run) {
    QVERIFY2(run.read(1), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
}

void RegisterWindowTest::sendAndWaitForReadBack(WindowRun& run) {
    auto* send = run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"));
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled(), 10000);
    send->click();
    QTRY_VERIFY_WITH_TIMEOUT(!send->isEnabled(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(send->isEnabled() && run.window.setupFiles().reviewOfChanges().empty(), 30000);
}

void RegisterWindowTest::anOlderVersionIsLoadedReviewedAndSentBack() {
    QTemporaryDir dir;
    saveRegisterSetting({true, registerPath(dir), false});
    WindowRun run(home_->flags, "single_channel.ini");
    waitForRead(run);
    const std::string asFirstRead = run.sim.storedSetup();
    QVERIFY2(!asFirstRead.empty(), run.sim.error().c_str());

    // A changed value goes to the logger through a loaded file.
    const QString path = dir.filePath(QStringLiteral("changed.json"));
    QVERIFY(run.window.setupFiles().saveSetupTo(path));
    {
        std::ifstream in(path.toStdString());
        nlohmann::json setup = nlohmann::json::parse(in);
        QCOMPARE(setup["records"][0]["settings"]["pulseValue"].get<std::string>(), std::string("1.000"));
        setup["records"][0]["settings"]["pulseValue"] = "2.500";
        std::ofstream(path.toStdString()) << setup.dump(2);
    }
    {
        MessageBoxAnswerer answers({QMessageBox::Close});
        QVERIFY(run.window.setupFiles().loadSetupFrom(path));
    }
    sendAndWaitForReadBack(run);
    QVERIFY(run.sim.storedSetup() != asFirstRead);

    // History lists the read and the send, newest first, with what changed.
    QStringList listed, fromShown, reviewed;
    MessageBoxAnswerer loaded({"Review Changes..."});
    DialogAnswerer<ReviewDialog> review([&](ReviewDialog& dialog) { reviewed = dialog.shownLines(); });
    DialogAnswerer<HistoryDialog> history([&](HistoryDialog& dialog) {
        listed = dialog.listedVersions();
        dialog.selectVersion(1);
        dialog.compareWith(HistoryDialog::Compare::ShownSetup);
        fromShown = dialog.shownDifferences();
        dialog.findChild<QPushButton*>(QStringLiteral("loadThisVersion"))->click();
    });
    run.window.findChild<QPushButton*>(QStringLiteral("historyButton"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!reviewed.isEmpty(), 10000);
    QCOMPARE(listed, (QStringList{QStringLiteral("2\tsent, 3 of 3 acknowledged, read back\tch0.pulseValue: 1.000 -> 2.500"),
                                  QStringLiteral("1\tread\tfirst version")}));
    QCOMPARE(fromShown, QStringList{QStringLiteral("ch0.pulseValue: 2.500 -> 1.000")});
    QVERIFY(loaded.waitAllAnswered());
    QCOMPARE(loaded.asked(), QStringList{QStringLiteral("The file changed 1 value on the pages.")});
    // A new pulse value goes with the meter total it scales.
    QCOMPARE(reviewed, (QStringList{QStringLiteral("Channel 1"), QStringLiteral("Value per pulse: 2.500 -> 1.000"),
                                    QStringLiteral("Meter total: sent again as it is")}));

    // Nothing went to the logger until Send Command; then it holds version 1 again.
    const std::string beforeSend = run.sim.storedSetup();
    QVERIFY(beforeSend != asFirstRead);
    sendAndWaitForReadBack(run);
    // The sample logger holds its divisor as a table entry; the value sent
    // back is the same divisor written as a custom one (line 1 byte 6 bit 4,
    // line 2 bytes 2..5). Nothing else stored differs from the first read,
    // and the read after the send decodes to version 1's values.
    const std::vector<stored_setup::Place> divisor{{0, 1, 6, 6, 0x10}, {0, 2, 2, 5}};
    const std::string changed = stored_setup::changesOutside(asFirstRead, run.sim.storedSetup(), divisor);
    QVERIFY2(changed.empty(), changed.c_str());

    auto fleet = FleetRegister::open({RegisterEngine::Sqlite, registerPath(dir).toStdString(), {}});
    const auto versions = fleet->versions("NW0001");
    QCOMPARE(versions.size(), std::size_t(3));
    QCOMPARE(versions.back().kind, VersionKind::Send);
    QCOMPARE(versionChanges(fleet->version("NW0001", 1)->setupText, fleet->version("NW0001", 3)->setupText),
             std::vector<std::string>{});
}

void RegisterWindowTest::theStatusSaysHowTheLoggerStandsAgainstItsIntendedSetup() {
    QTemporaryDir dir;
    saveRegisterSetting({true, registerPath(dir), false});
    WindowRun run(home_->flags, "single_channel.ini");
    waitForRead(run);
    auto* status = run.window.findChild<QLabel*>(QStringLiteral("intendedStatus"));
    QCOMPARE(status->text(), QStringLiteral("NW0001 has no intended setup"));

    {
        auto fleet = FleetRegister::open({RegisterEngine::Sqlite, registerPath(dir).toStdString(), {}});
        nlohmann::json setup = nlohmann::json::parse(fleet->version("NW0001", 1)->setupText);
        setup["records"][0]["settings"]["pulseValue"] = "2.500";
        const std::string text = setup.dump(2);
        fleet->intend("NW0001", intendedSetup(*parseSetupFile(text).file, text));
    }
    run.window.findChild<QPushButton*>(QStringLiteral("refreshButton"))->click();
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("NW0001 differs from its intended setup in 1 value"), 30000);
    QCOMPARE(status->toolTip(), QStringLiteral("ch0.pulseValue: 1.000 -> 2.500"));

    // The intended setup is loaded as a file would be, and sent with Send Command.
    QStringList againstIntended;
    MessageBoxAnswerer loaded({QMessageBox::Close});
    DialogAnswerer<HistoryDialog> history([&](HistoryDialog& dialog) {
        dialog.compareWith(HistoryDialog::Compare::IntendedSetup);
        againstIntended = dialog.shownDifferences();
        dialog.findChild<QPushButton*>(QStringLiteral("loadIntendedSetup"))->click();
    });
    run.window.findChild<QPushButton*>(QStringLiteral("historyButton"))->click();
    QVERIFY(loaded.waitAllAnswered());
    QCOMPARE(againstIntended, QStringList{QStringLiteral("ch0.pulseValue: 1.000 -> 2.500")});
    QCOMPARE(run.window.setupFiles().reviewOfChanges().size(), std::size_t(1));
    sendAndWaitForReadBack(run);
    QTRY_COMPARE_WITH_TIMEOUT(status->text(), QStringLiteral("NW0001 matches its intended setup"), 10000);
}

// No read follows a send the link cut: the send is kept when the window
// reports the break, not left waiting for a read that may never come.
void RegisterWindowTest::aSendTheLinkCutIsKeptWithWhatTheLoggerAcknowledged() {
    QTemporaryDir dir;
    saveRegisterSetting({true, registerPath(dir), false});
    WindowRun run(home_->flags, "multi_3ch_all_blocks.ini", {SimProcess::FastLineBaud, 0});
    QVERIFY2(run.read(3), run.sim.error().c_str());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 10000);
    QVERIFY2(run.sim.control("close-after-sets 2"), run.sim.error().c_str());  // the host number's pair
    QCOMPARE(run.setValues({{"hostNumber", "01632960001"}, {"ch0.pulseDelay", "7"}}), std::string());
    MessageBoxAnswerer report({QMessageBox::Ok});
    run.window.findChild<QPushButton*>(QStringLiteral("sendCommandButton"))->click();
    QVERIFY(report.waitAllAnswered());
    const QString told = report.asked().value(0);
    // The command after the cut may have gone out unanswered: not confirmed.
    QVERIFY2(told.contains(QRegularExpression(QStringLiteral("(not sent|not confirmed): +ch0\\.pulseDelay=7"))),
             qPrintable(told));
    const QRegularExpression countsTold(QStringLiteral("after (\\d+) of (\\d+) commands"));
    const QRegularExpressionMatch counts = countsTold.match(told);
    QVERIFY2(counts.hasMatch(), qPrintable(told));

    // Kept with the counts the user was told: the commands the link sent,
    // its own selection back to the record included, and those acknowledged.
    auto fleet = FleetRegister::open({RegisterEngine::Sqlite, registerPath(dir).toStdString(), {}});
    QTRY_COMPARE_WITH_TIMEOUT(fleet->versions("NW0010").size(), std::size_t(2), 5000);
    const auto sent = fleet->version("NW0010", 2);
    QVERIFY(sent);
    QCOMPARE(sent->summary.kind, VersionKind::Send);
    QVERIFY(!sent->summary.readBack);
    QCOMPARE(sent->summary.commandsAcknowledged, counts.captured(1).toInt());
    QCOMPARE(sent->summary.commandsSent, counts.captured(2).toInt());
    QCOMPARE(sent->commands.size(), std::size_t(sent->summary.commandsSent));
    QVERIFY(sent->summary.commandsAcknowledged <= sent->summary.commandsSent);
    // The host number's pair went through before the cut, the pulse delay
    // did not; the logger received the acknowledged commands in that order.
    const std::vector<std::string> acknowledged(sent->commands.begin(),
                                                sent->commands.begin() + sent->summary.commandsAcknowledged);
    const auto setting = [](const std::string& c) { return c.rfind("C04", 0) == 0 && c.compare(3, 2, "10") != 0; };
    QCOMPARE(std::count_if(acknowledged.begin(), acknowledged.end(), setting), std::ptrdiff_t(2));
    const auto received = run.sim.commands();
    QVERIFY(std::search(received.begin(), received.end(), acknowledged.begin(), acknowledged.end()) != received.end());
}

void RegisterWindowTest::aRegisterThatCannotBeOpenedIsToldOnceAndTheReadGoesOn() {
    QTemporaryDir dir;
    std::ofstream(registerPath(dir).toStdString()) << std::string(8192, 'x');
    saveRegisterSetting({true, registerPath(dir), false});
    // One box, and a second would find no answer left and fail the test.
    MessageBoxAnswerer answers({QMessageBox::Ok});
    WindowRun run(home_->flags, "single_channel.ini");
    QVERIFY2(run.read(1), run.sim.error().c_str());
    QVERIFY(answers.waitAllAnswered());
    const QStringList told = answers.asked();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told[0].startsWith(QStringLiteral("register ") + registerPath(dir) + QStringLiteral(": ")),
             qPrintable(told[0]));
    QVERIFY(!told[0].contains(QLatin1Char('\n')));
    auto* status = run.window.findChild<QLabel*>(QStringLiteral("intendedStatus"));
    QCOMPARE(status->text(), QStringLiteral("No register in use"));

    // The next read goes on without the register and without a second message.
    auto* refresh = run.window.findChild<QPushButton*>(QStringLiteral("refreshButton"));
    QTRY_VERIFY_WITH_TIMEOUT(refresh->isEnabled(), 10000);
    const std::size_t reads = run.sim.commands().size();
    refresh->click();
    QTRY_VERIFY_WITH_TIMEOUT(run.sim.commands().size() > reads + 10, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(run.window.statusText(), QStringLiteral("Comms established."), 30000);
    QCOMPARE(answers.asked().size(), 1);
    QCOMPARE(run.sheet()->count(), 1);
}

void RegisterWindowTest::theSettingKeepsNoPasswordAndRefusesOneNotAccepted() {
    // Each form libpq takes a password from, and the address kept without it.
    const std::pair<QString, QString> forms[] = {
        {QStringLiteral("postgresql://fleet:s3cret@db.example/loggers?sslmode=require"),
         QStringLiteral("user='fleet' dbname='loggers' host='db.example' sslmode='require'")},
        {QStringLiteral("postgresql://fleet@db.example/loggers?pass%77ord=s3cret"),
         QStringLiteral("user='fleet' dbname='loggers' host='db.example'")},
        {QStringLiteral("host=db.example dbname=loggers password=s3cret"),
         QStringLiteral("dbname='loggers' host='db.example'")},
    };
    for (const auto& [withPassword, kept] : forms) {
        RegisterSettingDialog dialog({true, withPassword, false});
        dialog.show();
        // Shown only while it is edited.
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("registerAddress"))->echoMode(),
                 QLineEdit::PasswordEchoOnEdit);
        dialog.accept();
        QVERIFY(dialog.isVisible());
        QVERIFY2(dialog.problem().contains(QStringLiteral("PGPASSFILE")), qPrintable(dialog.problem()));
        QVERIFY(!dialog.problem().contains(QStringLiteral("s3cret")));

        dialog.findChild<QCheckBox*>(QStringLiteral("acceptInlinePassword"))->setChecked(true);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        saveRegisterSetting(dialog.setting());
        QFile stored(registerSettingsPath());
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray text = stored.readAll();
        QVERIFY2(!text.contains("s3cret"), text.constData());
        QCOMPARE(loadRegisterSetting().address, kept);

        // A setting file edited by hand to hold one does not bring it back.
        QSettings edited(registerSettingsPath(), QSettings::IniFormat);
        edited.setValue(QStringLiteral("register/address"), withPassword);
        edited.sync();
        QCOMPARE(loadRegisterSetting().address, kept);
    }
}

QTEST_MAIN(RegisterWindowTest)
#include "register_window_test.moc"
