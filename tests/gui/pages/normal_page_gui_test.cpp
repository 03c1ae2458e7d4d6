/*
 * Drives the channel page through real key presses, pastes, mouse clicks and focus changes. Each
 * test then checks what the widgets show, what the page wrote into the logger record, and which
 * commands Send Command would queue for that channel. A test builds a logger image with the
 * page_fixture helpers, loads a page into a fresh window with addPage, edits through the keyboard,
 * and calls leave so the page commits the edit. Expected commands are either written out or taken
 * from referenceCommands, which replays the same change straight on a copy of the records as
 * loaded. Data-driven tests pair a _data table with the slot of the same name.
 */
#include "dialog_answerer.h"
#include "display_options_dialog.h"
#include "encodings.h"
#include "help_tip.h"
#include "input_rejected.h"
#include "normal_page.h"
#include "message_box_answerer.h"
#include "page_fixture.h"
#include "string_table.h"
#include "validated_edit.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QVBoxLayout>
#include <QClipboard>
#include <QtTest>
#include <memory>

using namespace page_fixture;

namespace {

using Commands = std::vector<std::string>;

// Spells each byte of text as two lower-case hex digits, so "AB" gives "4142"; the cast to
// unsigned char keeps a byte above 0x7F from being printed as a sign-extended value such as
// ffffff80. Expected identity and location commands are built with it.
std::string hexOf(const std::string& text) {
    std::string hex;
    for (char c : text) hex += QString::asprintf("%02x", static_cast<unsigned char>(c)).toStdString();
    return hex;
}

}  // namespace

// Qt Test runs every private slot as a test, with init before and cleanup after each one, so each
// test and each data row gets its own window, logger and lowered rejection indicator.
class NormalPageGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void identityTypedIsStoredAndSent();
    void identityRules_data();
    void identityRules();
    void archiveIdentityIsAcceptedButNotStored();
    void locationIsSentInOneOrTwoParts_data();
    void locationIsSentInOneOrTwoParts();
    void pastedLocationLosesItsControlCharacters_data();
    void pastedLocationLosesItsControlCharacters();
    void pulseValueKeepsTheRegister();
    void pulseValueWithoutDivisorIsRefused();
    void pulseTypeChangeSendsTheCalibration();
    void pulseTypeNoneHidesThePulseValues();
    void quadratureSetsThePartnerPage();
    void analogueRangeChangeSendsTheCalibration();
    void rangeRowsBySensorKind_data();
    void rangeRowsBySensorKind();
    void rangeOffsetAndFlowTakeOnlyNumbers_data();
    void rangeOffsetAndFlowTakeOnlyNumbers();
    void flowConversionIsCutToItsCeiling_data();
    void flowConversionIsCutToItsCeiling();
    void brokenAnalogueTypeBecomesPressureWithWarning();
    void rowsByFirmwareAndAlarmBits_data();
    void rowsByFirmwareAndAlarmBits();
    void locksByMode_data();
    void locksByMode();
    void numberEditNeverHoldsANonNumber();
    void alarmButtonShowsTheStoredAlarm();
    void displayOptionsFlags_data();
    void displayOptionsFlags();

private:
    CNormalPage* addPage(int channel, const PageMode& mode = {});
    // Finds a page widget by its object name; the result is null when no child of type T carries
    // that name.
    template <typename T>
    T* control(CNormalPage* page, const char* name) {
        return page->findChild<T*>(QLatin1String(name));
    }
    void type(QWidget* widget, const QString& text, bool replace = true);
    void leave();
    Commands referenceCommands(int channel, const std::function<void(LoggerSetup&)>& edit);

    // Owns the top-level window; the pages and m_elsewhere are its Qt children and are deleted
    // with it in cleanup.
    std::unique_ptr<QWidget> m_window;
    // A plain edit outside every page; giving it focus is how leave ends an edit on a page.
    QLineEdit* m_elsewhere = nullptr;
    // Rebuilt in init; holds the records and logger-wide values that the pages edit in place.
    Logger m_logger;
    std::vector<CNormalPage*> m_pages;
    // The records as the last page load left them, before any edit.
    std::array<LoggerSetup, 4> m_loaded;
    // The logger-wide values captured together with m_loaded, so referenceCommands starts from the
    // same session state as the page did.
    LoggerWideSettings m_loadedWide;
};

