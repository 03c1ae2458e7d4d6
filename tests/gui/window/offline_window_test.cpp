// The main window over the SMS and archive threads with real record files: the
// answer to the pending setup question decides the caption, the Send Command
// text, Refresh and the page locks, and what the button press does to the
// files; archive mode shows the logger-wide values and opens the dial-back
// dialog.
#include "activity_filter.h"
#include "app_flags.h"
#include "clock.h"
#include "debug_window.h"
#include "dial_back_opener.h"
#include "dialog_answerer.h"
#include "link_state.h"
#include "logger_config_dlg.h"
#include "message_box_answerer.h"
#include "qt_link_host.h"
#include "session.h"
#include "sms_test_support.h"
#include "window_run.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

const QString Caption = QStringLiteral("Logger Configuration V3.00M");
const QString ViewPending = QStringLiteral("View Pending Setup");
const QString ViewCurrent = QStringLiteral("View Current Setup");

// A record file logger "NW0001" with firmware 0x366, pending setup 7 or none.
std::vector<std::uint8_t> recordWith(bool pending) {
    auto bytes = singleChannelRecord(pending ? 0x01 : 0x20, 7);
    bytes[188 + 12 * 7 + 9] = 0x03;
    bytes[188 + 12 * 7 + 10] = 0x66;
    return bytes;
}

std::uint16_t markedNumber(const std::vector<std::uint8_t>& record) {
    return record.size() == 380 && record[162] == 0x01 ? std::uint16_t(record[163] | record[164] << 8) : 0;
}

// One run of the window over a real SMS or archive thread, torn down in order.
// The thread's pauses between steps are short: no test here is about them.
struct OfflineWindow {
    OfflineWindow(AppFlags& flags, const CommandLine& commandLine) : window(flags) {
        window.setDialBackOpener(openDialBack);
        session = std::make_unique<Session>(commandLine, window.host(), window.debugWindow(), clock);
    }
    ~OfflineWindow() {
        window.close();
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 15000);
        session.reset();
    }
    bool start() {
        if (session->start() != Session::StartResult::Started) return false;
        window.attachSession(*session);
        window.show();
        return true;
    }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(QLatin1String(name)); }
    QWidget* pageField(const char* name) {
        QWidget* page = window.findChild<QWidget*>(QStringLiteral("channelPage0"));
        return page ? page->findChild<QWidget*>(QLatin1String(name)) : nullptr;
    }

    SystemClock clock{WindowRun::ShortPauses};
    CLoggerConfigDlg window;
    std::unique_ptr<Session> session;
};

}  // namespace

class OfflineWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pendingQuestionDecidesTheWindowAndTheButton_data();
    void pendingQuestionDecidesTheWindowAndTheButton();
    void archiveShowsTheLoggerWideValuesAndOpensDialBack();
    void aRecordFileThatCannotBeReadIsReported();
    void anArchiveSaveThatFailsKeepsTheEdits();
    void smsEditsStayWhenNothingIsWritten_data();
    void smsEditsStayWhenNothingIsWritten();
    void aControllersRecordShowsTheControllerPage_data();
    void aControllersRecordShowsTheControllerPage();
    void aRecordOfChannel2IsShownAsChannel2();

private:
    struct ShownValues {
        QString firmware, interval, startDate;
    };
    void showValues(RunMode mode, const std::string& file, const QString& suffix, bool dialBack, ShownValues& shown);
    CommandLine commandLineFor(RunMode mode, const std::string& file) const;

    AppFlags flags_;
    std::unique_ptr<ActivityFilter> activity_;
    std::unique_ptr<SmsFolders> folders_;
};

void OfflineWindowTest::init() {
    flags_ = AppFlags{};
    activity_ = std::make_unique<ActivityFilter>(flags_);
    qApp->installEventFilter(activity_.get());
    folders_ = std::make_unique<SmsFolders>();
}

CommandLine OfflineWindowTest::commandLineFor(RunMode mode, const std::string& file) const {
    CommandLine commandLine;
    commandLine.mode = mode;
    commandLine.filePath = file;
    commandLine.execDir = folders_->prog;
    commandLine.dataDir = folders_->data;
    return commandLine;
}

