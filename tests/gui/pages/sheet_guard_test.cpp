// The property sheet keeps its page while an identity or location entry is
// refused, and changes page again once the entry is put right.
#include "help_tip.h"
#include "input_rejected.h"
#include "property_sheet1.h"
#include "string_table.h"
#include "validated_edit.h"

#include <QLabel>
#include <QTabBar>
#include <QtTest>

class SheetGuardTest : public QObject {
    Q_OBJECT
private slots:
    void refusedEntryKeepsThePage_data();
    void refusedEntryKeepsThePage();
    void refusedTabClickShowsTheHelpOfTheRefusedEntry();
};

// A refused entry keeps the sheet on page 0; an accepted one lets it move to page 1.
void SheetGuardTest::refusedEntryKeepsThePage_data() {
    QTest::addColumn<bool>("rejected");
    QTest::addColumn<int>("pageAfter");
    QTest::newRow("entry refused") << true << 0;
    QTest::newRow("entry accepted") << false << 1;
}

// The refusal is global state, so one row tries both a mouse click on the second tab and Ctrl+Tab
// with the same expected page.
void SheetGuardTest::refusedEntryKeepsThePage() {
    QFETCH(bool, rejected);
    QFETCH(int, pageAfter);
    CPropertySheet1 sheet;
    sheet.addPage(new QWidget, QStringLiteral("Channel 1"));
    sheet.addPage(new QWidget, QStringLiteral("Channel 2"));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    if (rejected)
        inputRejected::raise();
    else
        inputRejected::lower();
    QTabBar* tabs = sheet.tabBar();
    // Clicks the middle of tab 1's rectangle, where the tab bar itself takes the press.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(sheet.currentIndex(), pageAfter);
    // Ctrl+Tab must start from page 0 again, because after the accepted click the sheet is already
    // on page 1.
    sheet.setCurrentIndex(0);
    QTest::keyClick(&sheet, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(sheet.currentIndex(), pageAfter);
    // Lowering it here keeps a raised refusal from reaching the next row or test.
    inputRejected::lower();
}

// The setter accepts only six-character text. Backspace turns "NW0033" into "NW003", which raises
// the refusal, and typing 3 restores it.
void SheetGuardTest::refusedTabClickShowsTheHelpOfTheRefusedEntry() {
    constexpr int EntryId = 1101;
    CPropertySheet1 sheet;
    auto* page = new QWidget;
    auto* entry = new ValidatedEdit(EntryId, page);
    entry->bind(QStringLiteral("NW0033"), {}, [](const std::string& text) { return text.size() == 6; });
    sheet.addPage(page, QStringLiteral("Channel 1"));
    sheet.addPage(new QWidget, QStringLiteral("Channel 2"));
    sheet.show();
    QVERIFY(QTest::qWaitForWindowExposed(&sheet));
    entry->setFocus();
    QTest::keyClick(entry, Qt::Key_Backspace);
    QVERIFY(inputRejected::isRaised());
    QVERIFY(helpTip::current() == nullptr);

    QTabBar* tabs = sheet.tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(sheet.currentIndex(), 0);
    // The pop-up is a label showing the string table entry with the entry's own id, 1101.
    auto* tip = qobject_cast<QLabel*>(helpTip::current());
    QVERIFY(tip != nullptr);
    QCOMPARE(tip->text().toStdString(), strings::loadString(EntryId));
    QTest::qWait(1);

    // The next key reaches the entry and closes the pop-up; the entry is right again.
    QTest::keyClick(entry, Qt::Key_3);
    QVERIFY(helpTip::current() == nullptr);
    QCOMPARE(entry->text(), QStringLiteral("NW0033"));
    QVERIFY(!inputRejected::isRaised());
    // Once the refusal is lowered, the same click now changes page.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(sheet.currentIndex(), 1);
}

QTEST_MAIN(SheetGuardTest)
#include "sheet_guard_test.moc"
