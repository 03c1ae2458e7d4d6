/*
 * Checks DialogUnits against the application font. Eight vertical units must equal the rounded
 * line height, and 4 × 52 horizontal units must match the width of the 52-letter alphabet to
 * within one pixel. Rects laid edge to edge in units must stay edge to edge in pixels for every x
 * from 0 to 39. Doubling the font's pixel size must make a fixed rect more than one and a half
 * times as wide and as high.
 */
#include "dialog_units.h"

#include <QApplication>
#include <QtTest>

// Dialog units follow the font, and controls that touch in the template touch
// on the screen too, whatever the rounding.
class DialogUnitsGuiTest : public QObject {
    Q_OBJECT

private slots:
    void fourUnitsAreOneCharacterAndEightOneLine();
    void adjacentControlsShareTheirEdge();
    void largerFontGivesLargerControls();
};

void DialogUnitsGuiTest::fourUnitsAreOneCharacterAndEightOneLine() {
    const QFont font = QApplication::font();
    const DialogUnits du(font);
    const QFontMetricsF metrics(font);
    QCOMPARE(du.toPixelsY(8), qRound(metrics.height()));
    QVERIFY(std::abs(du.toPixelsX(4 * 52) -
                     metrics.horizontalAdvance(
                         QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"))) <= 1);
}

void DialogUnitsGuiTest::adjacentControlsShareTheirEdge() {
    const DialogUnits du(QApplication::font());
    for (int x = 0; x < 40; ++x) {
        const QRect left = du.rect(x, 3, 7, 12);
        const QRect right = du.rect(x + 7, 15, 5, 13);
        // QRect's right() and bottom() are one less than left + width and top + height, so rects
        // that touch differ by exactly one here. The loop over x shows that no rounding leaves a
        // gap or an overlap.
        QCOMPARE(left.right() + 1, right.left());
        QCOMPARE(left.bottom() + 1, right.top());
    }
}

void DialogUnitsGuiTest::largerFontGivesLargerControls() {
    QFont small = QApplication::font();
    small.setPixelSize(10);
    QFont large = small;
    large.setPixelSize(20);
    const QRect a = DialogUnits(small).rect(6, 44, 213, 69);
    const QRect b = DialogUnits(large).rect(6, 44, 213, 69);
    QVERIFY(b.width() > a.width() * 3 / 2);
    QVERIFY(b.height() > a.height() * 3 / 2);
}

QTEST_MAIN(DialogUnitsGuiTest)
#include "dialog_units_gui_test.moc"
