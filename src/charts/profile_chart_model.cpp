/*
 * Holds the hourly values of one alarm profile chart, maps them to pixel columns and heights for
 * the last client size given, and turns left-button presses and drags into value changes for the
 * current tool. Most value changes go through SetValue, which checks the range, pushes the partner
 * chart back into order and calls the changed handler. The R tool writes OffValue into the bar
 * directly. Scale steps use seriesRound, so the scale walks the values 1, 2, 4, 10 and so on.
 */
#include "profile_chart_model.h"

#include "series_rounding.h"
#include "string_ids.h"
#include "string_table.h"

#include <algorithm>
#include <cstdio>

namespace {

// Init picks an entry by colour index; colourOfIndex refuses any index outside these eight.
const Rgb ColourTable[] = {
    {0, 0, 0},   {0, 0, 160},   {128, 0, 128}, {26, 166, 57},
    {0, 128, 0}, {0, 128, 128}, {220, 0, 0},   {128, 128, 0},
};

constexpr int LastMorningBar = 10;  // bars 0..10 are the hours 01:00 to 11:00 am

std::string formatG(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

float rounded(float value) { return static_cast<float>(seriesRound(value)); }

}  // namespace

ProfileChartModel::~ProfileChartModel() {
    // The back pointer is cleared only while the partner still points here, so a partner since
    // coupled to another chart keeps that link.
    if (m_partner != nullptr && m_partner->m_partner == this)
        m_partner->m_partner = nullptr;
}

bool ProfileChartModel::colourOfIndex(int colourIndex, Rgb* colour) {
    if (colourIndex < 0 || colourIndex >= static_cast<int>(std::size(ColourTable)))
        return false;
    *colour = ColourTable[colourIndex];
    return true;
}

bool ProfileChartModel::Init(ProfileChartModel* partner, ChartRole role, int colourIndex,
                             float fullScale, float resolution, float initialScale,
                             const std::string& unit, const Values& values) {
    // A bad colour index returns before any state changes, leaving the previous setup whole.
    if (!colourOfIndex(colourIndex, &m_colour))
        return false;
    // A chart given itself as partner gets none, so holdPartnerInOrder never writes into its own
    // bars.
    m_partner = partner != this ? partner : nullptr;
    m_role = role;
    m_fullScale = fullScale;
    m_resolution = resolution;
    m_roundedFullScale = rounded(fullScale);
    m_roundedResolution = rounded(resolution);
    m_scale = rounded(initialScale);
    m_unit = unit;
    m_bars.clear();
    for (float value : values)
        m_bars.push_back(ChartBar{std::string(), value, m_colour, -1});
    // The bars were just replaced, so no earlier selection is kept.
    m_selected = -1;
    changed();
    return true;
}

float ProfileChartModel::GetValue(int index) const {
    return isBar(index) ? m_bars[static_cast<std::size_t>(index)].value : 0.0f;
}

void ProfileChartModel::SetValue(int index, float value) {
    // Out-of-range values are ignored, not clamped.
    if (!isBar(index) || value < m_resolution || value > m_fullScale)
        return;
    m_bars[static_cast<std::size_t>(index)].value = value;
    holdPartnerInOrder(index, value);
    changed();
}

void ProfileChartModel::holdPartnerInOrder(int index, float value) {
    if (m_partner == nullptr || !m_partner->isBar(index) || m_partner->isOff(index))
        return;
    const float other = m_partner->GetValue(index);
    // Example: a High chart bar set to 30 while the low partner's bar holds 35 sets that bar to
    // 30. The partner's SetValue then finds 30 not below 30 and stops, so the two calls never
    // recurse further.
    const bool outOfOrder = m_role == ChartRole::High ? other > value : other < value;
    if (outOfOrder)
        m_partner->SetValue(index, value);
}

bool ProfileChartModel::ScaleUp() {
    m_scale = rounded(m_roundedResolution + m_scale);
    changed();
    // Example: resolution 0.1, full scale 30 (rounded to 40), scale 10 becomes rounded(10.1) = 20.
    // The next step, rounded(20.1) = 40, is not below 40, so false is returned.
    return rounded(m_scale + m_roundedResolution) < m_roundedFullScale;
}

bool ProfileChartModel::ScaleDown() {
    m_scale = rounded(m_scale / 3.0f);
    changed();
    // Dividing by three and rounding up walks 10, 4, 2, 1, 0.4.
    return rounded(m_scale / 3.0f) >= m_roundedResolution;
}

std::string ProfileChartModel::GetScaleText() const { return formatG(m_scale); }

void ProfileChartModel::setClientSize(int width, int height) {
    m_width = width;
    m_height = height;
}

double ProfileChartModel::plotHeight() const { return m_height - BottomBand - PlotTopGap; }

// Example: height 200 gives plot height 170 and baseline 182, and gridY(4) lands at 12.
int ProfileChartModel::baseline() const { return m_height - BottomBand - BaselineGap; }

// Bar i starts at column 74 + 10i.
int ProfileChartModel::barLeft(int index) const { return LeftMargin + BarInset + BarStep * index; }

int ProfileChartModel::barRight(int index) const { return barLeft(index + 1); }

int ProfileChartModel::barHeight(int index) const {
    const double h = GetValue(index) / m_scale * plotHeight();
    // An OFF or zero bar still draws one pixel high.
    return static_cast<int>(std::clamp(h, 1.0, static_cast<double>(MaxBarHeight)));
}

double ProfileChartModel::gridY(int interval) const {
    return baseline() - plotHeight() * interval / GridIntervals;
}

int ProfileChartModel::barAt(int x) const {
    for (int i = 0; i < static_cast<int>(m_bars.size()); ++i)
        if (x >= barLeft(i) && x < barRight(i) - 1)
            return i;
    return -1;
}

float ProfileChartModel::valueAtHeight(int y) const {
    if (y >= baseline() || plotHeight() <= 0.0)
        return 0.0f;
    // Example: height 200, scale 10, y 97 gives (182 - 97) / 170 * 10 = 5.
    return static_cast<float>((baseline() - y) / plotHeight() * m_scale);
}

void ProfileChartModel::press(int x, int y) {
    m_lastX = x;
    m_lastY = y;
    // Position is stored for every tool first, so the A tool measures its first move from the
    // press.
    if (m_tool != ChartTool::D || y >= baseline())
        return;
    const int bar = barAt(x);
    // A press between bars keeps the earlier selection.
    if (bar >= 0)
        m_selected = bar;
}

void ProfileChartModel::dragTo(int x, int y) {
    switch (m_tool) {
    case ChartTool::D:
        // With no bar chosen, m_selected is -1 and SetValue ignores it.
        SetValue(m_selected, valueAtHeight(y));
        break;
    case ChartTool::F:
        SetValue(barAt(x), valueAtHeight(y));
        break;
    case ChartTool::R:
        if (isBar(barAt(x))) {
            // Written directly, past SetValue's range check and the partner.
            m_bars[static_cast<std::size_t>(barAt(x))].value = OffValue;
            changed();
        }
        break;
    case ChartTool::A:
        moveAllBars(y);
        break;
    }
    m_lastX = x;
    m_lastY = y;
}

void ProfileChartModel::moveAllBars(int y) {
    if (plotHeight() <= 0.0)
        return;
    // Moving up gives a positive delta. Example: height 200, scale 10, 17 pixels up adds 17 / 170
    // * 10 = 1.
    const float delta = static_cast<float>((m_lastY - y) / plotHeight() * m_scale);
    for (int i = 0; i < static_cast<int>(m_bars.size()); ++i) {
        if (isOff(i))
            continue;
        const float moved = GetValue(i) + delta;
        // A bar refused by SetValue, above full scale or below resolution, stays where it was.
        SetValue(i, delta < 0.0f && moved < 0.0f ? 0.0f : moved);
    }
}

std::string ProfileChartModel::tooltipText(int index) const {
    if (!isBar(index))
        return std::string();
    const ChartBar& bar = m_bars[static_cast<std::size_t>(index)];
    const bool off = bar.value == OffValue;
    // Bars 11 to 23 take the pm text.
    const std::string& halfDay =
        strings::loadString(index > LastMorningBar ? strings::ChartPm : strings::ChartAm);
    // The formats are the program's own table entries: hour, am/pm and, when
    // the bar is on, its value.
    const std::string& format = strings::loadString(off ? strings::ChartTipOff : strings::ChartTip);
    char text[128];
    if (off)
        std::snprintf(text, sizeof text, format.c_str(), index + 1, halfDay.c_str());
    else
        std::snprintf(text, sizeof text, format.c_str(), index + 1, halfDay.c_str(),
                      static_cast<double>(bar.value));
    // The unit follows only a bar that is on.
    return bar.label + text + (off ? std::string() : m_unit);
}

void ProfileChartModel::changed() {
    if (m_changed)
        m_changed();
}