// Runs before each test and each data row. The rejection indicator is lowered here so a key
// refused in an earlier test cannot decide an isRaised check in this one.
void NormalPageGuiTest::init() {
    m_logger = Logger();
    m_window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(m_window.get());
    m_elsewhere = new QLineEdit(m_window.get());
    layout->addWidget(m_elsewhere);
    m_pages.clear();
    inputRejected::lower();
}

// Hides any help tip a test left showing, then deletes the window together with every page added
// to it.
void NormalPageGuiTest::cleanup() {
    helpTip::hide();
    m_window.reset();
}

// Adds a page under the window, then shows and activates the window on the first call so key
// clicks and focus changes reach live widgets. It loads the channel with no partner page and
// snapshots records and logger-wide values for referenceCommands. The snapshot is taken after
// Load, so any change Load itself makes to the records is part of the baseline.
CNormalPage* NormalPageGuiTest::addPage(int channel, const PageMode& mode) {
    auto* page = new CNormalPage(m_window.get());
    m_window->layout()->addWidget(page);
    m_pages.push_back(page);
    if (!m_window->isVisible()) {
        m_window->show();
        m_window->activateWindow();
        // A window that does not become active only logs a warning and the test goes on.
        if (!QTest::qWaitForWindowActive(m_window.get())) qWarning("window not active");
    }
    page->Load(m_logger.page(channel), channel, nullptr, mode);
    m_loaded = m_logger.records();
    m_loadedWide = m_logger.session().wide;
    return page;
}

// Focuses the widget and, when replace is set, sends Ctrl+A so the typed keys overwrite the whole
// text; with replace false the keys are inserted at the cursor. Empty text with replace set only
// selects all, which pulseValueWithoutDivisorIsRefused uses before pressing Backspace.
void NormalPageGuiTest::type(QWidget* widget, const QString& text, bool replace) {
    widget->setFocus();
    if (replace) QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
}

// Moving focus to m_elsewhere ends editing on the page; processEvents lets the focus-out handling
// run before the test reads the record.
void NormalPageGuiTest::leave() {
    m_elsewhere->setFocus();
    QCoreApplication::processEvents();
}

// Builds the commands a channel should get when one change is made straight on its record. A
// separate Logger starts from the snapshot of the last addPage, edit changes that channel's
// record, and channelCommands runs Send Command on it. Matching this list shows the page made
// exactly that change and no other.
Commands NormalPageGuiTest::referenceCommands(int channel, const std::function<void(LoggerSetup&)>& edit) {
    Logger reference;
    reference.records() = m_loaded;
    reference.session().wide = m_loadedWide;
    edit(reference.records()[std::size_t(channel)]);
    return reference.channelCommands(channel);
}

void NormalPageGuiTest::identityTypedIsStoredAndSent() {
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    type(control<ValidatedEdit>(page, "id"), QStringLiteral("AB12CD"));
    leave();
    QCOMPARE(m_logger.records()[0].loggerIdText(), std::string("AB12CD"));
    QVERIFY(!inputRejected::isRaised());
    // The channel's commands are its selection plus one identity command, in which the letters AB
    // are spelled by hexOf and the digits 12CD go as typed.
    QCOMPARE(m_logger.channelCommands(0), (Commands{"C041000", "C0402" + hexOf("AB") + "12CD01"}));
}

// Four digits are shown as typed but stored right-aligned in six characters. A G raises the
// rejection indicator, and the edit and record fall back to NW0000. A minus is dropped as it is
// typed, so 12-34 behaves like 1234.
void NormalPageGuiTest::identityRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownAfterLeaving");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("helpShown");
    QTest::newRow("four digits get two leading spaces") << "1234" << "1234" << "  1234" << false;
    QTest::newRow("last four hexadecimal") << "AB12CD" << "AB12CD" << "AB12CD" << false;
    QTest::newRow("G is no hexadecimal digit") << "ABCDEG" << "NW0000" << "NW0000" << true;
    QTest::newRow("a minus never reaches the edit") << "12-34" << "1234" << "  1234" << false;
}

