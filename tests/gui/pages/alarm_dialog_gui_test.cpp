/*
 * Opens AlarmDialog for channel 0's pulse input on a page_fixture Logger and drives it with mouse
 * clicks and keys. Controls are found by object name. open prepares the logger with makePulse,
 * turns every profile hour off and marks the profiles read, then waits until the dialog is active.
 * The tests check what OK stores in the records, in the session's wide values and in the commands
 * for the channel, and which message boxes MessageBoxAnswerer answers. They also check locking by
 * PageMode and firmware, the profiling frame's collapse, and a read of another logger arriving
 * while the dialog is open. init gives every test a fresh Logger, and cleanup destroys the dialog.
 */
#include "alarm_dialog.h"
#include "chart_wnd.h"
#include "ex_time_edit.h"
#include "help_tip.h"
#include "message_box_answerer.h"
#include "page_fixture.h"
#include "validated_edit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace page_fixture;
using Commands = std::vector<std::string>;

// The fixture logger logs every second with 10 l/p: a pulse count of n is a
// rate of 10n l/s, so the pulse input's resolution is 10 and its full scale
// 655350.
class AlarmDialogGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void okStoresLimitsDelayAndAProfileDrawnWithToolF();
    void cancelStoresNothing();
    void oldLoggerIsViewOnlyUnlessOnTheModem_data();
    void oldLoggerIsViewOnlyUnlessOnTheModem();
    void armedWithoutNumberAsksWarning401();
    void aNumberTheLoggerCannotDialIsRefusedAtOk();
    void profilingFrameCollapsesAndExpands();
    void profilesNeverReadAreShownAsNotReadAndNeverWritten_data();
    void profilesNeverReadAreShownAsNotReadAndNeverWritten();
    void okAfterAnotherLoggerWasReadStoresNothing();
    void limitsArePulledIntoRange_data();
    void limitsArePulledIntoRange();
    void onlyTheChosenToolIsDisabled();
    void scaleButtonsStepBothCharts();
    void helpKeyShowsTheControlsText();
    void locksByMode_data();
    void locksByMode();

private:
    void open(const PageMode& mode = {}, int firmware = RecentFirmware);
    template <typename T>
    T* control(const char* name) {
        // findChild returns null when no child has that object name.
        return m_dialog->findChild<T*>(QLatin1String(name));
    }
    void typeInto(QWidget* edit, const QString& text);
    void click(QAbstractButton* button);

    Logger m_logger;
    std::unique_ptr<AlarmDialog> m_dialog;
};

void AlarmDialogGuiTest::init() { m_logger = Logger(); }

void AlarmDialogGuiTest::cleanup() { m_dialog.reset(); }

void AlarmDialogGuiTest::open(const PageMode& mode, int firmware) {
    makePulse(m_logger, firmware);
    for (auto& slot : m_logger.session().wide.alarmProfiles) slot.fill(0xFF);  // every hour OFF
    m_logger.session().wide.profilesRead = 1;  // as after a read over the infra-red head
    m_dialog = std::make_unique<AlarmDialog>();
    m_dialog->Init(0, AlarmInput::Pulse, m_logger.page(0), mode);
    m_dialog->show();
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
}

