#pragma once

#include "profile_chart_model.h"

#include <cstdint>
#include <optional>
#include <vector>

// One line of the signal chart.
struct LineSeries {
    Rgb colour;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t current = 0;
    std::int32_t previous = 0;
};

// The piece of a series' line drawn by one step: from the previous value two
// pixels before the right edge to the current value at the right edge.
struct LineStep {
    int previousY = 0;
    int currentY = 0;
};

// The series of the signal line chart and where a step draws them, apart from
// any painting.
class LineChartData {
public:
    // A reading of 40 means none: it is never clamped and no line touches it.
    static constexpr std::int32_t NoReading = 40;
    static constexpr int GridStepInterval = 5;

    // Appends a series with current and previous value 0; returns 1.
    int AddSeries(Rgb colour, std::int32_t maximum, std::int32_t minimum);
    // Clamps the value (unless it is NoReading) and makes it current; returns the
    // value that was current, or 0 for an index beyond the last series.
    std::int32_t SetValue(int index, std::int32_t value);

    const std::vector<LineSeries>& series() const { return m_series; }

    // The line series index draws in this step on a picture of the given
    // height; nothing when either end has no reading or the series has no range.
    std::optional<LineStep> stepLine(int index, int height) const;

    // Counts one step of all line charts of the program; true on every fifth,
    // which draws a vertical grid line.
    static bool advanceGridStep();

private:
    static int yOf(const LineSeries& series, std::int32_t value, int height);

    std::vector<LineSeries> m_series;
};
