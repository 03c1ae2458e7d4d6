#pragma once

#include <QWidget>

// The up-down control beside the logger clock. It reports each press as a
// position change: -1 for the upper arrow, +1 for the lower one (the sense of
// an up-down control with its default range).
class HourUpDown : public QWidget {
    Q_OBJECT
public:
    static constexpr int UpDelta = -1;
    static constexpr int DownDelta = 1;

    explicit HourUpDown(QWidget* parent = nullptr);

signals:
    void deltaPos(int delta);
};