void AlarmDialogGuiTest::typeInto(QWidget* edit, const QString& text) {
    edit->setFocus();
    // Ctrl+A selects everything first, so the typed text replaces the old contents.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

void AlarmDialogGuiTest::click(QAbstractButton* button) {
    // Clicks 4 px from the left at half height, which for a check box hits its indicator.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

void AlarmDialogGuiTest::okStoresLimitsDelayAndAProfileDrawnWithToolF() {
    open();
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Flow Alarm on Channel pair 1"));
    QCOMPARE(m_dialog->fullScale(), 655350.0f);
    QCOMPARE(m_dialog->resolution(), 10.0f);
    QVERIFY(control<QCheckBox>("alarmOn")->isChecked());
    typeInto(control<QLineEdit>("high"), QStringLiteral("500"));
    typeInto(control<QLineEdit>("low"), QStringLiteral("100"));
    auto* duration = control<CExTimeEdit>("duration");
    duration->setFocus();
    duration->setCursorPosition(0);
    // From the caret at 0, "000100" fills hh:mm:ss as 00:01:00, which OK stores as a 60 s delay.
    QTest::keyClicks(duration, QStringLiteral("000100"));
    click(control<QCheckBox>("profiling"));
    // Checking profiling opens the frame and disables the high limit edit.
    QVERIFY(!m_dialog->collapsed());
    QVERIFY(!control<QLineEdit>("high")->isEnabled());
    click(control<QPushButton>("toolF"));

    CChartWnd* high = m_dialog->chart(ChartRole::High);
    const auto& model = high->model();
    // y is half the plot height above the baseline, so the drawn value lies inside the chart's
    // scale.
    const int y = model.baseline() - static_cast<int>(model.plotHeight() / 2);
    const QPoint from((model.barLeft(0) + model.barRight(0)) / 2, y);
    const QPoint to((model.barLeft(3) + model.barRight(3)) / 2, y);
    QTest::mousePress(high, Qt::LeftButton, {}, from);
    for (int bar = 0; bar <= 3; ++bar) {
        const QPointF at((model.barLeft(bar) + model.barRight(bar)) / 2, y);
        // The moves are built by hand so that each one carries the held left button while crossing
        // the centres of bars 0 to 3.
        QMouseEvent move(QEvent::MouseMove, at, high->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(high, &move);
    }
    QTest::mouseRelease(high, Qt::LeftButton, {}, to);
    const float drawn = high->GetValue(0);
    QVERIFY(drawn > 0);
    // Bars 0 to 3 take the same drawn value, and bar 4 stays off.
    for (int bar = 1; bar <= 3; ++bar) QCOMPARE(high->GetValue(bar), drawn);
    QCOMPARE(high->GetValue(4), ProfileChartModel::OffValue);

    click(control<QPushButton>("ok"));
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    const LoggerSetup& r = m_logger.records()[0];
    // At 10 l/s per pulse count, high 500 l/s is stored as 50 and low 100 l/s as 10.
    QCOMPARE(int(r.pulseValueA()), 50);
    QCOMPARE(int(r.pulseValueB()), 10);
    QCOMPARE(int(r.pulseDelay()), 60);
    QCOMPARE(r.pulseAlarmMode(), 2);
    // Only the A1 profile, the one drawn on the high chart, is flagged as changed.
    QCOMPARE(r.flags().profileA1Changed, 1);
    QCOMPARE(r.flags().profileA2Changed, 0);
    const auto counts = profileCounts(m_logger.session().wide, 0);
    const std::uint16_t drawnCount = alarmCountOfValue(r, m_logger.session().wide, AlarmInput::Pulse, drawn);
    // Hours 0 to 3 hold the count for the drawn value, and every other hour holds NoAlarmValue.
    for (std::size_t h = 0; h < 24; ++h) QCOMPARE(counts[h], h <= 3 ? drawnCount : NoAlarmValue);

    const Commands sent = m_logger.channelCommands(0);
    QCOMPARE(sent.size(), std::size_t(8));
    // The limits and delay appear in hex in this command: 0032 is 50, 000a is 10 and 3c is 60.
    QCOMPARE(sent[1], std::string("C040E") + "80" + "0000" + "0000" + "00" + "08" + "0032" + "000a" + "3c");
    const QString word = QString::asprintf("%04x", drawnCount);
    // The drawn count appears four times as four-digit hex words, one for each drawn hour.
    QCOMPARE(QString::fromStdString(sent[2]), QStringLiteral("C041B02040008") + word + word + word + word);
    QCOMPARE(sent[7], std::string("C041B02042808ffffffffffffffff"));
}

void AlarmDialogGuiTest::cancelStoresNothing() {
    open();
    typeInto(control<QLineEdit>("high"), QStringLiteral("500"));
    click(control<QCheckBox>("alarmOn"));
    click(control<QPushButton>("cancel"));
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    // Cancel keeps stored mode 1 and no change flag, even after the limit was typed and alarmOn
    // was unchecked.
    QCOMPARE(m_logger.records()[0].flags().alarmsChanged, 0);
    QCOMPARE(m_logger.records()[0].pulseAlarmMode(), 1);
}

void AlarmDialogGuiTest::oldLoggerIsViewOnlyUnlessOnTheModem_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<bool>("modem");
    QTest::addColumn<bool>("viewOnly");
    // Firmware 852 read over infra-red is view-only. On the modem, or with firmware 853, the
    // dialog can be edited.
    QTest::newRow("852 infra-red") << 852 << false << true;
    QTest::newRow("852 modem") << 852 << true << false;
    QTest::newRow("853 infra-red") << 853 << false << false;
}

void AlarmDialogGuiTest::oldLoggerIsViewOnlyUnlessOnTheModem() {
    QFETCH(int, firmware);
    QFETCH(bool, modem);
    QFETCH(bool, viewOnly);
    PageMode mode;
    mode.modem = modem;
    open(mode, firmware);
    QCOMPARE(m_dialog->viewOnly(), viewOnly);
    QCOMPARE(control<QLineEdit>("high")->isReadOnly(), viewOnly);
    QCOMPARE(control<QCheckBox>("alarmOn")->isEnabled(), !viewOnly);
    typeInto(control<QLineEdit>("high"), QStringLiteral("500"));
    click(control<QPushButton>("ok"));
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    // OK accepts either way, but a view-only dialog flags no alarm change.
    QCOMPARE(m_logger.records()[0].flags().alarmsChanged, viewOnly ? 0 : 1);
}

void AlarmDialogGuiTest::armedWithoutNumberAsksWarning401() {
    open();
    auto* number = control<ValidatedEdit>("alarmNumber");
    QCOMPARE(number->text(), QStringLiteral("0123456"));
    number->setFocus();
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(number, Qt::Key_Backspace);
    QTest::keyClicks(number, QStringLiteral("44 1a23+"));
    QCOMPARE(number->text(), QStringLiteral("+44123"));  // no space, no letter; the plus goes first
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(number, Qt::Key_Backspace);
    // Answering No to warning 401 keeps the dialog open and leaves the number unchanged; the
    // second OK, answered Yes, stores the empty number.
    MessageBoxAnswerer answers({QMessageBox::No});
    click(control<QPushButton>("ok"));
    QVERIFY(answers.allAnswered());
    QVERIFY(answers.asked().value(0).startsWith(QStringLiteral("WARNING 401: No alarm number inputted.")));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_logger.session().wide.alarmNumberChanged, 0);

    answers.add({QMessageBox::Yes});
    click(control<QPushButton>("ok"));
    QVERIFY(answers.allAnswered());
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_logger.session().wide.alarmNumber, std::string());
    QCOMPARE(m_logger.session().wide.alarmNumberChanged, 1);
}

