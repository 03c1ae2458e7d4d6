/*
 * Checks a pair of 24-bar hourly charts that are linked as high and low partners. The fixture
 * builds both with Init, each pointing at the other, and sizes them; tests then drive them through
 * SetValue, press and dragTo with the D, F, R and A tools and read back GetValue and the layout
 * queries. The cases pin down several rules: the pixel-to-value mapping, which column belongs to
 * which bar, the range rule for values, how a change on one chart pushes the other so that high
 * stays at or above low, and how off bars resist that push. Free tests cover scale stepping, the
 * scale text, tooltips and the colour table.
 */
#include "profile_chart_model.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shorthand for the marker value of a switched-off bar, compared with GetValue in the R and A
// tests.
constexpr float Off = ProfileChartModel::OffValue;

// A coupled high and low chart, 320 by 130 pixels: the plot is 100 pixels high
// with its baseline at y 112, and the scale is 100 (50 rounded up), so the
// value at a pointer height is 112 - y. Full scale 100, resolution 0.5.
class CoupledCharts : public testing::Test {
protected:
    void SetUp() override {
        ProfileChartModel::Values highValues;
        ProfileChartModel::Values lowValues;
        highValues.fill(50.0f);
        lowValues.fill(30.0f);
        // Colour index 6 for high and 1 for low, as ProfileChartInit expects; the initial scale 50
        // is rounded up by Init to 100, which the layout test reads back.
        ASSERT_TRUE(high.Init(&low, ChartRole::High, 6, 100.0f, 0.5f, 50.0f, " m", highValues));
        ASSERT_TRUE(low.Init(&high, ChartRole::Low, 1, 100.0f, 0.5f, 50.0f, " m", lowValues));
        // Both charts get the same size and scale, so one pointer height means the same value on
        // either of them.
        high.setClientSize(320, 130);
        low.setClientSize(320, 130);
    }

    // Centre of bar i's column.
    static int xOf(int bar) { return 74 + 10 * bar + 4; }

    ProfileChartModel high;
    ProfileChartModel low;
};

// With scale 100 over a 100-pixel plot one value unit is one pixel, so bar 0 at 50 is 50 pixels
// tall; gridY(0) sits on the baseline and gridY(4) at the top of the plot, 100 pixels above.
TEST_F(CoupledCharts, LayoutFollowsClientSize) {
    EXPECT_FLOAT_EQ(high.scale(), 100.0f);
    EXPECT_EQ(high.baseline(), 112);
    EXPECT_DOUBLE_EQ(high.plotHeight(), 100.0);
    EXPECT_DOUBLE_EQ(high.gridY(0), 112.0);
    EXPECT_DOUBLE_EQ(high.gridY(4), 12.0);
    EXPECT_EQ(high.barHeight(0), 50);
}

