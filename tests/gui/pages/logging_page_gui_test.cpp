/*
 * Exercises the logging settings page through real keyboard and mouse events on a shown, active
 * window. Each test builds a logger with the fixture helpers, loads its first page into the page
 * widget with a chosen mode, and finds child controls by object name. It then checks the widgets,
 * the logger's session settings and the commands the logger has queued. Each test gets a fresh
 * window from init, in which a spare line edit sits beside the page so that leave() can move focus
 * off a field and make it commit. cleanup destroys the window, and with it the page.
 */
#include "logging_page.h"
#include "page_fixture.h"
#include "time_edit.h"

#include <QComboBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

using namespace page_fixture;
using Commands = std::vector<std::string>;

namespace {

// Logging interval code 3 (15 min) and sampling interval code 1 (1 min).
void setIntervals(Logger& logger, int loggingCode, int samplingCode) {
    // For each record, the mask keeps the upper four bits of the (2, 6) byte and puts the logging
    // code in the lower four. For example, 0xA7 with code 3 becomes 0xA3. The (1, 7) byte is
    // replaced whole by the sampling code.
    for (auto& record : logger.records()) {
        record.setByte(2, 6, static_cast<std::uint8_t>((record.byteAt(2, 6) & 0xF0) | loggingCode));
        record.setByte(1, 7, static_cast<std::uint8_t>(samplingCode));
    }
    // Re-decoding makes the session reflect the changed bytes; without it, loadPage would show the
    // values from before the change.
    decode(logger);
}

// Texts are collected in index order, so a comparison checks order as well as content; an empty
// combo yields an empty list.
QStringList itemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

}  // namespace

// QtTest runs every private slot as a test, calling init before and cleanup after each one, and
// after each data row of a _data-driven test.
class LoggingPageGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loggingIntervalMovesTheSamplingInterval();
    void samplingIntervalMovesTheLoggingInterval();
    void startNowOnAStartStopLogger();
    void enteredStartTimeIsSent();
    void prePowerTimeIsSentAndCapped_data();
    void prePowerTimeIsSentAndCapped();
    void prePowerHiddenWithoutAnalogueInput();
    void firmware0x102HasNoIntervalCode7();
    void callInSummary_data();
    void callInSummary();
    void dialBackDialogByFirmware_data();
    void dialBackDialogByFirmware();
    void locksByMode_data();
    void locksByMode();

private:
    // Every call loads page 0 of the current logger into the same widget; the default mode is a
    // default-constructed PageMode.
    LoggingPage* loadPage(const PageMode& mode = {});
    template <typename T>
    T* control(const char* name) {
        // Searches all descendants by object name; a missing name, or one whose widget is of
        // another type, gives nullptr.
        return m_page->findChild<T*>(QLatin1String(name));
    }
    void choose(QComboBox* combo, int index);
    void leave();

    // Owns the page and the spare edit through Qt parenting, so resetting it deletes both.
    std::unique_ptr<QWidget> m_window;
    // A focus target outside the page.
    QLineEdit* m_elsewhere = nullptr;
    LoggingPage* m_page = nullptr;
    Logger m_logger;
};