void OfflineWindowTest::cleanup() {
    activity_.reset();
    folders_.reset();
}

void OfflineWindowTest::pendingQuestionDecidesTheWindowAndTheButton_data() {
    QTest::addColumn<bool>("pendingOnDisk");
    QTest::addColumn<bool>("minusN");
    QTest::addColumn<QString>("viewAnswer");  // empty: no question expected
    QTest::addColumn<bool>("viewsPending");
    QTest::newRow("answered pending") << true << false << ViewPending << true;
    QTest::newRow("answered current") << true << false << ViewCurrent << false;
    QTest::newRow("-N, answered pending") << true << true << ViewPending << true;
    QTest::newRow("-N, answered current") << true << true << ViewCurrent << false;
    QTest::newRow("-N, no pending setup") << false << true << QString() << false;
}

void OfflineWindowTest::pendingQuestionDecidesTheWindowAndTheButton() {
    QFETCH(bool, pendingOnDisk);
    QFETCH(bool, minusN);
    QFETCH(QString, viewAnswer);
    QFETCH(bool, viewsPending);
    writeFileBytes(folders_->recordPath, recordWith(pendingOnDisk));
    writeFileText(folders_->delay + "/00000.cmd", "another logger's");
    if (pendingOnDisk) {
        writeFileText(folders_->delay + "/00007.cmd", "old command");
        writeFileText(folders_->receipt + "/00007.snd", "old report");
        writeFileBytes(folders_->data + "/00007.fms", recordWith(false));
    }
    CommandLine commandLine = commandLineFor(RunMode::Sms, folders_->recordPath);
    commandLine.pendingView = minusN;

    MessageBoxAnswerer answerer;
    if (!viewAnswer.isEmpty()) answerer.add({viewAnswer});
    OfflineWindow run(flags_, commandLine);
    QVERIFY(run.start());
    const QString shownCaption = Caption + (viewsPending ? " (SMS_Pending)" : " (SMS_Current)");
    QTRY_COMPARE_WITH_TIMEOUT(run.window.windowTitle(), shownCaption, 10000);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.asked().size(), viewAnswer.isEmpty() ? 0 : 1);
    // The question says what it asks, not only on its buttons.
    if (!viewAnswer.isEmpty()) QVERIFY2(answerer.asked().first().contains("pending setup"), qPrintable(answerer.asked().first()));
    QCOMPARE(run.button("sendCommandButton")->text(), viewsPending ? "Delete Pending" : "Create Pending");
    QCOMPARE(run.button("refreshButton")->isVisible(), !viewsPending);
    QVERIFY(run.pageField("location"));
    QCOMPARE(run.pageField("location")->isEnabled(), !viewsPending);
    QCOMPARE(run.session->pendingView(), viewsPending);

    if (viewsPending) {
        // Asked first; then the thread announces the delete and the reload
        // finds no pending setup.
        answerer.add({"Yes", "OK"});
    } else if (pendingOnDisk) {
        // Overwrite the pending setup, then view the current setup again.
        answerer.add({"Yes", ViewCurrent});
    } else {
        answerer.add({ViewCurrent});
    }
    run.button("sendCommandButton")->click();
    QVERIFY(answerer.waitAllAnswered());
    QTRY_COMPARE_WITH_TIMEOUT(run.window.windowTitle(), Caption + " (SMS_Current)", 10000);
    QTRY_VERIFY_WITH_TIMEOUT(run.button("sendCommandButton")->isEnabled(), 10000);
    QCOMPARE(run.button("sendCommandButton")->text(), QStringLiteral("Create Pending"));
    QVERIFY(run.pageField("location")->isEnabled());

    const auto record = readFileBytes(folders_->recordPath);
    QCOMPARE(readFileText(folders_->delay + "/00000.cmd"), std::string("another logger's"));
    if (viewsPending) {
        QCOMPARE(markedNumber(record), std::uint16_t(0));
        QCOMPARE(record, recordWith(false));
        QCOMPARE(directoryNames(folders_->delay), std::vector<std::string>{"00000.cmd"});
        QVERIFY(directoryNames(folders_->receipt).empty());
        QVERIFY(directoryNames(folders_->data).empty());
    } else {
        const unsigned number = pendingOnDisk ? 7 : 2;
        const std::string name = pendingOnDisk ? "00007" : "00002";
        QCOMPARE(markedNumber(record), std::uint16_t(number));
        const std::string command = readFileText(folders_->delay + "/" + name + ".cmd");
        QCOMPARE(command.substr(0, 4 + Telephone.size() + 2 + 6), "0\r\n+" + Telephone + "\r\n30" + name.substr(1));
        QVERIFY(readFileText(folders_->receipt + "/" + name + ".snd") != "old report");
        QCOMPARE(readFileBytes(folders_->data + "/" + name + ".fms").size(), std::size_t(380));
    }
}