TEST_F(CoupledCharts, ValueAtPointerHeight) {
    // Heights below the baseline (113, 129) read 0, while y 0, above the plot top, reads 112 and
    // is not cut to the full scale.
    const struct {
        int y;
        float value;
    } cases[] = {{112, 0.0f}, {12, 100.0f}, {62, 50.0f}, {0, 112.0f}, {113, 0.0f}, {129, 0.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(high.valueAtHeight(c.y), c.value) << c.y;
}

TEST_F(CoupledCharts, BarColumnsLeaveTheirLastPixelToNoBar) {
    // Columns are 10 pixels wide from x 74: pixels 74 to 82 belong to bar 0 and 83 to no bar, so
    // xOf's 78 + 10 * bar lands inside a column; bar 23 ends at 312 and nothing to its right is a
    // bar.
    const struct {
        int x;
        int bar;
    } cases[] = {{73, -1}, {74, 0}, {82, 0}, {83, -1}, {84, 1}, {304, 23}, {312, 23}, {313, -1},
                 {314, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(high.barAt(c.x), c.bar) << c.x;
}

// At 0.5 the exact height would be half a pixel; the chart still shows one pixel for it.
TEST_F(CoupledCharts, TinyValueStillShowsOnePixel) {
    high.SetValue(2, 0.5f);
    EXPECT_EQ(high.barHeight(2), 1);
}

// 0.4 is under the resolution 0.5 and 100.5 over the full scale 100, so both calls leave the old
// 50, while the limits themselves are taken; indexes outside 0 to 23 read 0.
TEST_F(CoupledCharts, ValuesOutsideRangeAreIgnoredNotClamped) {
    high.SetValue(0, 0.4f);
    high.SetValue(1, 100.5f);
    high.SetValue(2, 0.5f);
    high.SetValue(3, 100.0f);
    EXPECT_FLOAT_EQ(high.GetValue(0), 50.0f);
    EXPECT_FLOAT_EQ(high.GetValue(1), 50.0f);
    EXPECT_FLOAT_EQ(high.GetValue(2), 0.5f);
    EXPECT_FLOAT_EQ(high.GetValue(3), 100.0f);
    EXPECT_FLOAT_EQ(high.GetValue(24), 0.0f);
    EXPECT_FLOAT_EQ(high.GetValue(-1), 0.0f);
}

// Lowering high bar 3 to 20, under low's 30, pulls only low bar 3 down to 20; raising high bar 5
// to 40, still above 30, leaves the low bar alone.
TEST_F(CoupledCharts, HighBelowLowTakesLowDown) {
    high.SetValue(3, 20.0f);
    EXPECT_FLOAT_EQ(low.GetValue(3), 20.0f);
    EXPECT_FLOAT_EQ(low.GetValue(4), 30.0f);
    high.SetValue(5, 40.0f);
    EXPECT_FLOAT_EQ(low.GetValue(5), 30.0f);
}

// The mirror case: low 60 over high 50 lifts high to 60, while low 45 stays under 50 and moves
// nothing.
TEST_F(CoupledCharts, LowAboveHighTakesHighUp) {
    low.SetValue(3, 60.0f);
    EXPECT_FLOAT_EQ(high.GetValue(3), 60.0f);
    low.SetValue(4, 45.0f);
    EXPECT_FLOAT_EQ(high.GetValue(4), 50.0f);
}

// With tool R a drag alone, without a press, switches bar 6 off; a low value of 80 then leaves it
// off instead of lifting it, and the same holds the other way round for low bar 7.
TEST_F(CoupledCharts, OffPartnerBarsStayOff) {
    high.setTool(ChartTool::R);
    high.dragTo(xOf(6), 50);
    low.SetValue(6, 80.0f);
    EXPECT_FLOAT_EQ(high.GetValue(6), Off);

    low.setTool(ChartTool::R);
    low.dragTo(xOf(7), 50);
    high.SetValue(7, 10.0f);
    EXPECT_FLOAT_EQ(low.GetValue(7), Off);
}

// No tool is set, so D is in use: the press picks bar 5, and later drags change only bar 5 from
// the pointer height, whatever column the pointer is over; y 62 gives 112 - 62 = 50 and y 32 gives
// 80.
TEST_F(CoupledCharts, ToolDDragsTheBarChosenByThePress) {
    high.press(xOf(5), 60);
    high.dragTo(xOf(9), 62);
    EXPECT_FLOAT_EQ(high.GetValue(5), 50.0f);
    high.dragTo(xOf(9), 32);
    EXPECT_FLOAT_EQ(high.GetValue(5), 80.0f);
    EXPECT_FLOAT_EQ(high.GetValue(9), 50.0f);
}

// A press under the baseline (y 120 > 112) selects nothing new, so bar 5 stays chosen and the drag
// to y 22 sets it to 90.
TEST_F(CoupledCharts, ToolDPressBelowBaselineKeepsSelection) {
    high.press(xOf(5), 60);
    high.press(xOf(8), 120);
    EXPECT_EQ(high.selectedBar(), 5);
    high.dragTo(xOf(8), 22);
    EXPECT_FLOAT_EQ(high.GetValue(5), 90.0f);
    EXPECT_FLOAT_EQ(high.GetValue(8), 50.0f);
}

// A drag below the baseline (y 125) is not read as 0: bar 5 keeps 50.
TEST_F(CoupledCharts, ToolDDragBelowBaselineLeavesBar) {
    high.press(xOf(5), 60);
    high.dragTo(xOf(5), 125);
    EXPECT_FLOAT_EQ(high.GetValue(5), 50.0f);
}

// Without a press no bar is selected, so a drag leaves all 24 bars at 50.
TEST_F(CoupledCharts, ToolDWithoutSelectionChangesNothing) {
    high.dragTo(xOf(5), 32);
    for (int i = 0; i < ProfileChartModel::HourCount; ++i)
        EXPECT_FLOAT_EQ(high.GetValue(i), 50.0f) << i;
}

// With F the press itself sets nothing (bar 1 stays 50 though y 60 reads 52); each drag sets the
// bar under the pointer, y 72 giving 40 and y 82 giving 30. At y 92 high bar 4 becomes 20, under
// low's 30, so the low bar follows to 20.
TEST_F(CoupledCharts, ToolFSetsTheBarUnderThePointer) {
    high.setTool(ChartTool::F);
    high.press(xOf(1), 60);
    high.dragTo(xOf(2), 72);
    high.dragTo(xOf(3), 82);
    EXPECT_FLOAT_EQ(high.GetValue(1), 50.0f);
    EXPECT_FLOAT_EQ(high.GetValue(2), 40.0f);
    EXPECT_FLOAT_EQ(high.GetValue(3), 30.0f);
    high.dragTo(xOf(4), 92);
    EXPECT_FLOAT_EQ(low.GetValue(4), 20.0f);  // the low bar follows down
}

// Low bar 0 dragged to y 42 becomes 70, above high's 50, and high bar 0 rises to 70 with it.
TEST_F(CoupledCharts, ToolFRaisesLowAboveHighLiftingIt) {
    low.setTool(ChartTool::F);
    low.press(xOf(0), 90);
    low.dragTo(xOf(0), 42);
    EXPECT_FLOAT_EQ(low.GetValue(0), 70.0f);
    EXPECT_FLOAT_EQ(high.GetValue(0), 70.0f);
}

// R switches off only the bar dragged over on its own chart: high bar 7 keeps 50 and the
// neighbouring low bar 8 keeps 30.
TEST_F(CoupledCharts, ToolRSwitchesOffWithoutTouchingPartner) {
    low.setTool(ChartTool::R);
    low.press(xOf(7), 60);
    low.dragTo(xOf(7), 60);
    EXPECT_FLOAT_EQ(low.GetValue(7), Off);
    EXPECT_FLOAT_EQ(high.GetValue(7), 50.0f);
    EXPECT_FLOAT_EQ(low.GetValue(8), 30.0f);
}

// Setup: bar 1 at 20 and bar 2 off. Tool A moves every bar that is on by as much as the pointer
// moves vertically, whatever its column: y 62 to 52 adds 10 (bar 0 to 60, bar 1 to 30). The move
// on to y 92 is 40 down: bar 0 falls to 20 and takes low bar 0 from 30 to 20, while bar 1 would
// reach -10 and keeps 30.
TEST_F(CoupledCharts, ToolAMovesEveryBarButOffOnes) {
    high.SetValue(1, 20.0f);
    high.setTool(ChartTool::R);
    high.dragTo(xOf(2), 60);
    high.setTool(ChartTool::A);
    high.press(xOf(10), 62);
    high.dragTo(xOf(10), 52);  // up by 10
    EXPECT_FLOAT_EQ(high.GetValue(0), 60.0f);
    EXPECT_FLOAT_EQ(high.GetValue(1), 30.0f);
    EXPECT_FLOAT_EQ(high.GetValue(2), Off);
    high.dragTo(xOf(3), 92);  // down by 40, wherever the pointer is across
    EXPECT_FLOAT_EQ(high.GetValue(0), 20.0f);
    EXPECT_FLOAT_EQ(low.GetValue(0), 20.0f);   // the low bar follows down
    EXPECT_FLOAT_EQ(high.GetValue(1), 30.0f);  // would go below 0: stays
    EXPECT_FLOAT_EQ(high.GetValue(2), Off);
}

// Bar 1 at 1.2 moved down by 1 would reach 0.2, under the resolution 0.5, so it keeps 1.2 while
// bar 0 goes from 50 to 49.
TEST_F(CoupledCharts, ToolANeverTakesABarBelowResolution) {
    high.SetValue(1, 1.2f);
    high.setTool(ChartTool::A);
    high.press(xOf(10), 62);
    high.dragTo(xOf(10), 63);  // down by 1: bar 1 would be 0.2
    EXPECT_FLOAT_EQ(high.GetValue(0), 49.0f);
    EXPECT_FLOAT_EQ(high.GetValue(1), 1.2f);
}

// On the low chart a rise of 25 (y 80 to 55) takes low bar 0 from 30 to 55, over high's 50, so
// high bar 0 is lifted to 55.
TEST_F(CoupledCharts, ToolAOnLowChartLiftsHighBars) {
    low.setTool(ChartTool::A);
    low.press(xOf(0), 80);
    low.dragTo(xOf(0), 55);  // up by 25: low 55 over high 50
    EXPECT_FLOAT_EQ(low.GetValue(0), 55.0f);
    EXPECT_FLOAT_EQ(high.GetValue(0), 55.0f);
}

// One scale step: Init rounds initialScale up along the 1, 2, 4 series, then a single ScaleUp or
// ScaleDown runs and the new scale and its return value are compared.
struct ScaleCase {
    float initialScale;  // rounded up by Init
    bool up;
    float expectedScale;
    bool expectedFurther;
};

// Full scale 100 (rounded 200), resolution 0.5 (rounded 1).
TEST(ProfileChartScale, StepsOneSeriesValueAndReportsTheLimit) {
    // Traces: 5 rounds to 10 and steps up to 20; 30 rounds to 40 and steps up to 100, where no
    // further step is reported. Down, 1 rounds to 2 and steps to 1, the rounded resolution,
    // reporting no further step; 0.5 rounds to 1 and still steps to 0.4, again reporting none.
    const ScaleCase cases[] = {
        {5, true, 20, true},      {15, true, 40, true},   {30, true, 100, false},
        {50, true, 200, false},   {30, false, 20, true},  {15, false, 10, true},
        {5, false, 4, true},      {1, false, 1, false},   {0.5f, false, 0.4f, false},
    };
    for (const ScaleCase& c : cases) {
        ProfileChartModel chart;
        ProfileChartModel::Values values;
        values.fill(1.0f);
        chart.Init(nullptr, ChartRole::High, 6, 100.0f, 0.5f, c.initialScale, "", values);
        const bool further = c.up ? chart.ScaleUp() : chart.ScaleDown();
        EXPECT_FLOAT_EQ(chart.scale(), c.expectedScale) << c.initialScale << (c.up ? " up" : " down");
        EXPECT_EQ(further, c.expectedFurther) << c.initialScale << (c.up ? " up" : " down");
    }
}

// Initial scale 0.3 is rounded up to 0.4, and the text carries no trailing zeros.
TEST(ProfileChartScale, ScaleTextIsShortestForm) {
    ProfileChartModel chart;
    ProfileChartModel::Values values{};
    chart.Init(nullptr, ChartRole::High, 6, 100.0f, 0.05f, 0.3f, "", values);
    EXPECT_EQ(chart.GetScaleText(), "0.4");
}

// Bar i is hour i + 1 in two digits; bars 0 to 10 are am and 11 to 23 pm, so bar 23 reads 24:00
// pm. A space separates the value from the unit, whose own leading space makes two. An off bar
// reads OFF without a unit, and bar 24, outside the chart, gives an empty text.
TEST(ProfileChartTooltip, HourHalfDayValueAndUnit) {
    ProfileChartModel chart;
    ProfileChartModel::Values values;
    values.fill(12.5f);
    values[4] = Off;
    chart.Init(nullptr, ChartRole::High, 6, 100.0f, 0.5f, 20.0f, " l/s", values);
    const struct {
        int bar;
        const char* text;
    } cases[] = {
        {0, "01:00 am - 12.5  l/s"},  {4, "05:00 am - OFF"},
        {10, "11:00 am - 12.5  l/s"}, {11, "12:00 pm - 12.5  l/s"},
        {23, "24:00 pm - 12.5  l/s"}, {24, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chart.tooltipText(c.bar), c.text) << c.bar;
}

// Colour indexes 8 and -1 make Init return false; 6 and 1 are accepted, and the colour lands on
// the chart and on each of its 24 bars.
TEST(ProfileChartInit, ColourFromTableAndBadIndexRefused) {
    ProfileChartModel chart;
    ProfileChartModel::Values values{};
    EXPECT_FALSE(chart.Init(nullptr, ChartRole::High, 8, 100.0f, 0.5f, 20.0f, "", values));
    EXPECT_FALSE(chart.Init(nullptr, ChartRole::High, -1, 100.0f, 0.5f, 20.0f, "", values));
    ASSERT_TRUE(chart.Init(nullptr, ChartRole::High, 6, 100.0f, 0.5f, 20.0f, "", values));
    EXPECT_EQ(chart.colour(), (Rgb{220, 0, 0}));
    EXPECT_EQ(chart.bars().size(), 24u);
    EXPECT_EQ(chart.bars()[0].colour, (Rgb{220, 0, 0}));
    ASSERT_TRUE(chart.Init(nullptr, ChartRole::Low, 1, 100.0f, 0.5f, 20.0f, "", values));
    EXPECT_EQ(chart.colour(), (Rgb{0, 0, 160}));
}

}  // namespace

namespace {

// The low chart is destroyed before high is used; setting high bar 0 to 10, under the 50 low held,
// is the case that would push the partner down, and the call is expected to work on high alone.
TEST(ProfileChartPartner, SurvivesItsPartner) {
    ProfileChartModel::Values values;
    values.fill(50.0f);
    ProfileChartModel high;
    {
        ProfileChartModel low;
        high.Init(&low, ChartRole::High, 6, 100.0f, 0.5f, 50.0f, "", values);
        low.Init(&high, ChartRole::Low, 1, 100.0f, 0.5f, 50.0f, "", values);
    }
    high.SetValue(0, 10.0f);
    EXPECT_FLOAT_EQ(high.GetValue(0), 10.0f);
}

}  // namespace
