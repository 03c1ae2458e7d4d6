#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A colour as red, green and blue.
struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// One hour of an alarm profile.
struct ChartBar {
    std::string label;
    float value = 0.0f;  // OffValue: no alarm that hour
    Rgb colour;
    int spare = -1;
};

// How a drag with the left button changes the bars.
enum class ChartTool {
    D,  // the bar chosen by the press takes the pointer's height
    F,  // the bar under the pointer takes the pointer's height
    A,  // every bar that is not OFF moves by the vertical distance dragged
    R,  // the bar under the pointer becomes OFF
};

enum class ChartRole { Low = 0, High = 1 };

// The values, layout and mouse rules of the 24-hour profile bar chart, apart
// from any painting. Two charts are coupled as partners so that a low bar never
// stands above the high bar of the same hour.
class ProfileChartModel {
public:
    static constexpr int HourCount = 24;
    static constexpr float OffValue = -1.0f;
    static constexpr int LeftMargin = 70;
    static constexpr int BarStep = 10;
    static constexpr int BottomBand = 10;
    static constexpr int BarInset = 4;         // first bar starts this far right of the margin
    static constexpr int PlotTopGap = 20;      // plot height is the height less band and gap
    static constexpr int BaselineGap = 8;      // baseline above the bottom band
    static constexpr int GridIntervals = 4;
    static constexpr int MaxBarHeight = 10000;

    using Values = std::array<float, HourCount>;

    ProfileChartModel() = default;
    // The partner keeps a pointer back to this chart.
    ProfileChartModel(const ProfileChartModel&) = delete;
    ProfileChartModel& operator=(const ProfileChartModel&) = delete;
    ~ProfileChartModel();

    // Colour index 6 is the high chart's red, 1 the low chart's blue. Returns
    // false for a colour index outside the table.
    bool Init(ProfileChartModel* partner, ChartRole role, int colourIndex, float fullScale,
              float resolution, float initialScale, const std::string& unit, const Values& values);
    static bool colourOfIndex(int colourIndex, Rgb* colour);

    float GetValue(int index) const;
    // Ignores a value outside resolution..full scale; keeps the partner in order.
    void SetValue(int index, float value);
    // One series step up or down; each returns whether a further step stays in range.
    bool ScaleUp();
    bool ScaleDown();
    std::string GetScaleText() const;

    void setTool(ChartTool tool) { m_tool = tool; }
    ChartTool tool() const { return m_tool; }
    int selectedBar() const { return m_selected; }

    // Layout in pixels for a client area of the given size.
    void setClientSize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }
    double plotHeight() const;
    int baseline() const;
    int barLeft(int index) const;
    int barRight(int index) const;
    int barHeight(int index) const;
    double gridY(int interval) const;  // height of k quarters of the plot above the baseline
    int barAt(int x) const;            // the bar whose column holds x, -1 for none
    float valueAtHeight(int y) const;

    // Left button pressed at (x, y) / moved to (x, y) with only the left button held.
    void press(int x, int y);
    void dragTo(int x, int y);

    // The hour, am/pm and value of a bar, as the title tip shows it.
    std::string tooltipText(int index) const;

    const std::vector<ChartBar>& bars() const { return m_bars; }
    Rgb colour() const { return m_colour; }
    float scale() const { return m_scale; }
    float fullScale() const { return m_fullScale; }
    float resolution() const { return m_resolution; }
    const std::string& unit() const { return m_unit; }
    ChartRole role() const { return m_role; }

    // Called after the values change, so the window showing them redraws.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    bool isBar(int index) const { return index >= 0 && index < static_cast<int>(m_bars.size()); }
    bool isOff(int index) const { return m_bars[static_cast<std::size_t>(index)].value == OffValue; }
    void holdPartnerInOrder(int index, float value);
    void moveAllBars(int y);
    void changed();

    std::vector<ChartBar> m_bars;
    ProfileChartModel* m_partner = nullptr;
    ChartRole m_role = ChartRole::High;
    Rgb m_colour;
    float m_fullScale = 0.0f;
    float m_resolution = 0.0f;
    float m_roundedFullScale = 0.0f;
    float m_roundedResolution = 0.0f;
    float m_scale = 1.0f;
    std::string m_unit;
    ChartTool m_tool = ChartTool::D;
    int m_selected = -1;
    int m_lastX = 0;
    int m_lastY = 0;
    int m_width = 0;
    int m_height = 0;
    std::function<void()> m_changed;
};
