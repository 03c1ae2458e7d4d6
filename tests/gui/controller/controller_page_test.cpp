/*
 * Tests the controller page and the profile panel against a LinkBlock built from a test image.
 * ControllerBlock hands the image over and loads it as a full read does. Each test then loads a
 * page or panel from that block and drives its widgets with simulated keys and clicks. It checks
 * the widget text and the record, and compares the command list that buildControllerCommands
 * rebuilds from the current record. Controls are found by an object name equal to their decimal
 * id.
 */
#include "command_builders.h"
#include "control_page.h"
#include "editable_list.h"
#include "fake_link_host.h"
#include "handed_over.h"
#include "help_tip.h"
#include "image_builder.h"
#include "input_rejected.h"
#include "profile_panel.h"
#include "session_data.h"
#include "small_time_edit.h"
#include "string_table.h"
#include "validated_edit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace test_image;

namespace {

using Commands = std::vector<std::string>;

// Index into block.records used as the controller record throughout this file.
constexpr int ControllerRecord = 3;

// Options byte values (line 0 byte 12): bit 0 automatic, bit 1 time profile,
// bit 7 control off, bits 4..6 the control interval.
constexpr int AutoFlowOn = 0x4D;    // automatic, flow profile, control on, interval 4
// 0x4C has bits 0, 1 and 7 clear, so it is manual, flow profile and control on; bits 4..6 give
// interval 4. ManualTimeOn adds bit 1 (0x4E), and AutoFlowOn adds bit 0 (0x4D).
constexpr int ManualFlowOn = 0x4C;  // manual, flow profile
constexpr int ManualTimeOn = 0x4E;  // manual, time profile

// A multi-channel logger with a controller of the given mode and a controller
// record whose count 4092 reads 41.738 m, profile points all empty.
struct ControllerBlock {
    // data and linkHost are declared before block, so they are constructed first and block can be
    // built from them.
    SessionData data;
    FakeLinkHost linkHost;
    LinkBlock block{data, linkHost};

    ControllerBlock(int mode, int options) {
        std::array<LoggerSetup, LinkBlock::RecordCount> read;
        read[0] = multiChannel(0x05, 900);
        addController(read[0], mode);
        LoggerSetup& r = read[ControllerRecord];
        put(r, 1, 2, {'C', 'T', 0x12, 0x34, 0x00, 0x99});
        put(r, 0, 11, {20, options});
        put(r, 4, 8, {1, 2, 3, 4, 5, 6});
        put(r, 12, 2, {1, 2, 3, 4, 5, 6, 7, 8, 0xFF, 0xFF, 0xFF, 0xFF});
        for (int line = 13; line <= 15; ++line)
            for (int byte = 2; byte <= 13; ++byte) r.setByte(line, byte, 0xFF);
        put(r, 3, 2, {0x03, 0xE8, 0x10, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8, 0x10, 0x00, 0x00});
        putWord(r, 1, 12, 0);
        put(r, 4, 2, {0x80, 2});
        // The program's own path: the link thread's hand-over, then the one load.
        if (!handOverRead(block, read)) qFatal("test image refused");
        loadShownSetup(block, ShownLoad::FullRead, 0);
    }
    LoggerSetup& controller() { return block.records[ControllerRecord]; }
    // Clearing first means each call returns only the commands for the record as it is now, not
    // accumulated ones.
    Commands commands() {
        data.commands.clearCommands();
        buildControllerCommands(controller(), block.records[0], data);
        return data.commands.commands();
    }
};

// Aborts the whole run with qFatal instead of returning null, so a missing control names its id
// rather than crashing later.
template <typename T>
T* control(QWidget& parent, int id) {
    T* found = parent.findChild<T*>(QString::number(id));
    if (!found) qFatal("control %d missing", id);
    return found;
}

// Focus moves, on which the edits are stored, take effect only in an active window.
void showActive(QWidget& widget) {
    widget.show();
    widget.activateWindow();
    if (!QTest::qWaitForWindowActive(&widget)) qFatal("window not active");
}

// Steps with arrow keys rather than setCurrentIndex, so the change arrives as a user's would.
// Going from 4 to 6 takes two Down presses.
void choose(QComboBox* list, int index) {
    list->setFocus();
    while (list->currentIndex() < index) QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex() > index) QTest::keyClick(list, Qt::Key_Up);
}

