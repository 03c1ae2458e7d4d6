/*
 * Checks the dial-back dialogs that edit a logger's call-in settings: which dialog opens for which
 * firmware, what it shows, how it warns, and which commands its OK leads to. `Logger` builds two
 * channel images with the same call-in lines and hands them over as a read would. Each test then
 * either opens a dialog through the program's `openDialBack` (`openAndUse`) or builds one directly
 * from `shown()`. It checks the result in the logger-wide values (`wide()`) and in the commands
 * that `sentCommands()` gets Send Command to queue. Message boxes are answered in order by
 * `MessageBoxAnswerer`, and dialogs opened by the code under test are driven by `DialogAnswerer`.
 */
#include "dial_back_dialog.h"
#include "dial_back_opener.h"
#include "dialog_answerer.h"
#include "handed_over.h"
#include "hub_records_dialog.h"
#include "image_builder.h"
#include "line_chart.h"
#include "message_box_answerer.h"
#include "send_command.h"
#include "simple_dial_back_dialog.h"
#include "time_edit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace test_image;

namespace {

using Commands = QStringList;

// With this flag the read trigger is 0 (interval), which `triggerShowsItsControls` confirms; flags
// 0x00 read as trigger 1 (time).
constexpr int IntervalTrigger = 0x20;  // line 9 byte 12: the logger calls at an interval
// ORed into the day byte: 0x3e | 0x80 = 0xbe, the "be" expected in the two-times commands, and
// with flags 0x00 the trigger reads as 2.
constexpr int TwoTimesDays = 0x80;     // line 8 byte 4: with the time trigger, call twice

// The call-in bytes that differ between the cases.
struct CallIn {
    // Bit 5 is the hub bit: 0x21 makes `hasHub` 1. The listen choice and, with a time trigger, the
    // random hours also end up in this byte of the commands.
    int randomByte = 0x01;  // 0x20: the logger has a hub
    int callFlags = IntervalTrigger;
    // 0x3e sets bits 1 to 5, which the dialogs show as "0111110" with Sunday first.
    int days = 0x3e;        // Monday to Friday
    int messages = 20;
};

// A logger read over the link whose call-in lines say: first call 08:30,
// Monday to Friday, host "0123456789", second call 17:45, random hours 1, data
// call, call-in on, 20 messages left;
// `CallIn` varies the trigger, the hub bit and the messages. Channel 0 is "AB1234" at "Reservoir",
// channel 1 "CD5678" at "Weir". The records reach the dialogs as the window's:
// handed over by the link thread and loaded by the program's one load.
struct Logger {
    // Holds the block and data that the dialogs and `sentCommands` read; `readAnotherLogger` hands
    // over into the same object.
    HandedOver read;

    // `r` aliases image 0. The shared call-in lines are written before image 0 is copied into
    // image 1, and the per-channel ID and location only after the copy, so both channels share the
    // call-in values but differ in ID and location.
    explicit Logger(int firmware, CallIn callIn = {}) {
        LoggerSetup& r = images[0];
        r = multiChannel(0x05, firmware);
        put(r, 0, 5, {3, 11, 4});  // the logger's clock date, 03/11/2004
        put(r, 8, 2, {0x1e, 8, callIn.days, '0', '1', '2', '3', '4', '5', '6', '7', '8'});
        put(r, 9, 2, {'9', 0, 0, 0, 0, 0, 0, 45, 17, callIn.randomByte, callIn.callFlags, callIn.messages});
        images[1] = r;
        // Shown as the ID "AB1234": the last two bytes appear as their hex digits.
        put(images[0], 1, 2, {'A', 'B', 0x12, 0x34});
        put(images[0], 10, 2, {'R', 'e', 's', 'e', 'r', 'v', 'o', 'i', 'r', 0});
        put(images[1], 1, 2, {'C', 'D', 0x56, 0x78});
        put(images[1], 10, 2, {'W', 'e', 'i', 'r', 0});
        put(images[1], 2, 9, {1});
        // Without accepted images no test can run, so a refusal ends the run at once.
        if (!read.handOver(images)) qFatal("test image refused");
    }
    // A read of another logger, with the same call-in values, replaces the shown one.
    void readAnotherLogger() {
        // Only channel 0's ID changes (to "ZZ9999"); the call-in lines stay as they were.
        put(images[0], 1, 2, {'Z', 'Z', 0x99, 0x99});
        if (!read.handOver(images)) qFatal("test image refused");
    }
    LinkBlock& block() { return read.block; }
    // The shown logger-wide values; what the link thread's memory-block reads
    // bring (counters, numbers, signal and hub records) is written here.
    LoggerWideSettings& wide() { return read.data.wide; }
    // Always the values of record 0, channel 0's page.
    DialBackShown shown(bool readOnly = false) { return dialBackShown(read.block, 0, readOnly); }
    // What the window's Send Command then queues, less the channel it leaves the logger on.
    Commands sentCommands() {
        // Sends from a copy of the block's records, so the block itself is not touched by the
        // send.
        OnlineRecords records;
        std::copy(read.block.records.begin(), read.block.records.end(), records.begin());
        NoQuestions prompts;
        // Every question is answered No. If the send is not queued, a single marker entry is
        // returned so that a compared list fails visibly.
        if (sendCommandsOnline(read.data, records, OnlineSend{}, prompts).outcome != SendOutcome::Queued)
            return {QStringLiteral("(not queued)")};
        Commands sent;
        // "C0410" commands, which choose a channel, are left out, so a list holds only the setup
        // commands.
        for (const auto& c : read.data.commands.commands())
            if (c.rfind("C0410", 0) != 0) sent << QString::fromStdString(c);
        return sent;
    }

private:
    HandedOver::Read images;
    struct NoQuestions : Prompter {
        // Each yes/no question during the send is answered No.
        bool askYesNo(const std::string&) override { return false; }
    };
};

// Controls are found by an object name equal to their numeric id. A missing one ends the run
// rather than leaving a null pointer for the test to use.
template <typename T>
T* control(QWidget& dialog, int id) {
    T* found = dialog.findChild<T*>(QString::number(id));
    if (!found) qFatal("control %d missing", id);
    return found;
}

// Expects the dialog to hold a `QDialogButtonBox` with an OK button.
void clickOk(QDialog& dialog) {
    QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Moves a drop-down list to an entry with the arrow keys, as a user does; each
// step is a choice.
void choose(QComboBox* list, int index) {
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
}

// The old text is selected and deleted and the new text typed key by key, so input rules apply as
// a user meets them, e.g. the 16-character limit and "12a4" kept as "124".
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The digits are typed from the start of the edit, e.g. "0615" for 06:15 and "2205" for 22:05.
void typeTime(CTimeEdit* edit, const QString& digits) {
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, digits);
}

// The logging page's dial-back button from the window's side on: the
// program's openDialBack on the logger's block, with `user` acting on the
// dialog it opens. A dialog `user` leaves open is cancelled, so a failed
// check never hangs the test. openDialBack's result: values were stored.
bool openAndUse(Logger& logger, const std::function<void(QDialog&)>& user, bool readOnly = false) {
    // The answerer is set up before `openDialBack`, so it is in place to act on the dialog that
    // the call opens.
    DialogAnswerer<QDialog> answer(user);
    const bool stored = openDialBack(nullptr, logger.block(), 0, readOnly);
    // A dialog that never opened counts as a failure: the result is false whatever `openDialBack`
    // returned.
    if (!answer.answered()) qWarning("no dial-back dialog opened");
    return stored && answer.answered();
}

// The call-in values a dialog may change, as one text for comparing.
QString callInValues(const LoggerWideSettings& w) {
    // The twelve fields are joined with '|' so that a failed comparison shows which value moved;
    // the days become one digit each.
    QString days;
    for (auto d : w.callInDays) days += QString::number(d);
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9|%10|%11|%12")
        .arg(QString::fromStdString(w.hostNumber))
        .arg(w.callType)
        .arg(w.fullSms)
        .arg(w.callInOn)
        .arg(w.routingNumber)
        .arg(w.trigger)
        .arg(QString::fromStdString(w.firstCallInTime))
        .arg(QString::fromStdString(w.secondCallInTime))
        .arg(QString::fromStdString(w.messagesLeft))
        .arg(w.randomHours)
        .arg(days)
        .arg(w.hubListen);
}

}  // namespace