void NormalPageGuiTest::identityRules() {
    QFETCH(QString, typed);
    QFETCH(QString, shownAfterLeaving);
    QFETCH(QString, stored);
    QFETCH(bool, helpShown);
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* id = control<ValidatedEdit>(page, "id");
    type(id, typed);
    // The indicator is checked right after typing, before leaving; after leaving it must be down
    // in every row.
    QCOMPARE(inputRejected::isRaised(), helpShown);
    leave();
    QCOMPARE(id->text(), shownAfterLeaving);
    QVERIFY(!inputRejected::isRaised());
    QCOMPARE(QString::fromStdString(m_logger.records()[0].loggerIdText()), stored);
    // Only the row that ends at the loaded NW0000 expects idChanged 0, so an identity that ends at
    // its loaded value sets no change flag.
    QCOMPARE(m_logger.records()[0].flags().idChanged, stored == QLatin1String("NW0000") ? 0 : 1);
    QCOMPARE(helpTip::current() != nullptr, helpShown);
    // The tip shown for a refused identity carries the page's IdId string.
    if (helpShown) {
        auto* tip = qobject_cast<QLabel*>(helpTip::current());
        QCOMPARE(tip->text().toStdString(), strings::loadString(CNormalPage::IdId));
    }
}

// In archive mode the identity edit takes up to eight characters, a minus among them, without
// rejection and keeps showing them. The record still holds NW0000 and idChanged stays 0.
void NormalPageGuiTest::archiveIdentityIsAcceptedButNotStored() {
    makePulse(m_logger);
    PageMode archive;
    archive.archive = true;
    CNormalPage* page = addPage(0, archive);
    auto* id = control<ValidatedEdit>(page, "id");
    QCOMPARE(id->maxLength(), 8);
    type(id, QStringLiteral("XY-99999"));
    QVERIFY(!inputRejected::isRaised());
    leave();
    QCOMPARE(id->text(), QStringLiteral("XY-99999"));
    QCOMPARE(m_logger.records()[0].loggerIdText(), std::string("NW0000"));
    QCOMPARE(m_logger.records()[0].flags().idChanged, 0);
}

// Text of up to 12 characters goes in the first location command and the second one carries only
// 00. Longer text is cut at 24 and split 12 and 12, each part spelled by hexOf. For example,
// "North Reservoir Outlet 7X" loses the X and is sent as "North Reserv" and "oir Outlet 7".
void NormalPageGuiTest::locationIsSentInOneOrTwoParts_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("commands");
    const std::string twelve = "Main St Pump";
    const std::string twentyFour = "North Reservoir Outlet 7";
    QTest::newRow("12 characters: the second line holds only the end")
        << QString::fromStdString(twelve) << QString::fromStdString(twelve)
        << QStringList{"C041000", QString::fromStdString("C040A" + hexOf(twelve)), "C040B00"};
    QTest::newRow("25 characters are cut to 24")
        << QString::fromStdString(twentyFour + "X") << QString::fromStdString(twentyFour)
        << QStringList{"C041000", QString::fromStdString("C040A" + hexOf(twentyFour.substr(0, 12))),
                       QString::fromStdString("C040B" + hexOf(twentyFour.substr(12)))};
}

void NormalPageGuiTest::locationIsSentInOneOrTwoParts() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QStringList, commands);
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    type(control<ValidatedEdit>(page, "location"), typed);
    leave();
    QCOMPARE(QString::fromStdString(m_logger.records()[0].locationText()), stored);
    // Converts the queued std::string commands to a QStringList to match the commands column.
    QStringList sent;
    for (const auto& c : m_logger.channelCommands(0)) sent << QString::fromStdString(c);
    QCOMPARE(sent, commands);
}

// Each row pastes text holding control characters and expects only the printable characters to
// remain, in their order.
void NormalPageGuiTest::pastedLocationLosesItsControlCharacters_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("escape sequence loses its control character") << QStringLiteral("\x1b[2JMill") << QStringLiteral("[2JMill");
    QTest::newRow("bell, tab, line break are dropped") << QStringLiteral("Mill\a\t\nLane") << QStringLiteral("MillLane");
}

