#pragma once

// The next value above the leading digit in the series 1, 2, 4, 10, 20, 40,
// 100, ...: 1 -> 2, 3.9 -> 4, 4 -> 10, 0.0625 -> 0.1, 65535 -> 100000.
// Works on the "%f" text of the value, so digits beyond the sixth decimal are
// not seen; zero and negative values come back as they are.
double seriesRound(double value);