class DialBackTest : public QObject {
    Q_OBJECT
private slots:
    void buttonOpensTheDialogOfTheFirmwareWithTheReadValues_data();
    void buttonOpensTheDialogOfTheFirmwareWithTheReadValues();
    void okStoresTheChangesAndCancelOrEscLeaveThemUntouched_data();
    void okStoresTheChangesAndCancelOrEscLeaveThemUntouched();
    void shownValuesNameTheRecordOfThePageInFront();
    void okWarnsAboutDaysNumberAndMessages_data();
    void okWarnsAboutDaysNumberAndMessages();
    void triggerShowsItsControls_data();
    void triggerShowsItsControls();
    void twoTimesNeedsFirmwareAbove360();
    void callTypeShowsSmsControls();
    void messagesLeftIsNormalisedWhenLeft();
    void allTogglesTheDays();
    void callInChangesBecomeCommands_data();
    void callInChangesBecomeCommands();
    void hostNumberAndHubListenAboveFirmware873();
    void unchangedTwentyIsStoredAsTwenty();
    void hubGroupAndCountersByCapability();
    void shortTermSignalRecordFillsTheChart();
    void dailySignalRecordWrapsAfterTheNewestSample();
    void noSignalRecordHidesTheChart();
    void signalLogIsSavedOrItsFailureShown();
    void readOnlyLocksSettingsButNotTheLog();
    void hubRecordsAreColouredByState();
    void recordsButtonOpensTheHubRecords();
    void simpleDialogWarnsAndStoresHostTimeAndDays();
    void simpleDialogHostNumberHoldsSixteenCharacters();
    void simpleDialogReadOnly();
    void okAfterAnotherLoggerWasReadStoresNothing_data();
    void okAfterAnotherLoggerWasReadStoresNothing();
};

// Firmware up to 0x349 gets the simple dialog and from 0x34A the full one; 900 is decimal (0x384).
void DialBackTest::buttonOpensTheDialogOfTheFirmwareWithTheReadValues_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("simple");
    QTest::newRow("0x300: simple") << 0x300 << true;
    QTest::newRow("0x349: simple") << 0x349 << true;
    QTest::newRow("0x34A: full") << 0x34A << false;
    QTest::newRow("900: full") << 900 << false;
}