void LoggingPageGuiTest::init() {
    // Replacing the logger keeps records and session settings from leaking between tests.
    m_logger = Logger();
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_elsewhere = new QLineEdit(m_window.get());
    layout->addWidget(m_elsewhere);
    m_page = new LoggingPage(m_window.get());
    layout->addWidget(m_page);
    m_window->show();
    m_window->activateWindow();
    // Key clicks and focus changes only take effect in an active window, so init fails the test if
    // activation times out.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// m_page and m_elsewhere point at deleted widgets from here until the next init reassigns them.
void LoggingPageGuiTest::cleanup() { m_window.reset(); }

LoggingPage* LoggingPageGuiTest::loadPage(const PageMode& mode) {
    m_page->Load(m_logger.page(0), mode);
    return m_page;
}

// Moves the closed list to the entry with the keyboard, as a user would.
void LoggingPageGuiTest::choose(QComboBox* combo, int index) {
    // Each arrow press on the closed list steps one entry and emits the same change signals as a
    // user's press would. Going from index 1 to index 4 takes three Down presses.
    combo->setFocus();
    while (combo->currentIndex() < index) QTest::keyClick(combo, Qt::Key_Down);
    while (combo->currentIndex() > index) QTest::keyClick(combo, Qt::Key_Up);
}

void LoggingPageGuiTest::leave() {
    // Moving focus ends editing in whichever page field had it, and processEvents delivers the
    // focus-out so the page commits before the test checks anything.
    m_elsewhere->setFocus();
    QCoreApplication::processEvents();
}

void LoggingPageGuiTest::loggingIntervalMovesTheSamplingInterval() {
    makePulse(m_logger);
    setIntervals(m_logger, 3, 1);
    loadPage();
    auto* logging = control<QComboBox>("loggingInterval");
    auto* sampling = control<QComboBox>("samplingInterval");
    // The list order is fixed, so index 4 is "30 sec".
    QCOMPARE(itemsOf(logging), (QStringList{"60 min", "15 min", "5 min", "1 min", "30 sec", "10 sec"}));
    QCOMPARE(logging->currentText(), QStringLiteral("15 min"));
    QCOMPARE(sampling->currentText(), QStringLiteral("1 min"));
    choose(logging, 4);
    QCOMPARE(logging->currentText(), QStringLiteral("30 sec"));
    QCOMPARE(sampling->currentText(), QStringLiteral("30 sec"));
    // Both lists now store code 6 for "30 sec", so the stored code is not the list index.
    QCOMPARE(m_logger.session().wide.loggingIntervalCode, 6);
    QCOMPARE(m_logger.session().wide.samplingIntervalCode, 6);
    QCOMPARE(m_logger.loggerCommands(), (Commands{"C04060600", "C0403062020200520"}));
}

void LoggingPageGuiTest::samplingIntervalMovesTheLoggingInterval() {
    makePulse(m_logger);
    setIntervals(m_logger, 3, 1);
    loadPage();
    choose(control<QComboBox>("samplingInterval"), 0);
    QCOMPARE(control<QComboBox>("loggingInterval")->currentText(), QStringLiteral("60 min"));
    // The "60 min" entry stores code 4, and the page records that the logging interval was
    // changed.
    QCOMPARE(m_logger.session().wide.loggingIntervalCode, 4);
    QCOMPARE(m_logger.session().wide.samplingIntervalCode, 4);
    QCOMPARE(m_logger.session().wide.loggingIntervalChanged, 1);
}

void LoggingPageGuiTest::startNowOnAStartStopLogger() {
    makePulse(m_logger);
    // The logger's clock as the read finds it, 23:59:30 on the 6th of May
    // 2024: the program's load makes it the reference that start now uses.
    put(m_logger.records()[0], 0, 2, {59, 23});
    put(m_logger.records()[0], 0, 5, {6, 5, 24});
    put(m_logger.records()[0], 2, 8, {30});
    // Decoding after the puts makes the page load with this clock as its reference.
    decode(m_logger);
    loadPage();
    auto* memAction = control<QComboBox>("memAction");
    // Index 1, "Start Stop", sets startStopMode to 8 and relabels the first logging entry as "1
    // min".
    QCOMPARE(itemsOf(memAction), (QStringList{"Barrel Roll", "Start Stop"}));
    choose(memAction, 1);
    QCOMPARE(m_logger.session().wide.startStopMode, 8);
    QCOMPARE(control<QComboBox>("loggingInterval")->currentIndex(), 0);
    QCOMPARE(control<QComboBox>("loggingInterval")->currentText(), QStringLiteral("1 min"));
    auto* startNow = control<QPushButton>("startNow");
    // Clicks 5 pixels in from the left, at mid-height. The button is checkable: checking it sets
    // startMode 2 and disables both start fields.
    QTest::mouseClick(startNow, Qt::LeftButton, {}, QPoint(5, startNow->height() / 2));
    QVERIFY(startNow->isChecked());
    QVERIFY(!control<QWidget>("startTime")->isEnabled());
    QVERIFY(!control<QWidget>("startDate")->isEnabled());
    QCOMPARE(m_logger.session().wide.startMode, 2);

    const Commands sent = m_logger.loggerCommands();
    // 70 s after the reference in start-stop mode: 00:00 on the 7th of May 2024.
    const std::string start = std::string("C040C") + "0000070518" + "000000000000" + "00";
    // The start command may be anywhere in the list, but the last command must be the one compared
    // next.
    QVERIFY(std::find(sent.begin(), sent.end(), start) != sent.end());
    QCOMPARE(sent.back(), std::string("C041B020656020000"));

    // A second click unchecks the button, which returns startMode to 0 and re-enables the start
    // fields.
    QTest::mouseClick(startNow, Qt::LeftButton, {}, QPoint(5, startNow->height() / 2));
    QCOMPARE(m_logger.session().wide.startMode, 0);
    QVERIFY(control<QWidget>("startTime")->isEnabled());
}

void LoggingPageGuiTest::enteredStartTimeIsSent() {
    makePulse(m_logger);
    loadPage();
    auto* time = control<CTimeEdit>("startTime");
    // The fixture's start time reads 10:30 before editing.
    QCOMPARE(time->text(), QStringLiteral("10:30"));
    time->setFocus();
    time->setCursorPosition(0);
    // With the cursor at the start, the four digits replace "10:30" to read "07:45".
    QTest::keyClicks(time, QStringLiteral("0745"));
    leave();
    QCOMPARE(m_logger.session().wide.startTimeText, std::string("07:45"));
    QCOMPARE(m_logger.session().wide.startMode, 1);
    const Commands sent = m_logger.loggerCommands();
    // Entering a time sets startMode 1, and the first queued command carries it.
    QCOMPARE(sent.front(), std::string("C040C") + "2d07010118" + "000000000000" + "00");
}

// Rows give what is typed, what the field shows after commit, and the last two characters of the
// first command. "2" is kept and sent as 54, while "200" is shown as 126 and sent as ff.
void LoggingPageGuiTest::prePowerTimeIsSentAndCapped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("code");
    QTest::newRow("two seconds") << "2" << "2" << "54";
    QTest::newRow("above the longest") << "200" << "126" << "ff";
}