// Typing keeps letters and blanks out; what typing lets through but no
// logger can dial (a "+" without digits) is refused when OK is pressed, and
// the dialog stays open with the stored number unchanged.
void AlarmDialogGuiTest::aNumberTheLoggerCannotDialIsRefusedAtOk() {
    open();
    auto* number = control<ValidatedEdit>("alarmNumber");
    number->setFocus();
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(number, Qt::Key_Backspace);
    QTest::keyClicks(number, QStringLiteral("+"));
    QCOMPARE(number->text(), QStringLiteral("+"));
    MessageBoxAnswerer answers({QMessageBox::Ok});
    click(control<QPushButton>("ok"));
    const QString seen = answers.asked().value(0);
    QVERIFY2(seen.startsWith(QStringLiteral("The alarm number \"+\" is refused: a telephone number is digits")),
             qPrintable(seen));
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_logger.session().wide.alarmNumber, std::string("0123456"));
    QCOMPARE(m_logger.session().wide.alarmNumberChanged, 0);

    // The digits are added after the "+" that is still in the edit.
    QTest::keyClicks(number, QStringLiteral("447700900111"));
    click(control<QPushButton>("ok"));
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_logger.session().wide.alarmNumber, std::string("+447700900111"));
}

void AlarmDialogGuiTest::profilingFrameCollapsesAndExpands() {
    open();
    QVERIFY(m_dialog->collapsed());
    QVERIFY(!m_dialog->chart(ChartRole::High)->isVisible());
    const int collapsedHeight = m_dialog->height();
    const int collapsedOkY = control<QPushButton>("ok")->y();
    auto* profiling = control<QCheckBox>("profiling");
    click(profiling);
    QVERIFY(!m_dialog->collapsed());
    QVERIFY(m_dialog->chart(ChartRole::High)->isVisible());
    QVERIFY(control<QPushButton>("toolR")->isVisible());
    const int d = m_dialog->height() - collapsedHeight;
    QVERIFY(d > 0);
    // The OK button moves down by exactly as much as the dialog grows.
    QCOMPARE(control<QPushButton>("ok")->y(), collapsedOkY + d);
    const QGroupBox* frame = m_dialog->findChild<QGroupBox*>();
    // The growth equals the distance from the profiling box's bottom to the frame's bottom, less
    // 25 px.
    QCOMPARE(d, frame->geometry().bottom() - profiling->geometry().bottom() - 25);
    QVERIFY(frame->isVisible());
    click(profiling);
    QVERIFY(m_dialog->collapsed());
    QCOMPARE(m_dialog->height(), collapsedHeight);
    QVERIFY2(!frame->isVisible(), "a collapsed frame leaves no empty bar");
    click(control<QCheckBox>("alarmOn"));
    // Unchecking alarmOn disables profiling and leaves the collapsed height as it was.
    QVERIFY(!profiling->isEnabled());
    QCOMPARE(m_dialog->height(), collapsedHeight);
}