// Pasted text meets the rules of typing before it reaches the setter: no
// control character ever reaches the record (the setter would refuse it).
void NormalPageGuiTest::pastedLocationLosesItsControlCharacters() {
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* location = control<ValidatedEdit>(page, "location");
    // Selecting all first makes the Ctrl+V paste from the system clipboard replace the loaded
    // location instead of being inserted into it.
    location->setFocus();
    location->selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(location, Qt::Key_V, Qt::ControlModifier);
    // Dropping control characters from a paste does not raise the rejection indicator.
    QVERIFY(!inputRejected::isRaised());
    leave();
    QCOMPARE(location->text(), stored);
    QCOMPARE(QString::fromStdString(m_logger.records()[0].locationText()), stored);
}

// Changing the pulse value from 10.000 to 1 redisplays it with three decimals as 1.000 and leaves
// the register showing 12.340000. The expected list has four commands: the selection, an identity
// command for the unchanged NW identity, a pulse value command and a register command.
void NormalPageGuiTest::pulseValueKeepsTheRegister() {
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* value = control<QLineEdit>(page, "pulseValue");
    auto* reg = control<QLineEdit>(page, "register");
    QCOMPARE(value->text(), QStringLiteral("10.000"));
    QCOMPARE(reg->text(), QStringLiteral("12.340000"));
    type(value, QStringLiteral("1"));
    leave();
    QCOMPARE(value->text(), QStringLiteral("1.000"));
    QCOMPARE(reg->text(), QStringLiteral("12.340000"));
    QCOMPARE(m_logger.channelCommands(0),
             (Commands{"C041000", "C0402" + hexOf("NW") + "000011", "C0405800083e8", "C0401000000012340"}));
}

// A zero value and an emptied edit are each refused on leaving. The edit returns to 10.000 and the
// channel gets only its selection command, so nothing in the record changed.
void NormalPageGuiTest::pulseValueWithoutDivisorIsRefused() {
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* value = control<QLineEdit>(page, "pulseValue");
    type(value, QStringLiteral("0"));
    leave();
    QCOMPARE(value->text(), QStringLiteral("10.000"));
    type(value, QString());
    QTest::keyClick(value, Qt::Key_Backspace);
    leave();
    QCOMPARE(value->text(), QStringLiteral("10.000"));
    QCOMPARE(m_logger.channelCommands(0), Commands{"C041000"});
}

// Down from Flow moves to Quad Uni., which is pulse type 2. The page's commands must equal the
// reference for setPulseType(2) and contain the one calibration command named below.
void NormalPageGuiTest::pulseTypeChangeSendsTheCalibration() {
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* combo = control<QComboBox>(page, "pulseType");
    QCOMPARE(combo->currentText(), QStringLiteral("Flow"));
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("Quad Uni."));
    QCOMPARE(m_logger.records()[0].pulseType(), 2);
    const Commands expected = referenceCommands(0, [](LoggerSetup& r) { r.setPulseType(2); });
    const Commands sent = m_logger.channelCommands(0);
    QCOMPARE(sent, expected);
    QVERIFY(std::find(sent.begin(), sent.end(), "C040D000058020000000000000000") != sent.end());
}

// Up from Flow reaches None, type 0, which hides every pulse-value control. End then jumps to the
// last entry, Power, whose unit reads " J/p" and which shows the alarm button again.
void NormalPageGuiTest::pulseTypeNoneHidesThePulseValues() {
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* combo = control<QComboBox>(page, "pulseType");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentText(), QStringLiteral("None"));
    QCOMPARE(m_logger.records()[0].pulseType(), 0);
    for (const char* name : {"pulseValue", "register", "registerLabel", "pulseUnit", "pulseAlarm"})
        QVERIFY2(!control<QWidget>(page, name)->isVisible(), name);
    QTest::keyClick(combo, Qt::Key_End);
    QCOMPARE(combo->currentText(), QStringLiteral("Power"));
    QCOMPARE(control<QLabel>(page, "pulseUnit")->text(), QStringLiteral(" J/p"));
    QVERIFY(control<QWidget>(page, "pulseAlarm")->isVisible());
}