void LoggingPageGuiTest::prePowerTimeIsSentAndCapped() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, code);
    // makeBoth gives a logger on which the field is shown, unlike the makePulse logger in
    // prePowerHiddenWithoutAnalogueInput.
    makeBoth(m_logger);
    loadPage();
    auto* prePower = control<QLineEdit>("prePower");
    QVERIFY(prePower->isVisible());
    prePower->setFocus();
    // Ctrl+A selects the existing text so the typed digits replace it.
    QTest::keyClick(prePower, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(prePower, typed);
    leave();
    QCOMPARE(prePower->text(), shown);
    QCOMPARE(m_logger.loggerCommands(),
             (Commands{"C040C1e0a010118000000000000" + code.toStdString(), "C041B0206560240BD"}));
}

void LoggingPageGuiTest::prePowerHiddenWithoutAnalogueInput() {
    makePulse(m_logger);
    loadPage();
    QVERIFY(!control<QWidget>("prePower")->isVisible());
    QVERIFY(!control<QWidget>("prePowerLabel")->isVisible());
}

void LoggingPageGuiTest::firmware0x102HasNoIntervalCode7() {
    LoggerSetup& r = m_logger.records()[0];
    // Firmware 0x102; the interval byte written below is shown as "10 sec".
    writeRecord(r, 0, 0x102, 0, 0, 1, 0x00);
    put(r, 4, 4, {12, 0});  // a logger of the other families
    put(r, 2, 6, {5});       // 10 sec
    decode(m_logger);
    loadPage();
    auto* logging = control<QComboBox>("loggingInterval");
    // The list has the same six entries as in the other tests.
    QCOMPARE(itemsOf(logging), (QStringList{"60 min", "15 min", "5 min", "1 min", "30 sec", "10 sec"}));
    QCOMPARE(logging->currentText(), QStringLiteral("10 sec"));
    // Going from "10 sec" at index 5 to "1 min" at index 3 takes two Up presses, and "1 min"
    // stores code 1.
    choose(logging, 3);
    QCOMPARE(m_logger.session().wide.loggingIntervalCode, 1);
}

void LoggingPageGuiTest::callInSummary_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<QString>("messagesLeft");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("anyDay");
    QTest::addColumn<QString>("callType");
    QTest::addColumn<QString>("times");
    QTest::addColumn<bool>("hostShown");
    QTest::addColumn<bool>("buttonShown");
    QTest::addColumn<bool>("active");
    // On 0x340, the call type reads "Data" and the time has no random-hours part. On 0x370,
    // trigger 0 gives the interval wording with the messages left.
    QTest::newRow("data calls only") << 0x340 << 1 << "5" << "0123" << true << "Call Type Data"
                                     << "Call in time 08:00" << true << true << true;
    QTest::newRow("interval trigger") << 0x370 << 0 << "5" << "0123" << true << "Call type SMS(ON)"
                                      << "Call in every 08:00min. Msg left = 5" << true << true << true;
    // "255" messages left, an empty host, or no day each clear the callInActive flag while the
    // text stays as before.
    QTest::newRow("no messages left") << 0x370 << 0 << "255" << "0123" << true << "Call type SMS(ON)"
                                      << "Call in every 08:00min. Msg left = 255" << true << true << false;
    QTest::newRow("no host number") << 0x370 << 1 << "5" << "" << true << "Call type SMS(ON)"
                                    << "Call in time 08:00 over 2 hrs" << true << true << false;
    QTest::newRow("no day") << 0x370 << 1 << "5" << "0123" << false << "Call type SMS(ON)"
                            << "Call in time 08:00 over 2 hrs" << true << true << false;
    // Trigger 2 on 0x3A0 lists both times and hides the host line; from 0x400 the button is hidden
    // too.
    QTest::newRow("two times, no host line") << 0x3A0 << 2 << "5" << "0123" << true << "Call type SMS(ON)"
                                             << "Call in time 08:00 and 20:00 over 2 hrs" << false << true << true;
    QTest::newRow("no button from 0x400") << 0x400 << 1 << "5" << "0123" << true << "Call type SMS(ON)"
                                          << "Call in time 08:00 over 2 hrs" << false << false << true;
}