void DialBackTest::buttonOpensTheDialogOfTheFirmwareWithTheReadValues() {
    QFETCH(int, firmware);
    QFETCH(bool, simple);
    Logger logger(firmware);
    QString host;
    QString days;
    bool simpleOpened = false;
    // The user never closes the dialog, so it is cancelled and nothing may be stored.
    QVERIFY(!openAndUse(logger, [&](QDialog& dialog) {
        simpleOpened = qobject_cast<SimpleDialBackDialog*>(&dialog) != nullptr;
        const int hostId = simpleOpened ? int(SimpleDialBackDialog::HostNumberId) : int(DialBackDialog::HostNumberId);
        host = control<QLineEdit>(dialog, hostId)->text();
        for (int d = 0; d < 7; ++d) {
            // The simple dialog lists its day ids in `DayIds`; the full one numbers them on from
            // `FirstDayId`.
            const int id = simpleOpened ? SimpleDialBackDialog::DayIds[std::size_t(d)] : DialBackDialog::FirstDayId + d;
            days += control<QCheckBox>(dialog, id)->isChecked() ? '1' : '0';
        }
    }));
    QCOMPARE(simpleOpened, simple);
    QCOMPARE(host, QStringLiteral("0123456789"));
    // The day byte 0x3e shown with Sunday first.
    QCOMPARE(days, QStringLiteral("0111110"));
}

void DialBackTest::okStoresTheChangesAndCancelOrEscLeaveThemUntouched_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("close");
    // Two firmwares times three ways of closing give six rows.
    for (int firmware : {0x300, 900}) {
        const QByteArray dialog = firmware == 0x300 ? "simple dialog, " : "full dialog, ";
        QTest::newRow(dialog + "OK") << firmware << "ok";
        QTest::newRow(dialog + "Cancel") << firmware << "cancel";
        QTest::newRow(dialog + "Esc") << firmware << "esc";
    }
}

void DialBackTest::okStoresTheChangesAndCancelOrEscLeaveThemUntouched() {
    QFETCH(int, firmware);
    QFETCH(QString, close);
    Logger logger(firmware);
    const QString before = callInValues(logger.wide());
    const bool stored = openAndUse(logger, [&close](QDialog& dialog) {
        auto* host = dialog.findChild<QLineEdit*>(QString::number(qobject_cast<SimpleDialBackDialog*>(&dialog)
                                                                      ? int(SimpleDialBackDialog::HostNumberId)
                                                                      : int(DialBackDialog::HostNumberId)));
        QVERIFY(host);
        retype(host, QStringLiteral("0800999888"));
        if (close == QLatin1String("ok"))
            clickOk(dialog);
        else if (close == QLatin1String("cancel"))
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        else
            QTest::keyClick(host, Qt::Key_Escape);
        // Each of the three ways must close the dialog.
        QVERIFY(!dialog.isVisible());
    });
    const bool ok = close == QLatin1String("ok");
    QCOMPARE(stored, ok);
    if (ok) {
        QCOMPARE(logger.wide().hostNumber, std::string("0800999888"));
        const Commands sent = logger.sentCommands();
        QVERIFY(!sent.empty());
        // "303830303939393838" is the first nine characters "080099988" in hex; the tenth
        // character goes into "C0419".
        QVERIFY2(sent[0].startsWith(QStringLiteral("C0418")) && sent[0].contains(QStringLiteral("303830303939393838")),
                 qPrintable(sent[0]));
    } else {
        // Cancel and Esc leave the values, the change flag and the queued commands as they were
        // before the dialog opened.
        QCOMPARE(callInValues(logger.wide()), before);
        QCOMPARE(logger.wide().callInChanged, 0);
        QCOMPARE(logger.sentCommands(), Commands{});
    }
}

void DialBackTest::shownValuesNameTheRecordOfThePageInFront() {
    Logger logger(900);
    const struct {
        int record;
        const char* id;
        const char* location;
    } cases[] = {{0, "AB1234", "Reservoir"}, {1, "CD5678", "Weir"}};
    for (const auto& c : cases) {
        // Each record gives its own channel's ID and location, while the host number is the same
        // for both because the call-in lines were copied.
        const DialBackShown shown = dialBackShown(logger.block(), c.record, false);
        QCOMPARE(shown.loggerId, std::string(c.id));
        QCOMPARE(shown.location, std::string(c.location));
        QCOMPARE(shown.firmware, 900);
        QVERIFY(shown.hasSignalBlock && shown.hasNumbers && shown.hasCounters);
        QCOMPARE(shown.values.hostNumber, std::string("0123456789"));
    }
    QVERIFY(dialBackShown(logger.block(), 0, true).readOnly);
}

void DialBackTest::okWarnsAboutDaysNumberAndMessages_data() {
    QTest::addColumn<bool>("clearDays");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("messages");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QString>("answers");  // Y or N per warning
    QTest::addColumn<bool>("accepted");
    const QString w501 = QStringLiteral("WARNING 501");
    const QString w502 = QStringLiteral("WARNING 502");
    const QString w503 = QStringLiteral("WARNING 503");
    // A host number with too few digits ("123", "12") gives 502, while "+441" passes. Messages "0"
    // or empty give 503. When all three apply they come in the order 501, 502, 503, and a No stops
    // the later ones and keeps the dialog open.
    QTest::newRow("no warning") << false << "+441" << "5" << QStringList{} << "" << true;
    QTest::newRow("no days, yes") << true << "+441" << "5" << QStringList{w501} << "Y" << true;
    QTest::newRow("no days, no") << true << "+441" << "5" << QStringList{w501} << "N" << false;
    QTest::newRow("three digits, no") << false << "123" << "5" << QStringList{w502} << "N" << false;
    QTest::newRow("messages 0, no") << false << "+441" << "0" << QStringList{w503} << "N" << false;
    QTest::newRow("empty messages read as 0") << false << "+441" << "" << QStringList{w503} << "Y" << true;
    QTest::newRow("all three, yes") << true << "12" << "0" << QStringList{w501, w502, w503} << "YYY" << true;
    QTest::newRow("all three, stop at second") << true << "12" << "0" << QStringList{w501, w502} << "YN" << false;
}