// Two Downs from Flow on channel 0 give Quad Bi., type 3. After leaving, the partner page shows
// index 3, Quad Rv., and channel 1's record holds type 4.
void NormalPageGuiTest::quadratureSetsThePartnerPage() {
    makePulse(m_logger);
    CNormalPage* first = addPage(0);
    CNormalPage* second = addPage(1);
    // addPage loads each page with no partner, so both pages are loaded again naming each other as
    // partners.
    first->Load(m_logger.page(0), 0, second, {});
    second->Load(m_logger.page(1), 1, first, {});
    auto* combo = control<QComboBox>(first, "pulseType");
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("Quad Bi."));
    leave();
    QCOMPARE(control<QComboBox>(second, "pulseType")->currentIndex(), 3);
    QCOMPARE(control<QComboBox>(second, "pulseType")->currentText(), QStringLiteral("Quad Rv."));
    QCOMPARE(m_logger.records()[1].pulseType(), 4);
    QCOMPARE(m_logger.records()[0].pulseType(), 3);
}

// With makeBoth and sensor kind 0 the high range is editable. Typing 50 sets rangeText and the
// calibration change flag, and the commands equal the reference for setRangeText("50").
void NormalPageGuiTest::analogueRangeChangeSendsTheCalibration() {
    makeBoth(m_logger, 0);
    CNormalPage* page = addPage(0);
    auto* high = control<QLineEdit>(page, "rangeHigh");
    QVERIFY(!high->isReadOnly());
    type(high, QStringLiteral("50"));
    leave();
    QCOMPARE(m_logger.records()[0].rangeText(), std::string("50"));
    QCOMPARE(m_logger.records()[0].flags().calibrationChanged, 1);
    QCOMPARE(m_logger.channelCommands(0), referenceCommands(0, [](LoggerSetup& r) { r.setRangeText("50"); }));
}

// For each sensor kind the table gives whether the high range is editable, the range unit, whether
// the second row is shown, and what its two edits hold. The word offset in a column stands for the
// record's offsetText as loaded.
void NormalPageGuiTest::rangeRowsBySensorKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("highEditable");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("secondRow");
    QTest::addColumn<QString>("secondLow");
    QTest::addColumn<bool>("secondLowEditable");
    QTest::addColumn<QString>("secondHigh");
    QTest::addColumn<QString>("secondUnit");
    QTest::newRow("current loop") << 0 << true << " m" << true << "offset" << true << " 20.0" << " mA";
    QTest::newRow("fixed") << 1 << false << " m" << false << "" << false << "" << "";
    QTest::newRow("bridge") << 2 << true << "mBar" << true << "0.0" << false << "offset" << "mV";
    QTest::newRow("voltage") << 3 << true << " m" << true << "offset" << true << " 10.0" << " V";
}

void NormalPageGuiTest::rangeRowsBySensorKind() {
    QFETCH(int, kind);
    QFETCH(bool, highEditable);
    QFETCH(QString, unit);
    QFETCH(bool, secondRow);
    QFETCH(QString, secondLow);
    QFETCH(bool, secondLowEditable);
    QFETCH(QString, secondHigh);
    QFETCH(QString, secondUnit);
    makeAnalogue(m_logger, 2, kind);
    CNormalPage* page = addPage(0);
    const QString offset = QString::fromStdString(m_logger.records()[0].offsetText());
    QCOMPARE(control<QLineEdit>(page, "rangeLow")->text(), QStringLiteral("0.0"));
    QCOMPARE(control<QLineEdit>(page, "rangeHigh")->text(), QString::fromStdString(m_logger.records()[0].rangeText()));
    QCOMPARE(!control<QLineEdit>(page, "rangeHigh")->isReadOnly(), highEditable);
    QCOMPARE(control<QLabel>(page, "rangeUnit")->text(), unit);
    auto* low = control<QLineEdit>(page, "offsetLow");
    auto* high = control<QLineEdit>(page, "offsetHigh");
    QCOMPARE(low->isVisible(), secondRow);
    QCOMPARE(high->isVisible(), secondRow);
    // The fixed kind has no second row, so the remaining checks do not apply to it.
    if (!secondRow) return;
    QCOMPARE(low->text(), secondLow == QLatin1String("offset") ? offset : secondLow);
    QCOMPARE(!low->isReadOnly(), secondLowEditable);
    QCOMPARE(high->text(), secondHigh == QLatin1String("offset") ? offset : secondHigh);
    // The high edit of the second row is read-only exactly when the low one is editable, so one of
    // the two takes input.
    QCOMPARE(high->isReadOnly(), secondLowEditable);
    QCOMPARE(control<QLabel>(page, "offsetUnit")->text(), secondUnit);
}