void LoggingPageGuiTest::callInSummary() {
    QFETCH(int, firmware);
    QFETCH(int, trigger);
    QFETCH(QString, messagesLeft);
    QFETCH(QString, host);
    QFETCH(bool, anyDay);
    QFETCH(QString, callType);
    QFETCH(QString, times);
    QFETCH(bool, hostShown);
    QFETCH(bool, buttonShown);
    QFETCH(bool, active);
    makePulse(m_logger, firmware);
    // Written after makePulse and before loadPage, so the page shows these values on load.
    LoggerWideSettings& w = m_logger.session().wide;
    // Days 0, 1 and 6 are set. The expected text names each set day with a comma and gives a
    // single space for each unset one, so Tue to Fri add four spaces and no day gives seven.
    w.callInDays = anyDay ? std::array<int, 7>{1, 1, 0, 0, 0, 0, 1} : std::array<int, 7>{};
    w.hostNumber = host.toStdString();
    w.trigger = trigger;
    w.messagesLeft = messagesLeft.toStdString();
    w.firstCallInTime = "08:00";
    w.secondCallInTime = "20:00";
    w.randomHours = 2;
    w.callType = 1;
    w.callInOn = 1;
    loadPage();
    QCOMPARE(control<QLabel>("callType")->text(), callType);
    QCOMPARE(control<QLabel>("callInTimes")->text(), times);
    QCOMPARE(control<QLabel>("callInDays")->text(),
             anyDay ? QStringLiteral("Sun, Mon,     Sat, ") : QStringLiteral("       "));
    QCOMPARE(control<QLabel>("hostNumber")->isVisible(), hostShown);
    // An empty number is said to be unset rather than leaving "Host No." alone.
    if (hostShown)
        QCOMPARE(control<QLabel>("hostNumber")->text(),
                 QStringLiteral("Host No. ") + (host.isEmpty() ? QStringLiteral("not set") : host));
    QCOMPARE(control<QPushButton>("callBack")->isVisible(), buttonShown);
    // callInActive is a dynamic property on the button, read back as a bool.
    QCOMPARE(control<QPushButton>("callBack")->property("callInActive").toBool(), active);
}

void LoggingPageGuiTest::dialBackDialogByFirmware_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("simple");
    // 842 is the boundary: below it the signal carries true, and from it false.
    QTest::newRow("below 842") << 841 << true;
    QTest::newRow("842") << 842 << false;
}

void LoggingPageGuiTest::dialBackDialogByFirmware() {
    QFETCH(int, firmware);
    QFETCH(bool, simple);
    makePulse(m_logger, firmware);
    loadPage();
    // The spy is attached after loading, so it counts only the click's emission.
    QSignalSpy spy(m_page, &LoggingPage::dialBackRequested);
    QTest::mouseClick(control<QPushButton>("callBack"), Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
    // Checks the first argument of the first emission.
    QCOMPARE(spy.at(0).at(0).toBool(), simple);
}

void LoggingPageGuiTest::locksByMode_data() {
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("startEnabled");
    QTest::addColumn<bool>("samplingEnabled");
    QTest::addColumn<bool>("loggingEnabled");
    // Online leaves all controls enabled. SMS locks the start controls, archive also locks
    // sampling and pre-power, and read-only locks the logging interval as well.
    QTest::newRow("online") << false << false << false << true << true << true;
    QTest::newRow("sms") << true << false << false << false << true << true;
    QTest::newRow("archive") << false << true << false << false << false << true;
    QTest::newRow("read-only") << false << true << true << false << false << false;
}

void LoggingPageGuiTest::locksByMode() {
    QFETCH(bool, sms);
    QFETCH(bool, archive);
    QFETCH(bool, readOnly);
    QFETCH(bool, startEnabled);
    QFETCH(bool, samplingEnabled);
    QFETCH(bool, loggingEnabled);
    // makeBoth gives the page a pre-power field to check alongside sampling.
    makeBoth(m_logger);
    PageMode mode;
    mode.sms = sms;
    mode.archive = archive;
    mode.readOnly = readOnly;
    loadPage(mode);
    for (const char* name : {"startNow", "startTime", "startDate", "memAction"})
        QVERIFY2(control<QWidget>(name)->isEnabled() == startEnabled, name);
    for (const char* name : {"samplingInterval", "prePower"})
        QVERIFY2(control<QWidget>(name)->isEnabled() == samplingEnabled, name);
    QCOMPARE(control<QWidget>("loggingInterval")->isEnabled(), loggingEnabled);
}

// QTEST_MAIN supplies main, creating the application before running the slots; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(LoggingPageGuiTest)
#include "logging_page_gui_test.moc"