// Select-all plus Backspace empties the edit, so the typed text goes through the edit's own key
// handling.
void retype(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void clickCell(EditableList* list, int row, int column) {
    const QRect cell = list->visualRect(list->model()->index(row, column));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

// Opens the cell's editor with a click, types, and confirms with Enter.
void editCell(EditableList* list, int row, int column, const QString& typed) {
    clickCell(list, row, column);
    QWidget* editor = list->activeEditor();
    if (!editor) qFatal("no editor at %d,%d", row, column);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setCursorPosition(0);
        // Column 1, and column 0 in number mode, are replaced whole. Otherwise typing starts at
        // position 0 of the existing text.
        if (column == 1 || list->cursor().firstColumnMode() == ListCursor::NumberMode) line->selectAll();
        // An empty entry is made with a single Backspace.
        if (typed.isEmpty()) QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, typed);
    } else if (auto* valves = qobject_cast<QComboBox*>(editor)) {
        // The setting is picked by its text, so an empty string selects a blank entry if the list
        // has one.
        valves->setCurrentIndex(valves->findText(typed));
    }
    // Return confirms the edit, which then reaches the record.
    QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace

class ControllerPageTest : public QObject {
    Q_OBJECT
private slots:
    void optionsAndTargetInModeTwo();
    void valveSettingsInModeOne();
    void profilePointsEnteredOutOfOrderAreSentSorted();
    void flowProfileCellsAndTheSummerList();
    void valveCellsInModeOne();
    void summerTimeDatesAreSentWithTheirLines();
    void lockedModesDisableEverything();
    void identityAndLocationAreStoredWhenLeft();
};

// Mode 2 with AutoFlowOn: automatic makes the target read-only. The interval index is (0x4D >> 4)
// & 7 = 4.
void ControllerPageTest::optionsAndTargetInModeTwo() {
    ControllerBlock logger(2, AutoFlowOn);
    CControlPage page;
    page.Load(logger.block, ControllerRecord, false);
    showActive(page);
    auto* target = control<QLineEdit>(page, CControlPage::TargetEditId);
    QVERIFY(target->isVisible());
    QVERIFY(target->isReadOnly());  // automatic control
    QVERIFY(!control<QWidget>(page, CControlPage::MinPressureEditId)->isVisible());
    QVERIFY(!control<QWidget>(page, CControlPage::ValveListId)->isVisible());
    auto* interval = control<QComboBox>(page, CControlPage::ControlIntervalId);
    QCOMPARE(interval->count(), 7);
    QCOMPARE(interval->itemText(0), QStringLiteral("10 secs"));
    QCOMPARE(interval->currentIndex(), 4);
    QCOMPARE(control<QLineEdit>(page, CControlPage::FlowAveragingId)->text(), QStringLiteral("03:20"));

    // Switching to manual makes the target editable and unchecks automatic.
    QTest::mouseClick(control<QRadioButton>(page, CControlPage::ManualId), Qt::LeftButton);
    QVERIFY(!target->isReadOnly());
    QVERIFY(!control<QRadioButton>(page, CControlPage::AutoId)->isChecked());
    retype(target, QStringLiteral("500"));
    choose(interval, 6);  // leaves the target: stored at the ceiling
    QCOMPARE(target->text(), QStringLiteral("41.7"));
    // Turning control off, as the expected options byte 0xEC (bit 7 set) shows.
    QTest::mouseClick(control<QPushButton>(page, CControlPage::ControlOnId), Qt::LeftButton);
    target->setFocus();  // leaves the interval list
    // (0x4D & 0x0C) | 6 << 4 | 0x80 control off; manual and flow add nothing; 41.7 m is count 4088.
    QCOMPARE(logger.commands(), (Commands{"C041003", "C0416" "ec" "0ff8"}));
}

// Mode 1 shows the valve list and the minimum pressure instead of the target.
void ControllerPageTest::valveSettingsInModeOne() {
    ControllerBlock logger(1, ManualFlowOn);
    logger.controller().setControllerSetpointText("3", 1);
    CControlPage page;
    page.Load(logger.block, ControllerRecord, false);
    showActive(page);
    auto* valves = control<QComboBox>(page, CControlPage::ValveListId);
    auto* shownValve = control<QLineEdit>(page, CControlPage::ValveShownId);
    QVERIFY(valves->isVisible());
    QVERIFY(!shownValve->isVisible());
    QVERIFY(!control<QWidget>(page, CControlPage::TargetEditId)->isVisible());
    QVERIFY(control<QWidget>(page, CControlPage::MinPressureEditId)->isVisible());
    QCOMPARE(valves->count(), 4);
    QCOMPARE(valves->currentText(), QStringLiteral("VENT"));

    // Choosing a real valve drops "VENT" from the list, leaving 3 entries, and later mode switches
    // do not bring it back.
    choose(valves, 0);
    QCOMPARE(valves->count(), 3);  // "VENT" is gone for good
    QTest::mouseClick(control<QRadioButton>(page, CControlPage::AutoId), Qt::LeftButton);
    QVERIFY(!valves->isVisible());
    QVERIFY(shownValve->isVisible());
    QCOMPARE(shownValve->text(), QStringLiteral("Low"));
    QTest::mouseClick(control<QRadioButton>(page, CControlPage::ManualId), Qt::LeftButton);
    QTest::mouseClick(control<QRadioButton>(page, CControlPage::AutoId), Qt::LeftButton);
    QCOMPARE(valves->count(), 3);

    auto* flowAveraging = control<CSmallTimeEdit>(page, CControlPage::FlowAveragingId);
    flowAveraging->setFocus();
    flowAveraging->setCursorPosition(0);
    // Typing at position 0 overwrites the shown time, and the edit is expected to end as "29:40".
    QTest::keyClicks(flowAveraging, QStringLiteral("314"));
    retype(control<QLineEdit>(page, CControlPage::MinPressureEditId), QStringLiteral("12.34"));
    // Moving focus away stores both edits before the commands are built. The pressure 12.34 is
    // kept as 12.3.
    control<QWidget>(page, CControlPage::ControlIntervalId)->setFocus();
    QCOMPARE(flowAveraging->text(), QStringLiteral("29:40"));
    QCOMPARE(control<QLineEdit>(page, CControlPage::MinPressureEditId)->text(), QStringLiteral("12.3"));
    // Options: automatic now; set-point: line 4 byte 12, then setting 0 ("Low"),
    // which the minimum pressure command then carries in its last byte.
    QCOMPARE(logger.commands(), (Commands{"C041003", "C0416" "4d" "05" "00", "C0415b2",
                                          "C0411" "007b" "010203040500"}));
}

// Points typed in rows 0 and 1 with the later time first must come out earliest-first, both in the
// commands and in the record.
void ControllerPageTest::profilePointsEnteredOutOfOrderAreSentSorted() {
    ControllerBlock logger(2, ManualTimeOn);
    ProfilePanel panel;
    panel.Load(logger.block, ControllerRecord, false);
    showActive(panel);
    EditableList* list = panel.profileList();
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Time (hh:mm)"));
    QCOMPARE(list->cellText(0, 0), QStringLiteral("  :  "));
    QVERIFY(panel.summerList()->isEnabled());
    editCell(list, 0, 0, QStringLiteral("1830"));
    editCell(list, 0, 1, QStringLiteral("25"));
    editCell(list, 1, 0, QStringLiteral("0615"));
    editCell(list, 1, 1, QStringLiteral("40.04"));
    // Row 2 has no time, so its pressure is not kept and the cell stays empty.
    editCell(list, 2, 1, QStringLiteral("99"));  // a pressure without a time is not shown
    QCOMPARE(list->cellText(0, 0), QStringLiteral("18:30"));
    QCOMPARE(list->cellText(0, 1), QStringLiteral("25.0"));
    QCOMPARE(list->cellText(1, 1), QStringLiteral("40.0"));
    QCOMPARE(list->cellText(2, 1), QString());
    editCell(list, 2, 1, QString());
    // 06:15 = 0x0267 and 40.0 m = 0x0190 first; 18:30 = 0x0726 and 25 m = 0x00fa next; each word low byte first.
    const Commands expected{
        "C041003",
        "C040C" "0102030405060708" "67029001",
        "C040D" "2607fa00" "ffffffff" "ffffffff",
        "C040E" "ffffffff" "ffffffff" "ffffffff",
        "C040F" "ffffffff" "ffffffff" "ffffffff",
    };
    QCOMPARE(logger.commands(), expected);
    // The point typed in row 1 is now point 0 in the record itself.
    QCOMPARE(logger.controller().profilePointTimeText(0), std::string("06:15"));
}

void ControllerPageTest::flowProfileCellsAndTheSummerList() {
    ControllerBlock logger(2, ManualTimeOn);
    ProfilePanel panel;
    panel.Load(logger.block, ControllerRecord, false);
    showActive(panel);
    QTest::mouseClick(control<QRadioButton>(panel, ProfilePanel::FlowRadioId), Qt::LeftButton);
    // The flow radio sets controller parameter 3 to 1 and disables the summer list; the time radio
    // sets it back to 0.
    QCOMPARE(logger.controller().controllerParam(3), 1);
    QVERIFY(!control<QRadioButton>(panel, ProfilePanel::TimeRadioId)->isChecked());
    QVERIFY(!panel.summerList()->isEnabled());
    EditableList* list = panel.profileList();
    QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("Flow (m3/h)"));
    QCOMPARE(list->cellText(0, 0), QString());
    // Each pair is the typed text and what the cell then shows. For example, 40000 is limited to
    // 32767.0.
    const std::pair<QString, QString> flows[] = {{"12.3", "12.5"}, {"40000", "32767.0"}, {"7", "7.0"}};
    for (int row = 0; row < 3; ++row) {
        editCell(list, row, 0, flows[row].first);
        QCOMPARE(list->cellText(row, 0), flows[row].second);
        editCell(list, row, 1, QStringLiteral("500"));
        QCOMPARE(list->cellText(row, 1), QStringLiteral("41.7"));  // limited to count 4092
    }
    for (int row = 3; row < 10; ++row) QCOMPARE(list->cellText(row, 1), QString());
    // Clearing a flow also clears that row's pressure.
    editCell(list, 2, 0, QString());
    QCOMPARE(list->cellText(2, 0), QString());
    QCOMPARE(list->cellText(2, 1), QString());
    // 65534 is twice 32767, the flow shown for row 1.
    QCOMPARE(logger.controller().profilePoints()[1].first, 65534u);

    QTest::mouseClick(control<QRadioButton>(panel, ProfilePanel::TimeRadioId), Qt::LeftButton);
    QVERIFY(panel.summerList()->isEnabled());
    QCOMPARE(logger.controller().controllerParam(3), 0);
}

