/*
 * Keeps each series' range and its last two readings, turns that pair into pixel rows for one
 * chart step, and counts steps for the grid. SetValue shifts the readings, so it runs before
 * stepLine draws them.
 */
#include "line_chart_data.h"

#include <algorithm>

namespace {

// One counter shared by every LineChartData, so all charts put a grid line on the same step.
int sharedStepCount = 0;

}  // namespace

int LineChartData::AddSeries(Rgb colour, std::int32_t maximum, std::int32_t minimum) {
    m_series.push_back(LineSeries{colour, minimum, maximum, 0, 0});
    return 1;
}

std::int32_t LineChartData::SetValue(int index, std::int32_t value) {
    if (index < 0 || index >= static_cast<int>(m_series.size()))
        return 0;
    LineSeries& s = m_series[static_cast<std::size_t>(index)];
    // A series whose minimum lies above its maximum keeps the raw value, since std::clamp needs
    // its low bound not above its high one.
    if (value != NoReading && s.minimum <= s.maximum)
        value = std::clamp(value, s.minimum, s.maximum);
    // Moving current into previous gives stepLine the two ends of its piece of line.
    s.previous = s.current;
    s.current = value;
    return s.previous;
}

std::optional<LineStep> LineChartData::stepLine(int index, int height) const {
    if (index < 0 || index >= static_cast<int>(m_series.size()))
        return std::nullopt;
    const LineSeries& s = m_series[static_cast<std::size_t>(index)];
    if (s.previous == NoReading || s.current == NoReading || s.maximum <= s.minimum)
        return std::nullopt;
    return LineStep{yOf(s, s.previous, height), yOf(s, s.current, height)};
}

// The maximum lies on the top row; the minimum falls just below the last row,
// so a series that never gets a value (0 and 0) leaves no visible line.
int LineChartData::yOf(const LineSeries& series, std::int32_t value, int height) {
    const double range = static_cast<double>(series.maximum) - series.minimum;
    // Example: maximum 100, minimum 0, height 50, value 25 gives (100 - 25) / 100 * 50 = 37.5, cut
    // to row 37; value 0 gives row 50.
    return static_cast<int>((series.maximum - static_cast<double>(value)) / range * height);
}

bool LineChartData::advanceGridStep() {
    // The counter runs 1, 2, 3, 4, 0, so every fifth call returns true.
    sharedStepCount = (sharedStepCount + 1) % GridStepInterval;
    return sharedStepCount == 0;
}