void AlarmDialogGuiTest::profilesNeverReadAreShownAsNotReadAndNeverWritten_data() {
    QTest::addColumn<int>("storedMode");
    QTest::newRow("armed") << 1;
    QTest::newRow("armed, profiling") << 2;
}

// A record file holds no profiles: the dialog says they were not read, shows
// the stored mode locked, offers no chart to draw, and OK writes none of the
// table's hours, which are not the logger's, nor changes the mode.
void AlarmDialogGuiTest::profilesNeverReadAreShownAsNotReadAndNeverWritten() {
    QFETCH(int, storedMode);
    PageMode sms;
    sms.sms = true;
    open(sms);
    // The dialog is rebuilt after the session and record are changed, so Init sees profiles
    // unread, the stored mode and no flags set.
    m_dialog.reset();
    m_logger.session().wide.profilesRead = 0;
    m_logger.records()[0].setPulseAlarmMode(storedMode);
    m_logger.records()[0].flags() = {};
    m_dialog = std::make_unique<AlarmDialog>();
    m_dialog->Init(0, AlarmInput::Pulse, m_logger.page(0), sms);
    m_dialog->show();
    QVERIFY(m_dialog->profilesUnread());
    auto* profiling = control<QCheckBox>("profiling");
    QVERIFY(profiling->isVisible());
    QVERIFY(!profiling->isEnabled());
    QCOMPARE(profiling->isChecked(), storedMode == 2);
    auto* notRead = control<QLabel>("profilesNotRead");
    QVERIFY(notRead != nullptr && notRead->isVisible());
    QVERIFY(notRead->text().contains(QStringLiteral("not read")));
    QVERIFY(!m_dialog->chart(ChartRole::High)->isVisible());
    QVERIFY(!m_dialog->chart(ChartRole::Low)->isVisible());
    QVERIFY2(notRead->geometry().bottom() < control<QPushButton>("ok")->y(), "the line sits above the buttons");
    // A click on the disabled profiling box does nothing, and OK then leaves the profile flags,
    // the mode and alarmsChanged as they were.
    click(profiling);
    click(control<QPushButton>("ok"));
    const LoggerSetup& r = m_logger.records()[0];
    QCOMPARE(r.flags().profileA1Changed + r.flags().profileA2Changed, 0);
    QCOMPARE(r.pulseAlarmMode(), storedMode);
    QCOMPARE(r.flags().alarmsChanged, 0);
}

