#pragma once

#include "line_chart_data.h"

#include <QPixmap>
#include <QWidget>

// The scrolling signal strip chart of the dial-back dialog: new points enter
// at the right edge and the picture moves left, over a green grid on black.
// The picture holds everything drawn so far; painting only copies it.
class LineChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int StepWidth = 2;

    explicit LineChart(QWidget* parent = nullptr);

    // Appends a series and rebuilds the picture; returns 1.
    int AddSeries(const QColor& colour, int maximum, int minimum);
    // Returns the series' value before this one (0 for an unknown series).
    int SetValue(int index, int value);
    // Moves the picture one step left and draws the new piece of each line.
    void Step();

    const LineChartData& data() const { return m_data; }
    const QPixmap& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildPicture();

    LineChartData m_data;
    QPixmap m_picture;
};
