// The property sheet keeps its page while an identity or location entry is
// refused, and changes page again once the entry is put right.
#include "input_rejected.h"
#include "property_sheet1.h"

#include <QTabBar>
#include <QtTest>

class SheetGuardTest : public QObject {
    Q_OBJECT
private slots:
    void refusedEntryKeepsThePage_data();
    void refusedEntryKeepsThePage();
};

void SheetGuardTest::refusedEntryKeepsThePage_data() {
    QTest::addColumn<bool>("rejected");
    QTest::addColumn<int>("pageAfter");
    QTest::newRow("entry refused") << true << 0;
    QTest::newRow("entry accepted") << false << 1;
}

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
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    QCOMPARE(sheet.currentIndex(), pageAfter);
    sheet.setCurrentIndex(0);
    QTest::keyClick(&sheet, Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(sheet.currentIndex(), pageAfter);
    inputRejected::lower();
}

QTEST_MAIN(SheetGuardTest)
#include "sheet_guard_test.moc"