// Each row names an edit and the analogue type and sensor kind that make it visible.
void NormalPageGuiTest::rangeOffsetAndFlowTakeOnlyNumbers_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("sensorKind");
    QTest::newRow("range") << "rangeHigh" << 2 << 0;
    QTest::newRow("offset") << "offsetLow" << 2 << 0;
    QTest::newRow("flow conversion") << "flowConversion" << 5 << 1;
}

// "abc" typed or pasted over a number must not stay shown while the record uses 0.
void NormalPageGuiTest::rangeOffsetAndFlowTakeOnlyNumbers() {
    QFETCH(QString, edit);
    QFETCH(int, type);
    QFETCH(int, sensorKind);
    makeAnalogue(m_logger, type, sensorKind);
    CNormalPage* page = addPage(0);
    // edit is a QString column, and findChild is given the name as Latin-1 bytes.
    auto* field = control<QLineEdit>(page, edit.toLatin1().constData());
    QVERIFY(field->isVisible());
    // this-> is needed because QFETCH declared a local int named type, which hides the member
    // function.
    this->type(field, QStringLiteral("12"));
    // Whatever the edit shows after 12 is the reference text. Letters typed after it and a pasted
    // x1 over a full selection must both leave that text unchanged.
    const QString number = field->text();
    this->type(field, QStringLiteral("abc"), false);
    QCOMPARE(field->text(), number);
    QApplication::clipboard()->setText(QStringLiteral("x1"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->text(), number);
}

// Values above a type's ceiling are cut to it. For type 5, 70 is shown as 65.535 and stored as
// 65535, while 1.5 stays 1.5 and is stored as 1500; for type 6, 4 becomes 3.2767, stored as 32767.
void NormalPageGuiTest::flowConversionIsCutToItsCeiling_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("Depth above its ceiling") << 5 << "m3/mm" << "70" << "65.535" << 65535;
    QTest::newRow("Depth") << 5 << "m3/mm" << "1.5" << "1.5" << 1500;
    QTest::newRow("Def Pressure above its ceiling") << 6 << "Pitot" << "4" << "3.2767" << 32767;
}

void NormalPageGuiTest::flowConversionIsCutToItsCeiling() {
    QFETCH(int, type);
    QFETCH(QString, unit);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    makeAnalogue(m_logger, type, 1);
    CNormalPage* page = addPage(0);
    auto* flow = control<QLineEdit>(page, "flowConversion");
    QVERIFY(flow->isVisible());
    QCOMPARE(control<QLabel>(page, "flowUnit")->text(), unit);
    // this-> again, because QFETCH's int type hides the member function.
    this->type(flow, typed);
    leave();
    QCOMPARE(flow->text(), shown);
    QCOMPARE(int(m_logger.records()[0].analogueZero()), stored);
    QCOMPARE(m_logger.records()[0].flags().calibrationChanged, 1);
}

// The page is first loaded from a two-input logger. Then record 0 is rewritten with the broken
// analogue type and the page is loaded again. The warning is answered Ok, and the record changes
// to PressureType, the combo shows Pressure and the calibration change flag is set.
void NormalPageGuiTest::brokenAnalogueTypeBecomesPressureWithWarning() {
    makeBoth(m_logger);
    CNormalPage* page = addPage(0);
    // makeAnalogue rewrites record 0 after the page exists, so only the second Load meets the
    // broken type.
    makeAnalogue(m_logger, CNormalPage::BrokenAnalogueType, 1);
    MessageBoxAnswerer answers({QMessageBox::Ok});
    page->Load(m_logger.page(0), 0, nullptr, {});
    QVERIFY(answers.allAnswered());
    // value(0) gives an empty string when no box was asked, so the startsWith check fails instead
    // of reading out of range.
    const QString seen = answers.asked().value(0);
    QVERIFY(seen.startsWith(QStringLiteral("WARNING 901: Logger has changed from None to Pulse.")));
    QCOMPARE(m_logger.records()[0].analogueType(), CNormalPage::PressureType);
    QCOMPARE(control<QComboBox>(page, "analogueType")->currentText(), QStringLiteral("Pressure"));
    QCOMPARE(m_logger.records()[0].flags().calibrationChanged, 1);
}