void ControllerPageTest::valveCellsInModeOne() {
    ControllerBlock logger(1, ManualTimeOn);
    ProfilePanel panel;
    panel.Load(logger.block, ControllerRecord, false);
    showActive(panel);
    EditableList* list = panel.profileList();
    // Each shown setting maps to the number stored in the point: Low 0, High 1, Vent 2.
    const std::pair<QString, std::uint32_t> settings[] = {{"Low", 0}, {"High", 1}, {"Vent", 2}};
    for (int row = 0; row < 3; ++row) {
        editCell(list, row, 0, QStringLiteral("0%1").arg(row + 1) + QStringLiteral("00"));
        editCell(list, row, 1, settings[row].first);
        QCOMPARE(list->cellText(row, 1), settings[row].first);
        QCOMPARE(logger.controller().profilePoints()[std::size_t(row)].second, settings[row].second);
    }
    editCell(list, 2, 1, QString());  // the blank entry empties the setting
    // The blank setting stores 0xFFFF and shows as an empty cell.
    QCOMPARE(logger.controller().profilePoints()[2].second, 0xFFFFu);
    QCOMPARE(list->cellText(2, 1), QString());
}

void ControllerPageTest::summerTimeDatesAreSentWithTheirLines() {
    ControllerBlock logger(2, ManualTimeOn);
    logger.controller().setByte(7, 10, 0xFF);  // the second date of period 0 is empty
    ProfilePanel panel;
    panel.Load(logger.block, ControllerRecord, false);
    showActive(panel);
    EditableList* summer = panel.summerList();
    QCOMPARE(summer->horizontalHeaderItem(0)->text(), QStringLiteral("From"));
    // An empty date shows as "   /   /".
    QCOMPARE(summer->cellText(0, 1), QStringLiteral("   /   /"));
    clickCell(summer, 0, 0);
    auto* picker = qobject_cast<QDateEdit*>(summer->activeEditor());
    QVERIFY(picker);
    picker->setDate(QDate(2024, 3, 31));
    QTest::keyClick(picker, Qt::Key_Return);
    clickCell(summer, 0, 1);
    picker = qobject_cast<QDateEdit*>(summer->activeEditor());
    QVERIFY(picker);
    QCOMPARE(picker->date(), QDate::currentDate());  // an empty date starts as today
    picker->setDate(QDate(2024, 10, 27));
    QTest::keyClick(picker, Qt::Key_Return);
    // Dates are shown as dd/mm/yy.
    QCOMPARE(summer->cellText(0, 0), QStringLiteral("31/03/24"));
    QCOMPARE(summer->cellText(0, 1), QStringLiteral("27/10/24"));
    const Commands expected{
        "C041003",
        "C0417" "20202020" "1f031820" "1b0a1820",
        "C0418" "20202020" "20202020" "20202020",
        "C0419" "20202020" "20202020" "20202020",
    };
    QCOMPARE(logger.commands(), expected);
}