void DialBackTest::okWarnsAboutDaysNumberAndMessages() {
    QFETCH(bool, clearDays);
    QFETCH(QString, host);
    QFETCH(QString, messages);
    QFETCH(QStringList, warnings);
    QFETCH(QString, answers);
    QFETCH(bool, accepted);
    Logger logger(900);
    DialBackDialog dialog(logger.shown());
    dialog.show();
    if (clearDays) {
        for (int day = 0; day < 7; ++day) {
            auto* box = control<QCheckBox>(dialog, DialBackDialog::FirstDayId + day);
            // Only ticked boxes are clicked, so all seven end up clear whatever the image held.
            if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        }
    }
    retype(control<QLineEdit>(dialog, DialBackDialog::HostNumberId), host);
    retype(control<QLineEdit>(dialog, DialBackDialog::MessagesLeftId), messages);
    MessageBoxAnswerer answerer;
    // One queued answer per expected warning, in the order the warnings come.
    for (QChar a : answers) answerer.add({a == QLatin1Char('Y') ? QMessageBox::Yes : QMessageBox::No});
    clickOk(dialog);
    QCOMPARE(answerer.asked().size(), warnings.size());
    for (int i = 0; i < warnings.size(); ++i) QVERIFY(answerer.asked()[i].startsWith(warnings[i]));
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
}

void DialBackTest::triggerShowsItsControls_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<bool>("intervalShown");
    QTest::addColumn<bool>("firstShown");
    QTest::addColumn<bool>("secondShown");
    QTest::addColumn<QString>("label");
    QTest::newRow("interval") << 0 << true << false << false << "Total Messages";
    QTest::newRow("time") << 1 << false << true << false << "Random Hours";
    QTest::newRow("two times") << 2 << false << true << true << "Random Hours";
}

void DialBackTest::triggerShowsItsControls() {
    QFETCH(int, trigger);
    QFETCH(bool, intervalShown);
    QFETCH(bool, firstShown);
    QFETCH(bool, secondShown);
    QFETCH(QString, label);
    // From every other trigger, so that the rule is applied on the choice and not only at start.
    for (int from = 0; from < 3; ++from) {
        if (from == trigger) continue;
        // Indexed by `from`: interval by default, time with flags 0x00, two times with flags 0x00
        // and bit 7 in the day byte; the comparison that follows confirms the match.
        const CallIn startsAt[] = {{}, {0x01, 0x00}, {0x01, 0x00, 0x3e | TwoTimesDays}};
        Logger logger(900, startsAt[from]);
        QCOMPARE(logger.wide().trigger, from);
        DialBackDialog dialog(logger.shown());
        dialog.show();
        choose(control<QComboBox>(dialog, DialBackDialog::TriggerId), trigger);
        for (int id : {int(DialBackDialog::IntervalId), int(DialBackDialog::SendEveryLabelId),
                       int(DialBackDialog::MessagesLeftId)})
            QCOMPARE(control<QWidget>(dialog, id)->isVisible(), intervalShown);
        for (int id : {int(DialBackDialog::TimeMaskLabelId), int(DialBackDialog::RandomHoursId)})
            QCOMPARE(control<QWidget>(dialog, id)->isVisible(), !intervalShown);
        QCOMPARE(control<QWidget>(dialog, DialBackDialog::FirstTimeId)->isVisible(), firstShown);
        QCOMPARE(control<QWidget>(dialog, DialBackDialog::SecondTimeId)->isVisible(), secondShown);
        QCOMPARE(control<QLabel>(dialog, DialBackDialog::TriggerValueLabelId)->text(), label);
        // The random-hours label follows the trigger, while the call-in time label stays shown for
        // every trigger.
        auto* randomLabel = dialog.findChild<QLabel*>(QStringLiteral("randomHoursLabel"));
        QCOMPARE(randomLabel->isVisible(), !intervalShown);
        QCOMPARE(randomLabel->text(), QStringLiteral("Random hrs."));
        auto* timeLabel = dialog.findChild<QLabel*>(QStringLiteral("callInTimeLabel"));
        QVERIFY(timeLabel->isVisible());
        QCOMPARE(timeLabel->text(), QStringLiteral("Call In Time"));
    }
}

void DialBackTest::twoTimesNeedsFirmwareAbove360() {
    // 0x360 offers interval and time only; 0x361 adds "Time x 2" as the third entry.
    for (auto [firmware, entries] : {std::pair{0x360, 2}, std::pair{0x361, 3}}) {
        Logger logger(firmware);
        DialBackDialog dialog(logger.shown());
        auto* list = control<QComboBox>(dialog, DialBackDialog::TriggerId);
        QCOMPARE(list->count(), entries);
        QCOMPARE(list->itemText(entries - 1), entries == 3 ? QStringLiteral("Time x 2") : QStringLiteral("Time"));
    }
}

