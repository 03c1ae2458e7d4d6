/*
 * Drives two CChartWnd charts, each given the other as partner in init, with synthetic mouse
 * events. The tests check bar values, the hot bar, the tip text, the cursor and the grabbed
 * pixels. Qt Test calls init before each test and cleanup after it, so every test starts from
 * fresh charts holding 50 (high) and 30 (low). The LineChart tests build their own chart and
 * inspect the columns near the right edge of its picture.
 */
#include "chart_cursors.h"
#include "chart_wnd.h"
#include "line_chart.h"
#include "title_tip.h"

#include <QtTest>

// Mouse events reach the profile charts the way a user's drags do; the signal
// chart's picture shows the lines a step draws.
class ChartGuiTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragWithToolFCouplesPartner();
    void rightButtonDragChangesNothing();
    void hoverShowsHourTipAndLeavingHidesIt();
    void cursorFollowsTool();
    void paintsShadedBarsGridAndEmptyOffColumns();
    void stepDrawsSeriesAtRightEdge();
    void noReadingLeavesGap();

private:
    // Bars are 10 px wide from x 74, and the point is 4 px inside the bar: bar 3 gives 74 + 30 + 4
    // = 108.
    static int xOf(int bar) { return 74 + 10 * bar + 4; }
    static void drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to);
    static int countColour(const QImage& image, int x, const QColor& colour);

    // The charts are children of m_dialog, so deleting it in cleanup frees them too.
    QWidget* m_dialog = nullptr;
    CChartWnd* m_high = nullptr;
    CChartWnd* m_low = nullptr;
};

// Two charts 320 by 130: scale 100 over 100 pixels, baseline at y 112.
void ChartGuiTest::init() {
    m_dialog = new QWidget;
    m_high = new CChartWnd(m_dialog);
    m_low = new CChartWnd(m_dialog);
    m_high->setGeometry(0, 0, 320, 130);
    m_low->setGeometry(0, 140, 320, 130);
    ProfileChartModel::Values high;
    ProfileChartModel::Values low;
    high.fill(50.0f);
    low.fill(30.0f);
    QVERIFY(m_high->Init(m_low, CChartWnd::HighRole, CChartWnd::HighColourIndex, 100.0f, 0.5f,
                         50.0f, QStringLiteral(" m"), high));
    QVERIFY(m_low->Init(m_high, CChartWnd::LowRole, CChartWnd::LowColourIndex, 100.0f, 0.5f, 50.0f,
                        QStringLiteral(" m"), low));
    m_dialog->resize(330, 280);
    m_dialog->show();
    // Mouse events and grab need a dialog that has actually been exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
}

void ChartGuiTest::cleanup() {
    delete m_dialog;
    m_dialog = nullptr;
}

// A hand-built move event carries the held button in its buttons, so the chart sees a drag rather
// than a hover.
void ChartGuiTest::drag(QWidget* widget, Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mousePress(widget, button, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), widget->mapToGlobal(QPointF(to)), Qt::NoButton,
                     button, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, button, Qt::NoModifier, to);
}

void ChartGuiTest::dragWithToolFCouplesPartner() {
    m_low->setTool(ChartTool::F);
    // With the baseline at y 112 and 1 px per unit, y 42 means 112 - 42 = 70. The partner's bar 3
    // also ends at 70, while its bar 4 keeps 50.
    drag(m_low, Qt::LeftButton, QPoint(xOf(3), 80), QPoint(xOf(3), 42));
    QCOMPARE(m_low->GetValue(3), 70.0f);
    QCOMPARE(m_high->GetValue(3), 70.0f);
    QCOMPARE(m_high->GetValue(4), 50.0f);
}

void ChartGuiTest::rightButtonDragChangesNothing() {
    m_high->setTool(ChartTool::F);
    // The same drag with the right button leaves the value at 50.
    drag(m_high, Qt::RightButton, QPoint(xOf(3), 80), QPoint(xOf(3), 42));
    QCOMPARE(m_high->GetValue(3), 50.0f);
}

void ChartGuiTest::hoverShowsHourTipAndLeavingHidesIt() {
    // hotBar is read from the class, not from a chart. Bar 11 is labelled with the hour 12:00.
    QTest::mouseMove(m_high, QPoint(xOf(11), 60));
    QCOMPARE(CChartWnd::hotBar(), 11);
    QVERIFY(m_high->titleTip()->isVisible());
    QCOMPARE(m_high->titleTip()->tipText(), QStringLiteral(" 12:00 pm - 50  m "));

    // Crossing into a new bar clears the hot bar and hides the tip. A further move inside bar 12
    // shows its tip for 13:00.
    QTest::mouseMove(m_high, QPoint(xOf(12), 60));
    QCOMPARE(CChartWnd::hotBar(), -1);
    QVERIFY(!m_high->titleTip()->isVisible());
    QTest::mouseMove(m_high, QPoint(xOf(12), 61));
    QCOMPARE(m_high->titleTip()->tipText(), QStringLiteral(" 13:00 pm - 50  m "));

    // A Leave event sent directly hides the tip and resets the hot bar.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_high, &leave);
    QVERIFY(!m_high->titleTip()->isVisible());
    QCOMPARE(CChartWnd::hotBar(), -1);
}