// The records shown are the window's: handed over by a link thread into its
// block. A read of another logger that arrives while the dialog is open
// replaces them; OK then stores nothing into that logger, and says why.
void AlarmDialogGuiTest::okAfterAnotherLoggerWasReadStoresNothing() {
    HandedOver::Read first;
    for (int channel = 0; channel < 2; ++channel)
        writeRecord(first[std::size_t(channel)], 0x05, RecentFirmware, channel, 0, 1, 0x00);
    HandedOver::Read other = first;
    for (int channel = 0; channel < 2; ++channel) put(other[std::size_t(channel)], 1, 2, {'Z', 'Z', 0x99, channel});
    HandedOver run;
    QVERIFY(run.handOver(first));
    // The dialog gets pointers into run.block, so the second hand-over replaces what it shows.
    const PageRecords records{&run.block.records[0], &run.block.records[0], &run.block.session, &run.block.dataMutex,
                              &run.block.loggerGeneration};
    m_dialog = std::make_unique<AlarmDialog>();
    m_dialog->Init(0, AlarmInput::Pulse, records, {});
    m_dialog->show();
    typeInto(control<QLineEdit>("high"), QStringLiteral("500"));
    click(control<QCheckBox>("alarmOn"));

    // The other logger's read arrives while the dialog is still open, after the user's edits.
    QVERIFY(run.handOver(other));
    const std::uint16_t otherHigh = run.block.records[0].pulseValueA();
    MessageBoxAnswerer answers({QMessageBox::Ok});
    click(control<QPushButton>("ok"));
    const QString seen = answers.asked().value(0);
    QVERIFY2(seen.contains(QStringLiteral("another logger's setup was read")), qPrintable(seen));
    // The dialog rejects, and the other logger's limit, mode and flags stay as that read left
    // them.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    const LoggerSetup& r = run.block.records[0];
    QCOMPARE(r.loggerIdText(), std::string("ZZ9900"));
    QCOMPARE(r.pulseValueA(), otherHigh);
    QCOMPARE(r.pulseAlarmMode(), 1);
    QCOMPARE(r.flags().alarmsChanged, 0);
}

void AlarmDialogGuiTest::limitsArePulledIntoRange_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // High 0 is raised to the resolution of 10, any limit above full scale is cut to 655350, and
    // low 0 is kept.
    QTest::newRow("high 0 is the resolution") << "high" << "0" << "10";
    QTest::newRow("high above full scale") << "high" << "700000" << "655350";
    QTest::newRow("low above full scale") << "low" << "700000" << "655350";
    QTest::newRow("low 0 stays") << "low" << "0" << "0";
}

void AlarmDialogGuiTest::limitsArePulledIntoRange() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    open();
    auto* target = m_dialog->findChild<QLineEdit*>(edit);
    typeInto(target, typed);
    control<CExTimeEdit>("duration")->setFocus();
    // Moving focus to the duration triggers the range check on the limit; processEvents lets it
    // run before the text is compared.
    QCoreApplication::processEvents();
    QCOMPARE(target->text(), shown);
}

void AlarmDialogGuiTest::onlyTheChosenToolIsDisabled() {
    open();
    click(control<QCheckBox>("profiling"));
    // Tool D is the one chosen when profiling opens, so its button starts disabled.
    QVERIFY(!control<QPushButton>("toolD")->isEnabled());
    click(control<QPushButton>("toolR"));
    for (const char* name : {"toolD", "toolF", "toolA"}) QVERIFY2(control<QPushButton>(name)->isEnabled(), name);
    QVERIFY(!control<QPushButton>("toolR")->isEnabled());
    // The chosen tool applies to both the high and the low chart.
    QCOMPARE(m_dialog->chart(ChartRole::High)->tool(), ChartTool::R);
    QCOMPARE(m_dialog->chart(ChartRole::Low)->tool(), ChartTool::R);
}