// firmware is the word writeRecord stores, and fitted and inputs are the bytes it places. The last
// three columns say which rows and whether the display button are shown: under the major 2
// firmware the button shows in both rows, and under major 3 it never does.
void NormalPageGuiTest::rowsByFirmwareAndAlarmBits_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("fitted");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<bool>("pulseRow");
    QTest::addColumn<bool>("analogueRow");
    QTest::addColumn<bool>("display");
    QTest::newRow("major 2, pulse inputs") << 0x250 << 0x05 << 0x00 << true << false << true;
    QTest::newRow("major 2, both inputs read as analogue") << 0x250 << 0x0F << 0x20 << false << true << true;
    QTest::newRow("major 3, alarm bits 3") << 0x370 << 0x0F << 0x20 << true << true << false;
    QTest::newRow("major 3, alarm bits 1") << 0x370 << 0x05 << 0x00 << true << false << false;
    QTest::newRow("major 3, alarm bits 2") << 0x370 << 0x02 << 0x10 << false << true << false;
}

void NormalPageGuiTest::rowsByFirmwareAndAlarmBits() {
    QFETCH(int, firmware);
    QFETCH(int, fitted);
    QFETCH(int, inputs);
    QFETCH(bool, pulseRow);
    QFETCH(bool, analogueRow);
    QFETCH(bool, display);
    // An analogue type of 2 is written only when inputs has a bit in 0x30 set, as 0x20 or 0x10 do,
    // so rows with inputs 0x00 have no analogue input in the image.
    writeRecord(m_logger.records()[0], fitted, firmware, 0, (inputs & 0x30) != 0 ? 2 : 0, 1, inputs);
    // decode hands the written image over and loads it, as makePulse and the other helpers do
    // after writing.
    decode(m_logger);
    CNormalPage* page = addPage(0);
    QCOMPARE(control<QComboBox>(page, "pulseType")->isVisible(), pulseRow);
    QCOMPARE(control<QComboBox>(page, "analogueType")->isVisible(), analogueRow);
    // A row the channel does not have leaves no empty frame behind.
    QCOMPARE(control<QFrame>(page, "pulseFrame")->isVisible(), pulseRow);
    QCOMPARE(control<QFrame>(page, "analogueFrame")->isVisible(), analogueRow);
    QCOMPARE(control<QPushButton>(page, "display")->isVisible(), display);
    QVERIFY(control<QLineEdit>(page, "id")->isVisible());
    QVERIFY(control<QLineEdit>(page, "location")->isVisible());
}

// Online and sms leave every control enabled. Archive disables the settings but keeps identity,
// location and pulse value. Archive with read-only disables both groups.
void NormalPageGuiTest::locksByMode_data() {
    QTest::addColumn<bool>("archive");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("sms");
    QTest::addColumn<bool>("settingsEnabled");
    QTest::addColumn<bool>("identityEnabled");
    QTest::newRow("online") << false << false << false << true << true;
    QTest::newRow("sms") << false << false << true << true << true;
    QTest::newRow("archive") << true << false << false << false << true;
    QTest::newRow("read-only") << true << true << false << false << false;
}

void NormalPageGuiTest::locksByMode() {
    QFETCH(bool, archive);
    QFETCH(bool, readOnly);
    QFETCH(bool, sms);
    QFETCH(bool, settingsEnabled);
    QFETCH(bool, identityEnabled);
    makeBoth(m_logger, 0);
    PageMode mode;
    mode.archive = archive;
    mode.readOnly = readOnly;
    mode.sms = sms;
    CNormalPage* page = addPage(0, mode);
    for (const char* name : {"register", "pulseType", "analogueType", "rangeLow", "rangeHigh", "offsetLow", "offsetHigh"})
        QVERIFY2(control<QWidget>(page, name)->isEnabled() == settingsEnabled, name);
    for (const char* name : {"id", "location", "pulseValue"})
        QVERIFY2(control<QWidget>(page, name)->isEnabled() == identityEnabled, name);
}