// Shows a run's file and notes the logger-wide values the window shows; with
// `dialBack`, also opens and closes the call-back dialog.
void OfflineWindowTest::showValues(RunMode mode, const std::string& file, const QString& suffix, bool dialBack,
                                   ShownValues& shown) {
    CommandLine commandLine = commandLineFor(mode, file);
    OfflineWindow run(flags_, commandLine);
    QVERIFY(run.start());
    // The caption is set at the start already; the logging page comes with the load.
    QTRY_VERIFY_WITH_TIMEOUT(run.window.findChild<QComboBox*>(QStringLiteral("loggingInterval")), 10000);
    QCOMPARE(run.window.windowTitle(), Caption + suffix);
    shown.firmware = run.window.findChild<QLabel*>(QStringLiteral("firmwareLabel"))->text();
    shown.interval = run.window.findChild<QComboBox*>(QStringLiteral("loggingInterval"))->currentText();
    shown.startDate = run.window.findChild<QDateEdit*>(QStringLiteral("startDate"))->text();
    if (!dialBack) return;
    auto* callBack = run.window.findChild<QPushButton*>(QStringLiteral("callBack"));
    QVERIFY(callBack && callBack->isVisible());
    DialogAnswerer<QDialog> answer([](QDialog&) {});
    callBack->click();
    QVERIFY(answer.answered());
}

// The same bytes as an SMS record and as an archive show the same logger-wide
// values; archive mode offers the call-back button and its dialog opens.
void OfflineWindowTest::archiveShowsTheLoggerWideValuesAndOpensDialBack() {
    writeFileBytes(folders_->recordPath, recordWith(false));
    const std::string archive = folders_->root.path() + "/LOG.DAT";
    writeFileBytes(archive, recordWith(false));
    ShownValues sms, archived;
    showValues(RunMode::Sms, folders_->recordPath, " (SMS_Current)", false, sms);
    if (QTest::currentTestFailed()) return;
    showValues(RunMode::Archive, archive, " (Archive)", true, archived);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(sms.firmware, QStringLiteral("Firmware: V3.66"));
    QCOMPARE(archived.firmware, sms.firmware);
    QVERIFY(!sms.interval.isEmpty());
    QCOMPARE(archived.interval, sms.interval);
    QCOMPARE(archived.startDate, sms.startDate);
    QCOMPARE(sms.startDate, QStringLiteral("01/11/2004"));
}

void OfflineWindowTest::aRecordFileThatCannotBeReadIsReported() {
    writeFileBytes(folders_->recordPath, std::vector<std::uint8_t>(100, 0x20));
    CommandLine commandLine = commandLineFor(RunMode::Sms, folders_->recordPath);
    MessageBoxAnswerer answerer;
    answerer.add({"OK"});
    OfflineWindow run(flags_, commandLine);
    QVERIFY(run.start());
    QVERIFY(answerer.waitAllAnswered());
    QCOMPARE(answerer.asked().value(0),
             QString::fromStdString("Could not read " + folders_->recordPath + ": the file has 100 bytes; a record file has exactly 380"));
    QCOMPARE(readFileBytes(folders_->recordPath), std::vector<std::uint8_t>(100, 0x20));
}