// With the lock flag set, every listed control on the page and the panel is disabled.
void ControllerPageTest::lockedModesDisableEverything() {
    ControllerBlock logger(1, ManualTimeOn);
    CControlPage page;
    page.Load(logger.block, ControllerRecord, true);
    for (int id : {int(CControlPage::IdEditId), int(CControlPage::LocationEditId), int(CControlPage::ControlOnId),
                   int(CControlPage::ManualId), int(CControlPage::AutoId), int(CControlPage::ValveListId),
                   int(CControlPage::MinPressureEditId), int(CControlPage::FlowAveragingId),
                   int(CControlPage::ControlIntervalId)})
        QVERIFY2(!control<QWidget>(page, id)->isEnabled(), qPrintable(QString::number(id)));
    ProfilePanel panel;
    panel.Load(logger.block, ControllerRecord, true);
    for (int id : {int(ProfilePanel::ProfileListId), int(ProfilePanel::SummerListId),
                   int(ProfilePanel::TimeRadioId), int(ProfilePanel::FlowRadioId)})
        QVERIFY(!control<QWidget>(panel, id)->isEnabled());
    // The flag is applied on every Load, so reloading unlocked enables the controls again.
    page.Load(logger.block, ControllerRecord, false);
    QVERIFY(control<QWidget>(page, CControlPage::IdEditId)->isEnabled());
}

