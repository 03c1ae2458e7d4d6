/*
 * Checks seriesRound against the 1, 2, 4 series scaled by powers of ten: each value goes to the
 * next member strictly above it, so members step on, 2 to 4 and 4 to 10.
 */
#include "series_rounding.h"

#include <gtest/gtest.h>

namespace {

struct RoundingCase {
    double value;
    double expected;
};

TEST(SeriesRounding, GivesNextValueOfTheOneTwoFourSeries) {
    // 0 stays 0, and so does 0.0000001.
    const RoundingCase cases[] = {
        {1, 2},        {2, 4},          {3.9, 4},        {4, 10},        {0.5, 1},
        {0.3, 0.4},    {15, 20},        {40, 100},       {0.0625, 0.1},  {65535, 100000},
        {0.9, 1},      {9.99, 10},      {250, 400},      {0.00015, 0.0002}, {101, 200},
        {13.33, 20},   {0, 0},          {0.0000001, 0},
    };
    for (const RoundingCase& c : cases)
        EXPECT_DOUBLE_EQ(seriesRound(c.value), c.expected) << c.value;
}

}  // namespace