// No viewer program in the program directory: Save Settings says it could not
// start it, and the edit stays shown and can be saved again.
void OfflineWindowTest::anArchiveSaveThatFailsKeepsTheEdits() {
    const std::string archive = folders_->root.path() + "/LOG.DAT";
    writeFileBytes(archive, recordWith(false));
    // Outlives the window: closing with the edits still unsent asks.
    MessageBoxAnswerer answerer;
    OfflineWindow run(flags_, commandLineFor(RunMode::Archive, archive));
    QVERIFY(run.start());
    QTRY_VERIFY_WITH_TIMEOUT(run.pageField("location") && run.button("sendCommandButton")->isEnabled(), 10000);
    auto* location = qobject_cast<QLineEdit*>(run.pageField("location"));
    QVERIFY(location && location->isEnabled());
    location->setFocus();
    location->selectAll();
    QTest::keyClicks(location, QStringLiteral("Quarry Lane"));
    QTest::keyClick(location, Qt::Key_Return);

    answerer.add({"OK"});
    run.button("sendCommandButton")->click();
    QVERIFY(answerer.waitAllAnswered());
    QVERIFY2(answerer.asked().value(0).contains(QStringLiteral("Your changes are kept")), qPrintable(answerer.asked().value(0)));
    QTRY_VERIFY_WITH_TIMEOUT(run.button("sendCommandButton")->isEnabled(), 10000);
    QCOMPARE(qobject_cast<QLineEdit*>(run.pageField("location"))->text(), QStringLiteral("Quarry Lane"));
    QCOMPARE(readFileBytes(archive), recordWith(false));
    answerer.add({"Yes"});
}

void OfflineWindowTest::smsEditsStayWhenNothingIsWritten_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("pendingOnDisk");
    QTest::addColumn<bool>("receiptMissing");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("told");  // the start of the last box's text
    QTest::newRow("overwrite declined") << "sendCommandButton" << true << false << QStringList{"No", "OK"}
                                        << "Nothing was written: the pending setup stays as it was.";
    QTest::newRow("receipt directory missing") << "sendCommandButton" << false << true << QStringList{"OK"}
                                               << "Could not write ";
    QTest::newRow("refresh declined") << "refreshButton" << true << false << QStringList{"No"}
                                      << "Your changes have not been sent to the logger yet.";
}

// An edit in SMS mode survives a step that writes nothing: the record file is
// not loaded again (which would drop the edit and ask again which setup to
// view), the user is told, and Create Pending can be pressed again.
void OfflineWindowTest::smsEditsStayWhenNothingIsWritten() {
    QFETCH(QString, button);
    QFETCH(bool, pendingOnDisk);
    QFETCH(bool, receiptMissing);
    QFETCH(QStringList, answers);
    QFETCH(QString, told);
    writeFileBytes(folders_->recordPath, recordWith(pendingOnDisk));
    if (pendingOnDisk) writeFileText(folders_->delay + "/00007.cmd", "old command");
    // Outlives the window: a box that comes unasked fails the test, and
    // closing with the edit still unsent asks.
    MessageBoxAnswerer answerer;
    if (pendingOnDisk) answerer.add({ViewCurrent});
    OfflineWindow run(flags_, commandLineFor(RunMode::Sms, folders_->recordPath));
    QVERIFY(run.start());
    QTRY_VERIFY_WITH_TIMEOUT(run.pageField("location") && run.button("sendCommandButton")->isEnabled(), 10000);
    auto* location = qobject_cast<QLineEdit*>(run.pageField("location"));
    location->setFocus();
    location->selectAll();
    QTest::keyClicks(location, QStringLiteral("Quarry Lane"));
    QTest::keyClick(location, Qt::Key_Return);
    if (receiptMissing) std::filesystem::remove_all(folders_->receipt);
    const auto recordBefore = readFileBytes(folders_->recordPath);
    const auto delayBefore = directoryNames(folders_->delay);

    for (const QString& answer : answers) answerer.add({answer});
    QSignalSpy states(&run.window.host(), &QtLinkHost::linkState);
    run.button(qPrintable(button))->click();
    QVERIFY(answerer.waitAllAnswered());
    QVERIFY2(answerer.asked().constLast().startsWith(told), qPrintable(answerer.asked().constLast()));
    QTRY_VERIFY_WITH_TIMEOUT(run.button("sendCommandButton")->isEnabled(), 10000);
    // The thread waits again for a few steps: a load would have come first.
    const auto waitSteps = [&states] {
        return std::count_if(states.begin(), states.end(), [](const QList<QVariant>& s) { return s.at(0).toInt() == SmsWait; });
    };
    const auto waitsBefore = waitSteps();
    QTRY_VERIFY_WITH_TIMEOUT(waitSteps() >= waitsBefore + 3, 10000);
    for (const QList<QVariant>& state : states) QVERIFY(state.at(0).toInt() != SmsLoad);
    QCOMPARE(run.window.windowTitle(), Caption + " (SMS_Current)");
    QCOMPARE(qobject_cast<QLineEdit*>(run.pageField("location"))->text(), QStringLiteral("Quarry Lane"));
    QCOMPARE(readFileBytes(folders_->recordPath), recordBefore);
    QCOMPARE(directoryNames(folders_->delay), delayBefore);
    answerer.add({"Yes"});
}