void ControllerPageTest::identityAndLocationAreStoredWhenLeft() {
    ControllerBlock logger(2, ManualTimeOn);
    CControlPage page;
    // The spy is made before Load, so any send requested while loading would also be counted.
    QSignalSpy sends(&page, &CControlPage::sendCommandRequested);
    page.Load(logger.block, ControllerRecord, false);
    showActive(page);
    auto* id = control<ValidatedEdit>(page, CControlPage::IdEditId);
    auto* location = control<ValidatedEdit>(page, CControlPage::LocationEditId);
    QCOMPARE(id->text(), QStringLiteral("CT1234"));
    for (const QString& refused : {QStringLiteral("AB12XZ"),  // the last four must be hex digits
                                   QStringLiteral("NW 01")}) {  // no spaces; "  NW01" is not hex either
        // A rejected identity raises the input-rejected flag, and leaving the edit clears it
        // again. Leaving also shows the id edit's help tip and restores the record's "CT1234".
        retype(id, refused);
        QVERIFY(inputRejected::isRaised());
        location->setFocus();
        QCOMPARE(id->text(), QStringLiteral("CT1234"));  // put back: the edit shows what the record holds
        QCOMPARE(logger.controller().loggerIdText(), std::string("CT1234"));
        QVERIFY(!inputRejected::isRaised());
        auto* tip = qobject_cast<QLabel*>(helpTip::current());
        QVERIFY(tip != nullptr);
        QCOMPARE(tip->text().toStdString(), strings::loadString(CControlPage::IdEditId));
    }
    retype(id, QStringLiteral("NW0001"));
    retype(location, QStringLiteral("Valve 9"));
    // Leaving the location edit stores "Valve 9".
    id->setFocus();
    QCOMPARE(logger.controller().locationText(), std::string("Valve 9"));
    QCOMPARE(logger.commands(), (Commands{"C041003", "C040A56616c7665203900", "C04024e57000199"}));
    // Storing these edits does not request a send.
    QCOMPARE(sends.count(), 0);
}

// Runs every private slot of ControllerPageTest in order.
QTEST_MAIN(ControllerPageTest)
#include "controller_page_test.moc"