void DialBackTest::callTypeShowsSmsControls() {
    Logger logger(900);
    DialBackDialog dialog(logger.shown());
    dialog.show();
    auto* callType = control<QComboBox>(dialog, DialBackDialog::CallTypeId);
    auto* fullSms = control<QWidget>(dialog, DialBackDialog::FullSmsId);
    auto* routing = control<QComboBox>(dialog, DialBackDialog::RoutingId);
    // The image's call type is Data, which hides the SMS controls; choosing entry 1 shows them and
    // choosing 0 hides them again.
    QCOMPARE(callType->currentText(), QStringLiteral("Data"));
    QVERIFY(!fullSms->isVisible());
    QVERIFY(!routing->isVisible());
    choose(callType, 1);
    QVERIFY(fullSms->isVisible());
    QVERIFY(routing->isVisible());
    QCOMPARE(routing->count(), 16);
    // The routing entries run 0 to 15, the single digit padded to two characters.
    QCOMPARE(routing->itemText(0), QStringLiteral(" 0"));
    QCOMPARE(routing->itemText(15), QStringLiteral("15"));
    choose(callType, 0);
    QVERIFY(!fullSms->isVisible());
    QVERIFY(!routing->isVisible());
}

void DialBackTest::messagesLeftIsNormalisedWhenLeft() {
    // The most the logger's byte holds, as `set` and setup files take it.
    const std::pair<QString, QString> cases[] = {{"", "0"}, {"101", "101"}, {"256", "255"}, {"999", "255"},
                                                 {"255", "255"}, {"7", "7"}};
    Logger logger(900);
    DialBackDialog dialog(logger.shown());
    dialog.show();
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto* messages = control<QLineEdit>(dialog, DialBackDialog::MessagesLeftId);
    auto* host = control<QLineEdit>(dialog, DialBackDialog::HostNumberId);
    for (const auto& [typed, kept] : cases) {
        retype(messages, typed);
        QVERIFY(messages->hasFocus());
        host->setFocus();
        QCOMPARE(messages->text(), kept);
    }
    // A non-digit is dropped while typing, without any change of focus.
    retype(messages, QStringLiteral("12a4"));
    QCOMPARE(messages->text(), QStringLiteral("124"));
}

void DialBackTest::allTogglesTheDays() {
    Logger logger(900);
    DialBackDialog dialog(logger.shown());
    dialog.show();
    auto days = [&] {
        QString ticks;
        for (int d = 0; d < 7; ++d)
            ticks += control<QCheckBox>(dialog, DialBackDialog::FirstDayId + d)->isChecked() ? '1' : '0';
        return ticks;
    };
    auto* all = control<QPushButton>(dialog, DialBackDialog::AllDaysId);
    // The first click ticks all seven from a partial set; with all seven ticked the next click
    // clears them.
    QCOMPARE(days(), QStringLiteral("0111110"));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(days(), QStringLiteral("1111111"));
    QTest::mouseClick(all, Qt::LeftButton);
    QCOMPARE(days(), QStringLiteral("0000000"));
}

void DialBackTest::callInChangesBecomeCommands_data() {
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QStringList>("expected");
    // Interval: "1 hr" and 50 messages; the call time becomes the interval "01:00".
    QTest::newRow("interval") << 0
                              << QStringList{"C0418" "0001" "3e" "303132333435363738",
                                             "C0419" "39000000000000" "2d11" "01" "20" "32"};
    // Time: 06:15 with 2 random hours; messages left becomes 255.
    QTest::newRow("time") << 1
                          << QStringList{"C0418" "0f06" "3e" "303132333435363738",
                                         "C0419" "39000000000000" "2d11" "02" "00" "ff"};
    // Two times: 06:15 and 18:30; the day byte carries bit 7.
    QTest::newRow("two times") << 2
                               << QStringList{"C0418" "0f06" "be" "303132333435363738",
                                              "C0419" "39000000000000" "1e12" "02" "00" "ff"};
}

void DialBackTest::callInChangesBecomeCommands() {
    QFETCH(int, trigger);
    QFETCH(QStringList, expected);
    Logger logger(900);
    // Choosing the trigger first makes the controls for that trigger visible before they are set.
    const bool stored = openAndUse(logger, [trigger](QDialog& dialog) {
        choose(control<QComboBox>(dialog, DialBackDialog::TriggerId), trigger);
        if (trigger == 0) {
            choose(control<QComboBox>(dialog, DialBackDialog::IntervalId), 5);
            retype(control<QLineEdit>(dialog, DialBackDialog::MessagesLeftId), QStringLiteral("50"));
        } else {
            typeTime(control<CTimeEdit>(dialog, DialBackDialog::FirstTimeId), QStringLiteral("0615"));
            choose(control<QComboBox>(dialog, DialBackDialog::RandomHoursId), 2);
            if (trigger == 2)
                typeTime(control<CTimeEdit>(dialog, DialBackDialog::SecondTimeId), QStringLiteral("1830"));
        }
        clickOk(dialog);
    });
    QVERIFY(stored);
    QCOMPARE(logger.sentCommands(), expected);
}

void DialBackTest::hostNumberAndHubListenAboveFirmware873() {
    // 0x21 keeps the default low bit and adds the hub bit, which the listen control needs.
    Logger logger(900, {0x21});  // hub bit set
    QCOMPARE(logger.wide().hasHub, 1);
    QVERIFY(openAndUse(logger, [](QDialog& dialog) {
        retype(control<QLineEdit>(dialog, DialBackDialog::HostNumberId), QStringLiteral("0800123456789"));
        auto* listen = control<QComboBox>(dialog, DialBackDialog::HubListenId);
        QVERIFY(listen->isVisible());
        QCOMPARE(listen->itemText(2), QStringLiteral("2 min"));
        choose(listen, 2);
        clickOk(dialog);
    }));
    // The random byte keeps the hub bit of the image and carries the listen time in bits 6..7.
    const Commands want{"C0418" "1e08" "3e" "303830303132333435",
                        "C0419" "36373839000000" "2d11" "a1" "20" "14"};
    QCOMPARE(logger.sentCommands(), want);
}

