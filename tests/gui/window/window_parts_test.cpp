// The small parts of the main window: status animation order, progress labels
// and the clock texts.
#include "clock_text.h"
#include "progress_window.h"
#include "status_animation.h"

#include <QtTest>
#include <vector>

class WindowPartsTest : public QObject {
    Q_OBJECT
private slots:
    void animationShowsPicturesInOrder_data();
    void animationShowsPicturesInOrder();
    void everyAnimationPictureIsDrawn();
    void progressLabelSaysWhatTheThreadDoes_data();
    void progressLabelSaysWhatTheThreadDoes();
    void clockTextsArePaddedWithFourDigitYear();
};

void WindowPartsTest::animationShowsPicturesInOrder_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<std::vector<int>>("pictures");
    QTest::newRow("still") << 0 << std::vector<int>{143, 143, 143};
    QTest::newRow("sending") << 1 << std::vector<int>{167, 169, 168, 170, 171, 182, 167};
    QTest::newRow("searching") << 2 << std::vector<int>{173, 0, 182, 0, 0, 173, 0, 182};
    QTest::newRow("receiving") << 3 << std::vector<int>{182, 171, 170, 168, 169, 167, 182};
}

void WindowPartsTest::animationShowsPicturesInOrder() {
    QFETCH(int, kind);
    QFETCH(std::vector<int>, pictures);
    StatusAnimation animation;
    animation.setKind(kind);
    std::vector<int> shown;
    // StatusAnimation is built fresh for each row, so the first tick gives the row's first id. The
    // loop ticks once per listed id, so "still" checks that three ticks all give 143.
    for (std::size_t i = 0; i < pictures.size(); ++i) shown.push_back(animation.tick());
    QCOMPARE(shown, pictures);
}

void WindowPartsTest::everyAnimationPictureIsDrawn() {
    // Covers every nonzero id used in the rows above; the message names the id whose pixmap is
    // null.
    for (int id : {143, 167, 168, 169, 170, 171, 173, 182}) QVERIFY2(!status_picture::pixmap(id).isNull(), qPrintable(QString::number(id)));
}

void WindowPartsTest::progressLabelSaysWhatTheThreadDoes_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<bool>("sending");
    QTest::addColumn<QString>("label");
    // With range 12 and sending true, the label takes the count: "Sending 12 Commands to the
    // Logger".
    QTest::newRow("sending") << 12 << true << QStringLiteral("Sending 12 Commands to the Logger");
    QTest::newRow("reading") << 64 << false << QStringLiteral("Reading Internal data from Logger");
}

void WindowPartsTest::progressLabelSaysWhatTheThreadDoes() {
    QFETCH(int, range);
    QFETCH(bool, sending);
    QFETCH(QString, label);
    ProgressWindow window;
    // Before any setRange the label holds its starting text.
    QCOMPARE(window.label(), QStringLiteral("Sending Commands to Logger"));
    // The position is moved to 5 first so the check after setRange shows setRange puts it back to
    // 0.
    window.setPos(5);
    window.setRange(range, sending);
    QCOMPARE(window.label(), label);
    QCOMPARE(window.maximum(), range);
    QCOMPARE(window.position(), 0);
    // Integer halving gives 6 for the range of 12 and 32 for 64.
    window.setPos(range / 2);
    QCOMPARE(window.position(), range / 2);
}

void WindowPartsTest::clockTextsArePaddedWithFourDigitYear() {
    // The parts run from year to second. Single-digit values come out padded to two digits, and
    // the date is ordered day/month/year.
    const ClockText text = formatClock(CalendarTime::fromParts(2004, 3, 7, 8, 5, 9));
    QCOMPARE(text.time, QStringLiteral("08:05:09"));
    QCOMPARE(text.date, QStringLiteral("07/03/2004"));
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(WindowPartsTest)
#include "window_parts_test.moc"
