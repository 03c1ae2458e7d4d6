/*
 * A strip chart that keeps its picture in a pixmap and copies it on paint. Each Step scrolls the
 * picture left by StepWidth and fills the new strip at the right with one segment for each series
 * from LineChartData. AddSeries, and a resize to a new size, clear the picture to a cross hatch.
 * SetValue only records the value, which appears at the next Step.
 */
#include "line_chart.h"

#include <QPainter>

namespace {

const QColor GridColour(0, 128, 0);

QColor toQColor(Rgb colour) { return QColor(colour.red, colour.green, colour.blue); }

Rgb toRgb(const QColor& colour) {
    return Rgb{static_cast<std::uint8_t>(colour.red()), static_cast<std::uint8_t>(colour.green()),
               static_cast<std::uint8_t>(colour.blue())};
}

// A hatch in the grid colour over black.
void fillHatched(QPainter& painter, const QRect& area, Qt::BrushStyle hatch) {
    painter.fillRect(area, Qt::black);
    painter.fillRect(area, QBrush(GridColour, hatch));
}

}  // namespace

LineChart::LineChart(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette light = palette();
    light.setColor(QPalette::Window, Qt::lightGray);
    setPalette(light);
}

int LineChart::AddSeries(const QColor& colour, int maximum, int minimum) {
    const int added = m_data.AddSeries(toRgb(colour), maximum, minimum);
    rebuildPicture();
    return added;
}

int LineChart::SetValue(int index, int value) { return m_data.SetValue(index, value); }

void LineChart::rebuildPicture() {
    // expandedTo keeps the pixmap at least 1×1, so a widget of zero size still gets a non-null
    // picture.
    if (m_picture.size() != size() || m_picture.isNull())
        m_picture = QPixmap(size().expandedTo(QSize(1, 1)));
    QPainter painter(&m_picture);
    fillHatched(painter, m_picture.rect(), Qt::CrossPattern);
    update();
}

void LineChart::Step() {
    if (m_picture.isNull())
        rebuildPicture();
    const int w = m_picture.width();
    const int h = m_picture.height();
    // Scrolling moves the existing picture left and leaves the right-hand strip to be filled next.
    m_picture.scroll(-StepWidth, 0, m_picture.rect());

    QPainter painter(&m_picture);
    fillHatched(painter, QRect(w - StepWidth, 0, StepWidth, h), Qt::HorPattern);
    // The call is made on every Step. When it returns true, a vertical grid line is drawn at the
    // right edge.
    if (LineChartData::advanceGridStep()) {
        painter.setPen(QPen(GridColour, 1));
        painter.drawLine(w - 1, 0, w - 1, h - 1);
    }
    for (int i = 0; i < static_cast<int>(m_data.series().size()); ++i) {
        const auto line = m_data.stepLine(i, h);
        // A series with no segment for this step leaves the new strip as plain hatch.
        if (!line)
            continue;
        painter.setPen(QPen(toQColor(m_data.series()[static_cast<std::size_t>(i)].colour), 1));
        // The segment runs from the previous value at the strip's left edge to the current value
        // at the right edge.
        painter.drawLine(w - 1 - StepWidth, line->previousY, w - 1, line->currentY);
    }
    update();
}

void LineChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_picture.isNull())
        painter.fillRect(rect(), palette().window());
    else
        painter.drawPixmap(0, 0, m_picture);
}

// The dialog's control has a fixed size; a new size starts a fresh picture
// rather than stretching the old one.
void LineChart::resizeEvent(QResizeEvent* event) {
    // A widget with no picture yet is left alone here; its picture is first built by AddSeries or
    // Step.
    if (!m_picture.isNull() && m_picture.size() != size())
        rebuildPicture();
    QWidget::resizeEvent(event);
}