void DialBackTest::unchangedTwentyIsStoredAsTwenty() {
    // A messages byte of 255 is read as "255", yet the dialog shows "20", and OK stores that shown
    // "20".
    Logger logger(900, {0x01, IntervalTrigger, 0x3e, 255});
    QCOMPARE(logger.wide().messagesLeft, std::string("255"));
    QVERIFY(openAndUse(logger, [](QDialog& dialog) {
        QCOMPARE(control<QLineEdit>(dialog, DialBackDialog::MessagesLeftId)->text(), QStringLiteral("20"));
        clickOk(dialog);
    }));
    QCOMPARE(logger.wide().messagesLeft, std::string("20"));
}

void DialBackTest::hubGroupAndCountersByCapability() {
    struct Case {
        int firmware;
        int randomByte;
        bool hub;
        bool numbers;
        bool lastError;
    } cases[] = {{860, 0x21, false, true, false}, {870, 0x01, false, true, true}, {900, 0x21, true, true, true},
                 {950, 0x21, true, false, true}};
    for (const auto& c : cases) {
        Logger logger(c.firmware, {c.randomByte});
        // Set after construction but before `shown()` is taken, so the dialog displays these
        // values.
        logger.wide().messageCountA = 513;
        logger.wide().voiceNumber = "07700900123";
        DialBackDialog dialog(logger.shown());
        dialog.show();
        QCOMPARE(control<QWidget>(dialog, DialBackDialog::HubGroupId)->isVisible(), c.hub);
        QVERIFY(control<QWidget>(dialog, DialBackDialog::TxOkId)->isVisible());
        QCOMPARE(control<QLineEdit>(dialog, DialBackDialog::TxOkId)->text(), QStringLiteral("513"));
        QCOMPARE(control<QWidget>(dialog, DialBackDialog::VoiceNumberId)->isVisible(), c.numbers);
        QCOMPARE(control<QLineEdit>(dialog, DialBackDialog::VoiceNumberId)->text(), QStringLiteral("07700900123"));
        QCOMPARE(control<QWidget>(dialog, DialBackDialog::LastErrorId)->isVisible(), c.lastError);
    }
}

void DialBackTest::shortTermSignalRecordFillsTheChart() {
    Logger logger(900);
    auto& samples = logger.wide().signalSamples;
    // Samples cycle 0 to 29, so sample 98 is 98 % 30 = 8, the value expected as the previous point
    // of series 1.
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::uint8_t(i % 30);
    samples[99] = 99;
    DialBackDialog dialog(logger.shown());
    dialog.show();
    auto* chart = control<LineChart>(dialog, DialBackDialog::SignalChartId);
    QVERIFY(chart->isVisible());
    // The button text tells the short-term record apart from the daily one.
    QCOMPARE(control<QPushButton>(dialog, DialBackDialog::SaveSignalLogId)->text(),
             QStringLiteral("Save 3s Signal Log"));
    const auto& series = chart->data().series();
    QCOMPARE(int(series.size()), 3);
    QCOMPARE(series[1].previous, 98 % 30);
    QCOMPARE(series[1].current, 1);  // a full-scale 99 is drawn as 1
    QCOMPARE(series[2].current, 8);
    QCOMPARE(series[0].current, 0);
}

void DialBackTest::dailySignalRecordWrapsAfterTheNewestSample() {
    Logger logger(900);
    auto& samples = logger.wide().signalSamples;
    samples.fill(0);
    samples[0] = 5;  // the newest sample is index 5, so the oldest drawn is 6 and the last 5
    // Bit 7 marks each sample, and the drawn value is the low seven bits: 0x85 is drawn as 5.
    for (int k = 0; k < 32; ++k) samples[std::size_t(1 + k)] = std::uint8_t(k | 0x80);
    samples[1 + 4] = 0xFF;
    samples[40] = 200;  // not a short-term record
    DialBackDialog dialog(logger.shown());
    dialog.show();
    QCOMPARE(control<QPushButton>(dialog, DialBackDialog::SaveSignalLogId)->text(),
             QStringLiteral("Daily Signal Log"));
    const auto& series = control<LineChart>(dialog, DialBackDialog::SignalChartId)->data().series();
    QCOMPARE(series[1].current, 5);  // low seven bits of the newest sample
    QCOMPARE(series[1].previous, 5);
    QCOMPARE(series[2].current, 8);

    samples[0] = 3;  // now sample 4 (no reading) is drawn just before the newest
    DialBackDialog gap(logger.shown());
    const auto& gapSeries = control<LineChart>(gap, DialBackDialog::SignalChartId)->data().series();
    QCOMPARE(gapSeries[1].current, 3);
    QCOMPARE(gapSeries[1].previous, 3);
}

void DialBackTest::noSignalRecordHidesTheChart() {
    for (int firmware : {850, 900}) {
        Logger logger(firmware);
        // With no record recognised, the chart and its scale label are hidden on both firmwares.
        logger.wide().signalSamples.fill(0xEE);  // neither record
        DialBackDialog dialog(logger.shown());
        dialog.show();
        QVERIFY(!control<QWidget>(dialog, DialBackDialog::SignalChartId)->isVisible());
        QVERIFY(!control<QWidget>(dialog, DialBackDialog::ScaleLabelFirstId)->isVisible());
    }
}

