/*
 * Checks LineChartData, which keeps a current and a previous value per series, clamped to the
 * series range, and turns them into a step line for a picture of a given height. The fixture
 * builds three series with range 0..32; the range and grid tests build their own data.
 */
#include "line_chart_data.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int32_t NoReading = LineChartData::NoReading;

// The signal chart of the dial-back dialog: three series of 0..32.
class SignalSeries : public testing::Test {
protected:
    void SetUp() override {
        // Each series gets a colour and a range given as 32 and 0. Every AddSeries here is
        // expected to return 1.
        ASSERT_EQ(data.AddSeries({0, 255, 0}, 32, 0), 1);
        ASSERT_EQ(data.AddSeries({255, 255, 0}, 32, 0), 1);
        ASSERT_EQ(data.AddSeries({255, 0, 0}, 32, 0), 1);
    }
    LineChartData data;
};

TEST_F(SignalSeries, ValuesAreClampedExceptNoReading) {
    const struct {
        std::int32_t value;
        std::int32_t stored;
    } cases[] = {{20, 20}, {33, 32}, {1000, 32}, {-5, 0}, {NoReading, NoReading}, {0, 0}, {32, 32}};
    for (const auto& c : cases) {
        data.SetValue(1, c.value);
        EXPECT_EQ(data.series()[1].current, c.stored) << c.value;
    }
}

TEST_F(SignalSeries, SetValueReturnsAndKeepsThePreviousValue) {
    // A fresh series starts at 0, so the first SetValue returns 0.
    EXPECT_EQ(data.SetValue(1, 17), 0);
    EXPECT_EQ(data.SetValue(1, 21), 17);
    EXPECT_EQ(data.series()[1].previous, 17);
    EXPECT_EQ(data.series()[1].current, 21);
}

TEST_F(SignalSeries, UnknownSeriesIsIgnored) {
    data.SetValue(2, 8);
    // Indexes 3 and -1 lie outside the three series. SetValue returns 0, no series is added, and
    // stepLine gives no line.
    EXPECT_EQ(data.SetValue(3, 25), 0);
    EXPECT_EQ(data.SetValue(-1, 25), 0);
    EXPECT_EQ(data.series().size(), 3u);
    EXPECT_EQ(data.series()[2].current, 8);
    EXPECT_FALSE(data.stepLine(3, 64));
}

TEST_F(SignalSeries, StepLineRunsFromPreviousToCurrentHeight) {
    data.SetValue(1, 32);
    data.SetValue(1, 8);
    // Height 64 over range 32 is 2 pixels per unit, measured down from the top. So 32 gives y 0
    // and 8 gives 64 - 16 = 48.
    const auto line = data.stepLine(1, 64);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->previousY, 0);
    EXPECT_EQ(line->currentY, 48);
}

TEST_F(SignalSeries, NoReadingAtEitherEndLeavesAGap) {
    // A step needs a reading at both ends. NoReading then 12, 12 then NoReading, and NoReading
    // then 16 each give no line; 16 then 24 draws, with 24 at 64 - 48 = 16.
    data.SetValue(1, NoReading);
    data.SetValue(1, 12);
    EXPECT_FALSE(data.stepLine(1, 64));
    data.SetValue(1, NoReading);
    EXPECT_FALSE(data.stepLine(1, 64));
    data.SetValue(1, 16);
    EXPECT_FALSE(data.stepLine(1, 64));
    data.SetValue(1, 24);
    ASSERT_TRUE(data.stepLine(1, 64));
    EXPECT_EQ(data.stepLine(1, 64)->currentY, 16);
}

// A series never given a value lies at 0, just below the picture's last row.
TEST_F(SignalSeries, UntouchedSeriesFallsBelowThePicture) {
    const auto line = data.stepLine(0, 64);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->previousY, 64);
    EXPECT_EQ(line->currentY, 64);
}

TEST(LineChartSeriesRange, EmptyRangeDrawsNothing) {
    LineChartData data;
    // A top and bottom of 5 each leave the range empty.
    data.AddSeries({255, 0, 0}, 5, 5);
    data.SetValue(0, 5);
    EXPECT_FALSE(data.stepLine(0, 64));
}

TEST(LineChartGrid, EveryFifthStepOfAllChartsDrawsAGridLine) {
    int first = -1;
    int second = -1;
    // The grid counter is shared by all charts, so its phase is unknown here. The test takes the
    // first step that draws a grid line and expects the next one exactly GridStepInterval steps
    // later.
    for (int step = 0; step < 10; ++step) {
        if (!LineChartData::advanceGridStep())
            continue;
        (first < 0 ? first : second) = step;
    }
    ASSERT_GE(first, 0);
    EXPECT_EQ(second, first + LineChartData::GridStepInterval);
}

}  // namespace