void OfflineWindowTest::aControllersRecordShowsTheControllerPage_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("sms") << int(RunMode::Sms);
    QTest::newRow("archive") << int(RunMode::Archive);
}

// The controller page shows the record's controller values, locked as every
// control is in these modes, with the profile list beside it; no channel page
// shows the same bytes as a channel's.
void OfflineWindowTest::aControllersRecordShowsTheControllerPage() {
    QFETCH(int, mode);
    writeFileBytes(folders_->recordPath, controllerRecord(recordWith(false)));
    CommandLine commandLine = commandLineFor(RunMode(mode), folders_->recordPath);
    OfflineWindow run(flags_, commandLine);
    QVERIFY(run.start());
    QTRY_VERIFY_WITH_TIMEOUT(run.window.findChild<QWidget*>(QStringLiteral("controllerPage")), 10000);
    auto* page = run.window.findChild<QWidget*>(QStringLiteral("controllerPage"));
    QVERIFY(!run.window.findChild<QWidget*>(QStringLiteral("channelPage0")));
    auto* controlOn = page->findChild<QPushButton*>(QStringLiteral("1601"));
    auto* flowAveraging = page->findChild<QLineEdit*>(QStringLiteral("1605"));
    QVERIFY(controlOn && flowAveraging);
    QVERIFY(controlOn->isChecked());
    QCOMPARE(flowAveraging->text(), QStringLiteral("02:30"));
    QVERIFY(!controlOn->isEnabled());
    QVERIFY(!flowAveraging->isEnabled());
    auto* profiles = run.window.findChild<QWidget*>(QStringLiteral("profileList"));
    QVERIFY(profiles && profiles->isVisible());
    QCOMPARE(readFileBytes(folders_->recordPath), controllerRecord(recordWith(false)));
}

// A record file of a two-channel logger set to its second channel: the page
// is that channel's, so it offers the second channel's quadrature type.
void OfflineWindowTest::aRecordOfChannel2IsShownAsChannel2() {
    auto bytes = recordWith(false);
    const auto put = [&bytes](int line, int byte, std::initializer_list<std::uint8_t> values) {
        std::copy(values.begin(), values.end(), bytes.begin() + 188 + 12 * line + byte - 2);
    };
    put(4, 4, {23, 0x05});  // multi-channel family, two channels with pulse inputs
    put(2, 13, {0x01});
    put(2, 9, {1});  // set to channel 2
    writeFileBytes(folders_->recordPath, bytes);
    CommandLine commandLine = commandLineFor(RunMode::Sms, folders_->recordPath);
    OfflineWindow run(flags_, commandLine);
    QVERIFY(run.start());
    QTRY_VERIFY_WITH_TIMEOUT(run.pageField("pulseType"), 10000);
    auto* types = qobject_cast<QComboBox*>(run.pageField("pulseType"));
    QVERIFY(types);
    QStringList offered;
    for (int i = 0; i < types->count(); ++i) offered << types->itemText(i);
    QVERIFY2(offered.contains(QStringLiteral("Quad Rv.")), qPrintable(offered.join(", ")));
    QVERIFY2(!offered.contains(QStringLiteral("Quad Bi.")), qPrintable(offered.join(", ")));
}

QTEST_MAIN(OfflineWindowTest)
#include "offline_window_test.moc"