void DialBackTest::signalLogIsSavedOrItsFailureShown() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The success case writes into an existing "Data" folder; the failure case below names a
    // folder that was never created.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Data")));
    Logger logger(900);
    DialBackDialog dialog(logger.shown());
    dialog.show();
    const QString log = dir.filePath(QStringLiteral("Data/signalog.txt"));
    dialog.setSignalLogPath(log.toStdString());
    {
        MessageBoxAnswerer answers({QMessageBox::Ok});
        QTest::mouseClick(control<QPushButton>(dialog, DialBackDialog::SaveSignalLogId), Qt::LeftButton);
        QCOMPARE(answers.asked(), QStringList{QStringLiteral("Data Saved to ") + log});
    }
    QFile written(log);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    // The log starts with the shown ID and location, each line ending in CRLF.
    QVERIFY(bytes.contains("ID: AB1234 \r\nLocation: Reservoir \r\n"));
    QVERIFY(bytes.endsWith("\r\n04:30  00 00 00 00 00 00 00 00 00 00 "));

    dialog.setSignalLogPath(dir.filePath(QStringLiteral("missing/signalog.txt")).toStdString());
    MessageBoxAnswerer failure({QMessageBox::Ok});
    QTest::mouseClick(control<QPushButton>(dialog, DialBackDialog::SaveSignalLogId), Qt::LeftButton);
    QCOMPARE(failure.asked().size(), 1);
    QVERIFY(failure.asked()[0].contains(QStringLiteral("missing/signalog.txt")));
    // The failure box names the path and does not claim success.
    QVERIFY(!failure.asked()[0].startsWith(QStringLiteral("Data Saved")));
}

void DialBackTest::readOnlyLocksSettingsButNotTheLog() {
    Logger logger(900, {0x21});
    DialBackDialog dialog(logger.shown(true));
    dialog.show();
    // Text settings become read-only and the other settings disabled, but saving the log and
    // viewing hub records stay available.
    for (int id : {int(DialBackDialog::HostNumberId), int(DialBackDialog::FirstTimeId),
                   int(DialBackDialog::SecondTimeId), int(DialBackDialog::MessagesLeftId)})
        QVERIFY(control<QLineEdit>(dialog, id)->isReadOnly());
    for (int id : {int(DialBackDialog::CallTypeId), int(DialBackDialog::FullSmsId), int(DialBackDialog::CallInId),
                   int(DialBackDialog::RoutingId), int(DialBackDialog::TriggerId), int(DialBackDialog::IntervalId),
                   int(DialBackDialog::RandomHoursId), int(DialBackDialog::AllDaysId), int(DialBackDialog::FirstDayId),
                   int(DialBackDialog::FirstDayId) + 6})
        QVERIFY(!control<QWidget>(dialog, id)->isEnabled());
    QVERIFY(control<QWidget>(dialog, DialBackDialog::SaveSignalLogId)->isEnabled());
    QVERIFY(control<QWidget>(dialog, DialBackDialog::HubRecordsId)->isEnabled());
    clickOk(dialog);
    // With read-only set, OK rejects the dialog, so `openDialBack` reports nothing stored and the
    // values stay.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));  // nothing to store

    const QString before = callInValues(logger.wide());
    QVERIFY(!openAndUse(logger, [](QDialog& dialog) { clickOk(dialog); }, true));
    QCOMPARE(callInValues(logger.wide()), before);
}

void DialBackTest::hubRecordsAreColouredByState() {
    LoggerWideSettings w;
    // A count byte of 4, then seven bytes per record: a state letter, four serial bytes, level and
    // spread. 'N' is shown as "No Leak" in green, 'W' in yellow, and 'X' with no state text in
    // red, like 'L'.
    const std::uint8_t table[] = {4,   'N', 0, 0, 0, 9, 1, 2, 'W', 0, 0, 1, 0, 3, 4,
                                  'X', 0,   0, 0, 1, 5, 6, 'L', 0, 0, 0, 2, 7, 8};
    std::copy(std::begin(table), std::end(table), w.hubRecords.begin());
    HubRecordsDialog dialog(w.hubRecordLines());
    QListWidget* list = dialog.list();
    QCOMPARE(list->count(), 4);
    QCOMPARE(list->item(0)->text(), QStringLiteral("No Leak   00000009   01   02   "));
    QCOMPARE(list->item(2)->text(), QStringLiteral("          00000001   05   06   "));
    const QColor green(0x6A, 0xFF, 0x76), yellow(0xF9, 0xFC, 0x6D), red(0xFC, 0x4A, 0x41);
    QCOMPARE(list->item(0)->foreground().color(), green);
    QCOMPARE(list->item(1)->foreground().color(), yellow);
    QCOMPARE(list->item(2)->foreground().color(), red);
    QCOMPARE(list->item(3)->foreground().color(), red);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("heading"))->text(),
             QStringLiteral("State               Serial Number      Level      Spread"));

    // Empty settings give an empty list rather than a failure.
    HubRecordsDialog empty(LoggerWideSettings{}.hubRecordLines());
    QCOMPARE(empty.list()->count(), 0);
}

void DialBackTest::recordsButtonOpensTheHubRecords() {
    Logger logger(900, {0x21});
    // One record, a warning with serial 42, level 3 and spread 4, reached through the dialog's
    // Records button.
    const std::uint8_t table[] = {1, 'W', 0, 0, 0, 42, 3, 4};
    std::copy(std::begin(table), std::end(table), logger.wide().hubRecords.begin());
    DialBackDialog dialog(logger.shown());
    dialog.show();
    QString shownLine;
    DialogAnswerer<HubRecordsDialog> answer([&shownLine](HubRecordsDialog& records) {
        shownLine = records.list()->item(0)->text();
        records.accept();
    });
    QTest::mouseClick(control<QPushButton>(dialog, DialBackDialog::HubRecordsId), Qt::LeftButton);
    QCOMPARE(shownLine, QStringLiteral("Warning   00000042   03   04   "));
}