void ChartGuiTest::cursorFollowsTool() {
    const struct {
        ChartTool tool;
        int id;
    } cases[] = {{ChartTool::F, 106}, {ChartTool::A, 149}, {ChartTool::R, 151}, {ChartTool::D, 108}};
    for (const auto& c : cases) {
        m_high->setTool(c.tool);
        QCOMPARE(toolCursorId(c.tool), c.id);
        QCOMPARE(m_high->cursor().shape(), Qt::BitmapCursor);
        // The cursors are compared by image, so each tool's cursor is the bitmap that chartCursor
        // gives for that id.
        QCOMPARE(m_high->cursor().pixmap().toImage(), chartCursor(c.id).pixmap().toImage());
    }
    QVERIFY(!chartCursor(DialogCursorId).pixmap().isNull());
    // An unknown id falls back to the arrow cursor.
    QCOMPARE(chartCursor(999).shape(), Qt::ArrowCursor);
}

void ChartGuiTest::paintsShadedBarsGridAndEmptyOffColumns() {
    m_high->setTool(ChartTool::R);
    // A press and release with no movement, using tool R on bar 5. Afterwards no pixel sampled in
    // bar 5 between y 20 and 100 is red.
    drag(m_high, Qt::LeftButton, QPoint(xOf(5), 60), QPoint(xOf(5), 60));
    const QImage picture = m_high->grab().toImage();
    const QColor red(220, 0, 0);
    const QColor background(255, 255, 212);
    const QColor grid(0, 128, 0);

    // Bar 0 (value 50) spans y 62..112 in x 74..84.
    const QColor middle = picture.pixelColor(79, 90);
    // x 76 lies two pixels inside the outline at x 74, where the shading should be paler than at x
    // 79.
    const QColor nearEdge = picture.pixelColor(74 + 2, 90);
    QVERIFY2(std::abs(middle.red() - 220) < 8 && middle.green() < 40, "full colour in the middle");
    QVERIFY2(nearEdge.green() > middle.green() + 60, "shading is lighter towards the edges");
    QCOMPARE(picture.pixelColor(74, 90), red);  // outline
    QCOMPARE(picture.pixelColor(xOf(0), 40), background);
    for (int y = 20; y < 110; y += 10)
        QCOMPARE(picture.pixelColor(xOf(5), y) == red, false);
    // y 12 is 100 px above the baseline, the top of the scale. (66, 87) lies 25 px above the
    // baseline, left of the first bar, and x 64 at y 12 is expected to be plain background.
    QCOMPARE(picture.pixelColor(200, 12), grid);
    QCOMPARE(picture.pixelColor(66, 112 - 25), grid);
    QCOMPARE(picture.pixelColor(64, 12), background);
}

// Counts the pixels of the given colour in column x, top to bottom.
int ChartGuiTest::countColour(const QImage& image, int x, const QColor& colour) {
    int found = 0;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(x, y) == colour)
            ++found;
    return found;
}

void ChartGuiTest::stepDrawsSeriesAtRightEdge() {
    LineChart chart;
    chart.resize(100, 64);
    chart.AddSeries(QColor(255, 255, 0), 32, 0);
    // Two equal readings before a Step are expected to draw yellow at x 97 and 99, but not back at
    // x 50.
    chart.SetValue(0, 16);
    chart.SetValue(0, 16);
    chart.Step();
    const QImage picture = chart.picture().toImage();
    QCOMPARE(picture.pixelColor(99, 32), QColor(255, 255, 0));
    QCOMPARE(picture.pixelColor(97, 32), QColor(255, 255, 0));
    QCOMPARE(picture.pixelColor(50, 32) == QColor(255, 255, 0), false);
    // After a second Step the drawing is expected to reach x 95.
    chart.Step();
    QCOMPARE(chart.picture().toImage().pixelColor(95, 32), QColor(255, 255, 0));
}

void ChartGuiTest::noReadingLeavesGap() {
    LineChart chart;
    chart.resize(100, 64);
    chart.AddSeries(QColor(255, 255, 0), 32, 0);
    chart.SetValue(0, 16);
    // Two different readings before one Step are expected to leave columns 96..99 free of yellow.
    chart.SetValue(0, 40);
    chart.Step();
    const QImage picture = chart.picture().toImage();
    for (int x = 96; x < 100; ++x)
        QCOMPARE(countColour(picture, x, QColor(255, 255, 0)), 0);
}

// Creates the application and runs every private slot, each wrapped in init and cleanup.
QTEST_MAIN(ChartGuiTest)
#include "chart_gui_test.moc"