void AlarmDialogGuiTest::scaleButtonsStepBothCharts() {
    open();
    click(control<QCheckBox>("profiling"));
    // No bar and no limit yet: 500 resolutions, rounded up in the 1, 2, 4 series.
    QCOMPARE(control<QLineEdit>("scaleText")->text(), QStringLiteral("10000 l/s"));
    click(control<QPushButton>("scaleUp"));
    QCOMPARE(control<QLineEdit>("scaleText")->text(), QStringLiteral("20000 l/s"));
    QCOMPARE(m_dialog->chart(ChartRole::Low)->GetScaleText(), QStringLiteral("20000"));
    // The scale steps along the 1, 2, 4 series: 20000, then 10000, then 4000.
    click(control<QPushButton>("scaleDown"));
    click(control<QPushButton>("scaleDown"));
    QCOMPARE(control<QLineEdit>("scaleText")->text(), QStringLiteral("4000 l/s"));
}

void AlarmDialogGuiTest::helpKeyShowsTheControlsText() {
    open();
    auto* high = control<QLineEdit>("high");
    high->setFocus();
    // The mouse cursor is placed over the focused edit before F1 is pressed.
    QCursor::setPos(high->mapToGlobal(high->rect().center()));
    QTest::keyClick(high, Qt::Key_F1);
    auto* tip = qobject_cast<QLabel*>(helpTip::current());
    QVERIFY(tip != nullptr);
    QCOMPARE(tip->text(), QStringLiteral("High alarm limit."));
    QCOMPARE(tip->palette().color(QPalette::Window), QColor(255, 255, 208));
    // The tip is hidden here so it does not outlive the test.
    helpTip::hide();
}

void AlarmDialogGuiTest::locksByMode_data() {
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("armable");
    QTest::addColumn<bool>("profilingEnabled");
    QTest::newRow("online") << false << false << false << true << true << true;
    // In SMS mode the limits stay editable and the alarm can still be armed, but profiling cannot
    // be switched on.
    QTest::newRow("sms: profiling cannot be switched on") << true << false << false << true << true << false;
    QTest::newRow("archive") << false << true << false << false << false << false;
    QTest::newRow("read-only") << false << false << true << false << false << false;
}

void AlarmDialogGuiTest::locksByMode() {
    QFETCH(bool, sms);
    QFETCH(bool, archive);
    QFETCH(bool, readOnly);
    QFETCH(bool, editable);
    QFETCH(bool, armable);
    QFETCH(bool, profilingEnabled);
    PageMode mode;
    mode.sms = sms;
    mode.archive = archive;
    mode.readOnly = readOnly;
    open(mode);
    for (const char* name : {"alarmNumber", "high", "low", "duration"})
        QVERIFY2(control<QLineEdit>(name)->isReadOnly() == !editable, name);
    QCOMPARE(control<QCheckBox>("alarmOn")->isEnabled(), armable);
    QCOMPARE(control<QCheckBox>("profiling")->isEnabled(), profilingEnabled);
    QCOMPARE(m_dialog->chart(ChartRole::High)->isEnabled(), editable);
    // Only locked modes go on to try typing and OK.
    if (editable) return;
    // Typing over a locked dialog changes nothing, and OK stores nothing.
    auto* duration = control<CExTimeEdit>("duration");
    const QString shownDelay = duration->GetText();
    const int delay = m_logger.records()[0].pulseDelay();
    duration->setFocus();
    duration->setCursorPosition(0);
    QTest::keyClicks(duration, QStringLiteral("000100"));
    QTest::keyClick(duration, Qt::Key_Backspace);
    // Neither typing nor Backspace changes a locked duration.
    QCOMPARE(duration->GetText(), shownDelay);
    typeInto(control<QLineEdit>("high"), QStringLiteral("500"));
    click(control<QPushButton>("ok"));
    // OK still accepts a locked dialog, but the delay and the alarm change flag stay as they were.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(int(m_logger.records()[0].pulseDelay()), delay);
    QCOMPARE(m_logger.records()[0].flags().alarmsChanged, 0);
}

QTEST_MAIN(AlarmDialogGuiTest)
#include "alarm_dialog_gui_test.moc"