void DialBackTest::simpleDialogWarnsAndStoresHostTimeAndDays() {
    Logger logger(0x300);
    const int callType = logger.wide().callType;
    QVERIFY(openAndUse(logger, [](QDialog& dialog) {
        QCOMPARE(control<QLineEdit>(dialog, SimpleDialBackDialog::CallTypeId)->text(), QStringLiteral("Data"));
        QVERIFY(control<QLineEdit>(dialog, SimpleDialBackDialog::CallTypeId)->isReadOnly());
        auto* all = control<QPushButton>(dialog, SimpleDialBackDialog::AllDaysId);
        // Two clicks of All clear the days, so OK raises the no-days warning 501.
        QTest::mouseClick(all, Qt::LeftButton);  // five ticked: all seven
        QTest::mouseClick(all, Qt::LeftButton);  // seven ticked: none
        retype(control<QLineEdit>(dialog, SimpleDialBackDialog::HostNumberId), QStringLiteral("999"));
        {
            // "999" also raises 502. Yes to 501 then No to 502 keeps the dialog open for the
            // corrections below.
            MessageBoxAnswerer answers({QMessageBox::Yes, QMessageBox::No});
            clickOk(dialog);
            QCOMPARE(answers.asked().size(), 2);
            QVERIFY(answers.asked()[0].startsWith(QStringLiteral("WARNING 501")));
            QVERIFY(answers.asked()[1].startsWith(QStringLiteral("WARNING 502")));
            QVERIFY(dialog.isVisible());
        }
        retype(control<QLineEdit>(dialog, SimpleDialBackDialog::HostNumberId), QStringLiteral("+999"));
        typeTime(control<CTimeEdit>(dialog, SimpleDialBackDialog::CallInTimeId), QStringLiteral("2205"));
        auto* sunday = control<QCheckBox>(dialog, SimpleDialBackDialog::DayIds[0]);
        QTest::mouseClick(sunday, Qt::LeftButton, {}, QPoint(4, sunday->height() / 2));
        MessageBoxAnswerer none;
        // With "+999", Sunday ticked and the time changed, OK raises no warning.
        clickOk(dialog);
        QVERIFY(none.asked().isEmpty());
    }));
    // The simple dialog shows the call type read-only and never changes it.
    QCOMPARE(logger.wide().callType, callType);
    // "0516" is minute 5 and hour 0x16 (22), the day byte is 0x40 with only Sunday ticked, and
    // "+999" is sent as "2b393939" padded with zeros.
    QCOMPARE(logger.sentCommands().value(0), QStringLiteral("C0418" "0516" "40" "2b3939390000000000"));
}

void DialBackTest::simpleDialogHostNumberHoldsSixteenCharacters() {
    Logger logger(0x300);
    SimpleDialBackDialog dialog(logger.shown().values, false);
    dialog.show();
    auto* host = control<QLineEdit>(dialog, SimpleDialBackDialog::HostNumberId);
    retype(host, QStringLiteral("12345678901234567"));
    // The seventeenth character is dropped, so the edit holds sixteen.
    QCOMPARE(host->text(), QStringLiteral("1234567890123456"));
}

void DialBackTest::simpleDialogReadOnly() {
    Logger logger(0x300);
    SimpleDialBackDialog dialog(logger.shown().values, true);
    for (int id : {int(SimpleDialBackDialog::HostNumberId), int(SimpleDialBackDialog::CallTypeId),
                   int(SimpleDialBackDialog::CallInTimeId)})
        QVERIFY(control<QLineEdit>(dialog, id)->isReadOnly());
    QVERIFY(!control<QWidget>(dialog, SimpleDialBackDialog::AllDaysId)->isEnabled());
    for (int id : SimpleDialBackDialog::DayIds) QVERIFY(!control<QWidget>(dialog, id)->isEnabled());
}

void DialBackTest::okAfterAnotherLoggerWasReadStoresNothing_data() {
    QTest::addColumn<int>("firmware");
    QTest::newRow("simple dialog") << 0x300;
    QTest::newRow("full dialog") << 900;
}

// The read of another logger arrives while the dialog is open: its OK stores
// nothing into the logger now shown, and a box says why.
void DialBackTest::okAfterAnotherLoggerWasReadStoresNothing() {
    QFETCH(int, firmware);
    Logger logger(firmware);
    const int hostId = firmware == 0x300 ? int(SimpleDialBackDialog::HostNumberId) : int(DialBackDialog::HostNumberId);
    MessageBoxAnswerer answers({QMessageBox::Ok});
    // The logger is replaced between typing and OK, so OK must store nothing and `openAndUse`
    // returns false.
    QVERIFY(!openAndUse(logger, [&](QDialog& dialog) {
        retype(control<QLineEdit>(dialog, hostId), QStringLiteral("07700900111"));
        logger.readAnotherLogger();
        clickOk(dialog);
    }));
    QVERIFY(answers.allAnswered());
    QVERIFY2(answers.asked().value(0).contains(QStringLiteral("another logger's setup was read")),
             qPrintable(answers.asked().value(0)));
    // The block now shows the second read, yet its host number is still the image's, and no
    // command is queued.
    QCOMPARE(logger.block().records[0].loggerIdText(), std::string("ZZ9999"));
    QCOMPARE(logger.wide().hostNumber, std::string("0123456789"));
    QCOMPARE(logger.sentCommands(), Commands{});
}

QTEST_MAIN(DialBackTest)
#include "dial_back_test.moc"