// Keys that would make the register text no number are dropped one by one, so 1a2.5x leaves 12.5.
// A lone minus over the selected 12.5 is refused and the selection comes back. Then 7.25e typed
// over that selection leaves 7.25, since the trailing e is dropped.
void NormalPageGuiTest::numberEditNeverHoldsANonNumber() {
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* reg = control<QLineEdit>(page, "register");
    type(reg, QStringLiteral("1a2.5x"));
    QCOMPARE(reg->text(), QStringLiteral("12.5"));
    type(reg, QStringLiteral("-"));
    QCOMPARE(reg->text(), QStringLiteral("12.5"));
    QCOMPARE(reg->selectedText(), QStringLiteral("12.5"));  // the selection before the key is back
    QTest::keyClicks(reg, QStringLiteral("7.25e"));
    QCOMPARE(reg->text(), QStringLiteral("7.25"));
    leave();
    // The stored meter total reads back as 7.250000 through encodings::meterTotalText with 10000
    // as its second argument.
    QCOMPARE(encodings::meterTotalText(m_logger.records()[0], 10000), std::string("7.250000"));
    QCOMPARE(m_logger.records()[0].flags().meterTotalChanged, 1);
}

// Clicks the alarm dialog's "Alarm On" box, then OK.
static void toggleArmedAndOk(QDialog& dialog) {
    dialog.findChild<QCheckBox*>(QStringLiteral("alarmOn"))->click();
    dialog.findChild<QPushButton*>(QStringLiteral("ok"))->click();
}

// makePulse loads the pulse alarm as on, so the button starts with alarmOn true and the on
// tooltip. Each click opens the alarm dialog, which the answerer handles by toggling Alarm On and
// pressing OK. The first click sets the pulse alarm mode to 0 and the button to off, and the
// second sets both back on, mode 1.
void NormalPageGuiTest::alarmButtonShowsTheStoredAlarm() {
    makePulse(m_logger);
    CNormalPage* page = addPage(0);
    auto* button = control<QPushButton>(page, "pulseAlarm");
    QVERIFY(button->isVisible());
    QVERIFY(button->property("alarmOn").toBool());
    QCOMPARE(button->toolTip(), QStringLiteral("Pulse alarm on: click to change it"));
    {
        DialogAnswerer<QDialog> answer(toggleArmedAndOk);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(answer.answered());
    }
    QCOMPARE(m_logger.records()[0].pulseAlarmMode(), 0);
    QVERIFY(!button->property("alarmOn").toBool());
    QCOMPARE(button->toolTip(), QStringLiteral("Pulse alarm off: click to set it"));
    {
        DialogAnswerer<QDialog> answer(toggleArmedAndOk);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(answer.answered());
    }
    QCOMPARE(m_logger.records()[0].pulseAlarmMode(), 1);
    QVERIFY(button->property("alarmOn").toBool());
}

// flags is the byte the dialog starts with and result the byte it reports after one click on the
// named control. In digital mode, ticking Register adds 2 to 0x01, eightDigits turns the 2 in 0x22
// into 12, and clearing Register from 0x2F leaves 0x21. In analogue mode, 0x01 becomes 0x11 and
// 0x21 becomes 0x01.
void NormalPageGuiTest::displayOptionsFlags_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("analogue");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("result");
    QTest::newRow("ticking Register chooses six digits") << 0x01 << false << "registerOrMilliamp" << 0x01 + 2;
    QTest::newRow("eight digits") << 0x20 + 2 << false << "eightDigits" << 0x20 + 12;
    QTest::newRow("clearing Register drops the digits") << 0x21 + 14 << false << "registerOrMilliamp" << 0x21;
    QTest::newRow("analogue mA value") << 0x01 << true << "registerOrMilliamp" << 0x11;
    QTest::newRow("analogue pressure off") << 0x21 << true << "logValues" << 0x01;
}

void NormalPageGuiTest::displayOptionsFlags() {
    QFETCH(int, flags);
    QFETCH(bool, analogue);
    QFETCH(QString, click);
    QFETCH(int, result);
    DisplayOptionsDialog dialog(static_cast<std::uint8_t>(flags), analogue, 0, false);
    dialog.show();
    auto* target = dialog.findChild<QAbstractButton*>(click);
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    QCOMPARE(int(dialog.flags()), result);
    // The logValues box is labelled Pressure for analogue and Flow otherwise.
    QCOMPARE(dialog.findChild<QCheckBox*>(QStringLiteral("logValues"))->text(),
             analogue ? QStringLiteral("Pressure") : QStringLiteral("Flow"));
}

// QTEST_MAIN creates the application object and runs the test slots. The moc include supplies the
// meta-object code that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(NormalPageGuiTest)
#include "normal_page_gui_test.moc"
